/*
 * Shows the modulations of one destination as a popup grid of amount knobs beside its owner, with
 * sidechain knobs below them. UpdateAfterChildrenLoading collects the knobs and builds the drop
 * zones; after that Refresh reads the modulations into mDisplayed, computes the grid and has
 * PlaceKnob bind entry i to knob i. The knob and zone lists share that index, which ListsMatch
 * checks before they are used together. The flags mDragOverOwner and mDragMovedIntoEditor and the
 * pending modulation change the layout during a drag, while hovering is reported through signals,
 * partly delayed by timers.
 */
#include "widgets/modulation/SourceEditorBase.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/BasicShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "widgets/modulation/IDragSource.h"
#include "widgets/modulation/ModulationCommon.h"
#include "widgets/modulation/ModulationDragDest.h"
#include "widgets/modulation/SidechainDropZone.h"
#include "widgets/sliders/views/SoftKnob.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kAttributesOrigin =
    "Kestavo::JuceKestavoLib::SourceEditorAttributes::SourceEditorAttributes";

[[noreturn]] void ThrowAttributeError(const std::string& text)
{
    throw CException(text, kAttributesOrigin, __LINE__);
}

/** The source indices of a list attribute, each read unsigned and truncated to 8 bits. */
std::vector<uint32_t> ReadIndexList(const char* name, const XmlNode* node, const XmlNode* style,
                                    DeclarativeUI::SShared& shared)
{
    std::vector<uint32_t> indices;
    for (const std::string& piece : shared.SplitAttributeList(name, node, style, ", "))
    {
        uint32_t value = 0;
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // The whole piece must be a number, so an entry such as "3x" is rejected instead of being
        // read as 3.
        if (error != std::errc() || end != piece.data() + piece.size())
        {
            ThrowAttributeError("[SourceEditorBase] " + std::string(name) + ": bad source index " +
                                piece);
        }
        // Keeping the low 8 bits turns 260 into 4, so range checks made by callers see the reduced
        // value.
        indices.push_back(value & 0xFFu);
    }
    return indices;
}

using ModulationCommon::DragSourceOf;

/** A size in pixels times the render scale, truncated. */
int Scaled(float scale, int32_t size)
{
    return static_cast<int>(scale * static_cast<float>(size));
}

/** Bounds set and recorded in the parent's child entry, so later layouts keep them. */
void PlaceChild(DeclarativeUI::SmartComponent& child, int x, int y, int width, int height)
{
    child.setBounds(x, y, width, height);
    if (auto* parent = dynamic_cast<DeclarativeUI::SmartComponent*>(child.getParentComponent()))
    {
        parent->UpdateChildEntryBounds(&child, x, y, width, height);
    }
}

/** Entry 0 of the knob rebound to the parameter and shown; -1 only releases the entry. */
void BindKnob(SoftKnob& knob, int32_t id)
{
    knob.SetParamIdForIndex(0, id);
    if (id != -1)
    {
        knob.UpdateViewFromModel(id);
    }
}

int32_t ReadSize(const char* name, const XmlNode* node, const XmlNode* style, int32_t fallback,
                 DeclarativeUI::SShared& shared)
{
    return ReadOptionalNumberAttribute<int32_t>(name, node, style, fallback,
                                                std::numeric_limits<int32_t>::max(),
                                                &shared.GetDoubleConstants());
}
} // namespace

SourceEditorAttributes::SourceEditorAttributes(const XmlNode* node, uint32_t sourceCount,
                                               DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    mKnobSize = ReadSize("knob-size", node, style, mKnobSize, shared);
    mSidechainKnobSize = ReadSize("sidechain-knob-size", node, style, mSidechainKnobSize, shared);
    mSpaceBetweenKnobs = ReadSize("space-between-knobs", node, style, mSpaceBetweenKnobs, shared);
    mMaxKnobPerRow = CheckAttributeMax("max-knob-per-row", node, style, mMaxKnobPerRow,
                                       uint8_t{255}, shared.GetDoubleConstants());
    // Refresh divides and takes remainders by this value, so zero must not get through.
    if (mMaxKnobPerRow == 0)
    {
        ThrowAttributeError("[SourceEditorBase] max-knob-per-row must be at least 1");
    }
    mBackgroundMargin = ReadSize("bg-margin", node, style, mBackgroundMargin, shared);
    mMargin = ReadSize("margin", node, style, mMargin, shared);
    for (const std::string& text : shared.SplitAttributeList("src-colors", node, style, ","))
    {
        mSrcColours.push_back(ParseColourValue(shared, text));
    }
    mSrcTooltips = shared.SplitAttributeList("src-tooltips", node, style, ",");
    if (const XmlAttribute* zone =
            GetAttributeFromNodeOrStyle("sidechain-zone-bg-color", node, style))
    {
        mSidechainZoneColour = ParseColourAttribute(zone, shared);
    }
    // Colours are looked up by source index, so the list has to cover the sources exactly.
    // Tooltips may be left out altogether, but a partial list is refused for the same reason.
    if (mSrcColours.size() != sourceCount)
    {
        ThrowAttributeError("[SourceEditorBase] must define a color for each source through the "
                            "attribute src-colors");
    }
    if (!mSrcTooltips.empty() && mSrcTooltips.size() != sourceCount)
    {
        ThrowAttributeError("[SourceEditorBase] if defined, src-tooltips must declare a tooltip "
                            "text for each source");
    }
    for (const uint32_t source : ReadIndexList("src-displayed", node, style, shared))
    {
        mSrcDisplayed.push_back(static_cast<uint8_t>(source));
    }
    // With no list given, all sources are displayed in index order.
    if (mSrcDisplayed.empty())
    {
        for (uint32_t source = 0; source < sourceCount; ++source)
        {
            mSrcDisplayed.push_back(static_cast<uint8_t>(source));
        }
    }
    // The flags are sized first and then set one by one. An index past the end throws here, before
    // it could write outside the vector.
    mSrcBipolar.assign(sourceCount, false);
    for (const uint32_t source : ReadIndexList("src-bipolar", node, style, shared))
    {
        if (source >= sourceCount)
        {
            ThrowAttributeError("[SourceEditorBase] source index " + std::to_string(source) +
                                " out of range");
        }
        mSrcBipolar[source] = true;
    }
}

