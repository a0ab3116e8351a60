#include "failing_windows_calls.h"

#include <io.h>

#include <cerrno>
#include <string_view>

namespace {

bool ends_with(std::wstring_view text, std::wstring_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::string file_named(const wchar_t* name) {
    const std::wstring_view text = name ? name : L"";
    if (ends_with(text, L"\\")) {
        return "folder";
    }
    return ends_with(text, L".tmp") ? "output" : "input";
}

}  // namespace

FailingWindowsCalls::FailingWindowsCalls() {
    platform::set_windows_file_calls(this);
}

FailingWindowsCalls::~FailingWindowsCalls() {
    platform::set_windows_file_calls(nullptr);
}

void FailingWindowsCalls::fail(const Which& which, DWORD error) {
    chosen_ = which;
    error_ = error;
    failed_ = false;
    counts_.clear();
}

bool FailingWindowsCalls::fails(const char* call, const std::string& file) {
    if (chosen_.call != call || chosen_.file != file) {
        return false;
    }
    if (++counts_[file + ":" + call] != chosen_.nth) {
        return false;
    }
    failed_ = true;
    SetLastError(error_);
    return true;
}

std::string FailingWindowsCalls::file_of(HANDLE handle) const {
    const auto found = files_.find(handle);
    return found == files_.end() ? "other" : found->second;
}

HANDLE FailingWindowsCalls::create_file(const wchar_t* name, DWORD access, DWORD sharing,
                                        DWORD disposition, DWORD flags) {
    const std::string file = file_named(name);
    if (fails("create_file", file)) {
        return INVALID_HANDLE_VALUE;
    }
    HANDLE handle = system_.create_file(name, access, sharing, disposition, flags);
    if (handle != INVALID_HANDLE_VALUE) {
        files_[handle] = file;
    }
    return handle;
}

BOOL FailingWindowsCalls::close_handle(HANDLE handle) {
    const std::string file = file_of(handle);
    files_.erase(handle);
    if (fails("close_handle", file)) {
        system_.close_handle(handle);
        return FALSE;
    }
    return system_.close_handle(handle);
}

int FailingWindowsCalls::close(int fd) {
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    const std::string file = file_of(handle);
    files_.erase(handle);
    if (fails("close", file)) {
        system_.close(fd);
        errno = EIO;
        return -1;
    }
    return system_.close(fd);
}

BOOL FailingWindowsCalls::read_at(HANDLE handle, void* data, DWORD length, std::uint64_t offset,
                                  DWORD* got) {
    if (fails("read_at", file_of(handle))) {
        *got = 0;
        return FALSE;
    }
    return system_.read_at(handle, data, length, offset, got);
}

BOOL FailingWindowsCalls::write_at(HANDLE handle, const void* data, DWORD length,
                                   std::uint64_t offset, DWORD* put) {
    if (fails("write_at", file_of(handle))) {
        *put = 0;
        return FALSE;
    }
    return system_.write_at(handle, data, length, offset, put);
}

BOOL FailingWindowsCalls::flush(HANDLE handle) {
    return fails("flush", file_of(handle)) ? FALSE : system_.flush(handle);
}

DWORD FailingWindowsCalls::get_attributes(const wchar_t* name) {
    return fails("get_attributes", file_named(name)) ? INVALID_FILE_ATTRIBUTES
                                                     : system_.get_attributes(name);
}

DWORD FailingWindowsCalls::get_type(HANDLE handle) {
    return fails("get_type", file_of(handle)) ? FILE_TYPE_UNKNOWN : system_.get_type(handle);
}

BOOL FailingWindowsCalls::get_information(HANDLE handle, BY_HANDLE_FILE_INFORMATION* info) {
    return fails("get_information", file_of(handle)) ? FALSE
                                                     : system_.get_information(handle, info);
}

BOOL FailingWindowsCalls::get_information_ex(HANDLE handle, FILE_INFO_BY_HANDLE_CLASS kind,
                                             void* info, DWORD size) {
    return fails("get_information_ex", file_of(handle))
               ? FALSE
               : system_.get_information_ex(handle, kind, info, size);
}

BOOL FailingWindowsCalls::set_information(HANDLE handle, FILE_INFO_BY_HANDLE_CLASS kind, void* info,
                                          DWORD size) {
    return fails("set_information", file_of(handle))
               ? FALSE
               : system_.set_information(handle, kind, info, size);
}

DWORD FailingWindowsCalls::get_final_path(HANDLE handle, wchar_t* path, DWORD length, DWORD flags) {
    return fails("get_final_path", file_of(handle))
               ? 0
               : system_.get_final_path(handle, path, length, flags);
}

BOOL FailingWindowsCalls::get_volume_information(HANDLE handle, DWORD* longest_name) {
    return fails("get_volume_information", file_of(handle))
               ? FALSE
               : system_.get_volume_information(handle, longest_name);
}

DWORD FailingWindowsCalls::get_security(HANDLE handle, SECURITY_INFORMATION which, PACL* acl,
                                        PSECURITY_DESCRIPTOR* descriptor) {
    return fails("get_security", file_of(handle))
               ? error_
               : system_.get_security(handle, which, acl, descriptor);
}

DWORD FailingWindowsCalls::set_security(HANDLE handle, SECURITY_INFORMATION which, PACL acl) {
    return fails("set_security", file_of(handle)) ? error_
                                                  : system_.set_security(handle, which, acl);
}

BOOL FailingWindowsCalls::reopen(HANDLE handle, HANDLE* again) {
    const std::string file = file_of(handle);
    if (fails("reopen", file)) {
        return FALSE;
    }
    if (!system_.reopen(handle, again)) {
        return FALSE;
    }
    files_[*again] = file;
    return TRUE;
}

BOOL FailingWindowsCalls::delete_file(const wchar_t* name) {
    return fails("delete_file", file_named(name)) ? FALSE : system_.delete_file(name);
}

HRESULT FailingWindowsCalls::recycle(const wchar_t* name, DWORD flags,
                                     IFileOperationProgressSink* sink, BOOL* aborted) {
    if (fails("recycle", file_named(name))) {
        *aborted = FALSE;
        return HRESULT_FROM_WIN32(error_);
    }
    return system_.recycle(name, flags, sink, aborted);
}
