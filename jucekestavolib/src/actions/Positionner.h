#pragma once

#include "DeclarativeUI/Signals/Slots.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlled.h"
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

/** One component of a layout: where it goes, as fractions of its parent's size, and whether it
    is shown. */
struct PositionnerItem
{
    std::string mComponentName;
    /** Not watched: a component deleted while the action lives reads as null and is skipped. */
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mComponent;
    float mXFraction = 0.0f;
    float mYFraction = 0.0f;
    bool mVisible = true;
};

/** A named set of component placements; component names are unique within one layout. */
struct PositionnerLayout
{
    std::string mName;
    std::vector<PositionnerItem> mItems;
};

/**
 * A "positionner" of the actions section: named layouts of already built components, each
 * placing its components at fractions of the "parent" component's size (read at creation) and
 * showing or hiding them. The "layouts" child maps indices to layout names; applying an index
 * shows or hides each item (asking the item's listeners) and moves it to its fractions of the
 * size its own parent has at that moment, keeping its size.
 *
 * The plain positioner applies a layout when its slot "UseLayout" (int) is called; the slot is
 * created the first time a connection asks for it. With "param" the element makes a
 * PositionnerControlled instead.
 * @thread message
 */
class Positionner : public DeclarativeUI::ISmartComponentListener, public DeclarativeUI::Slots
{
public:
    /**
     * Listens to the parent (when not null). Every name of layoutNames must be the name of a
     * layout: "[Positionner] " + name + " - layout " + layoutName + " not found" otherwise.
     */
    Positionner(const std::string& name, std::vector<PositionnerLayout> layouts,
                std::vector<std::string> layoutNames, DeclarativeUI::SmartComponent* parent);

    /**
     * The factory entry. Sets the numeric constants "PW" and "PH" to the parent's size and
     * leaves them so. Throws CException on bad XML: the required-attribute text for a missing
     * "parent" or "name", name + ": Component " + parent + " not found.", "[Positionner] " + name
     * + " - layout " + layout + " already found", "... - layout " + layout + " - component " +
     * component + " already found", "Component " + component + " not found for Positionner " +
     * name, "[Positionner] " + name + " : parent " + parent + " has no size" when a layout places
     * a component against a parent of width or height 0 (the fractions would not be finite), and
     * "Node (layouts) required not defined ".
     */
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /**
     * Applies the layout named at that index; nothing for an index past the table (a negative
     * slot argument arrives as a huge index). An item whose component is gone is skipped; one
     * whose component has no parent is shown or hidden but keeps its bounds.
     */
    void UseLayout(uint64_t index);

    /** Answers true, after registering it, for "UseLayout" only. */
    bool CreateSlotOnDemand(const std::string& name) override;

    /** Forgets the parent. */
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    const std::vector<PositionnerLayout>& GetLayouts() const { return mLayouts; }

    const std::vector<std::string>& GetLayoutNames() const { return mLayoutNames; }

    /** Null once the parent was deleted. */
    DeclarativeUI::SmartComponent* GetParent() const { return mParent; }

private:
    std::vector<PositionnerLayout> mLayouts;
    std::vector<std::string> mLayoutNames;
    DeclarativeUI::SmartComponent* mParent;
};

/**
 * The positioner of an element with "param": bound to one discrete parameter whose item count
 * equals the number of "item" entries, it always shows the layout of the parameter's current
 * item. It applies it on every change of the parameter, when the parent is resized and once the
 * whole GUI is loaded. It has no "UseLayout" slot.
 * @thread message
 */
class PositionnerControlled : public Positionner, public DeclarativeUI::IViewControlled
{
public:
    /**
     * Throws "[Positionner] " + name + " : associated parameter should be discrete" and
     * "[Positionner] " + name + " : expected " + item count + " layouts children".
     */
    PositionnerControlled(const std::string& name,
                          DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId,
                          std::vector<PositionnerLayout> layouts,
                          std::vector<std::string> layoutNames,
                          DeclarativeUI::SmartComponent* parent);

    /** Applies the layout of the parameter's current item (the id is not used). */
    void UpdateViewFromModel(int32_t id) override;

    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;

    void onAllGUILoaded() override;

    bool CreateSlotOnDemand(const std::string& name) override;

    int32_t GetBoundParamId() const { return mParamId; }

private:
    int32_t mParamId;
};
} // namespace Kestavo::JuceKestavoLib
