#pragma once

#include "easing/Easing.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace Kestavo::JuceKestavoLib::SharedTexts
{
// The recurring vocabulary of the system: typed-name characters, raw attribute forms, tutorial,
// easing, scale and note names, reserved device names, user-content words and file names, browser
// and JSON keys. Everything is constant data; the look-up tables are built on first use (function-
// local statics) and never change afterwards. @thread any

// Characters of typed names (presets, playlists, tags, banks, configurations, search texts).
inline constexpr std::string_view kNameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";

// Further characters that preset type fields also accept.
inline constexpr std::string_view kFurtherNameCharacters = "+,;:!?=<>#/\\\"";

// Whether every character of the text is a name character (or, with further, one of those).
bool HasOnlyNameCharacters(std::string_view text, bool withFurtherCharacters);

// Attribute assignment forms in raw XML text, tried in this order, and the value delimiter.
inline constexpr std::array<std::string_view, 4> kAttributeAssignments = {"=\"", "= \"", " =\"",
                                                                          " = \""};
inline constexpr char kAttributeValueDelimiter = '"';

// The value of the attribute in unparsed XML text: the first assignment form for which name +
// form occurs gives the position; the value runs from the next delimiter to the one after.
std::optional<std::string_view> FindRawAttributeValue(std::string_view text, std::string_view name);

// File name of the bank image carried by an imported preset file.
inline constexpr std::string_view kBankImageFileName = "__Bank_Image";

// Tutorial text-field kinds, numbered from 0.
inline constexpr std::array<std::string_view, 11> kTutorialFieldNames = {
    "title", "header", "body",  "header2",   "body2",       "header3",
    "body3", "tips",   "image", "maintitle", "above-header"};

const std::unordered_map<int32_t, std::string_view>& TutorialFieldKindToName();
const std::unordered_map<std::string_view, int32_t>& TutorialFieldNameToKind();
const std::unordered_map<int32_t, int32_t>& TutorialFieldKindToKind();

// Easing functions by number: the easing library's names, in its order.
inline constexpr const auto& kEasingFunctionNames = kEasingNames;

// The number of an easing function; 0 ("Linear") for any other text, compared exactly.
int32_t GetEasingFunction(std::string_view name);

// Switch actions of a tutorial step.
const std::unordered_map<int32_t, std::string_view>& SwitchActionNumberToName();
const std::unordered_map<std::string_view, int32_t>& SwitchActionNameToNumber();

// A scale: bit i of the mask is set when the note i semitones above the root belongs to it; one
// weight per semitone above the root.
struct ScaleRecord
{
    uint32_t mMask;
    std::array<uint8_t, 12> mWeights;
};

static_assert(sizeof(ScaleRecord) == 16);
static_assert(offsetof(ScaleRecord, mWeights) == 4);

struct NamedScale
{
    std::string_view mName;
    ScaleRecord mRecord;
};

// In their order of definition.
inline constexpr std::array<NamedScale, 29> kScales = {{
    {"Chromatic", {0xFFF, {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6}}},
    {"Major", {0xAB5, {6, 1, 3, 1, 4, 2, 1, 4, 1, 2, 1, 3}}},
    {"Natural Minor", {0x5AD, {6, 1, 3, 4, 1, 2, 1, 4, 3, 1, 3, 1}}},
    {"Harmonic Minor", {0x9AD, {6, 1, 3, 4, 1, 2, 1, 4, 3, 1, 1, 3}}},
    {"Melodic Minor", {0xAAD, {6, 1, 2, 4, 1, 2, 1, 4, 1, 3, 1, 3}}},
    {"Lydian", {0xAD5, {6, 1, 2, 1, 4, 1, 4, 4, 1, 2, 1, 2}}},
    {"Mixolydian", {0x6B5, {6, 1, 2, 1, 4, 3, 1, 4, 1, 2, 4, 1}}},
    {"Dorian", {0x6AD, {6, 1, 2, 4, 1, 2, 1, 4, 1, 4, 3, 1}}},
    {"Phrygian", {0x5AB, {6, 4, 1, 4, 1, 2, 1, 4, 2, 1, 3, 1}}},
    {"Locrian", {0x56B, {6, 4, 1, 4, 1, 2, 4, 1, 2, 1, 3, 1}}},
    {"Major Pentatonic", {0x295, {6, 1, 4, 1, 5, 1, 1, 5, 1, 4, 1, 1}}},
    {"Minor Pentatonic", {0x4A9, {6, 1, 1, 5, 1, 4, 1, 5, 1, 1, 4, 1}}},
    {"Blues", {0x4E9, {6, 1, 1, 5, 1, 4, 3, 5, 1, 1, 4, 3}}},
    {"Fifth", {0x081, {6, 1, 1, 1, 1, 1, 1, 6, 1, 1, 1, 1}}},
    {"Acid Trap Style", {0x5AB, {6, 5, 1, 4, 1, 2, 1, 5, 2, 1, 4, 1}}},
    {"Pentacidic", {0x4A3, {6, 5, 1, 1, 1, 3, 1, 5, 1, 1, 5, 1}}},
    {"All About The Bass", {0x5AB, {6, 3, 1, 3, 1, 2, 1, 3, 2, 1, 3, 1}}},
    {"Fifth Cruiser", {0x5A9, {6, 1, 1, 2, 1, 4, 1, 5, 4, 1, 4, 1}}},
    {"Acid Dreams", {0x6CD, {6, 1, 2, 2, 1, 1, 2, 3, 1, 2, 5, 1}}},
    {"Wonky Acid", {0x209, {6, 1, 1, 5, 1, 1, 1, 1, 1, 5, 1, 1}}},
    {"Diminished", {0x249, {6, 1, 1, 4, 1, 1, 4, 1, 1, 4, 1, 1}}},
    {"Desert", {0x4B3, {6, 4, 1, 1, 5, 4, 1, 2, 1, 1, 4, 1}}},
    {"Maj/Min", {0x499, {6, 1, 1, 5, 4, 1, 1, 3, 1, 1, 4, 1}}},
    {"BlueAcid", {0x6BD, {6, 1, 2, 3, 3, 2, 1, 4, 1, 3, 4, 1}}},
    {"Asian Penta", {0x295, {6, 1, 6, 1, 5, 1, 1, 5, 1, 5, 1, 1}}},
    {"Contrasting Minor", {0x5AD, {6, 1, 2, 5, 1, 2, 1, 5, 2, 1, 3, 1}}},
    {"Oriental", {0x6CD, {6, 1, 4, 2, 1, 1, 2, 4, 1, 4, 2, 1}}},
    {"Japanese Thriller", {0x18D, {6, 1, 4, 3, 1, 1, 1, 4, 3, 1, 1, 1}}},
    {"Swinggity", {0x4E9, {6, 1, 1, 5, 1, 4, 5, 4, 1, 1, 2, 1}}},
}};

const std::unordered_map<std::string_view, ScaleRecord>& ScalesByName();

// Note names of the pitch classes from C, sharps only.
inline constexpr std::array<std::string_view, 12> kNoteNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                                "F#", "G",  "G#", "A",  "A#", "B"};

