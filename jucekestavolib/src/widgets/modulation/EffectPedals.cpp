/*
 * Draws a chain of one pedal and several effect slots, joined by cable pictures that follow the
 * parameters. Position 0 is the pedal and position k + 1 is slot k, and the cable lists are
 * indexed by these positions. ReadAttributes supplies the picture paths for the constructor;
 * UpdateAfterChildrenLoading then sorts the children and creates the cables, and needs the
 * component's width by that time. After that, LayoutChildren and parameter changes go through
 * UpdateViewFromModel, which ends in UpdateCables. A cable belongs to mUnplaced until its picture
 * has loaded and PlaceCable hands it to the component; the other lists hold plain pointers.
 */
#include "widgets/modulation/EffectPedals.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "math/ArithmeticExpression.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kLogCategory = "init";
constexpr const char* kLoadingFunction =
    "Kestavo::JuceKestavoLib::EffectPedals::UpdateAfterChildrenLoading";

/** A single-precision position truncated toward zero, kept inside the int range (not a number:
    0), as the pixel positions of the chain are computed. */
int32_t Truncate(float value)
{
    // Only a NaN differs from itself. It would pass through std::clamp unchanged, and converting
    // it to an integer is undefined.
    if (!(value == value))
    {
        return 0;
    }
    constexpr float kLimit = 2147483520.0f; // the largest float below 2^31
    return static_cast<int32_t>(std::clamp(value, -kLimit, kLimit));
}

/** The resolved path prefix of the attribute, or empty when neither node nor style has it. */
std::optional<std::string> ReadPrefix(const char* name, const XmlNode* node, const XmlNode* style,
                                      DeclarativeUI::SShared& shared)
{
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, style);
    if (attribute == nullptr)
    {
        return std::nullopt;
    }
    return shared.ResolveConstant(AttributeText(attribute));
}

std::vector<std::string> NumberedPaths(const std::optional<std::string>& prefix, int32_t count)
{
    std::vector<std::string> paths;
    if (!prefix)
    {
        return paths;
    }
    // The count is -1 for the link cables when "nb-slots" is 0; cast to size_t unclamped, it would
    // ask for an enormous reservation.
    paths.reserve(static_cast<size_t>(std::max(0, count)));
    for (int32_t i = 1; i <= count; ++i)
    {
        paths.push_back(*prefix + std::to_string(i) + ".png");
    }
    return paths;
}

// Returns a reference, so the empty text for an index outside the list is a static that outlives
// the call.
const std::string& PathAt(const std::vector<std::string>& paths, int64_t index)
{
    static const std::string kNone;
    return index >= 0 && index < static_cast<int64_t>(paths.size())
               ? paths[static_cast<size_t>(index)]
               : kNone;
}
} // namespace

// The ids are, in order, the output path, the pedal and then one per slot; seven ids make five
// slots and six positions. The base is built before the body can throw, so it gets an empty list
// when there are too few ids.
EffectPedals::EffectPedals(const std::string& name,
                           DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<int32_t>& ids,
                           const EffectPedalsAttributes& attributes)
    : SmartComponent(name)
    , IViewControlled(generator, ids.size() < 2 ? std::vector<int32_t>() : ids, this)
    , mPaths(attributes)
{
    if (ids.size() < 2)
    {
        KESTAVO_THROW("EffectPedals " + name + ": needs at least two parameters");
    }
    mOutputPathId = ids[0];
    mPedalId = ids[1];
    mSlotIds.assign(ids.begin() + 2, ids.end());
    mPositionCount = static_cast<int32_t>(ids.size()) - 1;
    // In pixels for now; UpdateAfterChildrenLoading turns it into a fraction of the component's
    // width.
    mSlotWidth = static_cast<float>(attributes.mSlotWidth);
    // These two are made here and not with the other cables because UpdateCables uses them without
    // a null test, even when loading stopped early for want of pedals.
    mNoStompCable = MakeCable("No Stomp Cable");
    mNoStompDirectCable = MakeCable("No Stomp Direct Cable");
}

EffectPedals::~EffectPedals() = default;

