#include "crc.h"

namespace keys {
namespace {

// Slicing by eight: table[k][b] is the register after byte b followed by k zero bytes.
template <typename Crc, typename Step>
constexpr std::array<std::array<Crc, 256>, 8> slicing_tables(Step byte_step) {
    std::array<std::array<Crc, 256>, 8> tables{};
    for (unsigned b = 0; b < 256; ++b) {
        tables[0][b] = byte_step(static_cast<Crc>(b));
    }
    for (unsigned b = 0; b < 256; ++b) {
        for (int k = 1; k < 8; ++k) {
            const Crc previous = tables[static_cast<size_t>(k - 1)][b];
            tables[static_cast<size_t>(k)][b] =
                static_cast<Crc>((previous >> 8) ^ tables[0][previous & 0xFF]);
        }
    }
    return tables;
}

// One byte through the nibble method, from a register that holds only that byte.
constexpr std::uint16_t crc16_byte(std::uint16_t value) {
    std::uint16_t crc = value;
    for (int half = 0; half < 2; ++half) {
        crc = static_cast<std::uint16_t>((crc >> 4) ^ crc16_nibble_table[crc & 0xF]);
    }
    return crc;
}

constexpr std::uint32_t crc32_byte(std::uint32_t value) {
    std::uint32_t crc = value;
    for (int bit = 0; bit < 8; ++bit) {
        crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return crc;
}

constexpr auto crc16_tables = slicing_tables<std::uint16_t>(crc16_byte);
constexpr auto crc32_tables = slicing_tables<std::uint32_t>(crc32_byte);

template <typename Crc>
Crc sliced_update(const std::array<std::array<Crc, 256>, 8>& t, Crc crc, const std::uint8_t* data,
                  std::size_t length) {
    std::uint32_t r = crc;
    while (length >= 8) {
        const std::uint32_t low =
            r ^ (static_cast<std::uint32_t>(data[0]) | (static_cast<std::uint32_t>(data[1]) << 8) |
                 (static_cast<std::uint32_t>(data[2]) << 16) |
                 (static_cast<std::uint32_t>(data[3]) << 24));
        r = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^
            t[4][low >> 24] ^ t[3][data[4]] ^ t[2][data[5]] ^ t[1][data[6]] ^ t[0][data[7]];
        data += 8;
        length -= 8;
    }
    while (length-- > 0) {
        r = (r >> 8) ^ t[0][(r ^ *data++) & 0xFF];
    }
    return static_cast<Crc>(r);
}

}  // namespace

std::uint16_t crc16_update(std::uint16_t crc, const std::uint8_t* data, std::size_t length) {
    return sliced_update(crc16_tables, crc, data, length);
}

std::uint32_t crc32_update(std::uint32_t crc, const std::uint8_t* data, std::size_t length) {
    return sliced_update(crc32_tables, crc, data, length);
}

}  // namespace keys
