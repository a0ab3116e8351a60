#include "secret_memory.h"

#include <string.h>
#include <sys/mman.h>
#include <sys/prctl.h>

namespace crt {

void wipe(void* data, std::size_t length) {
    if (data && length) {
        explicit_bzero(data, length);
    }
}

void wipe(std::string& text) {
    wipe(text.data(), text.capacity());
    text.clear();
}

void keep_out_of_swap(const void* data, std::size_t length) {
    if (data && length) {
        ::mlock(data, length);
    }
}

void keep_process_private() {
    // Not dumpable: no core file, and /proc/PID (its memory among it) belongs to root.
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

}  // namespace crt