SourceEditorBase::SourceEditorBase(const XmlNode* node, const std::string& name,
                                   DeclarativeUI::SShared& shared)
    : IModulationEditor(node, name, shared)
    , SourceEditorAttributes(node, mNbSrc, shared)
    , ISmartComponentListener(name + "_Listener")
    , mColourTable(std::make_unique<DeclarativeUI::BasicShared>())
{
    // The constants are copied into a table of the editor's own, so that SetSrcColour can parse
    // colour text later without keeping a reference to the shared object passed in here.
    mColourTable->SetSyntaxVersion(shared.GetSyntaxVersion());
    for (const auto& [constant, value] : shared.GetStringConstants())
    {
        mColourTable->SetStringConstant(constant, value);
    }
    for (const auto& [constant, value] : shared.GetColorConstants())
    {
        mColourTable->SetColorConstant(constant, value);
    }
    RegisterSignal("SrcAssignedToCurrentDst", &mSrcAssignedToCurrentDst);
    RegisterSignal("OneAmountIsHovered", &mOneAmountIsHovered);
    RegisterSignal("SrcIsEdited", &mSrcIsEdited);
    RegisterSignal("EditedModAmountId", &mEditedModAmountId);
    RegisterSignal("EditedModAmountDestId", &mEditedModAmountDestId);
    RegisterSignal("EditedModAmountSrc", &mEditedModAmountSrc);
    RegisterSlot<void(int, int)>("SetSrcIsBipolar",
                                 [this](int source, int on)
                                 {
                                     // The cast makes one comparison cover both ends: -1 becomes
                                     // 4294967295 and fails the test like any other index past the
                                     // end.
                                     if (static_cast<uint32_t>(source) < mSrcBipolar.size())
                                     {
                                         mSrcBipolar[static_cast<size_t>(source)] = on != 0;
                                     }
                                 });
    RegisterSlot<void(const std::string&, int)>(
        "SetSrcTooltip",
        [this](const std::string& text, int source)
        {
            // When no tooltips were declared the list is empty, so this slot changes nothing.
            if (static_cast<uint32_t>(source) < mSrcTooltips.size())
            {
                mSrcTooltips[static_cast<size_t>(source)] = text;
            }
        });
    RegisterSlot<void(const std::string&, int)>(
        "SetSrcColor", [this](const std::string& text, int source) { SetSrcColour(text, source); });
}

SourceEditorBase::~SourceEditorBase()
{
    // Stops the ids from kHighlightTimer to kTargetsTimer inclusive. A timer id added to this
    // class has to fall inside that range to be stopped here.
    for (int timer = kHighlightTimer; timer <= kTargetsTimer; ++timer)
    {
        stopTimer(timer);
    }
}

void SourceEditorBase::SetSrcColour(const std::string& text, int source)
{
    if (static_cast<uint32_t>(source) >= mNbSrc ||
        static_cast<uint32_t>(source) >= mSrcColours.size())
    {
        return;
    }
    try
    {
        // The colour is replaced only after parsing succeeds; a text that throws is logged and the
        // old colour stays. Knobs already on screen take the new colour at a later refresh,
        // because mDisplayed holds copies.
        mSrcColours[static_cast<size_t>(source)] = ParseColourValue(*mColourTable, text);
    }
    catch (const std::exception& error)
    {
        LogFailure("SetSrcColor", error.what());
    }
}

bool SourceEditorBase::IsSourceBipolar(uint32_t source) const
{
    return source < mSrcBipolar.size() && mSrcBipolar[source];
}

bool SourceEditorBase::IsModulationActive(uint8_t /*source*/, uint32_t /*destination*/)
{
    return true;
}

