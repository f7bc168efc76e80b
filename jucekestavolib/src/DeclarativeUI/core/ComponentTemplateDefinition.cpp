/*
 * Keeps template definitions and expands "template:" elements by turning their attributes into
 * constants and walking the template body. BuildTemplatesNode registers the definitions, either
 * from scratch or derived from a base. InstantiateTemplate then collects the attribute values,
 * opens a scope, publishes the parameters and sends the body back through BuildArrayNodes. The
 * instance records which keys it set and which older values it covered, so that the scope's
 * destructor can put the shared context back, also after an exception.
 */
#include "DeclarativeUI/core/ComponentTemplateDefinition.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "DeclarativeUI/core/SShared.h"
#include "DeclarativeUI/core/XmlNodeNames.h"
#include "Utils/XMLUtils.h"
#include "math/ArithmeticExpression.h"

#include <cmath>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
// The constant tables a template parameter lives in.
constexpr int kDoubleTable = 0;
// The table number is stored next to the key, because an index parameter can use the same name in
// the double and the string table.
constexpr int kStringTable = 1;
constexpr int kColourTable = 2;

// The length comes from rapidxml instead of a search for a terminator, since names need not be
// zero-terminated in every parse mode. The view points into the XML document and is valid only as
// long as that is.
std::string_view AttributeName(const XmlAttribute* attribute)
{
    return {attribute->name(), attribute->name_size()};
}

std::string_view AttributeValue(const XmlAttribute* attribute)
{
    return {attribute->value(), attribute->value_size()};
}

// Matches the exact lower-case spelling; any other text is an error when the template is defined,
// not when it is used.
TemplateAttributeType ReadType(const std::string& text)
{
    if (text == "double")
    {
        return TemplateAttributeType::Double;
    }
    if (text == "string")
    {
        return TemplateAttributeType::String;
    }
    if (text == "color")
    {
        return TemplateAttributeType::Color;
    }
    if (text == "index")
    {
        return TemplateAttributeType::Index;
    }
    KESTAVO_THROW("<attribute>: type " + text +
                  " is not supported. Supported types: 'double', 'string', 'color'");
}

// A string parameter's key: "${name}" under plain names, so bodies write "${name}" under both
// syntaxes.
std::string StringKey(const std::string& name, const SShared& shared)
{
    // For a parameter called title the key is "title" with braced constants and "${title}" with
    // plain names. Double and colour parameters use their bare name in both cases.
    return shared.UsesBracedConstants() ? name : "${" + name + "}";
}

bool Exists(const SShared& shared, int table, const std::string& key)
{
    switch (table)
    {
        case kDoubleTable:
            return shared.GetDoubleConstants().contains(key);
        case kStringTable:
            return shared.GetStringConstants().contains(key);
        default:
            return shared.GetColorConstants().contains(key);
    }
}

// Saves a shadowed value inside a template body; at the top level an existing key is an error.
void PrepareKey(TemplateInstance& instance, const SShared& shared, int table,
                const std::string& key)
{
    // A key that does not exist yet shadows nothing; removing it at the end of the instance is
    // enough.
    if (!Exists(shared, table, key))
    {
        return;
    }
    for (const auto& [setTable, setKey] : instance.mSet)
    {
        if (setTable == table && setKey == key)
        {
            // A parameter declared twice inside a body: the first value is this instance's own.
            return;
        }
    }
    // A key that gets here existed before this instance began. The flag still describes the
    // surroundings of the instance, because InstantiateTemplate raises it only after the
    // parameters are applied.
    if (!shared.IsInTemplateBody())
    {
        KESTAVO_THROW("template:: attribute " + key +
                      " is already defined in the map, probably declared twice in the definition "
                      "node");
    }
    // Copies the old value. The type held by mValue later tells RestoreTemplateAttributes which
    // table it belongs to, so no table number is saved with it.
    SavedConstant saved;
    saved.mName = key;
    switch (table)
    {
        case kDoubleTable:
            saved.mValue = shared.GetDoubleConstants().find(key)->second;
            break;
        case kStringTable:
            saved.mValue = shared.GetStringConstants().find(key)->second;
            break;
        default:
            saved.mValue = shared.GetColorConstants().find(key)->second;
            break;
    }
    instance.mSaved.push_back(std::move(saved));
}

// The order matters here and in the two functions below: the old value must be copied before it is
// overwritten, and the key recorded only afterwards, because PrepareKey takes a recorded key to be
// the instance's own.
void SetDouble(TemplateInstance& instance, SShared& shared, const std::string& key, double value)
{
    PrepareKey(instance, shared, kDoubleTable, key);
    shared.SetDoubleConstant(key, value);
    instance.mSet.emplace_back(kDoubleTable, key);
}

