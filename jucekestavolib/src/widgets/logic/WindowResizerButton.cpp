/*
 * Gives two toggle buttons, one plain and one bound to a parameter, the ability to resize the
 * window. Both follow the same path: Create copies the size attributes into the button,
 * InitAfterAllGUILoaded makes the button a listener of itself and applies its current state, and
 * later state changes reach ResizeWindow through onSmartComponentStateChanged. WindowResizerLink
 * keeps at most one registration with a UIBuilder, which the destructors give back.
 */
#include "widgets/logic/WindowResizerButton.h"

#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"

#include <limits>

namespace Kestavo::JuceKestavoLib
{
// Shared by both Create methods, so the two kinds of button accept the same attributes with the
// same limits, 0 to 2147483647, from the node or its predefined style.
ResizerAttributes ReadResizerAttributes(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    ResizerAttributes attributes;
    attributes.mWidthResize =
        ReadOptionalNumberAttribute<int32_t>("width-resize", node, style, 0, kMax, &constants);
    attributes.mHeightResize =
        ReadOptionalNumberAttribute<int32_t>("height-resize", node, style, 0, kMax, &constants);
    return attributes;
}

void WindowResizerLink::ListenToResolutions(DeclarativeUI::UIBuilder& builder)
{
    // Drops any earlier registration first, so a second call, even with the same builder, leaves
    // exactly one. The builder is not owned and must stay alive until StopListeningToResolutions.
    StopListeningToResolutions();
    mBuilder = &builder;
    builder.AddResolutionListener(this);
}

void WindowResizerLink::StopListeningToResolutions()
{
    if (mBuilder != nullptr)
    {
        mBuilder->RemoveResolutionListener(this);
        // Cleared so that a repeated call does nothing; the destructors can call this whether or
        // not listening ever began.
        mBuilder = nullptr;
    }
}

WindowResizerButton::WindowResizerButton(const std::string& name, bool toggle)
    : Button(name, toggle)
    , ISmartComponentListener(name)
    , IWindowResizer(static_cast<ButtonBase&>(*this))
    , WindowResizerLink(static_cast<IWindowResizer&>(*this))
{
}

WindowResizerButton::~WindowResizerButton()
{
    // Timer, builder and listener list are let go while the button is still whole, so none of them
    // can call into a partly destroyed object.
    stopTimer();
    StopListeningToResolutions();
    RemoveListener(this);
}

std::unique_ptr<WindowResizerButton> WindowResizerButton::Create(const XmlNode* node,
                                                                 const std::string& name,
                                                                 DeclarativeUI::SShared& shared)
{
    // Read before the button is made, so an error in these attributes leaves no half-configured
    // button behind.
    const ResizerAttributes step = ReadResizerAttributes(node, shared);
    const ToggleAttributes toggle = GetToggleAttribute(node, shared);
    auto button = std::make_unique<WindowResizerButton>(name, toggle.mToggle);
    // Assigns only the ResizerAttributes part of the button; the cast keeps the other bases out of
    // it.
    static_cast<ResizerAttributes&>(*button) = step;
    button->SetToggleAttributes(toggle);
    const XmlNode* style = shared.GetPredefinedStyle(node);
    if (ReadBoolAttribute("is-icon", node, style, false, shared.GetDoubleConstants()))
    {
        button->SetIconAttributes(GetIconAttribute(node, shared));
    }
    return button;
}

void WindowResizerButton::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    // The base's initialisation may end with this button deleted; the checker notices that without
    // touching the button.
    const juce::Component::BailOutChecker checker(this);
    Button::InitAfterAllGUILoaded(shared);
    if (checker.shouldBailOut())
    {
        return;
    }
    // Added only after the base is done, so state changes made during its initialisation don't
    // resize anything. The state they lead to is applied once, by the next call.
    AddListener(this);
    ApplyCurrentState();
}

void WindowResizerButton::onSmartComponentStateChanged(DeclarativeUI::SmartComponent* component)
{
    // Reacts to the button's own changes only, should it ever be registered with another
    // component.
    if (component == this)
    {
        ResizeWindow(FindRenderContext(), GetToggleState());
    }
}

WindowResizerButtonControlled::WindowResizerButtonControlled(
    const std::string& name, bool toggle, DeclarativeUI::IParameterControllerGenerator* generator,
    int32_t parameterId)
    : ButtonControlled(name, toggle, generator, parameterId)
    , ISmartComponentListener(name)
    , IWindowResizer(static_cast<ButtonBase&>(*this))
    , WindowResizerLink(static_cast<IWindowResizer&>(*this))
{
}

WindowResizerButtonControlled::~WindowResizerButtonControlled()
{
    // The same order as in WindowResizerButton, for the same reason.
    stopTimer();
    StopListeningToResolutions();
    RemoveListener(this);
}

std::unique_ptr<WindowResizerButtonControlled>
WindowResizerButtonControlled::Create(const XmlNode* node, const std::string& name,
                                      DeclarativeUI::SShared& shared, IMidiAssignmentManager* midi)
{
    const ResizerAttributes step = ReadResizerAttributes(node, shared);
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const int32_t id = DeclarativeUI::ControlledParamId(params);
    // An id of -1 means that no parameter was resolved. This button cannot work without one, so
    // creation stops here, before the object exists.
    if (id == -1)
    {
        ThrowRequiredAttribute("param", name);
    }
    const ToggleAttributes toggle = GetToggleAttribute(node, shared);
    auto button = std::make_unique<WindowResizerButtonControlled>(
        name, toggle.mToggle, shared.GetParameterControllerGenerator(), id);
    // Only the size step is set here; toggle, parameter and MIDI settings go through
    // ReadAttributes.
    static_cast<ResizerAttributes&>(*button) = step;
    button->ReadAttributes(node, shared, toggle, params, midi);
    return button;
}

void WindowResizerButtonControlled::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    // Guards against deletion during the base's initialisation, as in the plain button.
    const juce::Component::BailOutChecker checker(this);
    ButtonControlled::InitAfterAllGUILoaded(shared);
    if (checker.shouldBailOut())
    {
        return;
    }
    AddListener(this);
    ApplyCurrentState();
}

void WindowResizerButtonControlled::onSmartComponentStateChanged(
    DeclarativeUI::SmartComponent* component)
{
    if (component == this)
    {
        // Repeats the plain button's handler, so a change to one belongs in the other as well.
        ResizeWindow(FindRenderContext(), GetToggleState());
    }
}
} // namespace Kestavo::JuceKestavoLib
