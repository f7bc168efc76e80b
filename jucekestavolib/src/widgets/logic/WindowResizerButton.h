#pragma once

#include "DeclarativeUI/builder/ResolutionState.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "widgets/basic/ButtonControlled.h"
#include "widgets/frame/IWindowResizer.h"
#include "widgets/frame/buttons/Button.h"
#include "xml_tools.h"

#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
class IMidiAssignmentManager;

namespace DeclarativeUI
{
class SShared;
class UIBuilder;
} // namespace DeclarativeUI

/** "width-resize" and "height-resize" of the element or its predefined style (integers over the
    numeric constants, 0 when absent). */
ResizerAttributes ReadResizerAttributes(const XmlNode* node, DeclarativeUI::SShared& shared);

/**
 * What both window resizer buttons share beyond IWindowResizer: the builder's resolution
 * listener (each change of resolution applies the step again while the button is on) and the
 * button's own toggle notification. The builder is not owned; it tells the button when it goes
 * first. @thread message
 */
class WindowResizerLink : public DeclarativeUI::IResolutionListener
{
public:
    explicit WindowResizerLink(IWindowResizer& resizer)
        : mResizer(resizer)
    {
    }

    /** Registers with the builder's resolution listeners (in creation order). */
    void ListenToResolutions(DeclarativeUI::UIBuilder& builder);
    /** Unregisters; nothing when the builder went already. */
    void StopListeningToResolutions();

    void OnResolutionChanged() override { mResizer.ApplyCurrentState(); }

    void OnResolutionSourceDeleted() override { mBuilder = nullptr; }

    DeclarativeUI::UIBuilder* GetBuilder() const { return mBuilder; }

protected:
    ~WindowResizerLink() = default;

private:
    IWindowResizer& mResizer;
    DeclarativeUI::UIBuilder* mBuilder = nullptr;
};

/**
 * "windowresizerbutton": a Button whose own toggle state grows the editor while it is on.
 * Nothing is resized before the whole GUI is built; from then on every change of state resizes
 * once. @thread message
 */
class WindowResizerButton : public Button,
                            public DeclarativeUI::ISmartComponentListener,
                            public IWindowResizer,
                            public WindowResizerLink
{
public:
    WindowResizerButton(const std::string& name, bool toggle);
    /** Stops the retry and the listening before the button goes. */
    ~WindowResizerButton() override;

    /** The resize step, the toggle attributes and, with "is-icon", the icon. */
    static std::unique_ptr<WindowResizerButton> Create(const XmlNode* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared);

    /** The button's toggle signals, then listens to itself and applies its state. */
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;

    void onSmartComponentStateChanged(DeclarativeUI::SmartComponent* component) override;
};

/**
 * "windowresizerbuttoncontrolled": built as "buttoncontrolled" is, its state following a
 * parameter, so a preset or host automation that switches the parameter resizes the editor too.
 * @thread message
 */
class WindowResizerButtonControlled : public ButtonControlled,
                                      public DeclarativeUI::ISmartComponentListener,
                                      public IWindowResizer,
                                      public WindowResizerLink
{
public:
    WindowResizerButtonControlled(const std::string& name, bool toggle,
                                  DeclarativeUI::IParameterControllerGenerator* generator,
                                  int32_t parameterId);
    ~WindowResizerButtonControlled() override;

    /** The resize step, then the element as the factory builds a "buttoncontrolled" one. */
    static std::unique_ptr<WindowResizerButtonControlled> Create(const XmlNode* node,
                                                                 const std::string& name,
                                                                 DeclarativeUI::SShared& shared,
                                                                 IMidiAssignmentManager* midi);

    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;

    void onSmartComponentStateChanged(DeclarativeUI::SmartComponent* component) override;
};
} // namespace Kestavo::JuceKestavoLib
