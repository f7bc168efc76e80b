/*
 * Builds the title row of the preset lists, words its count text and passes its two toggles on to
 * listeners. SetColumnMode fills mColumns, which the layout and reset code then index by position.
 * UpdateAfterChildrenLoading has to find the toggle buttons before onSmartComponentClicked can
 * match a click to one of them and call the Notify method that goes with it. Signal slots and
 * listeners may delete the header while they run, so the methods that call them hold a SafePointer
 * and return once it turns null.
 */
#include "PresetBrowser/page/PresetsResultListHeader.h"

#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "Vocabulary/ProductTable.h"
#include "widgets/frame/buttons/Button.h"
#include "widgets/resultlist/ResultList.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr int32_t kHeaderMaxIconOffset = 100000;

/** The column's selection button shows its label. */
void ShowLabel(ResultListColumn& column)
{
    if (column.mSelectionButton != nullptr)
    {
        column.mSelectionButton->SetTextInactive(column.mName);
        column.mSelectionButton->SetTextActive(column.mName);
        column.mSelectionButton->SetText(column.mName);
    }
}

// The options must not be empty, because front() on an empty vector is undefined. The new column
// starts with its first option as label and with its button pointers at their defaults.
ResultListColumn Column(std::vector<std::string> options, float width, float indent,
                        int32_t justification)
{
    ResultListColumn column;
    column.mOptions = std::move(options);
    column.mName = column.mOptions.front();
    column.mWidthRatio = width;
    column.mMarginRatio = indent;
    column.mJustification = justification;
    return column;
}
} // namespace

PresetsResultListHeader::PresetsResultListHeader(const std::string& name,
                                                 const ResultListStyle& style, bool twoColumns,
                                                 bool effectProduct)
    : ResultListHeader(name, style)
    , mEffectProduct(effectProduct)
{
    SetColumnMode(twoColumns);
    RegisterSignal("NumSelectedText", &mNumSelectedText);
    RegisterSignal("NumSelectedShowResultsText", &mNumSelectedShowResultsText);
}

PresetsResultListHeader::~PresetsResultListHeader()
{
    mNumSelectedText.disconnect_all_slots();
    mNumSelectedShowResultsText.disconnect_all_slots();
}

// Replaces the whole column list, so labels, chosen options and button pointers of the former
// columns are gone afterwards. mEffectProduct must be set before the call, as it decides whether
// the third column can switch to "BANK".
void PresetsResultListHeader::SetColumnMode(bool twoColumns)
{
    mTwoColumns = twoColumns;
    constexpr int32_t left = juce::Justification::centredLeft;
    constexpr int32_t right = juce::Justification::centredRight;
    if (twoColumns)
    {
        mColumns = {Column({"NAME"}, 0.61f, 0.07f, left), Column({"TYPE"}, 0.42f, 0.08f, right)};
    }
    else
    {
        std::vector<std::string> third{"DESIGNER"};
        if (!mEffectProduct)
        {
            third.emplace_back("BANK");
        }
        // The third title starts where its column's texts start (the list indents them 0.02).
        mColumns = {Column({"NAME"}, 0.36f, 0.067f, left), Column({"TYPE"}, 0.3f, 0.021f, left),
                    Column(third, 0.3f, 0.02f, left)};
    }
}

void PresetsResultListHeader::SetResultCount(int32_t selected, int32_t total)
{
    // A total of 0 or 1 keeps the singular. With 3 selected out of 12 the text becomes "12 presets
    // ( 3 selected )", while a single selected preset adds nothing.
    mCountText = std::to_string(total) + " preset" + (total > 1 ? "s" : "");
    if (selected > 1)
    {
        mCountText += " ( " + std::to_string(selected) + " selected )";
    }
    const std::string name = getName().toStdString();
    // Either emission can end in the deletion of this header. The name is a local copy for that
    // reason, and the pointer is tested after each emission before a member is used again.
    const juce::Component::SafePointer<PresetsResultListHeader> alive(this);
    Signals::EmitCatching(name, "NumSelectedText", &mNumSelectedText, mCountText);
    if (alive == nullptr)
    {
        return;
    }
    Signals::EmitCatching(name, "NumSelectedShowResultsText", &mNumSelectedShowResultsText,
                          "Show results (" + std::to_string(total) + ")");
    if (alive != nullptr)
    {
        repaint();
    }
}

void PresetsResultListHeader::ResetColumns(int32_t option)
{
    // The bound of 2 leaves the third column out, since its option depends on the argument and is
    // handled below.
    for (size_t i = 0; i < std::min<size_t>(2, mColumns.size()); ++i)
    {
        ResultListColumn& column = mColumns[i];
        column.mCurrentOption = 0;
        column.mName = column.mOptions.empty() ? std::string() : column.mOptions.front();
        ShowLabel(column);
        if (column.mSortButton != nullptr)
        {
            column.mSortButton->SetToggleState(false);
        }
    }
    // With the options "DESIGNER" and "BANK", 1 picks "BANK" and 5 falls back to 0. In two-column
    // mode there is no third column, so the option is ignored and nobody is notified.
    if (option != -1 && mColumns.size() > 2)
    {
        ResultListColumn& column = mColumns[2];
        const int32_t chosen =
            option >= 0 && static_cast<size_t>(option) < column.mOptions.size() ? option : 0;
        column.mCurrentOption = chosen;
        column.mName =
            column.mOptions.empty() ? std::string() : column.mOptions[static_cast<size_t>(chosen)];
        ShowLabel(column);
        const juce::Component::SafePointer<PresetsResultListHeader> alive(this);
        NotifyColumnOptionChanged(2, chosen, false);
        if (alive == nullptr)
        {
            return;
        }
    }
    // This stands outside the option branch, so the third column's sort button goes off even when
    // -1 leaves its option alone.
    if (!mTwoColumns && mColumns.size() > 2 && mColumns[2].mSortButton != nullptr)
    {
        mColumns[2].mSortButton->SetToggleState(false);
    }
    SetActiveColumn(0);
    repaint();
}

