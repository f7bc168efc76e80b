#!/bin/sh
# Writes the factory sounds of data/presets: each is the instrument description's defaults (as
# veltrane-describe --default-preset writes them) with its own values. Run it after changing the
# description or a sound below; the files it writes are committed. "Default" is the defaults
# alone, a template.
#
# A factory preset whose resonator is off (Resonator Mode 0, as in every sound here) loads its
# three bands at the factory setting whatever the file says (cutoffs 0.83, gains 1, 0 and 0):
# the files carry those values, so that they hold what plays.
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
    subtype=$3
    characteristics=$4
    comment=$5
    shift 5
    "$preset" write "$bank/$name" --from "$base/Default" @isFactory=1 @soundDesigner=Kestavo \
        "@type=$type" "@subtype=$subtype" "@characteristics=$characteristics" \
        "@comment=$comment" "Resonator Cutoff 1=0.83" "Resonator Cutoff 2=0.83" \
        "Resonator Cutoff 3=0.83" "Resonator Gain 1=1" "Resonator Gain 2=0" \
        "Resonator Gain 3=0" "$@"
}

# Types and subtypes of the instrument taxonomy; the characteristics' groups hold words of the
# instrument vocabulary.
sound "Full Strings" Strings "String Ensemble" \
    "Styles:Huge,Warm;Genres:Cinematic,Classical;Characteristics:Ensemble,Reverb" \
    "Every string register, loud, in a large hall." \
    Violin=1 Viola=1 Cello=1 Contrabass=1 Trumpet=0 Horn=0 Humana=0 Ensemble=1 VerbMix=0.5 \
    VerbModel=0.8 MasterVol=0.75
sound "Violin Section" Strings "String Ensemble" \
    "Styles:Bright;Genres:Classical;Characteristics:Ensemble" \
    "The violins alone, bright and wide." \
    Violin=1 Viola=0 Trumpet=0 Horn=0 Humana=0 VcfCutoff=0.9 Ensemble=1 EnsembleStereo=1
sound "Chamber Violas" Strings "Bowed Strings" \
    "Styles:Mellow;Genres:Classical;Characteristics:Dry,Solo" \
    "Violas without ensemble, close and dry." \
    Violin=0 Viola=1 Trumpet=0 Horn=0 Humana=0 Ensemble=0 VerbMix=0.1
sound "Brass Section" "Brass & Winds" "Brass Synth" \
    "Styles:Punchy,Bright;Genres:80s;Characteristics:Analog" \
    "Trumpets and horns together." \
    Violin=0 Viola=0 Trumpet=1 Horn=1 Humana=0 VcfCutoff=0.8 VcfEnv=0.7
sound "Soft Horns" "Brass & Winds" "Brass Synth" \
    "Styles:Soft,Mellow;Genres:70s;Characteristics:Filtered" \
    "Horns through a closed filter." \
    Violin=0 Viola=0 Trumpet=0 Horn=1 Humana=0 VcfCutoff=0.35 VcfRes=0.2
sound "Humana Choir" Vocal "Synth Choir" \
    "Styles:Airy;Genres:Ambient;Characteristics:Reverb" \
    "The choir register in a large hall." \
    Violin=0 Viola=0 Trumpet=0 Horn=0 Humana=1 VerbMix=0.55
sound "Humana Strings" Vocal "Synth Choir" \
    "Styles:Warm;Genres:70s;Characteristics:Layered" \
    "Choir and strings in one layer." \
    Violin=1 Viola=1 Trumpet=0 Horn=0 Humana=1 VerbMix=0.35
sound "Deep Bass" Bass "Soft Bass" \
    "Styles:Deep,Dark;Genres:Soundtrack;Characteristics:Multi/Split" \
    "Contrabass and cello below the split, sustained." \
    Contrabass=1 Cello=1 "Bass Volume=0.9" BassSus=0.7 "Upper Volume=0.35" SplitMode=1
sound "Pizzicato Bass" Bass "Plucked Bass" \
    "Styles:Punchy;Genres:Classical;Characteristics:Short,Multi/Split" \
    "A short contrabass under quiet strings." \
    Contrabass=1 Cello=0 "Bass Volume=0.8" BassSus=0.1 "Upper Volume=0.4" SplitMode=1
sound "Dry Ensemble" Strings "String Ensemble" \
    "Styles:Clean;Genres:70s;Characteristics:Dry,Ensemble" \
    "The ensemble without reverb, short." \
    Ensemble=1 EnsembleStereo=1 VerbMix=0 UpperSus=0.15 BassSus=0.15
sound "Mono Strings" Strings "Bowed Strings" \
    "Styles:Simple,Thin;Genres:80s;Characteristics:Dry" \
    "No ensemble and no stereo spread." \
    Ensemble=0 EnsembleStereo=0 VerbMix=0.15
sound "Phased Strings" Pad "Strings Pad" \
    "Styles:Classic;Genres:70s;Characteristics:Processed" \
    "Strings through the phaser." \
    Fx1Type=0 Fx1Mix=0.7 PhaserDepth1=0.8 PhaserRate1=0.3
sound "Chorus Pad" Pad "Strings Pad" \
    "Styles:Warm,Huge;Genres:80s;Characteristics:Layered,Processed" \
    "Strings and choir through the chorus." \
    Humana=1 Fx1Type=1 Fx1Mix=0.6 ChorusAmount=0.8
sound "Echo Strings" Pad "Atmosphere" \
    "Styles:Atmospheric;Genres:Ambient;Characteristics:Delay" \
    "Strings with the analog delay." \
    Fx2Type=0 Fx2Mix=0.45 AnaDelayFeedback=0.5
sound "Cathedral" Pad "Atmosphere" \
    "Styles:Huge,Airy;Genres:Ambient;Characteristics:Reverb" \
    "Strings in the longest hall." \
    VerbMix=0.8 VerbModel=0.95
sound "Small Room" Pad "Atmosphere" \
    "Styles:Clean;Genres:Classical;Characteristics:Reverb" \
    "Violins in a small room." \
    VerbMix=0.6 VerbModel=0.05 Viola=0 Cello=0
sound "Slow Swell" Pad "Evolving Pad" \
    "Styles:Soundscape;Genres:Cinematic,Ambient;Characteristics:Slow Attack,Evolving" \
    "Strings that rise slowly and linger." \
    Crescendo=0.9 UpperSus=0.95 BassSus=0.9 VerbMix=0.5
# The starting point of a new sound: a template, no subtype. It brings no macros of its own, so
# the plug-in gives it the default macros of mapping.pref.xml, each placed where the sound is.
sound "Default" Template "" "" \
    "Every sound parameter at the instrument description's default, the resonator's bands at their factory setting; the four macros start where the sound is, Brightness and Motion halfway."
