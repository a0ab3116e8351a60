// The crash states of small records written by hand: what each rule of the model keeps and loses,
// with every state a record can leave listed.

#include <gmock/gmock.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "crash_states.h"

namespace {

// The input's folder is 1:1, the input IN (2 bytes, "in") is 1:2, new files 1:10 on.
Before before_the_run(const std::string& input = "in") {
    Before before;
    before.folder = {1, 1};
    before.files.push_back({{1, 2}, "IN", input});
    return before;
}

Record record_of(const std::vector<std::string>& lines, const std::string& bytes) {
    Record record;
    for (const auto& line : lines) {
        RecordedCall call;
        EXPECT_TRUE(from_line(line, call)) << line;
        record.calls.push_back(call);
    }
    record.bytes = bytes;
    return record;
}

// A file's bytes in runs: "a*4096,0*4096" for 4096 'a' bytes and then 4096 zeros; short texts as
// they are.
std::string runs_of(const std::string& bytes) {
    if (bytes.size() < 16) {
        return bytes;
    }
    std::string text;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = at;
        while (end < bytes.size() && bytes[end] == bytes[at]) {
            ++end;
        }
        text += (text.empty() ? "" : ",") + std::string(1, bytes[at] ? bytes[at] : '0') + '*' +
                std::to_string(end - at);
        at = end;
    }
    return text;
}

// Each state as "NAME=bytes ..." in the order of its names; the trash's names as "trash/NAME".
std::set<std::string> described(const std::vector<CrashState>& states, const Record& record,
                                const Before& before) {
    std::set<std::string> all;
    for (const auto& state : states) {
        std::string text;
        for (const auto& [place, content] : state.files) {
            std::string bytes(static_cast<std::size_t>(content.size), '\0');
            for (const Extent& e : content.extents) {
                if (e.source != Extent::zeros) {
                    const std::string& from =
                        e.source == Extent::recorded
                            ? record.bytes
                            : before.files[static_cast<std::size_t>(e.source)].bytes;
                    bytes.replace(static_cast<std::size_t>(e.start),
                                  static_cast<std::size_t>(e.end - e.start), from,
                                  static_cast<std::size_t>(e.from),
                                  static_cast<std::size_t>(e.end - e.start));
                }
            }
            text += (text.empty() ? "" : " ") +
                    (place.first == Folder::trash ? "trash/" : std::string()) + place.second + '=' +
                    runs_of(bytes);
        }
        all.insert(text);
    }
    return all;
}

struct ModelRow {
    const char* what;
    std::vector<std::string> calls;
    std::string bytes;  // the record's bytes
    std::string input;  // the input's bytes before the run
    std::set<std::string> states;
    CrashModel model = ext4_model;
};

