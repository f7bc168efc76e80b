#pragma once

#include "DeclarativeUI/core/NodeHandler.h"
#include "xml_tools.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class SShared;

// Component templates: named blocks of declarative XML with typed parameters, declared in a
// "templates" section and instantiated wherever the preprocessing walk runs by an element named
// "template:" + id. An instance turns each parameter into a constant of the build context, walks
// the body in its place, then removes those constants and puts back the ones they shadowed (also
// when the body fails). Failures are CException. @thread message

enum class TemplateAttributeType
{
    Double,
    String,
    Color,
    Index,
};

struct TemplateAttribute
{
    std::string mName;
    std::string mDefault; // possibly empty
    TemplateAttributeType mType = TemplateAttributeType::Double;
};

// Instances nest at most this deep; deeper throws
// "template: instantiation deeper than 32: " + id.
inline constexpr int kMaxTemplateDepth = 32;

class ComponentTemplateDefinition
{
public:
    // A plain declaration: the element's "attribute" children are its parameters, every other
    // child is its body.
    ComponentTemplateDefinition(const XmlNode* templateElement, SShared& shared,
                                const XmlNode* section);

    // A declaration that shares the base's body and parameters and only changes their defaults
    // (from its style, then its own attributes; unknown names are logged and ignored). Children
    // throw "Template: defining extra XML nodes is not supported when inheriting from a base
    // template.".
    ComponentTemplateDefinition(const ComponentTemplateDefinition& base,
                                const XmlNode* templateElement, SShared& shared,
                                const XmlNode* section);

    // The element whose children form the body.
    const XmlNode* GetNode() const { return mNode; }

    const std::vector<TemplateAttribute>& GetAttributes() const { return mAttributes; }

    // The "templates" element it was declared in.
    const XmlNode* GetSection() const { return mSection; }

private:
    const XmlNode* mNode = nullptr;
    std::vector<TemplateAttribute> mAttributes;
    const XmlNode* mSection = nullptr;
};

// A constant an instance shadowed: the variant's kind names its table (double: numeric,
// string: text, uint32_t: colour).
struct SavedConstant
{
    std::string mName;
    std::variant<double, std::string, uint32_t> mValue;
};

// One instantiation.
struct TemplateInstance
{
    // Attribute values by name, views into the instance element and its style.
    std::unordered_map<std::string_view, std::string_view> mValues;
    std::vector<SavedConstant> mSaved;
    // The constants this instance set, as (table, key), to remove them afterwards.
    std::vector<std::pair<int, std::string>> mSet;
};

// Declares every "template" child into the context's table (the first declaration of an id
// wins); "template-xml-file" children go to the include loader (required for them); any other
// child throws "templates can only have template children".
void BuildTemplatesNode(const XmlNode* templatesElement, SShared& shared,
                        const NodeHandler& templateFileLoader);

// The values of the instance's style and then of the element itself (which win), except "id" and
// "predefined-style". An empty value throws "template:: attribute has no value".
void CollectInstanceAttributes(TemplateInstance& instance, const XmlNode* element,
                               const SShared& shared);

// Sets the constants of the declared parameters from the collected values or the defaults.
void ApplyTemplateAttributes(TemplateInstance& instance, SShared& shared,
                             const std::vector<TemplateAttribute>& attributes);

// Removes what ApplyTemplateAttributes set and puts back what it shadowed.
void RestoreTemplateAttributes(TemplateInstance& instance, SShared& shared);

// The instance element's template body walked in its place with the walk's filter, handler and
// options. An unknown id throws "template: invalid id: '" + id + "' not found in the component
// template map".
void InstantiateTemplate(const XmlNode* instanceElement, SShared& shared,
                         std::string_view nameFilter, const NodeHandler& handler, uint32_t options);
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
