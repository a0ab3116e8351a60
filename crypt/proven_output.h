#pragma once
// The output of a run, written under a temporary name in the input's folder
// ("~kezmor-XXXXXXXX.tmp", so that a leftover is easy to recognise) and given its own name only
// once it has been read back, checked against the input and flushed to the disk with its folder.
// Until then, it is removed when the run ends.

#include <cstdio>
#include <string>

#include "crt/stream.h"

class ProvenOutput {
  public:
    ProvenOutput() = default;
    ProvenOutput(const ProvenOutput&) = delete;
    ProvenOutput& operator=(const ProvenOutput&) = delete;
    ~ProvenOutput() { discard(); }

    // Creates the temporary file beside input, open to its owner alone while it is written.
    bool create(const std::string& input);
    std::FILE* stream() const { return stream_.get(); }
    const std::string& path() const { return path_; }
    // Closes the stream; false when the last bytes could not be written.
    bool close();

    // Reads the finished output back: true when it gives back the input's bytes exactly (and, for
    // an encryption, holds the header and the signature it should).
    bool prove(const std::string& input, bool encrypted_output, const char* old_ext,
               const char* password);

    // Gives the output the input's permission bits, flushes it and its folder to the disk and gives
    // it its name, never replacing a file.
    bool commit(const std::string& name, const std::string& input);

    // Removes the temporary file, if it is still there.
    void discard();

    // Why the last step failed, in plain words.
    const std::string& error() const { return error_; }

  private:
    bool fail(const std::string& what);

    crt::Stream stream_;
    std::string path_;
    std::string error_;
    bool committed_ = false;
};
