/*
 * Builds the preset popup as a tree of JUCE menus and maps the chosen item number back to a preset
 * and part. BuildPopupMenu empties mEntries, derives the filters from the current preset, then
 * hands one BuildState down through the packs, types and preset-list builders. The leaf builders
 * append to mEntries as they number items, so the position in that vector is the item number minus
 * one and sub-menus must be built one after another. ShowPopupMenu runs the build, shows the
 * result and copies the picked entry into the selection, which the next build uses for its ticks.
 */
#include "PresetBrowser/presetui/PresetPopupMenu.h"

#include "CLog.h"
#include "CTiming.h"
#include "Preset/PresetPartNames.h"
#include "PresetBrowser/presetui/IPresetMenuQueries.h"
#include "StringTools.h"
#include "Vocabulary/PresetCatalogues.h"
#include "lookandfeel/JuceText.h"

#include <algorithm>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// For these ids ApplyReferenceFilters may take the filter from the edited child instead of the
// preset itself.
bool IsMultiHostInstrument(std::int32_t instrumentId)
{
    return instrumentId == 1 || instrumentId == 50 || instrumentId == 60;
}

/** Length of the valid UTF-8 sequence at `at`, 0 when it is not one. */
std::size_t ValidSequenceLength(const std::string& text, std::size_t at)
{
    // The lead byte fixes the length, the smallest code point that needs it and the first payload
    // bits. 0x80 to 0xC1 and everything above 0xF4 can't start a valid sequence. Example: E2 82 AC
    // starts with value 2, then becomes 0x82 and finally 0x20AC, which is at least 0x800, so the
    // result is 3.
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    std::uint32_t minimum = 0;
    std::uint32_t value = 0;
    if (lead < 0x80)
    {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
        minimum = 0x80;
        value = lead & 0x1Fu;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        minimum = 0x800;
        value = lead & 0x0Fu;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        minimum = 0x10000;
        value = lead & 0x07u;
    }
    else
    {
        return 0;
    }
    // Checked before the loop, which would otherwise read past the end of a text cut off in
    // mid-sequence.
    if (at + length > text.size())
    {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i)
    {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0u) != 0x80u)
        {
            return 0;
        }
        value = (value << 6) | (next & 0x3Fu);
    }
    // Rejects overlong forms, values beyond Unicode and surrogates. E0 80 80 decodes to 0, below
    // the 0x800 that three bytes must reach, so it counts as invalid.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    {
        return 0;
    }
    return length;
}

std::string ReplaceAll(std::string text, char from, char to)
{
    std::replace(text.begin(), text.end(), from, to);
    return text;
}

// The sub-menu is already built when it arrives here, so its entries keep their numbers in
// mEntries even if the sub-menu is dropped for having nothing to choose. Later numbers therefore
// don't depend on whether it is shown.
void AddSubMenuIfActive(juce::PopupMenu& menu, const std::string& label, juce::PopupMenu subMenu,
                        bool ticked)
{
    if (subMenu.containsAnyActiveItems())
    {
        menu.addSubMenu(PresetPopupMenu::ToMenuText(label), std::move(subMenu), true, juce::Image(),
                        ticked);
    }
}
} // namespace

PresetPopupMenu::PresetPopupMenu(IPresetManager* presetManager, std::int32_t mode,
                                 bool displayMultiChild)
    : mPresetManager(presetManager)
    , mMode(mode)
    , mDisplayMultiChild(displayMultiChild)
{
    if (mPresetManager != nullptr)
    {
        mPresetManager->AddListener(this);
    }
}

PresetPopupMenu::~PresetPopupMenu()
{
    // Mirrors the constructor, so that the manager holds no pointer to a destroyed menu.
    if (mPresetManager != nullptr)
    {
        mPresetManager->RemoveListener(this);
    }
}

void PresetPopupMenu::OnPresetManagerChanged()
{
    // Filters and selection stay as they are. A number picked from a menu built earlier now fails
    // the range check in ShowPopupMenu instead of reaching an old entry.
    mEntries.clear();
}

