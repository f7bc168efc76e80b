/*
 * Fills a tabbed group from its GUI XML node and then chooses the tab it starts on. Each
 * "controller" child becomes one tab, whose button and components are looked up by name in the
 * builder's registry, so those widgets must be registered before this runs. The default tab and
 * the strict parameter check come last because both depend on the final number of tabs.
 */
#include "CException.h"
#include "DeclarativeUI/builder/IButtonBase.h"
#include "DeclarativeUI/builder/ITabbedGroup.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "Utils/XMLUtils.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
void UIBuilder::SetUpTabbedGroup(ISmartComponentListener* action, const XmlNode* node,
                                 const std::string& name)
{
    // Actions of other kinds are left untouched, so the caller may pass whatever action it made.
    auto* group = dynamic_cast<ITabbedGroup*>(action);
    if (group == nullptr)
    {
        return;
    }
    const XmlNode* defaultNode = FindChildElement(node, "default");
    BuildArrayNodesWithCallback(
        node, mShared,
        [&](const XmlNode* child)
        {
            if (std::string_view(child->name(), child->name_size()) == "controller")
            {
                AddTabbedGroupController(*group, child, name);
            }
        },
        0);
    if (defaultNode != nullptr)
    {
        if (const XmlAttribute* component = FindAttribute(defaultNode, "component"))
        {
            SmartComponent* selected =
                GetComponentFromAttribute(component, "component", name, true);
            // With one tab the choice is on or off: naming the tab's "component_off" widget starts
            // the group off, another widget starts it on. This happens whatever IsSetActiveOnShow
            // says, unlike the branches below.
            if (group->GetTabCount() == 1)
            {
                group->SetOn(selected != group->GetTabOffComponent(0));
            }
            else if (group->IsSetActiveOnShow())
            {
                // The search does not stop at the first match, so a component listed in tabs 0 and
                // 2 activates both in turn and leaves 2 selected.
                for (size_t tab = 0; tab < group->GetTabCount(); ++tab)
                {
                    const std::vector<SmartComponent*>& components = group->GetTabComponents(tab);
                    if (std::find(components.begin(), components.end(), selected) !=
                        components.end())
                    {
                        group->ActivatePage(static_cast<int32_t>(tab));
                    }
                }
            }
        }
        else if (const XmlAttribute* index = FindAttribute(defaultNode, "idx"))
        {
            if (group->IsSetActiveOnShow())
            {
                group->SelectTab(std::stoi(mShared.ResolveConstant(AttributeText(index))), false);
            }
        }
        else if (group->IsSetActiveOnShow())
        {
            group->SelectTab(-1, false);
        }
    }
    if ((mBuildOptions & kOptionStrictParamNames) != 0)
    {
        group->CheckConsistency();
    }
}

void UIBuilder::AddTabbedGroupController(ITabbedGroup& group, const XmlNode* controller,
                                         const std::string& groupName)
{
    IButtonBase* button = nullptr;
    // A tab may have no "control", but a name that is given must belong to a registered widget, or
    // the lookup throws.
    if (SmartComponent* control = GetComponentFromAttribute(FindAttribute(controller, "control"),
                                                            "control", groupName, false))
    {
        button = dynamic_cast<IButtonBase*>(control);
        if (button == nullptr)
        {
            KESTAVO_THROW("Controller (" + control->getName().toStdString() + ") on group " +
                          groupName + " should be a ButtonBase object (button, ibutton)");
        }
    }
    std::vector<SmartComponent*> components;
    // Walks all attributes because "component" may be repeated on one element; the names of each
    // occurrence are appended in document order.
    for (const XmlAttribute* attribute = controller->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
    {
        if (std::string_view(attribute->name(), attribute->name_size()) != "component")
        {
            continue;
        }
        const std::string value = mShared.ResolveConstant(AttributeText(attribute));
        if (value.empty())
        {
            continue;
        }
        // Every "," splits; blanks stay part of the names.
        size_t begin = 0;
        while (true)
        {
            const size_t comma = value.find(',', begin);
            // For "a,b" the first pass takes one character from 0, the second starts at 2 and
            // finds no comma; npos - 2 is then a huge count that substr cuts at the end of the
            // text. A trailing comma gives an empty last name, which is looked up like the others.
            const std::string item = value.substr(begin, comma - begin);
            components.push_back(&mShared.GetRequiredComponent(item, groupName, {}));
            if (comma == std::string::npos)
            {
                break;
            }
            begin = comma + 1;
        }
    }
    SmartComponent* off = GetComponentFromAttribute(FindAttribute(controller, "component_off"),
                                                    "component_off", groupName, false);
    group.AddTab(button, std::move(components), off);
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