TEST(CrashStateModel, EachRuleKeepsAndLosesWhatItSays) {
    const std::string page(4096, 'a');
    const ModelRow rows[] = {
        {"an unnamed file flushed, linked, and its folder flushed",
         {"create-unnamed 1:10", "write 1:10 0 3 0", "flush 1:10 2", "link 1:10 1:1 OUT",
          "flush 1:1 4"},
         "abc",
         "in",
         {"IN=in", "IN=in OUT=abc"}},
        {"linked before its flush: the name may come without the bytes",
         {"create-unnamed 1:10", "write 1:10 0 3 0", "link 1:10 1:1 OUT", "flush 1:1 3",
          "flush 1:10 4"},
         "abc",
         "in",
         {"IN=in", "IN=in OUT=abc", "IN=in OUT="}},
        // "IN=xy" alone: the input was overwritten after the new file's flush, and the new
        // file's name was lost all the same.
        {"the flush of a new file does not make its name durable",
         {"create 1:10 1:1 OUT", "write 1:10 0 3 0", "flush 1:10 2", "write 1:2 0 2 3",
          "flush 1:2 4"},
         "abcxy",
         "in",
         {"IN=in", "IN=in OUT=", "IN=in OUT=abc", "IN=xy", "IN=xy OUT=abc"}},
        {"names are kept in their order: no removal without the creation before it",
         {"create 1:10 1:1 X", "remove 1:1 IN"},
         "",
         "in",
         {"IN=in", "IN=in X=", "X="}},
        {"a write not flushed is kept, lost, or torn on either side of its cut",
         {"write 1:2 0 8192 -1"},
         "",
         page + page,
         {"IN=a*8192", "IN=0*8192", "IN=0*4096,a*4096", "IN=a*4096,0*4096"}},
        {"a write beyond the end: lost, the file keeps its size; its end kept, zeros before it",
         {"write 1:2 8192 8192 0"},
         std::string(8192, 'b'),
         page + page,
         {"IN=a*8192", "IN=a*8192,b*8192", "IN=a*8192,b*4096", "IN=a*8192,0*4096,b*4096"}},
        {"writes flushed before a crash are all kept",
         {"write 1:2 0 2 0", "write 1:2 0 2 2", "flush 1:2 2"},
         "xyzw",
         "in",
         {"IN=in", "IN=xy", "IN=zw"}},
        {"a write that ends while the flush runs is not covered by it",
         {"write 1:2 0 2 0", "flush 1:2 0"},
         "xy",
         "in",
         {"IN=in", "IN=xy"}},
        {"the trash's folder is never flushed: the move may be lost after later names are kept",
         {"trash 1:1 IN IN", "create 1:10 1:1 Y", "flush 1:1 2"},
         "",
         "in",
         {"IN=in", "trash/IN=in", "Y= trash/IN=in", "IN=in Y="}},
        // NTFS: the name of a new file is durable once the file is flushed; a lost write may
        // leave the length it gave the file.
        {"NTFS: the flush of a new file makes its name durable",
         {"create 1:10 1:1 OUT", "write 1:10 0 16 0", "flush 1:10 2", "write 1:2 0 2 16",
          "flush 1:2 4"},
         std::string(16, 'a') + "xy",
         "in",
         {"IN=in", "IN=in OUT=", "IN=in OUT=a*16", "IN=in OUT=0*16", "IN=xy OUT=a*16"},
         ntfs_model},
        // "IN=in T=" is no state: the flush of T commits the creation of X logged before it.
        {"NTFS: the log commits in its order, up to the flushed file's last name",
         {"create 1:11 1:1 X", "create 1:10 1:1 T", "flush 1:10 2", "create 1:12 1:1 Y"},
         "",
         "in",
         {"IN=in", "IN=in X=", "IN=in T= X=", "IN=in T= X= Y="},
         ntfs_model},
        {"NTFS: a lost write beyond the end may keep the file's new length, as zeros",
         {"write 1:2 8192 8192 0"},
         std::string(8192, 'b'),
         page + page,
         {"IN=a*8192", "IN=a*8192,b*8192", "IN=a*8192,b*4096", "IN=a*8192,0*4096,b*4096",
          "IN=a*8192,0*8192", "IN=a*8192,b*4096,0*4096"},
         ntfs_model},
    };
    for (const ModelRow& row : rows) {
        SCOPED_TRACE(row.what);
        const Before before = before_the_run(row.input);
        const Record record = record_of(row.calls, row.bytes);
        EXPECT_EQ(described(crash_states(record, before, row.model), record, before), row.states);
    }
}

TEST(CrashStateModel, ARecordItCannotFollowIsRefused) {
    const char* records[] = {
        "write 1:99 0 1 -1",                 // a file the run neither had nor made
        "create 1:10 1:7 ELSEWHERE",         // a name outside the input's folder
        "unmodelled open%20with%20O_TRUNC",  // a call the model has no rule for
    };
    for (const char* line : records) {
        SCOPED_TRACE(line);
        const Before before = before_the_run();
        EXPECT_THROW(crash_states(record_of({line}, ""), before), std::runtime_error);
    }
}

}  // namespace
