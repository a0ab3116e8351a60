/*
 * Works out what a crash could leave on disk at each point of a recorded run. resolve() numbers
 * the files, ties calls to them and finds the flush that makes each write and name durable.
 * crash_states() then splits the calls before each crash point into durable and pending, and
 * replays them from the starting files once for each combination of kept names and kept writes.
 * Content describes bytes as extents that point at their source, so states need no copies of the
 * data and can be compared by a text key.
 */
#include "crash_states.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <set>
#include <stdexcept>

namespace {

using Kind = RecordedCall::Kind;
// Larger than any call's index, so the test durable_at < crash is false at every crash point.
constexpr std::size_t never = std::numeric_limits<std::size_t>::max();
constexpr std::int64_t block = 4096;

// What each call acts on, worked out once for the whole record.
struct Resolved {
    int object = -1;                 // the file it creates, writes, flushes or names
    int named = -1;                  // a name: the file it names, renames or removes
    bool flushes_folder = false;     // a flush of the input's folder
    bool is_name = false;            // a creation under a name, a link, a rename, a removal
    bool reaches_trash = false;      // the move to the trash: durable once both folders are flushed
    std::size_t durable_at = never;  // the flush after which it is durable
};

// Runs over the record in passes: the first gives each call its file, the second finds the
// earliest flush that covers it, and the last two, for a model whose file flushes commit names,
// move names' durability earlier. Files get numbers in order, those of before.files first, and
// crash_states() uses the same numbers as indices into its contents, so both must count the
// starting files in the same order.
std::vector<Resolved> resolve(const Record& record, const Before& before, const CrashModel& model) {
    std::map<FileKey, int> objects;
    std::map<std::string, int> at_name;  // the input's folder as the run leaves it
    int next = 0;
    for (const auto& file : before.files) {
        at_name[file.name] = next;
        objects[file.key] = next++;
    }
    // The file at a name that a rename or a removal acts on, and the name gone from the folder.
    const auto take_name = [&](const std::string& name) {
        // A name that is not there gives -1 and no error here; the replay in crash_states() throws
        // when it meets the missing name.
        const auto found = at_name.find(name);
        const int object = found == at_name.end() ? -1 : found->second;
        if (found != at_name.end()) {
            at_name.erase(found);
        }
        return object;
    };
    const auto known = [&](const FileKey& key, std::size_t i) {
        const auto found = objects.find(key);
        if (found == objects.end()) {
            throw std::runtime_error("call " + std::to_string(i) + " acts on a file the model " +
                                     "does not know: " + to_line(record.calls[i]));
        }
        return found->second;
    };
    const auto in_folder = [&](const FileKey& folder, std::size_t i) {
        if (folder != before.folder) {
            throw std::runtime_error(
                "call " + std::to_string(i) +
                " names a file outside the input's folder: " + to_line(record.calls[i]));
        }
    };
    std::vector<Resolved> resolved(record.calls.size());
    for (std::size_t i = 0; i < record.calls.size(); ++i) {
        const RecordedCall& call = record.calls[i];
        Resolved& r = resolved[i];
        switch (call.kind) {
            case Kind::create:
                in_folder(call.folder, i);
                r.is_name = true;
                // A key met before is bound to the new number, so later calls with that key act on
                // the new file and not on an earlier one.
                r.object = r.named = at_name[call.name] = objects[call.file] = next++;
                break;
            case Kind::create_unnamed:
                r.object = objects[call.file] = next++;
                break;
            case Kind::write:
                r.object = known(call.file, i);
                break;
            case Kind::flush:
                // A flush of a file the model does not know is let through, unlike a write to one:
                // its object stays -1, which matches no write, so it makes nothing durable.
                if (call.file == before.folder) {
                    r.flushes_folder = true;
                } else if (const auto found = objects.find(call.file); found != objects.end()) {
                    r.object = found->second;
                }
                break;
            case Kind::link:
                in_folder(call.folder, i);
                r.object = r.named = at_name[call.name] = known(call.file, i);
                r.is_name = true;
                break;
            case Kind::rename:
                in_folder(call.folder, i);
                in_folder(call.to_folder, i);
                r.is_name = true;
                // The file leaves its old name before the new one is set, and a file that had the
                // new name loses it. Only named is set, since a rename changes no contents.
                r.named = take_name(call.name);
                at_name[call.to_name] = r.named;
                break;
            case Kind::remove:
                in_folder(call.folder, i);
                r.is_name = true;
                r.named = take_name(call.name);
                break;
            case Kind::trash:
                in_folder(call.folder, i);
                r.is_name = true;
                r.reaches_trash = true;  // no flush of a folder that the record sees is the trash's
                r.named = take_name(call.name);
                break;
            case Kind::unmodelled:
                throw std::runtime_error("call " + std::to_string(i) +
                                         " is not modelled: " + call.text);
        }
    }
    // The first flush that covers each write (of its file) and each name (of its folder).
    for (std::size_t j = 0; j < record.calls.size(); ++j) {
        if (record.calls[j].kind != Kind::flush) {
            continue;
        }
        // covers bounds the calls a flush can reach, counted from the start of the record. With
        // covers 3, a flush at call 5 can make calls 0, 1 and 2 durable, but not call 3 or 4,
        // although they come before it in the record.
        for (std::size_t i = 0; i < record.calls[j].covers && i < j; ++i) {
            Resolved& r = resolved[i];
            const bool covered = record.calls[i].kind == Kind::write
                                     ? resolved[j].object == r.object && !resolved[j].flushes_folder
                                     : r.is_name && resolved[j].flushes_folder && !r.reaches_trash;
            // Flushes are taken in rising order, so the first one that covers a call stays and
            // later ones change nothing.
            if (covered && r.durable_at == never) {
                r.durable_at = j;
            }
        }
    }
    if (!model.file_flush_commits_names) {
        return resolved;
    }
    // The log commits in its order: a flush of a file makes its last name before the flush
    // durable and every name before that one, and no name is durable after a later one is.
    for (std::size_t j = 0; j < record.calls.size(); ++j) {
        // Folder flushes and flushes of unknown files have no object and are passed over; the pass
        // above has already dealt with folders.
        if (record.calls[j].kind != Kind::flush || resolved[j].object < 0) {
            continue;
        }
        // Searches backwards from the last call covered and stops at the file's latest name.
        // Earlier names, of this file and of others, are left to the backward pass below.
        for (std::size_t i = std::min(record.calls[j].covers, j); i-- > 0;) {
            if (resolved[i].is_name && resolved[i].named == resolved[j].object) {
                resolved[i].durable_at = std::min(resolved[i].durable_at, j);
                break;
            }
        }
    }
    // Carries the earliest later durability back over the names. With names at calls 1, 4 and 6,
    // and call 4 made durable by a flush at 7, call 6 stays at never while calls 4 and 1 both get
    // 7. A move to the trash takes part too, so a later durable name makes it durable.
    std::size_t later = never;
    for (std::size_t i = record.calls.size(); i-- > 0;) {
        if (resolved[i].is_name) {
            later = resolved[i].durable_at = std::min(resolved[i].durable_at, later);
        }
    }
    return resolved;
}

// Which of the writes that are not yet durable a state keeps.
struct WriteChoice {
    bool none = false;
    std::size_t lost = never;   // the one lost, by its call's index
    std::size_t torn = never;   // the one torn
    std::int64_t torn_at = 0;   // where
    bool keeps_end = false;     // kept from there on, not up to there
    bool keeps_length = false;  // what is lost leaves the length it gave the file, as zeros
};

// Where a write is torn, one side kept and the other lost: at the 4 KiB block of the file at or
// below its middle; 0 when that is not inside it.
std::int64_t tear_of(const RecordedCall& write) {
    // A write of 8000 bytes at 1000 has its middle at 5000 and is torn at 4096, leaving 3096 bytes
    // on one side and 4904 on the other. A write of 4096 bytes at 4096 has its middle at 6144,
    // which rounds down to its own start, so it is not torn.
    const std::int64_t cut = (write.offset + write.length / 2) / block * block;
    return cut > write.offset ? cut : 0;
}

// Names the places, sizes and extents of a state, but not the crash point or the choice that led
// to it. It compares where bytes come from, not their values. It relies on put() keeping extents
// sorted and merged, so that the same layout reached by different writes gives the same key.
std::string key_of(const CrashState& state) {
    std::string key;
    for (const auto& [place, content] : state.files) {
        key += (place.first == Folder::input ? "i/" : "t/") + place.second + ' ' +
               std::to_string(content.size);
        for (const auto& e : content.extents) {
            key += ' ' + std::to_string(e.start) + ',' + std::to_string(e.end) + ',' +
                   std::to_string(e.source) + ',' + std::to_string(e.from);
        }
        key += '\n';
    }
    return key;
}

}  // namespace

