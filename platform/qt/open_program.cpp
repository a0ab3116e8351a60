/*
 * Lets a second start pass its files to the process that already holds the program's bus name, and
 * lets that process answer such calls. The sending side is hand_over_or_own, which turns paths
 * into file URIs and blocks for the reply. On the receiving side handleMessage moves a call to the
 * application's thread, asks the bus for the caller's uid, lets answer_call decide, sends the
 * reply and then passes the files on. answer_call gets the uid and the dialog's state as arguments
 * and sends nothing itself.
 */
#include "open_program.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QStringList>
#include <QVariantMap>
#include <cstdlib>
#include <limits>

#include "dropped_url.h"
#include "launcher_progress.h"

namespace qtbackend {
namespace {

QString text(const char* latin1) {
    return QString::fromLatin1(latin1);
}

// What the starting program's launcher gave it for the open one to take focus with.
QVariantMap platform_data() {
    QVariantMap data;
    for (const auto& [variable, key] : {std::pair{"XDG_ACTIVATION_TOKEN", "activation-token"},
                                        std::pair{"DESKTOP_STARTUP_ID", "desktop-startup-id"}}) {
        // An empty variable counts as unset, so the dictionary carries only tokens with content;
        // with neither set it goes out empty.
        if (const char* value = std::getenv(variable); value && *value) {
            data.insert(text(key), QString::fromUtf8(value));
        }
    }
    return data;
}

// The arguments' types: a dictionary comes from the bus as its marshalled form.
bool is_platform_data(const QVariant& value) {
    // The signature is compared without unpacking the dictionary, whose entries are not used here.
    // A plain QVariantMap is what a message holds that was built in this process and has not
    // crossed the bus.
    if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
        return qvariant_cast<QDBusArgument>(value).currentSignature() == text("a{sv}");
    }
    return value.metaType() == QMetaType::fromType<QVariantMap>();
}
bool is_uri_list(const QVariant& value) {
    return value.metaType() == QMetaType::fromType<QStringList>();
}

}  // namespace

std::string file_uri(const std::string& path) {
    const QByteArray encoded =
        QByteArray(path.data(), static_cast<qsizetype>(path.size())).toPercentEncoding("/");
    return "file://" + std::string(encoded.constData(), static_cast<std::size_t>(encoded.size()));
}

// The result's files member tells three cases apart: nullopt is a refusal, an empty vector an
// accepted call without files, and a filled one the paths to take.
CallAnswer answer_call(const QDBusMessage& call, std::optional<unsigned> caller_uid,
                       unsigned own_uid, bool main_dialog_open) {
    if (call.interface() != text(application_interface)) {
        return {call.createErrorReply(QDBusError::UnknownInterface,
                                      text("The program has no interface ") + call.interface()),
                std::nullopt};
    }
    // A uid that could not be found is refused just like a foreign one.
    if (!caller_uid || *caller_uid != own_uid) {
        return {call.createErrorReply(QDBusError::AccessDenied,
                                      text("The program takes files only from its own user")),
                std::nullopt};
    }
    if (!main_dialog_open) {
        return {call.createErrorReply(QDBusError::Failed, text("The program is not open yet")),
                std::nullopt};
    }
    const QList<QVariant> arguments = call.arguments();
    const QString member = call.member();
    if (member == text("Activate") && arguments.size() == 1 && is_platform_data(arguments[0])) {
        return {call.createReply(), std::vector<std::string>()};
    }
    if (member == text("Open") && arguments.size() == 2 && is_uri_list(arguments[0]) &&
        is_platform_data(arguments[1])) {
        std::vector<std::string> files;
        // One bad URI refuses the whole call: if the second of three has a problem, none is taken,
        // and the sender, seeing the error, keeps all three.
        for (const QString& uri : arguments.at(0).toStringList()) {
            const QByteArray bytes = uri.toUtf8();
            const DroppedItem item =
                read_dropped_url({bytes.constData(), static_cast<std::size_t>(bytes.size())});
            if (!item.problem.empty()) {
                return {call.createErrorReply(QDBusError::InvalidArgs,
                                              uri + text(": ") + QString::fromUtf8(item.problem)),
                        std::nullopt};
            }
            files.push_back(item.path);
        }
        return {call.createReply(), std::move(files)};
    }
    if (member == text("ActivateAction")) {
        return {call.createErrorReply(QDBusError::InvalidArgs, text("The program has no actions")),
                std::nullopt};
    }
    // Known methods with the wrong arguments end here too: Open with only the URI list is answered
    // as no method Open of signature as.
    return {call.createErrorReply(
                QDBusError::UnknownMethod,
                text("No method ") + member + text(" of signature ") + call.signature()),
            std::nullopt};
}

