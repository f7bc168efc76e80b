#pragma once

#include "DeclarativeUI/Signals/Slots.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** One placement of a relative positioner's target against a reference component. */
struct RelativePositionInfo
{
    enum Direction : int32_t
    {
        kTop = 0,
        kBottom = 1,
        kLeft = 2,
        kRight = 3
    };

    /** Watched; null for an entry without "reference_comp", which places nothing. */
    DeclarativeUI::SmartComponent* mReference = nullptr;
    int32_t mDirection = kTop;
    /** Shift as a fraction of the target's height (top, bottom) or width (left, right). */
    float mOffset = 0.0f;
    /** Take the reference's x and width (top, bottom) or its y and height (left, right). */
    bool mAdaptSize = false;
    /** The target's visibility follows the reference's requested visibility. */
    bool mAdaptVisibility = true;
    /** Watched; the entry applies only while this component's requested visibility is true. */
    DeclarativeUI::SmartComponent* mCondition = nullptr;
};

/**
 * Reads one entry from a "condition" child or the action element itself: "reference_comp",
 * "if_comp", "direction" ("top", "bottom", "left", "right"), "offset" (the leading number of the
 * raw text, C locale, 0 without one; constants are not substituted), "adapt_size" and
 * "adapt_visibility" ("0", "1", "false", "true"). Throws "Component " + value + " not found for
 * Positionner " + name, "Direction " + value + " unknown for Positionner " + name and
 * "reference_comp is mandatory for repositionner " + name when a placement attribute comes
 * without a reference.
 */
RelativePositionInfo GetInfo(const XmlNode* node, const std::string& name,
                             const DeclarativeUI::SShared& shared);

/**
 * A "relative-positionner" of the actions section: keeps the "comp" component glued to a side
 * of a reference component. The entries are tried in order and the first that applies places
 * the target; an entry whose condition component is hidden (requested visibility) gives way to
 * the next. Re-applied when a reference or condition component is resized, moved, shown or
 * hidden, once the whole GUI is loaded, and by the slot "reposition". The target is not watched:
 * moving it does not re-enter the action. Once a watched component is deleted the action does
 * nothing any more.
 * @thread message
 */
class RelativePositionner : public DeclarativeUI::ISmartComponentListener,
                            public DeclarativeUI::Slots
{
public:
    RelativePositionner(const std::string& name, DeclarativeUI::SmartComponent* target,
                        std::vector<RelativePositionInfo> entries);

    /**
     * The factory entry: the entries of the "condition" children, else one read from the
     * element. Throws "Attribute (comp) required not defined", "Component " + comp + " not found
     * for Positionner " + name and GetInfo's texts.
     */
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** Applies the entries in order until one applies. A call made while one runs (two
        positioners that watch each other's targets) returns at once. */
    void Reposition();

    /** Whether the entry applied (later entries are then not tried). */
    bool ApplyInfo(const RelativePositionInfo& entry);

    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentMoved(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentShowingChanged(DeclarativeUI::SmartComponent* component,
                                        bool showing) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void onAllGUILoaded() override;

    const std::vector<RelativePositionInfo>& GetEntries() const { return mEntries; }

    /** Null once the target was deleted. */
    DeclarativeUI::SmartComponent* GetTarget() const { return mTarget.getComponent(); }

    bool IsDeleted() const { return mDeleted; }

private:
    /** Not watched, so held safely instead. */
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mTarget;
    std::vector<RelativePositionInfo> mEntries;
    bool mDeleted = false;
    bool mRepositioning = false;
};
} // namespace Kestavo::JuceKestavoLib
