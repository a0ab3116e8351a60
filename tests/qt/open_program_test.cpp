// What the open program answers to calls of org.freedesktop.Application from the session bus: a
// table of calls, each from a caller of a uid, with the files it must take (their very bytes) or
// the error it must answer with.

#include "open_program.h"

#include <gtest/gtest.h>

#include <QDBusError>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <string>
#include <vector>

namespace {

// A fixed number handed to answer_call as the program's own uid, so the results do not depend on
// who runs the tests.
constexpr unsigned own_uid = 1000;

// In files, no value means the call was refused, while an empty list means it was accepted and
// brought no file, as Activate does. In caller_uid, no value stands for a caller whose uid the bus
// could not give.
struct CallCase {
    const char* name;
    const char* member;
    QList<QVariant> arguments;
    std::optional<unsigned> caller_uid;
    bool main_dialog_open;
    std::optional<std::vector<std::string>> files;  // taken; nothing when refused
    const char* error;                              // the error's name; "" for a reply
};

// The message is built but never sent, so no session bus is needed. The interface is a parameter
// so that a test can address another one.
QDBusMessage call_of(const CallCase& c, const char* interface = "org.freedesktop.Application") {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.example.kezmor"), QStringLiteral("/org/example/kezmor"),
        QString::fromLatin1(interface), QString::fromLatin1(c.member));
    call.setArguments(c.arguments);
    return call;
}

// Open takes the URIs and a map of platform data. The row that lacks the map builds its arguments
// by hand and must get UnknownMethod.
QList<QVariant> open_of(const QStringList& uris) {
    return {uris, QVariantMap()};
}

TEST(OpenProgram, TakesFilesOnlyFromItsOwnUserAndOnlyLocalFiles) {
    const QVariantMap none;
    // Refusal covers the whole call: with one local file and one on otherhost, not even the local
    // one is taken. Uid 0 is refused like any other uid that differs from own_uid.
    const CallCase rows[] = {
        {"open", "Open",
         open_of({QStringLiteral("file:///d/A.TXT"), QStringLiteral("file:///d/B")}), own_uid, true,
         std::vector<std::string>{"/d/A.TXT", "/d/B"}, ""},
        {"open, bytes that are no UTF-8", "Open",
         open_of({QStringLiteral("file:///d/%FF%20x.txt")}), own_uid, true,
         std::vector<std::string>{"/d/\xFF x.txt"}, ""},
        {"activate", "Activate", {none}, own_uid, true, std::vector<std::string>{}, ""},
        {"another user", "Open", open_of({QStringLiteral("file:///d/A.TXT")}), 1001u, true,
         std::nullopt, "org.freedesktop.DBus.Error.AccessDenied"},
        {"root",
         "Activate",
         {none},
         0u,
         true,
         std::nullopt,
         "org.freedesktop.DBus.Error.AccessDenied"},
        {"a caller the bus cannot tell", "Open", open_of({QStringLiteral("file:///d/A.TXT")}),
         std::nullopt, true, std::nullopt, "org.freedesktop.DBus.Error.AccessDenied"},
        {"no main dialog yet", "Open", open_of({QStringLiteral("file:///d/A.TXT")}), own_uid, false,
         std::nullopt, "org.freedesktop.DBus.Error.Failed"},
        {"a file of another machine", "Open",
         open_of({QStringLiteral("file:///d/A.TXT"), QStringLiteral("file://otherhost/d/B")}),
         own_uid, true, std::nullopt, "org.freedesktop.DBus.Error.InvalidArgs"},
        {"an action",
         "ActivateAction",
         {QStringLiteral("quit"), QVariantList(), none},
         own_uid,
         true,
         std::nullopt,
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"open without its platform data",
         "Open",
         {QStringList{QStringLiteral("file:///d/A")}},
         own_uid,
         true,
         std::nullopt,
         "org.freedesktop.DBus.Error.UnknownMethod"},
    };
    for (const CallCase& c : rows) {
        SCOPED_TRACE(c.name);
        const qtbackend::CallAnswer answer =
            qtbackend::answer_call(call_of(c), c.caller_uid, own_uid, c.main_dialog_open);
        // Compares the optionals themselves, so an empty list where a refusal is expected, or the
        // reverse, fails.
        EXPECT_EQ(answer.files, c.files);
        // Looks at the first character: an empty name expects a normal reply, any other an error
        // of exactly that name.
        if (*c.error) {
            EXPECT_EQ(answer.reply.type(), QDBusMessage::ErrorMessage);
            EXPECT_EQ(answer.reply.errorName().toStdString(), c.error);
        } else {
            EXPECT_EQ(answer.reply.type(), QDBusMessage::ReplyMessage);
        }
    }
}

TEST(OpenProgram, AnswersNoOtherInterface) {
    // The caller has the right uid and the main dialog is open, which leaves the interface as the
    // reason for the refusal. The row's empty error is not compared here.
    const CallCase c{"introspect", "Introspect", {}, own_uid, true, std::nullopt, ""};
    const qtbackend::CallAnswer answer = qtbackend::answer_call(
        call_of(c, "org.example.Other"), c.caller_uid, own_uid, c.main_dialog_open);
    // Tests that there is no value at all; an empty list of files would fail.
    EXPECT_FALSE(answer.files);
    EXPECT_EQ(answer.reply.errorName().toStdString(),
              "org.freedesktop.DBus.Error.UnknownInterface");
}

// A start hands its files over as file URIs of their very bytes, which the open program reads
// back to the same bytes.
TEST(OpenProgram, HandsOverTheNamesBytesAsFileUris) {
    // A "%" left as it is would be read back as the start of an escape, and read_dropped_url
    // refuses a "#" or "?" in the address, so "100%#?.txt" becomes "100%25%23%3F.txt". Bytes
    // beyond ASCII are escaped singly: C3 A9 gives %C3%A9.
    const std::pair<std::string, std::string> rows[] = {
        {"/home/ann/Letter.txt", "file:///home/ann/Letter.txt"},
        {"/d/two words.txt", "file:///d/two%20words.txt"},
        {"/d/\xFF\xFE", "file:///d/%FF%FE"},
        {"/d/100%#?.txt", "file:///d/100%25%23%3F.txt"},
        {"/d/\xC3\xA9", "file:///d/%C3%A9"},
    };
    for (const auto& [path, uri] : rows) {
        SCOPED_TRACE(path);
        EXPECT_EQ(qtbackend::file_uri(path), uri);
        // The URI checked above goes back in as the argument of an Open call, and the path it was
        // made from is the file expected. The URI is plain ASCII even where the path is no UTF-8,
        // so turning it into a QString loses nothing.
        const CallCase c{"round trip",
                         "Open",
                         open_of({QString::fromStdString(uri)}),
                         own_uid,
                         true,
                         std::vector<std::string>{path},
                         ""};
        EXPECT_EQ(qtbackend::answer_call(call_of(c), own_uid, own_uid, true).files, c.files);
    }
}

}  // namespace
