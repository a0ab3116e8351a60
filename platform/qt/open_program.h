#pragma once
// One program per user and desktop, on the session bus, as desktop programs do it: the
// freedesktop.org org.freedesktop.Application interface under the application id. The first start
// owns the name and takes the files of later starts (Open, with file URIs) or brings itself to the
// front (Activate); a later start finds the name owned, hands its files over and ends. Where no
// session bus is named, nothing is registered or called, and every start stands alone.

#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qtbackend {

inline constexpr const char* application_id = "org.example.kezmor";
inline constexpr const char* application_path = "/org/example/kezmor";
inline constexpr const char* application_interface = "org.freedesktop.Application";

// The file URI of a host path: its very bytes, percent-encoded where they are not unreserved
// characters of a URI (a slash stays), as the desktop's programs pass files.
std::string file_uri(const std::string& path);

// What the open program answers to a call on its object: the reply to send, and the files to take
// (none for Activate) when the call is to be followed. A caller of another user (the caller's uid
// as the bus tells it, nothing when it cannot) is refused and followed in nothing; so is every
// call while there is no main dialog to take files, for its start to stand alone.
struct CallAnswer {
    QDBusMessage reply;
    std::optional<std::vector<std::string>> files;
};
CallAnswer answer_call(const QDBusMessage& call, std::optional<unsigned> caller_uid,
                       unsigned own_uid, bool main_dialog_open);

class OpenProgram : public QDBusVirtualObject {
  public:
    // take: hands the files to the main dialog; open: whether there is one.
    OpenProgram(std::function<void(const std::vector<std::string>&)> take,
                std::function<bool()> open);

    // Where the program is open for this user on this desktop, hands it the files and answers
    // true. Otherwise this process owns the name from now on and answers false.
    bool hand_over_or_own(const std::vector<std::string>& files);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

  private:
    std::function<void(const std::vector<std::string>&)> take_;
    std::function<bool()> open_;
};

}  // namespace qtbackend
