#pragma once
// Destroys a processed input's content: the file is overwritten in place with as many zero bytes
// as it holds (opened for update, never truncated, so no old block is left free with the data in
// it), and the zeros are flushed to the disk before the caller removes the file.

// 1 when the file has been overwritten, -1 when it could not be opened or the zeros could not be
// written and flushed.
int shred_file(const char* path);
