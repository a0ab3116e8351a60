#pragma once
// The long password: the key stream of one run, made from the password and the hugekey.

#include <array>
#include <cstdint>

namespace keys {

// Entry n is password byte n mod L, widened as a signed 8-bit value, XOR hugekey entry n; only
// its low 8 bits reach a file. Zero at start.
extern std::array<std::int32_t, 1000> long_password;

}  // namespace keys

void make_long_password(const char* password);
// Overwrites the long password once a run is over: it is the key to the run's file.
void forget_long_password();
