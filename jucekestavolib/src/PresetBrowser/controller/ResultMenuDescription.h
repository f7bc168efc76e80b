#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/** The context menu the browser controller offers for the selected result rows: the result list
    shows the main menu under the title, then each submenu under its title (in title order).
    The items' actions hold what they need by value. @thread message */
struct ResultMenuDescription
{
    std::string title;
    juce::PopupMenu menu;
    std::map<std::string, juce::PopupMenu> submenus;
    bool flag = false;
};
} // namespace Kestavo::JuceKestavoLib
