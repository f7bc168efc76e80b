/*
 * Fills a creator catalogue with the screen widgets, pairing a string key with a callable that
 * builds the widget from a request. Most entries use the local Created template, which forwards
 * node, name and shared state to the class's static Create. The others use CreatedLearnable, the
 * address of a Create template or a lambda of their own where the arguments or the kind of request
 * differ. Registration builds no widget; that happens when a stored creator is called with a
 * request.
 */
#include "widgets/screens/ScreenWidgets.h"

#include "DeclarativeUI/builder/CreatedLearnable.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "widgets/displays/MsegRegenDrawingFeature.h"
#include "widgets/screens/CircularBandsViewer.h"
#include "widgets/screens/CustomShapedComponent.h"
#include "widgets/screens/DistortionScreen.h"
#include "widgets/screens/EQSpectrum.h"
#include "widgets/screens/EnvFollowerVisualizer.h"
#include "widgets/screens/EnvelopeShapeScreen.h"
#include "widgets/screens/FeedbackTracer.h"
#include "widgets/screens/GLAnimatedImage.h"
#include "widgets/screens/GraduationComponent.h"
#include "widgets/screens/LfoShapeScreen.h"
#include "widgets/screens/LoFiFilterScreen.h"
#include "widgets/screens/LoopableMultipointEnvelopEditor.h"
#include "widgets/screens/MatrixHighlight.h"
#include "widgets/screens/MatrixLine.h"
#include "widgets/screens/MsegPanelManager.h"
#include "widgets/screens/MsegPresetBrowser.h"
#include "widgets/screens/MultiBandEQ.h"
#include "widgets/screens/MultiModeBiquadScreen.h"
#include "widgets/screens/OrvexFilterScreen.h"
#include "widgets/screens/PhaserFilterScreen.h"
#include "widgets/screens/SampleMarker.h"
#include "widgets/screens/Spectrum.h"
#include "widgets/screens/StreamFeedbackTracer.h"
#include "widgets/screens/SyncedTimeRuler.h"
#include "widgets/screens/TarvoFilterScreen.h"
#include "widgets/screens/TimeRuler.h"
#include "widgets/screens/TranceGateSequencerEditor.h"
#include "widgets/screens/VelocityViewer.h"
#include "widgets/screens/VocalFilterComponentXY.h"
#include "widgets/screens/VostrelleWaveDrawer.h"
#include "widgets/screens/WaveformDisplay.h"
#include "widgets/screens/XYPad.h"
#include "widgets/screens/XYParameterPin.h"
#include "widgets/screens/ZarizuvAzurodOduviz.h"
#include "widgets/screens/ZoomRuler.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::SmartComponent;
using DeclarativeUI::WidgetCreator;
using DeclarativeUI::WidgetRequest;

namespace
{
// The screens whose creation function takes (node, name, SShared).
template <class Widget> WidgetCreator Created()
{
    // The lambda captures nothing, so the creator depends only on the request it is given. The
    // explicit return type converts the pointer to the concrete class into one to the base, so
    // Widget must derive publicly from SmartComponent and its Create must accept these three
    // arguments.
    return [](const WidgetRequest& request) -> std::unique_ptr<SmartComponent>
    { return Widget::Create(request.mNode, request.mName, request.mShared); };
}
} // namespace