juce::String PresetPopupMenu::ToMenuText(const std::string& text)
{
    std::string clean;
    clean.reserve(text.size());
    for (std::size_t at = 0; at < text.size();)
    {
        const std::size_t length = ValidSequenceLength(text, at);
        if (length == 0)
        {
            // Only one byte is skipped, so valid text right after a bad byte survives: 41 C3 28
            // becomes "A", U+FFFD, "(". A truncated E2 82 gives two replacement characters, one
            // for each byte.
            clean += "\xEF\xBF\xBD";
            ++at;
            continue;
        }
        clean.append(text, at, length);
        at += length;
    }
    return ToJuceString(clean);
}

void PresetPopupMenu::ConfigureTypeMenu(bool showAllSubtypes, const std::string& groupText,
                                        bool preserveTypeOrder)
{
    // Only settings change here; the next build picks them up. Example:
    // "Warm+Pad[Soft[Dark;Bass|Long;Short" gives the group "Warm+Pad" with the sub-groups Soft and
    // Dark, and the group "Bass" with the defaults Long and Short.
    mShowAllSubtypes = showAllSubtypes;
    mPreserveTypeOrder = preserveTypeOrder;
    // Cleared before the early return, so a text without tokens brings back the plain type entries
    // in BuildTypesMenu.
    mCharacteristicGroups.clear();
    const std::vector<std::string> tokens = SplitString(groupText, "|");
    if (tokens.empty())
    {
        return;
    }
    std::vector<std::string> defaults;
    if (tokens.size() >= 2)
    {
        defaults = SplitString(tokens[1], ";");
    }
    for (const std::string& piece : SplitString(tokens[0], ";"))
    {
        std::vector<std::string> parts = SplitString(piece, "[");
        if (parts.empty())
        {
            continue;
        }
        PresetMenuCharacteristicGroup group;
        group.mGroup = parts.front();
        if (parts.size() > 1)
        {
            group.mSubGroups.assign(parts.begin() + 1, parts.end());
        }
        else
        {
            group.mSubGroups = defaults;
        }
        mCharacteristicGroups.push_back(std::move(group));
    }
}

IPresetMenuQueries& PresetPopupMenu::GetQueriesOrThrow() const
{
    IPresetMenuQueries* queries =
        mPresetManager != nullptr ? mPresetManager->GetPresetMenuQueries() : nullptr;
    // A null manager and a manager without a controller end in the same exception.
    if (queries == nullptr)
    {
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    }
    return *queries;
}

void PresetPopupMenu::ApplyReferenceFilters()
{
    // Without a current preset the default-constructed identity decides the filters.
    PresetDataId reference;
    if (const PresetData* current =
            mPresetManager != nullptr ? mPresetManager->GetCurrentPreset() : nullptr)
    {
        reference = current->id;
        const std::int32_t part = mPresetManager->GetCurrentPart();
        // Parts count from 1 and children from 0: part 2 reads children[1]. Part 0, or a part
        // beyond the children, leaves the preset's own identity as the reference.
        if (IsMultiHostInstrument(current->id.instrumentId) && part >= 1 &&
            static_cast<std::size_t>(part) <= current->children.size())
        {
            reference = current->children[static_cast<std::size_t>(part) - 1];
        }
    }
    const std::int32_t instrument = reference.instrumentId;
    if (instrument == 0)
    {
        mInstrumentFilter = kAnyInstrument;
        mModeFilter = kAnyMode;
    }
    else
    {
        mInstrumentFilter = instrument;
        // Instrument 26 is the one case that narrows the mode, to 1; instrument 50, for example,
        // gives the filter 50 with any mode.
        mModeFilter = instrument == 26 ? 1 : kAnyMode;
    }
}

juce::PopupMenu PresetPopupMenu::BuildPopupMenu(std::int32_t kind)
{
    mEntries.clear();
    ApplyReferenceFilters();
    // Tested before the queries are fetched, so an unknown kind returns an empty menu even without
    // a controller, though mEntries has been emptied by then.
    if (kind != eKind_Packs && kind != eKind_Types)
    {
        return {};
    }
    IPresetMenuQueries& queries = GetQueriesOrThrow();
    // The selections are held by value, so all sub-menus of one build tick against the same
    // snapshot.
    BuildState state{queries, queries.GetTypesSelection(), queries.GetSubtypesSelection(), false};
    const std::int32_t resultsMode = queries.GetResultsMode();
    state.mFiltered = resultsMode == 2 || resultsMode == 1 || queries.HasActiveFilters();
    if (kind == eKind_Packs)
    {
        return BuildPacksMenu(state);
    }
    // An empty pack with origin 2 stands for every pack, factory and user; 0 and 1 restrict to one
    // of the two.
    return BuildTypesMenu(state, {}, 2);
}

