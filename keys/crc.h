#pragma once
// The two checksums of the program.
//
// CRC-16/ARC: reflected polynomial 0xA001, register starting at 0, no final inversion. It is
// defined nibble by nibble from a 16-entry table; the byte-wise tables used here are derived from
// that one, so every method gives the same value.
// CRC-32: reflected polynomial 0xEDB88320, register starting at 0xFFFFFFFF, inverted at the end.

#include <array>
#include <cstddef>
#include <cstdint>

namespace keys {

// Entry n is what four reflected steps make of n (T[1] = 0xCC01, T[8] = 0xA001, T[15] = 0x4400).
inline constexpr std::array<std::uint16_t, 16> crc16_nibble_table = [] {
    std::array<std::uint16_t, 16> table{};
    for (unsigned n = 0; n < 16; ++n) {
        unsigned value = n;
        for (int step = 0; step < 4; ++step) {
            value = (value & 1) ? (value >> 1) ^ 0xA001u : value >> 1;
        }
        table[n] = static_cast<std::uint16_t>(value);
    }
    return table;
}();

// Feeds bytes into a CRC-16/ARC register.
std::uint16_t crc16_update(std::uint16_t crc, const std::uint8_t* data, std::size_t length);

// The same by the table method alone, as on a processor without carry-less multiplication.
std::uint16_t crc16_update_by_tables(std::uint16_t crc, const std::uint8_t* data,
                                     std::size_t length);

// The register for two stretches fed one after the other, from the registers each gives when fed
// from zero on its own: parts of a message can be checked side by side.
std::uint16_t crc16_combine(std::uint16_t first, std::uint16_t second, std::uint64_t second_length);

// Feeds bytes into a CRC-32 register (kept uninverted between calls).
std::uint32_t crc32_update(std::uint32_t crc, const std::uint8_t* data, std::size_t length);

inline constexpr std::uint32_t crc32_initial = 0xFFFFFFFFu;
inline constexpr std::uint32_t crc32_final(std::uint32_t crc) {
    return ~crc;
}

}  // namespace keys
