// What an item dropped on the window names: a table of URLs as file managers drop them, each with
// the very bytes of the path it must give, or why it is refused.

#include "dropped_url.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An empty problem marks a URL that must be accepted, and its path is then compared in full; a
// refused row leaves path empty and gives words that the refusal must contain.
struct UrlCase {
    std::string url;
    std::string path;     // the bytes; "" when refused
    std::string problem;  // a part of the refusal
};

TEST(DroppedUrl, GivesTheBytesOfALocalFileAndRefusesTheRest) {
    // Escapes are decoded once, byte by byte: "100%25.txt" gives "100%.txt", and %FF%FE gives two
    // bytes that are no UTF-8. An escaped line feed (%0A) is accepted, while %2F and %00 are
    // refused.
    const UrlCase rows[] = {
        {"file:///d/Letter.txt", "/d/Letter.txt", ""},
        {"file:///d/%FF%FE.txt", "/d/\xFF\xFE.txt", ""},
        {"file:///d/%C3%A9.txt", "/d/\xC3\xA9.txt", ""},
        {"file:///d/100%25.txt", "/d/100%.txt", ""},
        {"file:///d/a%0Ab.txt", "/d/a\nb.txt", ""},
        {"file:///d/two%20words%2c%2C.txt", "/d/two words,,.txt", ""},
        {"file:///d/X.AB%a9", "/d/X.AB\xA9", ""},
        {"file://localhost/d/%FF.txt", "/d/\xFF.txt", ""},
        {"FILE://LocalHost/d/x", "/d/x", ""},
        {"file:/d/x", "/d/x", ""},
        {"file://otherhost/d/x.txt", "", "on another machine, otherhost"},
        {"sftp://host/d/x.txt", "", "not a file of this machine"},
        {"https://example.org/x.txt", "", "not a file of this machine"},
        {"/d/x.txt", "", "not a file of this machine"},
        {"file:///d/a%2Fb", "", "not a valid file address"},
        {"file:///d/a%00b", "", "not a valid file address"},
        {"file:///d/a%4", "", "not a valid file address"},
        {"file:///d/a%G1", "", "not a valid file address"},
        {"file:///d/a#b", "", "not a valid file address"},
        {"file:///d/a?b", "", "not a valid file address"},
        {"file://localhost", "", "not a valid file address"},
    };
    for (const UrlCase& row : rows) {
        SCOPED_TRACE("url: " + row.url);
        const qtbackend::DroppedItem item = qtbackend::read_dropped_url(row.url);
        // The URL comes back as it was dropped, whether it is accepted or refused.
        EXPECT_EQ(item.url, row.url);
        if (row.problem.empty()) {
            EXPECT_EQ(item.problem, "");
            EXPECT_EQ(item.path, row.path);
        } else {
            EXPECT_EQ(item.path, "");
            EXPECT_NE(item.problem.find(row.problem), std::string::npos) << item.problem;
        }
    }
}

TEST(DroppedUrl, AListGivesEachUrlOfItsLinesInOrder) {
    // The lines end in CRLF but for the last, which ends in LF; the comment and the blank line
    // give no item, so five lines leave three.
    const auto items =
        qtbackend::read_uri_list("# a comment\r\nfile:///a/%FF\r\nsftp://h/b\r\n\r\nfile:///c\n");
    // Fatal on a wrong count, since the checks below index up to items[2].
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].path, "/a/\xFF");
    // A refused URL keeps its place between the others instead of being left out.
    EXPECT_NE(items[1].problem, "");
    EXPECT_EQ(items[2].path, "/c");
}

}  // namespace
