#include "Samples/SampleWidgets.h"

#include "DeclarativeUI/builder/WidgetFactory.h"
#include "Samples/SampleWaveformViewer.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
void RegisterSampleWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    catalogue.Register(
        "samplewaveformviewer",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return SampleWaveformViewer::Create(request.mNode, request.mName, request.mShared); });
}
} // namespace Kestavo::JuceKestavoLib
