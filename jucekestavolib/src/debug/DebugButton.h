#pragma once

#include "widgets/frame/buttons/Button.h"

#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class ISmartComponentListener;
} // namespace DeclarativeUI

namespace Debug
{
/** The "on" colour of the developer panels' buttons. */
inline constexpr uint32_t kDebugButtonOnArgb = 0xFF00BCFAu;

/**
 * A button of the developer panels: a push button (SetToggle(true) makes it flip) named `name`
 * showing `text`, reacting on its whole rectangle, in the palette colour "popupmenu-bg" while off
 * and kDebugButtonOnArgb while on, its text in "popupmenu-text"; `listener` hears it, and it is
 * shown in `parent`. The caller owns it. @thread message
 */
std::unique_ptr<Button> CreateDebugButton(juce::Component& parent,
                                          DeclarativeUI::ISmartComponentListener* listener,
                                          const std::string& name, const std::string& text);
} // namespace Debug
} // namespace Kestavo::JuceKestavoLib
