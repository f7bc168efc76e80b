/*
 * Builds the component tree by walking the XML elements recursively. BuildComponentNode resolves
 * the tag, has the widget created, attaches it to its parent, builds its children through
 * BuildChildrenNodes and then lets it update itself. An xmlfile_component element takes another
 * route: its file is visited, and the components and actions found there are built into the same
 * parent. The constants in mShared describe the parent and its last added child, and since nested
 * builds overwrite them, they are set again after each child.
 */
#include "CException.h"
#include "CLog.h"
#include "CTiming.h"
#include "DeclarativeUI/builder/BuildTimingTicks.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "Utils/XMLUtils.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string_view>
#include <utility>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
// Child elements that the component containing them reads itself.
constexpr std::array<std::string_view, 10> kNonComponentTags{
    "graphics", "multiple_params", "input-submenu", "output-submenu", "submenu",
    "signals",  "point",           "content",       "lookandfeel",    "project-save-popup"};

// Files a secondary slot's GUI leaves out: whole, or their actions only.
constexpr std::array<std::string_view, 2> kMainSlotOnlyFiles{
    "gui_xml/gui-tuto-instrument-view-generated.xml", "gui_xml/gui-macro-generated.xml"};

// Compared with the filename attribute character by character, so the same file written with
// another path is not recognised. The components of these files are still built in a secondary
// slot.
constexpr std::array<std::string_view, 13> kMainSlotOnlyActions{
    "gui_xml/gui-preset-info-generated.xml",
    "gui_xml/gui-side-panel-generated.xml",
    "gui_xml/gui-about-generated.xml",
    "gui_xml/gui-tuto-generated.xml",
    "gui_xml/gui-preset-browser-generated.xml",
    "gui_xml/gui-preset-browser-common-generated.xml",
    "gui_xml/gui-preset-browser-with-info-generated.xml",
    "gui_xml/gui-toolbar-generated.xml",
    "gui_xml/gui-bottom-toolbar-generated.xml",
    "gui_xml/gui-preset-browser-common-overriden.xml",
    "gui_xml/gui-preset-browser-with-info-overriden.xml",
    "gui_xml/gui-preset-info-overriden.xml",
    "gui_xml/gui-tuto-calvenor-generated.xml"};

template <size_t N>
bool Contains(const std::array<std::string_view, N>& list, std::string_view text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

// An empty component in place of something a secondary slot leaves out.
void AddPlaceholder(SmartComponent& parent, const std::string& name)
{
    // JUCE's addChildComponent does not make the child visible, so the placeholder stays hidden.
    // The raw pointer is added first, and release() then hands ownership to the parent. It is not
    // passed to Register.
    auto placeholder = std::make_unique<SmartComponent>(name);
    parent.addChildComponent(placeholder.get());
    parent.AddSmartChild(placeholder.release());
}

// While it lives, an included document's templates and styles may be used; when it ends (the
// document is released right after, whichever way the visit ends) none of them stays declared.
class IncludedDefinitionsScope
{
public:
    IncludedDefinitionsScope(SShared& shared, const XmlNode* includedRoot)
        : mShared(shared)
        , mRoot(includedRoot)
    {
    }

    ~IncludedDefinitionsScope()
    {
        mShared.RemoveComponentTemplatesOfDocument(mRoot);
        mShared.RemovePredefinedStylesOfDocument(mRoot);
    }

    IncludedDefinitionsScope(const IncludedDefinitionsScope&) = delete;
    IncludedDefinitionsScope& operator=(const IncludedDefinitionsScope&) = delete;

private:
    SShared& mShared;
    // Not owned. It points into the included document and serves as the key for both removals, so
    // the document has to outlive this object.
    const XmlNode* mRoot;
};

// Components nest no deeper than the walk of their elements may: refused before the walk of
// the children would be.
void CheckComponentNesting(const SShared& shared, const std::string& title)
{
    // A depth equal to the limit is already refused, because the children would go one level
    // deeper.
    if (shared.GetNestingDepth() >= SShared::kMaxNestingDepth)
    {
        KESTAVO_THROW("[XML] Components nested too deep at " + title);
    }
}
} // namespace

// Only the generic tag is translated. An element <component component="knob"/> gives "knob", and
// one without the attribute gives "smartcomponent". The attribute may also come from a predefined
// style. If constant substitution leaves it empty, the build stops.
std::string UIBuilder::ResolveGenericTag(const XmlNode* node, const std::string& tag) const
{
    if (tag != "component")
    {
        return tag;
    }
    const XmlAttribute* attribute =
        GetAttributeFromNodeOrStyle("component", node, mShared.GetPredefinedStyle(node));
    if (attribute == nullptr)
    {
        return "smartcomponent";
    }
    std::string resolved = mShared.SubstituteConstants(AttributeText(attribute));
    if (resolved.empty())
    {
        KESTAVO_THROW("Use of generic component tag <component/> but \" component\" attribute is "
                      "left empty.");
    }
    return resolved;
}

