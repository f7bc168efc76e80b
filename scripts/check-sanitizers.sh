#!/usr/bin/env bash
# Builds and runs the whole test suite under the sanitizer presets: asan (AddressSanitizer with
# UndefinedBehaviorSanitizer) and tsan (ThreadSanitizer). Some tests prove something only there:
# a use of freed memory or a data race that a plain build survives by chance.
#
#   scripts/check-sanitizers.sh           # both presets
#   scripts/check-sanitizers.sh asan      # one of them
#   scripts/check-sanitizers.sh --self-test
#                                         # the suite's wrapper against fake build folders
#
# Each preset builds in its own folder (build/asan, build/tsan) and runs there the way
# scripts/test.sh runs the suite: one Xvfb for the editor tests, the x_input tests on servers of
# their own (VELTRANE_JOBS, VELTRANE_X_SERVERS and VELTRANE_X_DISPLAY_BASE as there). Not part of
# scripts/test.sh: it takes several times as long. VELTRANE_SANITIZER_DEBUG_INFO=lines builds with
# line tables only (enough for the reports' stacks), about half the disk of the presets' full
# debug information.
set -euo pipefail
cd "$(dirname "$0")/.."

# The suite's wrapper (run_test_suite of scripts/test-displays.sh, which this script and
# scripts/test.sh run) against fake build folders of shell tests: an x_input test whose first run
# reports a sanitizer error fails the run though its second run passes, and the closing list names
# it; a plain miss of an x_input test is forgiven; a test that leaves anything in its HOME or
# TMPDIR fails the run, the leftover named; the tests see a HOME and a TMPDIR that are not the
# caller's, and no data root of the caller's.
self_test() {
    local scratch failures=0 output status name report
    scratch="$(mktemp -d "${TMPDIR:-/tmp}/check-sanitizers-self-test.XXXXXX")"
    # shellcheck source=scripts/test-displays.sh
    source scripts/test-displays.sh
    resource_file="$scratch/resources.json"
    printf '{"version": {"major": 1, "minor": 0}, "local": [{"x_display": [{"id": "0", "slots": 4}]}]}\n' \
        >"$resource_file"
    # A build folder of one test: its name, its CTest label ("" for none) and its shell script.
    fake_build() {
        mkdir -p "$scratch/$1"
        printf '%s\n' "$3" >"$scratch/$1/test.sh"
        printf 'add_test(%s "/bin/sh" "%s")\n' "$1" "$scratch/$1/test.sh" \
            >"$scratch/$1/CTestTestfile.cmake"
        if [ -n "$2" ]; then
            printf 'set_tests_properties(%s PROPERTIES LABELS "%s")\n' "$1" "$2" \
                >>"$scratch/$1/CTestTestfile.cmake"
        fi
    }
    # expect NAME STATUS TEXT: the wrapper's status on the folder NAME, and a line of its output.
    expect() {
        status=0
        output="$(run_test_suite "$scratch/$1" 2 60 2>&1)" || status=$?
        if [ "$status" -ne "$2" ] || ! grep -qF -- "$3" <<<"$output"; then
            echo "self-test $1: status $status (expected $2), no \"$3\" in:"
            printf '%s\n' "$output" | tail -n 20
            failures=$((failures + 1))
        fi
    }
    local -a reports=(
        "asan:==4242==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010"
        "lsan:==4242==ERROR: LeakSanitizer: detected memory leaks"
        "tsan:WARNING: ThreadSanitizer: data race (pid=4242)"
        "ubsan:/work/x/Source.cpp:12:7: runtime error: signed integer overflow")
    for report in "${reports[@]}"; do
        name="report_${report%%:*}"
        fake_build "$name" x_input "if [ -e '$scratch/$name.ran' ]; then exit 0; fi
touch '$scratch/$name.ran'; echo 'a first line'; echo '${report#*:}'; exit 1"
        expect "$name" 1 "Tests whose first run reported a sanitizer error (no run again forgives them):
$name"
    done
    fake_build flake x_input "if [ -e '$scratch/flake.ran' ]; then exit 0; fi
touch '$scratch/flake.ran'; echo 'the window did not come in time'; exit 1"
    expect flake 0 "Running the x_input tests that failed again:"
    fake_build plain_failure "" "echo '==1==ERROR: AddressSanitizer: SEGV'; exit 1"
    expect plain_failure 1 "1:plain_failure"
    fake_build leaves_home "" 'mkdir -p "$HOME/.local/share/Kestavo/veltrane_vst3" && touch "$HOME/.local/share/Kestavo/veltrane_vst3/db.db3"'
    expect leaves_home 1 "home/.local/share/Kestavo/veltrane_vst3/db.db3"
    fake_build leaves_tmp "" 'touch "$TMPDIR/left-over"'
    expect leaves_tmp 1 "tmp/left-over"
    fake_build own_folders "" "[ \"\$HOME\" != '$HOME' ] && [ \"\$TMPDIR\" != '${TMPDIR:-/tmp}' ] &&
[ -z \"\${VELTRANE_DATA_ROOT:-}\" ] && [ \"\$XDG_DATA_HOME\" = \"\$HOME/.local/share\" ] &&
touch \"\$HOME/written\" && rm \"\$HOME/written\""
    VELTRANE_DATA_ROOT="$scratch/caller-data" expect own_folders 0 "100% tests passed"
    rm -rf "$scratch"
    echo "check-sanitizers self-test: $((${#reports[@]} + 5)) fake suites, $failures failures"
    [ "$failures" -eq 0 ]
}

if [ "${1:-}" = "--self-test" ]; then
    self_test
    exit $?
fi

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
