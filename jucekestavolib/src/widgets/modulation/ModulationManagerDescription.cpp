// The GUI XML side of the modulation manager: the "modulationmanager" node, its children "src",
// "dest" and "misc" (the node's own, then those of its predefined style) and the checks of the
// description, read into a ModulationManagerAttributes record before the manager is built; the
// node's "slot" and "signal" children are declared on the built manager.

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "DeclarativeUI/core/SShared.h"
#include "StringTools.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "widgets/modulation/ModulationManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The colour that means "not given". */
constexpr uint32_t kTransparentWhite = 0x00FFFFFFu;
constexpr int32_t kMaxInt = std::numeric_limits<int32_t>::max();
/** Groups a destination may belong to. */
constexpr size_t kMaxDestGroups = 3;

constexpr const char* kMustBeButtonControlled = "Must be a ButtonControlled.";
constexpr const char* kMustBeViewControlled = "Must be a IViewControlled.";

// rapidxml gives a name as a pointer and a length, and the text need not end in a zero, so both
// are used to build the string.
std::string TagOf(const XmlNode* node)
{
    return std::string(node->name(), node->name_size());
}

// Only element nodes count: a node that holds nothing but text or comments is still childless
// here. ParseDestNode relies on this to tell a node with attributes from one that lists further
// nodes.
bool HasElementChild(const XmlNode* node)
{
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() == rapidxml::node_element)
        {
            return true;
        }
    }
    return false;
}

/** The pieces of every attribute of that name on the node, in attribute order: each value with
    its constants resolved, split at any of the separators (empty pieces dropped). */
template <class Handler>
void ForEachPiece(const XmlNode* node, std::string_view attribute,
                  const DeclarativeUI::SShared& shared, std::string_view separators,
                  Handler&& handler)
{
    // rapidxml keeps repeated attributes of one name, and each of them is walked: "amount" given
    // twice, as "a,b" and then "c", calls the handler with a, b and c in that order. A node
    // without the attribute calls it zero times.
    for (const XmlAttribute* found = node->first_attribute(attribute.data(), attribute.size());
         found != nullptr; found = found->next_attribute(attribute.data(), attribute.size()))
    {
        for (const std::string& piece :
             SplitString(shared.ResolveConstant(AttributeText(found)), separators))
        {
            handler(piece);
        }
    }
}

/** Plain decimal conversion of a group: the leading integer, 0 without one, held to 32 bits. */
int32_t GroupNumber(const std::string& text)
{
    const int64_t value = DeclarativeUI::LeadingInteger(text);
    // The clamp comes before the narrowing, so a number too large for 32 bits stays at the limit
    // instead of wrapping to an unrelated group: "3000000000" becomes 2147483647.
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
} // namespace

