/*
 * Turns the XML description of a keyboard's screens into a component tree with its connections and
 * tab groups. A file is read into text, the text is parsed, and then constants, components and
 * actions are built in that order, because each part refers to names from the ones before.
 * Components come from a catalogue of makers kept by tag, which other code can extend.
 * ProcessChildren walks both components and actions, expanding loops and conditions on the way,
 * and the context counts the steps so that a small file cannot grow without limit. Once everything
 * exists, the finish hooks run.
 */
#include "Midi/Controllers/SysexUIBuilder.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Signals/SignalConnector.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "Midi/Controllers/ISysexAction.h"
#include "Midi/Controllers/SysexComponent.h"
#include "Midi/Controllers/SysexShared.h"
#include "Midi/Controllers/SysexTabGroup.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "math/ArithmeticExpression.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
constexpr const char* kCalvenorConstant = "IS_CALVENOR";

using ChildStep = std::function<void(const XmlNode*)>;

// Maker by element tag, with the plain component built in. Accesses to mMakers after construction
// hold mMutex.
struct Catalogue
{
    std::mutex mMutex;
    std::map<std::string, SysexUIBuilder::ComponentMaker, std::less<>> mMakers;

    Catalogue()
    {
        mMakers.emplace("syxcomponent", [](const XmlNode&, const std::string& title, SysexShared&)
                        { return std::make_unique<SysexComponent>(title); });
    }
};

Catalogue& GetCatalogue()
{
    // Built on first use, so a maker may be registered during static initialisation, whatever the
    // order of the source files. The language makes this first use thread-safe.
    static Catalogue catalogue;
    return catalogue;
}

std::string NameOf(const XmlNode* node)
{
    return std::string(node->name(), node->name_size());
}

bool IsElement(const XmlNode* node)
{
    return node->type() == rapidxml::node_element;
}

/** The node's own attribute text, constants resolved; the required-attribute text when absent. */
std::string RequiredResolved(const SysexShared& shared, const XmlNode* node, std::string_view name)
{
    return shared.ResolveConstant(GetRequiredAttribute(node, name));
}

/** An evaluated number, truncated toward zero and refused outside 32 bits. */
int64_t EvaluateCondition(const SysexShared& shared, const std::string& text)
{
    // Truncation makes 1.9 count as 1 and -0.5 as 0 in the test of an "if".
    const double value =
        std::trunc(ArithmeticExpression::Evaluate(text, shared.GetDoubleConstants()));
    // Written as a negated range test so that NaN, which fails both comparisons, is refused as
    // well. Converting such a value to an integer would be undefined.
    if (!(value >= -2147483648.0 && value <= 2147483647.0))
    {
        KESTAVO_THROW("[SYXML] if: constant " + text + " is not a 32-bit number");
    }
    return static_cast<int64_t>(value);
}

/** A flag attribute (boolean text or a numeric constant's name); absent gives false. */
bool ReadFlag(const SysexShared& shared, const XmlNode* node, std::string_view name)
{
    const XmlAttribute* attribute = FindAttribute(node, name);
    return attribute != nullptr &&
           JuceKestavoLib::ReadConstantBool(attribute, shared.GetDoubleConstants());
}

void ProcessChildren(SysexShared& shared, const XmlNode* node, const ChildStep& step);

// Runs the body once per step, with all variables of the element moving together rather than
// nested. The body is walked anew each time, so its attributes are resolved against the constants
// of that step.
void RunForLoop(SysexShared& shared, const XmlNode* forNode, const ChildStep& step)
{
    namespace DUI = JuceKestavoLib::DeclarativeUI;
    std::vector<DUI::ForLoopVariable> variables = DUI::ParseForLoops(forNode, shared);
    for (;;)
    {
        bool all = true;
        for (DUI::ForLoopVariable& variable : variables)
        {
            // StepForLoop stands before the && so that each variable is stepped even after another
            // has reported its end. The first variable to end stops the loop: with 3 and 5 values
            // the body runs three times.
            all = DUI::StepForLoop(variable, shared, true) && all;
        }
        if (!all)
        {
            break;
        }
        // Counted before the body, so a loop with an empty body uses up the limit too.
        shared.CountExpansion("<for>", SysexUIBuilder::kMaxExpansions);
        ProcessChildren(shared, forNode, step);
    }
    for (DUI::ForLoopVariable& variable : variables)
    {
        DUI::FinishForLoop(variable, shared, true);
    }
}

