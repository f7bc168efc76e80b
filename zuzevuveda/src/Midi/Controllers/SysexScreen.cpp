/*
 * Lets a screen be sent or rebuilt through named slots, once its constructor has found the
 * controller browser it needs.
 */
#include "Midi/Controllers/SysexScreen.h"

#include "CException.h"
#include "Midi/OutputHWManager.h"

#include <utility>

namespace Kestavo::ZuzevuvEda
{
SysexScreen::SysexScreen(std::string name, OutputHWManager* manager)
    : SysexComponent(std::move(name))
    , mControllerBrowser(manager != nullptr ? manager->GetControllerBrowser() : nullptr)
{
    if (mControllerBrowser == nullptr)
    {
        KESTAVO_THROW("[SYXML] Controller browser not initialized ");
    }
    RegisterSlot<void()>("DisplayScreen", [this] { Display(true); });
    // The two update slots differ only in the flag handed to the subclass's UpdateContent;
    // DisplayScreen sends without rebuilding.
    RegisterSlot<void()>("UpdateScreenContent", [this] { UpdateContent(false); });
    RegisterSlot<void()>("UpdateScreenContentAndDisplay", [this] { UpdateContent(true); });
}

SysexScreen::~SysexScreen() = default;
} // namespace Kestavo::ZuzevuvEda