// Answers from mDisplayed, so the result is as recent as the last RefreshModulations, and
// modulations skipped there do not count.
bool SourceEditorBase::IsSourceFree(uint8_t source)
{
    return std::none_of(mDisplayed.begin(), mDisplayed.end(),
                        [source](const DisplayedModulation& m) { return m.mSource == source; });
}

std::string SourceEditorBase::GetSourceTooltip(uint8_t source, uint32_t /*destination*/,
                                               int32_t /*amountParam*/)
{
    return source < mSrcTooltips.size() ? mSrcTooltips[source] : std::string();
}

bool SourceEditorBase::IsSidechainActive(uint8_t /*source*/, uint32_t /*destination*/)
{
    return true;
}

void SourceEditorBase::ShowTargets(const DisplayedModulation& modulation)
{
    // An owner of another type has no targets to show, so the call does nothing for it.
    if (auto* dragDest = dynamic_cast<ModulationDragDest*>(GetOwner()))
    {
        dragDest->ShowTargets(modulation.mAmountParam, modulation.mActivationParam,
                              modulation.mSourceColour, IsSourceBipolar(modulation.mSource));
    }
}

void SourceEditorBase::HideTargets()
{
    if (auto* dragDest = dynamic_cast<ModulationDragDest*>(GetOwner()))
    {
        dragDest->HideTargets();
    }
}

void SourceEditorBase::ShowTargetsForDestination(uint32_t destination, int32_t source,
                                                 int32_t paramId)
{
    // find is used rather than the index operator, which would add an empty entry for an unknown
    // destination.
    const auto found = mDragDestinations.find(destination);
    if (found == mDragDestinations.end())
    {
        return;
    }
    const auto s = static_cast<uint32_t>(source);
    // A source without a colour, including a negative one after the cast, falls back to opaque
    // blue.
    const juce::Colour colour = s < mSrcColours.size() ? mSrcColours[s] : juce::Colour(0xff0000ffu);
    for (ModulationDragDest* dragDest : found->second)
    {
        dragDest->ShowTargets(paramId, paramId, colour, IsSourceBipolar(s));
    }
}

void SourceEditorBase::HideTargetsForDestination(uint32_t destination)
{
    const auto found = mDragDestinations.find(destination);
    if (found == mDragDestinations.end())
    {
        return;
    }
    for (ModulationDragDest* dragDest : found->second)
    {
        dragDest->HideTargets();
    }
}

void SourceEditorBase::RegisterDragDestination(uint32_t destination, ModulationDragDest* dragDest)
{
    // The pointer is stored as given and duplicates are not filtered, so a destination registered
    // twice is told twice. It must stay valid for as long as targets may be shown or hidden
    // through this map.
    mDragDestinations[destination].push_back(dragDest);
}

// True when entry i of the three lists can be used as one slot. Code that indexes one list by the
// size of another relies on this test.
bool SourceEditorBase::ListsMatch() const
{
    return mSidechainKnobs.size() == mAmountKnobs.size() &&
           mAmountKnobs.size() == mDropZones.size();
}

void SourceEditorBase::UpdateAfterChildrenLoading()
{
    const std::string own = getName().toStdString();
    const float scale = GetRenderScale();
    mBackground = FindChildByName(own + " Background", true);
    if (mBackground != nullptr)
    {
        const float thickness = mBackground->GetBorderPart().GetThickness();
        // A visible border is at least 0.1 thick, so 0.05 becomes 0.1, while a missing border or
        // zero thickness gives 0. This thickness and the corner size are kept unscaled because
        // Refresh multiplies them by the render scale each time; scaling the current values
        // instead would compound.
        mBackgroundBorderThickness =
            mBackground->GetBorder() && thickness > 0.0f ? std::max(thickness, 0.1f) : 0.0f;
        mBackgroundCornerSize = mBackground->GetRoundedCornersSize();
    }
    else
    {
        // Without a background child there is nothing to inset, so the editor's size equals the
        // content's size in Refresh.
        mBackgroundMargin = 0;
    }
    // Child names count from 1 while the lists count from 0. A missing number closes up: knobs 1
    // and 3 alone become entries 0 and 1, so list index and name number may differ.
    for (uint32_t j = 1; j <= mSrcLimit; ++j)
    {
        const std::string index = std::to_string(j);
        if (auto* knob = dynamic_cast<SoftKnob*>(FindChildByName(own + " Amount " + index, true)))
        {
            mAmountKnobs.push_back(knob);
            knob->AddListener(this);
        }
        if (auto* knob =
                dynamic_cast<SoftKnob*>(FindChildByName(own + " Sidechain " + index, true)))
        {
            mSidechainKnobs.push_back(knob);
            knob->AddListener(this);
            const std::string zoneName = own + "Drop Amount " + index;
            auto zone = std::make_unique<SidechainDropZone>(zoneName, this, mSidechainKnobSize,
                                                            mSidechainZoneColour, mSrcColours);
            auto child = std::make_unique<DeclarativeUI::SmartComponent>(zoneName + " Zone");
            child->setVisible(true);
            // The raw pointer is handed to the component and the zone first, and release then
            // passes ownership to the zone's child list. The zone itself goes to its host in the
            // same way below.
            zone->addChildComponent(child.get());
            zone->SetZoneChild(child.get());
            zone->AddSmartChild(child.release());
            zone->setBounds(0, 0, Scaled(scale, mKnobSize),
                            Scaled(scale, mKnobSize + mSidechainKnobSize));
            SmartComponent& host = mBackground != nullptr ? *mBackground : *this;
            SidechainDropZone* placed = zone.get();
            host.addChildComponent(placed);
            host.AddSmartChild(zone.release());
            // The zone and its child draw in the editor's OpenGL context, as built widgets do.
            placed->AttachToGLContext();
            placed->GetZoneChild()->AttachToGLContext();
            placed->setVisible(true);
            mDropZones.push_back(placed);
        }
        if (SmartComponent* placeholder =
                FindChildByName(own + " Fixed Modulation Placeholder " + index, true))
        {
            mPlaceholders.push_back(placeholder);
        }
    }
}

