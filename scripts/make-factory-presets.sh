#!/bin/sh
# Writes the factory sounds of data/presets: each is the instrument description's defaults (as
# veltrane-describe --default-preset writes them) with its own values. Run it after changing the
# description or a sound below; the files it writes are committed. The "Default" preset itself
# is written by veltrane-describe alone.
#
#   scripts/make-factory-presets.sh [BUILD_DIR]     (default build/dev)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build/dev"}
describe="$build/bin/veltrane-describe"
preset="$build/bin/veltrane-preset"
bank="$root/data/presets/Veltrane V2/Factory/Factory"

base=$(mktemp -d)
trap 'rm -rf "$base"' EXIT
"$describe" "$root/data/resources/veltrane_vst3.xml" --default-preset "$base/Default" >/dev/null

sound() {
    name=$1
    type=$2
    comment=$3
    shift 3
    "$preset" write "$bank/$name" --from "$base/Default" @isFactory=1 @soundDesigner=Kestavo \
        "@type=$type" "@comment=$comment" "$@"
}

sound "Full Strings" Strings "Every string register, loud, in a large hall." \
    Violin=1 Viola=1 Cello=1 Contrabass=1 Trumpet=0 Horn=0 Humana=0 Ensemble=1 VerbMix=0.5 \
    VerbModel=0.8 MasterVol=0.75
sound "Violin Section" Strings "The violins alone, bright and wide." \
    Violin=1 Viola=0 Trumpet=0 Horn=0 Humana=0 VcfCutoff=0.9 Ensemble=1 EnsembleStereo=1
sound "Chamber Violas" Strings "Violas without ensemble, close and dry." \
    Violin=0 Viola=1 Trumpet=0 Horn=0 Humana=0 Ensemble=0 VerbMix=0.1
sound "Brass Section" Brass "Trumpets and horns together." \
    Violin=0 Viola=0 Trumpet=1 Horn=1 Humana=0 VcfCutoff=0.8 VcfEnv=0.7
sound "Soft Horns" Brass "Horns through a closed filter." \
    Violin=0 Viola=0 Trumpet=0 Horn=1 Humana=0 VcfCutoff=0.35 VcfRes=0.2
sound "Humana Choir" Vocal "The choir register in a large hall." \
    Violin=0 Viola=0 Trumpet=0 Horn=0 Humana=1 VerbMix=0.55
sound "Humana Strings" Vocal "Choir and strings in one layer." \
    Violin=1 Viola=1 Trumpet=0 Horn=0 Humana=1 VerbMix=0.35
sound "Deep Bass" Bass "Contrabass and cello below the split, sustained." \
    Contrabass=1 Cello=1 "Bass Volume=0.9" BassSus=0.7 "Upper Volume=0.35" SplitMode=1
sound "Pizzicato Bass" Bass "A short contrabass under quiet strings." \
    Contrabass=1 Cello=0 "Bass Volume=0.8" BassSus=0.1 "Upper Volume=0.4" SplitMode=1
sound "Dry Ensemble" Ensemble "The ensemble without reverb, short." \
    Ensemble=1 EnsembleStereo=1 VerbMix=0 UpperSus=0.15 BassSus=0.15
sound "Mono Strings" Ensemble "No ensemble and no stereo spread." \
    Ensemble=0 EnsembleStereo=0 VerbMix=0.15
sound "Phased Strings" Ensemble "Strings through the phaser." \
    Fx1Type=0 Fx1Mix=0.7 PhaserDepth1=0.8 PhaserRate1=0.3
sound "Chorus Pad" Ensemble "Strings and choir through the chorus." \
    Humana=1 Fx1Type=1 Fx1Mix=0.6 ChorusAmount=0.8
sound "Echo Strings" Ensemble "Strings with the analog delay." \
    Fx2Type=0 Fx2Mix=0.45 AnaDelayFeedback=0.5
sound "Cathedral" Reverb "Strings in the longest hall." \
    VerbMix=0.8 VerbModel=0.95
sound "Small Room" Reverb "Violins in a small room." \
    VerbMix=0.6 VerbModel=0.05 Viola=0 Cello=0
sound "Slow Swell" Strings "Strings that rise slowly and linger." \
    Crescendo=0.9 UpperSus=0.95 BassSus=0.9 VerbMix=0.5