// A new screen needs its header included above and one entry here under a key not yet used in this
// list. No entry relies on another, so their order carries no meaning within this function.
void RegisterScreenWidgets(DeclarativeUI::CreatorCatalogue& catalogue)
{
    // The key is an independent string, not derived from the class name: "circular-bands-view"
    // builds a CircularBandsViewer. Renaming a class therefore leaves its key as it is, while
    // changing a key changes the name requests have to use.
    catalogue.Register("spectrum", Created<Spectrum>());
    catalogue.Register("eq_spectrum", Created<EQSpectrum>());
    catalogue.Register("streamfeedbacktracer", Created<StreamFeedbackTracer>());
    catalogue.Register("env-follower-visualizer", Created<EnvFollowerVisualizer>());
    catalogue.Register("circular-bands-view", Created<CircularBandsViewer>());
    catalogue.Register("zoomruler", Created<ZoomRuler>());
    catalogue.Register("timeruler", Created<TimeRuler>());
    catalogue.Register("syncedtimeruler", Created<SyncedTimeRuler>());
    // For example, a request through this entry calls SampleMarker::Create with the node, name and
    // shared state; the resulting unique_ptr to SampleMarker becomes a unique_ptr to
    // SmartComponent, and the caller owns the widget.
    catalogue.Register("samplemarker", Created<SampleMarker>());
    catalogue.Register("feedbacktracer", Created<FeedbackTracer>());
    // Create takes just the name here, so the Created template does not fit. The result is wrapped
    // explicitly so that the lambda returns an owning base pointer.
    catalogue.Register(
        "glanimatedimage", [](const WidgetRequest& request)
        { return std::unique_ptr<SmartComponent>(GLAnimatedImage::Create(request.mName)); });
    // This entry and the next instantiate the same Create template and differ in the editor type:
    // the plain editor here, the one wrapped in MsegRegenDrawingFeature below. The function's
    // address is registered directly, so its signature has to suit WidgetCreator.
    catalogue.Register("loopablemultisegment",
                       &BasicMultiPointEnvelopEditor::Create<LoopableMultipointEnvelopEditor>);
    catalogue.Register("regen-drawing_loopablemultisegment",
                       &BasicMultiPointEnvelopEditor::Create<
                           MsegRegenDrawingFeature<LoopableMultipointEnvelopEditor>>);
    catalogue.Register("xypad", DeclarativeUI::CreatedLearnable<XYPad>());
    catalogue.Register("xyparameterpin", DeclarativeUI::CreatedLearnable<XYParameterPin>());
    catalogue.Register("vocalfilter", DeclarativeUI::CreatedLearnable<VocalFilterComponentXY>());
    catalogue.Register("custom-shaped-component", Created<CustomShapedComponent>());
    catalogue.Register("waveformdisplay", Created<WaveformDisplay>());
    catalogue.Register("vostrelle-wavedrawer", Created<VostrelleWaveDrawer>());
    catalogue.Register("multibandeq", Created<MultiBandEQ>());
    catalogue.Register(
        "lfoscreen", [](const WidgetRequest& request)
        { return LfoShapeScreen::Create(request.mNode, request.mName, request.mShared); });
    // No include above is named after GrainShapeScreen or TranceGateShapeScreen; their
    // declarations come in through another header, which matters when pruning includes.
    catalogue.Register("grainshapescreen", Created<GrainShapeScreen>());
    catalogue.Register("trancegateshapescreen", Created<TranceGateShapeScreen>());
    catalogue.Register("msegpresetbrowser", Created<MsegPresetBrowser>());
    // Registered through RegisterAction with an ActionRequest instead of a WidgetRequest, so
    // neither Created nor the WidgetCreator type applies to it.
    catalogue.RegisterAction(
        "msegpanelmanager", [](const DeclarativeUI::ActionRequest& request)
        { return MsegPanelManager::Create(request.mNode, request.mName, request.mShared); });
    catalogue.Register("filterscreen_multimode", Created<MultiModeBiquadScreen>());
    catalogue.Register("matrixline", DeclarativeUI::CreatedLearnable<MatrixLine>());
    catalogue.Register("matrixhighlight", Created<MatrixHighlight>());
    catalogue.Register("trance-gate-sequencer-editor", Created<TranceGateSequencerEditor>());
    catalogue.Register("distortion-screen", Created<DistortionScreen>());
    // This creator and the one for "velocityviewer" construct the widget from its name alone; the
    // request's node and shared state do not reach the constructor.
    catalogue.Register("graduation", [](const WidgetRequest& request)
                       { return std::make_unique<GraduationComponent>(request.mName); });
    catalogue.Register("velocityviewer", [](const WidgetRequest& request)
                       { return std::make_unique<VelocityViewer>(request.mName); });
    // The "filterscreen_" prefix is merely part of the key: each such entry names its own class,
    // and nothing here selects a filter type at run time.
    catalogue.Register("filterscreen_lofi", Created<LoFiFilterScreen>());
    catalogue.Register("filterscreen_phaser", Created<PhaserFilterScreen>());
    catalogue.Register("filterscreen_tarvo", Created<TarvoFilterScreen>());
    catalogue.Register("vezoridivevu_rivavov", Created<ZarizuvAzurodOduviz>());
    catalogue.Register("filterscreen_orvex", Created<OrvexFilterScreen>());
}
} // namespace Kestavo::JuceKestavoLib
