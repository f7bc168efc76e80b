/*
 * Fills the widget factory's catalogue with one creator per widget name, so that building a view
 * from its description needs no knowledge of the concrete classes. A creator is a small function
 * that takes a request (node, name and shared state) and returns a newly owned component. Widgets
 * that take part in MIDI learn go through CreatedLearnable, the others through the local Created
 * template. The same call also installs the makers of the two tooltip managers, which are not
 * looked up by name but kept as function members in the catalogue's shared makers.
 */
#include "widgets/basic/BasicWidgets.h"

#include "DeclarativeUI/builder/CreatedLearnable.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "widgets/basic/ButtonControlled.h"
#include "widgets/basic/CableInput.h"
#include "widgets/basic/CableManager.h"
#include "widgets/basic/CableOutput.h"
#include "widgets/basic/CircularButton.h"
#include "widgets/basic/CodeBox.h"
#include "widgets/basic/Combobox.h"
#include "widgets/basic/ComboboxCustom.h"
#include "widgets/basic/ConfirmationButton.h"
#include "widgets/basic/DoubleSlider.h"
#include "widgets/basic/DynaList.h"
#include "widgets/basic/HoverableSlider.h"
#include "widgets/basic/Joystick.h"
#include "widgets/basic/ModulableButton.h"
#include "widgets/basic/ParamLabel.h"
#include "widgets/basic/ParamTextDisplay.h"
#include "widgets/basic/SCList.h"
#include "widgets/basic/Scales.h"
#include "widgets/basic/Slider.h"
#include "widgets/basic/Spinner.h"
#include "widgets/basic/TextBox.h"
#include "widgets/basic/TooltipManager.h"
#include "widgets/basic/VuMeterClip.h"
#include "widgets/basic/VuMeterPeakDisplay.h"
#include "widgets/frame/buttons/Button.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using DeclarativeUI::SmartComponent;
using DeclarativeUI::WidgetCreator;
using DeclarativeUI::WidgetRequest;
// The bound buttons and sliders take part in MIDI learn as the other controlled widgets do.
using DeclarativeUI::CreatedLearnable;

// Adapts a widget's static three-argument Create to the common creator signature; ownership passes
// to the caller as a base pointer. A class whose Create needs the MIDI manager as well, as
// ButtonControlled's does, will not compile with this template and has to be registered through
// CreatedLearnable.
template <class Widget> WidgetCreator Created()
{
    return [](const WidgetRequest& request) -> std::unique_ptr<SmartComponent>
    { return Widget::Create(request.mNode, request.mName, request.mShared); };
}
} // namespace

void RegisterBasicWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    catalogue.Register("combobox", Created<Combobox>());
    catalogue.Register("combobox-custom", Created<ComboboxCustom>());
    catalogue.Register("button", Created<Button>());
    catalogue.Register("icon-button", Created<Button>());
    // Both names share one creator because the widget tells them apart itself:
    // ButtonControlled::ReadAttributes compares the element name with "icon-buttoncontrolled".
    // Renaming the key here means changing that comparison too, or the icon attributes are no
    // longer read unless "is-icon" is set.
    catalogue.Register("buttoncontrolled", CreatedLearnable<ButtonControlled>());
    catalogue.Register("icon-buttoncontrolled", CreatedLearnable<ButtonControlled>());
    catalogue.Register("circularbutton", CreatedLearnable<CircularButton>());
    catalogue.Register("scales", Created<Scales>());
    catalogue.Register("textbox", Created<TextBox>());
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
    catalogue.Register("dynalist", Created<DynaList>());
    // The tooltip managers of the shared components "text_tooltip" (a bubble of its own) and
    // "messagemanager" (aimed at the bar).
    DeclarativeUI::SharedComponentMakers& shared = catalogue.GetSharedMakers();
    // The makers are assigned through a reference, so they land in the catalogue itself and not in
    // a copy. They capture nothing and can therefore outlive this function.
    shared.mTextTooltipManager = [](SmartComponent* messageManager)
        -> std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    {
        // A null message manager is a valid request here and selects the constructor without a
        // target.
        if (messageManager == nullptr)
        {
            return std::make_unique<TextTooltipManager>();
        }
        return std::make_unique<TextTooltipManager>(messageManager);
    };
    // This maker takes a reference, so unlike the text one it has no null case to handle.
    shared.mParamTooltipManager =
        [](SmartComponent& messageManager) -> std::unique_ptr<DeclarativeUI::ParamTooltipManager>
    { return std::make_unique<ParamTooltipManager>(&messageManager); };
}
} // namespace Kestavo::JuceKestavoLib
