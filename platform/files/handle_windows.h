#pragma once
// Windows handles behind the file layer's descriptors, and what identifies the file behind one.

#include <windows.h>

#include <optional>
#include <string>

#include "files/file.h"
#include "files/held_file.h"

namespace platform {

HANDLE handle_of(const File& file);

// Wraps a handle in a descriptor; the handle is closed on failure.
File file_of(HANDLE handle);

// Opens a name only to look at what it is: no access to the data, and no obstacle to anyone.
HANDLE open_to_look(const std::wstring& path);

// True when both handles are one file: the same volume and file record.
bool same_file(HANDLE a, HANDLE b);
// The same, or nothing (with the last error set) when Windows cannot say.
std::optional<bool> one_file(HANDLE a, HANDLE b);

// The identity of the file behind the handle: false with errno set when Windows cannot say.
bool identity_of(HANDLE handle, FileIdentity& identity);

}  // namespace platform
