/*
 * Fills a catalogue that maps GUI XML tag names to functions building the matching widget, and
 * sets the two makers of tooltip managers. Registration builds no widget: it stores small
 * callables, and a widget's static Create runs when a request is handed to one of them. Two
 * templates produce these callables, and they differ only in whether Create also receives the MIDI
 * assignment manager of the requesting builder. Several tags may share one widget class, in which
 * case Create still gets the XML node of the request.
 */
#include "widgets/BasicWidgets.h"

#include "DeclarativeUI/UIBuilder.h"
#include "DeclarativeUI/WidgetFactory.h"
#include "widgets/ButtonControlled.h"
#include "widgets/CableInput.h"
#include "widgets/CableManager.h"
#include "widgets/CableOutput.h"
#include "widgets/CircularButton.h"
#include "widgets/CodeBox.h"
#include "widgets/Combobox.h"
#include "widgets/ComboboxCustom.h"
#include "widgets/ConfirmationButton.h"
#include "widgets/DoubleSlider.h"
#include "widgets/HoverableSlider.h"
#include "widgets/Joystick.h"
#include "widgets/ModulableButton.h"
#include "widgets/ParamLabel.h"
#include "widgets/ParamTextDisplay.h"
#include "widgets/SCList.h"
#include "widgets/Scales.h"
#include "widgets/Slider.h"
#include "widgets/Spinner.h"
#include "widgets/TextBox.h"
#include "widgets/TooltipManager.h"
#include "widgets/VuMeterClip.h"
#include "widgets/VuMeterPeakDisplay.h"
#include "widgets/buttons/Button.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using DeclarativeUI::SmartComponent;
using DeclarativeUI::WidgetCreator;
using DeclarativeUI::WidgetRequest;

// Widget needs a static Create taking the node, the name and the shared data, with a result that
// converts to a unique_ptr of SmartComponent. The lambda captures nothing, so the creator can
// outlive this call.
template <class Widget> WidgetCreator Created()
{
    return [](const WidgetRequest& request) -> std::unique_ptr<SmartComponent>
    { return Widget::Create(request.mNode, request.mName, request.mShared); };
}

// The bound buttons take part in MIDI learn as the other controlled widgets do.
template <class Widget> WidgetCreator CreatedLearnable()
{
    // The manager is read from the request's builder at each creation, not captured at
    // registration, so one catalogue can serve builders with different managers. For example, a
    // "fader" request ends in Slider::Create with that builder's manager as fourth argument.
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
    // Uses the plain creator although it can be bound to a parameter: TextBox::Create is called
    // without a MIDI assignment manager.
    catalogue.Register("textbox-controlled", Created<TextBox>());
    catalogue.Register("codebox", Created<CodeBox>());
    catalogue.Register("joystick", CreatedLearnable<Joystick>());
    catalogue.Register("param-label", Created<ParamLabel>());
    catalogue.Register("spinner", Created<Spinner>());
    catalogue.Register("sclist", Created<SCList>());
    catalogue.Register("cablemanager", Created<CableManager>());
    catalogue.Register("cableinput", Created<CableInput>());
    catalogue.Register("cableoutput", Created<CableOutput>());
    // The stand-alone sliders: "knob" and "fader" are one widget.
    catalogue.Register("knob", CreatedLearnable<Slider>());
    catalogue.Register("fader", CreatedLearnable<Slider>());
    catalogue.Register("double_knob", CreatedLearnable<DoubleSlider>());
    catalogue.Register("double_fader", CreatedLearnable<DoubleSlider>());
    catalogue.Register("hoverable_knob", CreatedLearnable<HoverableSlider>());
    catalogue.Register("paramtext", Created<ParamTextDisplay>());
    catalogue.Register("modbutton", CreatedLearnable<ModulableButton>());
    catalogue.Register("confirmationbutton", CreatedLearnable<ConfirmationButton>());
    catalogue.Register("vumeterclip", Created<VuMeterClip>());
    catalogue.Register("vumeterpeak", Created<VuMeterPeakDisplay>());
    // The tooltip managers of the shared components "text_tooltip" (a bubble of its own) and
    // "messagemanager" (aimed at the bar).
    DeclarativeUI::SharedComponentMakers& shared = catalogue.GetSharedMakers();
    // The makers are assigned through a reference to the catalogue's own set; with a copy they
    // would be lost on return.
    shared.mTextTooltipManager = [](SmartComponent* messageManager)
        -> std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    {
        // Null is a valid argument here and selects the manager that shows its own bubble.
        if (messageManager == nullptr)
        {
            return std::make_unique<TextTooltipManager>();
        }
        return std::make_unique<TextTooltipManager>(messageManager);
    };
    // Takes a reference, unlike the text maker, so a caller must have a message component and
    // there is no fallback.
    shared.mParamTooltipManager =
        [](SmartComponent& messageManager) -> std::unique_ptr<DeclarativeUI::ParamTooltipManager>
    { return std::make_unique<ParamTooltipManager>(&messageManager); };
}
} // namespace Kestavo::JuceKestavoLib
