#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class SmartFilledController;

namespace DeclarativeUI
{
class SmartComponent;
} // namespace DeclarativeUI

/**
 * A filter list or grid widget of the preset browser as its filter controller drives it. The
 * controller only points at the widget (never owns it); a widget that goes away is removed from
 * its controller first (SmartFilledController::RemoveFilledComponent or ClearFilledComponents).
 * @thread message
 */
class IFilledComponentView
{
public:
    virtual ~IFilledComponentView() = default;

    /** Rebuilds the item buttons from the names (plus the widget's own extra entry when it has
        one); `keep` is kept by the widget; with `refresh` the selection display is redrawn. */
    virtual void FillItems(const std::vector<std::string>& names, bool keep, bool refresh) = 0;

    /** Redraws the item of that index in its current state. */
    virtual void RefreshItem(std::int32_t index) = 0;

    /** Marks the item of that index as hovered (-1: none). */
    virtual void HighlightItem(std::int32_t index, std::int32_t value) = 0;

    virtual void ScrollToItem(std::int32_t index) = 0;

    /** The image of an item (the "_hover" image when asked), built from the image folder; ""
        when the widget shows no images. */
    virtual std::string GetItemImagePath(const std::string& name, bool hover, bool flag) = 0;

    /** Sends the colour of "has a selection" or "has none" to the colour listeners. */
    virtual void UpdateListenersColour() = 0;

    /** Stores the reduced-display flag (only the selected items), refreshes, lays the items out
        again and repaints. */
    virtual void SetDisplayFlagAndRefresh(bool reduced) = 0;

    /** The folder the item images are read from; empty when the widget shows none. */
    virtual std::string GetImageFolder() const = 0;

    /** The widget as a component of the view: its visibility, enablement and parent. Null for a
        widget that is not on screen. */
    virtual DeclarativeUI::SmartComponent* GetSmartComponent() = 0;

    /** Whether the widget is a characteristics list (the names of one characteristic type). */
    virtual bool IsCharacteristicsList() const { return false; }

    /** The filter controller that feeds the widget (its clicks and hovering go there); null
        detaches it. */
    virtual void SetFilterController(SmartFilledController* /*controller*/) {}

    /** The selected item names, sorted, without duplicates. */
    virtual std::vector<std::string> GetSelectedNames() { return {}; }

    /** Every item name, in order. */
    virtual std::vector<std::string> GetNames() { return {}; }

    virtual bool IsSelected(const std::string& /*name*/) { return false; }

    /** Whether an item of that name is disabled (itself or through an ancestor). */
    virtual bool IsItemDisabled(const std::string& /*name*/) { return false; }
};
} // namespace Kestavo::JuceKestavoLib
