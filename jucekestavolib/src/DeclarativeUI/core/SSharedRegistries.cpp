/*
 * Keeps the by-name registries of a build context for actions and sample memories, and turns names
 * read from attributes into style elements and colours. Registered objects are held as raw
 * pointers, so each has to outlive its entry. Lookups that may miss return null, while a mandatory
 * component or a named style that cannot be found throws.
 */
#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "StringTools.h"
#include "Utils/XMLUtils.h"

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
SmartComponent& SShared::GetRequiredComponent(const std::string& name, const std::string& context,
                                              const std::string& detail) const
{
    if (SmartComponent* component = FindComponent(name))
    {
        return *component;
    }
    const std::string contextPart = context.empty() ? std::string() : "[" + context + "] ";
    const std::string detailPart = detail.empty() ? std::string() : " " + detail;
    KESTAVO_THROW(contextPart + "Mandatory component " + name + " not found." + detailPart);
}

void SShared::RegisterAction(const std::string& name, ISmartComponentListener* action)
{
    mActions[name] = action;
}

void SShared::UnregisterAction(std::string_view name)
{
    const auto found = mActions.find(name);
    // The map's transparent comparison finds a string_view without building a string; the entry
    // then goes by iterator, and an unknown name changes nothing.
    if (found != mActions.end())
    {
        mActions.erase(found);
    }
}

ISmartComponentListener* SShared::FindAction(std::string_view name) const
{
    const auto found = mActions.find(name);
    return found != mActions.end() ? found->second : nullptr;
}

void SShared::AddSampleMemory(const std::string& name, Signals* signals)
{
    // A repeated name is appended, not replaced, so a search from the front meets the earlier
    // entry first.
    mSampleMemories.emplace_back(name, signals);
}

const XmlNode* SShared::GetPredefinedStyleOf(const XmlNode& node) const
{
    return GetStyleNode(FindAttribute(&node, "predefined-style"));
}

std::vector<uint32_t> SShared::GetColourListAttribute(std::string_view name, const XmlNode* node,
                                                      const XmlNode* style,
                                                      std::string_view separators) const
{
    // Items keep their order but empty ones are gone: with a comma as separator, "a,,b" gives two
    // colours, so an index counts items, not separators.
    std::vector<uint32_t> colours;
    for (const std::string& item : SplitAttributeList(name, node, style, separators))
    {
        colours.push_back(ParseColour(item));
    }
    return colours;
}

const XmlNode* FindStyleNode(const XmlAttribute* attribute,
                             const std::map<std::string, const XmlNode*, std::less<>>& styles)
{
    if (attribute == nullptr)
    {
        return nullptr;
    }
    const std::string name = AttributeText(attribute);
    const auto found = styles.find(name);
    if (found == styles.end())
    {
        KESTAVO_THROW("Style " + name + " not existing");
    }
    return found->second;
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
