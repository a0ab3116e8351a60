/*
 * Builds the texts that tell the user why a run stopped, or in what state it left the chosen file
 * and its output. Every function returns its text and shows nothing itself, and none keeps state
 * between calls. Paths go in through format_text or are joined on with +, and a system error comes
 * in as a number given by the caller, so the wording does not depend on what errno holds by then.
 */
#include "run_messages.h"

#include "files/error_text.h"
#include "format.h"

// Replaces the first "%s" alone and does not look at the value again, so a path that itself holds
// "%s" comes out unchanged. The format must contain "%s": without it find gives npos and replace
// throws std::out_of_range. A text with two values therefore joins two calls; feeding one result
// into a second call could hit a "%s" inside the first path.
std::string format_text(std::string format, const std::string& value) {
    return format.replace(format.find("%s"), 2, value);
}

// The description of the kind lands between "is " and the comma, so it has to read as a noun
// phrase there.
std::string not_a_file_text(const std::string& path, platform::FileKind kind) {
    return format_text("%s is ", path) + platform::describe(kind) +
           ", not an ordinary file.\n\nKezmor works on ordinary files only. Nothing has been "
           "written.";
}

std::string unreadable_text(const std::string& path, int error) {
    return format_text("Input file %s could not be read (", path) + platform::error_text(error) +
           ").\n\nNothing has been written, and the file has not been touched.";
}

std::string hard_links_text(const std::string& path, std::uint64_t links) {
    // The link count includes the chosen name itself, so 3 links are reported as 2 other names.
    // The subtraction is unsigned: links must be at least 1.
    return format_text("%s has ", path) + std::to_string(links - 1) +
           " other name(s) (hard links) that share its content. Wiping it after the "
           "encryption would destroy the content under every one of them.\n\nRemove the other "
           "names, or encrypt a copy, then try again. Nothing has been written.";
}

std::string in_use_text(const std::string& path) {
    return format_text("%s is in use by another program, which keeps Kezmor from opening it.\n\n",
                       path) +
           "Close that program (or the file in it), then choose the file again: the run can then "
           "go through. Nothing has been written.";
}

// The size is the file's actual length in bytes, set against header_size from the format, so the
// figure in the text follows the constant that the code uses.
std::string cut_short_text(const std::string& path, std::int64_t size) {
    return format_text("The encrypted file %s is cut short: ", path) + std::to_string(size) +
           " bytes, where every file that Kezmor encrypts begins with a header of " +
           std::to_string(header_size) +
           " bytes. It holds nothing that could be decrypted, whatever the password.\n\nNothing "
           "has been written, and the file is left as it is.";
}

// The limit is given in bytes, not letters, hence the remark in the text: a path with letters
// outside ASCII reaches it with fewer letters than the number suggests.
std::string path_too_long_text(std::size_t most_bytes) {
    return "The path of the chosen file is longer than Kezmor can take: " +
           std::to_string(most_bytes) +
           " bytes at most (a letter outside ASCII takes two to four).\n\nMove the file to a "
           "shorter path, or rename it, and try again. Nothing has been written.";
}

// Words the refusal of an output name. The error number is used for folder_unreadable alone; with
// the other results its value does not matter.
std::string output_name_text(OutputCheck checked, const std::string& output, int error) {
    switch (checked) {
        case OutputCheck::folder_unreadable:
            return std::string("The folder of the chosen file could not be read (") +
                   platform::error_text(error) +
                   format_text(
                       "), so Kezmor cannot tell whether the output file %s would be a "
                       "new file.\n\n",
                       output) +
                   "Kezmor never writes over a file. Nothing has been written.";
        case OutputCheck::the_input:
            return format_text("The output file would be %s, which is the chosen file itself.\n\n",
                               output) +
                   "Rename the file and try again. Nothing has been written.";
        case OutputCheck::taken:
            return format_text("The output file %s already exists.\n\n", output) +
                   "Kezmor never writes over a file: move or rename it, then try again. Nothing "
                   "has been written.";
        case OutputCheck::too_long:
            return format_text(
                       "The output file name %s is longer than the folder's file system "
                       "can hold.\n\n",
                       output) +
                   "Rename the file with a shorter name and try again. Nothing has been written.";
        case OutputCheck::no_name:
            return format_text(
                       "The output file would be %s, which this system cannot use as a "
                       "file name.\n\n",
                       output) +
                   "Nothing has been written.";
        // A free name shares the text of one outside the folder, and that text is a refusal: call
        // this only once the name has been turned down.
        case OutputCheck::free:
        case OutputCheck::outside_folder:
            return format_text(
                       "The output file would be %s, which is no file name in the chosen "
                       "file's folder:\n",
                       output) +
                   "the extension stored in the encrypted file cannot be part of a name. Nothing "
                   "has been written.";
    }
    // Reached only when `checked` matches none of the cases above; the caller then gets an empty
    // text.
    return {};
}

