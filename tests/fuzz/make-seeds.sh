#!/usr/bin/env bash
# Makes the seed corpus of the fuzz harnesses (tests/fuzz/corpus/<harness>/) with the project's
# own tools, from a dev build:
#
#     bash tests/fuzz/make-seeds.sh [build folder, default build/dev]
#
# The corpus is kept small: a few inputs that reach each reader's main paths. Fuzzing grows its
# own corpus elsewhere (see the README); reproducers of faults go to
# tests/fuzz/regressions/<harness>/.
set -euo pipefail
cd "$(dirname "$0")/../.."

bin="${1:-build/dev}/bin"
corpus=tests/fuzz/corpus
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

rm -rf "$corpus"
mkdir -p "$corpus"/{preset,zip,bundle,description,engine,guiwalk,actions,state,vst2chunk}
mkdir -p "$corpus"/{midiconfig,preferences,mapping}
mkdir -p "$corpus"/jsonfile
mkdir -p "$corpus"/{browserscan,widgets,textbox,curve,multiloader}
mkdir -p "$corpus"/minipreset
mkdir -p "$corpus"/midiimport
mkdir -p "$corpus"/{extract,rolls,screentext}

# Presets: a plain one, and one with every identity member the tool sets and a text value.
"$bin/veltrane-preset" write "$scratch/Veltrane/User/Strings/Plain" VcfCutoff=0.25 VcfRes=1
"$bin/veltrane-preset" write "$scratch/Veltrane/User/Strings/Described" @soundDesigner=Kestavo \
    @legacyType=Strings @type=Strings @subtype=Ensemble @artist=Someone '@comment=Slow attack' \
    @note=n @instrumentVersion=2.13.4 @variationIndex=0 @mode=0 @saveTime=1700000000 \
    @isFactory=1 @isFavorite=1 '$__Macro1_Name=a b' Viola=1 Violin=0.5 'Upper Volume=0.85' \
    MasterVol=0.4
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

# Engine programs (the operation bytes of tests/fuzz/EngineEntryFuzzer.cpp): every parameter set
# to a middle value, then notes played and released across blocks, with the rate set again.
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
# The shipped declarative files: the GUI description and the actions file for the walk, the
# actions file for its reader; and small ones with every directive (the walk and the actions
# reader also read each input as "part.xml" for includes).
cp data/resources/veltrane_vst3_gui.xml "$corpus/guiwalk/veltrane_vst3_gui.xml"
cp data/resources/veltrane_vst3_actions.xml "$corpus/guiwalk/veltrane_vst3_actions.xml"
cp data/resources/veltrane_vst3_actions.xml "$corpus/actions/veltrane_vst3_actions.xml"
cat > "$corpus/guiwalk/directives.xml" <<'XML'
<rootnode syntax_version="2">
  <constants><string name="S" value="a"/><double name="N" value="3"/></constants>
  <templates>
    <template id="knob"><attribute name="w" type="double" default="4"/>
      <attribute name="t" type="string" default="k"/><k v="${t}" d="w"/></template>
    <template id="big:knob" w="8"/>
  </templates>
  <components>
    <for src="i" from="1" to="3" src2="c" in2="x,y,z" index="n"><e v="${i}${c}${n}"/></for>
    <for src="l" from="a" to="c" inclusive="false"><e v="${l}"/></for>
    <array><replace src="S" from="1" to="2"><item src="p" dest="q${S}"/></replace><e v="${S}"/></array>
    <g><replace src="S" from="a" to="b" src2="S2" from2="3"/><e/></g>
    <if constant="N - 2"><e/></if><if constant="N" positive_or_negative="1"><e/></if>
    <with src="W" double="2.5" src2="C" color="#ff102030"><e v="${W}"/></with>
    <message title="m" text="${N}*2" eval="1"/>
    <template:knob t="one"/><template:big/>
  </components>
  <actions><for src="a" from="1" to="2"><connect src="x${a}" signal="s" dest="y" slot="z"/></for></actions>
</rootnode>
XML
cat > "$corpus/actions/directives.xml" <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<rootnode>
  <constants><string name="P" value="Viola"/></constants>
  <for src="i" from="1" to="2">
    <param_reseter name="R${i}" param="P"><reset param="Violin"/></param_reseter>
  </for>
  <with src="W" double="1"><if constant="W"><param_forcer param="P" value="1"/></if></with>
  <xmlfile_actions filename="part.xml"/>
</rootnode>
XML

