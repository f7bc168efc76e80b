/*
 * Builds buttons from XML nodes: IButton::Create resolves the "type" attribute and makes either a
 * plain IButton or one of the compositions that CreateComposedButton tries in turn. Both routes
 * end in CreateBound, which picks the constructor by whether the node names a parameter and calls
 * ApplyBinding on bound buttons. An unknown type or a missing controller generator throws, so
 * Create does not return null.
 */
#include "widgets/frame/buttons/Buttons.h"

#include "CException.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"

// Creation of the "ibutton" element and of the compositions its "type" names.

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The button of Button's class, bound when the node names a parameter. */
template <class Button>
std::unique_ptr<IButton> CreateBound(const XmlNode* node, const std::string& name,
                                     DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const int32_t id = DeclarativeUI::ControlledParamId(params);
    // An id of -1 means that no parameter is controlled, so the button is built from its name
    // alone and ApplyBinding is skipped.
    if (id == -1)
    {
        return std::make_unique<Button>(name);
    }
    // A generator named by the node's own attributes wins over the shared one.
    DeclarativeUI::IParameterControllerGenerator* generator =
        params.mGenerator != nullptr ? params.mGenerator : shared.GetParameterControllerGenerator();
    if (generator == nullptr)
    {
        KESTAVO_THROW("[IButton] " + name + ": no parameter controller generator for param " +
                      params.mMainParamName);
    }
    auto button = std::make_unique<Button>(name, *generator, static_cast<uint32_t>(id));
    // Binding runs on the finished object, because it hands the button itself to the parameter and
    // tooltip helpers.
    button->ApplyBinding(node, shared, params);
    return button;
}

template <class Composed>
bool TryCompose(const std::string& type, const XmlNode* node, const std::string& name,
                DeclarativeUI::SShared& shared, std::unique_ptr<IButton>& result)
{
    // A result from an earlier attempt is never replaced, so the first matching keyword wins.
    if (result != nullptr || type != Composed::TagType::kKeyword)
    {
        return false;
    }
    result = CreateBound<Composed>(node, name, shared);
    return true;
}
} // namespace

std::unique_ptr<IButton> CreateComposedButton(const std::string& type, const XmlNode* node,
                                              const std::string& name,
                                              DeclarativeUI::SShared& shared)
{
    // Stays null when no keyword matches, which Create turns into an error. The return values can
    // be ignored because the pointer already tells the outcome.
    std::unique_ptr<IButton> button;
    TryCompose<MouseGroupIButton>(type, node, name, shared, button);
    TryCompose<ToggleSwitchIButton>(type, node, name, shared, button);
    TryCompose<IconIButton>(type, node, name, shared, button);
    TryCompose<IncrementIButton>(type, node, name, shared, button);
    return button;
}

void IButton::ApplyBinding(const XmlNode* node, DeclarativeUI::SShared& shared,
                           const DeclarativeUI::ParamAttributes& params)
{
    const std::string name = getName().toStdString();
    DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *this, false);
    DeclarativeUI::RegisterButtonParamTooltip(node, shared, this, *this,
                                              shared.GetParamTooltipManager(), params);
}

std::unique_ptr<IButton> IButton::Create(const XmlNode* node, const std::string& name,
                                         DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const std::string type =
        shared.ResolveConstant(ReadAttributeOrDefault("type", node, style, ""));
    std::unique_ptr<IButton> button;
    if (!type.empty())
    {
        button = CreateComposedButton(type, node, name, shared);
        if (button == nullptr)
        {
            KESTAVO_THROW("IButton: Button unknown type='" + type + "'");
        }
    }
    else
    {
        button = CreateBound<IButton>(node, name, shared);
    }
    // Recorded only after creation succeeded, so a type that threw does not appear. A typed button
    // is recorded twice, under the general name and under its type.
    if (shared.IsRecordingUsedComponents())
    {
        shared.RecordUsedComponent("IButton");
        if (!type.empty())
        {
            shared.RecordUsedComponent("IButton_" + type);
        }
    }
    return button;
}
} // namespace Kestavo::JuceKestavoLib
