// The preprocessing walk of declarative XML (GUI XML and actions files): any bytes as a document.
// Its first "templates" section is declared; every other section of the root is walked as the GUI
// build walks it ("actions" with the options of an actions file). Every element handed on has
// its attributes read with constants substituted and its own children walked in turn, as a
// component does; a "string" or "double" element with "name" and "value" adds a constant, as the
// constants section does. Whatever the input, the walk ends with an answer, within the
// document's expansion total, and leaves no template instance open.

#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "DeclarativeUI/core/ComponentTemplateDefinition.h"
#include "FuzzSupport.h"
#include "Utils/XMLUtils.h"
#include "XmlDocument.h"
#include "math/ArithmeticExpression.h"

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;
using namespace Kestavo::JuceKestavoLib::DeclarativeUI;

namespace
{
std::string_view Name(const XmlNode* node)
{
    return {node->name(), node->name_size()};
}

void Walk(const XmlNode* root, SShared& shared)
{
    shared.SetSyntaxVersion(ReadOptionalNumberAttribute<int32_t>("syntax_version", root, nullptr, 1,
                                                                 2147483647, nullptr));
    if (const XmlNode* templates = FindChildElement(root, "templates"))
    {
        BuildTemplatesNode(templates, shared, {});
    }
    uint32_t options = 0;
    NodeHandler handler;
    handler = [&](const XmlNode* node)
    {
        for (const XmlAttribute* attribute = node->first_attribute(); attribute != nullptr;
             attribute = attribute->next_attribute())
        {
            shared.SubstituteConstantsTolerant(AttributeText(attribute));
        }
        const XmlAttribute* name = FindAttribute(node, "name");
        const XmlAttribute* value = FindAttribute(node, "value");
        if (name != nullptr && value != nullptr && Name(node) == "string")
        {
            shared.AddStringConstant(AttributeText(name),
                                     shared.SubstituteConstantsTolerant(AttributeText(value)),
                                     true);
        }
        else if (name != nullptr && value != nullptr && Name(node) == "double")
        {
            shared.AddDoubleConstant(AttributeText(name),
                                     ArithmeticExpression::Evaluate(
                                         shared.SubstituteConstantsTolerant(AttributeText(value)),
                                         shared.GetDoubleConstants()),
                                     true);
        }
        BuildArrayNodes(node, shared, {}, handler, options);
    };
    for (const XmlNode* section = root->first_node(); section != nullptr;
         section = section->next_sibling())
    {
        if (section->type() != rapidxml::node_element || Name(section) == "templates")
        {
            continue;
        }
        options = Name(section) == "actions"
                      ? BuildArrayOption::kActionsFile
                      : BuildArrayOption::kNumericAsDouble | BuildArrayOption::kTimed;
        BuildArrayNodes(section, shared, {}, handler, options);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Veltrane::Fuzz::DropLogMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::unique_ptr<XmlDocument> document;
    try
    {
        document = ParseXmlString(std::string(reinterpret_cast<const char*>(data), size));
    }
    catch (const std::exception&)
    {
        return 0;
    }
    const XmlNode* root = document != nullptr ? document->mFirstNode : nullptr;
    while (root != nullptr && root->type() != rapidxml::node_element)
    {
        root = root->next_sibling();
    }
    if (root == nullptr)
    {
        return 0;
    }
    SShared shared;
    try
    {
        Walk(root, shared);
    }
    catch (const std::exception&)
    {
    }
    VELTRANE_FUZZ_CHECK(shared.GetExpansionCount() <= SShared::kMaxExpansions);
    VELTRANE_FUZZ_CHECK(shared.GetTemplateDepth() == 0);
    return 0;
}
