#include "widgets/BasicWidgets.h"

#include "DeclarativeUI/UIBuilder.h"
#include "DeclarativeUI/WidgetFactory.h"
#include "widgets/ButtonControlled.h"
#include "widgets/CircularButton.h"
#include "widgets/CodeBox.h"
#include "widgets/Combobox.h"
#include "widgets/ComboboxCustom.h"
#include "widgets/ParamTextDisplay.h"
#include "widgets/Scales.h"
#include "widgets/TextBox.h"
#include "widgets/TooltipManager.h"
#include "widgets/buttons/Button.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using DeclarativeUI::SmartComponent;
using DeclarativeUI::WidgetCreator;
using DeclarativeUI::WidgetRequest;

template <class Widget> WidgetCreator Created()
{
    return [](const WidgetRequest& request) -> std::unique_ptr<SmartComponent>
    { return Widget::Create(request.mNode, request.mName, request.mShared); };
}

// The bound buttons take part in MIDI learn as the other controlled widgets do.
template <class Widget> WidgetCreator CreatedLearnable()
{
    return [](const WidgetRequest& request) -> std::unique_ptr<SmartComponent>
    {
        return Widget::Create(request.mNode, request.mName, request.mShared,
                              request.mBuilder.GetMidiAssignmentManager());
    };
}
} // namespace

void RegisterBasicWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    catalogue.Register("combobox", Created<Combobox>());
    catalogue.Register("combobox-custom", Created<ComboboxCustom>());
    catalogue.Register("button", Created<Button>());
    catalogue.Register("icon-button", Created<Button>());
    catalogue.Register("buttoncontrolled", CreatedLearnable<ButtonControlled>());
    catalogue.Register("icon-buttoncontrolled", CreatedLearnable<ButtonControlled>());
    catalogue.Register("circularbutton", CreatedLearnable<CircularButton>());
    catalogue.Register("scales", Created<Scales>());
    catalogue.Register("textbox", Created<TextBox>());
    catalogue.Register("textbox-controlled", Created<TextBox>());
    catalogue.Register("codebox", Created<CodeBox>());
    catalogue.Register("paramtext", Created<ParamTextDisplay>());
    // The tooltip managers of the shared components "text_tooltip" (a bubble of its own) and
    // "messagemanager" (aimed at the bar).
    DeclarativeUI::SharedComponentMakers& shared = catalogue.GetSharedMakers();
    shared.mTextTooltipManager = [](SmartComponent* messageManager)
        -> std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    {
        if (messageManager == nullptr)
        {
            return std::make_unique<TextTooltipManager>();
        }
        return std::make_unique<TextTooltipManager>(messageManager);
    };
    shared.mParamTooltipManager =
        [](SmartComponent& messageManager) -> std::unique_ptr<DeclarativeUI::ParamTooltipManager>
    { return std::make_unique<ParamTooltipManager>(&messageManager); };
}
} // namespace Kestavo::JuceKestavoLib
