/*
 * Moves and shows or hides groups of components according to named layouts. Create converts each
 * wanted coordinate into a fraction of the parent's size, and UseLayout multiplies the fraction by
 * the size found at the time of the call, so a layout scales with its parent. A separate table of
 * names maps an index to a layout. In the plain form the index comes from the "UseLayout" slot; in
 * the controlled form it is the item index of a discrete parameter, and the layout is applied
 * again on a parameter update, on a resize and once the GUI is loaded.
 */
#include "actions/Positionner.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_set>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kPositionnerPrefix = "[Positionner] ";

// Tests the node type first, as text and comment nodes can be siblings of the elements. The name
// is compared by its length because rapidxml does not promise a terminating zero in every parse
// mode.
bool IsNamed(const XmlNode* node, std::string_view name)
{
    return node->type() == rapidxml::node_element &&
           std::string_view(node->name(), node->name_size()) == name;
}

/** The wanted coordinate of one axis: the expression of `position`, else `centre` minus half the
    extent, else the current coordinate (pixels in the component's parent). */
float ReadCoordinate(const XmlNode* node, const char* position, const char* centre, int current,
                     int extent, const DeclarativeUI::SShared& shared)
{
    // The position wins when an entry gives both it and the centre.
    if (const XmlAttribute* attribute = FindAttribute(node, position))
    {
        return static_cast<float>(shared.EvaluateExpression(AttributeText(attribute)));
    }
    if (const XmlAttribute* attribute = FindAttribute(node, centre))
    {
        // A centre of 200 with an extent of 51 gives 174.5. The half pixel is kept, since rounding
        // happens when the layout is applied.
        return static_cast<float>(shared.EvaluateExpression(AttributeText(attribute)) -
                                  static_cast<double>(extent) * 0.5);
    }
    return static_cast<float>(current);
}

/** size × fraction truncated toward zero; a product that is not finite or leaves the int range
    keeps the current coordinate rather than converting out of range. */
int PlaceAt(int size, float fraction, int current)
{
    const float position = static_cast<float>(size) * fraction;
    constexpr float kLimit = 2147483520.0f; // the largest float below 2^31
    if (!std::isfinite(position) || position > kLimit || position < -kLimit)
    {
        return current;
    }
    // A size of 333 and a fraction of 0.5 give 166.5 and so 166; -10.5 becomes -10.
    return static_cast<int>(position);
}
} // namespace

// Requires that each name in the table has a layout, while a layout that the table does not name
// is accepted. The names are checked before the listener is added, so a failed check registers
// nothing with the parent.
Positionner::Positionner(const std::string& name, std::vector<PositionnerLayout> layouts,
                         std::vector<std::string> layoutNames,
                         DeclarativeUI::SmartComponent* parent)
    : ISmartComponentListener(name)
    , mLayouts(std::move(layouts))
    , mLayoutNames(std::move(layoutNames))
    , mParent(parent)
{
    // The views point into mLayouts, which owns the strings now that the argument has been moved
    // from. The list must not change while the set is in use.
    std::unordered_set<std::string_view> known;
    for (const PositionnerLayout& layout : mLayouts)
    {
        known.insert(layout.mName);
    }
    for (const std::string& layoutName : mLayoutNames)
    {
        if (known.count(layoutName) == 0)
        {
            KESTAVO_THROW(kPositionnerPrefix + name + " - layout " + layoutName + " not found");
        }
    }
    if (mParent != nullptr)
    {
        mParent->AddListener(this);
    }
}

