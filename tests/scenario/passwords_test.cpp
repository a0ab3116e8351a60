// The password rules, through the Select File button.

#include <gmock/gmock.h>

#include "expect_box.h"
#include "json_text.h"
#include "program_fixture.h"
#include "test_name.h"

namespace {

struct PasswordCase {
    const char* name;
    std::string password;
    std::string confirmation;
    const char* caption;  // null when accepted
    std::string text;
    bool cleared = true;  // whether the refusal emptied both entries
    // The Windows program reads its entries in the system's code page, with Windows' own best
    // fit for what that lacks, and refuses no character: there the password is accepted.
    bool accepted_on_windows = false;
};

// GoogleTest finds this overload by argument-dependent lookup and names the row in a failure
// instead of dumping the object's bytes.
void PrintTo(const PasswordCase& c, std::ostream* out) {
    *out << c.name;
}

// Must stay above two_different and confirm_it, which append it: the constants of one source file
// are initialised in the order of their definitions.
const std::string mismatch_tail =
    "\nNote: passwords for Kezmor are case sensitive.\n\nCarefully enter your password, and then "
    "re-enter the\n"
    "same password in the confirmation box.\n";
const std::string too_long =
    "\nThe maximum password length is 40 characters.\nPlease enter a password that is less than 41 "
    "characters.\n";

// The quoted character is a capital omega (U+03A9) as its two UTF-8 bytes, so the box has to show
// the typed character itself and not a replacement.
const std::string outside_code_page =
    "Your password holds the character \"\xCE\xA9\", which Kezmor cannot use.\n\nPasswords are "
    "made of the characters of the Windows Western European code page (Windows-1252), so that a "
    "file encrypted here decrypts with the same password on Windows.\n";
const std::string two_different = "You entered two different passwords!\n\n" + mismatch_tail;
const std::string confirm_it =
    "You must enter your password, and then re-enter your password for confirmation.\n\n" +
    mismatch_tail;

// The piece is a whole escape sequence, so the string constructor that repeats one char does not
// serve: forty times \xC3\xA9 is eighty UTF-8 bytes, yet forty characters to the password rule.
std::string repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

class PasswordRules : public ProgramTest, public testing::WithParamInterface<PasswordCase> {};

TEST_P(PasswordRules, AcceptOrRefuseWithOneBox) {
    const auto& c = GetParam();
    const std::string entries =
        "answer yes\ntype 1004 " + c.password + "\ntype 1005 " + c.confirmation + "\n";
    if (!c.caption || (c.accepted_on_windows && windows_program())) {
        const auto run = this->run(entries + "click 1000\nchoose-cancel\nclose\n");
        EXPECT_EQ(run.status, 0) << run.all();
        EXPECT_EQ(run.events("box").size(), 1u) << "only the disclaimer";
        EXPECT_EQ(run.events("open-file").size(), 1u);
        return;
    }
    // Pressed again with nothing typed: the password entry is empty. Then with a password typed:
    // the box tells whether the confirmation kept its text.
    const auto run = this->run(entries +
                               "click 1000\nanswer ok\nclick 1000\nanswer ok\n"
                               "type 1004 secret1\nclick 1000\nanswer ok\nclose\n");
    EXPECT_EQ(run.status, 0) << run.all();
    const auto boxes = run.events("box");
    ASSERT_EQ(boxes.size(), 4u) << run.all();
    EXPECT_EQ(boxes[1], box_line(c.caption, 0x30, c.text, 1));
    EXPECT_EQ(json_text(boxes[2], "text"), "You must first enter a password.");
    const bool confirmation_kept = !c.cleared && !c.confirmation.empty();
    EXPECT_EQ(json_text(boxes[3], "text"), confirmation_kept ? two_different : confirm_it)
        << (c.cleared ? "both entries were cleared" : "the entries were left as they were");
    EXPECT_TRUE(run.events("open-file").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordRules,
    testing::Values(
        PasswordCase{"forty", std::string(40, 'p'), std::string(40, 'p'), nullptr, ""},
        PasswordCase{"six", "sixsix", "sixsix", nullptr, ""},
        PasswordCase{"six spaces", "      ", "      ", nullptr, ""},
        // Typed as UTF-8; counted as the Windows code page's characters.
        PasswordCase{"western european", "p\\xC3\\xA9\\xC3\\xA9ssw\\xE2\\x82\\xACrd",
                     "p\\xC3\\xA9\\xC3\\xA9ssw\\xE2\\x82\\xACrd", nullptr, ""},
        PasswordCase{"forty western european", repeat("\\xC3\\xA9", 40), repeat("\\xC3\\xA9", 40),
                     nullptr, ""},
        PasswordCase{"forty-one western european", repeat("\\xC3\\xA9", 41),
                     repeat("\\xC3\\xA9", 41), "Invalid Password Length", too_long},
        PasswordCase{"outside the code page", "secret\\xCE\\xA9", "secret\\xCE\\xA9", "Warning",
                     outside_code_page, true, true},
        PasswordCase{"forty-one", std::string(41, 'p'), std::string(41, 'p'),
                     "Invalid Password Length", too_long},
        PasswordCase{"forty-one, no confirmation", std::string(41, 'p'), "",
                     "Invalid Password Length", too_long},
        PasswordCase{"five", "fivee", "fivee", "Warning",
                     "Your password must be at least six characters long."},
        PasswordCase{"letter case", "secreT1", "secret1", "Warning", two_different},
        PasswordCase{"trailing space", "secret1 ", "secret1", "Warning", two_different},
        PasswordCase{"no confirmation", "secret1", "", "Warning", confirm_it},
        PasswordCase{"forty, forty-one confirmation", std::string(40, 'p'), std::string(41, 'p'),
                     "Warning", two_different},
        // The rules that measure and compare come first; a character that the code page cannot
        // hold counts as one, and is refused only in a password that they accept.
        PasswordCase{"empty, confirmation outside the code page", "", "secret\\xCE\\xA9", "Warning",
                     "You must first enter a password.", false},
        PasswordCase{"empty, confirmation typed", "", "secret2", "Warning",
                     "You must first enter a password.", false},
        PasswordCase{"forty with one outside the code page", std::string(39, 'p') + "\\xCE\\xA9",
                     std::string(39, 'p') + "\\xCE\\xA9", "Warning", outside_code_page, true, true},
        PasswordCase{"forty-one with one outside the code page",
                     std::string(40, 'p') + "\\xCE\\xA9", std::string(40, 'p') + "\\xCE\\xA9",
                     "Invalid Password Length", too_long},
        PasswordCase{"five with one outside the code page", "secr\\xCE\\xA9", "secr\\xCE\\xA9",
                     "Warning", "Your password must be at least six characters long."},
        PasswordCase{"outside the code page, no confirmation", "secret\\xCE\\xA9", "", "Warning",
                     confirm_it},
        PasswordCase{"outside the code page, confirmation without it", "secret\\xCE\\xA9",
                     "secret1", "Warning", two_different},
        PasswordCase{"confirmation outside the code page", "secret1", "secret1\\xCE\\xA9",
                     "Warning", two_different},
        PasswordCase{"two characters outside the code page", "secret\\xCE\\xA9", "secret\\xCE\\xA8",
                     "Warning", two_different}),
    [](const testing::TestParamInfo<PasswordCase>& row) { return test_name(row.param.name); });

using EmptyPassword = ProgramTest;

// The confirmation is typed first and never again. The second press can reach the dialog only if
// the refusal kept that text, since the password typed afterwards is the same secret1.
TEST_F(EmptyPassword, IsRefusedAndTheConfirmationKeepsItsText) {
    const auto run = this->run(
        "answer yes\ntype 1005 secret1\nclick 1000\nanswer ok\ntype 1004 secret1\nclick 1000\n"
        "choose-cancel\nclose\n");
    EXPECT_EQ(run.status, 0) << run.all();
    ASSERT_EQ(run.events("box").size(), 2u);
    EXPECT_EQ(run.events("box")[1],
              box_line("Warning", 0x30, "You must first enter a password.", 1));
    EXPECT_EQ(run.events("open-file").size(), 1u) << "the kept confirmation matched";
}

using HelpDirections = ProgramTest;

// The directions box opens from the menu between typing and pressing; a second box after it would
// mean that the entries had lost their text and the press was refused.
TEST_F(HelpDirections, LeaveThePasswordEntriesAsTheyWere) {
    const auto run =
        this->run(started() + "menu 32771\nanswer ok\nclick 1000\nchoose-cancel\nclose\n");
    EXPECT_EQ(run.status, 0) << run.all();
    const auto boxes = run.events("box");
    ASSERT_EQ(boxes.size(), 2u) << run.all();
    EXPECT_EQ(json_text(boxes[1], "caption"), "KEZMOR Directions");
    EXPECT_EQ(run.events("open-file").size(), 1u) << "both entries still hold the password";
}

}  // namespace
