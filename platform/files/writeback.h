#pragma once
// Starting the disk on a file's written pages costs the thread that asks: the kernel walks the
// file's dirty pages and queues them for the disk there and then. A pass that writes a long file
// asks from a thread of its own instead, and goes on writing meanwhile.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "file.h"

namespace platform {

class Writeback {
  public:
    // Starts the thread that asks; where no thread can be had, the writers ask themselves.
    explicit Writeback(const File& file);
    // Ends the thread: no request reaches the file after. It ends before the file is closed.
    ~Writeback();
    Writeback(const Writeback&) = delete;
    Writeback& operator=(const Writeback&) = delete;

    // Counts bytes as written to the file, from any thread: now and then the disk is started on
    // what is waiting (File::pace_writeback says how often).
    void written(std::uint64_t bytes);

  private:
    void ask();

    const File& file_;
    std::mutex lock_;
    std::condition_variable more_;
    std::uint64_t written_ = 0;  // by the writers, under the lock
    bool ending_ = false;        // under the lock
    std::thread asking_;
};

}  // namespace platform