// Reaches just those listeners that implement this class's own IListener; plain ResultListHeader
// listeners fail the cast and are passed over. The HasListener test skips a listener that an
// earlier callback has removed.
void PresetsResultListHeader::NotifyFavoritesToggled(bool on, bool fromClick)
{
    const juce::Component::SafePointer<PresetsResultListHeader> alive(this);
    for (ResultListHeader::IListener* listener : GetListeners())
    {
        if (alive == nullptr)
        {
            return;
        }
        if (HasListener(listener))
        {
            if (auto* presets = dynamic_cast<IListener*>(listener))
            {
                presets->OnFavoritesToggled(on, fromClick);
            }
        }
    }
}

void PresetsResultListHeader::NotifyFeaturedToggled(bool on, bool fromClick)
{
    // Same guards as for the favorites: the header or a later listener may vanish during a
    // callback.
    const juce::Component::SafePointer<PresetsResultListHeader> alive(this);
    for (ResultListHeader::IListener* listener : GetListeners())
    {
        if (alive == nullptr)
        {
            return;
        }
        if (HasListener(listener))
        {
            if (auto* presets = dynamic_cast<IListener*>(listener))
            {
                presets->OnFeaturedToggled(on, fromClick);
            }
        }
    }
}

void PresetsResultListHeader::UpdateAfterChildrenLoading()
{
    ResultListHeader::UpdateAfterChildrenLoading();
    const std::string name = getName().toStdString();
    // Looks the button up by the header's name plus the suffix, so a header named "List" needs a
    // child "List Favorites Button". A missing one throws, and a found one gets this header as
    // listener.
    const auto required = [this, &name](const std::string& suffix)
    {
        auto* button = dynamic_cast<Button*>(FindChildByName(name + suffix, true));
        if (button == nullptr)
        {
            KESTAVO_THROW("PRL component is missing : " + name + suffix);
        }
        button->AddListener(this);
        return button;
    };
    mFavoritesButton = required(" Favorites Button");
    mFeaturedButton = required(" Featured Button");
    // The random button is optional and gets no listener here; the pointer stays null when there
    // is no such child.
    mRandomButton = dynamic_cast<Button*>(FindChildByName(name + " Random", true));
    LayoutChildren();
}

// The base class lays out the columns first, because both toggles are placed from the first
// column's width and inner position.
void PresetsResultListHeader::LayoutChildren()
{
    ResultListHeader::LayoutChildren();
    if (mColumns.empty())
    {
        return;
    }
    const int32_t x0 = static_cast<int32_t>(getWidth() * mPaddingX);
    const ResultListColumn& c0 = mColumns[0];
    if (mFeaturedButton != nullptr)
    {
        // The offset is clamped before scaling since the field is public and can be set to
        // anything. At scale 1, with x0 10, a column width of 300, offset 40 and a button 20 wide,
        // the left edge is 10 + 300 - 40 - 10 = 260, which centres the button 40 short of the
        // column's right end.
        const int32_t offset = static_cast<int32_t>(
            GetRenderScale() *
            static_cast<float>(std::clamp(mFeaturedIconOffset, 0, kHeaderMaxIconOffset)));
        mFeaturedButton->setTopLeftPosition(
            x0 + c0.mWidth - offset - mFeaturedButton->getWidth() / 2, mFeaturedButton->getY());
    }
    if (mFavoritesButton != nullptr)
    {
        // Centres the button in the indent before the column's text. With an indent of 20, x0 10
        // and a button 20 wide, the left edge is 10 + 10 - 10 = 10.
        mFavoritesButton->setTopLeftPosition((c0.mInnerX - c0.mX) / 2 + x0 -
                                                 mFavoritesButton->getWidth() / 2,
                                             mFavoritesButton->getY());
    }
}

void PresetsResultListHeader::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                      const juce::MouseEvent& event)
{
    if (component != nullptr && component == mFavoritesButton)
    {
        // The state sent is the one the button holds when the click arrives here. The null test
        // before it matters because mFavoritesButton itself is null until the children are loaded.
        NotifyFavoritesToggled(mFavoritesButton->GetToggleState(), true);
        return;
    }
    if (component != nullptr && component == mFeaturedButton)
    {
        NotifyFeaturedToggled(mFeaturedButton->GetToggleState(), true);
        return;
    }
    ResultListHeader::onSmartComponentClicked(component, event);
}

std::unique_ptr<PresetBrowserResultListHeader>
PresetBrowserResultListHeader::Create(const XmlNode* node, const std::string& name,
                                      DeclarativeUI::SShared& shared)
{
    ResultListStyle style = ResultList::GetResultListAttribute(node, name, shared);
    style.mDisplayTitle = false;
    style.mHeaderColour = style.mTextGreyColour;
    const XmlNode* styleNode = shared.GetPredefinedStyle(node);
    const bool twoColumns = ReadBoolAttribute("display-only-two-columns", node, styleNode, false,
                                              shared.GetDoubleConstants());
    auto header = std::make_unique<PresetBrowserResultListHeader>(
        name, style, twoColumns, IsEffectsInstrument(ProductTable::kThisInstrumentId));
    // Set after construction, as the constructor takes no offset; LayoutChildren reads it at each
    // layout.
    header->mFeaturedIconOffset = GetIntAttributeInRange("featured-icon-middle-offset-x", node,
                                                         styleNode, 40, kHeaderMaxIconOffset);
    return header;
}
} // namespace Kestavo::JuceKestavoLib
