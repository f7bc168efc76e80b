#!/usr/bin/env bash
# Makes the seed corpus of the fuzz harnesses (fuzz/corpus/<harness>/) with the project's own
# tools, from a dev build:
#
#     bash fuzz/make-seeds.sh [build folder, default build/dev]
#
# The corpus is kept small: a few inputs that reach each reader's main paths. Fuzzing grows its
# own corpus elsewhere (see the README); reproducers of faults go to fuzz/regressions/<harness>/.
set -euo pipefail
cd "$(dirname "$0")/.."

bin="${1:-build/dev}/bin"
corpus=fuzz/corpus
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

rm -rf "$corpus"
mkdir -p "$corpus"/{preset,zip,bundle,description,engine}

# Presets: a plain one, and one with every identity member the tool sets and a text value.
"$bin/veltrane-preset" write "$scratch/Veltrane/User/Strings/Plain" Cutoff=0.25 Gain=1
"$bin/veltrane-preset" write "$scratch/Veltrane/User/Strings/Described" @soundDesigner=Kestavo \
    @legacyType=Strings @type=Strings @subtype=Ensemble @artist=Someone '@comment=Slow attack' \
    @note=n @instrumentVersion=2.13.4 @variationIndex=0 @mode=0 @saveTime=1700000000 \
    @isFactory=1 @isFavorite=1 '$Label=a b' Viola=1 Violin=0.5 UpperVol=0.85 MasterVol=0.4
cp "$scratch/Veltrane/User/Strings/Plain" "$corpus/preset/plain"
cp "$scratch/Veltrane/User/Strings/Described" "$corpus/preset/described"

# Bundles: the export of those presets. The zip harness reads the same bytes as a plain zip.
"$bin/veltrane-preset" bundle "$scratch/strings.zip" "$scratch/Veltrane/User/Strings/Plain" \
    "$scratch/Veltrane/User/Strings/Described"
cp "$scratch/strings.zip" "$corpus/bundle/strings.zip"
cp "$scratch/strings.zip" "$corpus/zip/strings.zip"

# Descriptions: the shipped one, and a small one with constants, a block, a condition, item lists,
# a mapping table and a data parameter. (The harness also writes each input as "part.xml" beside
# it, for the includes that fuzzing makes up.)
cp data/resources/veltrane_vst3.xml "$corpus/description/veltrane_vst3.xml"
cat > "$corpus/description/small.xml" <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<rootnode version="1.0.0">
  <processor instance="engine" libname="veltraneProcessor" libpath="." libpath64="."/>
  <constants>
    <double name="Voices" value="2*2"/>
    <string name="PREFIX" value="Ens"/>
  </constants>
  <item_list name="Modes"><item text="Off"/><item text="On"/></item_list>
  <mapping-table name="Curve" values="0.0f, 0.5f, 1.0f"/>
  <vst>
    <param name="Level" processor_paramname="MasterVol" mapping="linear" mapping-min="0" mapping-max="1"/>
    <block name="Voice" nbblock="Voices"><param name="Gain" mapping-table="Curve"/></block>
    <if constant="Voices == 4"><param name="PREFIX_Mode"><item_list name="Modes"/></param></if>
    <param name="VST3_CtrlAllNotesOff" midicc="1"/>
    <param name="VST3_CtrlAllSoundsOff" midicc="1"/>
  </vst>
  <internal>
    <param name="Data" datasize="4" transmittedtoprocessor="0"/>
  </internal>
</rootnode>
XML

# Engine programs (the operation bytes of fuzz/EngineEntryFuzzer.cpp): every parameter set to a
# middle value, then notes played and released across blocks, with the rate set again.
python3 - "$corpus/engine" <<'PY'
import struct, sys
folder = sys.argv[1]

def setp(index, value):
    return bytes([0, index]) + struct.pack(">f", value)

def event(status, data1, data2, offset):
    return bytes([1, status, data1, data2, offset & 0xFF, 3])

def block(tempo=120.0, playing=1):
    return bytes([2, 0]) + struct.pack(">f", tempo) + bytes([playing])

program = b"".join(setp(i, 0.5 + 0.4 * ((i * 37) % 11 - 5) / 5) for i in range(154))
program += event(0x90, 60, 100, 0) + event(0x90, 64, 90, 7) + event(0x90, 36, 110, 31)
program += block() * 4 + event(0x80, 60, 0, 3) + block() * 2
program += bytes([3, 1]) + event(0xB0, 1, 64, 0) + event(0xE0, 0, 80, 5) + block(96.0) * 3
program += bytes([7]) + event(0x80, 64, 0, 0) + event(0x80, 36, 0, 0) + block() * 8
with open(folder + "/play", "wb") as out:
    out.write(program)

quiet = bytes([5]) + bytes([6, 10]) + bytes([4, 10]) + block(0.0, 0) + bytes([7])
with open(folder + "/quiet", "wb") as out:
    out.write(quiet)
PY
echo "seed corpus written to $corpus"