# Keyboard screen descriptions: one that reaches every node kind, one refused twice over.
mkdir -p "$corpus/screens"
cat > "$corpus/screens/browser.xml" <<'XML'
<rootnode>
  <constants>
    <double name="PAGES" value="3"/>
    <color name="ACCENT" value="#FF8800"/>
    <string name="HOME" value="Home"/>
  </constants>
  <syxcomponents text="HOME" color="ACCENT">
    <syxcomponent title="Pages">
      <for src="PAGE" from="1" to="PAGES">
        <syxcomponent title="Page_PAGE" text="HOME PAGE"/>
      </for>
    </syxcomponent>
    <if constant="IS_CALVENOR" positive_or_negative="true">
      <syxcomponent title="Calvenor"/>
    </if>
  </syxcomponents>
  <actions>
    <connect signal="Shown" src="Page_1" slot="ResetColor" dest="Page_2"/>
    <multi_connect signal="Hidden" slot="ResetColor">
      <src name="Page_1"/><src name="Page_2"/><dest name="Page_2"/><dest name="Page_3"/>
    </multi_connect>
    <actions><tab_group title="Tabs"/></actions>
  </actions>
</rootnode>
XML
cat > "$corpus/screens/broken.xml" <<'XML'
<rootnode><syxcomponents><syxcomponent title="A"><syxcomponent title="A"/></syxcomponent></syxcomponents><actions><foo title="x"/></actions></rootnode>
XML

# State chunks, which the VST 2 chunk harness reads through a live effect too: a preset archive
# (the state chunk is one), the same after other bytes, two archives (the second counts), and a
# VST 2 bank holding it, bare and behind a wrapper header.
python3 - "$corpus/preset/plain" "$corpus/state" "$corpus/vst2chunk" <<'PY'
import struct, sys
archive = open(sys.argv[1], "rb").read()

def bank(chunk):
    header = b"FBCh" + struct.pack(">iiii", 1, 0x56656C32, 1, 1) + bytes(128)
    body = header + struct.pack(">I", len(chunk)) + chunk
    return b"CcnK" + struct.pack(">I", len(body)) + body

seeds = {
    "archive": archive,
    "after-other-bytes": b"host header \x00\x01" + archive,
    "two-archives": archive + archive.replace(b" Plain ", b" Other "),
    "bank.fxb": bank(archive),
    "wrapped-bank": b"VstW" + struct.pack(">I", 8) + bytes(8) + bank(archive),
}
for folder in sys.argv[2:]:
    for name, data in seeds.items():
        with open(folder + "/" + name, "wb") as out:
            out.write(data)
PY

# MIDI configurations: the shipped factory file, and a small one with an include of "part.xml".
cp data/resources/plugin.prefmidi.xml "$corpus/midiconfig/plugin.prefmidi.xml"
cat > "$corpus/midiconfig/include.xml" <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<rootnode>
  <include controllers="part.xml"/>
  <midiconfig name="Mine" factory="0">
    <assignment controller="74" paramid="20" channel="0"/>
    <assignment controller="16" param="VcfCutoff" channel="1"/>
  </midiconfig>
</rootnode>
XML

# Preferences: every kind of entry.
cat > "$corpus/preferences/plugin.pref.xml" <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<rootnode>
    <param name="MIDITakeOverMode" value="1.000000"/>
    <gui name="StartTutoOnLaunch" value="0.000000"/>
    <guiStr name="__SKIN__" value="Dark"/>
    <param name="Curve" data="AQID"/>
</rootnode>
XML

# Mapping configurations: the shipped file, and one with blocks, pages per slot and per
# instrument, conditions and loops.
cp data/resources/mapping.pref.xml "$corpus/mapping/mapping.pref.xml"
cat > "$corpus/mapping/families.xml" <<'XML'
<rootnode>
  <block name="Macro" nbblock="2"><param name="_Mapped" dest_slot="current">
    <dest name="VcfCutoff" min="_CUR_" max="(_CUR_ + 0.3) m 1">
      <condition if="Fx1Type" discrete_value="1" param="ChorusAmount" else_param="PhaserDepth1"/>
      <for from="1" to="3" idx2="IDX * 2"><condition if="Sel" value="IDX" param="Gain IDX2"/></for>
      <layout name="Generic" param="Knob1"/>
    </dest>
    <for from="1" to="2"><display param="P IDX" display_name="D" cond_param="C IDX" cond_discrete_value="0"/>
      <bipolar name="B IDX"/></for>
  </param></block>
  <param name="Part" dest_slot="any" prefix_slot1="P1 "><slot id="1"><dest name="A"/></slot></param>
  <param name="Inst" dest_slot="0"><instrument name="Veltrane"><dest name="B"/></instrument></param>
  <defaultmappingmacro name="d"><macro name="Air"><dest name="A"/></macro></defaultmappingmacro>
