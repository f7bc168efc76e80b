/*
 * Connects XML widget names and the two sample memory kinds to the functions that build them.
 * Registration only stores small lambdas; each one runs later, when a component is requested, and
 * passes the node and shared build context to the matching Create. Widgets come back with unique
 * ownership, memories with shared ownership.
 */
#include "Samples/SampleWidgets.h"

#include "DeclarativeUI/builder/ActionFactory.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "DeclarativeUI/core/SShared.h"
#include "Samples/MultiSampleMemory.h"
#include "Samples/SampleLoader.h"
#include "Samples/SampleViewer.h"
#include "Samples/SampleWaveformViewer.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The builder's root component: the owner below which a memory finds its message popup. */
DeclarativeUI::SmartComponent* RootOf(DeclarativeUI::SShared& shared)
{
    // Null without a builder, and that null is handed on as the memory's owner.
    DeclarativeUI::UIBuilder* builder = shared.GetBuilder();
    return builder != nullptr ? builder->GetRootComponent() : nullptr;
}
} // namespace

void RegisterSampleWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    // The lambdas capture nothing, so they depend on no object from the time of registration.
    catalogue.Register(
        "samplewaveformviewer",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return SampleWaveformViewer::Create(request.mNode, request.mName, request.mShared); });
    catalogue.Register(
        "sampleviewer",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return SampleViewer::Create(request.mNode, request.mName, request.mShared); });
    catalogue.Register(
        "discretesampleviewer",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return DiscreteSampleViewer::Create(request.mNode, request.mName, request.mShared); });

    catalogue.Register(
        "sampleloader",
        [](const DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<DeclarativeUI::SmartComponent>
        { return SampleLoader::Create(request.mNode, request.mName, request.mShared); });

    // Memories are not widgets of the catalogue's name table; each kind has its own maker slot
    // here.
    DeclarativeUI::SharedComponentMakers& makers = catalogue.GetSharedMakers();
    // RootOf is called when the memory is made, not at registration, so it sees the root component
    // of the build in progress.
    makers.mMultiSampleMemory =
        [](const XmlNode* node,
           DeclarativeUI::SShared& shared) -> std::shared_ptr<DeclarativeUI::ISampleMemory>
    { return MultiSampleMemory::Create(node, shared, RootOf(shared)); };
    makers.mSwappableSampleMemory =
        [](const XmlNode* node,
           DeclarativeUI::SShared& shared) -> std::shared_ptr<DeclarativeUI::ISampleMemory>
    { return SwappableSampleMemory::Create(node, shared, RootOf(shared)); };
}
} // namespace Kestavo::JuceKestavoLib
