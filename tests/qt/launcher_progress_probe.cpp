// launcher_progress_probe DONE/TOTAL...: a run's progress as the Select File command reports it,
// through the Qt backend: the wait cursor on, each DONE of TOTAL in turn, the wait cursor off.
// Where a session bus is named, it then waits until the bus has answered a call, so that every
// signal sent before has reached it.

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <cstdio>
#include <string>

#include "launcher_progress.h"
#include "qt_backend.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    qtbackend::QtBackend backend;
    backend.set_wait_cursor(true);
    for (int i = 1; i < argc; ++i) {
        const std::string pair = argv[i];
        const std::size_t slash = pair.find('/');
        if (slash == std::string::npos) {
            std::fprintf(stderr, "launcher_progress_probe: %s is not DONE/TOTAL\n", argv[i]);
            return 2;
        }
        backend.show_progress(std::stoull(pair.substr(0, slash)),
                              std::stoull(pair.substr(slash + 1)));
    }
    backend.set_wait_cursor(false);
    if (qtbackend::session_bus_named()) {
        QDBusConnection::sessionBus().interface()->isServiceRegistered(
            QStringLiteral("org.freedesktop.DBus"));
    }
    return 0;
}
