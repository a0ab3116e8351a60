// What the program has done while one of its boxes waits for the user, seen by feeding the
// script a line at a time.

#include <gmock/gmock.h>

#include "expect_box.h"
#include "program_fixture.h"

namespace {

using testing::ElementsAre;

class WhileABoxWaits : public ProgramTest {};

const std::string select_file_shown =
    R"({"event":"open-file-shown","owner":"main","title":"Select File","flags":4096,"max_file":500,"def_ext":"TXT","filter":"All_Files *.*"})";

// The input is wiped only once the user has seen "Done.": while the box waits, the proven
// output is in place beside the untouched input.
TEST_F(WhileABoxWaits, DoneIsShownBeforeTheInputIsWiped) {
    const std::string plain = sample(2500);
    drive.write("Docs/REPORT.DOC", plain);
    const auto session = start();
    ASSERT_TRUE(session->send(started() + "click 1000\nchoose C:\\DOCS\\REPORT.DOC\nanswer yes\n"));
    ASSERT_TRUE(session->wait_for(box_shown_line("kezmor", 0, "Done.")));
    EXPECT_THAT(names_in("Docs"), ElementsAre("REPORT.DO!", "REPORT.DOC"));
    EXPECT_TRUE(drive.read("Docs/REPORT.DOC") == plain);
    EXPECT_TRUE(drive.read("Docs/REPORT.DO!") == encrypted(plain, "secret1", "doc"));

    // The next Select File's dialog waits only once the run has ended.
    ASSERT_TRUE(session->send("answer ok\nclick 1000\n"));
    ASSERT_TRUE(session->wait_for(select_file_shown));
    EXPECT_THAT(names_in("Docs"), ElementsAre("REPORT.DO!"));
    ASSERT_TRUE(session->send("choose-cancel\nclose\n"));
    const auto run = session->finish();
    EXPECT_EQ(run.status, 0) << run.all();
}

}  // namespace
