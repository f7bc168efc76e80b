// The preset comparison of the result list's selection, the text form of data parameters it
// shows, and the choice of the export folder.
#include "CLog.h"
#include "LogCategories.h"
#include "Preset/AudioSample.h"
#include "Preset/SafeFileWrite.h"
#include "PresetBrowser/controller/IPresetBrowserView.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "sounddesign/PresetComparisonTable.h"
#include "sounddesign/SoundDesignerControllerCommon.h"
#include "sounddesign/SoundDesignerModeController.h"

#include <cstring>
#include <filesystem>
#include <string_view>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
namespace
{

// The prefix is tested against at most as many characters as the text has, so a text shorter than
// the prefix simply compares unequal: "__M" does not start with "__Mapped".
bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool IsMappedParameter(std::string_view name)
{
    // A "Macro" name counts only if "Mapped" also stands somewhere in it: "Macro1Mapped" passes,
    // "Macro1" does not. The test is case-sensitive.
    return StartsWith(name, "__Mapped") || StartsWith(name, "__HW_Mapped") ||
           (StartsWith(name, "Macro") && name.find("Mapped") != std::string_view::npos);
}

/** Printable or white space in the C locale, or NUL: what a stored text may hold. */
bool IsTextByte(unsigned char byte)
{
    return byte == 0 || (byte >= 0x20 && byte <= 0x7E) || (byte >= 0x09 && byte <= 0x0D);
}

// Two lower-case digits for each byte, high half first, with no blanks between: the bytes 0x01
// 0xAF give "(hexdump) 01af".
std::string HexDump(std::string_view value)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text = "(hexdump) ";
    text.reserve(text.size() + 2 * value.size());
    for (const char c : value)
    {
        // Plain char may be signed. Without the cast a byte such as 0xAF could be negative, and
        // the shift would then index before the digit table.
        const auto byte = static_cast<unsigned char>(c);
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

/** The text without its NUL bytes: a run of them inside becomes one blank, a run at the end
    goes. */
std::string WithoutNuls(std::string_view value)
{
    std::string text;
    text.reserve(value.size());
    // The blank is written only when a later byte follows the run, which is why a run at the end
    // leaves nothing. "a\0\0b\0" becomes "a b"; a run at the start also becomes one blank.
    bool inRun = false;
    for (const char c : value)
    {
        if (c == '\0')
        {
            inRun = true;
            continue;
        }
        if (inRun)
        {
            text += ' ';
            inRun = false;
        }
        text += c;
    }
    return text;
}
} // namespace

// Tries three readings in order: a mapped parameter's id, a serialised sample, then plain text or
// a hex dump. A mapped name with fewer than four bytes skips the first two and is shown as text or
// hex.
std::string SoundDesignerModeController::DataParamValueToText(const std::string& name,
                                                              const std::string& value) const
{
    if (IsMappedParameter(name) && value.size() >= 4)
    {
        std::uint32_t bits = 0;
        // Reads the first four bytes as a little-endian number on any platform: 2C 01 00 00
        // becomes 0x12C, that is 300. Further bytes are ignored.
        for (int i = 3; i >= 0; --i)
        {
            bits = (bits << 8) | static_cast<unsigned char>(value[static_cast<std::size_t>(i)]);
        }
        // Four bytes of FF are the "nothing mapped" value and must be caught before the lookup,
        // which would otherwise get 4294967295 as an id.
        if (static_cast<std::int32_t>(bits) == -1)
        {
            return "None";
        }
        // With no preset manager, or no name for the id, the number itself is shown, so a value of
        // 300 still appears as "300".
        std::string label =
            mPresetManager != nullptr ? mPresetManager->GetParamNameById(bits) : std::string();
        return label.empty() ? std::to_string(bits) : label;
    }
    if (!IsMappedParameter(name) && name.find("SampleObject") != std::string::npos)
    {
        const AudioSample sample = DeserializeAudioSample(value);
        const std::string_view path = sample.GetPath();
        if (path.empty())
        {
            return "AudioSample()";
        }
        return "AudioSample(\"" + std::string(path) + "\", " + std::to_string(sample.kind) + ", " +
               std::to_string(sample.folderIndex) + ")";
    }
    for (const char c : value)
    {
        // One byte outside the text range turns the whole value into hex, including the bytes of
        // non-ASCII UTF-8 letters. An empty value passes the loop and gives an empty text.
        if (!IsTextByte(static_cast<unsigned char>(c)))
        {
            return HexDump(value);
        }
    }
    return WithoutNuls(value);
}

// Started through RunTask by the export tab, so results and errors are reported by status, not by
// a return value. The output is written only after every selected preset has been read.
void SoundDesignerModeController::ExportParamsToCsv(const std::string& path, bool diffOnly)
{
    SetStatus(kImport, "Exporting to CSV...");
    std::vector<std::string> paths;
    {
        // The browser and its view belong to the message thread. The lock covers only this block,
        // so that the interface is not held up while the preset files are read.
        const MessageManagerLock lock = AcquireMessageManagerLock();
        if (!lock)
        {
            return;
        }
        PresetBrowserController& browser = Browser();
        const IPresetBrowserView* view = browser.GetBrowserView();
        const std::vector<std::int32_t> rows =
            view != nullptr ? view->GetSelectedResultRows() : std::vector<std::int32_t>();
        if (rows.empty())
        {
            SetStatus(kError, "Unable to get presets from the result list selection");
            return;
        }
        paths = browser.GetPresetBrowserModel().GetResultPaths(rows);
    }
    // Tested before the empty case, so a diff with nothing to compare asks for two presets rather
    // than one.
    if (diffOnly && paths.size() < 2)
    {
        SetStatus(kError, "Need to select at least 2 presets in the result list.");
        return;
    }
    if (paths.empty())
    {
        SetStatus(kError, "Need to select at least 1 preset in the result list.");
        return;
    }

    // Whole multi presets go to the first table. The second takes ordinary presets and also part 1
    // of multi presets; the third takes part 2.
    PresetComparisonTable multiTable;
    PresetComparisonTable singleTable;
    PresetComparisonTable part2Table;
    std::vector<std::string> readNames;
    std::vector<std::string> failed;
    bool multiRead = false;
    for (std::size_t i = 0; i < paths.size(); ++i)
    {
        const std::filesystem::path file = std::filesystem::u8path(paths[i]);
        PresetData preset;
        if (!PresetData::ReadPresetFile(file, preset, PresetData::eRead_UpdateDerived))
        {
            // Reading goes on after a failure so that the message can name all the unreadable
            // files at once.
            failed.push_back(file.filename().string());
            continue;
        }
        readNames.push_back(preset.id.name);
        if (!PresetComparisonTable::IsMultiPreset(preset.id))
        {
            // The index i is the preset's place in the selection. It also matches its place in
            // readNames, because one failed read ends the export before the tables are used.
            singleTable.AddPreset(preset.id, 0, i, preset, false, *this);
            continue;
        }
        {
            // Loading a description may change the resources' search paths, which belong to
            // the message thread.
            const MessageManagerLock lock = AcquireMessageManagerLock();
            if (!lock)
            {
                return;
            }
            for (const PresetDataId& part : preset.children)
            {
                // An instrumentId of 0 marks a part to leave out, here and when the part tables
                // are filled below. The descriptions are loaded before any of this preset's rows
                // are added.
                if (part.instrumentId != 0 && mPresetManager != nullptr)
                {
                    mPresetManager->LoadInstrumentDescription(part.instrumentId);
                }
            }
        }
        multiRead = true;
        multiTable.AddPreset(preset.id, 0, i, preset, true, *this);
        if (!preset.children.empty() && preset.children[0].instrumentId != 0)
        {
            singleTable.AddPreset(preset.children[0], 1, i, preset, true, *this);
        }
        if (preset.children.size() >= 2 && preset.children[1].instrumentId != 0)
        {
            part2Table.AddPreset(preset.children[1], 2, i, preset, true, *this);
        }
    }
    if (!failed.empty())
    {
        std::string message = "Failed to read ";
        for (std::size_t i = 0; i < failed.size(); ++i)
        {
            message += (i > 0 ? ", " : "") + failed[i];
        }
        SetStatus(kError, message);
        return;
    }

    // Equal to the number of selected paths here, since a failed read has already returned.
    const std::size_t count = readNames.size();
    // With three or more presets a diff is still filtered, but the tables are told it is not a
    // two-preset diff.
    const bool twoPresetDiff = diffOnly && count == 2;
    if (diffOnly)
    {
        // Without a multi preset these two tables have received nothing, so only the single table
        // needs filtering.
        if (multiRead)
        {
            multiTable.FilterDiff(count, twoPresetDiff);
            part2Table.FilterDiff(count, twoPresetDiff);
        }
        singleTable.FilterDiff(count, twoPresetDiff);
    }

    std::string text;
    if (multiRead)
    {
        static constexpr const char* kSeparator = "\n----------------\n";
        text += "Preset," + PresetComparisonTable::QuotedList(readNames) + "\n";
        text += kSeparator;
        multiTable.Write(text, "Calvenor Preset", twoPresetDiff);
        // A part's section, with its separator, appears only if its table has a named preset; a
        // multi preset whose part 2 has instrumentId 0 adds nothing to the last one.
        if (singleTable.HasNamedPreset())
        {
            text += kSeparator;
            singleTable.Write(text, "Part 1 Preset", twoPresetDiff);
        }
        if (part2Table.HasNamedPreset())
        {
            text += kSeparator;
            part2Table.Write(text, "Part 2 Preset", twoPresetDiff);
        }
    }
    else
    {
        singleTable.Write(text, "Preset", twoPresetDiff);
    }

    std::string error;
    // The text is complete in memory before the file is touched. On failure the log gets the path
    // and the cause, the status only a short message.
    if (!SafeFileWrite::WriteWhole(std::filesystem::u8path(path), text, error))
    {
        CLog::Log(kPresetCategory, LogLevel::Error,
                  "[SoundDesign] The parameters were not written to ", path, ": ", error);
        SetStatus(kError, "Error when trying to open file");
        return;
    }
    SetStatus(kSuccess, "Export done");
}

void SoundDesignerModeController::SetExportFolder(const std::string& folder)
{
    if (mPresetManager != nullptr)
    {
        mPresetManager->SetSlotValue(kExportFolderSetting, 0, folder, false);
    }
    // Read again after the setting is stored, so the status shows the folder as the controller now
    // holds it, not the argument as passed.
    ReadExportFolder();
    SetStatus(kSuccess, "New path : " + mExportFolder);
    RefreshInfoBar();
}
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
