# The X servers and the CTest run of the whole suite, shared by scripts/test.sh,
# scripts/check-sanitizers.sh, scripts/editor-shot.sh and tests/support/own-display.sh. Sourced,
# not run:
#
#     source scripts/test-displays.sh
#     start_test_displays BUILD_DIR X_SERVERS   # the suite's servers and CTest resource file
#     run_test_suite BUILD_DIR JOBS TIMEOUT     # every test, with the x_input tests' retry, in
#                                               # a HOME and a TMPDIR of the suite's own
#
# Every server started here is stopped when the sourcing shell exits (its EXIT trap).

# start_xvfb FIRST LAST [SCREEN]: starts Xvfb (screen SCREEN, default 1280x1024x24, with GLX) on
# the first free display number of FIRST..LAST and waits for it; sets xvfb_number and xvfb_pid, or
# fails. Two X servers started on one number at the same moment can both come up
# (the later one takes over the socket), so the number's flock /tmp/.veltrane-x<N>.lock is taken
# first and held by this shell while it runs (the tests' own servers, OwnXServer, take it too); a
# number whose X lock or socket exists belongs to someone else. The server is ours once its lock
# file holds its pid and its socket is there.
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
        Xvfb ":${number}" -screen 0 "${3:-1280x1024x24}" +extension GLX -nolisten tcp -noreset \
            >/dev/null 2>&1 &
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
        wait "$xvfb_pid" 2>/dev/null
        exec {claim}>&-
    done
    echo "no free X display number for Xvfb in :$1 to :$2" >&2
    return 1
}

# A server that has already gone was waited for by the shell, and its pid may be another
# process's by now (on a busy machine pids come round within minutes): only an Xvfb is stopped.
stop_test_displays() {
    local pid
    for pid in "${xvfb_pids[@]}"; do
        if [ "$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | cut -d' ' -f1)" = "Xvfb" ]; then
            kill "$pid" 2>/dev/null
        fi
    done
    wait 2>/dev/null || true
    xvfb_pids=()
}

xvfb_pids=()
trap stop_test_displays EXIT

# The suite's servers. One Xvfb for every test but the x_input ones: the editor tests paint real
# windows and draw through OpenGL (Mesa's llvmpipe in software); a test that needs OpenGL fails
# without a context, so the server must run. Its number is the first free one of fifty from 90
# (or from VELTRANE_X_DISPLAY).
#
# The tests that drive the display with real X input and read its pixels (label x_input) each need
# a display to themselves: XTest input goes to whichever window has the focus. They run on servers
# of their own, X_SERVERS of them from VELTRANE_X_DISPLAY_BASE (default 500; 300 to 399 are
# scripts/editor-shot.sh's), one per slot of the CTest
# resource "x_display" in the resource file written here (resource_file, an absolute path);
# their launcher (tests/support/own-display.sh) gives each test its slot's display. So they run
# in parallel with each other and with the rest. The tests that open the plug-in's editor in a
# host (veltrane_add_tests EDITORS) also take a slot of the resource "editors", of which there are
# half as many, and at most three a core the run may use (VELTRANE_EDITOR_TESTS): they start
# first, and run beside the suite's short tests rather than sixteen at once (on two cores, sixteen
# such tests drawing in software at once kept one of them from its picture for a minute). On two
# cores, sixteen tests at once, the same build side by side: with eight editors one of them missed
# its minute in each run and ran again at the suite's end (387 s and 30 s more), with six none did
# (388 s); with four the editors were the suite's last tests (413 s).
start_test_displays() {
    local build_dir="$1" count="$2" base next slots="" editors _
    local main_display="${VELTRANE_X_DISPLAY:-90}"
    start_xvfb "$main_display" "$((main_display + 50))" || return 1
    export DISPLAY=":${xvfb_number}"
    export LIBGL_ALWAYS_SOFTWARE=1
    base="${VELTRANE_X_DISPLAY_BASE:-500}"
    mkdir -p "$build_dir/Testing"
    # Absolute: ctest reads it from the build folder (--test-dir).
    resource_file="$(cd "$build_dir/Testing" && pwd)/x-displays.json"
    editors="$(((count + 1) / 2 < $(nproc) * 3 ? (count + 1) / 2 : $(nproc) * 3))"
    editors="${VELTRANE_EDITOR_TESTS:-$editors}"
    next="$base"
    for _ in $(seq 1 "$count"); do
        start_xvfb "$next" "$((base + 199))" || return 1
        next=$((xvfb_number + 1))
        slots="${slots:+$slots, }{\"id\": \"${xvfb_number}\", \"slots\": 1}"
    done
    printf '{"version": {"major": 1, "minor": 0}, "local": [{"x_display": [%s], %s}]}\n' "$slots" \
        "\"editors\": [{\"id\": \"0\", \"slots\": ${editors}}]" \
        >"$resource_file"
}