EffectPedalsAttributes EffectPedals::ReadAttributes(const XmlNode* node,
                                                    DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    EffectPedalsAttributes attributes;
    if (const std::optional<std::string> in = ReadPrefix("cable-in-img-path", node, style, shared))
    {
        attributes.mInCablePath = *in + "1.png";
    }

    const XmlAttribute* slots = GetAttributeFromNodeOrStyle("nb-slots", node, style);
    if (slots == nullptr)
    {
        ThrowRequiredAttribute("nb-slots", "");
    }
    // std::stoi: a text that does not start with a number, or one beyond int, stops the build
    // with the standard library's own error.
    const int32_t count = std::stoi(AttributeText(slots), nullptr, 10);
    if (count < 0)
    {
        KESTAVO_THROW("attribute nb-slots out of range: " + std::to_string(count));
    }
    if (count > kMaxSlots)
    {
        KESTAVO_THROW("attribute nb-slots too big: " + std::to_string(count) + " (max " +
                      std::to_string(kMaxSlots) + ")");
    }
    attributes.mSlotCount = count;

    const XmlAttribute* width = GetAttributeFromNodeOrStyle("slot-width", node, style);
    if (width == nullptr)
    {
        ThrowRequiredAttribute("slot-width", "");
    }
    // The width may be an expression over the GUI constants, whereas "nb-slots" has to be a plain
    // number.
    attributes.mSlotWidth = ArithmeticExpression::EvaluateInteger<int32_t>(
        AttributeText(width), shared.GetDoubleConstants());

    attributes.mOutCablePaths =
        NumberedPaths(ReadPrefix("cable-out-img-path", node, style, shared), count);
    attributes.mDirectOutCablePaths =
        NumberedPaths(ReadPrefix("cable-direct-out-img-path", node, style, shared), count);
    // A link picture is chosen by the distance it spans. Four positions need four out pictures but
    // only three links, for distances 1 to 3.
    attributes.mLinkCablePaths =
        NumberedPaths(ReadPrefix("cable-link-img-path", node, style, shared), count - 1);
    if (const std::optional<std::string> path =
            ReadPrefix("cable-nostomp-img-path", node, style, shared))
    {
        attributes.mNoStompPath = *path + ".png";
    }
    if (const std::optional<std::string> path =
            ReadPrefix("cable-nostomp-direct-img-path", node, style, shared))
    {
        attributes.mNoStompDirectPath = *path + ".png";
    }
    return attributes;
}

// The returned pointer stays valid while mUnplaced grows, as only the owning pointers move. A
// cable whose picture never loads remains owned here until the component is destroyed.
EffectPedals::Cable* EffectPedals::MakeCable(const std::string& name)
{
    mUnplaced.push_back(std::make_unique<Cable>(name));
    return mUnplaced.back().get();
}

// The caller passes its own line number, so the log entry points to the kind of cable that failed.
// On false the caller leaves the cable unplaced, which later keeps it from being shown.
bool EffectPedals::LoadCablePicture(Cable& cable, const std::string& path, const char* what,
                                    int line)
{
    if (cable.SetImage("bg-image", path, false) && cable.GetImageFromCache("bg-image").isValid())
    {
        return true;
    }
    CLog::Log(kLogCategory, LogLevel::Error, "There is no background image for the ", what, " ",
              path, "(", kLoadingFunction, ":", line, ")");
    return false;
}

void EffectPedals::PlaceCable(Cable& cable, juce::Rectangle<int> bounds, bool atBack)
{
    const auto owned =
        std::find_if(mUnplaced.begin(), mUnplaced.end(),
                     [&cable](const std::unique_ptr<Cable>& c) { return c.get() == &cable; });
    // A cable that has already been placed is no longer in the list, so a second call changes
    // nothing.
    if (owned == mUnplaced.end())
    {
        return;
    }
    // Ownership has to leave the list before the entry is erased, or erasing would delete the
    // cable. It is released to AddSmartChild below.
    std::unique_ptr<Cable> taken = std::move(*owned);
    mUnplaced.erase(owned);
    cable.setBounds(bounds);
    AddSmartChild(taken.release());
    cable.setVisible(true);
    if (atBack)
    {
        // In JUCE's child order 0 is the back and -1 the front. Even a front cable stays below the
        // pedals and effects, which are marked always on top.
        addChildComponent(cable, 0);
        cable.toBack();
    }
    else
    {
        addChildComponent(cable, -1);
    }
}

