#pragma once

#include <string>

// The disclaimer shown at every start, which the user must accept.
extern std::string disclaimer_text;

const std::string& build_disclaimer();
