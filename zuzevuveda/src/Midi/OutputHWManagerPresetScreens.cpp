/*
 * Builds the texts of the hardware screen: presets, browser lines, split points, ranges, part
 * settings and short messages. The methods choose among routes: where mControllerBrowser exists,
 * several hand it the content as an event; the Essential Mk3 gets numbered templates; other
 * devices get plain text or fields. The held entry-level screens consist of a main text, a top
 * line and soft buttons, given together to StoreHeldTexts, while short messages go straight to
 * DisplayText. Parameter values arrive normalized and are turned here into notes, channels,
 * octaves and part numbers.
 */
#include "CLog.h"
#include "Midi/HardwareScreenEncoding.h"
#include "Midi/IOutputMidiManager.h"
#include "Midi/MidiNoteNames.h"
#include "Midi/OutputHWManager.h"
#include "Params/ParamInterface.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "Vocabulary/ProductTable.h"

#include <algorithm>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using JuceKestavoLib::PresetData;
using JuceKestavoLib::PresetDataId;

// The template numbers go out as the first byte of a message made by EncodeTemplate, and the field
// ids used with a template belong to that template alone.
constexpr uint8_t kTwoLinesTemplate = 23;
constexpr uint8_t kSplitSettingTemplate = 18;
constexpr uint8_t kQuestionTemplate = 26;
constexpr uint8_t kFilterLineTemplate = 27;
constexpr uint8_t kLoadedPresetTemplate = 28;
constexpr uint8_t kRangesTemplate = 29;
constexpr uint8_t kPartSettingTemplate = 30;
constexpr uint8_t kOtherPresetTemplate = 31;
constexpr size_t kPlainLineWidth = 16;
// Two less than kPlainLineWidth, because Framed adds one bracket on each side: 14 + 2 fills the 16
// characters.
constexpr size_t kFramedWidth = 14;
/** The product table's instruments: ids from here on have no display name. */
constexpr int32_t kProductCount = 105;

std::string Bytes(const MidiBytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::string OneByte(uint32_t value)
{
    // Only the low 8 bits are kept: 0x0105 becomes 5, and -1 cast to uint32_t becomes 0xFF.
    return std::string(1, static_cast<char>(value & 0xFF));
}

/** A note name for a note read as a byte: the top bit set gives the empty name. */
const std::string& NoteName(uint8_t note)
{
    return MidiNoteNames::GetName((note & 0x80) != 0 ? -1 : note);
}

/** A normalized value x 128, truncated, held within 0 to 127. */
int32_t ToNote(float value)
{
    // NaN also takes this way out, as converting it to an integer would be undefined behaviour.
    if (!(value > 0.0f))
    {
        return 0;
    }
    // 0.5 gives 64; 1.0 gives 128 and is cut to 127, the highest MIDI note. The cut comes before
    // the cast, so a large value cannot overflow the integer.
    return static_cast<int32_t>(std::min(127.0f, value * 128.0f));
}

std::string Framed(const std::string& line)
{
    return "<" + CenterText(line, kFramedWidth) + ">";
}

std::string PresetPathOf(const PresetDataId& identity)
{
    // With an empty root folder the path serves to compare two identities, as ShowPresetEntryLevel
    // does, and not to open a file.
    return identity.GetPresetPath(std::filesystem::path(), identity.isFactory).generic_string();
}
} // namespace

std::string OutputHWManager::EncodeTemplate(uint8_t templateNumber, const ScreenFields& fields)
{
    // The message is the template number, then for each field its id byte, its text and a closing
    // zero. Template 23 with "Off" in field 1 gives the bytes 23, 1, 'O', 'f', 'f', 0. Texts are
    // not escaped: a field that itself holds a zero byte therefore puts two zeros after its id.
    std::string message(1, static_cast<char>(templateNumber));
    for (const auto& field : fields)
    {
        message += static_cast<char>(field.first & 0xFF);
        message += field.second;
        message += '\0';
    }
    return message;
}

