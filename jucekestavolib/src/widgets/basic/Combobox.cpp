/*
 * Presents the items of a discrete parameter as a list that can be reordered, shortened and split
 * into sub-menus. Two tables translate between the parameter's item indices and display positions:
 * UpdateViewFromModel goes from the parameter's value to a position, and ApplyDisplayedItem goes
 * back from a position to a value. The attribute reading fills these tables in a fixed order, the
 * main list before the sub-menus, which are appended behind it. Stepping, the wheel and the slots
 * all work on the same display position or item index. Bad attributes throw while the element is
 * read, whereas bad input at run time is logged or ignored.
 */
#include "widgets/basic/Combobox.h"

#include "CException.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/components/MidiAssignable.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "DeclarativeUI/core/SShared.h"
#include "LogCategories.h"
#include "StringTools.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "widgets/basic/WidgetLog.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kParameters = "parameters";

std::vector<std::string> Split(std::string_view text, std::string_view separators)
{
    std::vector<std::string> pieces;
    SplitString(text, pieces, separators, false);
    return pieces;
}

bool IsDecimal(std::string_view text)
{
    // Signs, spaces and the empty text are refused, so a text that passes holds digits alone.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/** The item texts' index of a text, or -1. */
int32_t FindText(const std::vector<std::string>& items, const std::string& text)
{
    // With duplicate texts the first index is returned.
    const auto found = std::find(items.begin(), items.end(), text);
    return found == items.end() ? -1 : static_cast<int32_t>(found - items.begin());
}
} // namespace

Combobox::Combobox(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   int32_t id)
    : ComboboxView(name)
    , IViewControlled(generator, id, this)
{
    Construct();
}

Combobox::Combobox(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<int32_t>& ids)
    : ComboboxView(name)
    , IViewControlled(generator, ids, this)
{
    Construct();
}

Combobox::~Combobox()
{
    mClickOnItemString.reset();
    mClickOnItem.reset();
    mSwitchIdx.reset();
}

void Combobox::Construct()
{
    // The check comes first because the tables below are sized by the parameter's item count.
    CheckDiscreteParameter(-1);
    // Listeners hear of a click when the list opens, not when the button is released.
    SetPressClick(true);
    // The flags are indexed by the parameter's item, not by display position, so reordering the
    // list leaves them valid.
    mDisabled.assign(ItemCount(), false);
    ResetDisplayMapping();
    mDisplayValue = 0;
    UpdateViewFromModel(-1);
    UpdateTextValue();
}

std::unique_ptr<Combobox> Combobox::Create(const XmlNode* node, const std::string& name,
                                           DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    // Titles and ids are parallel lists: the position of a title is also the position of its id.
    const auto titled = [&params](const char* title)
    {
        const auto found = std::find(params.mTitles.begin(), params.mTitles.end(), title);
        return found == params.mTitles.end() ? -1
                                             : static_cast<int32_t>(found - params.mTitles.begin());
    };
    const int32_t main = titled("main-param");
    if (main != -1)
    {
        // The main parameter goes first whatever the element's order. Titles "additional-param",
        // "main-param" with ids 7, 3 give {3, 7}, so ids[1] below is the additional one.
        std::vector<int32_t> ids{params.mIds[static_cast<size_t>(main)]};
        const int32_t additional = titled("additional-param");
        if (additional != -1)
        {
            ids.push_back(params.mIds[static_cast<size_t>(additional)]);
        }
        auto combobox =
            std::make_unique<Combobox>(name, shared.GetParameterControllerGenerator(), ids);
        combobox->SetComboboxAttributes(node, shared, params, false);
        if (additional != -1)
        {
            combobox->CheckDiscreteValuesCount(ids[1], 2);
            combobox->mHasAdditionalParameter = true;
        }
        return combobox;
    }
    // Without a "main-param" title the box controls just the main id that the attribute reader
    // determined.
    auto combobox = std::make_unique<Combobox>(name, shared.GetParameterControllerGenerator(),
                                               params.mMainParamId);
    combobox->SetComboboxAttributes(node, shared, params, true);
    return combobox;
}