void SetString(TemplateInstance& instance, SShared& shared, const std::string& key,
               const std::string& value)
{
    PrepareKey(instance, shared, kStringTable, key);
    shared.SetStringConstant(key, value);
    instance.mSet.emplace_back(kStringTable, key);
}

void SetColour(TemplateInstance& instance, SShared& shared, const std::string& key, uint32_t value)
{
    PrepareKey(instance, shared, kColourTable, key);
    shared.SetColorConstant(key, value);
    instance.mSet.emplace_back(kColourTable, key);
}

// Restores the body flag and the constants of one instance, and counts its depth.
class InstanceScope
{
public:
    InstanceScope(SShared& shared, TemplateInstance& instance, const std::string& id,
                  const XmlNode* element)
        : mShared(shared)
        , mInstance(instance)
        , mWasInBody(shared.IsInTemplateBody())
    {
        // Checked before anything is changed, because the destructor does not run when the
        // constructor throws. A template that keeps instantiating itself ends here.
        if (shared.GetTemplateDepth() >= kMaxTemplateDepth)
        {
            KESTAVO_THROW("template: instantiation deeper than " +
                          std::to_string(kMaxTemplateDepth) + ": " + id);
        }
        shared.SetTemplateDepth(shared.GetTemplateDepth() + 1);
        shared.PushTemplateInstance(element);
    }

    // Also runs when the body or a parameter throws, so a failed instance leaves no constants
    // behind. An inner instance puts the body flag back to true for the rest of the outer body;
    // only the outermost one returns it to false.
    ~InstanceScope()
    {
        mShared.SetInTemplateBody(mWasInBody);
        mShared.SetTemplateDepth(mShared.GetTemplateDepth() - 1);
        mShared.PopTemplateInstance();
        RestoreTemplateAttributes(mInstance, mShared);
    }

    // A copy would lower the depth and pop the instance a second time.
    InstanceScope(const InstanceScope&) = delete;
    InstanceScope& operator=(const InstanceScope&) = delete;

private:
    SShared& mShared;
    TemplateInstance& mInstance;
    bool mWasInBody;
};
} // namespace

// Only the parameter list is extracted. The body stays in the XML and is reached through mNode, so
// the document must outlive the definition. Declaration order is kept, as ApplyTemplateAttributes
// depends on it.
ComponentTemplateDefinition::ComponentTemplateDefinition(const XmlNode* templateElement,
                                                         SShared& shared, const XmlNode* section)
    : mNode(templateElement)
    , mSection(section)
{
    for (const XmlNode* child = templateElement->first_node("attribute"); child != nullptr;
         child = child->next_sibling("attribute"))
    {
        TemplateAttribute attribute;
        attribute.mType = ReadType(shared.GetRequiredAttribute("type", child, nullptr, ""));
        // Constants in the name are replaced now, with the values they have at definition time,
        // not at each use.
        attribute.mName =
            shared.SubstituteConstantsTolerant(ReadRequiredAttribute("name", child, nullptr, ""));
        // CollectInstanceAttributes skips this name because it selects a style, so a parameter
        // called that could never receive a value from an instance.
        if (attribute.mName == "predefined-style")
        {
            KESTAVO_THROW("Template: attribute name '" + attribute.mName + "' is not allowed.");
        }
        if (const XmlAttribute* defaultValue = FindAttribute(child, "default"))
        {
            // With no default the text stays empty, which ApplyTemplateAttributes cannot tell
            // apart from default="".
            attribute.mDefault = shared.SubstituteConstantsTolerant(AttributeText(defaultValue));
        }
        mAttributes.push_back(std::move(attribute));
    }
}