void OutputHWManager::SendScreenFields(const ScreenFields& fields)
{
    // Fields sent this way carry no template number; that is the difference from EncodeTemplate,
    // whose messages begin with one.
    DisplayText(Bytes(EncodeScreenFields(fields)), true);
}

std::string OutputHWManager::EncodeSoftButtons()
{
    // Refreshed before the labels are read, so they fit the browser's present state. A caller that
    // changes that state has to do it before it encodes the buttons.
    mEntryBrowser.RefreshButtons();
    std::array<ButtonLabel, 4> labels;
    const auto& buttons = mEntryBrowser.GetButtons();
    // The index is not checked against the button list, so GetButtons has to hold at least four
    // entries. Icon and value are cut to one byte each.
    for (size_t i = 0; i < labels.size(); ++i)
    {
        labels[i].mText = buttons[i].mLabel;
        labels[i].mFirst = static_cast<uint8_t>(buttons[i].mIcon & 0xFF);
        labels[i].mSecond = static_cast<uint8_t>(buttons[i].mValue & 0xFF);
    }
    return Bytes(EncodeButtonLabels(labels));
}

JuceKestavoLib::IPresetManager* OutputHWManager::GetPresetManager() const
{
    return mController != nullptr ? mController->GetHardwarePresetManager() : nullptr;
}

JuceKestavoLib::PresetBrowserController* OutputHWManager::GetBrowser() const
{
    JuceKestavoLib::IPresetManager* manager = GetPresetManager();
    // Null means no controller or no preset manager. With a manager the result is a browser or an
    // exception, so a caller that has already found a manager needs no null check for the browser.
    return manager != nullptr ? &manager->GetPresetBrowserControllerOrThrow() : nullptr;
}

int32_t OutputHWManager::GetControlledPart() const
{
    // Without a controller, a manager or the parameter the answer is 0. A result other than 0
    // therefore also shows that mController is set, which OnControlledPartChanged relies on.
    if (mController == nullptr || GetPresetManager() == nullptr)
    {
        return 0;
    }
    const int32_t id = mController->FindInternalParamId("MapControllerTab");
    if (id == -1)
    {
        return 0;
    }
    float value = 0.0f;
    try
    {
        value = mController->GetParamInterface(static_cast<ParamId>(id)).GetValue().GetFloat();
    }
    catch (const std::out_of_range&)
    {
        return 0;
    }
    if (!(value > 0.0f))
    {
        return 0;
    }
    // The range falls into three equal steps: 0.5 x 3 is 1.5 and gives part 1, 0.7 gives part 2,
    // and 1.0 would give 3 and is held at 2.
    return std::min(2, static_cast<int32_t>(value * 3.0f));
}

int32_t OutputHWManager::GetPartTarget() const
{
    JuceKestavoLib::PresetBrowserController* browser = GetBrowser();
    return browser != nullptr ? browser->GetPartTarget() : 0;
}

bool OutputHWManager::IsCurrentTwoPartPreset() const
{
    const PresetData* current =
        mController != nullptr ? mController->GetCurrentPresetData() : nullptr;
    return current != nullptr && current->id.IsTwoPartHostPreset();
}

std::string OutputHWManager::GetPresetDisplayName(const PresetData& preset) const
{
    return preset.id.name.empty() ? std::string("Browse to load") : preset.id.name;
}

std::string OutputHWManager::GetPresetInstrumentName(const PresetData& preset) const
{
    const int32_t instrument = PresetData::GetMainInstrumentAndPart(preset).first;
    // Both ends are tested before the cast to unsigned, since a negative id would turn into a huge
    // one. The empty name returned here is replaced with "Preset" by ShowPresetPlain.
    if (instrument < 0 || instrument >= kProductCount)
    {
        return {};
    }
    return JuceKestavoLib::GetInstrumentName(static_cast<uint32_t>(instrument), false);
}

