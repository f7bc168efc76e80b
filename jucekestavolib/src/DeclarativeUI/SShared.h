#pragma once

#include "DeclarativeUI/BasicShared.h"
#include "DeclarativeUI/IParameterControllerGenerator.h"
#include "DeclarativeUI/IPreprocessorExtension.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
// The shared build context of a declarative description: the constant store, the processor slot
// it is built for, the resources folder, the parameter services of the owner, the predefined
// styles, and the preprocessing state. The GUI builder and the actions-file reader each make one
// per build. @thread message
class SShared : public BasicShared
{
public:
    // Parameter id of a name, or kNoParameter: (component name for messages, parameter name,
    // in: internal parameters allowed / out: the parameter is internal).
    using ParamIdLookup = std::function<uint32_t(std::string_view componentName,
                                                 std::string_view paramName, bool& isInternal)>;

    static constexpr uint32_t kNoParameter = 0xFFFFFFFFu;

    // Declarative elements nest at most this deep, directives and includes counted.
    static constexpr int kMaxNestingDepth = 256;

    SShared() = default;

    // The constant resolution of the store, then "item_list(NAME)": the comma-separated item
    // names of the discrete parameter NAME (needs a parameter-controller generator). A parameter
    // without items throws "item_list(param) needs a discrete parameter. " + NAME +
    // " is not discrete.".
    std::string ResolveConstant(std::string_view text) const override;

    void SetSlotIndex(uint32_t slot) { mSlotIndex = slot; }

    uint32_t GetSlotIndex() const { return mSlotIndex; }

    void SetResourcesFolder(std::string folder) { mResourcesFolder = std::move(folder); }

    const std::string& GetResourcesFolder() const { return mResourcesFolder; }

    // Not owned; null when the context has none.
    void SetParameterControllerGenerator(IParameterControllerGenerator* generator)
    {
        mParameterControllerGenerator = generator;
    }

    IParameterControllerGenerator* GetParameterControllerGenerator() const
    {
        return mParameterControllerGenerator;
    }

    void SetParamIdLookup(ParamIdLookup lookup) { mParamIdLookup = std::move(lookup); }

    // kNoParameter when the context has no lookup or the name is unknown.
    uint32_t GetParamIdFromName(std::string_view componentName, std::string_view paramName,
                                bool& isInternal) const;

    // Not owned; null refuses arrays and templates.
    void SetPreprocessorExtension(IPreprocessorExtension* extension) { mExtension = extension; }

    IPreprocessorExtension* GetPreprocessorExtension() const { return mExtension; }

    // Set while a template body is walked.
    bool IsInTemplateBody() const { return mInTemplateBody; }

    void SetInTemplateBody(bool inBody) { mInTemplateBody = inBody; }

    // The element must outlive the context's use of it.
    void AddPredefinedStyle(const std::string& name, const XmlNode* style);

    // The style named by the node's "predefined-style" attribute; null for a null node or a node
    // without the attribute.
    const XmlNode* GetPredefinedStyle(const XmlNode* node) const;

    // The style named by the attribute's value (constants resolved); null for a null attribute;
    // an unknown name throws "Style " + name + " not existing".
    const XmlNode* GetStyleNode(const XmlAttribute* attribute) const;

    // The attribute of the node or its style, constants resolved, split at any of the separator
    // characters (empty items dropped); empty when the attribute is missing.
    std::vector<std::string> SplitAttributeList(std::string_view name, const XmlNode* node,
                                                const XmlNode* style,
                                                std::string_view separators) const;

    // Counts one nesting level while it lives; beyond kMaxNestingDepth it throws
    // "XML nesting deeper than 256 levels at <" + tag + ">".
    class NestingScope
    {
    public:
        NestingScope(SShared& shared, const XmlNode* element);
        ~NestingScope();

        NestingScope(const NestingScope&) = delete;
        NestingScope& operator=(const NestingScope&) = delete;

    private:
        SShared& mShared;
    };

private:
    uint32_t mSlotIndex = 0;
    std::string mResourcesFolder;
    IParameterControllerGenerator* mParameterControllerGenerator = nullptr;
    ParamIdLookup mParamIdLookup;
    IPreprocessorExtension* mExtension = nullptr;
    std::map<std::string, const XmlNode*, std::less<>> mPredefinedStyles;
    bool mInTemplateBody = false;
    int mNestingDepth = 0;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
