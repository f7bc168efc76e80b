#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/**
 * The show step of a popup menu that a widget builds: it shows the built menu and answers the id
 * of the chosen item, 0 when the menu was dismissed. Widgets build their menus in one function and
 * hand them to a chooser, so tests can install one that reads the menu
 * (juce::PopupMenu::MenuItemIterator) and answers without showing anything. @thread message
 */
using MenuChooser = std::function<int(const juce::PopupMenu& menu)>;

/** The menu shown modally at the target (null: at the mouse), waited for. */
inline int ShowMenuModally(const juce::PopupMenu& menu, juce::Component* target)
{
    juce::PopupMenu::Options options;
    if (target != nullptr)
    {
        options = options.withTargetComponent(target);
    }
    // showMenu is not const; the copy is the menu as built.
    juce::PopupMenu shown(menu);
    return shown.showMenu(options);
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
