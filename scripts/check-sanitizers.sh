#!/usr/bin/env bash
# Builds and runs the whole test suite under the sanitizer presets: asan (AddressSanitizer with
# UndefinedBehaviorSanitizer) and tsan (ThreadSanitizer). Some tests prove something only there:
# a use of freed memory or a data race that a plain build survives by chance.
#
#   scripts/check-sanitizers.sh           # both presets
#   scripts/check-sanitizers.sh asan      # one of them
#
# Each preset builds in its own folder (build/asan, build/tsan). Not part of scripts/test.sh:
# it takes several times as long.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs="${VELTRANE_JOBS:-$(nproc)}"
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(asan tsan)

for preset in "${presets[@]}"; do
    case "$preset" in
        asan | tsan) ;;
        *)
            echo "usage: scripts/check-sanitizers.sh [asan] [tsan]" >&2
            exit 2
            ;;
    esac
    echo "== $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --parallel "$jobs"
    # A report fails the test that caused it.
    ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}" \
        TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}" \
        ctest --preset "$preset" --parallel "$jobs" --timeout 1800
done
