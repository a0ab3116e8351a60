/*
 * Answers the shell's callbacks during a file operation, refusing unwanted deletions before they
 * happen and letting the other steps pass. A deletion must first carry the recycle flag; then, if
 * a held handle was given, the item is opened by its path and compared with that handle. Both
 * refusals return the same E_ABORT, so the reason is kept in the sink's fields for the caller to
 * read afterwards.
 */
#include "files/recycle_sink_windows.h"

#include "files/handle_windows.h"
#include "files/windows_file_calls_windows.h"

namespace platform {

bool deletion_recycles(DWORD flags) {
    return (flags & TSF_DELETE_RECYCLE_IF_POSSIBLE) != 0;
}

HRESULT RecycleOnlySink::PreDeleteItem(DWORD flags, IShellItem* item) {
    if (!deletion_recycles(flags)) {
        refused_ = true;
        return E_ABORT;
    }
    if (held_ != INVALID_HANDLE_VALUE && !is_held(item)) {
        // A failed look is kept apart from a real mismatch: if opening the item gives
        // ERROR_ACCESS_DENIED, look_error_ holds it and other_file_ stays false.
        other_file_ = look_error_ == ERROR_SUCCESS;
        return E_ABORT;
    }
    return S_OK;
}

bool RecycleOnlySink::is_held(IShellItem* item) {
    wchar_t* path = nullptr;
    // An item without a file system path leaves look_error_ untouched, so with no earlier error
    // PreDeleteItem reports it as another file.
    if (!item || FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path) {
        return false;  // no file at all
    }
    HANDLE named = open_to_look(path);
    CoTaskMemFree(path);
    if (named == INVALID_HANDLE_VALUE) {
        look_error_ = GetLastError();
        return false;
    }
    const std::optional<bool> same = one_file(named, held_);
    if (!same) {
        // Read before the handle is closed below, since that call may overwrite the thread's last
        // error.
        look_error_ = GetLastError();
    }
    windows_file_calls().close_handle(named);
    return same.value_or(false);
}

// The sink lives on its caller's stack for the length of one operation: no reference counting.
HRESULT RecycleOnlySink::QueryInterface(REFIID iid, void** object) {
    if (!object) {
        return E_POINTER;
    }
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IFileOperationProgressSink)) {
        *object = static_cast<IFileOperationProgressSink*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}
ULONG RecycleOnlySink::AddRef() {
    return 1;
}
ULONG RecycleOnlySink::Release() {
    return 1;
}

HRESULT RecycleOnlySink::StartOperations() {
    return S_OK;
}
HRESULT RecycleOnlySink::FinishOperations(HRESULT) {
    return S_OK;
}
HRESULT RecycleOnlySink::PreRenameItem(DWORD, IShellItem*, LPCWSTR) {
    return S_OK;
}
HRESULT RecycleOnlySink::PostRenameItem(DWORD, IShellItem*, LPCWSTR, HRESULT, IShellItem*) {
    return S_OK;
}
HRESULT RecycleOnlySink::PreMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) {
    return S_OK;
}
HRESULT RecycleOnlySink::PostMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT,
                                      IShellItem*) {
    return S_OK;
}
HRESULT RecycleOnlySink::PreCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) {
    return S_OK;
}
HRESULT RecycleOnlySink::PostCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT,
                                      IShellItem*) {
    return S_OK;
}
// The outcome of a deletion is not recorded here; the sink's fields tell only of refusals made
// beforehand.
HRESULT RecycleOnlySink::PostDeleteItem(DWORD, IShellItem*, HRESULT, IShellItem*) {
    return S_OK;
}
HRESULT RecycleOnlySink::PreNewItem(DWORD, IShellItem*, LPCWSTR) {
    return S_OK;
}
HRESULT RecycleOnlySink::PostNewItem(DWORD, IShellItem*, LPCWSTR, LPCWSTR, DWORD, HRESULT,
                                     IShellItem*) {
    return S_OK;
}
HRESULT RecycleOnlySink::UpdateProgress(UINT, UINT) {
    return S_OK;
}
HRESULT RecycleOnlySink::ResetTimer() {
    return S_OK;
}
HRESULT RecycleOnlySink::PauseTimer() {
    return S_OK;
}
HRESULT RecycleOnlySink::ResumeTimer() {
    return S_OK;
}

}  // namespace platform
