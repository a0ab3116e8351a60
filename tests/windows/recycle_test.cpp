#include <gtest/gtest.h>
#include <windows.h>

#include <shobjidl.h>

#include "files/recycle_sink_windows.h"
#include "paths/wide_windows.h"
#include "windows_files.h"

namespace {

struct DeleteCase {
    DWORD flags;
    bool recycles;
};

class RecycleDecision : public testing::TestWithParam<DeleteCase> {};

// The shell announces each deletion with its transfer flags; only one that says the item goes to
// the Recycle Bin may go ahead.
TEST_P(RecycleDecision, OnlyADeletionThatRecyclesGoesAhead) {
    const DeleteCase c = GetParam();
    platform::RecycleOnlySink sink;
    const HRESULT answer = sink.PreDeleteItem(c.flags, nullptr);
    EXPECT_EQ(answer, c.recycles ? S_OK : E_ABORT);
    EXPECT_EQ(sink.refused(), !c.recycles);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, RecycleDecision,
    testing::Values(DeleteCase{0x80, true},           // TSF_DELETE_RECYCLE_IF_POSSIBLE
                    DeleteCase{0x80 | 0x04, true},    // with TSF_OVERWRITE_EXIST beside it
                    DeleteCase{0x00, false},          // TSF_NORMAL: deleted for good
                    DeleteCase{0x01, false},          // TSF_FAIL_EXIST
                    DeleteCase{0x04 | 0x20, false},   // other flags, no recycling
                    DeleteCase{0xFFFFFF7F, false}));  // every flag but the one

TEST(RecycleSink, OneRefusalStaysRecordedAfterLaterRecyclingDeletions) {
    platform::RecycleOnlySink sink;
    EXPECT_EQ(sink.PreDeleteItem(0, nullptr), E_ABORT);
    EXPECT_EQ(sink.PreDeleteItem(0x80, nullptr), S_OK);
    EXPECT_TRUE(sink.refused());
}

TEST(RecycleSink, AnswersForTheSinkInterfaceOnly) {
    platform::RecycleOnlySink sink;
    void* object = nullptr;
    EXPECT_EQ(sink.QueryInterface(IID_IFileOperationProgressSink, &object), S_OK);
    EXPECT_EQ(object, static_cast<IFileOperationProgressSink*>(&sink));
    EXPECT_EQ(sink.QueryInterface(IID_IShellItem, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
}

// After the shell's deletion, the item that it says it put in the Recycle Bin is compared with
// the held file as the deletion went ahead: another file there is another file recycled.
class RecycledItem : public WindowsFiles {
  protected:
    // The shell's item for a file of the folder.
    IShellItem* item(const std::string& name) const {
        const auto wide = winpath::to_wide(path(name));
        IShellItem* found = nullptr;
        if (!wide || FAILED(SHCreateItemFromParsingName(wide->c_str(), nullptr, IID_IShellItem,
                                                        reinterpret_cast<void**>(&found)))) {
            return nullptr;
        }
        return found;
    }
    HANDLE held(const std::string& name) const {
        const auto wide = winpath::to_wide(path(name));
        return CreateFileW(wide ? wide->c_str() : L"", GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    }
};

TEST_F(RecycledItem, OnlyTheHeldFileInTheBinIsTheHeldFileRecycled) {
    write("HELD.TX!", "the held file");
    write("OTHER.TX!", "another file");
    const struct {
        const char* created;  // the item the shell says the bin holds, or none
        HRESULT result;
        bool other;
    } rows[] = {
        {"HELD.TX!", S_OK, false},
        {"OTHER.TX!", S_OK, true},
        {nullptr, S_OK, false},                // the shell names none: nothing is known
        {"OTHER.TX!", E_ACCESSDENIED, false},  // the deletion failed: nothing went
    };
    HANDLE file = held("HELD.TX!");
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    IShellItem* looked_at = item("HELD.TX!");
    ASSERT_NE(looked_at, nullptr);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.created ? row.created : "no item");
        platform::RecycleOnlySink sink(file);
        ASSERT_EQ(sink.PreDeleteItem(0x80, looked_at), S_OK);
        IShellItem* created = row.created ? item(row.created) : nullptr;
        EXPECT_EQ(sink.PostDeleteItem(0x80, looked_at, row.result, created), S_OK);
        EXPECT_EQ(sink.other_recycled(), row.other);
        if (created) {
            created->Release();
        }
    }
    looked_at->Release();
    CloseHandle(file);
}

}  // namespace