# Lists, one a line, the tests of a CTest log (Testing/Temporary/LastTest.log) whose output holds
# a sanitizer's report: AddressSanitizer, LeakSanitizer, ThreadSanitizer or
# UndefinedBehaviorSanitizer. Such a failure is a fault found, never a busy machine's miss.
sanitizer_reports() {
    [ -f "$1" ] || return 0
    awk '
        /^[0-9]+\/[0-9]+ Test: / { sub(/^[0-9]+\/[0-9]+ Test: /, ""); name = $0; next }
        /^==[0-9]+==ERROR: (AddressSanitizer|LeakSanitizer)/ ||
            /^WARNING: ThreadSanitizer: / ||
            /^SUMMARY: (AddressSanitizer|LeakSanitizer|ThreadSanitizer|UndefinedBehaviorSanitizer)/ ||
            /:[0-9]+:[0-9]+: runtime error: / {
            if (name != "") print name
        }' "$1" | sort -u
}

# Where the suite's HOME and TMPDIR go: VELTRANE_SUITE_TMPDIR when set, else the machine's shared
# memory (/dev/shm, a tmpfs) when it and the memory have room for them, else TMPDIR. The tests
# create, sync and remove a great many files (catalogues, libraries, data folders, archives); on a
# disk's file system that is the kernel's time (ext4 looks for a free inode among those just
# freed), and the editors of the x_input tests draw on while they wait for it. On 13 cores the
# x_input tests took 544 s of CPU time with the folders on ext4 against 381 s in memory, the
# others 525 s against 424 s, all passing; at its fullest the suite held 1.5 GB there.
suite_folder_parent() {
    local room memory
    if [ -n "${VELTRANE_SUITE_TMPDIR:-}" ]; then
        echo "$VELTRANE_SUITE_TMPDIR"
        return
    fi
    # A test may run a program it writes in its TMPDIR: not on a folder mounted noexec.
    if [ -d /dev/shm ] && [ -w /dev/shm ] && [ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ] &&
        ! awk '$2 == "/dev/shm" { print $4 }' /proc/mounts | grep -qw noexec; then
        room="$(df -Pk /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }')"
        memory="$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null)"
        # In kB: 3 GB free there and 4 GB of memory available.
        if [ "${room:-0}" -ge 3145728 ] && [ "${memory:-0}" -ge 4194304 ]; then
            echo /dev/shm
            return
        fi
    fi
    echo "${TMPDIR:-/tmp}"
}

