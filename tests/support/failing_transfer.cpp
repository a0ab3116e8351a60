// On Linux: the nth pread or pwrite fails with ENXIO (a device gone, as a pulled USB stick's
// reads fail) or ENOSPC. Not EIO: a part that lost its error number is told with EIO's words, and a
// read failing with EIO would not show it.

#include "failing_transfer.h"

#include <cerrno>

#include "failing_calls.h"
#include "files/error_text.h"

struct FailingTransfer::Calls {
    FailingCalls calls;
};

FailingTransfer::FailingTransfer(Call call, int nth) : calls_(std::make_unique<Calls>()) {
    calls_->calls.fail(call == Call::read ? "pread" : "pwrite", nth, error(call));
}

FailingTransfer::~FailingTransfer() = default;

int FailingTransfer::error(Call call) {
    return call == Call::read ? ENXIO : ENOSPC;
}

std::string FailingTransfer::reason(Call call) {
    return platform::error_text(error(call));
}
