#!/usr/bin/env bash
# Measures what a clean build and the test suite cost on a small machine: builds a fresh clone of
# a revision of this repository with the compiler cache (and the JUCE text check's) off, pinned to two cores, then runs the
# whole suite there the way scripts/test.sh does, and prints both times (the build's as soon as it
# ends), the machine's load while it ran and, when the revision has it, the time of the check that
# compiles every source of the unity batches on its own.
#
#     scripts/build-time.sh [--rev REV] [--cores LIST] [--ci] [--keep] [--logs DIR]
#
# --rev REV     the revision to clone (default HEAD; commit it first, the work tree is not used)
# --cores LIST  the cores to pin to, as taskset takes them (default 0,1); two runs on other cores
#               compare two revisions side by side: --rev OLD --cores 0,1 & --rev NEW --cores 2,3
# --ci          run the whole of .ci/run there instead (the clang build of the fuzz harnesses,
#               the tree, the check of the unity batches' sources, the suite), and print each
#               step's time and the whole run's
# --keep        keep the clone (its path is printed) instead of deleting it
# --logs DIR    keep the logs in DIR: the build's and the suite's output, the build's .ninja_log
#               (each step's start and end) and its steps by cost (steps.txt), CTest's log of the
#               suite and each test's time (tests.txt, slowest first), and the load average every
#               30 s. A run that fails keeps them without --logs (the folder is printed).
set -euo pipefail