void Combobox::SetComboboxAttributes(const XmlNode* node, DeclarativeUI::SShared& shared,
                                     const DeclarativeUI::ParamAttributes& params,
                                     bool /*singleParameter*/)
{
    const std::string name = getName().toStdString();
    // The combo box keeps the parameters it was constructed with: its first entry is its main
    // parameter whichever way the element lists them.
    DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *this, false);
    DeclarativeUI::UIBuilder* builder = shared.GetBuilder();
    // MIDI learn is initialised with a null manager when there is no builder.
    InitMidiAssignables(builder != nullptr ? builder->GetMidiAssignmentManager() : nullptr, this);
    ComboboxView::ReadAttributes(node, shared);

    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const auto readText = [&](const char* attribute) -> std::optional<std::string>
    {
        const XmlAttribute* found = GetAttributeFromNodeOrStyle(attribute, node, style);
        if (found == nullptr)
        {
            return std::nullopt;
        }
        return shared.ResolveConstant(AttributeText(found));
    };

    mItemHeight = ReadOptionalNumberAttribute<int32_t>(
        "item-height", node, style, -1, std::numeric_limits<int32_t>::max(), &constants);
    mHeader = ReadBoolAttribute("header", node, style, true, constants);
    mUsesIcon = ReadBoolAttribute("uses-icon", node, style, false, constants);
    // The active background colour is read only for boxes that use icons; otherwise the member
    // keeps its earlier value.
    if (mUsesIcon)
    {
        mActiveBackgroundColour = ReadColourAttributeOrDefault("bg-active-color", node, style,
                                                               juce::Colour(kNoColour), shared);
    }
    mHeaderName = readText("header-name").value_or("");

    const std::optional<std::string> order = readText("display-order");
    const bool excludes = GetAttributeFromNodeOrStyle("exclude-elements", node, style) != nullptr;
    // Both attributes rewrite the same display tables, so the second would silently undo the
    // first.
    if (order && excludes)
    {
        KESTAVO_THROW(name + ": display-order and exclude-elements are not compatible");
    }
    if (order)
    {
        SetDisplayOrder(*order);
    }
    else if (excludes)
    {
        ExcludeElements(shared.SplitAttributeList("exclude-elements", node, style, ","));
    }
    // Names are matched against the parameter's own item names, so this works the same whatever
    // the display order has become.
    if (GetAttributeFromNodeOrStyle("disable-elements", node, style) != nullptr)
    {
        DisableElements(shared.SplitAttributeList("disable-elements", node, style, ","));
    }
    if (const std::optional<std::string> renamed = readText("renamed-elements"))
    {
        // Each rename is a pair "item,replacement", with pairs separated by ';', as in
        // "Low,L;High,H". The item must be one of the parameter's own names. When an item is named
        // twice the later pair wins.
        const std::vector<std::string> items = GetTextArray();
        std::unordered_map<std::string, std::string> pairs;
        for (const std::string& piece : Split(*renamed, ";"))
        {
            const std::vector<std::string> parts = Split(piece, ",");
            if (parts.size() != 2)
            {
                KESTAVO_THROW(name + ": renamed-elements badly formatted");
            }
            if (FindText(items, parts[0]) == -1)
            {
                KESTAVO_THROW(name + ": renamed-elements: '" + parts[0] +
                              "' not found in text array.");
            }
            pairs[parts[0]] = parts[1];
        }
        // The map is replaced only after every pair has passed, so a throw leaves the earlier
        // replacements as they were.
        mReplacementTexts = std::move(pairs);
    }
    // Sub-menus must come after the display order, because AddSubMenu appends behind the positions
    // already used. With the default order every position is taken, and a sub-menu with items then
    // throws; the order or the exclusions have to leave items free for it.
    ReadSubMenus(node, shared);
    mShowPopup = ReadBoolAttribute("show-popup", node, style, true, constants);
    // This is read after the display order was applied, so the view update made there still used
    // the member's earlier value.
    mUpdateSelectedText = ReadBoolAttribute("update-selected-text", node, style, true, constants);
    mForceNotify = ReadBoolAttribute("force-notify-param", node, style, false, constants);
    mUseWheel = ReadBoolAttribute("use-wheel", node, style, false, constants);
    mAlignPopupRight = ReadBoolAttribute("align-popup-right", node, style, false, constants);
    DeclarativeUI::RegisterParamTooltip(this, *this, shared.GetParamTooltipManager(), params);
}

void Combobox::ReadSubMenus(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    DeclarativeUI::BuildArrayNodes(
        node, shared, "submenu",
        [this, &shared](const XmlNode* child)
        {
            // Title and order are looked up on the child alone, without a style. A child where
            // either is absent or empty adds no sub-menu and raises no error.
            const XmlAttribute* title = FindAttribute(child, "title");
            const XmlAttribute* order = FindAttribute(child, "display-order");
            const std::string titleText =
                title != nullptr ? shared.ResolveConstant(AttributeText(title)) : std::string();
            const std::string orderText =
                order != nullptr ? shared.ResolveConstant(AttributeText(order)) : std::string();
            if (!titleText.empty() && !orderText.empty())
            {
                AddSubMenu(titleText, orderText);
            }
        },
        0);
}

uint32_t Combobox::ItemCount()
{
    const size_t count = MainController().GetItemCount();
    // The cap of 2147483647 keeps item indices within int32_t, which the tables and signals use,
    // and leaves -1 free to mean "none".
    return count > std::numeric_limits<uint32_t>::max() / 2
               ? std::numeric_limits<uint32_t>::max() / 2
               : static_cast<uint32_t>(count);
}

