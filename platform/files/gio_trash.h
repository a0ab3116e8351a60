#pragma once
// GIO's trash, with the library opened at run time rather than linked: GIO and the dozen
// libraries below it cost every start of the program their loading and their symbol look-ups,
// while only the end of a decryption moves a file to the trash. A library that cannot be opened,
// or lacks a call, makes every move fail with a reason of its own.

#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

struct GioCalls;

class GioTrash {
  public:
    // soname names the library as dlopen() takes it: "libgio-2.0.so.0" for the program's own.
    explicit GioTrash(std::string soname);
    // Waits for a load begun ahead: a thread that still runs must not outlive its object.
    ~GioTrash();
    GioTrash(const GioTrash&) = delete;
    GioTrash& operator=(const GioTrash&) = delete;

    // Starts loading the library on a thread of its own and returns at once; only the first call
    // does anything. Where no thread can be had, the first move loads it.
    void load_ahead();

    // Moves a host path into the trash: 0, or -1 with errno set and the file left where it was.
    // ELIBACC: the library could not be opened; ELIBBAD: it lacks one of GIO's calls. Waits for
    // a load begun ahead, or loads the library first.
    int move(const std::string& host_path);

  private:
    const GioCalls& calls();

    const std::string soname_;
    std::once_flag loaded_;
    std::unique_ptr<GioCalls> calls_;  // set once, under loaded_
    std::mutex starting_;
    bool started_ = false;  // under starting_
    std::thread loading_;   // under starting_
};

}  // namespace platform
