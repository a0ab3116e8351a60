#pragma once
// The wipe of a plain input after its encryption: overwritten in place with as many zero bytes as
// it holds, through the file the run held, and flushed to the disk before its name is removed.

#include "crt/held_file.h"

// 1 when every byte is zero on the disk; -1 (errno set, the file untouched) when the file cannot
// be opened for writing; -2 (errno set) when the wipe failed after it began, so that part or all
// of the file may be zeros; -3 (errno set, the file untouched) when its first write failed.
int shred_file(const platform::HeldFile& input);
