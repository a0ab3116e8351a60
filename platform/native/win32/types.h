#pragma once
// The real program is built on Windows' own headers: these stand in for the stand-in's types,
// handles and constants, so that the program's code and the framework classes see Windows itself.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