std::vector<std::string> Combobox::GetTextArray()
{
    return MainController().GetItemNames();
}

std::string Combobox::GetItemText(int32_t item)
{
    if (item < 0)
    {
        return {};
    }
    // A text given through SetItemText takes precedence over the parameter's own name for the
    // item. Indices outside the list give an empty text.
    const auto own = mItemTexts.find(static_cast<uint32_t>(item));
    if (own != mItemTexts.end())
    {
        return own->second;
    }
    const std::vector<std::string> items = GetTextArray();
    return static_cast<size_t>(item) < items.size() ? items[static_cast<size_t>(item)]
                                                    : std::string();
}

void Combobox::ResetDisplayMapping()
{
    // Builds the identity mapping, in which each item is shown at its own index. Everything then
    // belongs to the main list, so both counts are equal.
    const uint32_t count = ItemCount();
    mParamToDisplay.resize(count);
    mDisplayToParam.resize(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        mParamToDisplay[i] = static_cast<int32_t>(i);
        mDisplayToParam[i] = static_cast<int32_t>(i);
    }
    mDisplayCount = count;
    mMainCount = count;
}

// Turns a text such as "0_3-5_2" into the items 0, 3, 4, 5, 2. A first pass checks the ranges and
// counts the entries, and a second builds the list. Single numbers are not checked against the
// item count here; SetDisplayOrder and AddSubMenu do that for each item they receive.
std::vector<int32_t> Combobox::ExpandDisplayOrder(const std::string& text, bool rejectNegative)
{
    const std::string name = getName().toStdString();
    const std::string notWellFormed =
        "display-order " + text + " attribute on component " + name + " not well formed";
    const uint32_t count = ItemCount();
    const std::vector<std::string> pieces = Split(text, "_");

    // A range is "A-B" written exactly as the two numbers print, A not above B. Its size is
    // counted before anything is expanded, so that a huge range fails without building a list.
    struct Piece
    {
        bool mRange = false;
        int32_t mFirst = 0;
        int32_t mLast = 0;
    };

    std::vector<Piece> parsed;
    parsed.reserve(pieces.size());
    int64_t entries = 0;
    for (const std::string& piece : pieces)
    {
        // The search starts at 1 so that a leading minus is a sign: "-3" is a single number, while
        // "3-5" is a range.
        const size_t dash = piece.find('-', 1);
        if (dash == std::string::npos)
        {
            parsed.push_back({});
            ++entries;
            continue;
        }
        const std::string first = piece.substr(0, dash);
        const std::string last = piece.substr(dash + 1);
        if (!IsDecimal(first) || !IsDecimal(last))
        {
            KESTAVO_THROW(notWellFormed);
        }
        Piece range{true, std::stoi(first), std::stoi(last)};
        // Printing the numbers again catches spellings that are decimal but not exact: "1-02"
        // prints as "1-2" and is refused.
        if (std::to_string(range.mFirst) + "-" + std::to_string(range.mLast) != piece ||
            range.mFirst > range.mLast || (rejectNegative && range.mFirst < 0))
        {
            KESTAVO_THROW(notWellFormed);
        }
        parsed.push_back(range);
        // The sum is 64-bit because a range such as "0-2147483647" already has one entry more than
        // int32_t can hold.
        entries += static_cast<int64_t>(range.mLast) - range.mFirst + 1;
    }
    // Repeated items count each time, so a list can never be longer than the number of items.
    if (entries > static_cast<int64_t>(count))
    {
        KESTAVO_THROW(notWellFormed + " (idxVstX_idxVstY_...)");
    }
    std::vector<int32_t> items;
    items.reserve(static_cast<size_t>(entries));
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        if (!parsed[i].mRange)
        {
            items.push_back(std::stoi(pieces[i]));
            continue;
        }
        for (int32_t item = parsed[i].mFirst; item <= parsed[i].mLast; ++item)
        {
            items.push_back(item);
        }
    }
    return items;
}

void Combobox::SetDisplayOrder(const std::string& text)
{
    SetDisplayOrder(ExpandDisplayOrder(text, false));
}

