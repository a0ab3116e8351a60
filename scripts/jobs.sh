# shellcheck shell=bash
# Sourced by the build and test scripts: how many jobs a build and a test run take at once. Where
# CMake's own CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL are set, they are kept; otherwise
# both are every core of this machine. `cmake --build` and `ctest` read them when given no -j.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
