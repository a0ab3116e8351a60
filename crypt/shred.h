#pragma once
// The wipe of a plain input after its encryption: every byte that holds data overwritten in place
// with zeros, through the file the run held, and flushed to the disk before its name is removed. A
// sparse file's holes hold no data and stay holes: the file keeps its size.

#include "files/held_file.h"

// 1 when every byte is zero on the disk; -1 (errno set, the file untouched) when the file cannot
// be opened for writing; -2 (errno set) when the wipe failed after it began, so that part or all
// of the file may be zeros; -3 (errno set, the file untouched) when its first write failed.
int shred_file(const platform::HeldFile& input);
