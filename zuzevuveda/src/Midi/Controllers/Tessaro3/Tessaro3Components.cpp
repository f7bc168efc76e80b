/*
 * Connects the "tqr3_" tags of screen descriptions to functions that build the matching
 * components. The makers share one signature, (node, title, shared), so the builder can call them
 * alike and gets a SysexComponent it owns. Screens, lists, popups and the browser are constructed
 * with the output manager from `shared`; buttons take the title alone, except the controlled one,
 * which also needs a parameter id and a host. Attributes are applied after construction and before
 * the component is returned.
 */
#include "Midi/Controllers/Tessaro3/Tessaro3Components.h"

#include "Midi/Controllers/SysexShared.h"
#include "Midi/Controllers/SysexUIBuilder.h"
#include "Midi/Controllers/Tessaro3/TQR3BackButton.h"
#include "Midi/Controllers/Tessaro3/TQR3BrowseFiltersScreen.h"
#include "Midi/Controllers/Tessaro3/TQR3BrowsePresetsScreen.h"
#include "Midi/Controllers/Tessaro3/TQR3Browser.h"
#include "Midi/Controllers/Tessaro3/TQR3EditPresetScreen.h"
#include "Midi/Controllers/Tessaro3/TQR3KeyboardSettingsScreen.h"
#include "Midi/Controllers/Tessaro3/TQR3MoreMenu.h"
#include "Midi/Controllers/Tessaro3/TQR3PlaylistView.h"
#include "Midi/Controllers/Tessaro3/TQR3Popup.h"
#include "Midi/Controllers/Tessaro3/TQR3Screen2L.h"
#include "Midi/Controllers/Tessaro3/TQR3SysexButton.h"
#include "Midi/Controllers/Tessaro3/TQR3SysexButtonControlled.h"
#include "Utils/XMLUtils.h"
#include "xml_tools.h"

#include <memory>
#include <string>

