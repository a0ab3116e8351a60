#pragma once
// user32's calls: Windows' own.

#include "win32/types.h"