void UIBuilder::BuildComponentNode(const XmlNode* node, SmartComponent& parent, int32_t depth)
{
    // Resolved first, so that a generic element is recorded, filtered and timed under the name it
    // stands for. Tags in the non-component list are therefore recorded as well before they are
    // skipped.
    const std::string tag = ResolveGenericTag(node, std::string(node->name(), node->name_size()));
    if (mShared.IsRecordingUsedComponents())
    {
        mShared.RecordUsedComponent(tag);
    }
    if (Contains(kNonComponentTags, tag))
    {
        return;
    }
    if (tag == "xmlfile_component")
    {
        BuildXMLFileComponentNode(parent, depth, node);
        return;
    }
    auto start = std::chrono::steady_clock::now();
    const XmlAttribute* titleAttribute = FindAttribute(node, "title");
    if (titleAttribute == nullptr)
    {
        KESTAVO_THROW(tag + ": Attribute (title) required not defined. Parent: " +
                      parent.getName().toStdString());
    }
    const std::string title = mShared.SubstituteConstants(AttributeText(titleAttribute));
    mShared.CountComponent(title);
    bool buildChildren = true;
    // Tells two kinds of null apart. If CreateComponent sets this flag, the widget was refused and
    // is skipped; a null without the flag means an unknown tag and stops the build. The exchange
    // clears the flag again once it has been read.
    mComponentRefused = false;
    std::unique_ptr<SmartComponent> widget = CreateComponent(node, tag, title, buildChildren);
    if (widget == nullptr && std::exchange(mComponentRefused, false))
    {
        // The factory logged why; the rest of the GUI is built without it.
        return;
    }
    if (widget == nullptr)
    {
        // Indents the message by 4 spaces per level, so depth 2 gives 8. The max keeps a negative
        // depth from turning into a huge unsigned length.
        KESTAVO_THROW("[XML] " + std::string(static_cast<size_t>(std::max(depth, 0)) * 4, ' ') +
                      "(" + std::to_string(depth) + ") Node not existing " + tag +
                      " title = " + title);
    }
    // Taken before the move. The reference stays valid afterwards because the parent then owns the
    // same object.
    SmartComponent& built = *widget;
    AttachComponent(parent, std::move(widget), node);
    AddTiming(mComponentTiming, tag, TicksSince(start));
    if (buildChildren)
    {
        CheckComponentNesting(mShared, title);
    }
    if (buildChildren && !BuildChildrenNodes(node, built, depth + 1))
    {
        KESTAVO_THROW("[XML] Error to build children of node " + tag + " title = " + title);
    }
    // The clock restarts here, so the time spent on the children is charged to their own tags and
    // not to this one. The update also runs when buildChildren is false.
    start = std::chrono::steady_clock::now();
    built.UpdateAfterChildrenLoading();
    AddTiming(mComponentTiming, tag, TicksSince(start));
}

void UIBuilder::AttachComponent(SmartComponent& parent, std::unique_ptr<SmartComponent> child,
                                const XmlNode* node)
{
    SmartComponent* widget = child.get();
    widget->setVisible(true);
    // In JUCE an order of -1 puts the child in front of its siblings. It is added before its
    // attributes are applied, so these meet a widget that already has a parent.
    parent.addChildComponent(widget, -1);
    widget->AttachToGLContext();
    ResetPositionConstants();
    ApplyComponentAttributes(*widget, node);
    // From here the parent owns the widget; until here a failure deletes it, which also takes it
    // out of the parent's children.
    parent.AddSmartChild(child.release());
    // Read back after the attributes are applied, so the name the widget has now is the one
    // checked. On a duplicate the exception leaves the widget with its parent, which owns it by
    // then.
    const std::string name = widget->getName().toStdString();
    SmartComponent* found = parent.FindChildByName(name, false);
    if (mShared.FindComponent(name) != nullptr)
    {
        KESTAVO_THROW("Component " + name + " already found.");
    }
    // Registers the child the parent returns for this name, and the new widget itself when the
    // parent finds none.
    Register(name, found != nullptr ? found : widget);
}

