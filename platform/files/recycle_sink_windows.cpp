#include "files/recycle_sink_windows.h"

#include "files/handle_windows.h"
#include "files/windows_file_calls.h"

namespace platform {

bool deletion_recycles(DWORD flags) {
    return (flags & TSF_DELETE_RECYCLE_IF_POSSIBLE) != 0;
}

HRESULT RecycleOnlySink::PreDeleteItem(DWORD flags, IShellItem* item) {
    if (!deletion_recycles(flags)) {
        refused_ = true;
        return E_ABORT;
    }
    if (held_ == INVALID_HANDLE_VALUE) {
        return S_OK;
    }
    const std::optional<bool> held = is_held(item);
    if (!held) {
        look_error_ = GetLastError();
        return E_ABORT;
    }
    if (!*held) {
        other_file_ = true;
        return E_ABORT;
    }
    // What the held file is, as the deletion goes ahead: asked of the handle afterwards, Wine
    // no longer knows the volume of a file that was moved.
    let_go_known_ = windows_file_calls().get_information(held_, &let_go_) != FALSE;
    return S_OK;
}

// The shell names the item that it made in the Recycle Bin: a file given the name between the
// look before the deletion and the move is found out here, wherever the held file went.
HRESULT RecycleOnlySink::PostDeleteItem(DWORD, IShellItem*, HRESULT result, IShellItem* created) {
    wchar_t* path = nullptr;
    if (!let_go_known_ || FAILED(result) || !created ||
        FAILED(created->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path) {
        return S_OK;
    }
    HANDLE named = open_to_look(path);
    CoTaskMemFree(path);
    BY_HANDLE_FILE_INFORMATION info{};
    if (named != INVALID_HANDLE_VALUE && windows_file_calls().get_information(named, &info)) {
        other_recycled_ = other_recycled_ ||
                          info.dwVolumeSerialNumber != let_go_.dwVolumeSerialNumber ||
                          info.nFileIndexHigh != let_go_.nFileIndexHigh ||
                          info.nFileIndexLow != let_go_.nFileIndexLow;
    }
    if (named != INVALID_HANDLE_VALUE) {
        windows_file_calls().close_handle(named);
    }
    return S_OK;
}

std::optional<bool> RecycleOnlySink::is_held(IShellItem* item) {
    wchar_t* path = nullptr;
    if (!item || FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path) {
        return false;  // no file at all
    }
    HANDLE named = open_to_look(path);
    CoTaskMemFree(path);
    if (named == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    const std::optional<bool> same = one_file(named, held_);
    const DWORD error = GetLastError();
    windows_file_calls().close_handle(named);
    SetLastError(error);
    return same;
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
