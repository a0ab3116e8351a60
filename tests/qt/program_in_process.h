#pragma once
// The whole program on the Qt backend in this process (a death test's child, or a child process of
// the test's own), with a driver playing the user.

#include <functional>
#include <string>

class WidgetDriver;

// Starts the application (on the offscreen platform unless QT_QPA_PLATFORM names another), gives
// `prepare` its turn before the backend is made (a palette to set, say), lets `steps` fill the
// driver, and runs the program. Then the process ends: with the program's status, 98 when a step
// never came to run, or 99 when `after` (where given) finds something wrong with what the program
// left, which it then says on the standard error stream.
[[noreturn]] void run_program_in_process(const std::function<void(WidgetDriver&)>& steps,
                                         const std::function<std::string()>& after = {},
                                         const std::function<void()>& prepare = {});