void Combobox::SetDisplayOrder(const std::vector<int32_t>& items)
{
    const std::string name = getName().toStdString();
    const uint32_t count = ItemCount();
    // Entries left at -1 mark items that are not displayed and positions that are not used. With 4
    // items the order 2, 0 gives mDisplayToParam {2, 0, -1, -1} and mParamToDisplay {1, -1, 0,
    // -1}.
    std::fill(mParamToDisplay.begin(), mParamToDisplay.end(), -1);
    std::fill(mDisplayToParam.begin(), mDisplayToParam.end(), -1);
    mDisplayCount = 0;
    for (size_t j = 0; j < items.size(); ++j)
    {
        // A negative item becomes a very large unsigned number, so the single comparison below
        // refuses both ends of the range.
        const uint32_t item = static_cast<uint32_t>(items[j]);
        if (item >= count)
        {
            KESTAVO_THROW("display-order attribute on component " + name +
                          " out of order for indexParam " + std::to_string(item));
        }
        if (j >= count)
        {
            KESTAVO_THROW("display-order attribute on component " + name +
                          " out of order for indexDisplay " + std::to_string(j));
        }
        // An item listed twice appears at both positions, and this table keeps the later one.
        mParamToDisplay[item] = static_cast<int32_t>(j);
        mDisplayToParam[j] = static_cast<int32_t>(item);
        ++mDisplayCount;
    }
    // Sub-menu entries added later raise mDisplayCount only, so mMainCount stays the length of the
    // main list.
    mMainCount = mDisplayCount;
    // The position of the current item may have changed with the tables, so it is derived again
    // from the parameter's value.
    UpdateViewFromModel(-1);
}

void Combobox::ExcludeElements(const std::vector<std::string>& texts)
{
    const std::vector<std::string> items = GetTextArray();
    // All names are checked before anything changes, so an unknown name throws with the old order
    // intact.
    for (const std::string& text : texts)
    {
        if (FindText(items, text) == -1)
        {
            KESTAVO_THROW(getName().toStdString() + ": exclude-elements: '" + text +
                          "' not found in text array.");
        }
    }
    // The remaining items keep the parameter's order: excluding "Low" from "Off", "Low", "High"
    // leaves the items 0 and 2. Excluding everything is possible and gives an empty list.
    std::vector<int32_t> kept;
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (std::find(texts.begin(), texts.end(), items[i]) == texts.end())
        {
            kept.push_back(static_cast<int32_t>(i));
        }
    }
    SetDisplayOrder(kept);
}

void Combobox::DisableElements(const std::vector<std::string>& texts)
{
    const std::vector<std::string> items = GetTextArray();
    for (const std::string& text : texts)
    {
        if (FindText(items, text) == -1)
        {
            KESTAVO_THROW(getName().toStdString() + ": disable-elements: '" + text +
                          "' not found in text array.");
        }
    }
    // Flags are only set here, never cleared, and a disabled item keeps its display position.
    for (size_t i = 0; i < items.size() && i < mDisabled.size(); ++i)
    {
        if (std::find(texts.begin(), texts.end(), items[i]) != texts.end())
        {
            mDisabled[i] = true;
        }
    }
}

void Combobox::AddSubMenu(const std::string& title, const std::string& displayOrder)
{
    const std::string name = getName().toStdString();
    const uint32_t count = ItemCount();
    SubMenu subMenu{title, {}, true};
    // Negative numbers are refused during the expansion. Take 5 items, the main order "0_1" and
    // the sub-menu "2-3": the entries become positions 2 and 3, mDisplayCount rises from 2 to 4
    // and mMainCount stays 2.
    for (const int32_t item : ExpandDisplayOrder(displayOrder, true))
    {
        const std::string outOfOrder = "display-order " + displayOrder +
                                       " attribute on component " + name +
                                       " out of order for indexParam ";
        // mDisplayCount is the next free position, so it must stay below the table size before it
        // is used as an index.
        if (mDisplayCount >= count)
        {
            KESTAVO_THROW(outOfOrder + std::to_string(mDisplayCount));
        }
        if (item < 0 || static_cast<uint32_t>(item) >= count)
        {
            KESTAVO_THROW(outOfOrder + std::to_string(item));
        }
        // Sub-menus store display positions rather than items, which is why they lose their
        // meaning whenever the mapping is rebuilt.
        subMenu.mEntries.push_back(mDisplayCount);
        mParamToDisplay[static_cast<size_t>(item)] = static_cast<int32_t>(mDisplayCount);
        mDisplayToParam[mDisplayCount] = item;
        ++mDisplayCount;
    }
    // The sub-menu is added only once all its items have been placed.
    mSubMenus.push_back(std::move(subMenu));
}

// Takes the same "item,replacement;..." format as the renamed-elements attribute, but a malformed
// piece is logged and skipped while the others still apply. The pairs are merged into the existing
// replacements instead of replacing them.
void Combobox::AddRenamedElements(const std::string& text)
{
    if (text.empty())
    {
        return;
    }
    std::map<std::string, std::string> pairs;
    for (const std::string& piece : Split(text, ";"))
    {
        const std::vector<std::string> parts = Split(piece, ",");
        if (parts.size() != 2)
        {
            KESTAVO_WIDGET_LOG(kGui, LogLevel::Error, "Combobox ", kLogVariable,
                               "getName() = ", getName().toStdString(),
                               " received a badly formatted replacement text: ", piece);
            continue;
        }
        pairs[parts[0]] = parts[1];
    }
    AddMainViewReplacementText(pairs);
}