// Parameter names of the function editor, followed by its data parameter.
inline constexpr std::array<std::string_view, 13> kFunctionEditorParamNames = {
    "horizontal-grid",
    "vertical-grid",
    "snap-to-grid",
    "sustain-point",
    "loopstart-point",
    "tension-mode",
    "feedback-phase",
    "feedback-next-segment-index",
    "feedback-phase-additional",
    "feedback-next-segment-index-additional",
    "bipolar",
    "draw-mode",
    "current-preset-path"};
inline constexpr std::array<std::string_view, 1> kFunctionEditorDataParamNames = {"function-data"};

// Device names a file may not take (compared in upper case).
const std::unordered_set<std::string_view>& ReservedDeviceNames();

// Whether the name, in upper case, is a reserved device name ("con" is; "CON.txt" is not).
bool IsReservedDeviceName(std::string_view name);

// Keys of the product information.
inline constexpr std::string_view kResourcesUrlKey = "ResourcesUrl";
inline constexpr std::string_view kFaqUrlKey = "FAQUrl";

// Words, folder and file names of user content and of the import of legacy projects.
inline constexpr std::string_view kUserWord = "User";
inline constexpr std::string_view kPlaylistWord = "Playlist";
inline constexpr std::string_view kPlaylistsFolder = "Playlists";
inline constexpr std::string_view kProjectsFolder = "projects";
inline constexpr std::string_view kProjectInfoFile = "project_info.xml";
inline constexpr std::string_view kConcertFile = "plugin.concert.xml";
inline constexpr std::string_view kPlaylistElement = "playlist";
inline constexpr std::string_view kNotesElement = "notes";
inline constexpr std::string_view kPlaylistBackupFile = "PlaylistBackup.zip";
inline constexpr std::string_view kProjectsBackupFile = "ProjectsBackup.zip";
inline constexpr std::string_view kSamplesFolder = "samples";
inline constexpr std::string_view kPresetName = "preset";
inline constexpr std::string_view kPathName = "path";
inline constexpr std::string_view kNameName = "name";
inline constexpr std::string_view kPlaylistExtension = ".kplst";
inline constexpr std::string_view kConcertExtension = ".cvconcert";
inline constexpr std::string_view kHardwareProjectExtension = ".mqproject";