uint32_t OutputHWManager::GetCategoryIcon(const std::string& type, bool first) const
{
    const auto found = mCategoryIcons.find(type);
    if (found == mCategoryIcons.end())
    {
        return 0;
    }
    // One 32-bit entry holds two icons: 0x00050007 gives 5 for the first and 7 for the second.
    return first ? found->second >> 16 : found->second & 0xFFFF;
}

bool OutputHWManager::IsPlaylistPresentation(const PresetData& preset) const
{
    if (JuceKestavoLib::PresetBrowserController* browser = GetBrowser())
    {
        if (browser->IsPlaylistModeActive())
        {
            return true;
        }
    }
    // Outside playlist mode the preset decides for itself: it needs a positive playlistPreset and
    // must not come from the host's state.
    return preset.id.playlistPreset > 0 && !preset.id.fromHostState;
}

std::pair<std::string, std::string> OutputHWManager::GetPlaylistTexts(bool highlighted,
                                                                      bool withEntry) const
{
    JuceKestavoLib::PresetBrowserController* browser = GetBrowser();
    if (browser == nullptr || browser->mPlaylistController == nullptr)
    {
        return {};
    }
    const JuceKestavoLib::IPlaylistController& playlists = *browser->mPlaylistController;
    // A highlight follows the focused playlist entry, which can differ from the current one that
    // the rest of the method reads.
    if (highlighted)
    {
        return {playlists.GetFocusedSongName(), playlists.GetFocusedEntryDisplayName(false)};
    }
    auto songAndPreset = playlists.GetCurrentSongAndPreset();
    if (!withEntry)
    {
        return songAndPreset;
    }
    std::string entry;
    const int32_t current = playlists.current;
    // The index is tested at both ends before use, and a song header has no preset to name. In
    // these cases the entry text stays empty and the song name is still returned.
    if (current >= 0 && static_cast<size_t>(current) < playlists.entries.size() &&
        !playlists.entries[static_cast<size_t>(current)].isSongHeader)
    {
        entry = playlists.GetEntryDisplayName(
            playlists.entries[static_cast<size_t>(current)].preset, false);
    }
    return {songAndPreset.first, entry};
}

void OutputHWManager::ShowPresetPlain(const PresetData& preset)
{
    if (IsPlaylistPresentation(preset))
    {
        const auto texts = GetPlaylistTexts(mHighlighted, true);
        SendScreenFields({{1, texts.first}, {2, texts.second}, {3, texts.first}});
        return;
    }
    const std::string name = GetPresetDisplayName(preset);
    // The star marks the loaded preset. Without a highlight the shown preset counts as loaded;
    // with one its display name is compared with the current preset's name. A space stands in for
    // the star, so the name keeps its column.
    std::string prefix = "*";
    if (mHighlighted)
    {
        const PresetData* current = mController->GetCurrentPresetData();
        prefix = current != nullptr && current->id.name == name ? "*" : " ";
    }
    std::string instrument = GetPresetInstrumentName(preset);
    if (instrument.empty())
    {
        instrument = "Preset";
    }
    SendScreenFields({{1, instrument},
                      {2, prefix + name},
                      {3, preset.id.subtype.empty() ? preset.id.type : preset.id.subtype},
                      {4, preset.id.isFavorite ? GetFavoriteMark() : std::string()}});
}

void OutputHWManager::ShowPresetEntryLevel(const PresetData& preset, bool refreshBrowser)
{
    if (refreshBrowser)
    {
        // Set first, because both the GetStateId test below and EncodeSoftButtons depend on the
        // browser's state.
        mEntryBrowser.SetBrowsingPresetsState();
    }
    const std::string topLine = Bytes(EncodeTitledText(0, std::string()));
    ScreenFields fields{{1, GetPresetDisplayName(preset)}};
    if (mEntryBrowser.GetStateId() == TQRL3Browser::kControllingPart)
    {
        fields[2] = "Controlling Part " + std::to_string(mControllingPart - 1);
        fields[3] = "\t";
    }
    else if (IsPlaylistPresentation(preset))
    {
        fields[2] = GetPlaylistTexts(mHighlighted, false).first;
        fields[3] = std::string();
    }
    else
    {
        fields[2] = preset.id.subtype.empty() ? preset.id.type : preset.id.subtype;
        // An unknown type has icon 0, which is sent as one zero byte and not as an empty field.
        fields[3] = OneByte(GetCategoryIcon(preset.id.type, false));
    }
    const PresetData* current = mController->GetCurrentPresetData();
    // Compared by path and not by name, so equal names under different paths are told apart.
    // Without a current preset nothing counts as loaded.
    const bool loaded = current != nullptr && PresetPathOf(preset.id) == PresetPathOf(current->id);
    const std::string main =
        EncodeTemplate(loaded ? kLoadedPresetTemplate : kOtherPresetTemplate, fields);
    StoreHeldTexts(main, topLine, EncodeSoftButtons());
}

