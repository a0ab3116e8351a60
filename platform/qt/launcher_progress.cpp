/*
 * Reduces a run's progress to thousandths and sends a bus signal when that number changes, so
 * frequent calls to show cost little. shown_ links the calls: show stores the last number sent,
 * and end resets it.
 */
#include "launcher_progress.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariantMap>
#include <cstdlib>
#include <cstring>

namespace qtbackend {

bool session_bus_named() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return address && *address && std::strcmp(address, no_session_bus) != 0;
}

void LauncherProgress::show(std::uint64_t done, std::uint64_t total) {
    if (total == 0) {
        // With no total there is no fraction to show, and the division below would be by zero.
        return;
    }
    // 1 of 3 gives 333, sent as 0.333; a `done` beyond the total counts as 1000.
    const std::uint64_t part = done >= total ? 1000 : done * 1000 / total;
    const int thousandths = static_cast<int>(part);
    if (thousandths == shown_) {
        return;
    }
    shown_ = thousandths;
    send(thousandths / 1000.0, true);
}

void LauncherProgress::end() {
    if (shown_ < 0) {
        return;
    }
    // Back at -1, so that a next run's first 0 differs and is sent.
    shown_ = -1;
    send(0.0, false);
}

// The bus connection lives in a thread of Qt's own: the signal leaves while the program works.
void LauncherProgress::send(double progress, bool visible) {
    if (!session_bus_named()) {
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    QDBusMessage update = QDBusMessage::createSignal(
        QStringLiteral("/com/canonical/unity/launcherentry/kezmor"),
        QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    QVariantMap properties;
    properties.insert(QStringLiteral("progress"), progress);
    properties.insert(QStringLiteral("progress-visible"), visible);
    update << QStringLiteral("application://%1.desktop").arg(QLatin1String(desktop_entry))
           << properties;
    bus.send(update);
}

}  // namespace qtbackend
