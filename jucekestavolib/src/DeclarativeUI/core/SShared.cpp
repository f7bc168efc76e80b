/*
 * Answers the by-name questions of a declarative build: templates, predefined styles, components,
 * numeric variables, parameter ids, signals and slots. Templates and styles are kept as pointers
 * into XML trees, so a document's entries must be removed while its tree still exists. A missing
 * style or item_list parameter throws, whereas a missing template or component gives null.
 * Counters for nesting, expansions and components throw at their limits, which bounds how much
 * work one document can cause.
 */
#include "DeclarativeUI/core/SShared.h"

#include "CException.h"
#include "StringTools.h"
#include "Utils/XMLUtils.h"

#include <atomic>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
// Both pointers are process-wide, so one installed lookup serves every SShared; null selects the
// fallback in the getters.
std::atomic<Signals& (*)(const SShared&, const std::string&)> gSignalsLookup{nullptr};
std::atomic<Slots& (*)(const SShared&, const std::string&)> gSlotsLookup{nullptr};
} // namespace

void SShared::SetComponentLookups(Signals& (*signals)(const SShared&, const std::string&),
                                  Slots& (*slots)(const SShared&, const std::string&))
{
    // The release stores pair with the acquire loads in GetSignalsByName and GetSlotsByName.
    gSignalsLookup.store(signals, std::memory_order_release);
    gSlotsLookup.store(slots, std::memory_order_release);
}

Signals& SShared::GetSignalsByName(const std::string& name) const
{
    if (const auto lookup = gSignalsLookup.load(std::memory_order_acquire))
    {
        return lookup(*this, name);
    }
    // Reached only without an installed lookup. An entry whose pointer is null is skipped, so its
    // name can still be answered by the base class.
    for (const auto& memory : mSampleMemories)
    {
        if (memory.first == name && memory.second != nullptr)
        {
            return *memory.second;
        }
    }
    return BasicShared::GetSignalsByName(name);
}

Slots& SShared::GetSlotsByName(const std::string& name) const
{
    if (const auto lookup = gSlotsLookup.load(std::memory_order_acquire))
    {
        return lookup(*this, name);
    }
    return BasicShared::GetSlotsByName(name);
}

std::string SShared::ResolveConstant(std::string_view text) const
{
    std::string resolved = BasicShared::ResolveConstant(text);
    constexpr std::string_view kPrefix = "item_list(";
    // Text that is not a complete item_list(...) call, or a context without a generator, keeps the
    // base result unchanged.
    if (mParameterControllerGenerator == nullptr || resolved.size() <= kPrefix.size() ||
        !resolved.starts_with(kPrefix) || resolved.back() != ')')
    {
        return resolved;
    }
    // For "item_list(Wave)" the size is 15 and the prefix 10, so 15 - 10 - 1 = 4 characters
    // remain: "Wave".
    const std::string name = resolved.substr(kPrefix.size(), resolved.size() - kPrefix.size() - 1);
    bool isInternal = false;
    // The lookup's signature requires isInternal; its result is not used here.
    const uint32_t id = GetParamIdFromName("with", name, isInternal);
    if (id == kNoParameter)
    {
        KESTAVO_THROW("item_list(param): parameter " + name + " not found.");
    }
    const std::unique_ptr<IParameterController> controller =
        mParameterControllerGenerator->CreateParameterController(id);
    const std::vector<std::string> names =
        controller != nullptr ? controller->GetItemNames() : std::vector<std::string>();
    // Covers both a null controller and a parameter without named values.
    if (names.empty())
    {
        KESTAVO_THROW("item_list(param) needs a discrete parameter. " + name + " is not discrete.");
    }
    // The names "Saw" and "Sine" become "Saw,Sine".
    std::string joined;
    for (const std::string& item : names)
    {
        if (!joined.empty())
        {
            joined += ',';
        }
        joined += item;
    }
    return joined;
}

uint32_t SShared::GetParamIdFromName(std::string_view componentName, std::string_view paramName,
                                     bool& isInternal) const
{
    // Without a lookup every name counts as not found, and isInternal keeps the caller's value.
    if (!mParamIdLookup)
    {
        return kNoParameter;
    }
    return mParamIdLookup(componentName, paramName, isInternal);
}

bool SShared::AddComponentTemplate(const std::string& id, ComponentTemplateDefinition definition)
{
    // An id already present keeps its first definition, and the result is then false.
    return mTemplates.try_emplace(id, std::move(definition)).second;
}

const ComponentTemplateDefinition* SShared::FindComponentTemplate(std::string_view id) const
{
    const auto found = mTemplates.find(id);
    return found != mTemplates.end() ? &found->second : nullptr;
}

void SShared::RemoveComponentTemplate(std::string_view id)
{
    const auto found = mTemplates.find(id);
    if (found != mTemplates.end())
    {
        mTemplates.erase(found);
    }
}

namespace
{
// The document node at the top of the element's tree (null for a null element).
const XmlNode* DocumentOf(const XmlNode* node)
{
    while (node != nullptr && node->parent() != nullptr)
    {
        node = node->parent();
    }
    return node;
}
} // namespace

