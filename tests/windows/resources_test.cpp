// What Windows reads from the executables themselves: the manifest's declarations, the version
// resource that Explorer's Details tab shows, the program's icon in every size, and that the
// shipped program carries no symbols.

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
    // The prefix has no separator of its own, so the host path must be absolute: "/b/a.exe"
    // becomes "Z:\b\a.exe".
    std::wstring path = L"Z:";
    for (const char c : host) {
        // The step through unsigned char keeps a byte above 0x7F from being sign-extended: 0xE9
        // becomes 0x00E9 and not 0xFFE9.
        path += c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
    return path;
}

// Returns the bytes of resource 1 of type 24, or nullopt both when the file can't be loaded and
// when it has no such resource.
std::optional<std::string> manifest_of(const std::string& host) {
    // Loaded as data, the executable is mapped without running its code or resolving its imports.
    HMODULE module = LoadLibraryExW(windows_path(host).c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) {
        return std::nullopt;
    }
    std::optional<std::string> text;
    if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
        if (HGLOBAL loaded = LoadResource(module, found)) {
            // A resource has no terminating zero, so the length comes from SizeofResource. The
            // text is copied here because the locked pointer is no longer valid after FreeLibrary.
            text = std::string(static_cast<const char*>(LockResource(loaded)),
                               SizeofResource(module, found));
        }
    }
    FreeLibrary(module);
    return text;
}

// The text of the first element of that name: <name ...>text</name>.
std::string element_text(const std::string& xml, const std::string& name) {
    // The space after the name keeps a search for "dpiAware" from stopping at "<dpiAwareness ". It
    // also means that an element is found only if whitespace of that kind, and so normally an
    // attribute, follows its name.
    const std::size_t start = xml.find("<" + name + " ");
    if (start == std::string::npos) {
        // The problem is returned as text, so that the caller's comparison fails and prints it.
        return "(no " + name + ")";
    }
    const std::size_t open_end = xml.find('>', start);
    // If the opening tag has no end, this search starts at npos and finds nothing, so both results
    // can be checked together below.
    const std::size_t close = xml.find("</" + name + ">", open_end);
    if (open_end == std::string::npos || close == std::string::npos) {
        return "(no text in " + name + ")";
    }
    return xml.substr(open_end + 1, close - open_end - 1);
}

// Looks a string up in two steps: the translation entry gives the language and code page, and
// these name the string block that holds the key. A missing resource, translation or key gives
// nullopt.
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
    struct Translation {
        WORD language, code_page;
    }* translation = nullptr;
    UINT length = 0;
    // The first language and code page pair is the one used, and the length check makes sure that
    // a whole pair is there before it is read.
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translation), &length) ||
        length < sizeof *translation) {
        return std::nullopt;
    }
    wchar_t block[64];
    // Both numbers are written as four hex digits with leading zeros: language 0x409 and code page
    // 0x4B0 give "\StringFileInfo\040904b0\".
    swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\", translation->language,
             translation->code_page);
    wchar_t* value = nullptr;
    if (!VerQueryValueW(info.data(), (block + key).c_str(), reinterpret_cast<void**>(&value),
                        &length) ||
        !value) {
        return std::nullopt;
    }
    // The value points into the info buffer, so it is copied before that buffer goes out of scope.
    return std::wstring(value);
}