std::int32_t PresetPopupMenu::ShowPopupMenu(std::int32_t kind, bool show)
{
    juce::PopupMenu menu = BuildPopupMenu(kind);
    if (!show)
    {
        return -1;
    }
    const std::int32_t chosen = ShowMenu(menu);
    if (chosen <= 0)
    {
        return chosen;
    }
    // Checked after the menu has closed, because OnPresetManagerChanged can empty mEntries between
    // the build and the choice.
    if (static_cast<std::size_t>(chosen) > mEntries.size())
    {
        CLog::Log("gui", LogLevel::Error, __FILE_NAME__, ":", __LINE__, " [ShowPopupMenu] ",
                  "could not find the preset from index ", chosen);
        return 0;
    }
    const PresetMenuEntry& entry = mEntries[static_cast<std::size_t>(chosen) - 1];
    mSelectedPreset = entry.mPreset;
    mSelectedPart = entry.mPart;
    CLog::Log("gui", LogLevel::Notice, "presetselected on popupmenu : Name [ ",
              mSelectedPreset.name, " ] - Pack [ ", mSelectedPreset.pack, " ] - Idx [ ",
              mSelectedPart, " ]");
    return chosen;
}

std::int32_t PresetPopupMenu::ShowMenu(juce::PopupMenu& menu)
{
    // The chooser comes first, so with one set neither the target component nor JUCE's own display
    // is used.
    if (mChooser)
    {
        return mChooser(menu);
    }
    // Modal: the build's caller waits for the choice on the message thread.
    if (mTargetComponent != nullptr)
    {
        // No item has to be visible, the component's width is the minimum, at most 5 columns are
        // used and 0 keeps the standard item height.
        return menu.showAt(mTargetComponent, 0, mTargetComponent->getWidth(), 5, 0);
    }
    return menu.show();
}

juce::PopupMenu PresetPopupMenu::BuildPacksMenu(BuildState& state)
{
    CTiming timing("Popup Menu : Pack", "timing", LogLevel::Info);
    const std::vector<std::string> factoryPacks =
        state.mQueries.GetPackNames(0, mModeFilter, mInstrumentFilter);
    const std::vector<std::string> userPacks =
        state.mQueries.GetPackNames(1, mModeFilter, mInstrumentFilter);

    juce::PopupMenu menu;
    // Each BuildTypesMenu call continues the numbering of the one before, so a preset listed here
    // and again under its pack has two numbers that lead to equal entries.
    AddSubMenuIfActive(menu, "All Packs", BuildTypesMenu(state, {}, 2), false);
    menu.addSeparator();
    for (const std::string& pack : factoryPacks)
    {
        // The origin is compared too, so a factory and a user pack of the same name aren't both
        // ticked.
        const bool ticked = mSelectedPreset.pack == pack && mSelectedPreset.isFactory;
        AddSubMenuIfActive(menu, pack, BuildTypesMenu(state, pack, 0), ticked);
    }
    menu.addSeparator();
    for (const std::string& pack : userPacks)
    {
        const bool ticked = mSelectedPreset.pack == pack && !mSelectedPreset.isFactory;
        AddSubMenuIfActive(menu, pack, BuildTypesMenu(state, pack, 1), ticked);
    }
    return menu;
}

juce::PopupMenu PresetPopupMenu::BuildTypesMenu(BuildState& state, const std::string& pack,
                                                std::int32_t origin)
{
    CTiming timing("Popup Menu : Types", "timing", LogLevel::Info);
    const std::vector<std::string> types =
        state.mQueries.GetAvailableTypes(mModeFilter, pack, origin, mInstrumentFilter);

    juce::PopupMenu menu;
    AddSubMenuIfActive(menu, "All Presets", BuildPresetList(state, pack, origin, {}, {}, {}),
                       state.mTypesSelection.empty() && !state.mFiltered);
    menu.addSeparator();
    // Counts from the start of the whole build. In the packs menu this includes the entries of
    // earlier packs, and each pack overwrites the value.
    mAllPresetsEntryCount = static_cast<std::int32_t>(mEntries.size());
    if (mShowFilterMenu)
    {
        AddSubMenuIfActive(menu, "Filter", BuildFilterMenu(state), state.mFiltered);
    }
    // JUCE ignores a separator that directly follows another, so a left-out "Filter" doesn't leave
    // a double line.
    menu.addSeparator();
    // Must be taken before the type entries are added. With 40 entries at the first count and 52
    // now, the filter section added 12; it is 0 when the filter menu is off.
    mFilterEntryCount = static_cast<std::int32_t>(mEntries.size()) - mAllPresetsEntryCount;
    if (mCharacteristicGroups.empty())
    {
        AddTypeEntries(state, menu, pack, origin, types);
    }
    else
    {
        AddCharacteristicGroups(state, menu, pack, origin);
    }
    return menu;
}