void SourceEditorBase::RefreshModulations()
{
    mDisplayed.clear();
    const uint32_t destination = static_cast<uint32_t>(mOwnerIndex);
    for (const ModulationEntry& entry : GetModulations(destination))
    {
        // Colours and tooltips are indexed by source: a source past them cannot be shown.
        if (entry.mSource >= mSrcColours.size() ||
            (!mSrcTooltips.empty() && entry.mSource >= mSrcTooltips.size()))
        {
            // Reported once per editor, since this runs at each refresh and would otherwise repeat
            // the same message.
            if (!mReportedBadSource)
            {
                mReportedBadSource = true;
                CLog::Log("gui", LogLevel::Error, "[SourceEditorBase] ", getName().toStdString(),
                          ": modulation of source ", static_cast<int>(entry.mSource),
                          " skipped: no colour for it");
            }
            continue;
        }
        DisplayedModulation shown;
        shown.mAmountParam = entry.mAmountParam;
        shown.mActivationParam = entry.mActivationParam;
        shown.mSidechainSource = entry.mSidechainSource;
        shown.mSidechainAmountParam = entry.mSidechainAmountParam;
        shown.mSidechainActivationParam = entry.mSidechainActivationParam;
        shown.mHasSidechain = entry.mHasSidechain;
        shown.mSource = entry.mSource;
        shown.mSourceColour = mSrcColours[entry.mSource];
        if (entry.mHasSidechain && entry.mSidechainSource < mSrcColours.size())
        {
            shown.mSidechainColour = mSrcColours[entry.mSidechainSource];
        }
        // Marks the modulation that a drag has only provisionally created, recognised by its
        // amount parameter. PlaceKnob gives it no drop zone.
        shown.mIsPending = mPendingModulation && *mPendingModulation == entry.mAmountParam;
        shown.mZoneParam = entry.mZoneParam;
        mDisplayed.push_back(shown);
    }
    if (ListsMatch())
    {
        for (size_t k = 0; k < mDisplayed.size() && k < mDropZones.size(); ++k)
        {
            mDropZones[k]->SetZoneParam(mDisplayed[k].mZoneParam);
        }
    }
}

