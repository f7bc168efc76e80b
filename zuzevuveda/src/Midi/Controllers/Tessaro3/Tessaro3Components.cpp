#include "Midi/Controllers/Tessaro3/Tessaro3Components.h"

#include "Midi/Controllers/SysexShared.h"
#include "Midi/Controllers/SysexUIBuilder.h"
#include "Midi/Controllers/Tessaro3/TQR3BrowseFiltersScreen.h"
#include "Midi/Controllers/Tessaro3/TQR3BrowsePresetsScreen.h"
#include "Midi/Controllers/Tessaro3/TQR3EditPresetScreen.h"
#include "Midi/Controllers/Tessaro3/TQR3KeyboardSettingsScreen.h"
#include "Midi/Controllers/Tessaro3/TQR3MoreMenu.h"
#include "Midi/Controllers/Tessaro3/TQR3PlaylistView.h"
#include "Midi/Controllers/Tessaro3/TQR3Popup.h"
#include "Midi/Controllers/Tessaro3/TQR3Screen2L.h"
#include "Utils/XMLUtils.h"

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
    popup->SetShared(&shared);
    const XmlAttribute* kind =
        JuceKestavoLib::GetAttributeFromNodeOrStyle("event-type", &node, nullptr);
    popup->SetKind(kind != nullptr ? TQR3Popup::KindFromName(JuceKestavoLib::AttributeText(kind))
                                   : TQR3Popup::kPlain);
    return popup;
}

std::unique_ptr<SysexComponent> MakePresetScreen(const XmlNode& node, const std::string& title,
                                                 SysexShared& shared)
{
    auto screen = std::make_unique<TQR3BrowsePresetsScreen>(title, shared.GetOutputHWManager());
    screen->SetScreenAttributes(&node, shared);
    screen->SetHotswapSlot(JuceKestavoLib::ReadBoolAttribute("is-hotswap-slot", &node, nullptr,
                                                             false, shared.GetDoubleConstants()));
    return screen;
}
} // namespace

void RegisterTessaro3Components()
{
    SysexUIBuilder::RegisterComponentMaker("tqr3_screen2l", &MakeTwoLineScreen<TQR3Screen2L>);
    SysexUIBuilder::RegisterComponentMaker("tqr3_browse_presets", &MakePresetScreen);
    SysexUIBuilder::RegisterComponentMaker("tqr3_popup", &MakePopup);
    SysexUIBuilder::RegisterComponentMaker("tqr3_keyboard_settings",
                                           &MakeTwoLineScreen<TQR3KeyboardSettingsScreen>);
    SysexUIBuilder::RegisterComponentMaker("tqr3_edit_preset",
                                           &MakeTwoLineScreen<TQR3EditPresetScreen>);
    SysexUIBuilder::RegisterComponentMaker("tqr3_browse_filters",
                                           &MakeListScreen<TQR3BrowseFiltersScreen>);
    SysexUIBuilder::RegisterComponentMaker("tqr3_playlist_view", &MakeListScreen<TQR3PlaylistView>);
    SysexUIBuilder::RegisterComponentMaker("tqr3_more_menu", &MakeListScreen<TQR3MoreMenu>);
}
} // namespace Kestavo::ZuzevuvEda
