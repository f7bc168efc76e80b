#!/usr/bin/env bash
# A picture of the plug-in's editor without a screen of your own:
#   scripts/editor-shot.sh [OUT.png] [veltrane-render options, e.g. --resolution 150%]
# starts a virtual X server (2560x1600x24 with GLX, software OpenGL) on a free display, opens the
# built bundle's editor on it through veltrane-render --editor-shot, writes OUT.png (default
# editor.png) and stops the server by its pid when the script ends, also after a failure.
# The bundle and the tool are those of VELTRANE_BUILD_DIR (default build/dev), built beforehand.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${VELTRANE_BUILD_DIR:-$root/build/dev}"

out="editor.png"
if [[ $# -gt 0 && "$1" != --* ]]; then
    out="$1"
    shift
fi

tool="$build_dir/bin/veltrane-render"
bundle="$build_dir/veltrane_vst3.vst3"
if [[ ! -x "$tool" || ! -d "$bundle" ]]; then
    echo "editor-shot: build veltrane_vst3 and veltrane-render in $build_dir first" >&2
    exit 2
fi
if ! command -v Xvfb >/dev/null; then
    echo "editor-shot: Xvfb is missing (apt-get install xvfb)" >&2
    exit 2
fi

display=""
for number in $(seq 300 399); do
    if [[ ! -e "/tmp/.X$number-lock" && ! -e "/tmp/.X11-unix/X$number" ]]; then
        display="$number"
        break
    fi
done
if [[ -z "$display" ]]; then
    echo "editor-shot: no free X display number" >&2
    exit 1
fi

Xvfb ":$display" -screen 0 2560x1600x24 +extension GLX -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
stop_server() {
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
}
trap stop_server EXIT

for _ in $(seq 100); do
    [[ -e "/tmp/.X11-unix/X$display" ]] && break
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
        echo "editor-shot: the X server did not start" >&2
        exit 1
    fi
    sleep 0.05
done

DISPLAY=":$display" LIBGL_ALWAYS_SOFTWARE=1 "$tool" --plugin "$bundle" --editor-shot "$out" "$@"
echo "Wrote $out"
