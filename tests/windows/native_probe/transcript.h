#pragma once
// The probe's transcript: one line for each thing it saw, on the standard output, written out at
// once so that a run that hangs or dies still shows how far it got.

#include <string>

namespace probe {

void say(const std::string& line);

// "yes" or "no", for the transcript's facts.
inline const char* yes_no(bool fact) {
    return fact ? "yes" : "no";
}

}  // namespace probe