void RunIf(SysexShared& shared, const XmlNode* ifNode, const ChildStep& step)
{
    const int64_t value = EvaluateCondition(shared, RequiredResolved(shared, ifNode, "constant"));
    const bool positiveOrNegative = ReadFlag(shared, ifNode, "positive_or_negative");
    // Without the flag only 1 builds the children, so a constant of 3 skips them. With the flag 3
    // builds them as well, while 0 and -2 never do.
    if (value == 1 || (positiveOrNegative && value > 0))
    {
        ProcessChildren(shared, ifNode, step);
    }
}

/** The children in document order, "for" and "if" expanded in place, the rest to the step. */
void ProcessChildren(SysexShared& shared, const XmlNode* node, const ChildStep& step)
{
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        // Text and comments between the elements are nodes too and are passed over.
        if (!IsElement(child))
        {
            continue;
        }
        const std::string_view name(child->name(), child->name_size());
        if (name == "for")
        {
            RunForLoop(shared, child, step);
        }
        else if (name == "if")
        {
            RunIf(shared, child, step);
        }
        else
        {
            // Counted each time the element is reached, not once per element in the file. A loop
            // of 100 steps around two plain elements adds 100 for the steps and 200 for the
            // elements.
            shared.CountExpansion("<" + std::string(name) + ">", SysexUIBuilder::kMaxExpansions);
            step(child);
        }
    }
}

void Connect(SysexShared::Signals& signals, SysexShared::Slots& slots, const std::string& signal,
             const std::string& slot, const std::string& failure)
{
    JuceKestavoLib::DeclarativeUI::SignalConnector connector(&signals, &slots);
    if (!connector.ConnectByName(signal, slot))
    {
        KESTAVO_THROW(failure);
    }
}

void BuildConnect(SysexShared& shared, const XmlNode* node)
{
    std::string signal;
    std::string src;
    std::string slot;
    std::string dest;
    SysexShared::Signals* signals = shared.ReadConnectorSource(node, signal, src);
    SysexShared::Slots* slots = shared.ReadConnectorDestination(node, slot, dest);
    // Both ends are read before this test. If either reader gives null, the connection is left out
    // without an error.
    if (signals == nullptr || slots == nullptr)
    {
        return;
    }
    Connect(*signals, *slots, signal, slot,
            "[SYXML] Cannot connect signal " + signal + " from component  (" + src + ") to slot " +
                slot + " for component (" + dest + ")");
}

// Connects one signal of each source to one slot of each destination. The children are read
// directly, not through ProcessChildren, so a "for" or "if" in here is refused like any other
// unknown node.
void BuildMultiConnect(SysexShared& shared, const XmlNode* node)
{
    const std::string signal = RequiredResolved(shared, node, "signal");
    const std::string slot = RequiredResolved(shared, node, "slot");
    std::vector<std::string> sources;
    std::vector<std::string> destinations;
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (!IsElement(child))
        {
            continue;
        }
        const std::string tag = NameOf(child);
        const XmlAttribute* name = FindAttribute(child, "name");
        if ((tag != "src" && tag != "dest") || name == nullptr)
        {
            KESTAVO_THROW("[SYXML][multi_connect] Unknown node " + tag +
                          ", or missing name attribute");
        }
        (tag == "src" ? sources : destinations)
            .push_back(shared.ResolveConstant(JuceKestavoLib::AttributeText(name)));
    }
    if (sources.empty() || destinations.empty())
    {
        KESTAVO_THROW("[SYXML][multi_connect] Missing sources or destinations");
    }
    for (const std::string& source : sources)
    {
        for (const std::string& destination : destinations)
        {
            // The same name may stand on both sides, and nothing is connected to itself. With A, B
            // and C as both sources and destinations, nine pairs give six connections, and only
            // those six are counted.
            if (source == destination)
            {
                continue;
            }
            shared.CountExpansion("<multi_connect>", SysexUIBuilder::kMaxExpansions);
            Connect(
                shared.GetSignalsByName(source), shared.GetSlotsByName(destination), signal, slot,
                "[SYXML][multi_connect] Cannot connect signal " + signal + " from component  (" +
                    source + ") to slot " + slot + " for component (" + destination + ")");
        }
    }
}

