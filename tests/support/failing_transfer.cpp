// On Linux: the nth pread or pwrite fails with EIO or ENOSPC.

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
    return call == Call::read ? EIO : ENOSPC;
}

std::string FailingTransfer::reason(Call call) {
    return platform::error_text(error(call));
}