namespace Kestavo::ZuzevuvEda
{
namespace
{
/** The maker of a two-line screen class: (title, manager), then the description's attributes. */
template <typename Screen>
std::unique_ptr<SysexComponent> MakeTwoLineScreen(const XmlNode& node, const std::string& title,
                                                  SysexShared& shared)
{
    // Works for a class derived from SysexComponent that has a (title, manager) constructor and
    // SetScreenAttributes; a class without them fails to compile when its maker is registered
    // below.
    auto screen = std::make_unique<Screen>(title, shared.GetOutputHWManager());
    screen->SetScreenAttributes(&node, shared);
    return screen;
}

/** The maker of a list screen class: (title, manager); lists read no attributes of their own. */
template <typename Screen>
std::unique_ptr<SysexComponent> MakeListScreen(const XmlNode& /*node*/, const std::string& title,
                                               SysexShared& shared)
{
    return std::make_unique<Screen>(title, shared.GetOutputHWManager());
}

std::unique_ptr<SysexComponent> MakePopup(const XmlNode& node, const std::string& title,
                                          SysexShared& shared)
{
    auto popup = std::make_unique<TQR3Popup>(title, shared.GetOutputHWManager());
    popup->SetScreenAttributes(&node, shared);
    // Passes an address, not a copy, so `shared` has to stay alive for as long as the popup uses
    // it.
    popup->SetShared(&shared);
    const XmlAttribute* kind =
        JuceKestavoLib::GetAttributeFromNodeOrStyle("event-type", &node, nullptr);
    // Without the attribute the kind is kPlain, and AttributeText is not called on a null pointer.
    popup->SetKind(kind != nullptr ? TQR3Popup::KindFromName(JuceKestavoLib::AttributeText(kind))
                                   : TQR3Popup::kPlain);
    return popup;
}

std::unique_ptr<SysexComponent> MakePresetScreen(const XmlNode& node, const std::string& title,
                                                 SysexShared& shared)
{
    auto screen = std::make_unique<TQR3BrowsePresetsScreen>(title, shared.GetOutputHWManager());
    screen->SetScreenAttributes(&node, shared);
    // This further flag is what sets the maker apart from MakeTwoLineScreen, which reads nothing
    // after SetScreenAttributes.
    screen->SetHotswapSlot(JuceKestavoLib::ReadBoolAttribute("is-hotswap-slot", &node, nullptr,
                                                             false, shared.GetDoubleConstants()));
    return screen;
}

std::unique_ptr<SysexComponent> MakeBrowser(const XmlNode& /*node*/, const std::string& title,
                                            SysexShared& shared)
{
    // The same steps as MakeListScreen: the node is not read.
    return std::make_unique<TQR3Browser>(title, shared.GetOutputHWManager());
}

std::unique_ptr<SysexComponent> MakeButton(const XmlNode& node, const std::string& title,
                                           SysexShared& shared)
{
    // Constructed without an index, and DisplayImpl sends nothing for as long as there is none.
    auto button = std::make_unique<TQR3SysexButton>(title);
    button->SetAttributes(&node, shared);
    return button;
}

std::unique_ptr<SysexComponent> MakeBackButton(const XmlNode& node, const std::string& title,
                                               SysexShared& shared)
{
    auto button = std::make_unique<TQR3BackButton>(title);
    button->SetAttributes(&node, shared);
    // Comes after SetAttributes so that it has the last word, whatever the description sets.
    button->SetMonostable(true);
    return button;
}

std::unique_ptr<SysexComponent> MakeControlledButton(const XmlNode& node, const std::string& title,
                                                     SysexShared& shared)
{
    // Two steps lead to the id: constants in the attribute text are resolved first, then the
    // resulting name is looked up. If the lookup gives -1, the constructor throws and no button is
    // made.
    const std::string param = shared.ResolveConstant(GetRequiredAttribute(&node, "param"));
    OutputHWManager* manager = shared.GetOutputHWManager();
    // Without a manager the host is null. The button is still built, but it listens to no
    // parameter and its value text stays empty.
    auto button = std::make_unique<TQR3SysexButtonControlled>(
        title, shared.ResolveParamName(param),
        manager != nullptr ? manager->GetControllerHost() : nullptr);
    button->SetAttributes(&node, shared);
    return button;
}
} // namespace

// The tags are matched as text against the descriptions, so one renamed here must be renamed there
// as well. Note that "tqr3_buttoncontrolled" has no underscore before "controlled".
void RegisterTessaro3Components()
{
    // The makers are plain functions that keep no state of their own; what they need comes in with
    // each call. A template maker is registered once for each screen class, under that class's own
    // tag.
    SysexUIBuilder::RegisterComponentMaker("tqr3_screen2l", &MakeTwoLineScreen<TQR3Screen2L>);
    SysexUIBuilder::RegisterComponentMaker("tqr3_browse_presets", &MakePresetScreen);
    SysexUIBuilder::RegisterComponentMaker("tqr3_popup", &MakePopup);
    SysexUIBuilder::RegisterComponentMaker("tqr3_keyboard_settings",
                                           &MakeTwoLineScreen<TQR3KeyboardSettingsScreen>);
    SysexUIBuilder::RegisterComponentMaker("tqr3_edit_preset",
                                           &MakeTwoLineScreen<TQR3EditPresetScreen>);
    SysexUIBuilder::RegisterComponentMaker("tqr3_browser", &MakeBrowser);
    SysexUIBuilder::RegisterComponentMaker("tqr3_button", &MakeButton);
    SysexUIBuilder::RegisterComponentMaker("tqr3_back_button", &MakeBackButton);
    SysexUIBuilder::RegisterComponentMaker("tqr3_buttoncontrolled", &MakeControlledButton);
    SysexUIBuilder::RegisterComponentMaker("tqr3_browse_filters",
                                           &MakeListScreen<TQR3BrowseFiltersScreen>);
    SysexUIBuilder::RegisterComponentMaker("tqr3_playlist_view", &MakeListScreen<TQR3PlaylistView>);
    SysexUIBuilder::RegisterComponentMaker("tqr3_more_menu", &MakeListScreen<TQR3MoreMenu>);
}
} // namespace Kestavo::ZuzevuvEda
