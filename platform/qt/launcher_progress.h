#pragma once
// A run's progress on the desktop's task list or dock, where the desktop shows it (KDE Plasma's
// task manager, GNOME's docks), as the Windows program shows it on its taskbar button: the
// com.canonical.Unity.LauncherEntry "Update" signal on the session bus, for the program's desktop
// entry. Where no session bus is named, nothing is sent and no bus is connected to.

#include <cstdint>

namespace qtbackend {

// The desktop entry the program is installed with, without its extension: named after the
// application id, as the session bus knows the program (org.freedesktop.Application).
inline constexpr const char* desktop_entry = "org.example.kezmor";

// The session bus address the program gives itself where none is named: a transport that the bus
// library does not serve, so that nothing in the process reaches or starts a bus.
inline constexpr const char* no_session_bus = "disabled:";

// Whether a session bus is named for the program (not the address above).
bool session_bus_named();

class LauncherProgress {
  public:
    // DONE of TOTAL: shown once it differs by a thousandth from what was shown last.
    void show(std::uint64_t done, std::uint64_t total);
    // The run has ended: the progress is taken away, if it was shown.
    void end();

  private:
    static void send(double progress, bool visible);

    int shown_ = -1;  // in thousandths; -1 while nothing is shown
};

}  // namespace qtbackend
