/*
 * Fills the catalogue that turns an XML element name into a display widget. Each entry pairs a
 * name with a creator that receives the WidgetRequest and returns the new component to the caller
 * as its owner. Most creators come from the Created template; the others are written out because
 * their widget needs different arguments or a change to the request.
 */
#include "widgets/displays/DisplayWidgets.h"

#include "DeclarativeUI/builder/WidgetFactory.h"
#include "widgets/displays/BasicMultiPointEnvelopEditor.h"
#include "widgets/displays/CopyIcon.h"
#include "widgets/displays/FileNavigator.h"
#include "widgets/displays/ImageVuMeter.h"
#include "widgets/displays/LoggerOutputView.h"
#include "widgets/displays/MsegRegenDrawingFeature.h"
#include "widgets/displays/PartialSelector.h"
#include "widgets/displays/SoftVuMeter.h"
#include "widgets/displays/VuMeter.h"
#include "widgets/displays/WebBrowser.h"
#include "widgets/displays/ZoomableComponent.h"
#include "widgets/displays/ZoomableHeader.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::SmartComponent;
using DeclarativeUI::WidgetCreator;
using DeclarativeUI::WidgetRequest;

namespace
{
// The widgets whose creation function takes (node, name, SShared).
template <class Widget> WidgetCreator Created()
{
    // The explicit return type turns the pointer to the concrete widget into one to
    // SmartComponent, so one template fits every widget with this Create signature. Nothing is
    // captured; all input comes from the request.
    return [](const WidgetRequest& request) -> std::unique_ptr<SmartComponent>
    { return Widget::Create(request.mNode, request.mName, request.mShared); };
}
} // namespace

void RegisterDisplayWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    catalogue.Register("zoomablecomponent", Created<ZoomableComponent>());
    catalogue.Register("zoomableheader", Created<ZoomableHeader>());
    // The meters' "optionalcolor" children are data, never components.
    catalogue.Register("softvumeter",
                       [](const WidgetRequest& request) -> std::unique_ptr<SmartComponent>
                       {
                           // Written into the request itself, so the caller that owns it can see
                           // that the child elements are not to be built.
                           request.mBuildChildren = false;
                           return SoftVuMeter::Create(request.mNode, request.mName,
                                                      request.mShared);
                       });
    catalogue.Register("imagevumeter", Created<ImageVuMeter>());
    catalogue.Register("vumeter", Created<VuMeter>());
    catalogue.Register("file_navigator", Created<FileNavigator>());
    catalogue.Register("logger_output", Created<LoggerOutputView>());
    catalogue.Register("partialselector", Created<PartialSelector>());
    catalogue.Register("copyicon", Created<CopyIcon>());
    // This Create is registered directly, with no adapter around it.
    catalogue.Register("multisegment", &BasicMultiPointEnvelopEditor::Create<>);
    // The browser takes its name alone; the creator passes on neither the node nor the shared
    // state.
    catalogue.Register("webbrowser", [](const WidgetRequest& request)
                       { return WebBrowser::Create(request.mName); });
    // The same editor under a second name, with the regen drawing feature as template argument.
    catalogue.Register("regen-drawing_multisegment",
                       &BasicMultiPointEnvelopEditor::Create<
                           MsegRegenDrawingFeature<BasicMultiPointEnvelopEditor>>);
}
} // namespace Kestavo::JuceKestavoLib
