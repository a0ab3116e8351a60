// What Windows reads from the executables themselves: the manifest's declarations, the version
// resource that Explorer's Details tab shows, and that the shipped program carries no symbols.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

// The build's paths are the host's: Wine's drive Z: is its root.
std::wstring windows_path(const std::string& host) {
    // The host path has to start with a slash: "/out/a.exe" becomes "Z:\out\a.exe", while
    // "out/a.exe" would give "Z:out\a.exe", which Windows reads from that drive's current folder.
    std::wstring path = L"Z:";
    for (const char c : host) {
        // The step through unsigned char keeps a byte above 0x7F from being sign-extended where
        // char is signed: 0xE9 becomes 0x00E9, not 0xFFE9. Each byte becomes one unit and UTF-8 is
        // not decoded, so the path is expected in ASCII.
        path += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
    return path;
}

std::optional<std::string> manifest_of(const std::string& host) {
    // Mapped as data only: no code of the program runs and its imports are not loaded.
    HMODULE module = LoadLibraryExW(windows_path(host).c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) {
        return std::nullopt;
    }
    std::optional<std::string> text;
    if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
        if (HGLOBAL loaded = LoadResource(module, found)) {
            // The resource has no terminating zero, so its size gives the length. The text is
            // copied here because the locked pointer leads into the module, which FreeLibrary
            // unmaps below.
            text = std::string(static_cast<const char*>(LockResource(loaded)),
                               SizeofResource(module, found));
        }
    }
    FreeLibrary(module);
    return text;
}

// The text of the first element of that name: <name ...>text</name>.
std::string element_text(const std::string& xml, const std::string& name) {
    // The space after the name keeps "dpiAware" from matching "<dpiAwareness ...>", which begins
    // with the same letters. It also means that an element without attributes is not found.
    const std::size_t start = xml.find("<" + name + " ");
    if (start == std::string::npos) {
        // A failure comes back as text in parentheses, so that a failed comparison prints what was
        // lacking beside the expected value.
        return "(no " + name + ")";
    }
    const std::size_t open_end = xml.find('>', start);
    const std::size_t close = xml.find("</" + name + ">", open_end);
    if (open_end == std::string::npos || close == std::string::npos) {
        return "(no text in " + name + ")";
    }
    // For <longPathAware xmlns="x">true</longPathAware> this takes what lies between the first ">"
    // and the closing tag: "true".
    return xml.substr(open_end + 1, close - open_end - 1);
}

// Reads one string of the version resource, in the first language that the file lists. An absent
// resource, translation or key gives nullopt, which equals no expected string and so fails the
// comparison.
std::optional<std::wstring> version_value(const std::string& host, const std::wstring& key) {
    const std::wstring path = windows_path(host);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) {
        return std::nullopt;
    }
    std::vector<unsigned char> info(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, info.data())) {
        return std::nullopt;
    }
    // The strings are filed under a language and code page pair, so that pair has to be read
    // first. VerQueryValueW points into info and copies nothing, so info must outlive both
    // pointers.
    struct Translation {
        WORD language, code_page;
    }* translation = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translation), &length) ||
        length < sizeof *translation) {
        return std::nullopt;
    }
    wchar_t block[64];
    // Four hex digits each: language 0x0409 with code page 0x04B0 gives
    // "\StringFileInfo\040904b0\", 25 characters, well within the 64.
    swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\", translation->language,
             translation->code_page);
    wchar_t* value = nullptr;
    if (!VerQueryValueW(info.data(), (block + key).c_str(), reinterpret_cast<void**>(&value),
                        &length) ||
        !value) {
        return std::nullopt;
    }
    // Copied up to its terminating zero, before info is freed on return.
    return std::wstring(value);
}