// The derived template shares the body of its base and copies the parameter list. It can change
// defaults but cannot add parameters or alter their types.
ComponentTemplateDefinition::ComponentTemplateDefinition(const ComponentTemplateDefinition& base,
                                                         const XmlNode* templateElement,
                                                         SShared& shared, const XmlNode* section)
    : mNode(base.mNode)
    , mAttributes(base.mAttributes)
    , mSection(section)
{
    const auto override = [this](const XmlNode* from)
    {
        if (from == nullptr)
        {
            return;
        }
        for (const XmlAttribute* attribute = from->first_attribute(); attribute != nullptr;
             attribute = attribute->next_attribute())
        {
            const std::string_view name = AttributeName(attribute);
            // These describe the derived template itself and are not taken as new defaults.
            if (name == "id" || name == "predefined-style" || name == "title")
            {
                continue;
            }
            bool declared = false;
            for (TemplateAttribute& parameter : mAttributes)
            {
                if (parameter.mName == name)
                {
                    // The raw text is stored, without the constant substitution that a default
                    // gets in the other constructor; it is resolved when the template is
                    // instantiated.
                    parameter.mDefault = AttributeValue(attribute);
                    declared = true;
                }
            }
            if (!declared)
            {
                // An undeclared name is only reported and otherwise ignored, so the definition is
                // still created.
                CLog::Log("gui", LogLevel::Warning, "Inherited template defines an attribute \"",
                          name, "\" but this attribute is not defined in the base template.",
                          __FILE_NAME__, ":", __LINE__, " [", __func__, "] ");
            }
        }
    };
    // The style goes first so that the element's own attributes win: with width 10 in the style
    // and 20 on the element, the default becomes 20.
    override(shared.GetPredefinedStyle(templateElement));
    override(templateElement);
    // Any child node is refused, because the body comes from the base and extra content would be
    // silently lost.
    if (templateElement->first_node() != nullptr)
    {
        KESTAVO_THROW("Template: defining extra XML nodes is not supported when inheriting from a "
                      "base template.");
    }
}

// Works in document order, so a base template must be registered before the templates that inherit
// from it.
void BuildTemplatesNode(const XmlNode* templatesElement, SShared& shared,
                        const NodeHandler& templateFileLoader)
{
    for (const XmlNode* child = templatesElement->first_node(); child != nullptr;
         child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
        {
            continue;
        }
        const std::string_view name = NodeName(child);
        // Without a loader this element falls through to the error below, so template files can be
        // included only where the caller supplies one.
        if (name == "template-xml-file" && templateFileLoader)
        {
            templateFileLoader(child);
            continue;
        }
        if (name != "template")
        {
            KESTAVO_THROW("templates can only have template children");
        }
        const std::string id = shared.GetRequiredAttribute("id", child, nullptr, "");
        const size_t colon = id.find(':');
        // An id without a colon is a plain definition. The first definition of an id wins; a later
        // one is skipped without even being parsed.
        if (colon == std::string::npos)
        {
            if (shared.FindComponentTemplate(id) == nullptr)
            {
                shared.AddComponentTemplate(
                    id, ComponentTemplateDefinition(child, shared, templatesElement));
            }
            continue;
        }
        // "big:button" defines big from the base button. The split is at the first colon, so
        // "a:b:c" defines a from the base "b:c".
        const std::string newId = id.substr(0, colon);
        const std::string baseId = id.substr(colon + 1);
        const ComponentTemplateDefinition* base = shared.FindComponentTemplate(baseId);
        // Checked before looking whether the new id is taken, so an undefined base is an error
        // even for a definition that would be skipped.
        if (base == nullptr)
        {
            KESTAVO_THROW("template: trying to inherit from undefined template \"" + baseId + "\"");
        }
        if (shared.FindComponentTemplate(newId) == nullptr)
        {
            shared.AddComponentTemplate(
                newId, ComponentTemplateDefinition(*base, child, shared, templatesElement));
        }
    }
}

// Gathers raw values without knowing the declared parameters. Names the template does not declare
// stay in mValues and are simply never looked up.
void CollectInstanceAttributes(TemplateInstance& instance, const XmlNode* element,
                               const SShared& shared)
{
    const auto collect = [&instance](const XmlNode* from)
    {
        if (from == nullptr)
        {
            return;
        }
        for (const XmlAttribute* attribute = from->first_attribute(); attribute != nullptr;
             attribute = attribute->next_attribute())
        {
            const std::string_view name = AttributeName(attribute);
            if (name == "id" || name == "predefined-style")
            {
                continue;
            }
            // An empty value is refused for all types, strings included. To get an empty string,
            // leave the attribute out and let the default apply.
            if (attribute->value_size() == 0)
            {
                KESTAVO_THROW("template:: attribute has no value");
            }
            instance.mValues.insert_or_assign(name, AttributeValue(attribute));
        }
    };
    // Style values go in first and insert_or_assign lets the element's own attributes replace
    // them.
    collect(shared.GetPredefinedStyle(element));
    collect(element);
}