// The reason is followed by a full stop here, so it must come without one. A reason in the form
// that ProvenOutput::fail builds, what failed, a colon and the system's error text, fits as it is.
std::string not_kept_text(const std::string& output, const std::string& why) {
    return format_text("The output file %s could not be written:\n", output) + why +
           ".\n\nNothing was kept of it, and the chosen file has not been touched.";
}

// For an output that could be neither finished nor removed: unlike not_kept_text, it must tell the
// user which file is left to delete. `leftover` stands in mid-sentence, as the name of a file
// beside the chosen one.
std::string partly_kept_text(const std::string& output, const std::string& why,
                             const std::string& leftover) {
    return format_text("The output file %s could not be written:\n", output) + why +
           ".\n\nWhat was written of it could not be removed either: it stays beside the chosen "
           "file as " +
           leftover + ", which can be deleted. The chosen file has not been touched.";
}

std::string copy_changed_text(const std::string& path, const std::string& output) {
    return format_text("The copy %s changed or was removed after Kezmor had written it, ", output) +
           format_text("so %s has been kept as it is.", path);
}

// `wiped` counts from the start of the file: 4096 tells the user that the first 4096 bytes are
// zeros and that later bytes were left alone. It must not exceed what was really overwritten,
// since the user judges by it what survives.
std::string grew_while_wiped_text(const std::string& path, std::int64_t wiped,
                                  const std::string& output) {
    return format_text("%s grew while Kezmor was overwriting it, so it has been kept: ", path) +
           "its first " + std::to_string(wiped) +
           " bytes are zeros, and what was added after them is as it was written.\n\n" +
           format_text("The encrypted copy %s holds what the file held before.", output);
}

// `aside` is presented as a name in the same folder, so a bare file name reads best here, while
// `path` is the name that could not be given back.
std::string set_aside_text(const std::string& path, const std::string& aside) {
    return format_text("Input file could not be deleted, and what was under its name %s could not ",
                       path) +
           "be given that name back: it is now named " + aside + " in the same folder.";
}

// The reason continues the sentence after "but", so it needs its own subject and no full stop:
// "its folder could not be flushed to the disk: ..." reads on correctly.
std::string not_durable_text(const std::string& output, const std::string& why) {
    return format_text("The output file %s has been written and has its name, but ", output) + why +
           ".\n\nIt may not survive a power loss. The chosen file has not been touched.";
}

std::string changed_during_run_text(const std::string& path) {
    return format_text("%s changed while Kezmor was working on it, so its output was not kept.",
                       path) +
           "\n\nThe file has not been touched: choose it again to process what it holds now.";
}

// `encrypted` tells which way the run went, and so what the output is: true for an encrypted copy.
// Both formats hold one "%s", as format_text requires.
std::string changed_after_run_text(const std::string& path, const std::string& output,
                                   bool encrypted) {
    return format_text("%s changed after Kezmor had read it, so it has been kept as it is now.",
                       path) +
           format_text(encrypted ? "\n\nThe encrypted copy %s holds what it held before."
                                 : "\n\nThe decrypted copy %s holds what it held before.",
                       output);
}

// Takes the output's name rather than its path: once the folder has moved, a path through its old
// place could lead nowhere or to another file.
std::string folder_moved_text(const std::string& path, const std::string& output_name,
                              bool encrypted) {
    return format_text("The folder of %s was moved, renamed or replaced after Kezmor had read ",
                       path) +
           "the file, so the file has been kept as it is.\n\n" +
           format_text(encrypted ? "The encrypted copy %s is beside it in that folder, wherever it "
                                   "is now, and holds what the file held."
                                 : "The decrypted copy %s is beside it in that folder, wherever it "
                                   "is now, and holds what the file held.",
                       output_name);
}

std::string other_file_trashed_text(const std::string& path, const std::string& output) {
    const std::string trash = platform::trash_name();
    return format_text("Another file was given the name %s just before Kezmor moved the encrypted ",
                       path) +
           "file to the " + trash + ", and it went to the " + trash +
           " in its place: it can be restored from there.\n\n" +
           format_text("The decrypted copy %s is complete.", output);
}

// `begun` decides what the user is told about the input: false promises that it is unchanged, so
// it may be passed only when no byte has been overwritten. From the first overwritten byte on it
// must be true, and the text then warns that some or all of the content may be zeros.
std::string wipe_broken_text(const std::string& output, int error, bool begun) {
    return std::string(begun ? "Input file could not be fully overwritten ("
                             : "Input file could not be overwritten (") +
           platform::error_text(error) +
           (begun ? "): part or all of it may already be zeros, and it has not been removed.\n\n"
                  : "): it has not been changed.\n\n") +
           format_text("The encrypted copy %s is complete.", output);
}

std::string name_moved_text(const std::string& path) {
    return format_text(
        "Input file could not be deleted: the name %s now belongs to another "
        "file, which has been left as it is.",
        path);
}

// The reason stands in brackets in mid-sentence, and the trash goes by the name that the platform
// layer gives it.
std::string trash_failed_text(const std::string& path, int error) {
    return format_text("The encrypted file %s could not be moved to the ", path) +
           platform::trash_name() + " (" + platform::error_text(error) +
           "), so it stays where it is.";
}
