#pragma once
// An item dropped on the window, as the file manager names it: a URL of a text/uri-list. A file of
// this machine has a file: URL whose host is empty or "localhost" (RFC 8089); its path is the
// name's very bytes, percent-encoded where they are not plain ASCII (GIO writes a byte 0xFF as
// %FF), and is decoded here to bytes, never through text.

#include <string>
#include <string_view>
#include <vector>

namespace qtbackend {

struct DroppedItem {
    std::string url;      // as dropped
    std::string path;     // the host path, when problem is empty
    std::string problem;  // why the item is no file to choose, in plain words
};

DroppedItem read_dropped_url(std::string_view url);

// The items of a text/uri-list: one URL a line, comment lines (#) left out.
std::vector<DroppedItem> read_uri_list(std::string_view list);

}  // namespace qtbackend