# The whole script is one function, read before it runs: an edit of this file while a run lasts
# (a run takes an hour or more) does not reach the run.
main() {
    cd "$(dirname "$0")/.."
    repo="$PWD"

    rev=HEAD
    cores=0,1
    ci=0
    keep=0
    logs=""
    while [ $# -gt 0 ]; do
        case "$1" in
            --rev) rev="$2"; shift 2 ;;
            --cores) cores="$2"; shift 2 ;;
            --ci) ci=1; shift ;;
            --keep) keep=1; shift ;;
            --logs) logs="$2"; shift 2 ;;
            *) echo "unknown option: $1" >&2; exit 2 ;;
        esac
    done

    bash scripts/install-deps.sh
    commit=$(git rev-parse --verify "$rev^{commit}")
    jobs=$(echo "$cores" | tr ',' '\n' | wc -l)

    clone=$(mktemp -d "${TMPDIR:-/tmp}/veltrane-build-time.XXXXXX")
    if [ -n "$logs" ]; then
        mkdir -p "$logs"
        logs="$(cd "$logs" && pwd)"
    else
        logs="$clone/logs"
        mkdir -p "$logs"
    fi
    sampler=""
    finish() {
        local status=$?
        if [ -n "$sampler" ]; then
            kill "$sampler" 2>/dev/null || true
            wait "$sampler" 2>/dev/null || true
        fi
        if [ -f "$logs/load.txt" ]; then
            awk '{ if (NR == 1 || $2 < low) low = $2; if ($2 > high) high = $2 }
                 END { if (NR) printf "load average (1 min): %.1f to %.1f\n", low, high }' "$logs/load.txt"
        fi
        # A failed run keeps its logs: they move out of the clone before it goes.
        if [ "$status" -ne 0 ] && [ "$keep" -eq 0 ] && [ "$logs" = "$clone/logs" ]; then
            kept=$(mktemp -d "${TMPDIR:-/tmp}/veltrane-build-time-logs.XXXXXX")
            mv "$logs"/* "$kept"/ 2>/dev/null || true
            logs="$kept"
        fi
        if [ "$status" -ne 0 ] || [ "$logs" != "$clone/logs" ]; then
            echo "logs in $logs"
        fi
        if [ "$keep" -eq 1 ]; then
            echo "clone kept in $clone"
        else
            rm -rf "$clone"
        fi
        exit "$status"
    }
    trap finish EXIT

    # The machine's load, every 30 s, while the run lasts.
    (while :; do echo "$(date +%s) $(cut -d' ' -f1 /proc/loadavg)"; sleep 30; done) >"$logs/load.txt" &
    sampler=$!

    git clone -q --no-hardlinks "$repo" "$clone/src"
    git -C "$clone/src" checkout -q "$commit"
    cd "$clone/src"

    export CCACHE_DISABLE=1
    # The JUCE text check's findings of earlier runs are a cache too: this run starts without them.
    export VELTRANE_JUCE_TEXT_CACHE="$clone/juce-text-cache"
    seconds() { date +%s.%N; }
    elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f", b - a }'; }
    echo "revision ${commit:0:12} on cores $cores, ccache and the JUCE text check's cache off"

    start=$(seconds)
    status=0
    if [ "$ci" -eq 1 ]; then
        VELTRANE_JOBS="$jobs" VELTRANE_FUZZ_BUILD=1 VELTRANE_UNITY_ALONE=1 \
            taskset -c "$cores" bash .ci/run >"$logs/ci.log" 2>&1 || status=$?
        ended=$(seconds)
        cp build/dev/.ninja_log "$logs/ninja_log" 2>/dev/null || true
        grep -E "^(fuzz harnesses|the tree|unity sources|[0-9]+% tests passed|Total Test time)" \
            "$logs/ci.log" || true
        if [ "$status" -ne 0 ]; then
            tail -n 40 "$logs/ci.log"
            echo ".ci/run: failed after $(elapsed "$start" "$ended") s"
            exit 1
        fi
        echo ".ci/run: $(elapsed "$start" "$ended") s"
        exit 0
    fi
    { taskset -c "$cores" cmake --preset dev -B build/dev >/dev/null &&
        taskset -c "$cores" cmake --build build/dev --parallel "$jobs"; } >"$logs/build.log" 2>&1 ||
        status=$?
    built=$(seconds)
    cp build/dev/.ninja_log "$logs/ninja_log" 2>/dev/null || true
    if [ "$status" -ne 0 ]; then
        tail -n 40 "$logs/build.log" >&2
        echo "clean build: failed after $(elapsed "$start" "$built") s"
        exit 1
    fi
    echo "clean build: $(elapsed "$start" "$built") s ($(grep -vc "^#" "$logs/ninja_log") steps)"
    # The costliest steps (compilations, links) with their seconds, and their sum over all steps.
    awk -F'\t' '!/^#/ { t = ($2 - $1) / 1000; sum += t; printf "%8.1f %s\n", t, $4 }
        END { printf "%8.1f (all steps)\n", sum }' "$logs/ninja_log" | sort -rn >"$logs/steps.txt"

    # The suite as CI runs it (format check, an up-to-date build, every test under one Xvfb).
    VELTRANE_JOBS="$jobs" taskset -c "$cores" bash scripts/test.sh >"$logs/test.log" 2>&1 || status=$?
    tested=$(seconds)
    cp build/dev/Testing/Temporary/LastTest.log "$logs/LastTest.log" 2>/dev/null || true
    # Each test's time (CTest's record: name, runs, seconds of the last run), slowest first.
    if [ -f build/dev/Testing/Temporary/CTestCostData.txt ]; then
        awk 'NF == 3 { print $3, $1 }' build/dev/Testing/Temporary/CTestCostData.txt | sort -rn \
            >"$logs/tests.txt"
    fi
    grep -E "tests passed|tests failed" "$logs/test.log" || true
    if [ "$status" -ne 0 ]; then
        echo "test suite: failed after $(elapsed "$built" "$tested") s"
        # The suite's own list of what failed (x_input tests that passed when run again are not in it).
        sed -n '/^Tests that failed/,$p' "$logs/test.log"
        grep -q "^Tests that failed" "$logs/test.log" || tail -n 40 "$logs/test.log"
        exit 1
    fi
    echo "test suite: $(elapsed "$built" "$tested") s"

    # The check that compiles every source of the unity batches on its own, where the revision has it.
    if [ -n "$(ninja -C build/dev -t targets all 2>/dev/null | grep '^unity-sources-check:')" ]; then
        taskset -c "$cores" cmake --build build/dev --target unity-sources-check >"$logs/unity-check.log" 2>&1 ||
            status=$?
        checked=$(seconds)
        tail -n 1 "$logs/unity-check.log"
        if [ "$status" -ne 0 ]; then
            echo "unity sources on their own: failed after $(elapsed "$tested" "$checked") s"
            exit 1
        fi
        echo "unity sources on their own: $(elapsed "$tested" "$checked") s"
    fi
}

# One line: bash has read all of it before main runs, so the exit is the one read with main.
main "$@"; exit