void Combobox::AddMainViewReplacementText(const std::map<std::string, std::string>& pairs)
{
    const std::vector<std::string> items = GetTextArray();
    for (const auto& [item, replacement] : pairs)
    {
        // The key must be the parameter's own item name, not a text set through SetItemText.
        if (FindText(items, item) == -1)
        {
            KESTAVO_WIDGET_LOG(kGui, LogLevel::Error, "Combobox ", kLogVariable,
                               "getName() = ", getName().toStdString(),
                               " received a non valid replacement text: ", item);
            continue;
        }
        mReplacementTexts[item] = replacement;
        UpdateTextValue();
    }
}

void Combobox::UpdateViewFromModel(int32_t /*id*/)
{
    const uint32_t count = ItemCount();
    // A parameter whose number of items has changed invalidates every stored index, so a custom
    // order, the disabled flags and the sub-menus are all dropped in favour of the plain order.
    if (mParamToDisplay.size() != count)
    {
        // The sub-menus' display indices belong to the old mapping: the smaller count of a
        // new one would index past it.
        ResetDisplayMapping();
        mDisabled.assign(count, false);
        mSubMenus.clear();
    }
    float value = MainController().GetValue();
    const std::string name = getName().toStdString();
    // The negated comparison also catches NaN, which would pass a plain test for being below zero
    // and then break the conversion to an integer.
    if (!(value >= 0.0f))
    {
        KESTAVO_WIDGET_LOG(kGui, LogLevel::Error, "Combobox updated to a negative value",
                           kLogVariable, "getName() = ", name, kLogVariable,
                           "param_value = ", value);
        value = 0.0f;
    }
    else if (value > 1.0f)
    {
        KESTAVO_WIDGET_LOG(kGui, LogLevel::Error, "Combobox updated to a > 1 value", kLogVariable,
                           "getName() = ", name, kLogVariable, "param_value = ", value);
        value = 1.0f;
    }
    int64_t index = 0;
    if (count >= 1)
    {
        // With 4 items a value of 1/3 gives 1.33 and so item 1. The value 1.0 gives 4, which the
        // clamp turns into the last item, 3.
        index = std::clamp(static_cast<int64_t>(static_cast<double>(count) * value), int64_t{0},
                           static_cast<int64_t>(count) - 1);
    }
    // For an item that is not displayed the table holds -1, which the cast turns into 4294967295,
    // beyond any real position. The test for an empty table covers a parameter without items,
    // where even index 0 would be out of range.
    mDisplayValue = mParamToDisplay.empty()
                        ? 0u
                        : static_cast<uint32_t>(mParamToDisplay[static_cast<size_t>(index)]);
    if (mUpdateSelectedText)
    {
        UpdateTextValue();
    }
    // The signal carries the parameter's item index, not the display position, and is emitted on
    // every update, including those that find the same item.
    DeclarativeUI::Signals::EmitCatching(name, "DiscreteParameterValueChanged",
                                         GetDiscreteParameterValueChangedSignal(),
                                         static_cast<int>(index));
}

void Combobox::UpdateTextValue()
{
    DeclarativeUI::IParameterController& controller = MainController();
    const size_t item = controller.GetItemIndex();
    const std::vector<std::string> items = controller.GetItemNames();
    // The index and the names are fetched separately from the controller, so the index is checked
    // before it is used.
    if (item >= items.size())
    {
        KESTAVO_WIDGET_LOG(kParameters, LogLevel::Error, "Combobox::UpdateTextValue failed",
                           kLogVariable, "item_index = ", item, kLogVariable,
                           "getName() = ", getName().toStdString(), kLogVariable,
                           "GetParameterController().GetTextArray().size() = ", items.size());
        return;
    }
    std::string text;
    // A replacement text comes first, looked up by the parameter's own name; then a text from
    // SetItemText; then the name itself.
    const auto replaced = mReplacementTexts.find(items[item]);
    if (replaced != mReplacementTexts.end())
    {
        text = replaced->second;
    }
    else
    {
        text = GetItemText(static_cast<int32_t>(item));
    }
    TruncateToMaxLength(text);
    // This goes out on every successful text update, so listeners can receive the same item
    // several times in a row.
    EmitOwn("SwitchIdx", mSwitchIdx, static_cast<int>(item));
}

