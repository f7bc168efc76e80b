#!/usr/bin/env bash
# Measures what a clean build and the test suite cost on a small machine: builds a fresh clone of
# a revision of this repository with the compiler cache off, pinned to two cores, then runs the
# whole suite there the way scripts/test.sh does, and prints both times.
#
#     scripts/build-time.sh [--rev REV] [--cores LIST] [--keep]
#
# --rev REV     the revision to clone (default HEAD; commit it first, the work tree is not used)
# --cores LIST  the cores to pin to, as taskset takes them (default 0,1); two runs on other cores
#               compare two revisions side by side: --rev OLD --cores 0,1 & --rev NEW --cores 2,3
# --keep        keep the clone (its path is printed) instead of deleting it
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$PWD"

rev=HEAD
cores=0,1
keep=0
while [ $# -gt 0 ]; do
    case "$1" in
        --rev) rev="$2"; shift 2 ;;
        --cores) cores="$2"; shift 2 ;;
        --keep) keep=1; shift ;;
        *) echo "unknown option: $1" >&2; exit 2 ;;
    esac
done

bash scripts/install-deps.sh
commit=$(git rev-parse --verify "$rev^{commit}")
jobs=$(echo "$cores" | tr ',' '\n' | wc -l)

clone=$(mktemp -d "${TMPDIR:-/tmp}/veltrane-build-time.XXXXXX")
if [ "$keep" -eq 0 ]; then
    trap 'rm -rf "$clone"' EXIT
fi
git clone -q --no-hardlinks "$repo" "$clone/src"
git -C "$clone/src" checkout -q "$commit"
cd "$clone/src"

export CCACHE_DISABLE=1
seconds() { date +%s.%N; }

start=$(seconds)
taskset -c "$cores" cmake --preset dev -B build/dev >/dev/null
taskset -c "$cores" cmake --build build/dev --parallel "$jobs" >"$clone/build.log" 2>&1 || {
    tail -n 40 "$clone/build.log" >&2
    exit 1
}
built=$(seconds)
# The suite as CI runs it (format check, an up-to-date build, every test under one Xvfb).
VELTRANE_JOBS="$jobs" taskset -c "$cores" bash scripts/test.sh >"$clone/test.log" 2>&1 || {
    tail -n 40 "$clone/test.log" >&2
    exit 1
}
tested=$(seconds)

awk -v c="$commit" -v cores="$cores" -v a="$start" -v b="$built" -v t="$tested" 'BEGIN {
    printf "revision %s on cores %s, ccache off\n", substr(c, 1, 12), cores
    printf "clean build: %.0f s\n", b - a
    printf "test suite: %.0f s\n", t - b
}'
grep -E "tests passed|tests failed" "$clone/test.log" || true
if [ "$keep" -eq 1 ]; then
    echo "clone kept in $clone"
fi