// Handles the parameters in declaration order and publishes each at once, so a later one can use
// an earlier one: with w = 10, a double h given as "w*2" becomes 20.
void ApplyTemplateAttributes(TemplateInstance& instance, SShared& shared,
                             const std::vector<TemplateAttribute>& attributes)
{
    for (const TemplateAttribute& attribute : attributes)
    {
        std::string value;
        const auto found = instance.mValues.find(attribute.mName);
        // The instance's value comes first, then the default. A string with neither becomes empty,
        // while the other types have no usable empty value and are refused.
        if (found != instance.mValues.end())
        {
            value = found->second;
        }
        else if (attribute.mType == TemplateAttributeType::String || !attribute.mDefault.empty())
        {
            value = attribute.mDefault;
        }
        else
        {
            KESTAVO_THROW("template:: attribute " + attribute.mName +
                          " must be defined or have a default value");
        }
        switch (attribute.mType)
        {
            case TemplateAttributeType::Double:
                // The expression is evaluated before SetDouble replaces the old value, so inside a
                // body where x is 4, passing x="x+1" gives the inner instance 5, and the outer x
                // is 4 again afterwards.
                SetDouble(instance, shared, attribute.mName,
                          ArithmeticExpression::Evaluate(shared.SubstituteConstantsTolerant(value),
                                                         shared.GetDoubleConstants()));
                break;
            case TemplateAttributeType::String:
                SetString(instance, shared, StringKey(attribute.mName, shared),
                          shared.SubstituteConstantsTolerant(value));
                break;
            case TemplateAttributeType::Color:
                SetColour(instance, shared, attribute.mName, shared.ParseColour(value));
                break;
            case TemplateAttributeType::Index:
            {
                // The fraction is dropped toward zero, and the negated range test also refuses
                // NaN, so the cast to int32_t below is always defined.
                const double index =
                    std::trunc(ArithmeticExpression::Evaluate(value, shared.GetDoubleConstants()));
                if (!(index >= -2147483648.0 && index <= 2147483647.0))
                {
                    KESTAVO_THROW("template:: attribute " + attribute.mName +
                                  " is out of range: " + value);
                }
                // An index is published twice: 3.7 becomes the double 3 for expressions and the
                // string "3" for text.
                SetDouble(instance, shared, attribute.mName, index);
                SetString(instance, shared, StringKey(attribute.mName, shared),
                          std::to_string(static_cast<int32_t>(index)));
                break;
            }
        }
    }
}

void RestoreTemplateAttributes(TemplateInstance& instance, SShared& shared)
{
    // Removal must come before restoring. A shadowed key is in both lists, so the other order
    // would delete the value just put back.
    for (const auto& [table, key] : instance.mSet)
    {
        switch (table)
        {
            case kDoubleTable:
                shared.RemoveDoubleConstant(key);
                break;
            case kStringTable:
                shared.RemoveStringConstant(key);
                break;
            default:
                shared.RemoveColorConstant(key);
                break;
        }
    }
    // Both lists are emptied, so a second call has no effect.
    instance.mSet.clear();
    for (const SavedConstant& saved : instance.mSaved)
    {
        if (const double* number = std::get_if<double>(&saved.mValue))
        {
            shared.SetDoubleConstant(saved.mName, *number);
        }
        else if (const std::string* text = std::get_if<std::string>(&saved.mValue))
        {
            shared.SetStringConstant(saved.mName, *text);
        }
        else
        {
            shared.SetColorConstant(saved.mName, std::get<uint32_t>(saved.mValue));
        }
    }
    instance.mSaved.clear();
}

// Expands one instance. The filter, handler and options pass through unchanged, so elements of the
// body reach the handler as if they stood in place of the instance.
void InstantiateTemplate(const XmlNode* instanceElement, SShared& shared,
                         std::string_view nameFilter, const NodeHandler& handler, uint32_t options)
{
    // Cuts off the nine characters of "template:"; BuildArrayNodes calls this only for names with
    // at least one more character.
    const std::string id(NodeName(instanceElement).substr(9));
    const ComponentTemplateDefinition* definition = shared.FindComponentTemplate(id);
    if (definition == nullptr)
    {
        KESTAVO_THROW("template: invalid id: '" + id + "' not found in the component template map");
    }
    shared.CountExpansion(instanceElement);
    // Must be declared before the scope, which holds a reference to it and still uses it in its
    // destructor.
    TemplateInstance instance;
    CollectInstanceAttributes(instance, instanceElement, shared);
    // Opened before the parameters are applied, so that if the third one throws, the first two are
    // removed again.
    const InstanceScope scope(shared, instance, id, instanceElement);
    ApplyTemplateAttributes(instance, shared, definition->GetAttributes());
    // Raised only now: while the parameters were applied, PrepareKey needed the flag of the
    // surrounding context to choose between saving an existing key and refusing it.
    shared.SetInTemplateBody(true);
    BuildArrayNodes(definition->GetNode(), shared, nameFilter, handler, options);
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
