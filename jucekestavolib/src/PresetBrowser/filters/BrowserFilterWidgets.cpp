/*
 * Maps the element names of the browser's filter widgets to functions that build them. Registering
 * creates no widget: the catalogue receives a creator for each name, and a widget is built when
 * its creator is called with a request.
 */
#include "PresetBrowser/filters/BrowserFilterWidgets.h"

#include "DeclarativeUI/builder/WidgetFactory.h"
#include "PresetBrowser/filters/ActiveFiltersComponent.h"
#include "PresetBrowser/filters/EditableButton.h"
#include "PresetBrowser/filters/EditableSmartFilledComponent.h"
#include "PresetBrowser/filters/SimpleFilledComponent.h"
#include "PresetBrowser/filters/SmartFilledBank.h"
#include "PresetBrowser/filters/SmartFilledComponent.h"
#include "PresetBrowser/filters/SmartFilledIcon.h"
#include "PresetBrowser/filters/SmartFilledTypes.h"
#include "PresetBrowser/filters/SmartFilledWithImage.h"
#include "PresetBrowser/filters/SmartSearchBar.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using DeclarativeUI::SmartComponent;
using DeclarativeUI::WidgetCreator;
using DeclarativeUI::WidgetRequest;

// Makes a creator for any Widget with a static Create that takes the node, the name and the shared
// state and returns a pointer convertible to SmartComponent's; a type without one doesn't compile.
// The lambda captures nothing, so it can safely outlive this call.
template <class Widget> WidgetCreator Created()
{
    return [](const WidgetRequest& request) -> std::unique_ptr<SmartComponent>
    { return Widget::Create(request.mNode, request.mName, request.mShared); };
}
} // namespace

// A request for "activefilterscomponent", for example, ends in ActiveFiltersComponent::Create. A
// new widget needs its header above and a line here.
void RegisterBrowserFilterWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    catalogue.Register("editablebutton", Created<EditableButton>());
    catalogue.Register("smartsearchbar", Created<SmartSearchBar>());
    catalogue.Register("simplefilledcomponent", Created<SimpleFilledComponent>());
    catalogue.Register("smartfilledcomponent", Created<SmartFilledComponent>());
    catalogue.Register("editablesmartfilledcomponent", Created<EditableSmartFilledComponent>());
    catalogue.Register("smartfilledicon", Created<SmartFilledIcon>());
    catalogue.Register("smartfilledtypes", Created<SmartFilledTypes>());
    catalogue.Register("smartfilledwithimage", Created<SmartFilledWithImage>());
    catalogue.Register("activefilterscomponent", Created<ActiveFiltersComponent>());
    catalogue.Register("smartfilledbankimage", Created<SmartFilledBankImage>());
    catalogue.Register("smartfilledbanklist", Created<SmartFilledBankList>());
}
} // namespace Kestavo::JuceKestavoLib
