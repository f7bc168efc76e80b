#!/usr/bin/env bash
# Writes the large reproducers of the fuzz harnesses, which are kept as this generator rather than
# as files: hostile sizes whose reading once took far longer (or far more memory) than their size.
#
#     bash tests/fuzz/make-large-inputs.sh BIN_FOLDER OUT_FOLDER [SCALE]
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

"$bin/veltrane-preset" write "$scratch/Veltrane/User/Strings/Same" VcfCutoff=0.25 >/dev/null
"$bin/veltrane-preset" bundle "$scratch/one.zip" "$scratch/Veltrane/User/Strings/Same" >/dev/null
# The one exported entry, repeated under folders of its own: every copy carries the same name.
python3 - "$scratch/one.zip" "$out/bundle/same-name.zip" "$scale" <<'PY'
import sys, zipfile
source, target, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
with zipfile.ZipFile(source) as one:
    name = one.namelist()[0]
    data = one.read(name)
with zipfile.ZipFile(target, "w", zipfile.ZIP_STORED) as out:
    for i in range(count):
        out.writestr("Veltrane/User/Bank%d/Same" % i, data)
PY

python3 - "$out" "$scale" <<'PY'
import json, sys
out, scale = sys.argv[1], int(sys.argv[2])
# Short entries: the whole file stays below the 16 MiB that a JSON file may take.
presets = [{"date_added": 1, "name": "P", "path": "/P%d" % i} for i in range(200 * scale)]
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

