/*
 * Fills the catalogue that maps GUI XML element names to creation functions. RegisterFrameWidgets
 * only stores the functions; each one runs later, for a request, and takes what it needs from it.
 * Widgets whose static Create fits go through the Created template, the others have lambdas that
 * call another function or add their own wiring. UIBuilderScaleCorner gives the scale corner
 * access to the resolutions and the root component of a UIBuilder.
 */
#include "widgets/frame/FrameWidgets.h"

#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "widgets/frame/ATopLevelComponent.h"
#include "widgets/frame/AWindow.h"
#include "widgets/frame/AutoScrollLabel.h"
#include "widgets/frame/CurveEditor.h"
#include "widgets/frame/CurveSmallView.h"
#include "widgets/frame/MessageManager.h"
#include "widgets/frame/OpenGLRenderedSmartComponent.h"
#include "widgets/frame/ResizableCornerComponent.h"
#include "widgets/frame/StatusBarCreation.h"
#include "widgets/frame/buttons/IButton.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::SmartComponent;
using DeclarativeUI::WidgetCreator;
using DeclarativeUI::WidgetRequest;

const std::vector<DeclarativeUI::ResolutionEntry>& UIBuilderScaleCorner::GetResolutions() const
{
    return mBuilder.GetResolutions();
}

void UIBuilderScaleCorner::SetResolution(size_t index)
{
    const std::vector<DeclarativeUI::ResolutionEntry>& resolutions = mBuilder.GetResolutions();
    // An index past the end is ignored and leaves the resolution as it is.
    if (index < resolutions.size())
    {
        // A copy: the change may read the list again.
        const std::string name = resolutions[index].name;
        mBuilder.SetResolution(name);
    }
}

SmartComponent* UIBuilderScaleCorner::GetRootComponent()
{
    return mBuilder.GetRootComponent();
}

namespace
{
// The widgets whose creation function takes (node, name, SShared).
template <class Widget> WidgetCreator Created()
{
    // The lambda captures nothing, so it can be stored and called at any later time.
    // Widget::Create has to return a pointer that converts to one of SmartComponent.
    return [](const WidgetRequest& request) -> std::unique_ptr<SmartComponent>
    { return Widget::Create(request.mNode, request.mName, request.mShared); };
}
} // namespace

void RegisterFrameWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    catalogue.Register("toplevel", Created<ATopLevelComponent>());
    catalogue.Register("window", Created<AWindow>());
    catalogue.Register("ibutton",
                       [](const WidgetRequest& request) -> std::unique_ptr<SmartComponent>
                       {
                           std::unique_ptr<IButton> button =
                               IButton::Create(request.mNode, request.mName, request.mShared);
                           // A bound button takes part in MIDI learn as the other controlled
                           // widgets do.
                           if (button->IsBound())
                           {
                               // Init gets a raw pointer to the button. It stays valid when the
                               // button is returned, because moving a unique_ptr hands over the
                               // ownership and leaves the object at its address.
                               button->GetMidiAssignable().Init(
                                   request.mBuilder.GetMidiAssignmentManager(), button.get(),
                                   button->GetController());
                           }
                           return button;
                       });
    catalogue.Register("resizablecornercomponent", Created<ResizableCornerComponent>());
    catalogue.Register("scalecornercomponent",
                       [](const WidgetRequest& request) -> std::unique_ptr<SmartComponent>
                       {
                           // Create needs the adapter's address, so the adapter is made before the
                           // corner. Handing it to KeepBuilder afterwards leaves that address
                           // unchanged; if the local pointer kept it, the adapter would be
                           // destroyed when the lambda returns.
                           auto builder = std::make_unique<UIBuilderScaleCorner>(request.mBuilder);
                           std::unique_ptr<ScaleCornerComponent> corner =
                               ScaleCornerComponent::Create(request.mNode, request.mName,
                                                            request.mShared, builder.get());
                           corner->KeepBuilder(std::move(builder));
                           return corner;
                       });
    catalogue.Register("statusbar",
                       [](const WidgetRequest& request) -> std::unique_ptr<SmartComponent>
                       { return CreateStatusBar(request.mNode, request.mName, request.mShared); });
    catalogue.Register("progressbar",
                       [](const WidgetRequest& request) -> std::unique_ptr<SmartComponent> {
                           return CreateProgressBar(request.mNode, request.mName, request.mShared);
                       });
    catalogue.Register(
        "circularstatusbar",
        [](const WidgetRequest& request) -> std::unique_ptr<SmartComponent>
        { return CreateCircularStatusBar(request.mNode, request.mName, request.mShared); });
    catalogue.Register("autoscroll-label", Created<AutoScrollLabel>());
    catalogue.Register("curve-small-view", Created<CurveSmallView>());
    catalogue.Register("curve-editor", Created<CurveEditor>());
    // Only the name is passed on here; the node is not read.
    catalogue.Register("opengl-smartcomponent",
                       [](const WidgetRequest& request) -> std::unique_ptr<SmartComponent>
                       { return std::make_unique<OpenGLRenderedSmartComponent>(request.mName); });
    // Not registered under an element name but set as a shared maker, whose request also carries
    // the root and the hosted flag.
    catalogue.GetSharedMakers().mMessageManager =
        [](const DeclarativeUI::MessageManagerRequest& request) -> std::unique_ptr<SmartComponent>
    {
        std::unique_ptr<MessageManager> bar =
            MessageManager::Create(request.mNode, request.mName, request.mShared);
        // Without a root no render context is set here, while the hosted flag is passed on either
        // way.
        if (request.mRoot != nullptr)
        {
            bar->SetGLContext(request.mRoot->FindRenderContext());
        }
        bar->SetHosted(request.mHosted);
        return bar;
    };
}
} // namespace Kestavo::JuceKestavoLib
