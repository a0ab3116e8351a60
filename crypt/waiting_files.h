#pragma once
// The files handed to the program (its command line, drops on the main dialog) that wait their
// turn, in the order handed: each Select File offers the next one in the open-file dialog, to be
// confirmed there, and takes it off the list whatever the run comes to.

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "afx/wnd.h"

class WaitingFiles {
  public:
    // Files handed over: each is checked as the open-file dialog will check it, and one that
    // cannot be chosen is told at once by its name, in a box owned by `dialog`, and left out; the
    // others join the end of the list. When more than one file waits then, a box lists them all.
    void arrive(CWnd& dialog, const std::vector<std::string>& files);
    bool empty() const { return files_.empty(); }
    // The next file as it was handed, taken off the list; empty when none waits.
    std::string take_next();
    // Where files still wait when the program must end: a box owned by `dialog` names them.
    void tell_left_waiting(CWnd& dialog) const;

  private:
    struct Waiting {
        std::string handed;  // as the program was given it
        std::string shown;   // as the open-file dialog and every box name it
    };
    // The files still waiting, one a line.
    std::string listed() const;

    std::deque<Waiting> files_;
};
