#!/usr/bin/env bash
# Builds the plug-in and copies its bundle veltrane_vst3.vst3 into the per-user VST3 folder of
# Linux hosts, ~/.vst3 (or the folder given as the first argument). An older copy of the bundle
# there is replaced whole, so no file of a previous build stays behind.
#     scripts/install.sh [FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."

dest="${1:-$HOME/.vst3}"
build_dir="${VELTRANE_BUILD_DIR:-build/dev}"
jobs="${VELTRANE_JOBS:-$(nproc)}"

mkdir -p "$dest"
dest="$(cd "$dest" && pwd)"
cmake --preset dev -B "$build_dir" -DVELTRANE_VST3_INSTALL_DIR="$dest" >/dev/null
cmake --build "$build_dir" --parallel "$jobs" --target veltrane_vst3
rm -rf "$dest/veltrane_vst3.vst3"
cmake --install "$build_dir" --component vst3
echo "Installed $dest/veltrane_vst3.vst3"