// Reads the layouts, then the table, and picks the class by the presence of "param". Components
// are looked up by name at once, so they must exist before this action is created.
std::unique_ptr<DeclarativeUI::ISmartComponentListener>
Positionner::Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared)
{
    const std::string parentName = shared.GetRequiredAttribute("parent", node, nullptr, "");
    DeclarativeUI::SmartComponent* parent = shared.FindComponent(parentName);
    if (parent == nullptr)
    {
        KESTAVO_THROW(name + ": Component " + parentName + " not found.");
    }
    const int parentWidth = parent->getWidth();
    const int parentHeight = parent->getHeight();
    // Must be set before a coordinate is read, because the expressions of the entries may use
    // them. With PW at 800, an expression that comes to 400 is stored as the fraction 0.5.
    shared.SetExpressionVariable("PW", parentWidth);
    shared.SetExpressionVariable("PH", parentHeight);

    // Names seen so far, so that a file of many layouts is read in linear time.
    std::unordered_set<std::string> layoutNamesSeen;
    std::vector<PositionnerLayout> layouts;
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        // The match is exact, so the "layouts" table, also a child of this node, is passed over
        // here and read after the loop.
        if (!IsNamed(child, "layout"))
        {
            continue;
        }
        PositionnerLayout layout;
        layout.mName = shared.GetRequiredAttribute("name", child, nullptr, "");
        if (!layoutNamesSeen.insert(layout.mName).second)
        {
            KESTAVO_THROW(kPositionnerPrefix + name + " - layout " + layout.mName +
                          " already found");
        }
        // Starts empty for each layout: a component may appear in several layouts but not twice in
        // one.
        std::unordered_set<std::string> componentNamesSeen;
        for (const XmlNode* entry = child->first_node(); entry != nullptr;
             entry = entry->next_sibling())
        {
            if (!IsNamed(entry, "component"))
            {
                continue;
            }
            PositionnerItem item;
            item.mComponentName = shared.GetRequiredAttribute("name", entry, nullptr, "");
            if (!componentNamesSeen.insert(item.mComponentName).second)
            {
                KESTAVO_THROW(kPositionnerPrefix + name + " - layout " + layout.mName +
                              " - component " + item.mComponentName + " already found");
            }
            DeclarativeUI::SmartComponent* component = shared.FindComponent(item.mComponentName);
            if (component == nullptr)
            {
                KESTAVO_THROW("Component " + item.mComponentName + " not found for Positionner " +
                              name);
            }
            // Keeps the divisions below from dividing by zero. The test sits inside the loop, so a
            // parent without a size is refused only when a layout lists a component.
            if (parentWidth == 0 || parentHeight == 0)
            {
                KESTAVO_THROW(kPositionnerPrefix + name + " : parent " + parentName +
                              " has no size");
            }
            // An entry without a horizontal attribute freezes the component's present place as a
            // fraction: 40 in a parent 800 wide is 0.05, which becomes 80 when the parent is 1600
            // wide.
            const float x = ReadCoordinate(entry, "x", "center-x", component->getX(),
                                           component->getWidth(), shared);
            const float y = ReadCoordinate(entry, "y", "center-y", component->getY(),
                                           component->getHeight(), shared);
            item.mComponent = component;
            item.mXFraction = x / static_cast<float>(parentWidth);
            item.mYFraction = y / static_cast<float>(parentHeight);
            // "hide" may name a numeric constant, bare or braced.
            const XmlAttribute* hide = FindAttribute(entry, "hide");
            // A component without "hide" is visible, so a layout makes it appear again after
            // another one has hidden it.
            item.mVisible = hide == nullptr || !ReadConstantBool(hide, shared.GetDoubleConstants());
            layout.mItems.push_back(std::move(item));
        }
        layouts.push_back(std::move(layout));
    }

    const XmlNode* table = FindChildElement(node, "layouts");
    if (table == nullptr)
    {
        KESTAVO_THROW("Node (layouts) required not defined ");
    }
    // The order of the items gives the index that UseLayout takes. Names are not checked for
    // duplicates, so two indexes may share one layout.
    std::vector<std::string> layoutNames;
    for (const XmlNode* entry = table->first_node(); entry != nullptr;
         entry = entry->next_sibling())
    {
        if (IsNamed(entry, "item"))
        {
            layoutNames.push_back(shared.GetRequiredAttribute("name", entry, nullptr, ""));
        }
    }

    if (FindAttribute(node, "param") != nullptr)
    {
        const DeclarativeUI::ParamAttributes params =
            DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
        // The main parameter is preferred, and the first listed id is taken when there is no main
        // one. If the list is empty as well, the id stays -1.
        const int32_t id = params.mMainParamId != -1 || params.mIds.empty() ? params.mMainParamId
                                                                            : params.mIds.front();
        return std::make_unique<PositionnerControlled>(
            name, shared.GetParameterControllerGenerator(), id, std::move(layouts),
            std::move(layoutNames), parent);
    }
    return std::make_unique<Positionner>(name, std::move(layouts), std::move(layoutNames), parent);
}

