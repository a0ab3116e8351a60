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
using Tables = std::array<std::array<Crc, 256>, 8>;

// Eight bytes through the register: the register meets the first four, and the table for each
// byte's distance from the end of the step carries that byte the rest of the way.
template <typename Crc>
inline std::uint32_t step8(const Tables<Crc>& t, std::uint32_t r, const std::uint8_t* data) {
    const std::uint32_t low = r ^ (static_cast<std::uint32_t>(data[0]) | (static_cast<std::uint32_t>(data[1]) << 8) |
                                   (static_cast<std::uint32_t>(data[2]) << 16) |
                                   (static_cast<std::uint32_t>(data[3]) << 24));
    return t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
           t[3][data[4]] ^ t[2][data[5]] ^ t[1][data[6]] ^ t[0][data[7]];
}

template <typename Crc>
std::uint32_t sliced(const Tables<Crc>& t, std::uint32_t r, const std::uint8_t* data, std::size_t length) {
    for (; length >= 8; data += 8, length -= 8) {
        r = step8(t, r, data);
    }
    while (length-- > 0) {
        r = (r >> 8) ^ t[0][(r ^ *data++) & 0xFF];
    }
    return r;
}

// The register's change over a run of zero bytes is linear: a matrix, one column per register bit.
template <typename Crc>
struct ZeroRun {
    std::array<std::uint32_t, sizeof(Crc) * 8> column{};

    std::uint32_t apply(std::uint32_t r) const {
        std::uint32_t out = 0;
        for (std::size_t bit = 0; r != 0; ++bit, r >>= 1) {
            if (r & 1) {
                out ^= column[bit];
            }
        }
        return out;
    }
    ZeroRun then(const ZeroRun& next) const {
        ZeroRun both;
        for (std::size_t bit = 0; bit < column.size(); ++bit) {
            both.column[bit] = next.apply(column[bit]);
        }
        return both;
    }
    static ZeroRun of(const Tables<Crc>& t, std::size_t bytes) {
        ZeroRun one;  // a single zero byte
        ZeroRun result;
        for (std::size_t bit = 0; bit < one.column.size(); ++bit) {
            const std::uint32_t r = std::uint32_t{1} << bit;
            one.column[bit] = (r >> 8) ^ t[0][r & 0xFF];
            result.column[bit] = r;
        }
        for (; bytes != 0; bytes >>= 1, one = one.then(one)) {
            if (bytes & 1) {
                result = result.then(one);
            }
        }
        return result;
    }
};

template <typename Crc>
Crc sliced_update(const Tables<Crc>& t, Crc crc, const std::uint8_t* data, std::size_t length) {
    constexpr std::size_t lanes = 4;
    constexpr std::size_t worth_it = 64 * 1024;
    std::uint32_t r = crc;
    if (length >= worth_it) {
        // Four stretches at once, each with a register of its own, so that the table lookups of
        // one do not wait for another's. A register carried past the later stretches is the same
        // register moved over as many zero bytes, XOR what those stretches give from zero.
        const std::size_t stretch = length / lanes / 8 * 8;
        std::uint32_t lane[lanes] = {r};
        for (std::size_t at = 0; at < stretch; at += 8) {
            for (std::size_t k = 0; k < lanes; ++k) {
                lane[k] = step8(t, lane[k], data + k * stretch + at);
            }
        }
        const ZeroRun<Crc> across = ZeroRun<Crc>::of(t, stretch);
        r = lane[0];
        for (std::size_t k = 1; k < lanes; ++k) {
            r = across.apply(r) ^ lane[k];
        }
        data += lanes * stretch;
        length -= lanes * stretch;
    }
    return static_cast<Crc>(sliced(t, r, data, length));
}

}  // namespace

std::uint16_t crc16_update(std::uint16_t crc, const std::uint8_t* data, std::size_t length) {
    return sliced_update(crc16_tables, crc, data, length);
}

std::uint32_t crc32_update(std::uint32_t crc, const std::uint8_t* data, std::size_t length) {
    return sliced_update(crc32_tables, crc, data, length);
}

}  // namespace keys
