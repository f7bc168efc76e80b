#!/usr/bin/env bash
# Builds and runs the whole test suite under the sanitizer presets: asan (AddressSanitizer with
# UndefinedBehaviorSanitizer) and tsan (ThreadSanitizer). Some tests prove something only there:
# a use of freed memory or a data race that a plain build survives by chance.
#
#   scripts/check-sanitizers.sh           # both presets
#   scripts/check-sanitizers.sh asan      # one of them
#
# Each preset builds in its own folder (build/asan, build/tsan) and runs there the way
# scripts/test.sh runs the suite: one Xvfb for the editor tests, the x_input tests on servers of
# their own (VELTRANE_JOBS, VELTRANE_X_SERVERS and VELTRANE_X_DISPLAY_BASE as there). Not part of
# scripts/test.sh: it takes several times as long. VELTRANE_SANITIZER_DEBUG_INFO=lines builds with
# line tables only (enough for the reports' stacks), about half the disk of the presets' full
# debug information.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs="${VELTRANE_JOBS:-$(nproc)}"
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(asan tsan)

source scripts/test-displays.sh
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}"

status=0
for preset in "${presets[@]}"; do
    case "$preset" in
        asan | tsan) ;;
        *)
            echo "usage: scripts/check-sanitizers.sh [asan] [tsan]" >&2
            exit 2
            ;;
    esac
    echo "== $preset"
    build_dir="build/$preset"
    cmake --preset "$preset" -B "$build_dir" \
        ${VELTRANE_SANITIZER_DEBUG_INFO:+-DVELTRANE_DEBUG_INFO=$VELTRANE_SANITIZER_DEBUG_INFO} >/dev/null
    cmake --build "$build_dir" --parallel "$jobs"
    # The suite as scripts/test.sh runs it, on X servers of its own. A report fails the test
    # that caused it; the leaks and races inside JUCE's and the system's own code that the
    # sanitizers report are in tests/sanitizers/, which every test reads (cmake/VeltraneTargets.cmake).
    start_test_displays "$build_dir" "${VELTRANE_X_SERVERS:-$jobs}"
    run_test_suite "$build_dir" "$jobs" 1800 || status=1
    stop_test_displays
done
exit "$status"
