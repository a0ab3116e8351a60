#pragma once
// gdi32's calls: Windows' own.

#include "win32/types.h"
