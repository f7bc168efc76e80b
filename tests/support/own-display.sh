#!/usr/bin/env bash
# The launcher of every test that drives the display with real X input (veltrane_add_tests ...
# RESOURCE_LOCK x_input): it runs the test on an X server that no other test uses meanwhile.
# XTest input goes to whichever window has the focus and a screen grab reads whatever lies on top,
# so two such tests must never share a display; with a server each they run in parallel.
#
#     own-display.sh PROGRAM ARGS...
#
# - Under scripts/test.sh CTest gives each such test one slot of the resource "x_display"
#   (CTEST_RESOURCE_GROUP_0_X_DISPLAY="id:N,slots:1"): N is the number of an Xvfb the script
#   started for that slot, which serves one test at a time.
# - Otherwise (ctest without the script's resource file, or the program run by hand) it starts an
#   Xvfb of the test's own on the first free display number from VELTRANE_X_DISPLAY_BASE (500),
#   runs the test there and stops it. (300 to 399 are scripts/editor-shot.sh's, whose test counts
#   the servers there.)
# - Listing the tests (CTest's discovery after the link) needs no display.
set -u

for argument in "$@"; do
    if [ "$argument" = "--gtest_list_tests" ]; then
        exec "$@"
    fi
done

export LIBGL_ALWAYS_SOFTWARE=1

slot="${CTEST_RESOURCE_GROUP_0_X_DISPLAY:-}"
if [ -n "$slot" ]; then
    number="${slot#id:}"
    number="${number%%,*}"
    if ! [ -S "/tmp/.X11-unix/X${number}" ]; then
        echo "own-display.sh: the X server of slot ${number} is not running" >&2
        exit 1
    fi
    export DISPLAY=":${number}"
    exec "$@"
fi

# An Xvfb of this test's own, started as scripts/test.sh starts its servers (the same function)
# and stopped however the test ends (Xvfb, started in the background, ignores the terminal's
# Ctrl+C).
source "$(dirname "$0")/../../scripts/test-displays.sh"
base="${VELTRANE_X_DISPLAY_BASE:-500}"
if ! start_xvfb "$base" $((base + 199)) 2>/dev/null; then
    echo "own-display.sh: no free X display number from :${base}" >&2
    exit 1
fi
export DISPLAY=":${xvfb_number}"
"$@"