// Being a child of this component is the sign that the picture loaded and PlaceCable ran; no
// separate flag is kept.
bool EffectPedals::IsPlaced(const Cable* cable) const
{
    return cable != nullptr && cable->getParentComponent() == this;
}

void EffectPedals::ShowCable(Cable* cable)
{
    if (IsPlaced(cable))
    {
        cable->setVisible(true);
    }
}

void EffectPedals::UpdateAfterChildrenLoading()
{
    // The order of the children matters: the item index of a parameter later picks from mPedals or
    // mEffects by position. "Pedal" is tested first, so a name with both words counts as a pedal.
    // The loop runs before any cable is added, which keeps cables out of the always-on-top group.
    for (const DeclarativeUI::SmartChildEntry& entry : GetChildEntries())
    {
        SmartComponent* child = entry.mChild.get();
        if (child == nullptr)
        {
            continue;
        }
        const std::string name = child->getName().toStdString();
        if (name.find("Pedal") != std::string::npos)
        {
            mPedals.push_back(child);
        }
        else if (name.find("Effect") != std::string::npos)
        {
            mEffects.push_back(child);
        }
        child->setVisible(false);
        child->setAlwaysOnTop(true);
    }

    const int32_t width0 = getWidth();
    // From here on the slot width is a fraction, so multiplying by the current width follows a
    // resize: 120 pixels in a width of 960 become 0.125. This step must run once only, since a
    // second pass would divide the fraction again.
    mSlotWidth = width0 > 0 ? mSlotWidth / static_cast<float>(width0) : 0.0f;
    // Row n holds the links from position n to the later ones; the last position has none, hence
    // one row fewer than positions.
    mLinkCables.assign(static_cast<size_t>(std::max(0, mPositionCount - 1)), {});

    // The cable geometry below is measured from the first pedal, so without one no cable is
    // created and the two no-stomp cables stay unplaced.
    if (mPedals.empty())
    {
        CLog::Log(kLogCategory, LogLevel::Error, "The list of pedals is empty ", "(",
                  kLoadingFunction, ":", __LINE__, ")");
        return;
    }

    const float w = static_cast<float>(getWidth());
    const float f = mSlotWidth;
    // All offsets below derive from the slot width s, the first pedal's right edge r and its top
    // y. With a width of 960 and a fraction of 0.125, s is 120; a pedal at x 10, y 50 and 100 wide
    // gives r = 110.
    const int32_t s = Truncate(w * f);
    const SmartComponent& firstPedal = *mPedals.front();
    const int32_t r = firstPedal.getX() + firstPedal.getWidth();
    const int32_t y = firstPedal.getY();

    for (int32_t n = 0; n < mPositionCount; ++n)
    {
        Cable* in = MakeCable("In Cable " + std::to_string(n));
        // The cable enters its list even if its picture fails to load, so that list index and
        // chain position stay the same. The link, out and direct lists rely on this too.
        mInCables.push_back(in);
        if (LoadCablePicture(*in, mPaths.mInCablePath, "IN cable", __LINE__))
        {
            const juce::Image image = in->GetImageFromCache("bg-image");
            // The picture's height is subtracted so that its lower edge lies s / 6 below the
            // pedal's top, whatever its size: at 70 for s = 120 and y = 50.
            PlaceCable(*in,
                       {Truncate(w * f * static_cast<float>(n)), s / 6 + y - image.getHeight(),
                        image.getWidth(), image.getHeight()},
                       false);
        }

        if (n < mPositionCount - 1)
        {
            std::vector<Cable*>& links = mLinkCables[static_cast<size_t>(n)];
            // One link for each later position, so four positions make 3 + 2 + 1 links. Link n to
            // m sits at index m - n - 1 of its row, the lookup UpdateCables uses.
            for (int32_t m = n + 1; m < mPositionCount; ++m)
            {
                Cable* link =
                    MakeCable("Link Cable " + std::to_string(n) + " to " + std::to_string(m));
                links.push_back(link);
                if (LoadCablePicture(*link, PathAt(mPaths.mLinkCablePaths, m - n - 1), "link cable",
                                     __LINE__))
                {
                    const juce::Image image = link->GetImageFromCache("bg-image");
                    PlaceCable(
                        *link,
                        {Truncate(w * f * static_cast<float>(n) + static_cast<float>(r - s / 2)),
                         y - s / 4, image.getWidth(), image.getHeight()},
                        false);
                }
            }
        }

        Cable* out = MakeCable("Out Cable " + std::to_string(n));
        mOutCables.push_back(out);
        if (LoadCablePicture(*out, PathAt(mPaths.mOutCablePaths, n), "out cable", __LINE__))
        {
            const juce::Image image = out->GetImageFromCache("bg-image");
            // The bounds do not depend on n: out cables of all positions share one corner, and
            // only the picture differs.
            PlaceCable(*out,
                       {r - s / 2, y - s / 3 - 12, image.getWidth() + 20, image.getHeight() + 10},
                       false);
        }

        Cable* direct = MakeCable("Out Cable " + std::to_string(n));
        mDirectOutCables.push_back(direct);
        if (LoadCablePicture(*direct, PathAt(mPaths.mDirectOutCablePaths, n), "direct out cable",
                             __LINE__))
        {
            const juce::Image image = direct->GetImageFromCache("bg-image");
            PlaceCable(*direct,
                       {r - s / 2, y - s / 3 - 12, image.getWidth() + 20, image.getHeight() + 10},
                       true);
        }
    }

    if (LoadCablePicture(*mNoStompCable, mPaths.mNoStompPath, "no stomp cable", __LINE__))
    {
        const juce::Image image = mNoStompCable->GetImageFromCache("bg-image");
        // With s = 120 the x is 240 + 40 + 128 = 408 and the y is 240 / 5 + 8 = 56. The direct
        // variant below adds a fixed 30 in place of s / 3, which gives 398.
        PlaceCable(*mNoStompCable,
                   {Truncate(2.0f * f * w + static_cast<float>(s / 3)) + 128, (2 * s) / 5 + 8,
                    image.getWidth() + 20, image.getHeight() + 10},
                   true);
    }
    if (LoadCablePicture(*mNoStompDirectCable, mPaths.mNoStompDirectPath, "no stomp direct cable",
                         __LINE__))
    {
        const juce::Image image = mNoStompDirectCable->GetImageFromCache("bg-image");
        PlaceCable(*mNoStompDirectCable,
                   {Truncate(2.0f * f * w + 30.0f) + 128, (2 * s) / 5 + 8, image.getWidth() + 20,
                    image.getHeight() + 10},
                   true);
    }
}

