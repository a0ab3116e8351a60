#include "failure_table.h"

#include <gmock/gmock.h>

#include <filesystem>

#include "json_text.h"

void FailureTable::check(const FailureRow& row) {
    SCOPED_TRACE(row.what);
    std::filesystem::remove_all(drive.path() / "Docs");
    const std::string plain = sample(row.size);
    const std::string input = row.decrypt ? "Docs/DATA.TX!" : "Docs/DATA.TXT";
    const std::string output = row.decrypt ? "Docs/DATA.txt" : "Docs/DATA.TX!";
    const std::string input_bytes = row.decrypt ? encrypted(plain, "secret1", "txt") : plain;
    drive.write(input, input_bytes);
    const std::string chosen = row.decrypt ? "C:\\DOCS\\DATA.TX!" : "C:\\DOCS\\DATA.TXT";
    // The report's Yes, "Done."'s OK, then the failure's box; a run that goes on is closed.
    const std::string answers =
        row.when == When::before_report                ? "answer ok\n"
        : row.when == When::before_report_in_two_boxes ? "answer ok\nanswer ok\n"
        : row.when == When::before_done                ? "answer yes\nanswer ok\n"
                                                       : "answer yes\nanswer ok\nanswer ok\n";
    const std::string script = started() + "click 1000\nchoose " + chosen + "\n" + answers +
                               (row.status == 0 ? "close\n" : "");
    ProgramOptions options;
    options.env["KEZMOR_FAIL_CALL"] = row.failing;
    const auto run = windows_program() ? this->run(script, options)
                                       : run_program(bin_dir() + "/kezmor-failing", {"-"}, script,
                                                     in_this_drive(options));
    EXPECT_EQ(run.status, row.status) << run.all();
    bool told = false;
    for (const auto& box : run.events("box")) {
        const std::string text = json_text(box, "text").value_or("");
        told = told || text.find(row.told) != std::string::npos;
        EXPECT_THAT(text, testing::Not(testing::HasSubstr("invalid password")));
    }
    EXPECT_TRUE(told) << run.all();
    const auto names = names_in("Docs");
    switch (row.left) {
        case Left::nothing_changed:
            EXPECT_EQ(names, std::vector<std::string>{input.substr(5)});
            EXPECT_TRUE(drive.read(input) == input_bytes);
            break;
        case Left::output_input_partly:
            EXPECT_TRUE(exists(input));
            EXPECT_EQ(drive.read(input).size(), input_bytes.size());
            EXPECT_TRUE(drive.read(output) == encrypted(plain, "secret1", "txt"));
            break;
        case Left::output_and_input:
            EXPECT_TRUE(drive.read(input) == input_bytes);
            EXPECT_TRUE(drive.read(output) ==
                        (row.decrypt ? plain : encrypted(plain, "secret1", "txt")));
            break;
        case Left::input_and_leftover:
            ASSERT_EQ(names.size(), 2u);
            EXPECT_EQ(names[0], input.substr(5));
            EXPECT_THAT(names[1], testing::MatchesRegex("~kezmor-[0-9a-f]{8}\\.tmp"));
            EXPECT_TRUE(drive.read(input) == input_bytes);
            break;
        case Left::completed:
            EXPECT_EQ(names, std::vector<std::string>{output.substr(5)}) << "no leftover";
            EXPECT_TRUE(drive.read(output) == encrypted(plain, "secret1", "txt"));
            break;
        case Left::recycled:
            EXPECT_EQ(names, std::vector<std::string>{output.substr(5)});
            EXPECT_TRUE(drive.read(output) == plain);
            EXPECT_TRUE(home.read("data/Trash/files/" + input.substr(5)) == input_bytes);
            break;
        case Left::output_input_zeros:
            EXPECT_TRUE(drive.read(input) == std::string(input_bytes.size(), '\0'));
            EXPECT_TRUE(drive.read(output) == encrypted(plain, "secret1", "txt"));
            break;
    }
}
