// kezmor: the program in real windows.

#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "afx/entry.h"
#include "backend/command_line_files.h"
#include "command_line.h"
#include "paths/drives.h"
#include "qt_backend.h"

namespace {

// Why no window could be opened, in the user's words.
std::string missing_display() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) {
        return "kezmor: there is no display to open the window on (DISPLAY is not set)\n";
    }
    return "kezmor: there is no display to open the window on (" +
           std::string(display && *display ? "DISPLAY " + std::string(display)
                                           : "WAYLAND_DISPLAY " + std::string(wayland)) +
           " cannot be reached)\n";
}

// Qt ends the process with its own messages and an abort when it finds no display. While the
// application starts, its messages are held back; a fatal one becomes one line and status 1.
std::string& held_messages() {
    static std::string text;
    return text;
}

void hold_start_up_message(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg) {
        const std::string line = missing_display();
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
        _exit(1);
    }
    held_messages() += text.toStdString() + "\n";
}

// Qt reaches the session bus through libdbus (for accessibility and the desktop's settings), and
// libdbus, when no bus is named, looks for one in $XDG_RUNTIME_DIR or starts a dbus-daemon of its
// own that outlives the program. Where none is named, the program uses none: with an address of a
// transport that libdbus does not serve, every connection fails at once and nothing is started.
void use_only_a_named_session_bus() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address) {
        setenv("DBUS_SESSION_BUS_ADDRESS", qtbackend::no_session_bus, 1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The options are read before the window system is opened: --help needs no display.
    qtbackend::CommandLine line = qtbackend::read_command_line({argv, argv + argc});
    if (line.exit_status) {
        std::FILE* stream = *line.exit_status == 0 ? stdout : stderr;
        std::fwrite(line.output.data(), 1, line.output.size(), stream);
        return *line.exit_status;
    }
    platform::set_command_line_files(std::move(line.files));
    // Qt sees its own options alone, so that a file named like one of them stays a file.
    std::vector<char*> qt_argv;
    for (std::string& argument : line.qt_arguments) {
        qt_argv.push_back(argument.data());
    }
    qt_argv.push_back(nullptr);
    int qt_argc = static_cast<int>(qt_argv.size()) - 1;

    use_only_a_named_session_bus();
    const QtMessageHandler standard = qInstallMessageHandler(hold_start_up_message);
    QApplication application(qt_argc, qt_argv.data());
    qInstallMessageHandler(standard);
    // The windows belong to the desktop entry: a task list shows its icon and name for them.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(qtbackend::desktop_entry));
    std::fwrite(held_messages().data(), 1, held_messages().size(), stderr);

    qtbackend::QtBackend backend;
    platform::set_backend(&backend);
    crt::set_observer(&backend);
    platform::set_module_path(winpath::executable_dir() + "/kezmor");
    return platform::run_application();
}