void OutputHWManager::ShowBrowserLine(const JuceKestavoLib::FilterInfo& line)
{
    // The first route that fits wins: the controller browser, the Essential Mk3 template, the
    // Pellino3 line with its mark, and last the plain line.
    if (mControllerBrowser != nullptr)
    {
        mControllerBrowser->EmitFilterInfo(line);
        return;
    }
    if (IsTessaroEssentialMk3())
    {
        // Outside the filter state, or with both lines empty, the screen already held is left
        // alone.
        if (mEntryBrowser.GetStateId() != TQRL3Browser::kBrowsingFilters ||
            (line.line1.empty() && line.line2.empty()))
        {
            return;
        }
        // line1 supplies the main text with the first icon of its type, line2 the top line with
        // the second icon of its own type.
        const std::string main =
            EncodeTemplate(kFilterLineTemplate,
                           {{1, line.line1}, {3, OneByte(GetCategoryIcon(line.line1, true))}});
        const std::string topLine = Bytes(EncodeTitledText(
            static_cast<uint8_t>(GetCategoryIcon(line.line2, false) & 0xFF), line.line2));
        StoreHeldTexts(main, topLine, EncodeSoftButtons());
        return;
    }
    if (IsPellino3())
    {
        uint8_t mark = 0;
        if (GetPresetManager() != nullptr)
        {
            // GetBrowser can only give null without a manager, and that has just been ruled out,
            // so the pointer is used unchecked.
            JuceKestavoLib::PresetBrowserController* browser = GetBrowser();
            const bool second =
                browser->mCurrentNode != nullptr && browser->mCurrentNode->mKind == 2;
            mark = second ? 2 : 1;
        }
        ShowPlainLine(line, false, true, mark);
        return;
    }
    bool frameFirst = true;
    if (JuceKestavoLib::PresetBrowserController* browser = GetBrowser())
    {
        // The first line loses its frame only while playlist mode is active and no filters are
        // being browsed; without a browser the frame stays.
        frameFirst = !(browser->IsPlaylistModeActive() && !browser->mBrowsingFilters);
    }
    ShowPlainLine(line, frameFirst, false, 0);
}

void OutputHWManager::ShowPlainLine(const JuceKestavoLib::FilterInfo& line, bool frameFirst,
                                    bool frameSecond, uint8_t mark)
{
    // The lines change places here: line2 goes on top as field 1 and line1 below it as field 2.
    std::string first = line.line2.substr(0, kPlainLineWidth);
    if (frameFirst)
    {
        first = Framed(first);
    }
    // The star is added before the cut and so counts towards the 16 characters: a current line of
    // 16 characters loses its last one.
    std::string second = ((line.isCurrent ? "*" : "") + line.line1).substr(0, kPlainLineWidth);
    if (frameSecond && !second.empty())
    {
        second = Framed(second);
    }
    else
    {
        second = CenterText(second, kPlainLineWidth);
    }
    // An empty line3 is replaced with the first line as prepared above, including its brackets if
    // it was framed.
    ScreenFields fields{{1, first}, {2, second}, {3, line.line3.empty() ? first : line.line3}};
    if (mark != 0)
    {
        fields[4] = "i" + OneByte(mark);
    }
    SendScreenFields(fields);
}

