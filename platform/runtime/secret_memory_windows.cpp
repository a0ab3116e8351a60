#include <aclapi.h>
#include <windows.h>

#include "secret_memory.h"

namespace crt {

void wipe(void* data, std::size_t length) {
    if (data && length) {
        SecureZeroMemory(data, length);
    }
}

void wipe(std::string& text) {
    wipe(text.data(), text.capacity());
    text.clear();
}

void keep_out_of_swap(const void* data, std::size_t length) {
    if (data && length) {
        VirtualLock(const_cast<void*>(data), length);
    }
}

// The process's own access list grants its user only what does not reach its memory: to wait for
// it, ask its name and times, and end it. Reading or writing its memory, starting a thread in it
// or copying its handles is left to the system and administrators (who may take any right).
void keep_process_private() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return;
    }
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    auto* user = static_cast<TOKEN_USER*>(LocalAlloc(LPTR, size));
    if (user && GetTokenInformation(token, TokenUser, user, size, &size)) {
        EXPLICIT_ACCESSW access{};
        access.grfAccessPermissions =
            SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE;
        access.grfAccessMode = SET_ACCESS;
        access.grfInheritance = NO_INHERITANCE;
        access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
        access.Trustee.TrusteeType = TRUSTEE_IS_USER;
        access.Trustee.ptstrName = static_cast<LPWSTR>(user->User.Sid);
        PACL list = nullptr;
        if (SetEntriesInAclW(1, &access, nullptr, &list) == ERROR_SUCCESS) {
            SetSecurityInfo(GetCurrentProcess(), SE_KERNEL_OBJECT,
                            DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                            nullptr, nullptr, list, nullptr);
            LocalFree(list);
        }
    }
    LocalFree(user);
    CloseHandle(token);
}

}  // namespace crt