</rootnode>
XML

# Tag and playlist files: a tag with one preset, a playlist with one song and one copy, and a
# playlist of the first version, which has no position.
printf '%s' '{"color":"E41D1D","display_name":"Red","idx":0,"name":"Red","presets":[{"date_added":1700000000,"name":"Pad","path":"/Veltrane V2/User/Strings/Pad"}],"show_in_menu":true,"version":1}' \
    >"$corpus/jsonfile/tag"
printf '%s' '{"idx":0,"instrument":"Veltrane V2","name":"Live","songs":[{"idx":0,"name":"Song 1","presets":[{"idx":0,"name":"Pad","path":"/Veltrane V2/Playlists/Live/Song 1/0a1b-2c3d-4e5f-6a7b/Pad","uuid":"0a1b-2c3d-4e5f-6a7b"}]}],"version":2}' \
    >"$corpus/jsonfile/playlist"
printf '%s' '{"instrument":"Veltrane V2","name":"Old","songs":[],"version":1}' \
    >"$corpus/jsonfile/playlist-version1"
# The browser's scan reads the preset seeds as the one file of a user bank.
cp "$corpus"/preset/* "$corpus/browserscan/"
# The multi loader reads them too, and a multi preset.
cp "$corpus"/preset/* "$corpus/multiloader/"
"$bin/veltrane-preset" write "$scratch/Veltrane/User/Strings/Ensemble" @mode=1 @type=Strings \
    VcfCutoff=0.5
cp "$scratch/Veltrane/User/Strings/Ensemble" "$corpus/multiloader/multi"

# Widget elements as the builder tests declare them (tag, then attributes), and a whole document.
printf 'knob\nparam="VcfCutoff" origin="0.5"' >"$corpus/widgets/knob"
printf 'softknob\nparam="VcfCutoff" bipolar="1"' >"$corpus/widgets/softknob"
printf 'fader\nparam="VcfCutoff" style="kVerticalFader"' >"$corpus/widgets/fader"
printf 'icon-button\nparam="Violin" text="Play" icon-text="A" icon-x="10"' >"$corpus/widgets/icon-button"
printf 'textbox\neditable="1" data-type="dec" max-length="8"' >"$corpus/widgets/textbox"
printf 'combobox\nparam="LfoWave"' >"$corpus/widgets/combobox"
printf 'statusbar\n' >"$corpus/widgets/statusbar"
printf 'autoscroll-label\ntext="A description"' >"$corpus/widgets/autoscroll-label"
printf 'circularstatusbar\nradius="30" thickness="4"' >"$corpus/widgets/circularstatusbar"
printf 'smartcomponent\nbg-color="#FF202020" tooltip="Tip" excluded-region="c,c,20,10"' \
    >"$corpus/widgets/smartcomponent"
printf '<root syntax_version="2"><components x="0" y="0" w="400" h="300"><for src="i" from="1" to="3"><softknob title="K${i}" x="0" y="0" w="10" h="10" param="VcfCutoff"/></for></components></root>' \
    >"$corpus/widgets/loop.xml"

# Text box input: numbers of both kinds, one too big, text with an accent.
printf '42' >"$corpus/textbox/decimal"
printf '0x1F' >"$corpus/textbox/hexadecimal"
printf '99999999999' >"$corpus/textbox/too-big"
printf 'Caf\xc3\xa9 -12' >"$corpus/textbox/text"

# Curve data: tracking, quantization item, active, the curve's share, then a rising 48-point
# curve and 2 steps of remanence for 32 voices.
python3 - "$corpus/curve" <<'PY'
import struct, sys
folder = sys.argv[1]
curve = b"".join(struct.pack("<f", -1.0 + 2.0 * k / 47) for k in range(48))
# 256 bytes of remanence and 62 more: the curve is then exactly 96/255 of the 510 bytes.
remanence = b"".join(struct.pack("<f", (v % 48) / 48.0) for v in range(64)) + bytes(62)
head = struct.pack("<f", 0.25) + bytes([3, 1, 96])
open(folder + "/rising", "wb").write(head + curve + remanence)
open(folder + "/plain", "wb").write(struct.pack("<f", 0.0) + bytes([0, 0, 255]) + curve)
PY
# Mini preset files: every kind of value, a loop over the keys with a constant, a bad value.
cat > "$corpus/minipreset/values.xml" <<'XML'
<?xml version="1.0" encoding="utf-8"?>
<rootnode>
	<instrument_version value="2.13.4.6366"/>
	<param key="F" value="440.000000" normalized="0.021021"/>
	<param key="M" value="Pulse" normalized="1.000000"/>
	<param key="B" value="AQIDBAUGBwg="/>
	<param key="S" value="strings/violin a.wav"/>
</rootnode>
XML
cat > "$corpus/minipreset/loop.xml" <<'XML'
<rootnode><for src="K" in="M,F"><param key="${K}" value="${ITEM}"/></for>
<param key="S" value="..\x.wav"/><param key="B" value="not base64"/></rootnode>
XML
# MIDI files for the free piano roll: a note and a chord in running status at 480 ticks per
# quarter, two tracks an octave below the rows on two channels, and SMPTE timing.
printf 'MThd\0\0\0\6\0\0\0\1\1\340MTrk\0\0\0\31\0\220\74\144\203\140\74\0\0\100\120\0\103\120\203\140\100\0\0\103\0\0\377\57\0' \
    > "$corpus/midiimport/chord.mid"
printf 'MThd\0\0\0\6\0\1\0\2\1\340MTrk\0\0\0\15\0\220\30\100\203\140\200\30\0\0\377\57\0MTrk\0\0\0\15\0\223\44\60\207\100\203\44\0\0\377\57\0' \
    > "$corpus/midiimport/below.mid"
printf 'MThd\0\0\0\6\0\0\0\1\347\50MTrk\0\0\0\14\0\220\74\144\140\200\74\0\0\377\57\0' \
    > "$corpus/midiimport/smpte.mid"

# Outside archives: a store pack's folders deflated, stored entries with a folder entry and a
# link, the same with a zip64 end record, and entries with data descriptors as a writer that
# cannot seek gives them.
python3 - "$corpus/extract" <<'PY'
import io, sys, zipfile
folder = sys.argv[1]

class Unseekable(io.RawIOBase):
    def __init__(self, path):
        self.file = open(path, "wb")
    def writable(self):
        return True
    def write(self, data):
        return self.file.write(data)
    def close(self):
        self.file.close()

def entry(name, mode=0o100644, method=zipfile.ZIP_DEFLATED):
    info = zipfile.ZipInfo(name, date_time=(2026, 1, 2, 3, 4, 6))
    info.create_system = 3
    info.external_attr = mode << 16
    info.compress_type = method
    return info

def write(target, entries, method):
    with zipfile.ZipFile(target, "w") as archive:
        for name, data, mode in entries:
            archive.writestr(entry(name, mode, method), data)

pack = [("Presets/Alpha.json", b'{"name": "Alpha"}', 0o100644),
        ("Presets/One.preset", b"preset one " * 20, 0o100644),
        ("Samples/", b"", 0o040755),
        ("Samples/Run.sh", b"#!/bin/sh\n", 0o100755),
        ("Shared/home", b"/tmp", 0o120777)]
write(folder + "/pack.zip", pack, zipfile.ZIP_DEFLATED)
write(folder + "/stored.zip", pack, zipfile.ZIP_STORED)
limit = zipfile.ZIP_FILECOUNT_LIMIT
zipfile.ZIP_FILECOUNT_LIMIT = 1
write(folder + "/zip64.zip", pack[:2], zipfile.ZIP_STORED)
zipfile.ZIP_FILECOUNT_LIMIT = limit
stream = Unseekable(folder + "/descriptors.zip")
write(stream, pack[:2], zipfile.ZIP_DEFLATED)
stream.close()
PY
# Free piano rolls: a roll of 16 steps over 24 rows, and one of 4096 steps.
printf 'rows-count="24" min-midi-note="48" track-max-length="16" notes-color="#FF3070D0"' \
    > "$corpus/rolls/sixteen-steps"
printf 'track-max-length="4096"' > "$corpus/rolls/4096-steps"
# Screen texts: a plain name, accented letters and other scripts, a colour with its count, and
# the screen's two lines.
printf 'Warm Strings' > "$corpus/screentext/ascii"
printf '\303\211t\303\251 \342\202\254 \346\227\245\346\234\254' > "$corpus/screentext/accents-and-others"
printf 'FF8000,3' > "$corpus/screentext/colour"
printf 'Line one\000Line two\n' > "$corpus/screentext/two-lines"

echo "seed corpus written to $corpus"