// Lays a range over the content, replacing what was there. The extents always cover 0 to size
// without gaps or overlaps, and size never shrinks. A length of 0 or less changes nothing, not
// even the size.
void Content::put(std::int64_t at, std::int64_t length, int source, std::int64_t from) {
    if (length <= 0) {
        return;
    }
    // A write beyond the end fills the gap with zeros: at 200 in a content of 100 bytes, 100 to
    // 200 become zeros first.
    if (at > size) {
        extents.push_back({size, at, Extent::zeros, 0});
    }
    const std::int64_t end = at + length;
    std::vector<Extent> kept;
    for (const Extent& e : extents) {
        if (e.end <= at || e.start >= end) {
            kept.push_back(e);
            continue;
        }
        if (e.start < at) {
            kept.push_back({e.start, at, e.source, e.from});
        }
        // What lies behind the new range must still point at its own bytes. With 0 to 1000 in
        // place, a put of 100 bytes at 200 leaves 0 to 200 from source position 0 and 300 to 1000
        // from position 300.
        if (e.end > end) {
            const std::int64_t skip = end - e.start;
            kept.push_back({end, e.end, e.source, e.source == Extent::zeros ? 0 : e.from + skip});
        }
    }
    kept.push_back({at, end, source, source == Extent::zeros ? 0 : from});
    std::sort(kept.begin(), kept.end(),
              [](const Extent& a, const Extent& b) { return a.start < b.start; });
    extents.clear();
    for (const Extent& e : kept) {
        if (!extents.empty()) {
            Extent& last = extents.back();
            // Neighbours always touch, so only the source has to run on. Zeros have no position
            // and merge with any zeros beside them.
            const bool continues =
                last.source == e.source &&
                (e.source == Extent::zeros || last.from + (last.end - last.start) == e.from);
            if (continues) {
                last.end = e.end;
                continue;
            }
        }
        extents.push_back(e);
    }
    size = std::max(size, end);
}

