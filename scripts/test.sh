#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build_dir="${VELTRANE_BUILD_DIR:-build/dev}"
jobs="${VELTRANE_JOBS:-$(nproc)}"
# Most tests wait (for a window, a paint, a timer, a file, another thread) more than they compute,
# so the suite runs four per core, up to sixteen at once or one per core beyond that.
test_jobs="${VELTRANE_TEST_JOBS:-$((jobs * 4 < 16 ? jobs * 4 : (jobs > 16 ? jobs : 16)))}"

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
# Starts Xvfb on the first free display number of FIRST..LAST and waits for it; sets xvfb_number
# and xvfb_pid, or fails. Two X servers started on one number at the same moment can both come up
# (the later one takes over the socket), so the number's flock /tmp/.veltrane-x<N>.lock is taken
# first and held by this script while it runs (tests/support/own-display.sh and the tests' own
# servers take it too); a number whose X lock or socket exists belongs to someone else. The server
# is ours once its lock file holds its pid and its socket is there.
start_xvfb() {
    local number claim
    for number in $(seq "$1" "$2"); do
        if [ -e "/tmp/.X${number}-lock" ] || [ -e "/tmp/.X11-unix/X${number}" ]; then
            continue
        fi
        exec {claim}>>"/tmp/.veltrane-x${number}.lock" || continue
        if ! flock -n "$claim" || [ -e "/tmp/.X${number}-lock" ] ||
            [ -e "/tmp/.X11-unix/X${number}" ]; then
            exec {claim}>&-
            continue
        fi
        # -noreset: a server resets when its last client leaves, and drops the clients that
        # connect meanwhile (a test then ends on SIGPIPE or cannot open the display).
        Xvfb ":${number}" -screen 0 1280x1024x24 +extension GLX -nolisten tcp -noreset >/dev/null 2>&1 &
        xvfb_pid=$!
        xvfb_pids+=("$xvfb_pid")
        while kill -0 "$xvfb_pid" 2>/dev/null; do
            if [ -S "/tmp/.X11-unix/X${number}" ] &&
                [ "$(tr -d ' \n' <"/tmp/.X${number}-lock" 2>/dev/null)" = "$xvfb_pid" ]; then
                xvfb_number="$number"
                return 0
            fi
            sleep 0.05
        done
        exec {claim}>&-
    done
    echo "no free X display number for Xvfb in :$1 to :$2" >&2
    return 1
}
xvfb_pids=()
trap 'for pid in "${xvfb_pids[@]}"; do kill "$pid" 2>/dev/null; done; wait 2>/dev/null || true' EXIT

# One Xvfb for the suite: the editor tests paint real windows and draw through OpenGL (Mesa's
# llvmpipe in software). A test that needs OpenGL fails without a context, so the server must run.
# On the first free number from :90 (or from VELTRANE_X_DISPLAY), among fifty.
main_display="${VELTRANE_X_DISPLAY:-90}"
start_xvfb "$main_display" "$((main_display + 50))"
export DISPLAY=":${xvfb_number}"
export LIBGL_ALWAYS_SOFTWARE=1

# The tests that drive the display with real X input and read its pixels (label x_input) each
# need a display to themselves: XTest input goes to whichever window has the focus. They run on
# servers of their own, one Xvfb per slot of the CTest resource "x_display" (the resource file
# below); a slot serves one such test at a time, and their launcher (tests/support/own-display.sh)
# gives the test its slot's display. So they run in parallel with each other and with the rest.
x_servers="${VELTRANE_X_SERVERS:-$test_jobs}"
# From :500 up (300 to 399 are scripts/editor-shot.sh's, whose test counts the servers there).
x_base="${VELTRANE_X_DISPLAY_BASE:-500}"
mkdir -p "$build_dir/Testing"
# Absolute: ctest reads it from the build folder (--test-dir).
resource_file="$(cd "$build_dir/Testing" && pwd)/x-displays.json"
slots=""
next="$x_base"
for _ in $(seq 1 "$x_servers"); do
    start_xvfb "$next" "$((x_base + 199))"
    next=$((xvfb_number + 1))
    slots="${slots:+$slots, }{\"id\": \"${xvfb_number}\", \"slots\": 1}"
done
printf '{"version": {"major": 1, "minor": 0}, "local": [{"x_display": [%s]}]}\n' "$slots" \
    >"$resource_file"

# The suite includes fuzz.replay.*: the seed corpus and the reproducers of fuzz/ run through the
# fuzz harnesses, built here with the normal compiler.
status=0
failed_log="$build_dir/Testing/Temporary/LastTestsFailed.log"
rm -f "$failed_log"
ctest --test-dir "$build_dir" --output-on-failure --parallel "$test_jobs" --timeout 900 \
    --resource-spec-file "$resource_file" || status=$?
failed_first="$(mktemp)"
if [ -f "$failed_log" ]; then cp "$failed_log" "$failed_first"; fi
# The x_input tests wait for a busy machine's windows, paints and timers within bounds; one that
# missed a bound is run again, up to three runs in all, and a fault that repeats still fails.
# A failure of any other test stands.
if [ "$status" -ne 0 ] && [ -s "$failed_first" ]; then
    x_tests="$(mktemp)"
    ctest --test-dir "$build_dir" -N --label-regex x_input |
        sed -n 's/^ *Test *#[0-9]*: //p' >"$x_tests"
    failed_names="$(cut -d: -f2- "$failed_first")"
    others=$(grep -cvxFf "$x_tests" <<<"$failed_names" || true)
    retried=$(grep -cxFf "$x_tests" <<<"$failed_names" || true)
    rm -f "$x_tests"
    status=0
    if [ "$others" -gt 0 ]; then status=1; fi
    if [ "$retried" -gt 0 ]; then
        ctest --test-dir "$build_dir" --output-on-failure --parallel "$test_jobs" --timeout 900 \
            --resource-spec-file "$resource_file" --rerun-failed --label-regex x_input \
            --repeat until-pass:2 || status=1
    fi
fi
# The failures once more at the end, where a reader of the log's tail sees them.
if [ "$status" -ne 0 ]; then
    echo "Tests that failed (x_input ones that passed when run again above are not failures):"
    cat "$failed_first"
fi
rm -f "$failed_first"
exit "$status"