# Runs every test of the build on the servers of start_test_displays; its status is the suite's.
# The x_input tests wait for a busy machine's windows, paints and timers within bounds; one that
# missed a bound is run again, up to three runs in all, and a fault that repeats still fails. A
# failure of any other test stands, and so does one whose first output holds a sanitizer's report
# (sanitizer_reports): no run after it forgives it. The failures are listed again at the end,
# where a reader of the log's tail sees them.
#
# The tests run with a HOME and a TMPDIR of their own (and the XDG data, config and state folders
# in that HOME), so that no test reaches the user's plug-in data; each test must remove what it
# wrote there, and anything left in either after the run fails the suite, listed at the end. The
# XDG cache is the build's Testing/Cache (Mesa's and fontconfig's caches stay warm from run to
# run), and the JUCE text check keeps its findings where it keeps them for the user. Mesa's
# software renderer draws in the thread that renders (LP_NUM_THREADS=0, unless set): the suite
# runs several tests per core, so a context's own rasterizer threads (one per core the run may
# use) find no idle core and only add their hand-overs (the editor shot tool's tests took about a
# tenth longer with them on two cores).
run_test_suite() {
    local build_dir="$1" jobs="$2" timeout="$3" status=0 failed_log failed_first x_tests
    local failed_names others retried reported="" suite_root home tmp cache left
    failed_log="$build_dir/Testing/Temporary/LastTestsFailed.log"
    rm -f "$failed_log"
    suite_root="$(mktemp -d "$(suite_folder_parent)/veltrane-suite.XXXXXX")" || return 1
    echo "The suite's HOME and TMPDIR are in $(dirname "$suite_root")"
    home="$suite_root/home"
    tmp="$suite_root/tmp"
    mkdir -p "$home" "$tmp" "$build_dir/Testing/Cache"
    cache="$(cd "$build_dir/Testing/Cache" && pwd)"
    local -a suite_env=(-u VELTRANE_DATA_ROOT HOME="$home" TMPDIR="$tmp"
        XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config"
        XDG_STATE_HOME="$home/.local/state" XDG_CACHE_HOME="$cache"
        LP_NUM_THREADS="${LP_NUM_THREADS:-0}"
        VELTRANE_JUCE_TEXT_CACHE="${VELTRANE_JUCE_TEXT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/veltrane/juce-text-check}")
    env "${suite_env[@]}" ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" \
        --timeout "$timeout" --resource-spec-file "$resource_file" || status=$?
    failed_first="$(mktemp)"
    if [ -f "$failed_log" ]; then cp "$failed_log" "$failed_first"; fi
    if [ "$status" -ne 0 ] && [ -s "$failed_first" ]; then
        failed_names="$(cut -d: -f2- "$failed_first")"
        # Read before any other ctest command, each of which writes a log of its own.
        reported="$(sanitizer_reports "$build_dir/Testing/Temporary/LastTest.log" |
            grep -xFf <(printf '%s\n' "$failed_names") || true)"
        x_tests="$(mktemp)"
        ctest --test-dir "$build_dir" -N --label-regex x_input |
            sed -n 's/^ *Test *#[0-9]*: //p' >"$x_tests"
        others=$(grep -cvxFf "$x_tests" <<<"$failed_names" || true)
        retried=$(grep -cxFf "$x_tests" <<<"$failed_names" || true)
        rm -f "$x_tests"
        status=0
        if [ "$others" -gt 0 ] || [ -n "$reported" ]; then status=1; fi
        if [ "$retried" -gt 0 ]; then
            echo "Running the x_input tests that failed again:"
            env "${suite_env[@]}" ctest --test-dir "$build_dir" --output-on-failure \
                --parallel "$jobs" --timeout "$timeout" --resource-spec-file "$resource_file" \
                --rerun-failed --label-regex x_input --repeat until-pass:2 || status=1
        fi
    fi
    left="$(cd "$suite_root" && find home tmp -mindepth 1 \( -type d -empty -o ! -type d \) \
        2>/dev/null | sort | head -n 40)"
    rm -rf "$suite_root"
    if [ -n "$left" ]; then status=1; fi
    if [ "$status" -ne 0 ]; then
        if [ -s "$failed_first" ]; then
            echo "Tests that failed (x_input ones that passed when run again above are not failures):"
            cat "$failed_first"
        fi
        if [ -n "$reported" ]; then
            echo "Tests whose first run reported a sanitizer error (no run again forgives them):"
            printf '%s\n' "$reported"
        fi
        if [ -n "$left" ]; then
            echo "The suite left these in its HOME or TMPDIR (a test must remove what it writes):"
            printf '%s\n' "$left"
        fi
    fi
    rm -f "$failed_first"
    return "$status"
}
