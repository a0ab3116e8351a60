#pragma once
// A stream that closes itself. For streams whose closing needs checking, call close() and look.

#include <cstdio>
#include <memory>

namespace crt {

struct StreamCloser {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};

class Stream {
  public:
    Stream() = default;
    explicit Stream(std::FILE* stream) : stream_(stream) {}
    std::FILE* get() const { return stream_.get(); }
    explicit operator bool() const { return stream_ != nullptr; }
    // Closes now: 0, or EOF when the close (and the flush in it) failed.
    int close() { return stream_ ? std::fclose(stream_.release()) : 0; }

  private:
    std::unique_ptr<std::FILE, StreamCloser> stream_;
};

}  // namespace crt