void BuildTabGroup(SysexShared& shared, const XmlNode* node)
{
    auto group = std::make_unique<SysexTabGroup>(GetRequiredAttribute(node, "title"));
    // The group is filled before the context takes it. If this throws, the group is destroyed here
    // and its tracked button connections end with it.
    group->SetAttributes(node, shared);
    shared.AddTabGroup(std::move(group));
}

void BuildAction(SysexShared& shared, const XmlNode* node)
{
    const std::string tag = NameOf(node);
    if (tag == "actions")
    {
        // An "actions" element may be nested in another; its children come back through this
        // function.
        SysexUIBuilder::BuildActionsNode(shared, node);
    }
    else if (tag == "connect")
    {
        BuildConnect(shared, node);
    }
    else if (tag == "multi_connect")
    {
        BuildMultiConnect(shared, node);
    }
    else if (tag == "tab_group")
    {
        BuildTabGroup(shared, node);
    }
    else
    {
        // A missing title is reported first, as it is read before the unsupported tag is refused.
        const std::string title = GetRequiredAttribute(node, "title");
        KESTAVO_THROW("[SYXML] Unsupported action " + tag + " title = " + title);
    }
}

// Adds one constant. The value may use constants defined further up, since each is added before
// the next is read. The name is required whatever the tag, and a tag not handled here adds
// nothing.
void BuildConstant(SysexShared& shared, const XmlNode* node)
{
    const std::string tag = NameOf(node);
    if (tag == "xmlfile")
    {
        KESTAVO_THROW("[SYXML] No support for xmlfile in constants node.");
    }
    const std::string name = GetRequiredAttribute(node, "name");
    const bool ignoreIfExists = ReadFlag(shared, node, "ignore-if-exists");
    if (tag == "double")
    {
        const double value = ArithmeticExpression::Evaluate(GetRequiredAttribute(node, "value"),
                                                            shared.GetDoubleConstants());
        // Refuses infinity and NaN here, where the constant's name can still be given, rather than
        // in a later expression.
        if (!std::isfinite(value))
        {
            KESTAVO_THROW("[SYXML] Constant " + name + " is not a finite number");
        }
        shared.AddDoubleConstant(name, value, ignoreIfExists);
    }
    else if (tag == "color")
    {
        const XmlAttribute* value = FindAttribute(node, "value");
        if (value == nullptr)
        {
            // Called for its exception only: the attribute is known to be absent, and this gives
            // the same text as for other required attributes.
            GetRequiredAttribute(node, "value");
        }
        shared.AddColorConstant(name, JuceKestavoLib::ParseColourAttribute(value, shared).getARGB(),
                                ignoreIfExists);
    }
    else if (tag == "string")
    {
        const std::string value = RequiredResolved(shared, node, "value");
        // Measured after the constants in the text are resolved, because the resolved text is what
        // gets stored.
        if (value.size() > SysexUIBuilder::kMaxConstantText)
        {
            KESTAVO_THROW("[SYXML] Constant " + name + " is longer than " +
                          std::to_string(SysexUIBuilder::kMaxConstantText) + " bytes");
        }
        shared.AddStringConstant(name, value, ignoreIfExists);
    }
}
} // namespace

void SysexUIBuilder::RegisterComponentMaker(const std::string& tag, ComponentMaker maker)
{
    Catalogue& catalogue = GetCatalogue();
    const std::lock_guard<std::mutex> lock(catalogue.mMutex);
    // Replaces an earlier maker of the same tag, the built-in one included.
    catalogue.mMakers[tag] = std::move(maker);
}

