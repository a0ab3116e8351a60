#pragma once
// A crash state as real files: the input's folder as root/Docs and the trash's files folder as
// root/home/data/Trash/files (with root/home as HOME and root/home/data as XDG_DATA_HOME, the
// trash is the one a run there uses). Zeros are left as holes, so that a wiped file costs no
// writes; every file is its owner's alone (0600), as the test's inputs are.

#include <filesystem>

#include "crash_states.h"

void lay_out(const CrashState& state, const Record& record, const Before& before,
             const std::filesystem::path& root);
