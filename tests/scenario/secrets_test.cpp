// No secret outlives its need: once a run has ended, the program's memory holds neither the long
// password nor the key stream made for it; once both password entries are emptied, it holds the
// password in no form either; and no other process of the user may read it or have it dumped.

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "memory_scan.h"
#include "other_user.h"
#include "program_fixture.h"

namespace {

// The longest password, so that a freed copy can be told by its end: the allocator writes its own
// pointers over the first bytes of a block it takes back.
const std::string password = "Quokka-Lantern-93-Marmalade-Violin-Zephy";

class Secrets : public ProgramTest {
  protected:
    void SetUp() override {
        if (windows_program()) {
            GTEST_SKIP() << "the memory of a process is read through Linux's /proc";
        }
        if (memory_too_large_to_scan) {
            GTEST_SKIP() << "a sanitizer's shadow memory is too large to scan";
        }
        if (geteuid() != 0) {
            GTEST_SKIP() << "reading another process's memory needs root";
        }
    }

    static std::vector<Secret> made_from_password() {
        return ::made_from_password(password, installed_key_file());
    }
    static std::vector<Secret> the_password() {
        return {{"the password", password},
                {"the password's end", password.substr(24)},
                {"the password's end in UTF-16", utf16le(password.substr(24))}};
    }

    // The secrets of the list that the program's memory holds while it waits for its next line.
    static std::vector<std::string> held(ProgramSession& session,
                                         const std::vector<Secret>& secrets) {
        EXPECT_TRUE(wait_until_reading(session.pid())) << "the program did not come to wait";
        std::string why;
        const auto found = secrets_in_memory(session.pid(), secrets, why);
        EXPECT_TRUE(found) << why;
        return found.value_or(std::vector<std::string>{});
    }
};

TEST_F(Secrets, ARunLeavesNoLongPasswordNorKeyStreamAndEmptiedEntriesNoPassword) {
    drive.write("Docs/Plan.txt", sample(70000));
    const std::unique_ptr<ProgramSession> session = start();
    ASSERT_TRUE(session->send(started(password) +
                              "click 1000\nchoose C:\\Docs\\Plan.txt\nanswer yes\nanswer ok\n"));
    ASSERT_TRUE(session->wait_for(R"({"event":"wait-cursor","on":false})"));
    // The entries keep the password after a run, as they show it; nothing made from it stays.
    EXPECT_THAT(held(*session, made_from_password()), testing::IsEmpty());
    ASSERT_TRUE(session->send("type 1004 \ntype 1005 \n"));
    EXPECT_THAT(held(*session, the_password()), testing::IsEmpty());
    EXPECT_THAT(held(*session, made_from_password()), testing::IsEmpty());
    ASSERT_TRUE(session->send("close\n"));
    const ProgramRun run = session->finish();
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_TRUE(exists("Docs\\PLAN.TX!"));
}

// The entries emptied by the program itself, after two different passwords: the password goes
// from memory as it goes from the entries.
TEST_F(Secrets, EntriesThatTheProgramEmptiesLeaveNoPassword) {
    const std::unique_ptr<ProgramSession> session = start();
    ASSERT_TRUE(session->send("answer yes\ntype 1004 " + password + "\ntype 1005 " +
                              password.substr(0, 30) + "\nclick 1000\nanswer ok\n"));
    EXPECT_THAT(held(*session, the_password()), testing::IsEmpty());
    ASSERT_TRUE(session->send("close\n"));
    const ProgramRun run = session->finish();
    EXPECT_EQ(run.status, 0) << run.all();
    EXPECT_THAT(run.last("box"), testing::HasSubstr("You entered two different passwords!"));
}

// A process that is not dumpable writes no core dump, and its /proc entries belong to root, so that
// no other process of its user can read its memory.
class SecretsOfAnOrdinaryUser : public ProgramTest {
  protected:
    SecretsOfAnOrdinaryUser() : ProgramTest(ForOtherUser{}) {}
    void SetUp() override {
        if (windows_program()) {
            GTEST_SKIP() << "a process's /proc entries are Linux's";
        }
        if (const std::string why_not = other_user_unavailable(); !why_not.empty()) {
            GTEST_SKIP() << why_not;
        }
        if (geteuid() == 0) {
            chmod(drive.path().c_str(), 0755);
            chmod((drive.path() / "KEZMOR").c_str(), 0755);
            chmod(home.path().c_str(), 0777);
        }
    }
};

TEST_F(SecretsOfAnOrdinaryUser, TheProcessIsNotDumpable) {
    ProgramOptions as_user;
    as_user.run_as_uid = static_cast<int>(other_user);
    const std::unique_ptr<ProgramSession> session = start(as_user);
    // At the disclaimer, waiting for its answer.
    ASSERT_TRUE(wait_until_reading(session->pid()));
    struct stat info {};
    ASSERT_EQ(::stat(("/proc/" + std::to_string(session->pid()) + "/mem").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 0u) << "the program's memory is its user's to read";
    ASSERT_TRUE(session->send("answer no\n"));
    EXPECT_EQ(session->finish().status, 0);
}

}  // namespace
