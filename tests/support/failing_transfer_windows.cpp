// On Windows: the nth ReadFile or WriteFile fails with a data error (told as EIO) or a full disk
// (ENOSPC), whatever handle it is made on.

#include <windows.h>

#include <atomic>
#include <cerrno>

#include "failing_transfer.h"
#include "files/errno_windows.h"
#include "files/error_text.h"
#include "files/windows_file_calls.h"

struct FailingTransfer::Calls final : platform::WindowsFileCalls {
    // Installing from the constructor makes the object's lifetime the span of the failures, and
    // the destructor passes a null pointer so that no later call is sent to a destroyed object.
    Calls(Call failing, int at) : call(failing), nth(at) { platform::set_windows_file_calls(this); }
    ~Calls() override { platform::set_windows_file_calls(nullptr); }

    BOOL read_at(HANDLE handle, void* data, DWORD length, std::uint64_t offset,
                 DWORD* got) override {
        if (fails(Call::read)) {
            return FALSE;
        }
        return WindowsFileCalls::read_at(handle, data, length, offset, got);
    }
    BOOL write_at(HANDLE handle, const void* data, DWORD length, std::uint64_t offset,
                  DWORD* put) override {
        if (fails(Call::write)) {
            return FALSE;
        }
        return WindowsFileCalls::write_at(handle, data, length, offset, put);
    }

    static DWORD code_of(Call made) { return made == Call::read ? ERROR_CRC : ERROR_DISK_FULL; }

    bool fails(Call made) {
        // The kind is tested first, so transfers of the other kind leave the count alone. The
        // atomic increment gives each matching call its own number on whatever thread it runs:
        // with nth 2, the first passes, the second fails and the third passes again.
        if (made != call || ++count != nth) {
            return false;
        }
        SetLastError(code_of(made));
        return true;
    }

    const Call call;
    const int nth;
    std::atomic<int> count{0};
};

FailingTransfer::FailingTransfer(Call call, int nth) : calls_(std::make_unique<Calls>(call, nth)) {}

FailingTransfer::~FailingTransfer() = default;

int FailingTransfer::error(Call call) {
    return call == Call::read ? EIO : ENOSPC;
}

std::string FailingTransfer::reason(Call call) {
    // The text is made by sending the same Windows error through the translation to errno, which
    // overwrites the calling thread's last error and errno.
    SetLastError(Calls::code_of(call));
    platform::fail_with_last_error();
    return platform::error_text(errno);
}
