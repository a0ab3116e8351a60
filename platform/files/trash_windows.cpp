// The trash on Windows is the Recycle Bin, reached through the shell's own file operation, with a
// sink that refuses any deletion that would not recycle.

#include <shobjidl.h>
#include <windows.h>

#include <cerrno>

#include "files/errno_windows.h"
#include "files/recycle_sink_windows.h"
#include "files/recycle_windows.h"
#include "files/trash.h"
#include "files/windows_file_calls.h"
#include "paths/wide_windows.h"

namespace platform {
namespace {

class ComApartment {
  public:
    ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComApartment() {
        if (SUCCEEDED(result_)) {
            CoUninitialize();
        }
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    // A thread already in another apartment can still make the call.
    bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

  private:
    HRESULT result_;
};

int fail(int error) {
    return fail_with(error, 0);
}

// What a failed shell call means for the user: a missing file, a shell that cannot do it (Wine's
// has no file operations), or a failure of the disk.
// The shell's result is kept beside errno: the user is told it in Windows' words.
int fail(HRESULT result) {
    const auto code = static_cast<unsigned long>(result);
    if (result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) ||
        result == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)) {
        return fail_with(ENOENT, code);
    }
    if (result == HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)) {
        return fail_with(EACCES, code);
    }
    if (result == E_NOTIMPL || result == E_UNEXPECTED || result == REGDB_E_CLASSNOTREG ||
        result == E_NOINTERFACE) {
        return fail_with(ENOTSUP, code);
    }
    return fail_with(EIO, code);
}

}  // namespace

// The shell's file operation is linked with the program: there is nothing to load ahead.
void prepare_trash() {}

int move_to_trash(const char* path) {
    return move_host_file_to_trash(path ? path : "");
}

// Windows paths are the host's own.
int move_host_file_to_trash(const std::string& host_path) {
    return recycle_file(host_path, INVALID_HANDLE_VALUE);
}

int recycle_file(const std::string& host_path, HANDLE held) {
    const auto name = winpath::to_wide(host_path);
    if (!name || name->empty()) {
        return fail(ENOENT);
    }
    WindowsFileCalls& calls = windows_file_calls();
    if (calls.get_attributes(name->c_str()) == INVALID_FILE_ATTRIBUTES) {
        return fail_with_last_error();
    }
    ComApartment apartment;
    if (!apartment.usable()) {
        return fail(ENOTSUP);
    }
    // No dialog of the shell's own: the program tells the user what happened.
    const DWORD flags = FOF_ALLOWUNDO | FOF_NO_UI | FOFX_RECYCLEONDELETE | FOFX_EARLYFAILURE;
    RecycleOnlySink sink(held);
    BOOL aborted = FALSE;
    const HRESULT result = calls.recycle(name->c_str(), flags, &sink, &aborted);
    if (sink.refused()) {
        // The bin cannot take the file here: it stays where it is.
        return fail_with_reason(EXDEV, "its drive has no Recycle Bin");
    }
    if (sink.look_error() != ERROR_SUCCESS) {
        // Whether the shell's item is the held file could not be told: it stays where it is.
        SetLastError(sink.look_error());
        return fail_with_last_error();
    }
    if (sink.other_file()) {
        return fail_with_reason(EBUSY, "another file has been given its name");
    }
    if (FAILED(result)) {
        return fail(result);
    }
    if (aborted) {
        return fail(EIO);
    }
    // The operation said it was done: the file must be gone from its name.
    if (calls.get_attributes(name->c_str()) != INVALID_FILE_ATTRIBUTES) {
        return fail(EIO);
    }
    return sink.other_recycled() ? -2 : 0;
}

}  // namespace platform
