#include "afx/entry.h"

#include <cstdio>

#include "afx/winapp.h"
#include "runtime/crt.h"
#include "runtime/secret_memory.h"

namespace platform {

int run_application() {
    // The password will be typed into this process: no dump of it, and no other process's eyes.
    crt::keep_process_private();
    CWinApp* app = AfxGetApp();
    if (!app) {
        std::fputs("kezmor: the program has no application object\n", stderr);
        return 1;
    }
    // The program's InitInstance runs its dialog and returns FALSE: there is no message loop of
    // the framework's own to run afterwards.
    app->InitInstance();
    constexpr int status = 0;
    if (crt::Observer* observer = crt::observer()) {
        observer->on_exit(status, crt::ExitHow::ret);
    }
    return status;
}

}  // namespace platform