// Works in two phases. First the options and the "src", "dest" and "misc" children fill a local
// attributes record, with each refusal thrown before a manager exists. Then the manager is built
// from that record, and only after that are its "slot" and "signal" children declared, because
// they pick their widgets from the groups the manager already holds. A throw in the second phase
// destroys the manager through its unique_ptr.
std::unique_ptr<ModulationManager> ModulationManager::Create(const XmlNode* node,
                                                             const std::string& name,
                                                             DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    ModulationManagerAttributes attributes;
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();

    // Leaves the colour at its initial transparent white when neither the node nor its style has
    // the attribute. That value is the sentinel for "not given", so a declared colour that
    // resolves to it is refused: later code could not tell the two apart.
    const auto readColour = [&](const char* attribute, uint32_t& colour)
    {
        const XmlAttribute* found = GetAttributeFromNodeOrStyle(attribute, node, style);
        if (found == nullptr)
        {
            return;
        }
        colour = ParseColourAttribute(found, shared).getARGB();
        if (colour == kTransparentWhite)
        {
            KESTAVO_THROW(std::string("Cannot use transparentwhite colour for attribute ") +
                          attribute + " on component " + TagOf(node) +
                          "as it is the default value");
        }
    };
    readColour("src-color-assigned", attributes.mSrcColorAssigned);
    readColour("src-color-default", attributes.mSrcColorDefault);
    // Safe to derive by comparison, since readColour never lets a declared colour equal the
    // sentinel. One colour given is enough, and the other may then still hold the sentinel.
    attributes.mUseSrcColors = attributes.mSrcColorAssigned != kTransparentWhite ||
                               attributes.mSrcColorDefault != kTransparentWhite;

    if (params.mIds.size() < 2)
    {
        KESTAVO_THROW(name + ": ModulationManager requires at least 2 parameters: first mod "
                             "amount and current mod src");
    }
    attributes.mHoverOnSrc = ReadBoolAttribute("hover-on-src", node, style, false, constants);
    attributes.mSignalAssignedToDst =
        ReadBoolAttribute("signal-assigned-to-dst", node, style, false, constants);
    attributes.mAllowRmPopup = ReadBoolAttribute("allow-rm-popup", node, style, false, constants);

    // The description refers to the local record rather than holding a copy, so what the parse
    // callback adds is visible in the attributes below, including the counters compared after the
    // style is read.
    Description description{name, shared, attributes};
    const auto parse = [&description](const XmlNode* child) { ParseChildNode(description, child); };
    DeclarativeUI::BuildArrayNodesWithCallback(node, shared, parse, 0);
    if (style != nullptr)
    {
        // The counts after the node's own children are kept to detect additions by the style. With
        // 2 destinations on the node and 1 in the style the counter goes from 2 to 3 and is
        // refused; with none on the node, the style may declare them all. Sources are checked
        // separately, so a node may declare its destinations and leave the sources to its style.
        const uint64_t dests = attributes.mNbDest;
        const uint64_t srcs = attributes.mNbSrc;
        DeclarativeUI::BuildArrayNodesWithCallback(style, shared, parse, 0);
        // The style's children count after the node's: indices declared in both would depend on
        // which came first.
        if (dests != 0 && attributes.mNbDest != dests)
        {
            KESTAVO_THROW(name + ": can't have dest nodes in the predefined-style if there are "
                                 "dests in the modulationmanager node. (the order would be "
                                 "ambiguous)");
        }
        if (srcs != 0 && attributes.mNbSrc != srcs)
        {
            KESTAVO_THROW(name + ": can't have src nodes in the predefined-style if there are "
                                 "srcs in the modulationmanager node. (the order would be "
                                 "ambiguous)");
        }
    }
    auto manager = std::make_unique<ModulationManager>(
        name, shared.GetParameterControllerGenerator(), params.mTitles, params.mIds, attributes);
    ModulationManager* built = manager.get();
    // The callback holds a raw pointer to the manager, which stays valid because the unique_ptr
    // above keeps ownership until the return.
    DeclarativeUI::BuildArrayNodes(
        node, shared, "slot",
        [built, &shared](const XmlNode* child) { built->ParseSlotNode(child, shared); }, 0);
    DeclarativeUI::BuildArrayNodes(
        node, shared, "signal",
        [built, &shared](const XmlNode* child) { built->ParseSignalNode(child, shared); }, 0);
    return manager;
}

// Hands out the indices: a node is parsed with the current count as its index, and the count rises
// afterwards, so the first is 0 and the final count equals the number of nodes. Sources and
// destinations count independently and may be interleaved. Other tags are passed over here, among
// them "slot" and "signal", which Create handles once the manager exists.
void ModulationManager::ParseChildNode(Description& description, const XmlNode* child)
{
    ModulationManagerAttributes& attributes = description.mAttributes;
    const std::string tag = TagOf(child);
    if (tag == "dest")
    {
        ParseDestNode(description, child, attributes.mNbDest);
        ++attributes.mNbDest;
    }
    else if (tag == "src")
    {
        ParseSrcNode(description, child, attributes.mNbSrc);
        ++attributes.mNbSrc;
    }
    else if (tag == "misc")
    {
        DeclarativeUI::SShared& shared = description.mShared;
        const std::string title =
            shared.ResolveConstant(ReadRequiredAttribute("title", child, nullptr, "misc"));
        for (const std::string& piece : SplitString(title, ","))
        {
            DeclarativeUI::SmartComponent& component = shared.GetRequiredComponent(piece, "", "");
            // One "misc" node may name several widgets, and each gets its own entry with the
            // node's group. The group is read inside the loop, so it is only required when the
            // title yields at least one name.
            const auto group = ReadRequiredNumberAttribute<int32_t>(
                "group", child, nullptr, "misc", kMaxInt, &shared.GetDoubleConstants());
            attributes.mMiscs.push_back({group, &component});
        }
    }
}