// The base lays the children out first; the update then moves the effects to their slots for the
// current width. The -1 stands for no particular parameter, so duplicate slots are not cleared.
// Before loading, the lists are empty and the update is skipped.
void EffectPedals::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (!mPedals.empty() && !mEffects.empty())
    {
        UpdateViewFromModel(-1);
    }
}

DeclarativeUI::IParameterController* EffectPedals::ControllerOf(int32_t id) const
{
    for (size_t i = 0; i < GetEntryCount(); ++i)
    {
        const ControllerEntry& entry = GetEntry(i);
        if (entry.mParamId == id && entry.mController != nullptr)
        {
            return entry.mController.get();
        }
    }
    return nullptr;
}

// An id without a controller reads as item 0, the same as an empty slot, a pedal that is off or
// the direct output.
int32_t EffectPedals::ItemOf(int32_t id) const
{
    const DeclarativeUI::IParameterController* controller = ControllerOf(id);
    return controller != nullptr ? static_cast<int32_t>(controller->GetItemIndex()) : 0;
}

void EffectPedals::UpdateViewFromModel(int32_t id)
{
    // Each effect is a single component and can stand in one slot only, so the slot changed last
    // wins. If slot 3 is set to item 2 while slot 1 holds it, slot 1 is written back to 0. This
    // comes first so that the view and cables below read the corrected items.
    if (id != -1 && std::find(mSlotIds.begin(), mSlotIds.end(), id) != mSlotIds.end())
    {
        const int32_t item = ItemOf(id);
        for (const int32_t other : mSlotIds)
        {
            // The controller test matters for item 0: an id without a controller also reads as 0
            // and would otherwise be written to.
            if (other != id && ItemOf(other) == item && ControllerOf(other) != nullptr)
            {
                SetValue(other, 0.0f, false);
            }
        }
    }

    const int32_t pedal = ItemOf(mPedalId);
    for (SmartComponent* child : mPedals)
    {
        child->setVisible(false);
    }
    // Item 0 shows the first pedal component, although UpdateCables treats item 0 as no pedal in
    // the chain.
    if (pedal >= 0 && pedal < static_cast<int32_t>(mPedals.size()))
    {
        mPedals[static_cast<size_t>(pedal)]->setVisible(true);
    }

    for (SmartComponent* child : mEffects)
    {
        child->setVisible(false);
    }
    const float w = static_cast<float>(getWidth());
    for (size_t k = 0; k < mSlotIds.size(); ++k)
    {
        const int32_t item = ItemOf(mSlotIds[k]);
        if (item < 0 || item >= static_cast<int32_t>(mEffects.size()))
        {
            continue;
        }
        SmartComponent& look = *mEffects[static_cast<size_t>(item)];
        const int32_t slot = static_cast<int32_t>(k) + 1;
        // Slots are counted from 1 because the pedal takes the first place. With a 120 pixel slot
        // width, k = 2 lands at 3 * 120 + 10 = 370; the height is left as it was.
        look.setTopLeftPosition(Truncate(w * mSlotWidth * static_cast<float>(slot)) + 10,
                                look.getY());
        look.setVisible(true);
    }

    UpdateCables();
    repaint();
}

