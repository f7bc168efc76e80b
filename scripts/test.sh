#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build_dir="${VELTRANE_BUILD_DIR:-build/dev}"
jobs="${VELTRANE_JOBS:-$(nproc)}"
# Most tests wait (for a window, a paint, a timer, a file, another thread) more than they compute,
# so the suite runs eight per core, up to sixteen at once or one per core beyond that (on two
# cores sixteen at once took 517 s where eight took 565 s, the cores busy 81 % against 70 %).
test_jobs="${VELTRANE_TEST_JOBS:-$((jobs * 8 < 16 ? jobs * 8 : (jobs > 16 ? jobs : 16)))}"

# The compiler cache's keys are set where the build sets up its launcher
# (cmake/VeltraneBuildSpeed.cmake); 10 GB holds the dev, asan and tsan builds of the whole tree.
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-10G}"

cmake --preset dev -B "$build_dir" >/dev/null
# Every C++ file of the tree keeps the house format (.clang-format at the root).
cmake --build "$build_dir" --target format-check
cmake --build "$build_dir" --parallel "$jobs"
source scripts/test-displays.sh
start_test_displays "$build_dir" "${VELTRANE_X_SERVERS:-$test_jobs}"
# The suite includes fuzz.replay.*: the seed corpus and the reproducers of tests/fuzz/ run through
# the fuzz harnesses, built here with the normal compiler.
status=0
run_test_suite "$build_dir" "$test_jobs" 900 || status=$?
exit "$status"