void SourceEditorBase::Refresh()
{
    // Collected before the early return, so the list is current even when the rest of the refresh
    // is suppressed.
    mVisiblePlaceholders.clear();
    for (SmartComponent* placeholder : mPlaceholders)
    {
        if (placeholder->isVisible())
        {
            mVisiblePlaceholders.push_back(placeholder);
        }
    }
    if (mRefreshSuppressed || (mAmountKnobs.empty() && mVisiblePlaceholders.empty()))
    {
        return;
    }
    RefreshModulations();
    // A knob per modulation at most: the rest cannot be shown.
    const size_t n = std::min({mDisplayed.size(), mAmountKnobs.size(), size_t{255}});
    // Modulations come first and placeholders fill what is left of 255 slots: with 250 modulations
    // at most 5 placeholders are placed.
    const size_t placeholders = std::min(mVisiblePlaceholders.size(), size_t{255} - n);
    const size_t total = n + placeholders;
    if (n == 0 && placeholders == 0)
    {
        // The test avoids a needless HideComponent, which would also run the sidechain clean-up
        // again.
        if (isVisible())
        {
            HideComponent();
        }
        return;
    }
    // Each size is scaled and truncated on its own before the sums, so knobs, gaps and bounds
    // agree to the pixel. Take scale 1, knob 40, sidechain knob 20, space 10, margin 5, background
    // margin 8 and three knobs per row as the example for the steps below.
    const float s = GetRenderScale();
    const int k = Scaled(s, mKnobSize);
    const int sk = Scaled(s, mSidechainKnobSize);
    const int space = Scaled(s, mSpaceBetweenKnobs);
    const int margin = Scaled(s, mMargin);
    const int b = Scaled(s, mBackgroundMargin);
    const size_t perRow = mMaxKnobPerRow;
    // Four items give 3 columns and (4 - 1) / 3 + 1 = 2 rows. The step is 50 and the content is 3
    // x 40 + 4 x 10 + 2 x 5 = 170 wide.
    const int columns = static_cast<int>(std::min(perRow, total));
    const int rows = static_cast<int>((total - 1) / perRow + 1);
    const int step = k + space;
    const int contentWidth = columns * k + (columns + 1) * space + 2 * margin;
    const auto columnX = [margin, space, step](int c) { return margin + space + c * step; };
    // True for a lone pending modulation, or for placeholders alone with nothing pending. Such a
    // layout reserves no extra sidechain rows and never takes the steady path.
    const bool single = (n == 1 && mPendingModulation) || (n == 0 && !mPendingModulation);
    const bool match = ListsMatch();
    // Once the drag is inside the editor the knobs must not be laid out afresh, or they would move
    // away under the pointer.
    if (mDragMovedIntoEditor && match && !single)
    {
        RefreshSteadily(n);
        return;
    }
    std::vector<bool> marked(static_cast<size_t>(rows), false);
    if (match)
    {
        for (size_t i = 0; i < n; ++i)
        {
            if (mDisplayed[i].mHasSidechain)
            {
                // Marks a row as soon as one knob in it has a sidechain; the whole row then gets a
                // band of sidechain height below it.
                marked[i / static_cast<size_t>(columns)] = true;
            }
        }
    }
    const bool reserveAll = mDragOverOwner && match;
    std::vector<int> offsets(static_cast<size_t>(rows), 0);
    int markedAbove = 0;
    for (int r = 0; r < rows; ++r)
    {
        // The offset of a row is the number of sidechain bands above it. With only row 0 marked
        // the offsets are 0 and 1; when all rows are reserved, row r has r bands above it, whether
        // or not they hold a sidechain yet.
        offsets[static_cast<size_t>(r)] = reserveAll ? r : markedAbove;
        markedAbove += marked[static_cast<size_t>(r)] ? 1 : 0;
    }
    const int sidechainRows = reserveAll && !single ? rows : markedAbove;
    // In the example with row 0 marked this is 2 x 40 + 20 + 10 + 3 x 10 = 140; with both rows
    // reserved it is 160.
    const int contentHeight = rows * k + sidechainRows * sk + 2 * margin + (rows + 1) * space;
    const int width = contentWidth + 2 * b;
    const int height = contentHeight + 2 * b;
    const int parentWidth = getParentComponent() != nullptr ? getParentWidth() : 0;
    const int parentHeight = getParentComponent() != nullptr ? getParentHeight() : 0;
    // Centres the content on the owner, then keeps it inside the parent. An owner at x 100 and 50
    // wide gives 100 - (170 - 50) / 2 - 8 = 32. Left overflow is set to 0 and right overflow is
    // pulled back to the parent's edge.
    const int x0 = mOwnerBounds.getX() - (contentWidth - mOwnerBounds.getWidth()) / 2 - b;
    const int x = x0 < 0 ? 0 : std::min(x0, parentWidth - width);
    const int y0 = mOwnerBounds.getBottom() - b;
    // Placed below the owner unless that overflows the parent. With an owner from y 200 to 230, y0
    // is 222 and the height 156; in a parent 300 high 378 does not fit, so the editor goes above
    // at 200 - 156 + 1 = 45. Either way it overlaps the owner by one pixel beyond the margin.
    const int y = y0 + height > parentHeight ? mOwnerBounds.getY() - height + 1 : y0 - 1;
    PlaceChild(*this, x, y, width, height);
    if (mBackground != nullptr)
    {
        PlaceChild(*mBackground, b, b, contentWidth, contentHeight);
        mBackground->GetBorderPart().SetThickness(s * mBackgroundBorderThickness);
        mBackground->SetRoundedCornersSize(s * mBackgroundCornerSize);
    }
    // The number of items in an incomplete last row. A single row that is not full counts as 0
    // here, since the editor is already only as wide as its items.
    const size_t last = total >= perRow ? total % perRow : 0;
    for (size_t i = 0; i < total; ++i)
    {
        int cx = 0;
        int row = 0;
        if (i < total - last)
        {
            cx = columnX(static_cast<int>(i % perRow));
            row = static_cast<int>(i / perRow);
        }
        else
        {
            // Centres the incomplete row. One item of three starts at column 1, x = 65. Two items
            // also start at column 1, but the parities differ, so both move left by half a step,
            // from 65 and 115 to 40 and 90, around the middle at 85.
            const int first = static_cast<int>((perRow - last + 1) / 2);
            cx = columnX(first + static_cast<int>(i - (total - last)));
            if ((last + perRow) % 2 == 1)
            {
                cx -= step / 2;
            }
            row = rows - 1;
        }
        // Row 1 below a marked row 0 lands at 5 + 10 + 50 + 20 = 85.
        const int cy = margin + space + row * step + sk * offsets[static_cast<size_t>(row)];
        PlaceKnob(i, cx, cy);
    }
    // Knobs left over from a longer list are hidden. The zones are touched only when the lists
    // match, because the index runs over the amount knobs.
    for (size_t i = n; i < mAmountKnobs.size(); ++i)
    {
        mAmountKnobs[i]->HideComponent();
        if (match)
        {
            mDropZones[i]->HideComponent();
        }
    }
    // A separate loop, since the sidechain list may be shorter or longer than the amount list.
    for (size_t i = n; i < mSidechainKnobs.size(); ++i)
    {
        mSidechainKnobs[i]->HideComponent();
    }
    ShowComponent();
}

