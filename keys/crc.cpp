#include "crc.h"

#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
#endif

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
    const std::uint32_t low =
        r ^
        (static_cast<std::uint32_t>(data[0]) | (static_cast<std::uint32_t>(data[1]) << 8) |
         (static_cast<std::uint32_t>(data[2]) << 16) | (static_cast<std::uint32_t>(data[3]) << 24));
    return t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
           t[3][data[4]] ^ t[2][data[5]] ^ t[1][data[6]] ^ t[0][data[7]];
}

template <typename Crc>
std::uint32_t sliced(const Tables<Crc>& t, std::uint32_t r, const std::uint8_t* data,
                     std::size_t length) {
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

#if defined(__x86_64__)
// CRC-16/ARC by carry-less multiplication. The CRC-16 register, widened to 32 bits, is the register
// of a reflected CRC-32 over Q(x) = x^16 P(x) (P the CRC-16 polynomial): its upper half stays zero.
// Sixteen-byte lanes of the message are folded forward with constants x^e mod Q; what is left in
// the lane is then fed through the table method from a zero register, which reduces it.
struct FoldConstants {
    std::uint64_t by512_low, by512_high, by128_low, by128_high;
};

// reflect64(x^(e-1) mod Q): in the lane order a 64 x 64 carry-less product carries one factor x
// of its own, which the exponent gives back.
std::uint64_t fold_constant(unsigned e) {
    constexpr std::uint64_t q = (std::uint64_t{1} << 32) | (1u << 31) | (1u << 18) | (1u << 16);
    std::uint64_t remainder = 1;
    for (unsigned i = 0; i + 1 < e; ++i) {
        remainder <<= 1;
        if (remainder & (std::uint64_t{1} << 32)) {
            remainder ^= q;
        }
    }
    std::uint64_t reflected = 0;
    for (unsigned d = 0; d < 32; ++d) {
        if (remainder & (std::uint64_t{1} << d)) {
            reflected |= std::uint64_t{1} << (63 - d);
        }
    }
    return reflected;
}

const FoldConstants& fold_constants() {
    // Folding a lane forward by D bits: its low half moves by D + 64, its high half by D.
    static const FoldConstants constants{fold_constant(512 + 64), fold_constant(512),
                                         fold_constant(128 + 64), fold_constant(128)};
    return constants;
}

// One question to the processor, asked when a checksum first needs the answer.
// __builtin_cpu_supports would link the C runtime's feature probe, which every start of the
// program runs before main() and which asks about a dozen, each a trap to the hypervisor on a
// virtual machine.
bool has_clmul() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_PCLMUL) != 0;
}

__attribute__((target("pclmul,sse2"))) inline __m128i fold(__m128i lane, __m128i constants,
                                                           __m128i next) {
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(lane, constants, 0x00),
                                       _mm_clmulepi64_si128(lane, constants, 0x11)),
                         next);
}

__attribute__((target("pclmul,sse2"))) std::uint32_t folded_crc16(std::uint32_t r,
                                                                  const std::uint8_t*& data,
                                                                  std::size_t& length) {
    const FoldConstants& k = fold_constants();
    const auto load = [](const std::uint8_t* at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    };
    const __m128i by512 =
        _mm_set_epi64x(static_cast<long long>(k.by512_high), static_cast<long long>(k.by512_low));
    const __m128i by128 =
        _mm_set_epi64x(static_cast<long long>(k.by128_high), static_cast<long long>(k.by128_low));
    __m128i lane[4] = {_mm_xor_si128(load(data), _mm_cvtsi32_si128(static_cast<int>(r))),
                       load(data + 16), load(data + 32), load(data + 48)};
    data += 64;
    length -= 64;
    for (; length >= 64; data += 64, length -= 64) {
        for (int i = 0; i < 4; ++i) {
            lane[i] = fold(lane[i], by512, load(data + 16 * i));
        }
    }
    __m128i folded = fold(fold(fold(lane[0], by128, lane[1]), by128, lane[2]), by128, lane[3]);
    for (; length >= 16; data += 16, length -= 16) {
        folded = fold(folded, by128, load(data));
    }
    alignas(16) std::uint8_t rest[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(rest), folded);
    return sliced(crc16_tables, 0, rest, sizeof rest);
}
#endif

}  // namespace

std::uint16_t crc16_combine(std::uint16_t first, std::uint16_t second,
                            std::uint64_t second_length) {
    const auto across = ZeroRun<std::uint16_t>::of(crc16_tables, second_length);
    return static_cast<std::uint16_t>(across.apply(first) ^ second);
}

std::uint16_t crc16_update(std::uint16_t crc, const std::uint8_t* data, std::size_t length) {
#if defined(__x86_64__)
    static const bool clmul = has_clmul();
    if (clmul && length >= 256) {
        const std::uint32_t r = folded_crc16(crc, data, length);
        return static_cast<std::uint16_t>(sliced(crc16_tables, r, data, length));
    }
#endif
    return crc16_update_by_tables(crc, data, length);
}

std::uint16_t crc16_update_by_tables(std::uint16_t crc, const std::uint8_t* data,
                                     std::size_t length) {
    return sliced_update(crc16_tables, crc, data, length);
}

std::uint32_t crc32_update(std::uint32_t crc, const std::uint8_t* data, std::size_t length) {
    return sliced_update(crc32_tables, crc, data, length);
}

}  // namespace keys