// Both arguments must describe the same run, with before holding the folder as it was at the first
// call. The result has each distinct state once, under the first crash point and choice that gave
// it. Throws when a call cannot be resolved or replayed.
std::vector<CrashState> crash_states(const Record& record, const Before& before,
                                     const CrashModel& model) {
    const std::vector<Resolved> resolved = resolve(record, before, model);
    std::vector<CrashState> states;
    std::set<std::string> seen;
    // crash counts the calls already made, so 0 is the state before the first call and the last
    // round has the whole run behind it.
    for (std::size_t crash = 0; crash <= record.calls.size(); ++crash) {
        std::vector<std::size_t> pending_names, pending_writes;
        for (std::size_t i = 0; i < crash; ++i) {
            // A flush at index j has been made only once crash is greater than j; until then what
            // it covers is still pending.
            const bool durable = resolved[i].durable_at < crash;
            if (!durable && resolved[i].is_name) {
                pending_names.push_back(i);
            } else if (!durable && record.calls[i].kind == Kind::write) {
                pending_writes.push_back(i);
            }
        }
        // The first choice loses nothing. Two pending writes that can both be torn give 8 choices:
        // all kept, all lost, and for each write lost, start kept or end kept. With the length
        // variants below there are 15.
        std::vector<WriteChoice> write_choices{WriteChoice{}};
        if (!pending_writes.empty()) {
            write_choices.push_back({true});
        }
        for (const std::size_t w : pending_writes) {
            write_choices.push_back({false, w});
            if (const std::int64_t cut = tear_of(record.calls[w])) {
                write_choices.push_back({false, never, w, cut, false});
                write_choices.push_back({false, never, w, cut, true});
            }
        }
        if (model.lost_writes_may_keep_length) {
            // Each choice that loses something, with the length kept as well.
            for (std::size_t c = 1, all = write_choices.size(); c < all; ++c) {
                WriteChoice keeping = write_choices[c];
                keeping.keeps_length = true;
                write_choices.push_back(keeping);
            }
        }
        // Pending names survive only as a run from the oldest on: three of them give four cases,
        // from none to all three. No case keeps a name and loses an older pending one.
        for (std::size_t kept_names = 0; kept_names <= pending_names.size(); ++kept_names) {
            std::set<std::size_t> lost_names(
                pending_names.begin() + static_cast<std::ptrdiff_t>(kept_names),
                pending_names.end());
            for (const WriteChoice& choice : write_choices) {
                std::vector<Content> contents;
                std::map<std::pair<Folder, std::string>, int> names;
                for (std::size_t f = 0; f < before.files.size(); ++f) {
                    Content content;
                    content.put(0, static_cast<std::int64_t>(before.files[f].bytes.size()),
                                static_cast<int>(f), 0);
                    contents.push_back(content);
                    names[{Folder::input, before.files[f].name}] = static_cast<int>(f);
                }
                const auto fail = [&](std::size_t i, const char* why) {
                    throw std::runtime_error("call " + std::to_string(i) + " (" +
                                             to_line(record.calls[i]) + ") " + why +
                                             " in a state after call " + std::to_string(crash));
                };
                for (std::size_t i = 0; i < crash; ++i) {
                    const RecordedCall& call = record.calls[i];
                    const Resolved& r = resolved[i];
                    // Makes room for a file at its first call, even when the name from that call
                    // is lost; later writes to it still need a place to go.
                    if (r.object >= static_cast<int>(contents.size())) {
                        contents.resize(static_cast<std::size_t>(r.object) + 1);
                    }
                    if (call.kind == Kind::write) {
                        const bool durable = r.durable_at < crash;
                        std::int64_t at = call.offset;
                        std::int64_t length = call.length;
                        Content& content = contents[static_cast<std::size_t>(r.object)];
                        const bool lost = !durable && (choice.none || choice.lost == i);
                        const bool torn = !durable && choice.torn == i;
                        // Only the part beyond the present end is filled with zeros, before any
                        // surviving side of a torn write is laid over it. A write inside the file
                        // changes no length and gets no zeros.
                        if ((lost || torn) && choice.keeps_length &&
                            call.offset + call.length > content.size) {
                            content.put(content.size, call.offset + call.length - content.size,
                                        Extent::zeros, 0);
                        }
                        if (lost) {
                            continue;
                        }
                        if (!durable && choice.torn == i && choice.keeps_end) {
                            at = choice.torn_at;
                            length = call.offset + call.length - at;
                        } else if (!durable && choice.torn == i) {
                            length = choice.torn_at - call.offset;
                        }
                        // A kept end must read from further on in the recorded bytes: a write at 0
                        // with payload 500, torn at 4096, takes its end from 4596. A negative
                        // payload means that the write is of zeros.
                        const std::int64_t skipped = at - call.offset;
                        content.put(at, length, call.payload < 0 ? Extent::zeros : Extent::recorded,
                                    call.payload < 0 ? 0 : call.payload + skipped);
                        continue;
                    }
                    // Flushes and unnamed creations change nothing here. A file whose name is lost
                    // keeps its contents in the list but does not appear in the state.
                    if (!r.is_name || lost_names.count(i)) {
                        continue;
                    }
                    const std::pair<Folder, std::string> from{Folder::input, call.name};
                    switch (call.kind) {
                        case Kind::create:
                        case Kind::link:
                            if (!names.emplace(from, r.object).second) {
                                fail(i, "makes a name that is taken");
                            }
                            break;
                        case Kind::rename: {
                            const auto found = names.find(from);
                            const std::pair<Folder, std::string> to{Folder::input, call.to_name};
                            // fail() throws, so found is not used after a miss. A miss can also
                            // come from a kept call that needs a name lost in this case.
                            if (found == names.end()) {
                                fail(i, "renames a name that is not there");
                            }
                            if ((call.flags & no_replace) != 0 && names.count(to)) {
                                fail(i, "renames over a name without replacing");
                            }
                            // The number is copied out before the erase, which makes found
                            // invalid. A file replaced at the new name drops out of the state
                            // unless another name leads to it.
                            const int object = found->second;
                            names.erase(found);
                            names[to] = object;
                            break;
                        }
                        case Kind::remove:
                        case Kind::trash: {
                            const auto found = names.find(from);
                            if (found == names.end()) {
                                fail(i, "removes a name that is not there");
                            }
                            if (call.kind == Kind::trash) {
                                names[{Folder::trash, call.to_name}] = found->second;
                            }
                            names.erase(found);
                            break;
                        }
                        default:
                            break;
                    }
                }
                CrashState state;
                state.after = crash;
                for (const auto& [place, object] : names) {
                    state.files[place] = contents[static_cast<std::size_t>(object)];
                }
                // The set spans all crash points and choices, so a repeat is dropped even when it
                // was reached another way: with one pending write, losing all and losing that one
                // give the same files.
                if (!seen.insert(key_of(state)).second) {
                    continue;
                }
                // The text is for a failing test's message. Before the first call there is no last
                // call to name, hence the test of crash.
                state.what =
                    "after call " + std::to_string(crash) +
                    (crash ? " (" + to_line(record.calls[crash - 1]) + ")" : "") + ": names kept " +
                    std::to_string(kept_names) + " of " + std::to_string(pending_names.size()) +
                    " pending; writes pending " + std::to_string(pending_writes.size()) +
                    (choice.none            ? ", all lost"
                     : choice.lost != never ? ", call " + std::to_string(choice.lost) + " lost"
                     : choice.torn != never
                         ? ", call " + std::to_string(choice.torn) + " torn at " +
                               std::to_string(choice.torn_at) +
                               (choice.keeps_end ? ", its end kept" : ", its start kept")
                         : ", all kept") +
                    (choice.keeps_length ? ", the length kept" : "");
                states.push_back(std::move(state));
            }
        }
    }
    return states;
}
