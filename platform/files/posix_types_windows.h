#pragma once
// Types that the file layer's shared headers name and Windows' C runtime lacks. The Windows build
// includes this before every source; the Windows file layer fills them from Windows' own
// information (the volume serial number for the device, the links of the file record).

#include <sys/types.h>

using uid_t = unsigned int;
using gid_t = unsigned int;
using nlink_t = unsigned int;
