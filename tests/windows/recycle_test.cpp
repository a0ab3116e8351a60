#include <gtest/gtest.h>
#include <windows.h>

#include <shobjidl.h>

#include "files/recycle_sink_windows.h"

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

}  // namespace
