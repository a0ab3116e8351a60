// The output's name, from the chosen path alone: no drive is needed.

#include <gtest/gtest.h>

#include <string>

#include "output_naming.h"

namespace {

struct Row {
    const char* input;
    const char* output;
    const char* old_ext;  // what the header stores, or what it stored
};

TEST(OutputNaming, AnEncryptionNamesItsCopyFromTheExtension) {
    const Row rows[] = {
        {"C:\\DOCS\\REPORT.DOC", "C:\\DOCS\\REPORT.DO!", "doc"},
        {"C:\\SRC\\MAIN.CC", "C:\\SRC\\MAIN.CC!", "cc"},
        {"C:\\SRC\\PROG.C", "C:\\SRC\\PROG.__!", "c"},
        {"C:\\README", "C:\\README.__!", "   "},
        {"C:\\NOTES.", "C:\\NOTES.   ", "   "},  // the file itself, which the run refuses
        {"C:\\WEB\\INDEX.HTML", "C:\\WEB\\INDEX.HTML!", "   "},
        {"C:\\MY.DIR\\README", "C:\\MY.DIR\\README.__!", "   "},
        {"C:\\NOTE.X\xC3\xA9", "C:\\NOTE.X\xC3\xA9!", "   "},
        {"C:\\X.AB\xA9", "C:\\X.AB!", "ab\xA9"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        const OutputNaming naming = name_encryption(row.input);
        EXPECT_EQ(naming.output_file, row.output);
        EXPECT_STREQ(naming.old_ext, row.old_ext);
    }
}

TEST(OutputNaming, ADecryptionNamesItsCopyFromTheStoredExtension) {
    const Row rows[] = {
        {"C:\\DOCS\\REPORT.DO!", "C:\\DOCS\\REPORT.doc", "doc"},
        {"C:\\SRC\\PROG.__!", "C:\\SRC\\PROG.c", "c\0\0"},
        {"C:\\README.__!", "C:\\README.   ", "   "},
        {"C:\\WEB\\INDEX.HTML!", "C:\\WEB\\INDEX.HTML", "   "},
        // Renamed without its "!", a long extension has nothing to give back: the header's.
        {"C:\\WEB\\INDEX.HTML", "C:\\WEB\\INDEX.   ", "   "},
        {"C:\\NOEXT", "C:\\NOEXT", "txt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        const OutputNaming naming = name_decryption(row.input, row.old_ext);
        EXPECT_EQ(naming.output_file, row.output);
    }
}

}  // namespace