OpenProgram::OpenProgram(std::function<void(const std::vector<std::string>&)> take,
                         std::function<bool()> open)
    : take_(std::move(take)), open_(std::move(open)) {}

bool OpenProgram::hand_over_or_own(const std::vector<std::string>& files) {
    if (!session_bus_named()) {
        return false;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    const QString path = text(application_path);
    // The object is put up before the name is claimed, because a later start may call as soon as
    // the name is owned and would otherwise find nothing at the path.
    bus.registerVirtualObject(path, this);
    if (bus.registerService(text(application_id))) {
        return false;
    }
    // Without the name this process is the caller, so it withdraws the object it has just put up.
    bus.unregisterObject(path);
    QDBusMessage call;
    if (files.empty()) {
        call = QDBusMessage::createMethodCall(text(application_id), path,
                                              text(application_interface), text("Activate"));
        call << platform_data();
    } else {
        QStringList uris;
        for (const std::string& file : files) {
            // The URI is pure ASCII, as other bytes are percent-encoded, so this conversion cannot
            // alter a name.
            uris << QString::fromUtf8(file_uri(file).c_str());
        }
        call = QDBusMessage::createMethodCall(text(application_id), path,
                                              text(application_interface), text("Open"));
        call << uris << platform_data();
    }
    // The open program answers once it has the files, which may be after its run of the moment
    // has worked through a large file: the start waits for it however long that takes. A refusal
    // or an owner gone meanwhile lets this start stand alone, with its files.
    const QDBusMessage reply = bus.call(call, QDBus::Block, std::numeric_limits<int>::max());
    // Only a method reply counts as handed over; an error reply gives false.
    return reply.type() == QDBusMessage::ReplyMessage;
}

// Describes the methods to callers that ask for them. The signatures have to agree with the
// argument checks in answer_call, which the XML does not enforce.
QString OpenProgram::introspect(const QString&) const {
    return text(
        "<interface name=\"org.freedesktop.Application\">"
        "<method name=\"Activate\"><arg type=\"a{sv}\" name=\"platform_data\" direction=\"in\"/>"
        "</method>"
        "<method name=\"Open\"><arg type=\"as\" name=\"uris\" direction=\"in\"/>"
        "<arg type=\"a{sv}\" name=\"platform_data\" direction=\"in\"/></method>"
        "<method name=\"ActivateAction\"><arg type=\"s\" name=\"action_name\" direction=\"in\"/>"
        "<arg type=\"av\" name=\"parameter\" direction=\"in\"/>"
        "<arg type=\"a{sv}\" name=\"platform_data\" direction=\"in\"/></method>"
        "</interface>");
}

// The call may come in the bus's own thread: it is answered in the program's, where the main
// dialog is, and the caller is let go before the files are taken (which may show boxes).
bool OpenProgram::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    // The message and connection are captured by value because the queued step runs after this
    // function has returned, when its references may no longer be valid.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, message, connection] {
            QDBusConnection bus = connection;
            std::optional<unsigned> caller;
            if (QDBusConnectionInterface* daemon = bus.interface()) {
                // For a received message, service() is the sender's unique bus name, so the uid is
                // that of the very connection that called.
                const QDBusReply<uint> uid = daemon->serviceUid(message.service());
                if (uid.isValid()) {
                    caller = uid.value();
                }
            }
            CallAnswer answer =
                answer_call(message, caller, static_cast<unsigned>(getuid()), open_ && open_());
            bus.send(answer.reply);
            // This tests the optional, not the list: Activate yields an empty vector and still
            // reaches take_.
            if (answer.files) {
                take_(*answer.files);
            }
        },
        Qt::QueuedConnection);
    // True tells Qt that the call is dealt with, so it sends no error of its own; the reply comes
    // from the queued step.
    return true;
}

}  // namespace qtbackend