bool OutputHWManager::ShowLiked(bool liked, const std::string& name)
{
    // The result tells the caller whether the like was passed on or shown; false means that
    // nothing was sent.
    if (mControllerBrowser != nullptr)
    {
        mControllerBrowser->EmitLikeChanged(liked);
        return true;
    }
    if (mController == nullptr ||
        HasDescriptionFlag(MidiControllerDescription::kDontDisplayLikeAnimation))
    {
        return false;
    }
    const std::string text = std::string(liked ? "Liked" : "Unliked") + " " + name;
    SendScreenFields({{1, text}, {2, std::string()}, {3, text}});
    RestartTimer(kLikedTimer, kRestorePeriodMs);
    return true;
}

void OutputHWManager::ShowSplitPoint(uint8_t note, bool on)
{
    if (mControllerBrowser != nullptr)
    {
        mControllerBrowser->DispatchHardwareEvent(
            HardwareEvent{HardwareEvent::SplitPoint{note, static_cast<uint8_t>(on ? 1 : 0)}});
        return;
    }
    if (IsTessaroEssentialMk3())
    {
        const std::string text = on ? "Split Point : " + NoteName(note) : std::string("Off");
        // When the split is off, the note is not looked at. Field 3 holds a zero byte of its own,
        // so two zeros follow its id in the message.
        DisplayText(EncodeTemplate(kTwoLinesTemplate,
                                   {{1, text}, {2, std::string()}, {3, std::string(1, '\0')}}),
                    true);
        return;
    }
    DisplayText("Split Point:\n" + (on ? NoteName(note) : std::string("Off")), true);
}

void OutputHWManager::ShowSplitPointSetting()
{
    if (!IsTessaroEssentialMk3())
    {
        return;
    }
    DisplayText(EncodeTemplate(kSplitSettingTemplate,
                               {{1, "Split point setting"},
                                {2, "Press a key to set split\nOr release button to edit"}}),
                true);
}

void OutputHWManager::ShowSplitAndRanges(int32_t boundary, bool editing)
{
    if (!IsTessaroEssentialMk3())
    {
        return;
    }
    // This order fixes the meaning of notes[0] to notes[3], of the labels below and of boundary: 0
    // and 1 are the ends of Part 1, 2 and 3 those of Part 2.
    const char* names[] = {"Slot1_LowNote", "Slot1_HighNote", "Slot2_LowNote", "Slot2_HighNote"};
    std::array<int32_t, 4> notes{};
    bool all = true;
    for (size_t i = 0; i < notes.size(); ++i)
    {
        const std::optional<float> value = ReadInternalValue(names[i]);
        if (!value)
        {
            // One unreadable boundary is enough to give up on the whole view: main and topLine
            // stay empty, and those empty texts are what is stored.
            all = false;
            break;
        }
        notes[i] = ToNote(*value);
    }
    std::string main;
    std::string topLine;
    if (all)
    {
        const auto name = [&notes](size_t i) { return MidiNoteNames::GetName(notes[i]); };
        std::string text;
        if (editing)
        {
            const char* labels[] = {
                "Part 1 Start: ", "Part 1 Stop: ", "Part 2 Start: ", "Part 2 Stop: "};
            if (boundary >= 0 && boundary < 4)
            {
                text = labels[boundary] + name(static_cast<size_t>(boundary));
            }
        }
        else if (notes[2] == notes[1] + 1)
        {
            // Part 1 ends right below Part 2. With Part 1 on 0 to 59 and Part 2 on 60 to 127, the
            // split carries the name of note 59.
            text = "Split Point: " + name(1);
        }
        else if (notes[0] == notes[3] + 1)
        {
            // The parts lie the other way round. With Part 2 on 0 to 59 and Part 1 on 60 to 127,
            // the split carries the name of note 60, again an end of Part 1.
            text = "Split Point: " + name(0);
        }
        else
        {
            text = "Multi Part";
        }
        topLine = Bytes(EncodeTitledText(0, text));
        // The notes fit into a byte because ToNote holds them within 0 to 127. A boundary of -1
        // goes out as 255.
        main = EncodeTemplate(kRangesTemplate, {{1, OneByte(static_cast<uint32_t>(notes[0]))},
                                                {2, OneByte(static_cast<uint32_t>(notes[1]))},
                                                {3, OneByte(static_cast<uint32_t>(notes[2]))},
                                                {4, OneByte(static_cast<uint32_t>(notes[3]))},
                                                {5, OneByte(static_cast<uint32_t>(boundary))},
                                                {6, OneByte(editing ? 1 : 0)}});
    }
    StoreHeldTexts(main, topLine, EncodeSoftButtons());
    UpdatePartLEDState();
    // Remembered so that RefreshSplitAndRanges can draw the same view again from freshly read
    // notes.
    mEditedBoundary = boundary;
    mEditingRanges = editing;
}

