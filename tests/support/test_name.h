#pragma once
// Names for the rows of a table of cases. GoogleTest and CTest take letters, digits and '_'
// only: a row named with anything else (a backslash, a space, the bytes of a pointer) is dropped
// or garbled on its way to the test runner, and then tests nothing.

#include <cstddef>
#include <string>
#include <string_view>

// The words of a label, letters and digits only, each word capitalised:
// "forty-one, no confirmation" gives "FortyOneNoConfirmation".
inline std::string test_name(std::string_view label) {
    std::string name;
    bool word_start = true;
    for (const char c : label) {
        const bool lower = c >= 'a' && c <= 'z';
        const bool upper = c >= 'A' && c <= 'Z';
        const bool digit = c >= '0' && c <= '9';
        if (!lower && !upper && !digit) {
            word_start = true;
            continue;
        }
        name += word_start && lower ? static_cast<char>(c - 'a' + 'A') : c;
        word_start = false;
    }
    return name;
}

// For a row known by its data alone (a path, a message): its index, then the first words of
// the data, so that rows stay apart and readable.
inline std::string test_name(std::size_t index, std::string_view data) {
    return "Row" + std::to_string(index) + "_" + test_name(data).substr(0, 40);
}
