#!/usr/bin/env bash
# Installs what is missing, builds the engine and its render tool, renders the demo phrase (string
# chords over a bass line) from the MIDI file kept in the repository to demo.wav, and prints its
# peak and RMS levels.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build_dir="${VELTRANE_BUILD_DIR:-build/dev}"
jobs="${VELTRANE_JOBS:-$(nproc)}"

cmake --preset dev -B "$build_dir" >/dev/null
cmake --build "$build_dir" --parallel "$jobs" --target veltraneProcessor veltrane-render

"$build_dir/bin/veltrane-render" \
    --engine "$build_dir/modules/veltraneProcessor.so" \
    --midi tools/veltrane-render/demo/strings-phrase.mid \
    --out demo.wav \
    --stats
echo "Wrote demo.wav"
