// Every failure of a run's file calls, made to happen at a chosen call: each is told as what it
// is, none costs the input, and none leaves an unproven output under the output's name.

#include <gmock/gmock.h>

#include <filesystem>

#include "failure_table.h"
#include "json_text.h"

namespace {

using FailingCall = FailureTable;

TEST_F(FailingCall, EachFailureIsToldAsItIsAndCostsNothing) {
    // A call is chosen by the file it acts on and its place among the calls of its name on that
    // file, and a read or write also by a byte it reaches (tests/support/failing_calls.h). An
    // encryption reads its input three times from byte 0 (its head, the copy, the proof beside
    // it) and opens it three times (the hold, the copy, the wipe); it opens its output three times
    // after its creation (for the proof beside the copy, the signature, the proof's end). A
    // decryption reads its input's head, then its body in the copy, taking the checksum for the
    // password on the way, and then its signature; where the file system has no unnamed files, it
    // checks the password first (the signature, then the body) and makes its output after.
    const FailureRow rows[] = {
        {"head unreadable", false, 5000, "pread:input:1:5", When::before_report,
         "Input file C:\\DOCS\\DATA.TXT could not be read (Input/output error)", 0,
         Left::nothing_changed},
        {"signature unreadable", true, 5000, "pread:input@10:1:5", When::before_done,
         "Input file C:\\DOCS\\DATA.TX! could not be read (Input/output error)", 0,
         Left::nothing_changed},
        {"signature unreadable before the copy", true, 5000,
         "openat:output:1:95,pread:input@10:1:5", When::before_done,
         "Input file C:\\DOCS\\DATA.TX! could not be read (Input/output error)", 0,
         Left::nothing_changed},
        {"body unreadable at the check", true, 5000, "openat:output:1:95,pread:input@20:1:5",
         When::before_done, "Input file C:\\DOCS\\DATA.TX! could not be read (Input/output error)",
         0, Left::nothing_changed},
        {"body unreadable at the copy", false, 5000, "pread:input:2:5", When::before_done,
         "Input file C:\\DOCS\\DATA.TXT could not be read (Input/output error)", 0,
         Left::nothing_changed},
        {"decrypted body unreadable at the copy", true, 5000, "pread:input@20:1:5",
         When::before_done, "Input file C:\\DOCS\\DATA.TX! could not be read (Input/output error)",
         0, Left::nothing_changed},
        {"output not taken at the copy", false, 5000, "pwrite:output@20:1:28", When::before_done,
         "not every byte could be copied (No space left on device)", 0, Left::nothing_changed},
        {"decrypted output not taken at the copy", true, 5000, "pwrite:output@0:1:28",
         When::before_done, "not every byte could be copied (No space left on device)", 0,
         Left::nothing_changed},
        // The chosen name is looked up folder by folder, letter case aside; the 12th look-up is the
        // chosen file's folder, after the key file's at the start and at Select File.
        {"folder not read at the look-up", false, 5000, "scan_named_folder:path:12:5",
         When::before_report, "Input file could not be opened for reading. (ref 20)", 0,
         Left::nothing_changed},
        // A long body is copied in parts side by side: a failure in a later part is told as
        // the same failure.
        {"output not taken in a later part of the copy", false, 40 << 20,
         "pwrite:output@36700180:1:28", When::before_done,
         "not every byte could be copied (No space left on device)", 0, Left::nothing_changed},
        {"decrypted body unreadable in a later part of the copy", true, 40 << 20,
         "pread:input@36700180:1:5", When::before_done,
         "Input file C:\\DOCS\\DATA.TX! could not be read (Input/output error)", 0,
         Left::nothing_changed},
        {"folder unreadable before the report", false, 5000, "scan_folder:folder:1:13",
         When::before_report,
         "The folder of the chosen file could not be read (Permission denied), so Kezmor cannot "
         "tell whether the output file C:\\DOCS\\DATA.TX! would be a new file.",
         0, Left::nothing_changed},
        {"folder unreadable before the name", false, 5000, "scan_folder:folder:2:5",
         When::before_done,
         "its folder could not be read to see that its name is still free: Input/output error", 0,
         Left::nothing_changed},
        {"output not created", false, 5000, "openat:output:1:28", When::before_done,
         "Output file could not be opened fro writing. (ref 21)", 0, Left::nothing_changed},
        {"decrypted output not created", true, 5000, "openat:output:1:28", When::before_done,
         "output file could not be opened for writing. (ref 22)", 0, Left::nothing_changed},
        // Only the errors that mean "no unnamed files here" lead to a named temporary file.
        {"no unnamed files here", false, 5000, "openat:output:1:95", When::before_done, "Done.", 0,
         Left::completed},
        {"no unnamed files: EISDIR", false, 5000, "openat:output:1:21", When::before_done, "Done.",
         0, Left::completed},
        {"no unnamed files: EINVAL", false, 5000, "openat:output:1:22", When::before_done, "Done.",
         0, Left::completed},
        {"the folder refuses a new file", false, 5000, "openat:output:1:13", When::before_done,
         "Output file could not be opened fro writing. (ref 21)", 0, Left::nothing_changed},
        {"input not opened again", false, 5000, "openat:input:2:24", When::before_done,
         "Input file C:\\DOCS\\DATA.TXT could not be opened for reading.", 0,
         Left::nothing_changed},
        // Where the output gets a temporary name, it is made before the input is opened again:
        // an input that cannot be leaves no named output behind.
        {"no unnamed files, input not opened again", false, 5000,
         "openat:output:1:95,openat:input:2:24", When::before_done,
         "Input file C:\\DOCS\\DATA.TXT could not be opened for reading.", 0,
         Left::nothing_changed},
        {"no unnamed files, decrypted input not opened again", true, 5000,
         "openat:output:1:95,openat:input:2:24", When::before_done,
         "Input file C:\\DOCS\\DATA.TX! could not be opened for reading.", 0,
         Left::nothing_changed},
        {"header not written", false, 5000, "pwrite:output@0:1:28", When::before_done,
         "the header could not be written (No space left on device)", 0, Left::nothing_changed},
        // Where the output cannot be opened for the proof beside the copy, it is proven after.
        {"no open beside the copy", false, 5000, "openat:output:2:24", When::before_done, "Done.",
         0, Left::completed},
        {"no open beside the decrypted copy", true, 5000, "openat:output:2:24", When::before_done,
         "Done.", 0, Left::recycled},
        {"signature not opened", false, 5000, "openat:output:3:24", When::before_done,
         "File could not be opened for signature placement (Too many open files).", 1,
         Left::nothing_changed},
        {"input unreadable at the proof", false, 5000, "pread:input@0:3:5", When::before_done,
         "Input file C:\\DOCS\\DATA.TXT could not be read (Input/output error)", 0,
         Left::nothing_changed},
        {"partial output not removed", false, 5000,
         "openat:output:1:95,pwrite:output:1:28,unlinkat:output:1:30", When::before_done,
         "What was written of it could not be removed either: it stays beside "
         "the chosen file as ~kezmor-",
         0, Left::input_and_leftover},
        {"signature not placed", false, 5000, "pwrite:output@10:2:5", When::before_done,
         "Unrecoverable error: the signature could not be written into the output (Input/output "
         "error)",
         1, Left::nothing_changed},
        {"output not flushed", false, 5000, "fsync:output:1:5", When::before_done,
         "it could not be flushed to the disk: Input/output error", 0, Left::nothing_changed},
        {"decrypted output not flushed", true, 5000, "fsync:output:1:5", When::before_done,
         "it could not be flushed to the disk: Input/output error", 0, Left::nothing_changed},
        {"name taken meanwhile", false, 5000, "linkat:output:1:17", When::before_done,
         "a file of that name appeared meanwhile", 0, Left::nothing_changed},
        {"folder not flushed", false, 5000, "fsync:folder:1:5", When::before_done,
         "has been written and has its name, but its folder could not be flushed", 0,
         Left::output_and_input},
        {"wipe not opened", false, 5000, "openat:input:3:13", When::after_done,
         "Input file could not be opened for shred operation.", 1, Left::output_and_input},
        {"wipe refused at once", false, 5000, "pwrite:input:1:5", When::after_done,
         "Input file could not be overwritten (Input/output error): it has not been changed.", 1,
         Left::output_and_input},
        {"wipe broken off", false, 2621440, "pwrite:input@1048576:1:5", When::after_done,
         "Input file could not be fully overwritten (Input/output error): part or all of it may "
         "already be zeros",
         1, Left::output_input_partly},
        {"wipe not flushed", false, 5000, "fsync:input:1:5", When::after_done,
         "Input file could not be fully overwritten (Input/output error)", 1,
         Left::output_input_partly},
        {"name not removed", false, 5000, "renameat2:input:1:1", When::after_done,
         "Input file could not be deleted.", 0, Left::output_input_zeros},
        {"trash refused", true, 5000, "trash:input:1:18", When::after_done,
         "could not be moved to the trash (Invalid cross-device link), so it stays where it is", 0,
         Left::output_and_input},
    };
    for (const auto& row : rows) {
        check(row);
    }
}

TEST_F(FailingCall, AWrongPasswordIsToldBeforeAnythingTheOutputMeets) {
    // Checked in the copy's pass where the output has no name, before the output is made where it
    // would have one: either way the user hears of the password alone, and nothing is left.
    const char* const failings[] = {
        "",
        "openat:output:1:28",
        "pwrite:output@0:1:28",
        "pwrite:output@36700160:1:28",
        "openat:input:2:24",
        "openat:output:1:95",
    };
    const std::string stored = encrypted(sample(40 << 20), "secret2", "txt");
    for (const char* failing : failings) {
        SCOPED_TRACE(failing);
        std::filesystem::remove_all(drive.path() / "Docs");
        drive.write("Docs/DATA.TX!", stored);
        ProgramOptions options;
        options.env["KEZMOR_FAIL_CALL"] = failing;
        const auto run = run_program(
            bin_dir() + "/kezmor-failing", {"-"},
            started() + "click 1000\nchoose C:\\DOCS\\DATA.TX!\nanswer yes\nanswer ok\n",
            in_this_drive(options));
        EXPECT_EQ(run.status, 1) << run.all();
        const auto boxes = run.events("box");
        ASSERT_GE(boxes.size(), 2u) << run.all();
        EXPECT_EQ(json_text(boxes[boxes.size() - 2], "caption"), "Action") << "the report";
        EXPECT_EQ(json_text(boxes.back(), "text"), "You entered an invalid password.");
        EXPECT_EQ(names_in("Docs"), std::vector<std::string>{"DATA.TX!"});
        EXPECT_TRUE(drive.read("Docs/DATA.TX!") == stored);
    }
}

}  // namespace
