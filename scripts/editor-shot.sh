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

# A server of its own on the first free number of 300 to 399, stopped when the script ends.
source "$root/scripts/test-displays.sh"
if ! start_xvfb 300 399 2560x1600x24; then
    echo "editor-shot: no X server could start on :300 to :399" >&2
    exit 1
fi
display="$xvfb_number"
echo "editor-shot: Xvfb :$display (pid $xvfb_pid)"

DISPLAY=":$display" LIBGL_ALWAYS_SOFTWARE=1 "$tool" --plugin "$bundle" --editor-shot "$out" "$@"
echo "Wrote $out"
