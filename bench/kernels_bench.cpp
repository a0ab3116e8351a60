// The kernels of a run, one core, on data in memory or in the page cache.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "crc.h"
#include "long_password.h"
#include "transform.h"

namespace {

constexpr std::size_t megabyte = 1 << 20;

// The fixed seed gives the same bytes in every run, so timings can be compared. Only the low byte
// of each 64-bit number is kept.
std::vector<std::uint8_t> random_data(std::size_t n) {
    std::mt19937_64 rng(7);
    std::vector<std::uint8_t> data(n);
    for (auto& byte : data) {
        byte = static_cast<std::uint8_t>(rng());
    }
    return data;
}

// The password, the data and the key stream are prepared outside the loop, so that only apply is
// timed. It works in place, and each pass starts from the bytes that the last one left.
void Transform(benchmark::State& state) {
    make_long_password("benchmark password");
    auto data = random_data(megabyte);
    const KeyStream key(megabyte);
    key_index = 0;
    for (auto _ : state) {
        key.apply(data.data(), data.size());
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(Transform);

void Crc16Body(benchmark::State& state) {
    const auto data = random_data(megabyte);
    for (auto _ : state) {
        // Without this the compiler could drop the calculation, as nothing else uses its result.
        benchmark::DoNotOptimize(keys::crc16_update(0, data.data(), data.size()));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(Crc16Body);

// Measures a short input, where the cost of each call weighs more than it does over a megabyte.
// The text is 40 bytes long, so a million passes count as 40 million bytes.
void Crc16Password(benchmark::State& state) {
    const std::string password = "a forty character password, more or less";
    for (auto _ : state) {
        benchmark::DoNotOptimize(keys::crc16_update(
            0x1234, reinterpret_cast<const std::uint8_t*>(password.data()), password.size()));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(password.size()));
}
BENCHMARK(Crc16Password);

void Crc32(benchmark::State& state) {
    const auto data = random_data(megabyte);
    for (auto _ : state) {
        // Each pass starts from the initial value again, so the passes do not depend on one
        // another.
        benchmark::DoNotOptimize(keys::crc32_update(keys::crc32_initial, data.data(), data.size()));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(Crc32);

}  // namespace

BENCHMARK_MAIN();
