/*
 * Runs the whole program once inside the calling process, with scripted steps in place of a user,
 * and turns the outcome into an exit status. Control never returns to the caller.
 */
#include "program_in_process.h"

#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>

#include "afx/entry.h"
#include "paths/drives.h"
#include "qt_backend.h"
#include "widget_driver.h"

void run_program_in_process(const std::function<void(WidgetDriver&)>& steps,
                            const std::function<std::string()>& after,
                            const std::function<void()>& prepare) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "kezmor";
    static char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    if (prepare) {
        prepare();
    }
    qtbackend::QtBackend backend;
    platform::set_backend(&backend);
    crt::set_observer(&backend);
    platform::set_module_path(winpath::executable_dir() + "/kezmor");
    WidgetDriver driver;
    steps(driver);
    driver.start();
    const int status = platform::run_application();
    const std::string wrong = after ? after() : std::string();
    std::fputs(wrong.c_str(), stderr);
    std::fflush(nullptr);
    // _exit runs no destructors or exit handlers and flushes no streams, hence the flush above. An
    // unfinished driver outranks a complaint from `after`, which outranks the program's own
    // status.
    _exit(!driver.finished() ? 98 : !wrong.empty() ? 99 : status);
}