// Widens char by char without decoding, so only ASCII comes out as the same text.
std::wstring wide(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

// The files whose manifests are checked; the installer is checked for its version resource alone.
const char* const programs[] = {KEZMOR_EXE, KEZMOR_SCRIPTED_EXE};

struct Declaration {
    const char* element;
    const char* text;
};

class Manifest : public testing::TestWithParam<Declaration> {};

// A program without a manifest ends the test at once, as there is nothing to dereference; a wrong
// text is noted and the next program still gets its turn.
TEST_P(Manifest, EachProgramDeclaresIt) {
    for (const char* program : programs) {
        const auto manifest = manifest_of(program);
        ASSERT_TRUE(manifest.has_value()) << program;
        EXPECT_EQ(element_text(*manifest, GetParam().element), GetParam().text) << program;
    }
}

INSTANTIATE_TEST_SUITE_P(Declarations, Manifest,
                         testing::Values(Declaration{"dpiAwareness", "PerMonitorV2"},
                                         Declaration{"dpiAware", "true/pm"},
                                         Declaration{"longPathAware", "true"},
                                         Declaration{"activeCodePage", "UTF-8"}));

// Looks for the parameter as a plain substring of the manifest, so spacing, quotes and the order
// of attributes must match exactly. A failure prints the whole manifest.
class ManifestAttribute : public testing::TestWithParam<const char*> {};

TEST_P(ManifestAttribute, EachProgramCarriesIt) {
    for (const char* program : programs) {
        const auto manifest = manifest_of(program);
        ASSERT_TRUE(manifest.has_value()) << program;
        EXPECT_NE(manifest->find(GetParam()), std::string::npos) << *manifest;
    }
}

INSTANTIATE_TEST_SUITE_P(Attributes, ManifestAttribute,
                         testing::Values(
                             // The themed common controls.
                             R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")",
                             // Windows 10 and 11.
                             R"(<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>)",
                             R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)"));

struct VersionValue {
    const char* key;
    const char* value;  // nullptr: the file's own description, checked apart
};

class VersionResource : public testing::TestWithParam<VersionValue> {};

// Expected and found values are both compared as wide strings, and the message names the file and
// key, since one parameter covers three files.
TEST_P(VersionResource, EachShippedFileCarriesIt) {
    for (const char* file : {KEZMOR_EXE, KEZMOR_SCRIPTED_EXE, KEZMOR_SETUP_EXE}) {
        EXPECT_EQ(version_value(file, wide(GetParam().key)), wide(GetParam().value))
            << file << " " << GetParam().key;
    }
}

INSTANTIATE_TEST_SUITE_P(Values, VersionResource,
                         testing::Values(VersionValue{"ProductName", "Kezmor"},
                                         VersionValue{"ProductVersion", KEZMOR_VERSION},
                                         VersionValue{"FileVersion", KEZMOR_VERSION},
                                         VersionValue{"CompanyName", "The Kezmor developers"},
                                         VersionValue{"LegalCopyright", KEZMOR_COPYRIGHT}));

TEST(VersionResource, EachFileSaysWhatItIs) {
    EXPECT_EQ(version_value(KEZMOR_EXE, L"FileDescription"), L"Kezmor file encryption");
    EXPECT_EQ(version_value(KEZMOR_SETUP_EXE, L"FileDescription"), L"Kezmor installer");
    EXPECT_EQ(version_value(KEZMOR_EXE, L"OriginalFilename"), L"kezmor.exe");
}

// The stream iterators take raw bytes and skip no white space. A file that does not open gives an
// empty vector, which the caller's size check catches.
std::vector<char> bytes_of(const char* host) {
    std::ifstream in(host, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Walks the PE headers by hand: the offset at 0x3C leads to the signature, then come the file
// header, the optional header and the section table. Each size is asserted before the bytes it
// covers are read, and memcpy is used because the offsets in a char buffer need not be aligned.
TEST(Stripped, TheShippedProgramHasNoSymbolsAndNoDebugSections) {
    const std::vector<char> image = bytes_of(KEZMOR_EXE);
    ASSERT_GT(image.size(), 0x40u);
    std::uint32_t pe = 0;
    std::memcpy(&pe, image.data() + 0x3C, 4);
    ASSERT_LT(pe + 4 + sizeof(IMAGE_FILE_HEADER), image.size());
    ASSERT_EQ(std::memcmp(image.data() + pe, "PE\0\0", 4), 0);
    IMAGE_FILE_HEADER header;
    std::memcpy(&header, image.data() + pe + 4, sizeof header);
    EXPECT_EQ(header.PointerToSymbolTable, 0u);
    EXPECT_EQ(header.NumberOfSymbols, 0u);
    // The optional header's length varies, so the file header's own field is used. With pe at 0x80
    // and an optional header of 240 bytes, the table starts at 128 + 4 + 20 + 240 = 392.
    const std::size_t sections = pe + 4 + sizeof header + header.SizeOfOptionalHeader;
    ASSERT_LE(sections + header.NumberOfSections * sizeof(IMAGE_SECTION_HEADER), image.size());
    for (std::size_t i = 0; i < header.NumberOfSections; ++i) {
        IMAGE_SECTION_HEADER section;
        std::memcpy(&section, image.data() + sections + i * sizeof section, sizeof section);
        // A name that fills all eight bytes has no terminating zero, hence the bounded length.
        // Below, rfind with position 0 can match only at the start, so it tests for a prefix.
        const std::string name(reinterpret_cast<const char*>(section.Name),
                               strnlen(reinterpret_cast<const char*>(section.Name), 8));
        // A long section name (.debug_info and the like) is a reference into the symbols' strings.
        EXPECT_NE(name.rfind(".debug", 0), 0u) << name;
        EXPECT_NE(name.rfind("/", 0), 0u) << name;
    }
}

}  // namespace
