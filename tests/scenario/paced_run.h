#pragma once
// Runs the scripted program with its script handed over piece by piece, so that a test can change
// a file at a chosen point of the program's work: the program waits for the next line of its
// script, and the test knows where it is by watching a file that the program reads.
//
// The system ends the child when it outlives a time limit, so that a program that blocks fails its
// test instead of holding it.

#include <sys/types.h>

#include <map>
#include <string>

#include "run_program.h"
#include "temp_folder.h"

class PacedRun {
  public:
    // Starts the program with env set in its environment; `watched` is a host file whose closes
    // after reading wait_for_closes counts from the start (empty: none).
    PacedRun(const std::string& watched, const std::map<std::string, std::string>& env,
             unsigned time_limit_seconds = 60);
    ~PacedRun();
    PacedRun(const PacedRun&) = delete;
    PacedRun& operator=(const PacedRun&) = delete;

    // Waits until the program has closed the watched file `count` times in all, after opening it
    // for reading; false when the program ended first.
    bool wait_for_closes(int count);

    // Hands the program more of its script.
    void feed(const std::string& lines);

    // Ends the script and waits for the program's end.
    ProgramRun finish();

  private:
    bool ended();

    TempFolder io_;
    pid_t child_ = -1;
    int script_ = -1;
    int watch_ = -1;
    int closes_ = 0;
    bool waited_ = false;
    int wait_status_ = 0;
};
