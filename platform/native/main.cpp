// The framework's entry point on Windows: the application object exists already (it is a global
// of the program); WinMain hands it the instance and runs it.

#include "afx/entry.h"
#include "afx/winapp.h"
#include "win32/types.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // The shell's objects (the taskbar, the Recycle Bin) live in the main thread's apartment.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (CWinApp* app = AfxGetApp()) {
        app->m_hInstance = instance;
    }
    return platform::run_application();
}