// Refreshes during a drag inside the editor while keeping the positions of the existing layout. It
// compares each knob's bound parameter with the new list to find the slot that dropped out, leaves
// a gap there and binds the remaining entries to positions already in use.
void SourceEditorBase::RefreshSteadily(size_t n)
{
    size_t out = n;
    for (size_t i = 0; i < n; ++i)
    {
        // Knobs bound to 11, 12 and 13 with modulations 11 and 13 left give n = 2 and out = 1,
        // because knob 1 is still bound to 12.
        if (mAmountKnobs[i]->GetParamIdFromIdx(0) != mDisplayed[i].mAmountParam)
        {
            out = i;
            break;
        }
    }
    if (out < n)
    {
        mAmountKnobs[out]->HideComponent();
        mDropZones[out]->HideComponent();
    }
    if (n < mDropZones.size())
    {
        mAmountKnobs[n]->HideComponent();
        mDropZones[n]->HideComponent();
    }
    const uint32_t destination = static_cast<uint32_t>(mOwnerIndex);
    for (size_t i = 0; i < n; ++i)
    {
        // Entries from the gap onwards take the position one further on: in that example entry 1
        // uses the place of knob 2. Going upwards matters, as knob i + 1 must be read before its
        // own turn moves it.
        const size_t k = i < out ? i : i + 1;
        if (k >= mAmountKnobs.size())
        {
            continue;
        }
        const juce::Point<int> at = mAmountKnobs[k]->getPosition();
        PlaceKnob(i, at.x, at.y);
        const DisplayedModulation& modulation = mDisplayed[i];
        const bool full = !modulation.mHasSidechain;
        if (full)
        {
            // PlaceKnob skips the zones while the drag is inside the editor, so the zone is placed
            // here, at the kept position.
            PlaceSidechainZone(i, *mDropZones[k], at.x, at.y);
        }
        // During the drag a strong colour marks the knobs that can still take a sidechain; those
        // that already have one are dimmed together with their sidechain knob.
        SetKnobColour(*mAmountKnobs[i], modulation.mSourceColour,
                      full && IsModulationActive(modulation.mSource, destination));
        if (modulation.mHasSidechain && i < mSidechainKnobs.size())
        {
            SetKnobColour(*mSidechainKnobs[i], modulation.mSidechainColour, false);
        }
    }
    ShowComponent();
}

void SourceEditorBase::PlaceKnob(size_t index, int x, int y)
{
    const float s = GetRenderScale();
    const int k = Scaled(s, mKnobSize);
    const int sk = Scaled(s, mSidechainKnobSize);
    const size_t n = std::min(mDisplayed.size(), mAmountKnobs.size());
    // Indices after the modulations belong to the placeholders, which are only positioned: with n
    // = 3, index 4 is placeholder 1.
    if (index >= n)
    {
        const size_t placeholder = index - n;
        if (placeholder < mVisiblePlaceholders.size())
        {
            PlaceChild(*mVisiblePlaceholders[placeholder], x, y, k, k);
        }
        return;
    }
    const DisplayedModulation& modulation = mDisplayed[index];
    const uint32_t destination = static_cast<uint32_t>(mOwnerIndex);
    if (ListsMatch() && !mDragMovedIntoEditor && !modulation.mIsPending)
    {
        PlaceSidechainZone(index, *mDropZones[index], x, y);
    }
    SoftKnob& knob = *mAmountKnobs[index];
    PlaceChild(knob, x, y, k, k);
    BindKnob(knob, modulation.mAmountParam);
    if (!mSrcTooltips.empty())
    {
        knob.GetTooltip().mText =
            GetSourceTooltip(modulation.mSource, destination, modulation.mAmountParam) + ": @";
    }
    // While a modulation is pending every other one is dimmed, so the new one stands out.
    const bool active = IsModulationActive(modulation.mSource, destination) &&
                        !(mPendingModulation && *mPendingModulation != modulation.mAmountParam);
    SetKnobColour(knob, modulation.mSourceColour, active);
    knob.ShowComponent();
    if (index < mSidechainKnobs.size())
    {
        SoftKnob& sidechain = *mSidechainKnobs[index];
        // A knob slot can have shown a sidechain for an earlier modulation, so it has to be hidden
        // explicitly.
        if (!modulation.mHasSidechain)
        {
            sidechain.HideComponent();
            return;
        }
        // Centred directly below the amount knob: with sizes 40 and 20 it sits 10 to the right and
        // 40 down.
        PlaceChild(sidechain, x + (k - sk) / 2, y + k, sk, sk);
        BindKnob(sidechain, modulation.mSidechainAmountParam);
        SetKnobColour(sidechain, modulation.mSidechainColour,
                      active && IsSidechainActive(modulation.mSource, destination));
        if (!mSrcTooltips.empty())
        {
            sidechain.GetTooltip().mText =
                GetSourceTooltip(modulation.mSidechainSource, destination,
                                 modulation.mSidechainAmountParam) +
                " SC: @";
        }
        sidechain.ShowComponent();
    }
}

