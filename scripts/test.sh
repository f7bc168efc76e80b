#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build_dir="${VELTRANE_BUILD_DIR:-build/dev}"
jobs="${VELTRANE_JOBS:-$(nproc)}"

cmake --preset dev -B "$build_dir" >/dev/null
# Every C++ file of the tree keeps the house format (.clang-format at the root).
cmake --build "$build_dir" --target format-check
cmake --build "$build_dir" --parallel "$jobs"
# The suite includes fuzz.replay.*: the seed corpus and the reproducers of fuzz/ run through the
# fuzz harnesses, built here with the normal compiler.
ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" --timeout 900
