// One program per user and desktop on Windows, as Windows programs do it: a mutex named in the
// logon session's own namespace (Local\) after the user's SID says that the program is open for
// this user in this logon; a file mapping of the same name holds the open program's main dialog
// and process. A later start finds the mutex there, hands its files to that dialog with
// WM_COPYDATA, lets it come to the front and ends. Another user's programs, and those of another
// logon, have objects of other names and never see these.

#include "open_program.h"

#include <sddl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "afx/handed_over.h"
#include "afx/port.h"

namespace native {
namespace {

// What the open program publishes in the mapping.
struct Published {
    std::uint64_t window;
    DWORD process;
};

Published* published = nullptr;  // this process's view of the mapping, for its life
bool window_published = false;

std::wstring user_sid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return {};
    }
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<std::uint8_t> buffer(size);
    std::wstring sid;
    LPWSTR text = nullptr;
    if (size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) {
        sid = text;
        LocalFree(text);
    }
    CloseHandle(token);
    return sid;
}

// The open program's main dialog, once it has published one that is still its own; nothing
// while it has none yet, and nothing after it has ended.
HWND open_main_window(bool& ended) {
    // Another process writes the mapping: each field is read from it as it is now.
    const volatile Published* shared = published;
    const std::uint64_t seen_window = shared->window;
    const DWORD seen_process = shared->process;
    ended = false;
    if (seen_window == 0) {
        return nullptr;
    }
    auto* window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(seen_window));
    DWORD process = 0;
    if (!IsWindow(window) || !GetWindowThreadProcessId(window, &process) ||
        process != seen_process) {
        ended = true;
        return nullptr;
    }
    return window;
}

bool hand_over(const std::vector<std::string>& files) {
    // The open program may still be making its main dialog: a few seconds are given it.
    for (int tries = 0; tries < 100; ++tries) {
        bool ended = false;
        HWND window = open_main_window(ended);
        if (ended) {
            return false;
        }
        if (!window) {
            Sleep(100);
            continue;
        }
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        AllowSetForegroundWindow(process);
        std::string bytes = packed_handed_over(files);
        COPYDATASTRUCT data{handed_over_files_data, static_cast<DWORD>(bytes.size()), bytes.data()};
        // The open program answers as soon as it has copied the files; it may be working through
        // a run's file first, and this start waits for it.
        return SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)) == TRUE;
    }
    return false;
}

}  // namespace

void publish_main_window(HWND window) {
    if (window_published || !published || GetWindow(window, GW_OWNER)) {
        return;
    }
    window_published = true;
    // The process first: a later start that sees the window takes the process with it.
    volatile Published* shared = published;
    shared->process = GetCurrentProcessId();
    MemoryBarrier();
    shared->window = reinterpret_cast<std::uintptr_t>(window);
}

}  // namespace native

namespace port {

// Where no name can be made, every start stands alone. A start that cannot hand over (the open
// program ended meanwhile) stands alone too, and is the one that later starts find.
bool hand_to_open_program(const std::vector<std::string>& files) {
    const std::wstring sid = native::user_sid();
    if (sid.empty()) {
        return false;
    }
    const std::wstring name = L"Local\\org.example.kezmor-" + sid;
    // Both handles stay open for the life of the process: they are what makes it the open one.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (!mutex) {
        return false;
    }
    const bool open_elsewhere = GetLastError() == ERROR_ALREADY_EXISTS;
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        sizeof(native::Published), (name + L"-window").c_str());
    if (!mapping) {
        return false;
    }
    native::published = static_cast<native::Published*>(
        MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(native::Published)));
    if (!native::published) {
        return false;
    }
    return open_elsewhere && native::hand_over(files);
}

}  // namespace port