// Appends the widgets of one source to flat lists, each entry tagged with the source index, so a
// source may have several widgets of a kind or none. Widgets may recur in these lists; only
// destination titles and selects are kept unique.
void ModulationManager::ParseSrcNode(Description& description, const XmlNode* node, uint64_t src)
{
    DeclarativeUI::SShared& shared = description.mShared;
    ModulationManagerAttributes& attributes = description.mAttributes;
    const DoubleConstantMap* constants = &shared.GetDoubleConstants();
    const auto index = static_cast<int64_t>(src);
    // Read once for the node and shared by its "sc-amount" widgets. The amount, sidechain and
    // activation entries use parameter index 0 instead.
    const auto scAmountIndex = ReadOptionalNumberAttribute<int32_t>("sc-amount-param-index", node,
                                                                    nullptr, 0, kMaxInt, constants);
    const auto group =
        ReadOptionalNumberAttribute<int32_t>("group", node, nullptr, 0, kMaxInt, constants);

    ForEachPiece(node, "title", shared, ",",
                 [&](const std::string& piece)
                 {
                     auto& button = shared.GetRequiredComponentAs<ButtonControlled>(
                         piece, "", kMustBeButtonControlled);
                     attributes.mSrcTitles.push_back({index, &button, group});
                 });
    ForEachPiece(node, "amount", shared, ",",
                 [&](const std::string& piece)
                 {
                     DeclarativeUI::SmartComponent& component =
                         shared.GetRequiredComponent(piece, "", "");
                     // The cast is only a check: the entry keeps the widget itself, and its
                     // parameter binding is cast again from the live widget when it is needed.
                     if (dynamic_cast<DeclarativeUI::IViewControlled*>(&component) == nullptr)
                     {
                         KESTAVO_THROW(description.mName + ": Amount Component " + piece +
                                       " doesn't control a parameter.");
                     }
                     attributes.mSrcAmounts.push_back({index, &component, 0});
                 });
    // Looks the widget up twice on purpose. The first call refuses a widget that is no
    // IViewControlled and its result is dropped; the second returns it as the SmartComponent that
    // the entries store.
    const auto viewOf = [&](const std::string& piece) -> DeclarativeUI::SmartComponent*
    {
        shared.GetRequiredComponentAs<DeclarativeUI::IViewControlled>(piece, "",
                                                                      kMustBeViewControlled);
        return &shared.GetRequiredComponent(piece, "", "");
    };
    ForEachPiece(node, "sc-amount", shared, ",",
                 [&](const std::string& piece) {
                     attributes.mSrcScAmounts.push_back({index, viewOf(piece), scAmountIndex});
                 });
    ForEachPiece(node, "sidechain", shared, ",",
                 [&](const std::string& piece) {
                     attributes.mSrcSidechains.push_back({index, viewOf(piece), 0});
                 });
    ForEachPiece(node, "activated", shared, ",",
                 [&](const std::string& piece) {
                     attributes.mSrcActivated.push_back({index, viewOf(piece), 0});
                 });

    if (const XmlAttribute* groups = FindAttribute(node, "only-assign-to-groups"))
    {
        std::vector<int32_t> numbers;
        for (const std::string& piece :
             SplitString(shared.ResolveConstant(AttributeText(groups)), ","))
        {
            numbers.push_back(GroupNumber(piece));
        }
        // An attribute that resolves to no pieces adds no entry, so it reads the same as a source
        // without the attribute.
        if (!numbers.empty())
        {
            attributes.mSrcGroups.push_back({index, std::move(numbers)});
        }
    }
}

