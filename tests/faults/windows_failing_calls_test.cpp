// The fault table of the Windows program under Wine: each Windows file call of a run fails in turn
// with the error that a real failure of it gives (another program using the file, a full disk, a
// device that went away, access refused, a deletion pending). Each failure is told in Windows'
// words, none costs the input, and none leaves an unproven output under the output's name. Runs
// against kezmor-failing.exe (KEZMOR_WINDOWS_PROGRAM), one row a test, so that they run side by
// side.

#include <gmock/gmock.h>

#include "failure_table.h"
#include "test_name.h"

namespace {

class WindowsFailingCall : public FailureTable, public testing::WithParamInterface<FailureRow> {
  protected:
    void SetUp() override {
        if (!windows_program()) {
            GTEST_SKIP() << "the Windows program's file calls: KEZMOR_WINDOWS_PROGRAM names it";
        }
    }
};

TEST_P(WindowsFailingCall, IsToldAsItIsAndCostsNothing) {
    check(GetParam());
}

// The Windows errors, by number: what a row's KEZMOR_FAIL_CALL holds.
#define ACCESS_DENIED "5"
#define TOO_MANY_OPEN_FILES "4"
#define SHARING_VIOLATION "32"
#define LOCK_VIOLATION "33"
#define DEVICE_LOST "55"  // ERROR_DEV_NOT_EXIST: the drive went away
#define DISK_FULL "112"
#define ALREADY_EXISTS "183"
#define DELETE_PENDING "303"

// A call is chosen by the file it acts on and its place among the calls of its name on that file
// (tests/windows/failing_windows_calls.h). An encryption holds its input (its attributes, the
// open, its type and identity), reads its head, looks its output's name up, creates the output,
// writes the header, reads the input again through a second handle (a reopen) and writes the
// body, places the signature through another handle, gives the output the input's access list,
// reads both back for the proof, flushes the output, renames it through its handle, flushes it
// and its folder, checks that both names still lead to their files, and wipes the input through a
// second handle before setting its delete disposition. A decryption reads its head, its
// signature, its body for the check and again for the copy, and ends on the Recycle Bin.
const FailureRow rows[] = {
    // The hold.
    {"input's attributes refused", false, 5000, "get_attributes:input:1:" ACCESS_DENIED,
     When::before_report, "Input file could not be opened for reading. (ref 20)", 0,
     Left::nothing_changed},
    // After "(ref 20)", a second box says another program uses the file, and what to do.
    {"input written by another program", false, 5000, "create_file:input:1:" SHARING_VIOLATION,
     When::before_report_in_two_boxes, "C:\\DOCS\\DATA.TXT is in use by another program", 0,
     Left::nothing_changed},
    {"input being deleted", false, 5000, "create_file:input:1:" DELETE_PENDING, When::before_report,
     "Input file could not be opened for reading. (ref 20)", 0, Left::nothing_changed},
    {"input's type unknown", false, 5000, "get_type:input:1:" DEVICE_LOST, When::before_report,
     "Input file could not be opened for reading. (ref 20)", 0, Left::nothing_changed},
    {"input's identity unknown", false, 5000, "get_information:input:1:" DEVICE_LOST,
     When::before_report, "Input file could not be opened for reading. (ref 20)", 0,
     Left::nothing_changed},
    {"input's times unknown", false, 5000, "get_information_ex:input:1:" DEVICE_LOST,
     When::before_report, "Input file could not be opened for reading. (ref 20)", 0,
     Left::nothing_changed},
    {"folder not opened", false, 5000, "create_file:folder:1:" ACCESS_DENIED, When::before_report,
     "Input file could not be opened for reading. (ref 20)", 0, Left::nothing_changed},
    // Before the report.
    {"head locked by another program", false, 5000, "read_at:input:1:" LOCK_VIOLATION,
     When::before_report,
     "Input file C:\\DOCS\\DATA.TXT could not be read (another program is using the file)", 0,
     Left::nothing_changed},
    {"output's name not looked up", false, 5000, "get_attributes:output:1:" ACCESS_DENIED,
     When::before_report,
     "The folder of the chosen file could not be read (Access denied), so Kezmor cannot tell "
     "whether the output file C:\\DOCS\\DATA.TX! would be a new file.",
     0, Left::nothing_changed},
    // The longest name is 255 where the volume does not say: a longer one is refused by the
    // rename itself.
    {"volume's longest name unknown", false, 5000, "get_volume_information:folder:1:" DEVICE_LOST,
     When::before_done, "Done.", 0, Left::completed},
    // The copy.
    {"output not created: disk full", false, 5000, "create_file:output:1:" DISK_FULL,
     When::before_done, "Output file could not be opened fro writing. (ref 21)", 0,
     Left::nothing_changed},
    {"output not created: access denied", false, 5000, "create_file:output:1:" ACCESS_DENIED,
     When::before_done, "Output file could not be opened fro writing. (ref 21)", 0,
     Left::nothing_changed},
    {"decrypted output not created", true, 5000, "create_file:output:1:" DISK_FULL,
     When::before_done, "output file could not be opened for writing. (ref 22)", 0,
     Left::nothing_changed},
    {"header not written", false, 5000, "write_at:output:1:" DISK_FULL, When::before_done,
     "the header could not be written (Disk full)", 0, Left::nothing_changed},
    {"input not opened again", false, 5000, "reopen:input:1:" TOO_MANY_OPEN_FILES,
     When::before_done, "Input file C:\\DOCS\\DATA.TXT could not be opened for reading.", 0,
     Left::nothing_changed},
    {"body unreadable at the copy", false, 5000, "read_at:input:2:" DEVICE_LOST, When::before_done,
     "Input file C:\\DOCS\\DATA.TXT could not be read (Device does not exist)", 0,
     Left::nothing_changed},
    {"signature unreadable", true, 5000, "read_at:input:2:" DEVICE_LOST, When::before_done,
     "Input file C:\\DOCS\\DATA.TX! could not be read (Device does not exist)", 0,
     Left::nothing_changed},
    {"body unreadable at the check", true, 5000, "read_at:input:3:" LOCK_VIOLATION,
     When::before_done,
     "Input file C:\\DOCS\\DATA.TX! could not be read (another program is using the file)", 0,
     Left::nothing_changed},
    // A long body is read in parts side by side: a part's read on a thread of its own fails
    // (the second part of 40 MiB begins at 20 MiB).
    {"body unreadable at the check, in its second part", true, 40 << 20,
     "read_at:input@33554432:1:" DEVICE_LOST, When::before_done,
     "Input file C:\\DOCS\\DATA.TX! could not be read (Device does not exist)", 0,
     Left::nothing_changed},
    {"body not written", false, 5000, "write_at:output:2:" DISK_FULL, When::before_done,
     "not every byte could be copied (Disk full)", 0, Left::nothing_changed},
    {"decrypted body not written", true, 5000, "write_at:output:1:" DISK_FULL, When::before_done,
     "not every byte could be copied (Disk full)", 0, Left::nothing_changed},
    {"signature not opened", false, 5000, "reopen:output:1:" TOO_MANY_OPEN_FILES, When::before_done,
     "File could not be opened for signature placement (Too many open files).", 1,
     Left::nothing_changed},
    // The C runtime's close tells errno alone (EIO here), without a Windows error.
    {"copy's handle not closed", false, 5000, "close:output:1:" DEVICE_LOST, When::before_done,
     "File could not be opened for signature placement (Input/output error).", 1,
     Left::nothing_changed},
    {"signature not placed", false, 5000, "write_at:output:3:" DEVICE_LOST, When::before_done,
     "Unrecoverable error: the signature could not be written into the output (Device does not "
     "exist)",
     1, Left::nothing_changed},
    // The proof.
    {"input's access list not read", false, 5000, "get_security:input:1:" ACCESS_DENIED,
     When::before_done, "its permissions could not be set: Access denied", 0,
     Left::nothing_changed},
    {"output's access list not set", false, 5000, "set_security:output:1:" ACCESS_DENIED,
     When::before_done, "its permissions could not be set: Access denied", 0,
     Left::nothing_changed},
    {"output unreadable at the proof", false, 5000, "read_at:output:1:" DEVICE_LOST,
     When::before_done, "it could not be read back: Device does not exist", 0,
     Left::nothing_changed},
    {"output unreadable at the proof, in its second part", false, 40 << 20,
     "read_at:output@33554452:1:" DEVICE_LOST, When::before_done,
     "it could not be read back: Device does not exist", 0, Left::nothing_changed},
    {"input unreadable at the proof", false, 5000, "read_at:input:3:" DEVICE_LOST,
     When::before_done, "Input file C:\\DOCS\\DATA.TXT could not be read (Device does not exist)",
     0, Left::nothing_changed},
    {"output not flushed", false, 5000, "flush:output:1:" DISK_FULL, When::before_done,
     "it could not be flushed to the disk: Disk full", 0, Left::nothing_changed},
    {"decrypted output not flushed", true, 5000, "flush:output:1:" DEVICE_LOST, When::before_done,
     "it could not be flushed to the disk: Device does not exist", 0, Left::nothing_changed},
    // The name.
    // An identity that cannot be read is no proof that a file is still what was read: it
    // counts as a change (told as one, without the reason), and nothing is kept, wiped or moved.
    {"input's identity unknown after the proof", false, 5000,
     "get_information:input:4:" DEVICE_LOST, When::before_done,
     "C:\\DOCS\\DATA.TXT changed while Kezmor was working on it, so its output was not kept.", 0,
     Left::nothing_changed},
    {"name taken meanwhile", false, 5000, "set_information:output:1:" ALREADY_EXISTS,
     When::before_done, "a file of that name appeared meanwhile", 0, Left::nothing_changed},
    {"name refused", false, 5000, "set_information:output:1:" ACCESS_DENIED, When::before_done,
     "it could not be given its name: Access denied", 0, Left::nothing_changed},
    {"partial output not removed", false, 5000,
     "write_at:output:2:" DISK_FULL ",set_information:output:1:" ACCESS_DENIED, When::before_done,
     "What was written of it could not be removed either: it stays beside the chosen file as "
     "C:\\DOCS\\~kezmor-",
     0, Left::input_and_leftover},
    {"named output's identity unknown", false, 5000, "get_information_ex:output:1:" DEVICE_LOST,
     When::after_done,
     "The copy C:\\DOCS\\DATA.TX! changed or was removed after Kezmor had written it, so "
     "C:\\DOCS\\DATA.TXT has been kept as it is.",
     0, Left::output_and_input},
    {"named output not flushed", false, 5000, "flush:output:2:" DEVICE_LOST, When::before_done,
     "has been written and has its name, but its folder could not be flushed to the disk: Device "
     "does not exist",
     0, Left::output_and_input},
    // NTFS commits a rename with the flush of the file that was renamed; the folder's own flush
    // is taken where a folder can be opened for it (not on FAT, nor without the right to write the
    // folder), and its failure loses nothing.
    {"output's folder not found", false, 5000, "get_final_path:output:1:" DEVICE_LOST,
     When::before_done, "Done.", 0, Left::completed},
    {"folder not opened for its flush", false, 5000, "create_file:folder:2:" ACCESS_DENIED,
     When::before_done, "Done.", 0, Left::completed},
    {"folder's flush refused", false, 5000, "flush:folder:1:" ACCESS_DENIED, When::before_done,
     "Done.", 0, Left::completed},
    // After "Done.": the wipe and the removal.
    {"input's name not looked at", false, 5000, "create_file:input:2:" DEVICE_LOST,
     When::after_done,
     "C:\\DOCS\\DATA.TXT changed after Kezmor had read it, so it has been kept as it is now.", 0,
     Left::output_and_input},
    // A handle opened only to look at a file: its close loses nothing.
    {"look's handle not closed", false, 5000, "close_handle:input:1:" DEVICE_LOST,
     When::before_done, "Done.", 0, Left::completed},
    {"wipe not opened", false, 5000, "reopen:input:2:" ACCESS_DENIED, When::after_done,
     "Input file could not be opened for shred operation.", 1, Left::output_and_input},
    {"wipe's handle may not write", false, 5000, "write_at:input:1:" ACCESS_DENIED,
     When::after_done, "Input file could not be opened for shred operation.", 1,
     Left::output_and_input},
    {"wipe refused at once", false, 5000, "write_at:input:2:" DEVICE_LOST, When::after_done,
     "Input file could not be overwritten (Device does not exist): it has not been changed.", 1,
     Left::output_and_input},
    {"wipe broken off", false, 2621440, "write_at:input:3:" DISK_FULL, When::after_done,
     "Input file could not be fully overwritten (Disk full): part or all of it may already be "
     "zeros",
     1, Left::output_input_partly},
    {"wipe not flushed", false, 5000, "flush:input:1:" DEVICE_LOST, When::after_done,
     "Input file could not be fully overwritten (Device does not exist)", 1,
     Left::output_input_partly},
    {"deletion refused", false, 5000, "set_information:input:1:" DELETE_PENDING, When::after_done,
     "Input file could not be deleted.", 0, Left::output_input_zeros},
    // The Recycle Bin.
    {"encrypted file's name not looked up", true, 5000, "get_attributes:input:2:" DEVICE_LOST,
     When::after_done,
     "could not be moved to the Recycle Bin (Device does not exist), so it stays where it is", 0,
     Left::output_and_input},
    {"Recycle Bin refuses", true, 5000, "recycle:input:1:" ACCESS_DENIED, When::after_done,
     "could not be moved to the Recycle Bin (Access denied), so it stays where it is", 0,
     Left::output_and_input},
    // A shell that says it moved the file (its operation's result a success: the chosen error 0)
    // and left it at its name: the name is looked at afterwards, and the user is not told "Done.".
    {"Recycle Bin says done, the file still at its name", true, 5000, "recycle:input:1:0",
     When::after_done,
     "could not be moved to the Recycle Bin (Input/output error), so it stays "
     "where it is",
     0, Left::output_and_input},
    // The held handle gives way to one that lets the shell delete the file, made from it.
    {"Recycle Bin's handle refused", true, 5000, "reopen_file:input:1:" ACCESS_DENIED,
     When::after_done,
     "could not be moved to the Recycle Bin (Access denied), so it stays where it is", 0,
     Left::output_and_input},
    {"Recycle Bin's handle shut out", true, 5000, "reopen_file:input:2:" SHARING_VIOLATION,
     When::after_done,
     "could not be moved to the Recycle Bin (another program is using the file), so it stays "
     "where it is",
     0, Left::output_and_input},
    // The shell's item is looked at before its deletion goes ahead: the held file, or not.
    {"shell's item not looked at", true, 5000, "create_file:input:3:" DEVICE_LOST, When::after_done,
     "could not be moved to the Recycle Bin (Device does not exist), so it stays where it is", 0,
     Left::output_and_input},
    // Where the file went cannot be asked afterwards: the shell's look at its item stands.
    {"held file's place unknown", true, 5000, "get_final_path:input:1:" DEVICE_LOST,
     When::before_done, "Done.", 0, Left::recycled},
    // The Linux table's other rows have no Windows call to fail: the output is never unnamed
    // (so there is no fallback to a named one), names are looked up one by one (no folder is
    // scanned), the rename through the output's handle refuses to replace on every file system
    // (no claim of the name by a new file on removable media), and the access list stands for
    // modes, owners and extended attributes.
    // delete_file removes a new output only when the C runtime cannot give its handle a
    // descriptor, which no failing Windows call brings about.
};

INSTANTIATE_TEST_SUITE_P(EachCall, WindowsFailingCall, testing::ValuesIn(rows),
                         [](const testing::TestParamInfo<FailureRow>& row) {
                             return test_name(row.param.what);
                         });

}  // namespace