void SourceEditorBase::PlaceSidechainZone(size_t index, SidechainDropZone& zone, int x, int y)
{
    const float s = GetRenderScale();
    const int k = Scaled(s, mKnobSize);
    const int sk = Scaled(s, mSidechainKnobSize);
    const DisplayedModulation& modulation = mDisplayed[index];
    // A zone is offered only while a source is dragged over the owner and the modulation's
    // sidechain place is free.
    const bool visible = mDragOverOwner && !modulation.mHasSidechain;
    // The zone covers the amount knob and the space for the sidechain knob, 40 by 60 in the
    // example sizes, so the source may be dropped on either.
    PlaceChild(zone, x, y, k, k + sk);
    zone.SetSlotSource(modulation.mSource);
    zone.setVisible(visible);
    if (SmartComponent* child = zone.GetZoneChild())
    {
        child->setVisible(visible);
        if (!mSrcColours.empty() && mDraggedSource < mSrcColours.size())
        {
            // Has to follow zone.setVisible, which sets the border back to the zone's own colour
            // whenever the zone is shown.
            child->SetBorderColour(mSrcColours[mDraggedSource]);
        }
    }
    zone.repaint();
}

void SourceEditorBase::SetKnobColour(SoftKnob& knob, juce::Colour colour, bool active)
{
    // An alpha of 51 out of 255 leaves an inactive knob at 20 percent opacity.
    const juce::Colour shown = active ? colour : colour.withAlpha(static_cast<uint8_t>(51));
    knob.SetKnobColour(shown);
    knob.SetBorderColour(shown);
}

void SourceEditorBase::RestoreAfterDrop()
{
    // Cleared before the list check, so the next Refresh returns to the full layout even when the
    // lists do not match.
    mDragMovedIntoEditor = false;
    if (!ListsMatch())
    {
        return;
    }
    for (size_t i = 0; i < mDisplayed.size() && i < mDropZones.size(); ++i)
    {
        mDropZones[i]->HideComponent();
        SetKnobColour(*mAmountKnobs[i], mDisplayed[i].mSourceColour, true);
        SetKnobColour(*mSidechainKnobs[i], mDisplayed[i].mSidechainColour, true);
    }
}

void SourceEditorBase::Emit(const char* name, IntIntSignal& signal, int first, int second)
{
    Signals::EmitCatching(getName().toStdString(), name, &signal, first, second);
}

void SourceEditorBase::Emit(const char* name, IntSignal& signal, int value)
{
    Signals::EmitCatching(getName().toStdString(), name, &signal, value);
}

void SourceEditorBase::HighlightSources()
{
    // Each source is reported, lit or not, so that a highlight from an earlier hover is switched
    // off by the same pass.
    for (uint32_t source = 0; source < mNbSrc; ++source)
    {
        const bool lit = source == mHoveredSource ||
                         (mHoveredSidechainSource && source == *mHoveredSidechainSource);
        Emit("SrcAssignedToCurrentDst", mSrcAssignedToCurrentDst, lit ? 1 : 0,
             static_cast<int>(source));
    }
    Emit("OneAmountIsHovered", mOneAmountIsHovered, 1);
}

void SourceEditorBase::CleanUpSidechains()
{
    const uint32_t destination = static_cast<uint32_t>(mOwnerIndex);
    // Works on a copy, so the loop stays valid even if a clean-up leads to mDisplayed being
    // rebuilt.
    const std::vector<DisplayedModulation> displayed = mDisplayed;
    for (const DisplayedModulation& modulation : displayed)
    {
        if (modulation.mHasSidechain)
        {
            CleanUpSidechain(modulation.mSource, destination, modulation.mZoneParam);
        }
    }
}

void SourceEditorBase::onSmartComponentMouseEnter(SmartComponent* component,
                                                  const juce::MouseEvent& /*event*/)
{
    if (GetOwner() == nullptr)
    {
        return;
    }
    const size_t n = std::min(mDisplayed.size(), mAmountKnobs.size());
    for (size_t i = 0; i < n; ++i)
    {
        // The amount knob and its sidechain knob stand for the same slot, so hovering either one
        // reports the same modulation.
        const bool sidechain = i < mSidechainKnobs.size() && mSidechainKnobs[i] == component;
        if (mAmountKnobs[i] != component && !sidechain)
        {
            continue;
        }
        const DisplayedModulation& modulation = mDisplayed[i];
        // Targets appear only after the delay; leaving the knob earlier stops the timer, so
        // passing over the knobs does not flash them. The slot index is stored for timerCallback.
        startTimer(kTargetsTimer, kHoverDelayMs);
        mHoveredAmount = static_cast<uint8_t>(i);
        mHoveredSource = modulation.mSource;
        mHoveredSidechainSource.reset();
        if (!mSidechainKnobs.empty() && modulation.mHasSidechain)
        {
            mHoveredSidechainSource = modulation.mSidechainSource;
        }
        HighlightSources();
        Emit("EditedModAmountId", mEditedModAmountId, modulation.mAmountParam, mOwnerIndex);
        Emit("EditedModAmountDestId", mEditedModAmountDestId, 1, mOwnerIndex);
        Emit("EditedModAmountSrc", mEditedModAmountSrc, modulation.mSource);
        return;
    }
}