bool SysexUIBuilder::IsComponentTagKnown(const std::string& tag)
{
    Catalogue& catalogue = GetCatalogue();
    const std::lock_guard<std::mutex> lock(catalogue.mMutex);
    return catalogue.mMakers.count(tag) != 0;
}

std::unique_ptr<SysexComponent> SysexUIBuilder::CreateComponent(const XmlNode& node,
                                                                const std::string& tag,
                                                                const std::string& title,
                                                                SysexShared& shared, int32_t level)
{
    // The maker is copied under the lock and called after it is released. A maker may therefore
    // use the catalogue itself without blocking on the mutex, and replacing its entry meanwhile
    // does not affect the running copy.
    ComponentMaker maker;
    {
        Catalogue& catalogue = GetCatalogue();
        const std::lock_guard<std::mutex> lock(catalogue.mMutex);
        const auto found = catalogue.mMakers.find(tag);
        if (found == catalogue.mMakers.end())
        {
            KESTAVO_THROW("[SYXML] Cannot create component with tag " + tag +
                          ": tag not recognized");
        }
        maker = found->second;
    }
    std::unique_ptr<SysexComponent> component = maker ? maker(node, title, shared) : nullptr;
    // An empty maker and one that returns null end the same way, so callers always get a component
    // or an exception.
    if (component == nullptr)
    {
        KESTAVO_THROW("[SYXML] Node does not exist " + tag + " title = '" + title + "' at level " +
                      std::to_string(level) + " ");
    }
    return component;
}

// Reads the file in full, then builds from its text. Only the reading is inside the try block: a
// read error is logged and gives false, while exceptions from the build pass through to the
// caller.
bool SysexUIBuilder::BuildSysexBrowserFromFile(SysexShared& shared, const std::string& path)
{
    std::string text;
    try
    {
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error))
        {
            throw std::runtime_error(error ? error.message() : std::string("not a regular file"));
        }
        const std::uintmax_t size = std::filesystem::file_size(path);
        // Checked before the buffer is sized, so an oversized file costs no memory.
        if (size > kMaxFileBytes)
        {
            throw std::runtime_error("larger than " + std::to_string(kMaxFileBytes) + " bytes");
        }
        if (size == 0)
        {
            throw std::runtime_error("empty file");
        }
        std::ifstream in;
        // Makes a failed open and a short read throw, for instance when the file shrinks after its
        // size was taken. Both then end in the handlers below.
        in.exceptions(std::ios::failbit | std::ios::badbit);
        in.open(path, std::ios::binary);
        text.resize(static_cast<size_t>(size));
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
    }
    catch (const std::exception& exception)
    {
        CLog::Log(kControllersCategory, LogLevel::Error, path,
                  ": [SYXML] File error: ", exception.what());
        return false;
    }
    catch (...)
    {
        CLog::Log(kControllersCategory, LogLevel::Error, path, ": [SYXML] Unknown error");
        return false;
    }
    return BuildSysexBrowserFromXML(shared, text, path);
}

