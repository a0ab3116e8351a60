#pragma once
// The common open-file dialog: Windows' own.

#include "win32/types.h"

#include <commdlg.h>
