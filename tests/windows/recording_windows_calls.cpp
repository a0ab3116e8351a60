/*
 * Passes file calls on to the calls underneath and writes one line for a change they report as
 * done, in the order they return, with written bytes that are not all zero kept in a second file.
 * Files are told apart by volume serial and file index, so create_file notes the path under that
 * key and later calls, which have only a handle, find the name again. A delete disposition is only
 * noted when set; the close after which the name is gone turns it into a removal. One lock guards
 * the maps, counters and both record files. The recorder's own lookups change the last error, so
 * recorded calls that report through it save it and put it back.
 */
#include "recording_windows_calls.h"

#include <io.h>

#include <algorithm>

namespace {

// Windows' own calls, past the seam: what the recorder looks at is no call of the run.
FileKey key_of(HANDLE handle) {
    // An invalid handle or a failed query gives an empty key, which callers must not take for a
    // file.
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) {
        return {};
    }
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined:
    // high 1 and low 2 give 0x100000002.
    return {info.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// What a path leads to now, or no file.
FileKey key_at(const std::wstring& path) {
    // No access is asked for and all sharing is allowed, so the look does not collide with handles
    // the run holds. Backup semantics are what let a folder be opened, and a link is looked at
    // itself, not followed.
    HANDLE look = CreateFileW(
        path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (look == INVALID_HANDLE_VALUE) {
        return {};
    }
    const FileKey key = key_of(look);
    CloseHandle(look);
    return key;
}

// The first call measures and the second fills. The length is passed, so no terminator is counted;
// an empty text measures 0 and gives an empty string.
std::string utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(std::max(size, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

// The folder that holds a path (with its backslash, as the program opens folders) and its leaf.
std::wstring folder_of(const std::wstring& path) {
    return path.substr(0, path.rfind(L'\\') + 1);
}
std::string leaf_of(const std::wstring& path) {
    return utf8(path.substr(path.rfind(L'\\') + 1));
}

// The leaf as the folder holds it: Windows finds names in any letter case, and a program may name
// a file in another case than it has.
std::string stored_leaf_of(const std::wstring& path) {
    // Works only while the name exists, so callers ask before a rename or removal. If nothing is
    // found, the leaf is given as the path spells it.
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return leaf_of(path);
    }
    FindClose(search);
    return utf8(found.cFileName);
}

RecordedCall unmodelled(const std::string& text) {
    RecordedCall call;
    call.text = text;
    return call;
}

}  // namespace

RecordingWindowsCalls::RecordingWindowsCalls(const std::wstring& path,
                                             platform::WindowsFileCalls& next,
                                             std::wstring (*bin_of)(const std::wstring& file))
    : next_(next), bin_of_(bin_of) {
    // Binary mode keeps line ends and payload bytes as written, so that offsets into the bytes
    // file hold. If a file cannot be opened its pointer stays null and its output is skipped,
    // while the counting goes on.
    calls_ = _wfopen(path.c_str(), L"wb");
    bytes_ = _wfopen((path + L".bytes").c_str(), L"wb");
    platform::set_windows_file_calls(this);
}

RecordingWindowsCalls::~RecordingWindowsCalls() {
    // The calls underneath are put back before the files close; they must therefore outlive the
    // recorder.
    platform::set_windows_file_calls(&next_);
    if (calls_) {
        std::fclose(calls_);
    }
    if (bytes_) {
        std::fclose(bytes_);
    }
}

void RecordingWindowsCalls::add(const RecordedCall& call) {
    // The mutex is not recursive: a caller that already holds it would deadlock here, which is why
    // the other methods keep their locked blocks apart from add.
    const std::lock_guard<std::mutex> hold(lock_);
    if (calls_) {
        std::fprintf(calls_, "%s\n", to_line(call).c_str());
        std::fflush(calls_);
    }
    ++recorded_;
}

std::size_t RecordingWindowsCalls::count() {
    const std::lock_guard<std::mutex> hold(lock_);
    return recorded_;
}

HANDLE RecordingWindowsCalls::create_file(const wchar_t* name, DWORD access, DWORD sharing,
                                          DWORD disposition, DWORD flags) {
    const HANDLE handle = next_.create_file(name, access, sharing, disposition, flags);
    if (handle == INVALID_HANDLE_VALUE) {
        return handle;
    }
    // Taken at once, because the lookups below overwrite it and both the test for a new file and
    // the caller depend on it.
    const DWORD error = GetLastError();
    const FileKey key = key_of(handle);
    const std::wstring path = name;
    // CREATE_NEW makes a file or fails; the others say in the last error whether one was there.
    const bool made = disposition == CREATE_NEW ||
                      ((disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) &&
                       error != ERROR_ALREADY_EXISTS);
    if (made) {
        RecordedCall call;
        call.kind = RecordedCall::Kind::create;
        call.file = key;
        call.folder = key_at(folder_of(path));
        call.name = leaf_of(path);
        add(call);
    } else if (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING) {
        add(unmodelled("a file opened and emptied: " + utf8(path)));
    }
    {
        // Done for a plain open too, so that a later rename or deletion through a handle knows
        // which name it starts from.
        const std::lock_guard<std::mutex> hold(lock_);
        paths_[key] = path;
    }
    SetLastError(error);
    return handle;
}

void RecordingWindowsCalls::closed(const FileKey& key) {
    std::wstring path;
    {
        const std::lock_guard<std::mutex> hold(lock_);
        // A file without a pending deletion stops here, so an ordinary close writes nothing.
        const auto found = deleting_.find(key);
        if (found == deleting_.end()) {
            return;
        }
        path = found->second;
    }
    // Another handle on the file keeps its name until it closes too.
    if (key_at(path) == key) {
        return;
    }
    {
        // The key is forgotten because the system may give the same index to a later file, which
        // must not inherit the deletion.
        const std::lock_guard<std::mutex> hold(lock_);
        deleting_.erase(key);
        paths_.erase(key);
    }
    RecordedCall call;
    call.kind = RecordedCall::Kind::remove;
    call.folder = key_at(folder_of(path));
    {
        const std::lock_guard<std::mutex> hold(lock_);
        call.name = stored_[key];
    }
    add(call);
}

BOOL RecordingWindowsCalls::close_handle(HANDLE handle) {
    // The key must be read before the close, as the handle tells nothing afterwards.
    const FileKey key = key_of(handle);
    const BOOL result = next_.close_handle(handle);
    const DWORD error = GetLastError();
    closed(key);
    SetLastError(error);
    return result;
}

int RecordingWindowsCalls::close(int fd) {
    const FileKey key = key_of(reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
    const int result = next_.close(fd);
    // Here the caller looks at errno, so that is what is kept across the lookups.
    const int error = errno;
    closed(key);
    errno = error;
    return result;
}

BOOL RecordingWindowsCalls::read_at(HANDLE handle, void* data, DWORD length, std::uint64_t offset,
                                    DWORD* got) {
    return next_.read_at(handle, data, length, offset, got);
}

BOOL RecordingWindowsCalls::write_at(HANDLE handle, const void* data, DWORD length,
                                     std::uint64_t offset, DWORD* put) {
    const BOOL result = next_.write_at(handle, data, length, offset, put);
    // A write that put nothing changes nothing. Below, the count really put is used, which may be
    // less than the length asked for.
    if (!result || *put == 0) {
        return result;
    }
    const DWORD error = GetLastError();
    RecordedCall call;
    call.kind = RecordedCall::Kind::write;
    call.file = key_of(handle);
    call.offset = static_cast<std::int64_t>(offset);
    call.length = *put;
    const auto* bytes = static_cast<const char*>(data);
    const bool zeros = std::all_of(bytes, bytes + *put, [](char c) { return c == 0; });
    {
        // Payload offset, bytes and line are made under one hold of the lock, so that writes from
        // two threads cannot mix. That is why add, which takes the lock itself, is not called.
        const std::lock_guard<std::mutex> hold(lock_);
        if (!zeros) {
            // The payload is where these bytes start in the bytes file: after 4096 stored bytes
            // the next write gets 4096. A write of zeros stores no bytes and does not move the
            // offset.
            call.payload = bytes_written_;
            if (bytes_) {
                std::fwrite(bytes, 1, *put, bytes_);
                std::fflush(bytes_);
            }
            bytes_written_ += *put;
        }
        if (calls_) {
            std::fprintf(calls_, "%s\n", to_line(call).c_str());
            std::fflush(calls_);
        }
        ++recorded_;
    }
    SetLastError(error);
    return result;
}

BOOL RecordingWindowsCalls::flush(HANDLE handle) {
    // A flush makes durable what was done before it began: a write that another thread ends while
    // it runs may or may not be on the disk when it returns.
    const std::size_t covers = count();
    // With five calls recorded before and a sixth added while this runs, covers stays 5 and the
    // flush becomes the seventh.
    const BOOL result = next_.flush(handle);
    if (result) {
        const DWORD error = GetLastError();
        RecordedCall call;
        call.kind = RecordedCall::Kind::flush;
        call.file = key_of(handle);
        call.covers = covers;
        add(call);
        SetLastError(error);
    }
    return result;
}

// Calls that only ask, like this one and the next three, go straight through and leave no line.
DWORD RecordingWindowsCalls::get_attributes(const wchar_t* name) {
    return next_.get_attributes(name);
}

DWORD RecordingWindowsCalls::get_type(HANDLE handle) {
    return next_.get_type(handle);
}

BOOL RecordingWindowsCalls::get_information(HANDLE handle, BY_HANDLE_FILE_INFORMATION* info) {
    return next_.get_information(handle, info);
}

BOOL RecordingWindowsCalls::get_information_ex(HANDLE handle, FILE_INFO_BY_HANDLE_CLASS kind,
                                               void* info, DWORD size) {
    return next_.get_information_ex(handle, kind, info, size);
}

BOOL RecordingWindowsCalls::set_information(HANDLE handle, FILE_INFO_BY_HANDLE_CLASS kind,
                                            void* info, DWORD size) {
    const FileKey key = key_of(handle);
    std::wstring from;
    {
        const std::lock_guard<std::mutex> hold(lock_);
        // A file not seen before gives an empty path here, which the rename below records as
        // unmodelled.
        from = paths_[key];
    }
    // Read before the call, since after a rename the old name can no longer be found.
    const std::string from_leaf = kind == FileRenameInfo ? stored_leaf_of(from) : "";
    const BOOL result = next_.set_information(handle, kind, info, size);
    if (!result) {
        return result;
    }
    const DWORD error = GetLastError();
    if (kind == FileRenameInfo) {
        const auto* rename = static_cast<const FILE_RENAME_INFO*>(info);
        // FileNameLength counts bytes, not characters: 10 bytes are five wide characters.
        const std::wstring to(rename->FileName, rename->FileNameLength / sizeof(wchar_t));
        RecordedCall call;
        call.kind = RecordedCall::Kind::rename;
        call.folder = key_at(folder_of(from));
        call.name = from_leaf;
        call.to_folder = key_at(folder_of(to));
        call.to_name = leaf_of(to);
        call.flags = rename->ReplaceIfExists ? 0 : no_replace;
        add(rename->RootDirectory == nullptr && !from.empty()
                ? call
                : unmodelled("a rename relative to a folder's handle, or of a file not seen"));
        // Taken only after add has let go of it. The new path makes a second rename or a deletion
        // start from the name the file has now.
        const std::lock_guard<std::mutex> hold(lock_);
        paths_[key] = to;
    } else if (kind == FileDispositionInfo) {
        const auto* disposition = static_cast<const FILE_DISPOSITION_INFO*>(info);
        const std::lock_guard<std::mutex> hold(lock_);
        if (disposition->DeleteFile) {
            // Nothing is recorded yet: closed writes the removal, with the leaf kept here while
            // the name can still be looked up.
            deleting_[key] = from;
            stored_[key] = stored_leaf_of(from);
        } else {
            // Clearing the disposition withdraws the deletion, so later closes record no removal.
            deleting_.erase(key);
        }
    } else {
        add(unmodelled("file information of class " + std::to_string(static_cast<int>(kind))));
    }
    SetLastError(error);
    return result;
}

DWORD RecordingWindowsCalls::get_final_path(HANDLE handle, wchar_t* path, DWORD length,
                                            DWORD flags) {
    return next_.get_final_path(handle, path, length, flags);
}

BOOL RecordingWindowsCalls::get_volume_information(HANDLE handle, DWORD* longest_name) {
    return next_.get_volume_information(handle, longest_name);
}

DWORD RecordingWindowsCalls::get_security(HANDLE handle, SECURITY_INFORMATION which, PACL* acl,
                                          PSECURITY_DESCRIPTOR* descriptor) {
    return next_.get_security(handle, which, acl, descriptor);
}

DWORD RecordingWindowsCalls::set_security(HANDLE handle, SECURITY_INFORMATION which, PACL acl) {
    return next_.set_security(handle, which, acl);
}

// The maps are kept by file and not by handle, so another handle on a file already seen needs no
// entry of its own.
BOOL RecordingWindowsCalls::reopen(HANDLE handle, HANDLE* again) {
    return next_.reopen(handle, again);
}

HANDLE RecordingWindowsCalls::reopen_file(HANDLE handle, DWORD access, DWORD sharing, DWORD flags) {
    return next_.reopen_file(handle, access, sharing, flags);
}

BOOL RecordingWindowsCalls::delete_file(const wchar_t* name) {
    const std::wstring path = name;
    // Folder and leaf are looked up before the call, while the name is still there.
    const FileKey folder = key_at(folder_of(path));
    const std::string leaf = stored_leaf_of(path);
    const BOOL result = next_.delete_file(name);
    if (result) {
        // Only a failed run deletes by name, a file that it alone holds open: the name goes now.
        const DWORD error = GetLastError();
        RecordedCall call;
        call.kind = RecordedCall::Kind::remove;
        call.folder = folder;
        call.name = leaf;
        add(call);
        SetLastError(error);
    }
    return result;
}

HRESULT RecordingWindowsCalls::recycle(const wchar_t* name, DWORD flags,
                                       IFileOperationProgressSink* sink, BOOL* aborted) {
    const std::wstring path = name;
    const FileKey moved = key_at(path);
    const FileKey folder = key_at(folder_of(path));
    const std::string leaf = stored_leaf_of(path);
    const HRESULT result = next_.recycle(name, flags, sink, aborted);
    // The operation can succeed as a whole and yet have been aborted, so both are checked; aborted
    // must not be null.
    if (FAILED(result) || *aborted) {
        return result;
    }
    const std::wstring bin = bin_of_(path);
    // With the bin C:\s\home\data\Trash\files, the input C:\s\in\a.txt is looked for at
    // C:\s\home\data\Trash\files\a.txt.
    const std::wstring there = bin + L"\\" + path.substr(path.rfind(L'\\') + 1);
    RecordedCall call = unmodelled("a move to another Recycle Bin than " + utf8(bin));
    // The empty key is ruled out first, or two failed lookups would pass for the same file. A file
    // that landed under another name does not match and stays unmodelled.
    if (moved != FileKey{} && key_at(there) == moved) {
        call = {};
        call.kind = RecordedCall::Kind::trash;
        call.folder = folder;
        call.name = leaf;
        call.to_name = stored_leaf_of(there);
    }
    add(call);
    return result;
}