void OutputHWManager::RefreshSplitAndRanges()
{
    ShowSplitAndRanges(mEditedBoundary, mEditingRanges);
}

void OutputHWManager::ShowEditingPart(int32_t part, const std::string& text)
{
    if (!IsTessaroEssentialMk3())
    {
        return;
    }
    const std::string topLine = Bytes(EncodeTitledText(0, "Editing part " + std::to_string(part)));
    const std::string main = EncodeTemplate(kPartSettingTemplate, {{1, "Midi Ch."}, {2, text}});
    StoreHeldTexts(main, topLine, EncodeSoftButtons());
}

void OutputHWManager::ShowPartMidiChannel(int32_t part)
{
    if (!IsTessaroEssentialMk3())
    {
        return;
    }
    std::string text = "0";
    if (part == 1 || part == 2)
    {
        const std::string name = part == 1 ? "Slot1_MidiChannel" : "Slot2_MidiChannel";
        const int32_t id = mController->FindInternalParamId(name);
        if (const std::optional<float> value = ReadInternalValue(name); value && id != -1)
        {
            // 0.5 x 16 gives index 8. The cap of one million only keeps the cast within the
            // integer's range; an index beyond the names is shown as a plain number.
            const int32_t channel =
                *value > 0.0f ? static_cast<int32_t>(std::min(1.0e6f, *value * 16.0f)) : 0;
            const auto& names =
                mController->GetParamDescriptor(static_cast<ParamId>(id)).GetItemList().mTexts;
            text = channel >= 0 && static_cast<size_t>(channel) < names.size()
                       ? names[static_cast<size_t>(channel)]
                       : std::to_string(channel);
        }
    }
    ShowEditingPart(part, text);
}

void OutputHWManager::ShowPartOctave(int32_t part)
{
    if (!IsTessaroEssentialMk3())
    {
        return;
    }
    int32_t octave = 0;
    if (const std::optional<float> value =
            ReadInternalValue(part == 2 ? "Slot2_TransposeOctave" : "Slot1_TransposeOctave"))
    {
        // Eight steps around the middle: 0 gives -4, 0.5 gives 0 and 1.0 gives 4. A value that
        // cannot be read leaves the octave at 0.
        octave = (*value > 0.0f ? static_cast<int32_t>(std::min(8.0f, *value * 8.0f)) : 0) - 4;
    }
    const std::string topLine = Bytes(EncodeTitledText(0, "Editing part " + std::to_string(part)));
    const std::string main =
        EncodeTemplate(kPartSettingTemplate, {{1, "Octave"}, {2, std::to_string(octave)}});
    StoreHeldTexts(main, topLine, EncodeSoftButtons());
}

void OutputHWManager::ShowPartTranspose(int32_t part, const std::string& text, bool transposition,
                                        int32_t value)
{
    if (mControllerBrowser != nullptr)
    {
        mControllerBrowser->DispatchHardwareEvent(
            HardwareEvent{HardwareEvent::PartTranspose{part, text, transposition, value}});
        // The LED colours are derived from the transpose parameters, so they are worked out again
        // after each such event.
        UpdateTransposeLEDColors();
        return;
    }
    DisplayText(
        "Part " + std::to_string(part) + (transposition ? " Transp" : " Oct") + ":\n" + text, true);
}

