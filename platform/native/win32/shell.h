#pragma once
// shell32's calls for dropped files: Windows' own.

#include "win32/types.h"

#include <shellapi.h>
