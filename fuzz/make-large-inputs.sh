#!/usr/bin/env bash
# Writes the large reproducers of the fuzz harnesses, which are kept as this generator rather than
# as files: hostile sizes whose reading once took far longer (or far more memory) than their size.
#
#     bash fuzz/make-large-inputs.sh BIN_FOLDER OUT_FOLDER [SCALE]
#
# BIN_FOLDER holds veltrane-preset. OUT_FOLDER gets one folder per harness:
#   bundle/same-name.zip       SCALE presets (default 1000) in one bundle, all of one name
#   jsonfile/tag-large.json    a tag file listing 200 * SCALE presets
#   jsonfile/playlist-large.json  a playlist of 20 * SCALE songs of one preset each
set -euo pipefail

bin="$1"
out="$2"
scale="${3:-1000}"
mkdir -p "$out"/{bundle,jsonfile}
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

"$bin/veltrane-preset" write "$scratch/Veltrane/User/Strings/Same" Cutoff=0.25 >/dev/null
files=()
for i in $(seq 1 "$scale"); do
    mkdir -p "$scratch/Veltrane/User/Bank$i"
    cp "$scratch/Veltrane/User/Strings/Same" "$scratch/Veltrane/User/Bank$i/Same"
    files+=("$scratch/Veltrane/User/Bank$i/Same")
done
"$bin/veltrane-preset" bundle "$out/bundle/same-name.zip" "${files[@]}" >/dev/null

python3 - "$out" "$scale" <<'PY'
import json, sys
out, scale = sys.argv[1], int(sys.argv[2])
presets = [{"date_added": 1700000000, "name": "Pad %d" % i,
            "path": "/Veltrane V2/User/Strings/Pad %d" % i} for i in range(200 * scale)]
tag = {"color": "#FF0000", "display_name": "Red", "idx": 0, "name": "Red", "presets": presets,
       "show_in_menu": True, "version": 1}
with open(out + "/jsonfile/tag-large.json", "w") as f:
    json.dump(tag, f, separators=(",", ":"))
songs = [{"idx": i, "name": "Song %d" % i, "presets": [
    {"idx": 0, "name": "Pad", "uuid": "0a1b-2c3d-4e5f-%04x" % (i % 65536),
     "path": "/Veltrane V2/Playlists/Live/Song %d/0a1b/Pad" % i}]} for i in range(20 * scale)]
playlist = {"idx": 0, "instrument": "Veltrane V2", "name": "Live", "songs": songs, "version": 2}
with open(out + "/jsonfile/playlist-large.json", "w") as f:
    json.dump(playlist, f, separators=(",", ":"))
PY