// Collects the occupied positions, hides all cables and shows those that join neighbours in that
// list. With the pedal on and slot items 0, 3, 0, 2 the positions are 0, 2, 4: shown are in cable
// 0, the links 0 to 2 and 2 to 4, and out cable 4.
void EffectPedals::UpdateCables()
{
    mActivePositions.clear();
    if (ItemOf(mPedalId) != 0)
    {
        mActivePositions.push_back(0);
    }
    for (size_t k = 0; k < mSlotIds.size(); ++k)
    {
        if (ItemOf(mSlotIds[k]) != 0)
        {
            mActivePositions.push_back(static_cast<int32_t>(k) + 1);
        }
    }

    const auto hideAll = [](const std::vector<Cable*>& cables)
    {
        for (Cable* cable : cables)
        {
            cable->setVisible(false);
        }
    };
    hideAll(mInCables);
    for (const std::vector<Cable*>& links : mLinkCables)
    {
        hideAll(links);
    }
    hideAll(mOutCables);
    hideAll(mDirectOutCables);
    mNoStompCable->setVisible(false);
    mNoStompDirectCable->setVisible(false);

    const bool normalOutput = ItemOf(mOutputPathId) != 0;
    // An empty chain shows one straight-through cable, chosen by the output path. The return is
    // needed because front and back below are undefined on an empty list.
    if (mActivePositions.empty())
    {
        Cable* shown = normalOutput ? mNoStompCable : mNoStompDirectCable;
        if (IsPlaced(shown))
        {
            shown->setVisible(true);
            shown->toBack();
        }
        return;
    }

    // Gives null for an index outside the list, which ShowCable accepts; this covers the cable
    // lists that stay empty when loading ended early.
    const auto at = [](const std::vector<Cable*>& cables, int64_t index) -> Cable*
    {
        return index >= 0 && index < static_cast<int64_t>(cables.size())
                   ? cables[static_cast<size_t>(index)]
                   : nullptr;
    };
    ShowCable(at(mInCables, mActivePositions.front()));
    for (size_t i = 1; i < mActivePositions.size(); ++i)
    {
        const int32_t a = mActivePositions[i - 1];
        const int32_t b = mActivePositions[i];
        if (a >= 0 && a < static_cast<int32_t>(mLinkCables.size()))
        {
            // Positions were collected in ascending order, so b - a - 1 is never negative: from 0
            // to 2 it is 1, the picture for a distance of two.
            ShowCable(at(mLinkCables[static_cast<size_t>(a)], b - a - 1));
        }
    }
    const int32_t last = mActivePositions.back();
    // Only the last occupied position feeds the output, through the normal or the direct list
    // according to the output path.
    ShowCable(at(normalOutput ? mOutCables : mDirectOutCables, last));
}
} // namespace Kestavo::JuceKestavoLib