// An index past the table is ignored without an error. Components that the chosen layout does not
// list keep their place and visibility.
void Positionner::UseLayout(uint64_t index)
{
    if (index >= mLayoutNames.size())
    {
        return;
    }
    const std::string& wanted = mLayoutNames[static_cast<size_t>(index)];
    // Create refuses duplicate layout names, so for layouts read there the first match is the sole
    // one.
    const auto layout =
        std::find_if(mLayouts.begin(), mLayouts.end(),
                     [&](const PositionnerLayout& candidate) { return candidate.mName == wanted; });
    if (layout == mLayouts.end())
    {
        return;
    }
    for (PositionnerItem& item : layout->mItems)
    {
        // The component may have been deleted since the layout was read; its entry is then passed
        // over and the others are still applied.
        if (item.mComponent == nullptr)
        {
            continue;
        }
        item.mComponent->setVisible(item.mVisible);
        // A listener asked about the visibility may have deleted the component.
        DeclarativeUI::SmartComponent* component = item.mComponent.getComponent();
        if (component == nullptr)
        {
            continue;
        }
        const juce::Component* parent = component->getParentComponent();
        if (parent == nullptr)
        {
            continue;
        }
        // The size comes from the component's direct parent at this moment, not from the one
        // measured in Create. Width and height are handed back unchanged, so a layout moves a
        // component without resizing it. Hidden components are placed too.
        component->setBounds(PlaceAt(parent->getWidth(), item.mXFraction, component->getX()),
                             PlaceAt(parent->getHeight(), item.mYFraction, component->getY()),
                             component->getWidth(), component->getHeight());
    }
}

// Registers the slot when it is first asked for by name. False tells the caller that the name is
// unknown here.
bool Positionner::CreateSlotOnDemand(const std::string& name)
{
    if (name != "UseLayout")
    {
        return false;
    }
    RegisterSlot<void(int)>(name,
                            [this](int index)
                            {
                                // Sign-extended: -1 is past every table.
                                UseLayout(static_cast<uint64_t>(static_cast<int64_t>(index)));
                            });
    return true;
}

// Drops the pointer so that it does not outlive the component it refers to.
void Positionner::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    if (component == mParent)
    {
        mParent = nullptr;
    }
}

// The base takes over the layouts and names first, so the checks below must read GetLayoutNames();
// the argument has been moved from by then.
PositionnerControlled::PositionnerControlled(
    const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
    int32_t paramId, std::vector<PositionnerLayout> layouts, std::vector<std::string> layoutNames,
    DeclarativeUI::SmartComponent* parent)
    : Positionner(name, std::move(layouts), std::move(layoutNames), parent)
    , IViewControlled(generator, std::vector<int32_t>{paramId}, nullptr)
    , mParamId(paramId)
{
    DeclarativeUI::IParameterController& controller = GetController(mParamId);
    // The item index selects the layout, which calls for a parameter with countable items.
    if (!controller.IsDiscrete())
    {
        KESTAVO_THROW(kPositionnerPrefix + name + " : associated parameter should be discrete");
    }
    // A parameter with 3 items needs exactly 3 entries in the "layouts" table, so that each item
    // index has a layout. The same name may fill several entries.
    if (controller.GetItemCount() != GetLayoutNames().size())
    {
        KESTAVO_THROW(kPositionnerPrefix + name + " : expected " +
                      std::to_string(controller.GetItemCount()) + " layouts children");
    }
}

// The argument is not needed, as one parameter is bound. Its zero-based item index is used
// directly as the table index.
void PositionnerControlled::UpdateViewFromModel(int32_t)
{
    UseLayout(GetController(mParamId).GetItemIndex());
}

// Positions are stored as fractions, so a new size takes effect when the current layout is applied
// again.
void PositionnerControlled::onSmartComponentResized(DeclarativeUI::SmartComponent*)
{
    UpdateViewFromModel(mParamId);
}

// Applies the layout of the parameter's current item at the start, without waiting for a change of
// value.
void PositionnerControlled::onAllGUILoaded()
{
    UpdateViewFromModel(mParamId);
}

// Goes straight to Slots and past the Positionner version, so that version's "UseLayout"
// registration is not reached from here and the parameter stays in charge of the layout.
bool PositionnerControlled::CreateSlotOnDemand(const std::string& name)
{
    return Slots::CreateSlotOnDemand(name);
}
} // namespace Kestavo::JuceKestavoLib