void PresetPopupMenu::AddTypeEntries(BuildState& state, juce::PopupMenu& menu,
                                     const std::string& pack, std::int32_t origin,
                                     const std::vector<std::string>& types)
{
    const PresetCatalogues& catalogues = PresetCatalogues::Current();
    // The any-instrument key is kept out of the effect test and uses the instrument types.
    const bool effect =
        mInstrumentFilter < kAnyInstrument && PresetCatalogues::IsEffect(mInstrumentFilter);
    const TypeCatalogue& taxonomy = effect ? catalogues.effectTypes : catalogues.instrumentTypes;
    const bool unfiltered = !state.mFiltered;

    std::vector<TypeEntry> entries;
    // Entries are collected first and turned into menus after the sort, because BuildPresetList
    // assigns numbers as it runs and they should follow the displayed order.
    if (mShowAllSubtypes)
    {
        for (const std::string& type : types)
        {
            const auto found = taxonomy.find(type);
            if (found == taxonomy.end())
            {
                continue;
            }
            for (const std::string& subtype : found->second)
            {
                entries.push_back({unfiltered && !state.mSubtypesSelection.empty() &&
                                       mSelectedPreset.subtype == subtype,
                                   subtype, type, subtype});
            }
        }
    }
    else
    {
        std::vector<std::string> left = types;
        for (const std::string& name : mSubtypeTypes)
        {
            const auto inTypes = std::find(left.begin(), left.end(), name);
            if (inTypes == left.end())
            {
                continue;
            }
            if (const auto found = taxonomy.find(name); found != taxonomy.end())
            {
                for (const std::string& subtype : found->second)
                {
                    entries.push_back({unfiltered && !state.mTypesSelection.empty() &&
                                           mSelectedPreset.subtype == subtype,
                                       subtype, name, subtype});
                }
            }
            // Taken out so that the loop below doesn't add the expanded type again as a whole.
            left.erase(inTypes);
        }
        for (const std::string& type : left)
        {
            entries.push_back(
                {unfiltered && !state.mTypesSelection.empty() && mSelectedPreset.type == type,
                 {},
                 type,
                 type});
        }
    }
    if (!mPreserveTypeOrder)
    {
        // Byte-wise: upper-case initials sort before lower-case ones.
        std::sort(entries.begin(), entries.end(),
                  [](const TypeEntry& a, const TypeEntry& b) { return a.mLabel < b.mLabel; });
    }
    for (const TypeEntry& entry : entries)
    {
        AddSubMenuIfActive(menu, entry.mLabel,
                           BuildPresetList(state, pack, origin, entry.mType, entry.mSubtype, {}),
                           entry.mTicked);
    }
}

void PresetPopupMenu::AddCharacteristicGroups(BuildState& state, juce::PopupMenu& menu,
                                              const std::string& pack, std::int32_t origin)
{
    for (const PresetMenuCharacteristicGroup& group : mCharacteristicGroups)
    {
        const std::vector<std::string> characteristics = SplitString(group.mGroup, "+");
        juce::PopupMenu groupMenu;
        if (group.mSubGroups.empty())
        {
            groupMenu = BuildPresetList(state, pack, origin, {}, {}, characteristics);
        }
        else
        {
            AddSubMenuIfActive(groupMenu, "All Presets",
                               BuildPresetList(state, pack, origin, {}, {}, characteristics),
                               state.mTypesSelection.empty());
            for (const std::string& subGroup : group.mSubGroups)
            {
                std::vector<std::string> subCharacteristics = SplitString(subGroup, "+");
                // A sub-group narrows its group: "Soft+Dark" under "Warm+Pad" queries Soft, Dark,
                // Warm and Pad, while the label shows just "Soft Dark".
                subCharacteristics.insert(subCharacteristics.end(), characteristics.begin(),
                                          characteristics.end());
                AddSubMenuIfActive(groupMenu, ReplaceAll(subGroup, '+', ' '),
                                   BuildPresetList(state, pack, origin, {}, {}, subCharacteristics),
                                   false);
            }
        }
        AddSubMenuIfActive(menu, ReplaceAll(group.mGroup, '+', ' '), std::move(groupMenu), false);
    }
}

