#pragma once
// The framework's entry point: runs the application object's InitInstance.

namespace platform {

// Returns the process's exit status after InitInstance has returned (it ends the process by the
// framework's normal path, with status 0).
int run_application();

}  // namespace platform