// Builds the element children of node into parent. A nested components element is just a grouping:
// its children go to the same parent at the same depth. Elements named params are passed over.
bool UIBuilder::BuildChildrenNodes(const XmlNode* node, SmartComponent& parent, int32_t depth)
{
    const auto setParentSize = [&]
    {
        mShared.SetDoubleConstant("PW", parent.getWidth());
        mShared.SetDoubleConstant("PH", parent.getHeight());
    };
    setParentSize();
    BuildArrayNodesWithCallback(
        node, mShared,
        [&](const XmlNode* child)
        {
            const std::string_view name(child->name(), child->name_size());
            if (name == "components")
            {
                BuildChildrenNodes(child, parent, depth);
            }
            else if (name != "params")
            {
                BuildComponentNode(child, parent, depth);
            }
            // Building a child changes PW and PH, for instance to that child's own size while its
            // children are built. They have to be this parent's again before the next element.
            setParentSize();
            const std::string& lastName = parent.GetLastAddedChildName();
            if (lastName.empty())
            {
                return;
            }
            if (const SmartComponent* last = parent.FindChildByName(lastName, false))
            {
                // For x 10, y 20, width 101 and height 40, PXB is 10, PXE 111, PYB 20 and PYE 60.
                // The centres use integer division: PXC is 50 + 10 = 60, and PYC is 20 + 20 = 40.
                const int x = last->getX();
                const int y = last->getY();
                const int width = last->getWidth();
                const int height = last->getHeight();
                mShared.SetDoubleConstant("PXB", x);
                mShared.SetDoubleConstant("PXE", x + width);
                mShared.SetDoubleConstant("PYB", y);
                mShared.SetDoubleConstant("PYE", y + height);
                mShared.SetDoubleConstant("PXC", width / 2 + x);
                mShared.SetDoubleConstant("PYC", height / 2 + y);
            }
        },
        BuildArrayOption::kNumericAsDouble | BuildArrayOption::kTimed);
    return true;
}

// Builds another file's content in place of this element. The element may hold text or comments
// but no child elements, since the content comes from the file.
void UIBuilder::BuildXMLFileComponentNode(SmartComponent& parent, int32_t depth,
                                          const XmlNode* node)
{
    const std::string title = mShared.GetRequiredAttribute("title", node, nullptr, "");
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() == rapidxml::node_element)
        {
            KESTAVO_THROW("XML File component " + title + " Should not have children");
        }
    }
    const CTiming timing("XML File component " + title, "timing", LogLevel::Info);
    const std::string fileName = mShared.GetRequiredAttribute("filename", node, nullptr, "");
    const bool secondary = mSlotIndex != 0;
    // In a secondary slot such a file is not even read; a placeholder with the element's title
    // takes its position.
    if (secondary && Contains(kMainSlotOnlyFiles, fileName))
    {
        AddPlaceholder(parent, title);
        return;
    }
    CheckComponentNesting(mShared, title);
    CLog::Log("gui", LogLevel::Info, "Read xmlfilecomponent ", fileName);
    VisitIncludeRoot(fileName,
                     [&](const XmlNode* root)
                     {
                         // Declared first, so it is destroyed last: the included templates and
                         // styles last for the whole visit and are dropped on a return or an
                         // exception too. Constants are not covered by it.
                         const IncludedDefinitionsScope included(mShared, root);
                         BuildConstantsAndMacrosNode(FindChildElement(root, "constants"), false);
                         const XmlNode* styles = FindChildElement(root, "predefined-styles");
                         if (styles != nullptr)
                         {
                             BuildPredefinedStylesNode(styles);
                         }
                         const XmlNode* templates = FindChildElement(root, "templates");
                         if (templates != nullptr)
                         {
                             BuildTemplatesNode(templates);
                         }
                         if (const XmlNode* components = FindChildElement(root, "components"))
                         {
                             // Attributes on the components element need a component to carry
                             // them, so a wrapper named after the title is attached and the
                             // children go into it. Without attributes they go straight into
                             // parent, with no extra level.
                             if (components->first_attribute() != nullptr)
                             {
                                 auto wrapper = std::make_unique<SmartComponent>(title);
                                 SmartComponent& built = *wrapper;
                                 AttachComponent(parent, std::move(wrapper), components);
                                 BuildChildrenNodes(components, built, depth);
                                 built.UpdateAfterChildrenLoading();
                             }
                             else
                             {
                                 BuildChildrenNodes(components, parent, depth);
                             }
                         }
                         // Done before the actions are read, so it affects the components above
                         // but not the actions below.
                         if (styles != nullptr)
                         {
                             RemoveIncludedStyles(styles);
                         }
                         if (const XmlNode* actions = FindChildElement(root, "actions"))
                         {
                             // Here the components are already built, and just the actions are
                             // replaced by a placeholder. The return leaves the callback, not the
                             // enclosing method.
                             if (secondary && Contains(kMainSlotOnlyActions, fileName))
                             {
                                 AddPlaceholder(parent, title);
                                 return;
                             }
                             // Actions are tied to parent even when the components went into a
                             // wrapper.
                             BuildActionsNode(actions, &parent);
                         }
                     });
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