bool SysexUIBuilder::BuildSysexBrowserFromXML(SysexShared& shared, const std::string& text,
                                              const std::string& origin)
{
    if (text.empty())
    {
        CLog::Log(kControllersCategory, LogLevel::Error, origin, ": [SYXML] File error: empty");
        return false;
    }
    // The node pointers used from here on point into this document, so it has to live until the
    // build is done.
    const std::unique_ptr<XmlDocument> document = ParseXmlString(text);
    const XmlNode* root = document->mDocument.first_node("rootnode");
    if (root == nullptr)
    {
        CLog::Log(kControllersCategory, LogLevel::Error, " Error on opening XML document ", origin);
        return false;
    }
    // Comes first because component attributes, loops and conditions look constants up. A
    // description without this section passes null, which is accepted.
    BuildConstantsNode(shared, root->first_node("constants"));

    const XmlNode* components = root->first_node("syxcomponents");
    if (components == nullptr)
    {
        KESTAVO_THROW((origin.empty() ? std::string() : origin + ": ") +
                      "Node (syxcomponents) required not defined ");
    }
    SysexComponent* rootComponent = shared.GetRootComponent();
    if (rootComponent == nullptr)
    {
        KESTAVO_THROW("[SYXML] No root component to build " + origin + " under");
    }
    rootComponent->SetCommonAttributes(components, shared);
    ProcessChildren(shared, components,
                    [&shared, rootComponent](const XmlNode* child)
                    { BuildSysexComponentNode(shared, child, *rootComponent, 0); });

    // Built after the whole tree, since connections and tab groups look components up by name and
    // fail on one that is not registered yet. The section may be absent.
    if (const XmlNode* actions = root->first_node("actions"))
    {
        BuildActionsNode(shared, actions);
    }

    // A copy: a hook may register more.
    std::vector<SysexComponent*> builtComponents;
    for (const auto& entry : shared.GetComponents())
    {
        builtComponents.push_back(entry.second);
    }
    std::vector<ISysexAction*> builtActions;
    for (const auto& entry : shared.GetActions())
    {
        builtActions.push_back(entry.second);
    }
    // Component hooks run before those of the actions, so a tab group selects its default tab on
    // components that have finished. Within each list the order is that of the names, as the maps
    // are sorted, not that of the document.
    for (SysexComponent* component : builtComponents)
    {
        component->OnBuildFinished(shared);
    }
    for (ISysexAction* action : builtActions)
    {
        action->OnBuildFinished(shared);
    }
    return true;
}

void SysexUIBuilder::BuildConstantsNode(SysexShared& shared, const XmlNode* constants)
{
    // Defined as 0 before the description's own constants are read, so expressions can rely on the
    // name. A value set by the caller before the build is kept.
    if (shared.GetDoubleConstants().find(kCalvenorConstant) == shared.GetDoubleConstants().end())
    {
        shared.AddDoubleConstant(kCalvenorConstant, 0.0, true);
    }
    if (constants == nullptr)
    {
        return;
    }
    for (const XmlNode* child = constants->first_node(); child != nullptr;
         child = child->next_sibling())
    {
        if (IsElement(child))
        {
            BuildConstant(shared, child);
        }
    }
}

// Builds one component and, by recursion, everything below it. A component becomes ready only
// after all its descendants, so nothing below it is half built when it first displays.
void SysexUIBuilder::BuildSysexComponentNode(SysexShared& shared, const XmlNode* node,
                                             SysexComponent& parent, int32_t level)
{
    const std::string tag = NameOf(node);
    const std::string title = RequiredResolved(shared, node, "title");
    // Bounds the recursion. Levels start at 0 under the root, so a limit of 3 would allow levels
    // 0, 1 and 2. Loops and conditions add no level.
    if (level >= kMaxComponentLevels)
    {
        KESTAVO_THROW("[SYXML] Component " + title + " (" + tag + ") nests deeper than " +
                      std::to_string(kMaxComponentLevels) + " levels");
    }
    SysexComponent* component = parent.AddChild(CreateComponent(*node, tag, title, shared, level));
    if (component == nullptr)
    {
        KESTAVO_THROW("[SYXML] Component " + title + " already present in the tree.");
    }
    // Set before the component is ready, so a hidden flag or a text read here does not send
    // anything yet.
    component->SetCommonAttributes(node, shared);
    // Registered before its children are built, so a duplicate title throws without building the
    // subtree.
    shared.RegisterComponent(*component);
    ProcessChildren(shared, node,
                    [&shared, component, level](const XmlNode* child)
                    { BuildSysexComponentNode(shared, child, *component, level + 1); });
    component->OnChildrenBuilt();
}

void SysexUIBuilder::BuildActionsNode(SysexShared& shared, const XmlNode* actions)
{
    // Going through ProcessChildren lets loops and conditions wrap actions just as they wrap
    // components, under the same expansion limit.
    ProcessChildren(shared, actions,
                    [&shared](const XmlNode* child) { BuildAction(shared, child); });
}
} // namespace Kestavo::ZuzevuvEda
