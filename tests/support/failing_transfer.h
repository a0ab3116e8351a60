#pragma once
// Fails the nth read, or the nth write, of any file that the run has open, as the platform fails
// it when a device is lost or a disk is full: the same test of the format's passes on Linux (the
// POSIX calls) and on Windows (Windows' own calls). The count runs over every thread.

#include <memory>
#include <string>

class FailingTransfer {
  public:
    enum class Call { read, write };

    // Installs itself until it goes.
    FailingTransfer(Call call, int nth);
    ~FailingTransfer();
    FailingTransfer(const FailingTransfer&) = delete;
    FailingTransfer& operator=(const FailingTransfer&) = delete;

    // The errno that the failed call leaves: on Linux ENXIO for a read, ENOSPC for a write.
    static int error(Call call);
    // How the program's boxes tell that failure.
    static std::string reason(Call call);

  private:
    struct Calls;
    std::unique_ptr<Calls> calls_;
};