void Combobox::ApplyDisplayedItem()
{
    DeclarativeUI::IParameterController& controller = MainController();
    // The edit begun here must be ended on every path, including the early return below.
    controller.BeginEdit(0);
    int32_t item = -1;
    // An empty table belongs to a parameter without items, which is treated as item 0 with the
    // value 0.
    if (mDisplayToParam.empty())
    {
        item = 0;
    }
    else if (mDisplayValue < mDisplayToParam.size())
    {
        item = mDisplayToParam[mDisplayValue];
    }
    // The position is unused or out of range, so the parameter keeps its value and no signal is
    // emitted.
    if (item == -1)
    {
        controller.EndEdit(0);
        return;
    }
    const uint32_t count = ItemCount();
    // Item 2 of 5 becomes 0.5. One item or none would lead to a division by zero or a negative
    // divisor, so these cases use 0.
    const float value =
        count <= 1 ? 0.0f : static_cast<float>(item) / static_cast<float>(count - 1);
    // An unchanged value is not written again unless force-notify-param asks for it. The signal
    // after the edit is emitted in either case.
    if (mForceNotify || value != controller.GetValue())
    {
        SetAllValues(value, true);
    }
    controller.EndEdit(0);
    DeclarativeUI::Signals::EmitCatching(
        getName().toStdString(), "ParameterValueChangedWithParamId",
        GetParameterValueChangedWithParamIdSignal(), static_cast<int>(MainParamId()), value);
}

int32_t Combobox::GetParamIdxDisplayed()
{
    // A current item that is left out of the list is a normal state, so this returns -1 without
    // the error logged below for an invalid position.
    if (mDisplayValue == kNotDisplayed)
    {
        return -1;
    }
    if (mDisplayValue < mDisplayToParam.size())
    {
        return mDisplayToParam[mDisplayValue];
    }
    if (mDisplayToParam.empty() && mDisplayValue == 0)
    {
        return 0;
    }
    KESTAVO_WIDGET_LOG(kParameters, LogLevel::Error,
                       "Combobox::UpdateTextValue failed - invalid mDisplayValue", kLogVariable,
                       "mDisplayValue = ", mDisplayValue, kLogVariable,
                       "mDisplayToParam.size() = ", mDisplayToParam.size());
    return -1;
}

void Combobox::SetParamValueFromIndex(int32_t item)
{
    const uint32_t count = ItemCount();
    // The argument is the parameter's item index, so items that are not displayed can be selected
    // here too.
    if (item < 0 || static_cast<uint32_t>(item) >= count)
    {
        KESTAVO_WIDGET_LOG(kGui, LogLevel::Error, "Combobox ", getName().toStdString(),
                           ": item index ", item, " out of range (", count, " items)");
        return;
    }
    const float value =
        count <= 1 ? 0.0f : static_cast<float>(item) / static_cast<float>(count - 1);
    // The position is not set here, unlike in SetNextItem, which changes mDisplayValue first and
    // then applies it.
    SetValue(-1, value, true);
    DeclarativeUI::Signals::EmitCatching(
        getName().toStdString(), "ParameterValueChangedWithParamId",
        GetParameterValueChangedWithParamIdSignal(), static_cast<int>(MainParamId()), value);
}

void Combobox::SetItemDisabled(int32_t index, bool disabled)
{
    // Indices out of range are ignored without a log entry.
    if (index >= 0 && static_cast<size_t>(index) < mDisabled.size())
    {
        mDisabled[static_cast<size_t>(index)] = disabled;
    }
}

void Combobox::SetAllItemsDisabled(bool disabled)
{
    std::fill(mDisabled.begin(), mDisabled.end(), disabled);
}

void Combobox::SetItemText(const std::string& text, int32_t item)
{
    if (item < 0 || static_cast<uint32_t>(item) >= ItemCount())
    {
        KESTAVO_WIDGET_LOG(kGui, LogLevel::Error, "Combobox ", getName().toStdString(),
                           ": SetItemText for item ", item, " out of range");
        return;
    }
    mItemTexts[static_cast<uint32_t>(item)] = text;
    // The changed item may be the current one, so the text is worked out again.
    UpdateTextValue();
}

void Combobox::SetNextItem()
{
    // Nothing to step through when every item is left out of the list.
    if (mDisplayCount == 0)
    {
        return;
    }
    // Positions run over the main list and then the sub-menu entries, and wrap: with 4 positions,
    // 3 is followed by 0. From an item that is not displayed the unsigned addition overflows to 0,
    // the first position.
    mDisplayValue = (mDisplayValue + 1u) % mDisplayCount;
    ApplyDisplayedItem();
}

void Combobox::SetPreviousItem()
{
    if (mDisplayCount == 0)
    {
        return;
    }
    const int64_t count = mDisplayCount;
    // The calculation is signed so that the step below zero is visible: from position 0 of 4 it
    // gives -1, and adding the count gives 3.
    int64_t previous = (static_cast<int64_t>(static_cast<int32_t>(mDisplayValue)) - 1) % count;
    if (previous < 0)
    {
        previous += count;
    }
    mDisplayValue = static_cast<uint32_t>(previous);
    ApplyDisplayedItem();
}

