#pragma once

#include "xml_tools.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class IButtonBase;
class SShared;
class SmartComponent;

// A tabbed group as the builder sets it up: a non-visual action that shows one set of components
// at a time, each set (a tab) with an optional selecting button and an optional component shown
// while the tab is off. The plain, parameter-bound, resizable and sliding groups implement it.
// @thread message
class ITabbedGroup
{
public:
    virtual ~ITabbedGroup() = default;

    // The group's own attributes ("set-active-on-show" among them, default true).
    virtual void InitFromXml(const XmlNode* node, const std::string& name, SShared& shared) = 0;

    // The resize attributes of a resizable group, parameter-bound or not ("base-component",
    // "base-w", "base-h", "resize-flags"), read after InitFromXml; nothing for the others.
    virtual void ReadResizeAttributes(const XmlNode* /*node*/, SShared& /*shared*/) {}

    // Appends a tab; control and off may be null.
    virtual void AddTab(IButtonBase* control, std::vector<SmartComponent*> components,
                        SmartComponent* off) = 0;

    // A one-tab group takes index > 0 as on and anything else as off; other groups throw
    // "Idx " + index + " not valid for tabbed button group " + name outside their tabs (the
    // parameter-bound ones handle it themselves).
    virtual void SelectTab(int32_t index, bool notify) = 0;

    // Selects the tab by the plain group's own rule, also in a parameter-bound group (which
    // SelectTab would bring back to its parameter's tab): the default tab the "default" element
    // names by a component.
    virtual void ActivatePage(int32_t index) { SelectTab(index, false); }

    // The on state of a one-tab group.
    virtual void SetOn(bool on) = 0;

    virtual bool IsSetActiveOnShow() const = 0;

    virtual size_t GetTabCount() const = 0;

    virtual const std::vector<SmartComponent*>& GetTabComponents(size_t tab) const = 0;

    // Null when the tab has none.
    virtual SmartComponent* GetTabOffComponent(size_t tab) const = 0;

    // Parameter-bound groups: the parameter's item count must equal the tab count (2 for one
    // tab), else "Parameter used for tabbed group '" + name + "' with 2 elements should have 2
    // items instead of " + count; plain groups check nothing.
    virtual void CheckConsistency() = 0;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
