#pragma once
// A table of file calls failing during a run, on Linux (kezmor-failing, with the system calls'
// names and errno values) or on Windows under Wine (kezmor-failing.exe, with the Windows calls'
// names and Windows errors): each row's failure is told as what it is, none costs the input, and
// none leaves an unproven output under the output's name.

#include <cstddef>
#include <ostream>
#include <string>

#include "program_fixture.h"

// What a run leaves on disk.
enum class Left {
    nothing_changed,      // no output under any name, the input as it was
    output_and_input,     // the output under its name, the input as it was
    output_input_zeros,   // the output under its name, the input holding only zeros
    output_input_partly,  // the output under its name, the input under its own, partly wiped
    completed,            // the output alone: the run went through
    input_and_leftover,   // the input as it was, and a temporary file of the program's own
    recycled,             // decrypted: the output alone, the input in the trash as it was
};

// Where the failure comes: before the report, after it, or after "Done.".
// When the failure is told: before the report (in one box, or in two: what failed, then why and
// what to do about it), before "Done.", or after it.
enum class When { before_report, before_report_in_two_boxes, before_done, after_done };

struct FailureRow {
    const char* what;
    bool decrypt;
    std::size_t size;     // of the plain file
    const char* failing;  // as KEZMOR_FAIL_CALL holds it
    When when;
    const char* told;  // a piece of the box that tells the failure
    int status;
    Left left;
};

inline void PrintTo(const FailureRow& row, std::ostream* out) {
    *out << row.what;
}

class FailureTable : public ProgramTest {
  protected:
    // Runs the row on C:\DOCS\DATA.TXT (or, decrypting, its encrypted copy DATA.TX!) with its
    // failure chosen, and checks what the run told and left.
    void check(const FailureRow& row);
};