void OutputHWManager::AskRemovePart2()
{
    if (!IsTessaroEssentialMk3())
    {
        return;
    }
    const std::string main =
        EncodeTemplate(kQuestionTemplate, {{1, "Remove Part 2 ?"}, {3, OneByte(10)}});
    StoreHeldTexts(main, std::string(), EncodeSoftButtons());
}

bool OutputHWManager::ShowAddOrReplacePart(int32_t part)
{
    if (mControllerBrowser != nullptr && part <= 2)
    {
        mControllerBrowser->EmitHotswappedSlotChanged(part);
    }
    // Part 0 ends the add-or-replace view: the current preset is shown again and false says that
    // no view was opened.
    if (part == 0)
    {
        OnCurrentPresetChanged(true);
        return false;
    }
    const int32_t target = GetPartTarget();
    const PresetData* current =
        mController != nullptr ? mController->GetCurrentPresetData() : nullptr;
    // The part comes from the browser's part target and not from the argument. Instrument 0 counts
    // as an empty part, so the text then reads "Adding Part".
    const bool replacing = (target == 1 || target == 2) && current != nullptr &&
                           current->GetInstrumentOfPart(target) != 0;
    mPartChangeText = (replacing ? "Replacing Part " : "Adding Part ") + std::to_string(target);
    if (mControllerBrowser != nullptr)
    {
        return mControllerBrowser->OpenAddOrReplaceSlot(mPartChangeText);
    }
    if (IsTessaroEssentialMk3())
    {
        return mEntryBrowser.SetAddingOrReplacingPartState();
    }
    return false;
}

void OutputHWManager::ShowTwoLines(const std::string& first, const std::string& second)
{
    if (!IsTessaroEssentialMk3())
    {
        return;
    }
    DisplayText(
        EncodeTemplate(kTwoLinesTemplate, {{1, first}, {2, second}, {3, std::string(1, '\0')}}),
        true);
}

void OutputHWManager::OnControlledPartChanged()
{
    const int32_t part = GetControlledPart();
    if (mControllerBrowser != nullptr)
    {
        mControllerBrowser->OnControlledSlotChanged(part);
    }
    if (!IsTessaroEssentialMk3())
    {
        return;
    }
    UpdatePartLEDState();
    // A part other than 0 implies a controller, so mController is used below without a check.
    if (part != 0 && GetPartTarget() == 0 && IsCurrentTwoPartPreset())
    {
        mEntryBrowser.SetControllingPartState();
        // UpdateSaveLEDState reads this snapshot, so it is brought up to date before the preset is
        // shown again.
        mModifiedSnapshot = mController->IsPresetModified();
        OnPresetChanged(mShownPreset, false, false);
        // Sent after OnPresetChanged, so the hint is the later of the two messages.
        DisplayText(EncodeTemplate(kTwoLinesTemplate, {{1, "Controlling P" + std::to_string(part)},
                                                       {2, "Long press to edit"}}),
                    true);
        return;
    }
    if (GetPresetManager() != nullptr)
    {
        mModifiedSnapshot = mController->IsPresetModified();
    }
    OnPresetChanged(mShownPreset, false, false);
}

std::optional<float> OutputHWManager::ReadInternalValue(const std::string& name) const
{
    // A missing controller, an unknown name and an id that GetParamInterface rejects all give the
    // empty result, which lets callers tell "no value" from a real 0.
    if (mController == nullptr)
    {
        return std::nullopt;
    }
    const int32_t id = mController->FindInternalParamId(name);
    if (id == -1)
    {
        return std::nullopt;
    }
    try
    {
        return mController->GetParamInterface(static_cast<ParamId>(id)).GetValue().GetFloat();
    }
    catch (const std::out_of_range&)
    {
        return std::nullopt;
    }
}
} // namespace Kestavo::ZuzevuvEda
