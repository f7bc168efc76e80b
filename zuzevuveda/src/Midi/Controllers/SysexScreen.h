#pragma once

#include "Midi/Controllers/SysexComponent.h"

#include <string>

namespace Kestavo::ZuzevuvEda
{
class IControllerBrowser;
class OutputHWManager;

/**
 * A screen of the keyboard: a component that rebuilds its content on demand. It takes the
 * controller browser from the hardware feedback manager when it is made, so the browser must have
 * been built (and registered itself there) before any screen.
 *
 * Slots: "DisplayScreen", "UpdateScreenContent", "UpdateScreenContentAndDisplay". @thread message
 */
class SysexScreen : public SysexComponent
{
public:
    /** Throws "[SYXML] Controller browser not initialized " without manager or browser. */
    SysexScreen(std::string name, OutputHWManager* manager);
    ~SysexScreen() override;

    /** Rebuilds the content; sends it when display is set. */
    virtual void UpdateContent(bool display) = 0;

    IControllerBrowser* GetControllerBrowser() const { return mControllerBrowser; }

protected:
    IControllerBrowser* mControllerBrowser = nullptr; // not owned
};
} // namespace Kestavo::ZuzevuvEda
