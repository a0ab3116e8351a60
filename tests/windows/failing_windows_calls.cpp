/*
 * Stands between the program and Windows' file calls, so that a test can make a chosen call fail,
 * run an action just before it or end the process at it. An object installs itself as the receiver
 * of the calls; each call is given the role of its file ("input", "output", "key", "folder" or
 * "other"), found from the name or from a table of open handles, and fails() then logs it, counts
 * it and decides. A call that is not to fail goes on to system_. One recursive mutex guards the
 * tables, since an action started inside a call may come back into this object.
 */
#include "failing_windows_calls.h"

#include <io.h>
#include <shobjidl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cwctype>
#include <optional>
#include <string_view>

#include "call_choice.h"

namespace {

bool ends_with(std::wstring_view text, std::wstring_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// A name as Windows compares it: without the long-path prefix, in one letter case.
std::wstring comparable(std::wstring_view name) {
    // With the prefix dropped and the letters lowered, `\\?\C:\Work\A.TXT` and `c:\work\a.txt`
    // compare as the same name.
    constexpr std::wstring_view long_form = L"\\\\?\\";
    if (name.substr(0, long_form.size()) == long_form) {
        name.remove_prefix(long_form.size());
    }
    std::wstring lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return lower;
}

}  // namespace

bool FailingWindowsCalls::parse(const std::string& text, Which& which) {
    return parse_call_choice(text, which);
}

FailingWindowsCalls::FailingWindowsCalls() {
    platform::set_windows_file_calls(this);
}

// This clears the registration and does not bring back an earlier object, so the lifetimes of two
// of these must not overlap.
FailingWindowsCalls::~FailingWindowsCalls() {
    platform::set_windows_file_calls(nullptr);
}

// Forgets the failures chosen before. Clearing counts_ also restarts the count by which before()
// finds its call; the count for end_at_ goes on.
void FailingWindowsCalls::fail(const Which& which, DWORD error) {
    chosen_.clear();
    counts_.clear();
    also_fail(which, error);
}

// Each choice has its own count, which starts here: calls made earlier do not count towards its N.
void FailingWindowsCalls::also_fail(const Which& which, DWORD error) {
    chosen_.push_back({which, error, 0, false});
}

// True once every chosen failure has been met. The test for an empty list is needed because all_of
// is true of an empty range.
bool FailingWindowsCalls::failed() const {
    return !chosen_.empty() && std::all_of(chosen_.begin(), chosen_.end(),
                                           [](const Chosen& chosen) { return chosen.met; });
}

// One action is held at a time: a second call replaces the first.
void FailingWindowsCalls::before(const Which& which, std::function<void()> happen) {
    before_ = which;
    happen_ = std::move(happen);
}

// The order matters: the call is logged, then it may end the process, then the action runs, and
// only then is a failure looked for. So a call that is made to fail still has its action run
// before it, and is still in the log.
bool FailingWindowsCalls::fails(const char* call, const std::string& file, std::uint64_t offset,
                                DWORD length) {
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    // Leaving here keeps the key file's calls out of the log and out of every count, so they do
    // not shift the N of the others.
    if (leave_out_key_file_ && file == "key") {
        return false;
    }
    log.push_back({call, file});
    if (end_at_ > 0 && ++calls_ == end_at_) {
        std::fprintf(stderr, "kezmor-failing: ended at call %d (%s on %s)\n", calls_, call,
                     file.c_str());
        std::fflush(stderr);
        // As a kill: no destructor, no flush, no handle closed by the program itself.
        TerminateProcess(GetCurrentProcess(), 9);
    }
    happen_before(call, file);
    for (Chosen& chosen : chosen_) {
        const long long reaching = chosen.which.reaching;
        // A choice with a `reaching` of 0 or more matches only a call whose bytes include that
        // offset: 5000 lies in a call at 4096 of length 4096, which covers 4096 to 8191, but not
        // in the one at 8192.
        const bool reaches = reaching < 0 || (static_cast<long long>(offset) <= reaching &&
                                              reaching < static_cast<long long>(offset + length));
        // The count goes up last, so only calls that match in everything else are counted. The
        // return below also keeps later choices from counting this call: of two choices for the
        // same call with N 1 and 2, the first and the third call fail.
        if (chosen.which.call == call && chosen.which.file == file && reaches &&
            ++chosen.seen == chosen.which.nth) {
            chosen.met = true;
            // The error is kept as well as set, for the calls that return their error instead of
            // leaving it to GetLastError.
            error_ = chosen.error;
            SetLastError(error_);
            return true;
        }
    }
    return false;
}

void FailingWindowsCalls::happen_before(const char* call, const std::string& file) {
    // Counts from 1 for each pair of file and call, whether or not an action is waiting, so an
    // action set late still needs the N counted since the last fail().
    const int nth = ++counts_[file + ":" + call];
    if (happen_ && before_.call == call && before_.file == file && before_.nth == nth) {
        happen_();
    }
}

// A step is a moment that is no file call: an action can be tied to it, but it is not logged,
// cannot be chosen to fail and does not count towards end_at_.
void FailingWindowsCalls::step(const char* name, const std::string& file) {
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    happen_before(name, file);
}

namespace {

// The volume and file record of what the name leads to, or 0.
std::uint64_t record_of(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) {
        return 0;
    }
    // The serial's low 16 bits land on the top 16 bits of the file index, and the exclusive or
    // mixes the two there instead of losing either.
    return (static_cast<std::uint64_t>(info.dwVolumeSerialNumber) << 48) ^
           (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) ^ info.nFileIndexLow;
}

// The volume serial of what the name leads to, or nothing.
std::optional<DWORD> volume_of(const std::wstring& name) {
    // No access is asked for, which is enough to read the information. FILE_FLAG_BACKUP_SEMANTICS
    // is what lets a folder be opened, and a link is opened itself and not followed.
    HANDLE look = CreateFileW(
        name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = look != INVALID_HANDLE_VALUE && GetFileInformationByHandle(look, &info);
    if (look != INVALID_HANDLE_VALUE) {
        CloseHandle(look);
    }
    return known ? std::optional<DWORD>(info.dwVolumeSerialNumber) : std::nullopt;
}

}  // namespace

// The file's record is read before the move, while `from` still leads to it. The new path is kept
// under that record, for get_final_path to answer with.
BOOL FailingWindowsCalls::move(const std::wstring& from, const std::wstring& to, DWORD flags) {
    HANDLE look = CreateFileW(
        from.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    const std::uint64_t record = look == INVALID_HANDLE_VALUE ? 0 : record_of(look);
    if (look != INVALID_HANDLE_VALUE) {
        CloseHandle(look);
    }
    const BOOL done = MoveFileExW(from.c_str(), to.c_str(), flags);
    if (done && record != 0) {
        const DWORD error = GetLastError();
        std::wstring full(MAX_PATH * 4, L'\0');
        // The returned length leaves out the null when the path fits, and is the size needed when
        // it does not, so only a value below the buffer's size is the length of a path.
        const DWORD length =
            GetFullPathNameW(to.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        full.resize(length < full.size() ? length : 0);
        const std::lock_guard<std::recursive_mutex> hold(lock_);
        moved_[record] = L"\\\\?\\" + full;
        SetLastError(error);
    }
    return done;
}

// A handle that was not opened through this object, or is already closed, is "other".
std::string FailingWindowsCalls::file_of(HANDLE handle) const {
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    const auto found = files_.find(handle);
    return found == files_.end() ? "other" : found->second;
}

void FailingWindowsCalls::opened(HANDLE handle, const std::string& file) {
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    files_[handle] = file;
}

void FailingWindowsCalls::closed(HANDLE handle) {
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    files_.erase(handle);
}

// The first name that is no folder, key file or .tmp becomes the input for the object's whole
// life; every different name after it is an output. After `C:\Work\A.TXT`, `c:\work\a.txt` is
// still the input and `C:\Work\B.TXT` is an output.
std::string FailingWindowsCalls::file_named(const wchar_t* name) {
    const std::wstring text = comparable(name ? name : L"");
    if (ends_with(text, L"\\")) {
        return "folder";
    }
    if (ends_with(text, L"\\kezmor\\kezmor.dta")) {
        return "key";
    }
    if (ends_with(text, L".tmp")) {
        return "output";
    }
    const std::lock_guard<std::recursive_mutex> hold(lock_);
    if (input_.empty()) {
        // The comparable form is for matching; the name as it was given is kept for whoever needs
        // to reach the file.
        input_ = text;
        input_name_ = name;
    }
    return text == input_ ? "input" : "output";
}

HANDLE FailingWindowsCalls::create_file(const wchar_t* name, DWORD access, DWORD sharing,
                                        DWORD disposition, DWORD flags) {
    const std::string file = file_named(name);
    if (fails("create_file", file)) {
        return INVALID_HANDLE_VALUE;
    }
    HANDLE handle = system_.create_file(name, access, sharing, disposition, flags);
    if (handle != INVALID_HANDLE_VALUE) {
        opened(handle, file);
    }
    return handle;
}

BOOL FailingWindowsCalls::close_handle(HANDLE handle) {
    const std::string file = file_of(handle);
    // The role is read first, since this drops it. It is dropped before the real close because
    // Windows may give the same handle value to another file at once, whose entry would then be
    // erased.
    closed(handle);
    if (fails("close_handle", file)) {
        // The handle is closed even when the call reports failure, so a test's failure does not
        // leave the file open.
        system_.close_handle(handle);
        return FALSE;
    }
    return system_.close_handle(handle);
}

int FailingWindowsCalls::close(int fd) {
    // The table is keyed by Windows handle, so the descriptor is turned into its handle while it
    // is still open. A failure is told through errno, as the C runtime does.
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    const std::string file = file_of(handle);
    closed(handle);
    if (fails("close", file)) {
        system_.close(fd);
        errno = EIO;
        return -1;
    }
    return system_.close(fd);
}

BOOL FailingWindowsCalls::read_at(HANDLE handle, void* data, DWORD length, std::uint64_t offset,
                                  DWORD* got) {
    // The offset and length are handed on so that a choice can aim at a certain byte; write_at
    // does the same.
    if (fails("read_at", file_of(handle), offset, length)) {
        *got = 0;
        return FALSE;
    }
    return system_.read_at(handle, data, length, offset, got);
}

BOOL FailingWindowsCalls::write_at(HANDLE handle, const void* data, DWORD length,
                                   std::uint64_t offset, DWORD* put) {
    if (fails("write_at", file_of(handle), offset, length)) {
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
    if (fails("get_final_path", file_of(handle))) {
        return 0;
    }
    std::wstring moved;
    {
        const std::lock_guard<std::recursive_mutex> hold(lock_);
        // A record that could not be read is 0, which move() never stores, so such a handle falls
        // through to Windows' own answer.
        const auto found = moved_.find(record_of(handle));
        if (found != moved_.end()) {
            moved = found->second;
        }
    }
    if (moved.empty()) {
        return system_.get_final_path(handle, path, length, flags);
    }
    // As the call counts: with the terminating null when it does not fit, without when it does.
    if (moved.size() >= length) {
        // A path of 20 characters needs room for 21: a length of 20 gets 21 back and nothing is
        // copied, while a length of 21 gets the path and 20.
        return static_cast<DWORD>(moved.size() + 1);
    }
    std::copy(moved.begin(), moved.end(), path);
    path[moved.size()] = L'\0';
    return static_cast<DWORD>(moved.size());
}

BOOL FailingWindowsCalls::get_volume_information(HANDLE handle, DWORD* longest_name) {
    return fails("get_volume_information", file_of(handle))
               ? FALSE
               : system_.get_volume_information(handle, longest_name);
}

DWORD FailingWindowsCalls::get_security(HANDLE handle, SECURITY_INFORMATION which, PACL* acl,
                                        PSECURITY_DESCRIPTOR* descriptor) {
    // This call returns its error code directly, so the chosen error is the result itself;
    // set_security does the same.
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
    // The second handle takes the role of the first, so that later calls on it are still matched
    // as that file's.
    opened(*again, file);
    return TRUE;
}

HANDLE FailingWindowsCalls::reopen_file(HANDLE handle, DWORD access, DWORD sharing, DWORD flags) {
    const std::string file = file_of(handle);
    if (fails("reopen_file", file)) {
        return INVALID_HANDLE_VALUE;
    }
    HANDLE again = system_.reopen_file(handle, access, sharing, flags);
    if (again != INVALID_HANDLE_VALUE) {
        opened(again, file);
    }
    return again;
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
    // The real shell is used only when no bin folder, no function choosing one and no deleting
    // drive has been set.
    if (bin_.empty() && !bin_of_ && !deletes_) {
        return system_.recycle(name, flags, sink, aborted);
    }
    return stand_in_bin(name, sink, aborted);
}

// Tells the sink of the steps in the shell's order: start, before the deletion, after it, finish.
// If the sink refuses beforehand, the file is left alone and the step after the deletion is not
// told.
HRESULT FailingWindowsCalls::stand_in_bin(const wchar_t* name, IFileOperationProgressSink* sink,
                                          BOOL* aborted) {
    *aborted = FALSE;
    sink->StartOperations();
    // The shell says in the flags of each deletion whether it will recycle.
    const DWORD offered = deletes_ ? 0 : TSF_DELETE_RECYCLE_IF_POSSIBLE;
    // The item names the file as the shell finds it by the name.
    IShellItem* item = nullptr;
    if (FAILED(SHCreateItemFromParsingName(name, nullptr, IID_IShellItem,
                                           reinterpret_cast<void**>(&item)))) {
        // The sink is still asked when no item can be made for the name, and is then given null.
        item = nullptr;
    }
    const HRESULT answer = sink->PreDeleteItem(offered, item);
    if (item) {
        item->Release();
    }
    if (FAILED(answer)) {
        *aborted = TRUE;
        sink->FinishOperations(answer);
        return HRESULT_FROM_WIN32(ERROR_CANCELLED);
    }
    // The sink has agreed and its item is released, but the file has not moved yet: an action tied
    // to "shell_moves" changes the file in just this gap.
    step("shell_moves", file_named(name));
    BOOL done = FALSE;
    if (deletes_) {
        done = DeleteFileW(name);
    } else {
        const std::wstring_view path = name;
        // The file keeps its own name in the bin: `C:\Work\A.TXT` gives `A.TXT`. A name with no
        // backslash is taken whole, since npos + 1 is 0.
        const std::wstring leaf(path.substr(path.rfind(L'\\') + 1));
        done = move(name, (bin_of_ ? bin_of_(name) : bin_) + L"\\" + leaf, 0);
    }
    // The error is read at once, before the lookups below can overwrite it.
    const HRESULT result = done ? S_OK : HRESULT_FROM_WIN32(GetLastError());
    // As the shell does, the sink is told the item that the bin now holds, where the bin is on
    // the file's own volume as Windows' is. (A test's bin on drive Z: is another volume to
    // Windows, though Wine moves the same file there: its item would be another file.)
    IShellItem* created = nullptr;
    const std::wstring_view path = name;
    const std::wstring there =
        (bin_of_ ? bin_of_(name) : bin_) + L"\\" + std::wstring(path.substr(path.rfind(L'\\') + 1));
    const std::optional<DWORD> bin_volume = done && !deletes_ ? volume_of(there) : std::nullopt;
    // The file has left its name by now, so its old folder is asked for the volume instead.
    const std::wstring folder(path.substr(0, path.rfind(L'\\') + 1));
    if (bin_volume && bin_volume == volume_of(folder) &&
        FAILED(SHCreateItemFromParsingName(there.c_str(), nullptr, IID_IShellItem,
                                           reinterpret_cast<void**>(&created)))) {
        created = nullptr;
    }
    sink->PostDeleteItem(offered, nullptr, result, created);
    if (created) {
        created->Release();
    }
    sink->FinishOperations(result);
    return result;
}