void Combobox::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // A wheel move that this box does not use goes to the base class instead of being swallowed.
    if (!mUseWheel || !isEnabled() || mDisplayCount == 0)
    {
        SmartComponent::mouseWheelMove(event, wheel);
        return;
    }
    // Movement that continues after the fingers have left the trackpad would run on through the
    // items, so it is dropped.
    if (wheel.isInertial)
    {
        return;
    }
    // The steps a wheel's notch or a trackpad's accumulated movement make.
    constexpr float kStep = 0.1f;
    // Small movements add up across events: three of 0.04 reach 0.12 and make one step. Movements
    // in opposite directions cancel, and a reversed device is brought to the same sign first.
    mWheelSum += wheel.isReversed ? -wheel.deltaY : wheel.deltaY;
    if (std::abs(mWheelSum) < kStep)
    {
        return;
    }
    // A negative sum moves to the next position and a positive one to the previous.
    const int64_t next = static_cast<int64_t>(mDisplayValue) + (mWheelSum < 0.0f ? 1 : -1);
    // The sum is cleared even when the step below is refused at an end, and one event moves by at
    // most one position however large it is.
    mWheelSum = 0.0f;
    // The wheel stops at the ends where SetNextItem and SetPreviousItem wrap. An item that is not
    // displayed has a position far above the count, so the wheel does nothing from there.
    if (next < 0 || next >= static_cast<int64_t>(mDisplayCount))
    {
        return;
    }
    mDisplayValue = static_cast<uint32_t>(next);
    ApplyDisplayedItem();
}

void Combobox::mouseDown(const juce::MouseEvent& event)
{
    GuardCallback("mouseDown",
                  [this, &event]
                  {
                      DeclarativeUI::IParameterController& controller = MainController();
                      const bool taken =
                          controller.NotifyTouched(event.mods.isRightButtonDown(), false);
                      // A touch taken by the controller keeps the list closed only if the
                      // parameter can be assigned to MIDI.
                      const bool open =
                          ReactsToMouse() && (!taken || !controller.IsMidiAssignable());
                      if (open && controller.HasName() && !GetTextArray().empty())
                      {
                          // The base handler tells listeners of the press, and one of them may
                          // delete this box, so the pointer is tested before any member is read
                          // again.
                          const juce::Component::SafePointer<Combobox> self(this);
                          SmartComponent::mouseDown(event);
                          if (self != nullptr && mShowPopup)
                          {
                              ShowPopupMenu();
                          }
                          return;
                      }
                      if (!controller.HasName())
                      {
                          CLog::Log(kParameters, LogLevel::Error, "invalid controller for param ",
                                    MainParamId());
                      }
                  });
}

std::unique_ptr<juce::AccessibilityHandler> Combobox::createAccessibilityHandler()
{
    return std::make_unique<ComboboxAH>(*this);
}

void Combobox::UpdateAfterChildrenLoading()
{
    // The ratio needs the final height, which is why it is computed after loading: an item height
    // of 20 in a box 40 high gives 0.5. Without a positive item height or box height the ratio
    // stays as it was.
    if (mItemHeight > 0 && getHeight() > 0)
    {
        mItemHeightRatio = static_cast<float>(mItemHeight) / static_cast<float>(getHeight());
    }
    LayoutTextArea();
    UpdateViewFromModel(-1);
}

void Combobox::PaintOverDropDown(juce::Graphics& g)
{
    // The assignable below needs an entry, and a box that does not react to the mouse shows no
    // overlay.
    if (GetEntryCount() == 0 || !ReactsToMouse())
    {
        return;
    }
    const MidiAssignable& learn = GetMidiAssignable(-1);
    if (!learn.PaintLearnOverlay(g))
    {
        return;
    }
    const juce::Image image = GetImageFromCache("bg-image");
    if (image.isValid())
    {
        // The overlay colour through the image's alpha, stretched over the bounds.
        g.drawImage(image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit,
                    true);
        return;
    }
    // Without a background image the overlay covers the whole rectangle.
    g.fillRect(getLocalBounds());
}

bool Combobox::RegisterSignalImpl(DeclarativeUI::SmartComponent* component, const std::string& name)
{
    // A signal object is created at its first registration and reused afterwards; its type is
    // taken from the unique_ptr member that is passed in.
    const auto make = [this, &name](auto& signal)
    {
        if (signal == nullptr)
        {
            signal = std::make_unique<typename std::decay_t<decltype(signal)>::element_type>();
        }
        RegisterSignal(name, signal.get());
        return true;
    };
    if (name == "SwitchIdx")
    {
        return make(mSwitchIdx);
    }
    if (name == "ClickOnItem")
    {
        return make(mClickOnItem);
    }
    if (name == "ClickOnItemString")
    {
        return make(mClickOnItemString);
    }
    // Names not handled here belong to the parameter binding.
    return IViewControlled::RegisterSignalImpl(component, name);
}

