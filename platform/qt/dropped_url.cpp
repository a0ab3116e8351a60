/*
 * Splits a text/uri-list into lines and turns each URL into a DroppedItem, which holds either a
 * decoded path or a problem in words. A URL passes the scheme check, then the host check, and only
 * then is its path decoded, so the first check that fails words the refusal. Refused items stay in
 * the list beside the good ones, and callers tell them apart by whether problem is empty.
 */
#include "dropped_url.h"

#include <optional>

namespace qtbackend {
namespace {

// Folds ASCII letters alone, whatever the locale; other bytes must match exactly.
bool equal_fold(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// Returns -1 for a character that is no hex digit, since 0 is a digit's value.
int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The path's bytes. A "%" without two hex digits, an encoded "/" (which no name can hold) or
// NUL, and a query or fragment make the URL name no file.
std::optional<std::string> percent_decoded(std::string_view path) {
    std::string bytes;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        if (c == '?' || c == '#') {
            return std::nullopt;
        }
        if (c != '%') {
            bytes += c;
            continue;
        }
        // Both digits must lie inside the path: "%4" at the end has i + 2 equal to the size and is
        // refused, while "%41" just fits.
        if (i + 2 >= path.size()) {
            return std::nullopt;
        }
        const int high = hex_value(path[i + 1]);
        const int low = hex_value(path[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        const char byte = static_cast<char>(high * 16 + low);
        if (byte == '/' || byte == '\0') {
            return std::nullopt;
        }
        bytes += byte;
        // Skips the two digits; the loop's own step passes the "%".
        i += 2;
    }
    return bytes;
}

DroppedItem refused(std::string_view url, std::string problem) {
    return {std::string(url), {}, std::move(problem)};
}

}  // namespace

DroppedItem read_dropped_url(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || !equal_fold(url.substr(0, colon), "file")) {
        return refused(url, "it is not a file of this machine's folders");
    }
    std::string_view rest = url.substr(colon + 1);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !equal_fold(host, "localhost")) {
            return refused(url, "it is on another machine, " + std::string(host));
        }
        // The slash stays, as the path's root: "//localhost/a" leaves "/a". With no slash the path
        // is empty and is refused below.
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    const std::optional<std::string> path = percent_decoded(rest);
    if (!path || !path->starts_with('/')) {
        return refused(url, "its address is not a valid file address");
    }
    return {std::string(url), *path, {}};
}

std::vector<DroppedItem> read_uri_list(std::string_view list) {
    std::vector<DroppedItem> items;
    while (!list.empty()) {
        const std::size_t end = list.find('\n');
        std::string_view line = list.substr(0, end);
        // A last line without a newline still counts, and emptying the list ends the loop.
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (!line.empty() && line.front() != '#') {
            items.push_back(read_dropped_url(line));
        }
    }
    return items;
}

}  // namespace qtbackend