// Compares names rather than numbers, so the selected preset is ticked in every sub-menu that
// lists it.
bool PresetPopupMenu::IsSelectedItem(const PresetDataId& preset) const
{
    return preset.type == mSelectedPreset.type && preset.name == mSelectedPreset.name &&
           preset.pack == mSelectedPreset.pack;
}

juce::PopupMenu PresetPopupMenu::BuildPresetList(BuildState& state, const std::string& pack,
                                                 std::int32_t origin, const std::string& type,
                                                 const std::string& subtype,
                                                 const std::vector<std::string>& characteristics)
{
    std::vector<PresetDataId> rows;
    // With no restriction beyond mode and instrument, the plain query is used.
    if (pack.empty() && type.empty() && subtype.empty() && origin == 2 && characteristics.empty())
    {
        rows = state.mQueries.GetPresets(mModeFilter, mInstrumentFilter);
    }
    else
    {
        rows = state.mQueries.GetPresetsByTypesAndPacks(
            mModeFilter, pack, origin, type, mInstrumentFilter, subtype, characteristics, true);
    }
    // The catalogue keeps the hidden-in-browser value in playlistPreset.
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [](const PresetDataId& row) { return row.playlistPreset != 0; }),
               rows.end());

    const std::int32_t partCount = GetPartCount(mInstrumentFilter);
    // Reserves once, for the first list that finds mEntries empty; max keeps the factor positive
    // when there are no parts.
    if (mEntries.empty())
    {
        mEntries.reserve(rows.size() * static_cast<std::size_t>(std::max(1, partCount)));
    }

    juce::PopupMenu menu;
    for (const PresetDataId& row : rows)
    {
        const auto number = static_cast<int>(mEntries.size()) + 1;
        if (row.name.empty())
        {
            // Takes a number without an item, so later numbers stay in step with the entries.
            mEntries.push_back({row, 0});
            continue;
        }
        // Only a single loader treats multi presets differently: it offers their parts, or skips
        // them without using up a number.
        if (mMode != eMode_Single || row.mode != PresetDataId::eMode_Multi)
        {
            menu.addItem(number, ToMenuText(row.name), true, IsSelectedItem(row));
            mEntries.push_back({row, 0});
            continue;
        }
        if (!mDisplayMultiChild)
        {
            continue;
        }
        juce::PopupMenu parts;
        for (std::int32_t part = 0; part < partCount; ++part)
        {
            // Each part takes its own number and the parent row takes none. With 4 entries present
            // and 3 parts, the items are 5, 6 and 7 for parts 0, 1 and 2.
            const auto partNumber = static_cast<int>(mEntries.size()) + 1;
            mEntries.push_back({row, part});
            parts.addItem(partNumber, ToMenuText(BuildPartSlotName(part, mInstrumentFilter).second),
                          true, row.name == mSelectedPreset.name && part == mSelectedPart);
        }
        menu.addSubMenu(ToMenuText(row.name), std::move(parts), partCount > 0, juce::Image(),
                        row.name == mSelectedPreset.name);
    }
    return menu;
}

juce::PopupMenu PresetPopupMenu::BuildFilterMenu(BuildState& state)
{
    const std::vector<PresetResultRow>& rows = state.mQueries.GetResultRows();
    if (mEntries.empty())
    {
        mEntries.reserve(rows.size());
    }
    juce::PopupMenu menu;
    for (const PresetResultRow& row : rows)
    {
        const auto number = static_cast<int>(mEntries.size()) + 1;
        // Pushed for unnamed rows as well, which use up a number without showing an item. Multi
        // presets get no part sub-menu here, so choosing one sets mSelectedPart to -1.
        mEntries.push_back({row.id, -1});
        if (!row.id.name.empty())
        {
            menu.addItem(number, ToMenuText(row.id.name), true, IsSelectedItem(row.id));
        }
    }
    return menu;
}
} // namespace Kestavo::JuceKestavoLib
