// Arbitrary chosen paths through the normaliser, the resolver and the host-path conversion.

#include <stdlib.h>

#include <cstdint>
#include <string>

#include "files/host_to_windows.h"
#include "files/resolve.h"
#include "fuzz_drive.h"
#include "paths/win_path.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string drive = make_fuzz_drive();
    const std::string path(reinterpret_cast<const char*>(data), size);
    if (const auto normal = winpath::normalise(path)) {
        // Normalising is idempotent, and what it gives is a path the resolver accepts.
        const std::string text = winpath::to_string(*normal);
        const auto again = winpath::normalise(text);
        if (!again || !(*again == *normal)) {
            __builtin_trap();
        }
        const winpath::Resolution found = winpath::resolve(text);
        // Whatever a path resolves to lies below its drive's root.
        if ((found.lookup == winpath::Lookup::found || found.lookup == winpath::Lookup::missing) &&
            normal->drive == 'C' && found.host.rfind(drive, 0) != 0) {
            __builtin_trap();
        }
    }
    const winpath::HostToWindows host = winpath::host_to_windows(path);
    if (host.problem.empty() && !winpath::normalise(host.windows)) {
        __builtin_trap();  // a host path the dialog accepts is one the program can name
    }
    return 0;
}