void SourceEditorBase::onSmartComponentMouseExit(SmartComponent* /*component*/,
                                                 const juce::MouseEvent& /*event*/)
{
    Emit("EditedModAmountDestId", mEditedModAmountDestId, 0, mOwnerIndex);
    HideTargets();
    stopTimer(kTargetsTimer);
    mHoveredAmount.reset();
    mHoveredSidechainSource.reset();
}

void SourceEditorBase::OnMouseEnterGroup(const juce::MouseEvent& event)
{
    IModulationEditor::OnMouseEnterGroup(event);
    startTimer(kHighlightTimer, kHoverDelayMs);
}

void SourceEditorBase::OnMouseExitGroup(const juce::MouseEvent& event)
{
    mHovered = false;
    // Moving from the editor onto its owner keeps the popup open. Elsewhere a waiting show is
    // cancelled before the hide is started, so the two cannot compete.
    if (!IsInOwnerBounds(event))
    {
        stopTimer(kShowTimer);
        startTimer(kHideTimer, kPopupDelayMs);
    }
    stopTimer(kHighlightTimer);
    // The end of the hover is reported after a delay, while a highlight still waiting is dropped
    // at once.
    startTimer(kHoverEndTimer, kHoverDelayMs);
    CleanUpSidechains();
}

void SourceEditorBase::timerCallback(int timerId)
{
    // The show and hide timers belong to the base class, which handles them entirely.
    if (timerId == kShowTimer || timerId == kHideTimer)
    {
        IModulationEditor::timerCallback(timerId);
        return;
    }
    // JUCE timers repeat until stopped, so this makes each of the remaining ones fire once.
    stopTimer(timerId);
    if (timerId == kHighlightTimer)
    {
        HighlightSources();
    }
    else if (timerId == kHoverEndTimer)
    {
        Emit("OneAmountIsHovered", mOneAmountIsHovered, 0);
    }
    else if (timerId == kTargetsTimer && mHoveredAmount && *mHoveredAmount < mDisplayed.size())
    {
        ShowTargets(mDisplayed[*mHoveredAmount]);
    }
}

void SourceEditorBase::setVisible(bool shouldBeVisible)
{
    for (uint32_t source = 0; source < mNbSrc; ++source)
    {
        // When hiding, all sources are reported as not edited. When showing, the answer depends on
        // mDisplayed, which Refresh has filled before it calls ShowComponent.
        const bool edited = shouldBeVisible && !IsSourceFree(static_cast<uint8_t>(source & 0xFF));
        Emit("SrcIsEdited", mSrcIsEdited, edited ? 1 : 0, static_cast<int>(source));
    }
    IModulationEditor::setVisible(shouldBeVisible);
}

void SourceEditorBase::HideComponent()
{
    IModulationEditor::HideComponent();
    // Ends the owner drag state, so a later Refresh does not reserve sidechain rows or offer drop
    // zones.
    mDragOverOwner = false;
    if (!mSidechainKnobs.empty() && GetOwner() != nullptr)
    {
        CleanUpSidechains();
    }
}

bool SourceEditorBase::isInterestedInDragSource(const SourceDetails& details)
{
    return DragSourceOf(details) != nullptr;
}

void SourceEditorBase::itemDragExit(const SourceDetails& details)
{
    IDragSource* source = DragSourceOf(details);
    if (source == nullptr)
    {
        return;
    }
    // The drag is still over the editor according to the source itself, so this exit is ignored
    // and the popup stays.
    if (source->IsDragOver(this))
    {
        return;
    }
    OwnerComp* owner = GetOwner();
    if (owner != nullptr && source->IsDragOver(owner->GetComponent()))
    {
        // Going back to the owner returns to the full layout. The flag must be cleared first,
        // otherwise Refresh could take the steady path again.
        mDragMovedIntoEditor = false;
        Refresh();
        return;
    }
    // The drag has left both the editor and its owner, so the popup closes.
    HideComponent();
}

void SourceEditorBase::itemDropped(const SourceDetails& /*details*/)
{
    // A drop on the editor outside the zones only ends the drag display: zones are hidden and
    // colours restored, with no new layout.
    RestoreAfterDrop();
    mDragOverOwner = false;
}
} // namespace Kestavo::JuceKestavoLib