void SShared::RemoveComponentTemplatesOfDocument(const XmlNode* node) noexcept
{
    const XmlNode* document = DocumentOf(node);
    // Stopping here matters: a null document would otherwise equal the result for entries whose
    // own node is null.
    if (document == nullptr)
    {
        return;
    }
    // Body and section are both tested because an inheriting template can take its body from a
    // base in another document; losing either tree would leave a dangling pointer. The parent walk
    // reads every stored node, so the trees of all remaining entries must be alive.
    std::erase_if(mTemplates,
                  [document](const auto& entry)
                  {
                      return DocumentOf(entry.second.GetNode()) == document ||
                             DocumentOf(entry.second.GetSection()) == document;
                  });
}

void SShared::RemovePredefinedStylesOfDocument(const XmlNode* node) noexcept
{
    const XmlNode* document = DocumentOf(node);
    if (document == nullptr)
    {
        return;
    }
    std::erase_if(mPredefinedStyles,
                  [document](const auto& entry) { return DocumentOf(entry.second) == document; });
}

void SShared::AddPredefinedStyle(const std::string& name, const XmlNode* style)
{
    // Unlike RegisterComponent, emplace does not overwrite: the first style of a name stays.
    mPredefinedStyles.emplace(name, style);
}

const XmlNode* SShared::GetPredefinedStyle(const XmlNode* node) const
{
    if (node == nullptr)
    {
        return nullptr;
    }
    return GetStyleNode(FindAttribute(node, "predefined-style"));
}

const XmlNode* SShared::GetStyleNode(const XmlAttribute* attribute) const
{
    if (attribute == nullptr)
    {
        return nullptr;
    }
    // Constants are replaced first, so the style name may itself be built from them.
    const std::string name = SubstituteConstants(AttributeText(attribute));
    const auto found = mPredefinedStyles.find(name);
    if (found == mPredefinedStyles.end())
    {
        KESTAVO_THROW("Style " + name + " not existing");
    }
    return found->second;
}

std::vector<std::string> SShared::SplitAttributeList(std::string_view name, const XmlNode* node,
                                                     const XmlNode* style,
                                                     std::string_view separators) const
{
    std::vector<std::string> items;
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, style);
    if (attribute != nullptr)
    {
        // Substitution comes before splitting, so a constant holding "a,b" yields two items when
        // the separator is a comma. A missing attribute gives an empty list.
        SplitString(SubstituteConstants(AttributeText(attribute)), items, separators);
    }
    return items;
}

// Reading an unknown name also defines it as 0.0, so later reads find a constant; this is why the
// method is not const.
double SShared::GetExpressionVariable(const std::string& name)
{
    const DoubleConstantMap& values = GetDoubleConstants();
    const auto found = values.find(name);
    if (found != values.end())
    {
        return found->second;
    }
    SetDoubleConstant(name, 0.0);
    return 0.0;
}

void SShared::RegisterComponent(const std::string& name, SmartComponent* component)
{
    // The latest registration of a name wins. Only the pointer is stored, and unregistering drops
    // the entry without deleting the component.
    mComponents.insert_or_assign(name, component);
}

void SShared::UnregisterComponent(std::string_view name)
{
    const auto found = mComponents.find(name);
    if (found != mComponents.end())
    {
        mComponents.erase(found);
    }
}

SmartComponent* SShared::FindComponent(std::string_view name) const
{
    const auto found = mComponents.find(name);
    return found != mComponents.end() ? found->second : nullptr;
}

SShared::NestingScope::NestingScope(SShared& shared, const XmlNode* element)
    : mShared(shared)
{
    // The check precedes the increment because a throwing constructor never runs its destructor;
    // counting first would leave the depth one too high.
    if (mShared.mNestingDepth >= kMaxNestingDepth)
    {
        KESTAVO_THROW("XML nesting deeper than " + std::to_string(kMaxNestingDepth) +
                      " levels at <" +
                      (element != nullptr ? std::string(element->name(), element->name_size())
                                          : std::string()) +
                      ">");
    }
    ++mShared.mNestingDepth;
}

SShared::NestingScope::~NestingScope()
{
    --mShared.mNestingDepth;
}

void SShared::CountExpansion(const XmlNode* element)
{
    // Unlike the nesting depth, this total is not lowered when an element ends. With a limit of N,
    // N calls pass and the next throws, leaving the count at N.
    if (mExpansionCount >= kMaxExpansions)
    {
        KESTAVO_THROW("[XML] <" +
                      (element != nullptr ? std::string(element->name(), element->name_size())
                                          : std::string()) +
                      "> takes the document past " + std::to_string(kMaxExpansions) +
                      " expansions (loop steps, array repetitions, template instances and the "
                      "elements they hand on)");
    }
    ++mExpansionCount;
}

void SShared::CountComponent(const std::string& title)
{
    // Tested before counting, so exactly kMaxComponents components are accepted and a refused one
    // is not counted.
    if (mComponentCount >= kMaxComponents)
    {
        KESTAVO_THROW("[XML] Component " + title + " takes the document past " +
                      std::to_string(kMaxComponents) + " components");
    }
    ++mComponentCount;
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
