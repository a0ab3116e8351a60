#pragma once
// The shell deletes a file for good when the Recycle Bin cannot take it (removable drives,
// network shares, files larger than the bin). The encrypted input of a decryption is the only
// copy that a wrong password could leave: it must be recycled or stay where it is. This sink
// watches a shell file operation and aborts any deletion that the shell says would not recycle.

#include <shobjidl.h>
#include <windows.h>

#include <optional>

namespace platform {

// True when the flags of a deletion that the shell is about to make say it goes to the bin.
bool deletion_recycles(DWORD flags);

// COM objects are released through their interface, never deleted through it: the interfaces
// have no virtual destructor, by design.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class RecycleOnlySink final : public IFileOperationProgressSink {
  public:
    // With a held file's handle, a deletion of any other file is refused too: the name that the
    // shell was given may lead to another file by the time it acts.
    explicit RecycleOnlySink(HANDLE held = INVALID_HANDLE_VALUE) : held_(held) {}
    // True once a deletion was refused because it would not have recycled.
    bool refused() const { return refused_; }
    // True once a deletion was refused because its item was not the held file.
    bool other_file() const { return other_file_; }
    // The Windows error for which a deletion was refused because its item could not be looked
    // at, or ERROR_SUCCESS.
    DWORD look_error() const { return look_error_; }
    // True once the shell said that the item it put in the Recycle Bin is not the held file: a
    // file given the name after the look went in its place. (Where the shell names no item, or
    // the item cannot be looked at, nothing is known here.)
    bool other_recycled() const { return other_recycled_; }

    HRESULT STDMETHODCALLTYPE PreDeleteItem(DWORD flags, IShellItem* item) override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE StartOperations() override;
    HRESULT STDMETHODCALLTYPE FinishOperations(HRESULT result) override;
    HRESULT STDMETHODCALLTYPE PreRenameItem(DWORD, IShellItem*, LPCWSTR) override;
    HRESULT STDMETHODCALLTYPE PostRenameItem(DWORD, IShellItem*, LPCWSTR, HRESULT,
                                             IShellItem*) override;
    HRESULT STDMETHODCALLTYPE PreMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) override;
    HRESULT STDMETHODCALLTYPE PostMoveItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT,
                                           IShellItem*) override;
    HRESULT STDMETHODCALLTYPE PreCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR) override;
    HRESULT STDMETHODCALLTYPE PostCopyItem(DWORD, IShellItem*, IShellItem*, LPCWSTR, HRESULT,
                                           IShellItem*) override;
    HRESULT STDMETHODCALLTYPE PostDeleteItem(DWORD flags, IShellItem* item, HRESULT result,
                                             IShellItem* created) override;
    HRESULT STDMETHODCALLTYPE PreNewItem(DWORD, IShellItem*, LPCWSTR) override;
    HRESULT STDMETHODCALLTYPE PostNewItem(DWORD, IShellItem*, LPCWSTR, LPCWSTR, DWORD, HRESULT,
                                          IShellItem*) override;
    HRESULT STDMETHODCALLTYPE UpdateProgress(UINT, UINT) override;
    HRESULT STDMETHODCALLTYPE ResetTimer() override;
    HRESULT STDMETHODCALLTYPE PauseTimer() override;
    HRESULT STDMETHODCALLTYPE ResumeTimer() override;

  private:
    // Whether the item is the held file (not when it is no file at all), or nothing, with the
    // last error set, when that cannot be told.
    std::optional<bool> is_held(IShellItem* item);

    HANDLE held_;
    bool refused_ = false;
    bool other_file_ = false;
    DWORD look_error_ = ERROR_SUCCESS;
    bool other_recycled_ = false;
    BY_HANDLE_FILE_INFORMATION let_go_{};  // the held file as its deletion went ahead
    bool let_go_known_ = false;
};
#pragma GCC diagnostic pop

}  // namespace platform
