#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build_dir="${VELTRANE_BUILD_DIR:-build/dev}"
jobs="${VELTRANE_JOBS:-$(nproc)}"

# The compiler cache keys paths relative to the checkout and leaves the build folder out, so a
# fresh clone in another folder (as CI makes) reuses what an earlier build compiled. 10 GB holds
# the dev, asan and tsan builds of the whole tree.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=true
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-10G}"

cmake --preset dev -B "$build_dir" >/dev/null
# Every C++ file of the tree keeps the house format (.clang-format at the root).
cmake --build "$build_dir" --target format-check
cmake --build "$build_dir" --parallel "$jobs"
# One Xvfb for the whole suite: the editor tests paint real windows and draw through OpenGL (Mesa's
# llvmpipe in software). A test that needs OpenGL fails without a context, so the server must run.
display_number=""
for candidate in $(seq 90 140); do
    if [ ! -e "/tmp/.X${candidate}-lock" ] && [ ! -e "/tmp/.X11-unix/X${candidate}" ]; then
        display_number="$candidate"
        break
    fi
done
if [ -z "$display_number" ]; then
    echo "no free X display number for Xvfb" >&2
    exit 1
fi
Xvfb ":${display_number}" -screen 0 1280x1024x24 +extension GLX -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X${display_number}" ] && break
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
        echo "Xvfb did not start on :${display_number}" >&2
        exit 1
    fi
    sleep 0.1
done
export DISPLAY=":${display_number}"
export LIBGL_ALWAYS_SOFTWARE=1

# The suite includes fuzz.replay.*: the seed corpus and the reproducers of fuzz/ run through the
# fuzz harnesses, built here with the normal compiler.
status=0
failed_log="$build_dir/Testing/Temporary/LastTestsFailed.log"
failed_first="$(mktemp)"
rm -f "$failed_log"
ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" --timeout 900 \
    --label-exclude x_input || status=$?
if [ -f "$failed_log" ]; then cp "$failed_log" "$failed_first"; fi
rm -f "$failed_log"
# Then, one at a time, the tests that drive the display with real X input and read its pixels
# (label x_input). They wait for a busy machine's windows, paints and timers within bounds, and
# one that misses a bound once is run again, up to three runs; a fault that repeats still fails.
ctest --test-dir "$build_dir" --output-on-failure --timeout 900 --label-regex x_input \
    --repeat until-pass:3 || status=$?
# The failures of both runs once more at the end, where a reader of the log's tail sees them.
if [ "$status" -ne 0 ]; then
    echo "Tests that failed:"
    cat "$failed_first" 2>/dev/null || true
    cat "$failed_log" 2>/dev/null || true
fi
rm -f "$failed_first"
exit "$status"