std::wstring wide(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

const char* const programs[] = {KEZMOR_EXE, KEZMOR_SCRIPTED_EXE};

struct Declaration {
    const char* element;
    const char* text;
};

class Manifest : public testing::TestWithParam<Declaration> {};

// An unreadable manifest ends the test at that program, because the optional is dereferenced on
// the next line.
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

class ManifestAttribute : public testing::TestWithParam<const char*> {};

// The parameter is searched for as plain text, so the order of attributes, the spacing and the
// quotes in the manifest must match it exactly.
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

TEST_P(VersionResource, EachShippedFileCarriesIt) {
    for (const char* file : {KEZMOR_EXE, KEZMOR_SCRIPTED_EXE, KEZMOR_SETUP_EXE}) {
        // An empty optional equals no string, so a missing resource or key fails here without a
        // check of its own.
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

// Each image of the program's icon (group 128) as Windows finds it in the executable: its size
// from the group's directory, and how the image itself is kept ("PNG", or a DIB's bit depth).
std::vector<std::string> icon_images_of(const std::string& host) {
    std::vector<std::string> images;
    HMODULE module = LoadLibraryExW(windows_path(host).c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) {
        return images;
    }
    // Returns a copy of the resource's bytes, which stays valid after the module is freed, or an
    // empty vector if it isn't found.
    const auto resource = [module](WORD id, LPCWSTR type) -> std::vector<std::uint8_t> {
        HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), type);
        HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
        if (!loaded) {
            return {};
        }
        const auto* bytes = static_cast<const std::uint8_t*>(LockResource(loaded));
        return {bytes, bytes + SizeofResource(module, found)};
    };
    // Reads a little-endian 16-bit number: bytes 0x80, 0x01 give 0x0180. The caller must know that
    // both bytes are in range.
    const auto word = [](const std::vector<std::uint8_t>& bytes, std::size_t at) {
        return static_cast<unsigned>(bytes[at] | (bytes[at + 1] << 8));
    };
    const std::vector<std::uint8_t> group = resource(128, MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    // The count is the third word of a six-byte header; a shorter group counts as having no
    // images.
    const std::size_t count = group.size() >= 6 ? word(group, 4) : 0;
    // The second condition stops at the last whole entry, whatever the count claims: a group of 34
    // bytes holds two entries (6 + 28), so a count of 3 still ends after the second.
    for (std::size_t i = 0; i < count && 6 + 14 * (i + 1) <= group.size(); ++i) {
        // A directory entry: width, height (0 for 256), colours, reserved, planes, bits, bytes, id.
        const std::size_t entry = 6 + 14 * i;
        const unsigned width = group[entry] ? group[entry] : 256;
        const unsigned height = group[entry + 1] ? group[entry + 1] : 256;
        const std::vector<std::uint8_t> image =
            resource(static_cast<WORD>(word(group, entry + 12)), MAKEINTRESOURCEW(3));  // RT_ICON
        // This stays for an image that isn't found and also for one in neither of the forms tested
        // below.
        std::string kept = "missing";
        if (image.size() >= 8 && std::memcmp(image.data(), "\x89PNG\r\n\x1a\n", 8) == 0) {
            kept = "PNG";
        } else if (image.size() >= 40 && image[0] == 40) {
            kept = std::to_string(word(image, 14)) + "-bit DIB";
        }
        // The first depth is what the directory entry claims and the second is the image's own, so
        // a disagreement between them shows in the text.
        images.push_back(std::to_string(width) + "x" + std::to_string(height) + " " +
                         std::to_string(word(group, entry + 6)) + "-bit " + kept);
    }
    FreeLibrary(module);
    return images;
}

// Sharp at every scale Windows offers (16 to 40 pixels for small icons at 100 % to 250 %, 32 to
// 64 for large ones, 256 for Explorer's largest views), in full colour with alpha.
TEST(Icon, TheProgramCarriesItInEverySizeInFullColour) {
    // The vectors are compared in order, so the order of the entries in the group counts as well
    // as their content.
    EXPECT_EQ(icon_images_of(KEZMOR_EXE),
              (std::vector<std::string>{"16x16 32-bit 32-bit DIB", "20x20 32-bit 32-bit DIB",
                                        "24x24 32-bit 32-bit DIB", "32x32 32-bit 32-bit DIB",
                                        "40x40 32-bit 32-bit DIB", "48x48 32-bit 32-bit DIB",
                                        "64x64 32-bit 32-bit DIB", "256x256 32-bit PNG"}));
}

// A file that can't be opened gives an empty vector, which the size check in the test below turns
// into a failure.
std::vector<char> bytes_of(const char* host) {
    std::ifstream in(host, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Stripped, TheShippedProgramHasNoSymbolsAndNoDebugSections) {
    const std::vector<char> image = bytes_of(KEZMOR_EXE);
    // More than 0x40 bytes guarantees that the four-byte offset at 0x3C can be read.
    ASSERT_GT(image.size(), 0x40u);
    std::uint32_t pe = 0;
    std::memcpy(&pe, image.data() + 0x3C, 4);
    ASSERT_LT(pe + 4 + sizeof(IMAGE_FILE_HEADER), image.size());
    ASSERT_EQ(std::memcmp(image.data() + pe, "PE\0\0", 4), 0);
    IMAGE_FILE_HEADER header;
    std::memcpy(&header, image.data() + pe + 4, sizeof header);
    EXPECT_EQ(header.PointerToSymbolTable, 0u);
    EXPECT_EQ(header.NumberOfSymbols, 0u);
    // The section table follows the optional header, whose size is taken from the file header.
    // With pe at 0x80 and an optional header of 240 bytes it starts at 128 + 4 + 20 + 240 = 392.
    const std::size_t sections = pe + 4 + sizeof header + header.SizeOfOptionalHeader;
    ASSERT_LE(sections + header.NumberOfSections * sizeof(IMAGE_SECTION_HEADER), image.size());
    for (std::size_t i = 0; i < header.NumberOfSections; ++i) {
        IMAGE_SECTION_HEADER section;
        std::memcpy(&section, image.data() + sections + i * sizeof section, sizeof section);
        // A name that fills all eight bytes has no terminating zero, so strnlen bounds the read.
        const std::string name(reinterpret_cast<const char*>(section.Name),
                               strnlen(reinterpret_cast<const char*>(section.Name), 8));
        // A long section name (.debug_info and the like) is a reference into the symbols' strings.
        EXPECT_NE(name.rfind(".debug", 0), 0u) << name;
        // A search back from position 0 can match only at the start, so 0 means that the name has
        // this prefix: "/4" gives 0 and fails, ".text" gives npos and passes.
        EXPECT_NE(name.rfind("/", 0), 0u) << name;
    }
}

}  // namespace
