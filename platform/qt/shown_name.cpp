/*
 * Turns the raw bytes of a file name into text for display. shown_name asks decodes first and
 * walks the bytes only when that fails, using character_length to find where each valid character
 * ends and escaped_byte for what cannot be shown.
 */
#include "shown_name.h"

#include <QStringDecoder>

namespace qtbackend {
namespace {

// The length of the valid UTF-8 character at the start of `rest`, or 0: no overlong form, no
// surrogate, nothing above U+10FFFF.
std::size_t character_length(std::string_view rest) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(rest[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Some leads narrow the second byte's range: E0 80 would begin an overlong form, ED A0 a
        // surrogate, and in the next branch F4 90 a value above U+10FFFF.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (rest.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

QString escaped_byte(unsigned char c) {
    return QStringLiteral("\\x") + QString::number(c, 16).toUpper().rightJustified(2, u'0');
}

}  // namespace

bool decodes(std::string_view name) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString is what runs the decoder, so hasError has a meaning only after it.
    // Stateless makes a character cut off at the end an error.
    const QString text = decoder(QByteArrayView(name.data(), static_cast<qsizetype>(name.size())));
    return !decoder.hasError();
}

QString shown_name(std::string_view name) {
    if (decodes(name)) {
        return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    }
    QString shown;
    while (!name.empty()) {
        const unsigned char c = static_cast<unsigned char>(name.front());
        const std::size_t length = character_length(name);
        if (c == '\\') {
            shown += QStringLiteral("\\\\");
        } else if (length == 0 || c < 0x20 || c == 0x7F) {
            shown += escaped_byte(c);
        } else {
            shown += QString::fromUtf8(name.data(), static_cast<qsizetype>(length));
        }
        // An invalid byte is passed alone, so that valid characters right after it are still
        // found: the bytes 63 E9 74 give c\xE9t.
        name.remove_prefix(length == 0 ? 1 : length);
    }
    return shown;
}

}  // namespace qtbackend
