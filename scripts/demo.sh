#!/usr/bin/env bash
# Installs what is missing, builds the plug-in bundle and the render tool, renders the demo phrase
# (string chords over a bass line) from the MIDI file kept in the repository through the plug-in,
# hosted by JUCE's VST3 hosting from its factory default preset, to demo.wav, and prints its peak
# and RMS levels.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build_dir="${VELTRANE_BUILD_DIR:-build/dev}"
jobs="${VELTRANE_JOBS:-$(nproc)}"

cmake --preset dev -B "$build_dir" >/dev/null
cmake --build "$build_dir" --parallel "$jobs" --target veltrane_vst3 veltrane-render

"$build_dir/bin/veltrane-render" \
    --plugin "$build_dir/veltrane_vst3.vst3" \
    --midi tools/veltrane-render/demo/strings-phrase.mid \
    --out demo.wav \
    --stats
echo "Wrote demo.wav"