bool Combobox::RegisterSlotImpl(DeclarativeUI::SmartComponent* component, const std::string& name)
{
    if (name == "SetNextItem")
    {
        RegisterSlot<void()>(name, [this] { SetNextItem(); });
    }
    else if (name == "SetPreviousItem")
    {
        RegisterSlot<void()>(name, [this] { SetPreviousItem(); });
    }
    else if (name == "SwitchToIdx")
    {
        RegisterSlot<void(int)>(name, [this](int item) { SetParamValueFromIndex(item); });
    }
    else if (name == "SetItemDisabled")
    {
        // Slots carry integers, so any number other than 0 means disabled.
        RegisterSlot<void(int, int)>(name, [this](int index, int disabled)
                                     { SetItemDisabled(index, disabled != 0); });
    }
    else if (name == "SetAllItemDisabled")
    {
        // The slot name has "Item" in the singular while the method has "Items"; connections go by
        // the string.
        RegisterSlot<void(int)>(name, [this](int disabled) { SetAllItemsDisabled(disabled != 0); });
    }
    else if (name == "SetItemText")
    {
        RegisterSlot<void(const std::string&, int)>(name, [this](const std::string& text, int item)
                                                    { SetItemText(text, item); });
    }
    else if (name == "OpenDropDown")
    {
        // This opens the list directly, without the mShowPopup test that mouseDown makes.
        RegisterSlot<void()>(name, [this] { ShowPopupMenu(); });
    }
    else if (name == "SetTextColorHover")
    {
        RegisterSlot<void(const std::string&)>(
            name, [this](const std::string& text)
            { GetHoverLook().SetTextColour(ColourFromHexText(text)); });
    }
    else if (name == "SetDropDownColor")
    {
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& text)
                                               { SetDropDownColour(ColourFromHexText(text)); });
    }
    else if (name == "SetDropDownColorHover")
    {
        RegisterSlot<void(const std::string&)>(
            name,
            [this](const std::string& text) { SetDropDownHoverColour(ColourFromHexText(text)); });
    }
    else if (name == "AddRenamedElements")
    {
        RegisterSlot<void(const std::string&)>(name, [this](const std::string& text)
                                               { AddRenamedElements(text); });
    }
    else
    {
        // An unknown name leaves the decision, and the result, to the parameter binding.
        return IViewControlled::RegisterSlotImpl(component, name);
    }
    return true;
}

const AttributeList& Combobox::GetClassAttributeList()
{
    // The table is built once, at the first call, from a copy of the SmartComponent list, and all
    // boxes share it. The accessors therefore receive the box as an argument and capture no
    // instance.
    static const AttributeList table = []
    {
        using C = Combobox;
        AttributeList list = SmartComponent::GetClassAttributeList();
        list.SetName("combobox");
        // Writing an equal value changes nothing and triggers no repaint.
        const auto changed = [](C& c, auto& field, auto value)
        {
            if (field != value)
            {
                field = value;
                c.repaint();
            }
        };
        list.AddBoolAccessors<C>(
            "header", true, [](const C& c) { return c.mHeader; },
            [changed](C& c, bool value) { changed(c, c.mHeader, value); });
        list.AddStringAccessors<C>(
            "header-name", "", [](const C& c) -> const std::string& { return c.mHeaderName; },
            [changed](C& c, std::string_view value)
            { changed(c, c.mHeaderName, std::string(value)); });
        list.AddBoolAccessors<C>(
            "show-popup", true, [](const C& c) { return c.mShowPopup; },
            [changed](C& c, bool value) { changed(c, c.mShowPopup, value); });
        list.AddBoolAccessors<C>(
            "uses-icon", false, [](const C& c) { return c.mUsesIcon; },
            [changed](C& c, bool value) { changed(c, c.mUsesIcon, value); });
        list.AddColourAccessors<C>(
            "bg-active-color", [](const C& c) { return c.mActiveBackgroundColour; },
            [changed](C& c, juce::Colour value) { changed(c, c.mActiveBackgroundColour, value); });
        list.AddStringAccessors<C>(
            "default-text", "", [](const C& c) -> const std::string& { return c.GetDefaultText(); },
            [](C& c, std::string_view value)
            {
                if (c.GetDefaultText() != value)
                {
                    c.SetDefaultText(std::string(value));
                    c.repaint();
                }
            });
        list.AddIntAccessors<C>(
            "item-height", -1, [](const C& c) { return c.mItemHeight; },
            [changed](C& c, int32_t value) { changed(c, c.mItemHeight, value); });
        // The wheel setting does not affect painting, so it is stored without a repaint.
        list.AddBoolAccessors<C>(
            "use-wheel", false, [](const C& c) { return c.mUseWheel; },
            [](C& c, bool value) { c.mUseWheel = value; });
        return list;
    }();
    return table;
}

const AttributeList& Combobox::GetAttributeList() const
{
    return GetClassAttributeList();
}
} // namespace Kestavo::JuceKestavoLib