// Handles two forms of node. One with attributes declares titles and selects for the destination;
// one without attributes is a container whose "dest" children are parsed recursively with the same
// index. The caller raises the destination count once per outer node, so a container with two
// children, one in group 1 and one in group 2, gives two title entries for a single destination.
void ModulationManager::ParseDestNode(Description& description, const XmlNode* node, uint64_t dest)
{
    DeclarativeUI::SShared& shared = description.mShared;
    if (node->first_attribute() == nullptr)
    {
        // One destination listed over several nodes.
        DeclarativeUI::BuildArrayNodes(
            node, shared, "dest",
            [&description, dest](const XmlNode* child) { ParseDestNode(description, child, dest); },
            0);
        return;
    }
    // A node that reaches this point has attributes, so element children would mix the two forms.
    // They are refused rather than silently dropped.
    if (HasElementChild(node))
    {
        KESTAVO_THROW("[ModulationManager]" + description.mName +
                      ": <dest/> nodes should either have attibutes or child nodes, but not both.");
    }
    const bool onlyOneSrc =
        ReadBoolAttribute("only-one-src", node, nullptr, false, shared.GetDoubleConstants());
    for (const XmlAttribute* title = node->first_attribute("title"); title != nullptr;
         title = title->next_attribute("title"))
    {
        const std::string text = shared.ResolveConstant(AttributeText(title));
        // Names that hold commas are listed with semicolons.
        const std::string_view separator = text.find(';') != std::string::npos ? ";" : ",";
        // The choice of separator is made per attribute: "a,b;c" names the two widgets "a,b" and
        // "c", while "a,b" alone names a and b. A single name with a comma needs a semicolon too,
        // as in "a,b;", where the empty last piece is dropped.
        for (const std::string& piece : SplitString(text, separator))
        {
            AddDestTitle(description, piece, dest, onlyOneSrc, node);
        }
    }
    ModulationManagerAttributes& attributes = description.mAttributes;
    ForEachPiece(
        node, "select", shared, ",",
        [&](const std::string& piece)
        {
            DeclarativeUI::SmartComponent& component = shared.GetRequiredComponent(piece, "", "");
            // A widget may serve as one title or one select, not both. The title test comes first
            // and short-circuits, so a refused widget is not inserted; Insert itself returns false
            // for a widget that is already a select. The titles of this node are registered by
            // now, so a clash within one node is caught as well.
            if (attributes.mDests.Contains(&component) ||
                !attributes.mSelects.Insert(&component, {static_cast<int64_t>(dest), &component}))
            {
                KESTAVO_THROW(description.mName + ": Component " + piece +
                              " already used in another select or in a title");
            }
        });
}

// Registers one title widget. The checks run before the widget is given its index, so a widget
// already used elsewhere keeps the index of its first declaration when the second one is refused.
void ModulationManager::AddDestTitle(Description& description, const std::string& piece,
                                     uint64_t dest, bool onlyOneSrc, const XmlNode* node)
{
    DeclarativeUI::SShared& shared = description.mShared;
    ModulationManagerAttributes& attributes = description.mAttributes;
    DeclarativeUI::SmartComponent& component = shared.GetRequiredComponent(piece, "", "");
    // Selects are tested too, because an earlier node may have declared this widget as its select
    // button. Together with the check in ParseDestNode this keeps the two collections disjoint
    // whatever the order of the nodes.
    if (attributes.mDests.Contains(&component) || attributes.mSelects.Contains(&component))
    {
        KESTAVO_THROW(description.mName + ": title Component " + piece +
                      " already used in another select or in another title");
    }
    if (dynamic_cast<DeclarativeUI::IViewControlled*>(&component) == nullptr)
    {
        KESTAVO_THROW(description.mName + ": Component " + piece + " doesn't control a parameter.");
    }
    // Needed besides the parameter binding: this part receives the destination index, and
    // FindDestByIndex skips entries whose widget lacks it.
    auto* destination = dynamic_cast<ModulationManagerDest*>(&component);
    if (destination == nullptr)
    {
        KESTAVO_THROW(description.mName + ": Component " + piece +
                      " doesn't have a parameter for modulation amount.");
    }
    destination->SetDestIndex(static_cast<int64_t>(dest));
    DestEntry entry;
    entry.mDestIndex = static_cast<int64_t>(dest);
    entry.mComponent = &component;
    entry.mOnlyOneSrc = onlyOneSrc;
    if (const XmlAttribute* groups = FindAttribute(node, "group"))
    {
        const std::vector<std::string> pieces =
            SplitString(shared.ResolveConstant(AttributeText(groups)), ",");
        // The entry holds its groups in a fixed array of three, so this limit also keeps the loop
        // below within its bounds.
        if (pieces.size() > kMaxDestGroups)
        {
            KESTAVO_THROW(description.mName + ": dests are currently limited to " +
                          std::to_string(kMaxDestGroups) + " groups maximum.");
        }
        for (size_t i = 0; i < pieces.size(); ++i)
        {
            // Slots beyond the given pieces keep 0: "4,7" is stored as 4, 7, 0.
            entry.mGroups[i] = GroupNumber(pieces[i]);
        }
    }
    // The result can be ignored, since the test at the top has already ruled out an existing
    // entry.
    attributes.mDests.Insert(&component, entry);
}
} // namespace Kestavo::JuceKestavoLib
