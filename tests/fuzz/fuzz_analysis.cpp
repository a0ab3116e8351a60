// Arbitrary bytes as a chosen file: the analysis, the naming and, for what looks encrypted, the
// password check and the decryption.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "analysis.h"
#include "files/new_file.h"
#include "format.h"
#include "fuzz_drive.h"
#include "long_password.h"
#include "paths/win_path.h"
#include "transform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string drive = make_fuzz_drive();
    // The first byte picks the file's name, so that the naming rules meet the content too.
    static const char* const names[] = {"INPUT.BIN", "README", "DATA.AB!", "INDEX.HTML!",
                                        "NOTES.",    "X.C",    "Y.CC!"};
    const std::size_t pick = size > 0 ? data[0] % (sizeof names / sizeof *names) : 0;
    const std::string name = names[pick];
    // The host file is named as the file system names it: without trailing dots.
    const std::string host_name = name.substr(0, name.find_last_not_of('.') + 1);
    {
        std::ofstream(drive + "/DOCS/" + host_name, std::ios::binary)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    set_magic();
    input_file = "C:\\DOCS\\" + name;
    uppercase_path(input_file);
    platform::HeldFile input;
    if (analyse_input(input) != static_cast<std::int64_t>(size) ||
        file_size != static_cast<std::int64_t>(size)) {
        __builtin_trap();
    }
    // A derived name that may be created names an entry of the input's folder, C:\DOCS.
    if (check_output_name(input) == OutputCheck::free) {
        const auto named = winpath::normalise(output_file);
        if (!named || named->components.size() != 2 ||
            !winpath::equal_fold(named->components[0], "DOCS")) {
            __builtin_trap();
        }
    }
    if (eflag == 1) {
        make_long_password("fuzzing password");
        const int checked = check_password(input, "fuzzing password");
        if (checked == -1) {
            __builtin_trap();  // the file is there and readable
        }
        if (checked == 1 || size >= 20) {
            platform::NewFile out;
            if (out.create_beside(input) != 0) {
                __builtin_trap();
            }
            key_index = 0;
            std::uint16_t written_crc = 0;
            const std::int64_t body = static_cast<std::int64_t>(size) - header_size;
            if (transform_body(input.file(), header_size, input.size(), out, written_crc) !=
                    (body > 0 ? body : 0) ||
                out.size() != (body > 0 ? body : 0)) {
                __builtin_trap();
            }
        }
    }
    std::remove((drive + "/DOCS/" + host_name).c_str());
    return 0;
}
