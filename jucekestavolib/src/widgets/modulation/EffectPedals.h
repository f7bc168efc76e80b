#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** The attributes of an "effect-pedals" element, read by EffectPedals::ReadAttributes. */
struct EffectPedalsAttributes
{
    /** The in cable's picture: "cable-in-img-path" + "1.png"; empty without the attribute. */
    std::string mInCablePath;
    /** "nb-slots": how many out and direct-out pictures there are (one link picture fewer). */
    int32_t mSlotCount = 0;
    /** "slot-width" in unscaled pixels, truncated. */
    int32_t mSlotWidth = 0;
    /** Out picture i + 1 at index i ("cable-out-img-path" + (i + 1) + ".png"). */
    std::vector<std::string> mOutCablePaths;
    /** Direct-out picture i + 1 at index i. */
    std::vector<std::string> mDirectOutCablePaths;
    /** The link picture of distance d at index d - 1. */
    std::vector<std::string> mLinkCablePaths;
    /** "cable-nostomp-img-path" + ".png"; empty without the attribute. */
    std::string mNoStompPath;
    /** "cable-nostomp-direct-img-path" + ".png"; empty without the attribute. */
    std::string mNoStompDirectPath;
};

/**
 * A chain of effect pedals held in discrete parameters, shown as a row of positions: position 0
 * the pedal, positions 1 .. P - 1 the effect slots, joined from the chain's input to its output by
 * cable pictures. Parameter list (at least two ids, P = N - 1 positions): entry 0 the output path
 * (item 0: the direct output), entry 1 the pedal (which "Pedal" child shows; item 0 leaves
 * position 0 empty), entries 2 .. N - 1 the slots (which "Effect" child each shows; item 0: empty).
 *
 * The pedals and effects are the element's children; the cables are plain SmartComponents it makes
 * and owns, drawn through their "bg-image": per position an in cable ("In Cable n"), links to
 * every later position ("Link Cable n to m", picture by distance), an out and a direct-out cable
 * (both "Out Cable n"), and the two "No Stomp Cable" and "No Stomp Direct Cable" of an empty
 * chain. A cable whose picture is missing is still made, so that the per-position lists line up,
 * but is never placed nor shown. It writes one thing only: an effect chosen in one slot empties
 * any other slot that showed it (written without notification). Item indexes of any value stay
 * inside the children lists; an item without a child shows nothing. @thread message
 */
class EffectPedals : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    /** The largest "nb-slots". */
    static constexpr int32_t kMaxSlots = 4096;

    /** Throws CException without two ids. */
    EffectPedals(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& ids, const EffectPedalsAttributes& attributes);
    ~EffectPedals() override;

    /**
     * The element's attributes, each on the node, else on its style: the path prefixes with the
     * builder's constants resolved; "nb-slots" through std::stoi (its std::invalid_argument and
     * std::out_of_range stop the build), then refused below 0 and above kMaxSlots; "slot-width"
     * an arithmetic expression over the numeric constants, truncated. Missing "nb-slots" or
     * "slot-width": CException "Attribute (" + name + ") required not defined".
     */
    static EffectPedalsAttributes ReadAttributes(const XmlNode* node,
                                                 DeclarativeUI::SShared& shared);

    /** Sorts the children into pedals and effects, hides them above the cables it then makes and
        places; the slot width becomes a share of the width. */
    void UpdateAfterChildrenLoading() override;

    /** The base layout, then (both lists filled) the update with id -1. */
    void LayoutChildren() override;

    /** Slot exclusivity for a slot's id, then the pedal, the effects and the cables shown. */
    void UpdateViewFromModel(int32_t id) override;

    /** Shows the cables of the active positions, or one of the no-stomp cables. */
    void UpdateCables();

    const std::vector<DeclarativeUI::SmartComponent*>& GetPedals() const { return mPedals; }

    const std::vector<DeclarativeUI::SmartComponent*>& GetEffects() const { return mEffects; }

    /** Positions shown as occupied by the last update, in increasing order. */
    const std::vector<int32_t>& GetActivePositions() const { return mActivePositions; }

    int32_t GetPositionCount() const { return mPositionCount; }

    /** The slot width as a share of the width once the children are loaded. */
    float GetSlotFraction() const { return mSlotWidth; }

private:
    using Cable = DeclarativeUI::SmartComponent;

    /** A new cable, owned here until it is placed. */
    Cable* MakeCable(const std::string& name);
    /** Sets the cable's picture; false (and the log line) when there is none. */
    bool LoadCablePicture(Cable& cable, const std::string& path, const char* what, int line);
    /** Records the cable as a child entry at those bounds and adds it to the component; in front,
        or at the back. */
    void PlaceCable(Cable& cable, juce::Rectangle<int> bounds, bool atBack);
    /** Whether the cable is one of the component's children. */
    bool IsPlaced(const Cable* cable) const;
    void ShowCable(Cable* cable);
    /** The first entry's controller of the id; null when no entry holds one. */
    DeclarativeUI::IParameterController* ControllerOf(int32_t id) const;
    /** The item shown by the id's parameter; 0 without a controller. */
    int32_t ItemOf(int32_t id) const;

    int32_t mOutputPathId = -1;
    int32_t mPedalId = -1;
    std::vector<int32_t> mSlotIds;
    int32_t mPositionCount = 0;
    // Pixels until the children are loaded, then the share of the width.
    float mSlotWidth = 0.0f;
    EffectPedalsAttributes mPaths;

    std::vector<DeclarativeUI::SmartComponent*> mPedals;
    std::vector<DeclarativeUI::SmartComponent*> mEffects;
    std::vector<int32_t> mActivePositions;

    // The cables by position (not owned: a placed cable is a child entry, the others sit in
    // mUnplaced); the link lists per starting position, by end position.
    std::vector<Cable*> mInCables;
    std::vector<std::vector<Cable*>> mLinkCables;
    std::vector<Cable*> mOutCables;
    std::vector<Cable*> mDirectOutCables;
    Cable* mNoStompCable = nullptr;
    Cable* mNoStompDirectCable = nullptr;
    std::vector<std::unique_ptr<Cable>> mUnplaced;
};
} // namespace Kestavo::JuceKestavoLib
