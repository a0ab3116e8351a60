# shellcheck shell=bash
# Sourced by the build and test scripts: how many jobs a build and a test run take at once. JOBS,
# when set, gives both; otherwise CMake's own CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL
# are kept where they are set, and each is every core of this machine where it is not. `cmake
# --build` and `ctest` read them when given no -j.
if [ -n "${JOBS:-}" ]; then
    case "$JOBS" in
        *[!0-9]* | 0*) echo "JOBS must be a number of jobs (1 or more), not \"$JOBS\"" >&2; exit 2 ;;
    esac
    export CMAKE_BUILD_PARALLEL_LEVEL=$JOBS CTEST_PARALLEL_LEVEL=$JOBS
fi
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