// "*" + the playlist extension.
const std::string& PlaylistFileFilter();

// Multi-column browser parameters, dispatcher parameters and reserved item identifiers.
inline constexpr std::array<std::string_view, 5> kBrowserParamNames = {
    "selected-item", "pre-selected-item", "selected-item-name", "pre-selected-item-name",
    "legacy-activated"};
inline constexpr std::array<std::string_view, 1> kBrowserDispatcherParamNames = {"selected-item"};
inline constexpr std::string_view kBrowserLegacyItem = "##LEGACY";
inline constexpr std::string_view kBrowserRootItem = "##ROOT";

// Keys of the tag and playlist JSON files.
inline constexpr std::string_view kJsonVersion = "version";
inline constexpr std::string_view kJsonName = "name";
inline constexpr std::string_view kJsonDisplayName = "display_name";
inline constexpr std::string_view kJsonPath = "path";
inline constexpr std::string_view kJsonIdx = "idx";
inline constexpr std::string_view kJsonUuid = "uuid";
inline constexpr std::string_view kJsonColor = "color";
inline constexpr std::string_view kJsonShowInMenu = "show_in_menu";
inline constexpr std::string_view kJsonDateAdded = "date_added";
inline constexpr std::string_view kJsonInstrument = "instrument";
inline constexpr std::string_view kJsonPresets = "presets";
inline constexpr std::string_view kJsonSongs = "songs";
inline constexpr std::string_view kJsonIsPreview = "is_preview";

// The sample-missing popup: the title its element carries and its attributes.
inline constexpr std::string_view kSampleMissingPopupTitle = "SampleMissingPopup";
inline constexpr std::string_view kCopyNoRelocate = "copy-no-relocate";
inline constexpr std::string_view kSampleBgColor = "sample-bg-color";
inline constexpr std::string_view kSampleFont = "sample-font";
inline constexpr std::string_view kSampleTextColor = "sample-text-color";
inline constexpr std::string_view kSampleTextboxFontsize = "sample-textbox-fontsize";
inline constexpr std::string_view kSampleButtonHover = "sample-button-hover";
inline constexpr std::string_view kSampleButtonFontsize = "sample-button-fontsize";
} // namespace Kestavo::JuceKestavoLib::SharedTexts
