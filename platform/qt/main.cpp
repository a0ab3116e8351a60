// kezmor: the program in real windows.

#include <QApplication>

#include "backend/entry.h"
#include "paths/drives.h"
#include "qt_backend.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    qtbackend::QtBackend backend;
    platform::set_backend(&backend);
    crt::set_observer(&backend);
    platform::set_module_path(winpath::executable_dir() + "/kezmor");
    return platform::run_application();
}
