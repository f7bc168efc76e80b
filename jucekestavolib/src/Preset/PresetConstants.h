#pragma once

#include "Vocabulary/CatalogueRepairTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib::PresetConstants
{
// Bank and folder words of the preset tree.
inline constexpr const char* kFactoryBank = FactoryBankName;
inline constexpr const char* kUserBank = "User";
inline constexpr std::array<const char*, 2> kBanks = {kFactoryBank, kUserBank};
inline constexpr const char* kFactoryEditFolder = "FactoryEdit";
inline constexpr const char* kSharedFolder = "Shared";
inline constexpr const char* kTagsFolder = "Tags";
inline constexpr const char* kPlaylistsFolder = "Playlists";
inline constexpr const char* kTemporaryFolder = "tmp";
/** Appended to the displayed name of a modified preset. */
inline constexpr const char* kModifiedMark = "*";

// Metadata keys of PresetDataId.
inline constexpr const char* kKeyTags = "Tags";
inline constexpr const char* kKeyPlaylistPreset = "PlaylistPreset";
inline constexpr const char* kKeyInstrumentPart1 = "InstrumentPart1";
inline constexpr const char* kKeyInstVersionPart1 = "InstVersionPart1";
inline constexpr const char* kKeyInstrumentPart2 = "InstrumentPart2";
inline constexpr const char* kKeyInstVersionPart2 = "InstVersionPart2";
inline constexpr const char* kKeyInstrumentPart1VariationIdx = "InstrumentPart1VariationIdx";
inline constexpr const char* kKeyInstrumentPart2VariationIdx = "InstrumentPart2VariationIdx";
inline constexpr const char* kKeyCalvenorVersionFirst = "CalvenorVersionFirst";
inline constexpr const char* kKeyCalvenorVersionLast = "CalvenorVersionLast";
inline constexpr const char* kKeyOriginalPackName = "OriginalPackName";
inline constexpr const char* kKeyOriginalPresetName = "OriginalPresetName";
inline constexpr const char* kKeyOriginalFactory = "OriginalFactory";
inline constexpr const char* kKeyArtist = "Artist";
inline constexpr const char* kKeyType = "Type";
inline constexpr const char* kKeySubtype = "Subtype";
inline constexpr const char* kKeyCharacteristics = "Characteristics";
inline constexpr const char* kKeyHardwareVersion = "HardwareVersion";
inline constexpr const char* kKeyIsInitPreset = "IsInitPreset";
inline constexpr const char* kKeySampleDuration = "SampleDuration";

// Separators of the characteristics text "Group,Word|Word;".
inline constexpr char kCharacteristicGroupSeparator = ';';
inline constexpr char kCharacteristicKeySeparator = ',';
inline constexpr char kCharacteristicWordSeparator = '|';

/** The longest pack name a preset keeps, in bytes of UTF-8. */
inline constexpr std::size_t kPackNameMaxBytes = 24;

/** The 74 characters allowed in a preset name. */
inline constexpr std::string_view kAllowedNameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";

/** File name (without extension) of the pack image of an imported bundle. */
inline constexpr const char* kPackImageName = "__Bank_Image";

// Preset menus and preset loader components.
inline constexpr const char* kMenuAllPacks = "All Packs";
inline constexpr const char* kMenuAllPresets = "All Presets";
inline constexpr const char* kMenuFilter = "Filter";
inline constexpr const char* kLoaderAttributeMode = "mode";
inline constexpr const char* kLoaderAttributeDisplayPresetName = "display-preset-name";
inline constexpr const char* kLoaderAttributeDisplayMultiChild = "display-multi-child";
inline constexpr const char* kLoaderSignalOpenPopup = "PresetLoader_OpenPopup";
inline constexpr const char* kLoaderSignalCurrentPresetNameHovered = "CurrentPresetNameHovered";
inline constexpr const char* kMultiLoaderAttributeNbChild = "nb-child";
inline constexpr const char* kMultiLoaderAttributeSingleType = "single-type";
inline constexpr const char* kMultiLoaderAttributeResetPresetName = "reset-preset-name";
inline constexpr std::array<const char*, 9> kMultiLoaderSignalsAndSlots = {
    "Children_State_Changed", "CurrentGroupChanged_PresetName",
    "CurrentGroupChanged_Id", "SingleWasReset",
    "presetchanged",          "presetmodified",
    "EditPreviousGroup",      "EditNextGroup",
    "SetSingleName"};

/** "single" 0, "multi" 1, "all" 2. */
const std::map<std::string, std::int32_t>& LoaderModes();
/** The mode of a "mode" attribute text; a missing or unknown text gives 2 ("all"). */
std::int32_t LoaderModeFromText(const std::string& text);

/** True when every byte of `name` is one of the allowed name characters. */
bool HasOnlyAllowedNameCharacters(std::string_view name);

// Reference lists of the sound-design checks: exact, case-sensitive membership.
const std::set<std::string>& KnownSoundDesigners();
const std::set<std::string>& TributeArtists();
const std::set<std::string>& LibraryPacksOfInstrument26();
const std::set<std::string>& VersionedPacksOfInstrument22();
const std::set<std::string>& VersionedPacksOfInstrument66();
} // namespace Kestavo::JuceKestavoLib::PresetConstants
