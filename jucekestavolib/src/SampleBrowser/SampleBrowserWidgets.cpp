/*
 * Ties seven widget names to the static Create functions of the sample browser classes, covering
 * both generations of lists and browsers plus the folder explorer. Registration builds no widget:
 * a creator's body runs only when it is called with a request, whose node, name and shared state
 * it passes on unchanged. The creators capture nothing, so they depend on no object that must
 * outlive this call.
 */
#include "SampleBrowser/SampleBrowserWidgets.h"

#include "DeclarativeUI/builder/WidgetFactory.h"
#include "SampleBrowser/NewSampleBankList.h"
#include "SampleBrowser/NewSampleBrowser.h"
#include "SampleBrowser/NewSampleList.h"
#include "SampleBrowser/SampleBankList.h"
#include "SampleBrowser/SampleBrowser.h"
#include "SampleBrowser/SampleFolderExplorer.h"
#include "SampleBrowser/SampleList.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
// Each creator spells out its return type because Create returns a pointer to the widget's own
// class; the conversion to the common SmartComponent pointer happens in the return, which gives
// all the creators one signature. A new widget needs the same form and a name not used here yet.
void RegisterSampleBrowserWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    catalogue.Register(
        "samplebanklist",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return SampleBankList::Create(request.mNode, request.mName, request.mShared); });
    catalogue.Register("samplelist",
                       [](const DeclarativeUI::WidgetRequest& request)
                           -> std::unique_ptr<DeclarativeUI::SmartComponent> {
                           return SampleList::Create(request.mNode, request.mName, request.mShared);
                       });
    catalogue.Register(
        "newsamplebanklist",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return NewSampleBankList::Create(request.mNode, request.mName, request.mShared); });
    catalogue.Register(
        "newsamplebrowser",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return NewSampleBrowser::Create(request.mNode, request.mName, request.mShared); });
    catalogue.Register(
        "newsamplelist",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return NewSampleList::Create(request.mNode, request.mName, request.mShared); });
    // The explorer derives from NewSampleList but has its own Create, which also sets up the
    // folder indent and the open path.
    catalogue.Register(
        "samplefolderexplorer",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return SampleFolderExplorer::Create(request.mNode, request.mName, request.mShared); });
    catalogue.Register(
        "samplebrowser",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return SampleBrowser::Create(request.mNode, request.mName, request.mShared); });
}
} // namespace Kestavo::JuceKestavoLib
