#pragma once
// The checksums written plainly, the way the format defines them: one nibble (CRC-16/ARC) or one
// bit (CRC-32) at a time. The program's fast kernels must agree with these.

#include <cstdint>
#include <string_view>

inline std::uint16_t reference_crc16(std::string_view bytes, std::uint16_t crc = 0) {
    // The 16-entry table, by four reflected steps of each nibble.
    std::uint16_t table[16];
    for (unsigned n = 0; n < 16; ++n) {
        unsigned value = n;
        for (int step = 0; step < 4; ++step) {
            value = (value & 1) ? (value >> 1) ^ 0xA001u : value >> 1;
        }
        table[n] = static_cast<std::uint16_t>(value);
    }
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        std::uint16_t r = table[crc & 0xF];
        crc = static_cast<std::uint16_t>((crc >> 4) ^ r ^ table[b & 0xF]);
        r = table[crc & 0xF];
        crc = static_cast<std::uint16_t>((crc >> 4) ^ r ^ table[(b >> 4) & 0xF]);
    }
    return crc;
}

inline std::uint32_t reference_crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        }
    }
    return ~crc;
}
