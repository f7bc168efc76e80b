#include "GUI/JucedUIBuilder.h"

#include "CException.h"
#include "ControllerFixture.h"
#include "DeclarativeUI/Signals/RegistryEntry.h"
#include "DeclarativeUI/builder/AboutPanel.h"
#include "DeclarativeUI/builder/ActionTags.h"
#include "DeclarativeUI/builder/CpuMeter.h"
#include "DeclarativeUI/builder/SmartComponentOver.h"
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "DeclarativeUI/buildercore/WidgetTags.h"
#include "DeclarativeUI/components/DropComponentMouseGroup.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/components/SmartComponentMouseGroup.h"
#include "EditorShots.h"
#include "GLTestWindow.h"
#include "GUI/JucedGuiParamController.h"
#include "KestavoProcessor/ProcessDataManager.h"
#include "MemorySamplesManager.h"
#include "ModalDismisser.h"
#include "MultiColumnBrowser/LocalPresetComboboxBrowser.h"
#include "MultiColumnBrowser/LocalPresetManager.h"
#include "MultiColumnBrowser/MCBBrowserItem.h"
#include "MultiColumnBrowser/MCBBrowserListContainer.h"
#include "MultiColumnBrowser/MCBDispatcher.h"
#include "MultiColumnBrowser/MCBFileBrowser.h"
#include "MultiColumnBrowser/MCBSeparator.h"
#include "MultiColumnBrowser/MCBToolbarBrowser.h"
#include "MultiColumnBrowser/MiniFileBrowser.h"
#include "Orvanta/widgets/StoreResultList.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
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
#include "PresetBrowser/page/DropPresetComponent.h"
#include "PresetBrowser/page/PresetBrowser.h"
#include "PresetBrowser/page/PresetInfoViewer.h"
#include "PresetBrowser/page/PresetsResultList.h"
#include "PresetBrowser/page/PresetsResultListHeader.h"
#include "PresetBrowser/page/SearchResultDialog.h"
#include "PresetBrowser/page/SmartSearchBarPresetBrowser.h"
#include "PresetBrowser/presetui/IPresetSavePopup.h"
#include "PresetBrowser/presetui/PresetLoaderComponent.h"
#include "PresetBrowser/presetui/PresetManagerBase.h"
#include "PresetBrowser/presetui/PresetMultiLoaderComponent.h"
#include "PresetBrowser/save/BrowserCombobox.h"
#include "PresetBrowser/save/PresetSavePopup.h"
#include "PresetBrowser/toolbar/BrowserToolbarPreset.h"
#include "PresetBrowser/toolbar/SimpleBrowserToolbarPreset.h"
#include "RecordingBrowserViews.h"
#include "RecordingLocalPresetManager.h"
#include "Resources.h"
#include "SampleBrowser/NewSampleBankList.h"
#include "SampleBrowser/NewSampleBrowser.h"
#include "SampleBrowser/NewSampleList.h"
#include "SampleBrowser/SampleBankList.h"
#include "SampleBrowser/SampleBrowser.h"
#include "SampleBrowser/SampleFolderExplorer.h"
#include "SampleBrowser/SampleList.h"
#include "Samples/MultiSampleMemory.h"
#include "Samples/SampleLoader.h"
#include "Samples/SampleViewer.h"
#include "Samples/SampleWaveformViewer.h"
#include "ScriptedFileChooser.h"
#include "SignalRecorder.h"
#include "TempFolder.h"
#include "TestRootView.h"
#include "Tutorials/TutoFocusComponent.h"
#include "Tutorials/TutoListComponent.h"
#include "Tutorials/TutoTextDisplay.h"
#include "Tutorials/TutoZoneSelection.h"
#include "VST3/BaseControllerTestAccess.h"
#include "VST3/ChangeSources.h"
#include "Vocabulary/ProductTable.h"
#include "XmlDocument.h"
#include "actions/AnimatedLayout.h"
#include "actions/DataDispatcher.h"
#include "actions/DiscreteParamConverter.h"
#include "actions/Expression.h"
#include "actions/FilePathFormatter.h"
#include "actions/FunctionGenerator.h"
#include "actions/Layout.h"
#include "actions/MultipleStepComponentAnimator.h"
#include "actions/ParamBlockModifier.h"
#include "actions/Positionner.h"
#include "actions/ResizableTabbedGroup.h"
#include "actions/SlidingTabbedGroup.h"
#include "actions/TabbedGroup.h"
#include "actions/UnisonPolyConstrainer.h"
#include "actions/ViewLinked.h"
#include "dialogs/input/BrowserComboboxMessagePopup.h"
#include "dialogs/input/SampleMissingPopup.h"
#include "dialogs/input/TextInputPopup.h"
#include "easing/Easing.h"
#include "graphics/GLRenderContext.h"
#include "graphics/KestavoImageManager.h"
#include "graphics/feedback/FeedbackStreamBuffer.h"
#include "lookandfeel/AColour.h"
#include "lookandfeel/ALookAndFeel.h"
#include "math/FloatToString.h"
#include "math/mapping/ValueRange.h"
#include "midi_widgets/KestavoToolbarMidiConfig.h"
#include "midi_widgets/MidiAssignmentColumns.h"
#include "midi_widgets/MidiAssignmentResultList.h"
#include "midi_widgets/MidiAssignmentResultListHeader.h"
#include "rootview/ViewComp.h"
#include "sounddesign/SoundDesignerWindow.h"
#include "userpreset_views/NewPlaylistButton.h"
#include "userpreset_views/PlaylistComponent.h"
#include "userpreset_views/PlaylistLiveComponent.h"
#include "userpreset_views/PlaylistLivePanel.h"
#include "userpreset_views/PlaylistsMenu.h"
#include "userpreset_views/TagsListComponent.h"
#include "widget_actions/Animation.h"
#include "widget_actions/ExclusiveComboboxValue.h"
#include "widget_actions/GroupVoiceManager.h"
#include "widget_actions/MiniPresetManager.h"
#include "widgets/basic/ButtonControlled.h"
#include "widgets/basic/CableInput.h"
#include "widgets/basic/CableManager.h"
#include "widgets/basic/CableOutput.h"
#include "widgets/basic/CircularButton.h"
#include "widgets/basic/CodeBox.h"
#include "widgets/basic/Combobox.h"
#include "widgets/basic/ComboboxCustom.h"
#include "widgets/basic/ConfirmationButton.h"
#include "widgets/basic/DoubleSlider.h"
#include "widgets/basic/DynaList.h"
#include "widgets/basic/HoverableSlider.h"
#include "widgets/basic/Joystick.h"
#include "widgets/basic/ModulableButton.h"
#include "widgets/basic/ParamLabel.h"
#include "widgets/basic/ParamTextDisplay.h"
#include "widgets/basic/SCList.h"
#include "widgets/basic/Scales.h"
#include "widgets/basic/Slider.h"
#include "widgets/basic/Spinner.h"
#include "widgets/basic/TextBox.h"
#include "widgets/basic/TextBoxControlled.h"
#include "widgets/basic/TooltipManager.h"
#include "widgets/basic/VuMeterClip.h"
#include "widgets/basic/VuMeterPeakDisplay.h"
#include "widgets/containers/ComponentFlasher.h"
#include "widgets/containers/DraggableSlot.h"
#include "widgets/containers/Flex.h"
#include "widgets/containers/Glower.h"
#include "widgets/containers/Shadower.h"
#include "widgets/curves/ADSREnvelope.h"
#include "widgets/curves/BasicCurveEditor.h"
#include "widgets/curves/EnvelopeEditor.h"
#include "widgets/curves/EnvelopeMixer.h"
#include "widgets/curves/Histogram.h"
#include "widgets/curves/ModulationCurve.h"
#include "widgets/curves/ParamDataFunctionEditor.h"
#include "widgets/curves/ParamEQEditor.h"
#include "widgets/curves/ReverbScreen.h"
#include "widgets/curves/RhythmicPatternEditor.h"
#include "widgets/curves/Ribbon.h"
#include "widgets/curves/StepSequencer.h"
#include "widgets/curves/VelocityCurveEditor.h"
#include "widgets/curves/deprecated/BrowsableVelocityEditor.h"
#include "widgets/dialogs/KestavoDialog.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/dialogs/OkCancelDialog.h"
#include "widgets/dialogs/ProgressBarPopup.h"
#include "widgets/displays/BasicMultiPointEnvelopEditor.h"
#include "widgets/displays/CopyIcon.h"
#include "widgets/displays/FileNavigator.h"
#include "widgets/displays/ImageVuMeter.h"
#include "widgets/displays/LoggerOutputView.h"
#include "widgets/displays/MsegRegenDrawingFeature.h"
#include "widgets/displays/OpenGLOscilloscope.h"
#include "widgets/displays/OpenGLSlider.h"
#include "widgets/displays/Oscilloscope.h"
#include "widgets/displays/OscilloscopeTestAccess.h"
#include "widgets/displays/PartialSelector.h"
#include "widgets/displays/SoftVuMeter.h"
#include "widgets/displays/VuMeter.h"
#include "widgets/displays/WebBrowser.h"
#include "widgets/displays/ZoomableComponent.h"
#include "widgets/displays/ZoomableHeader.h"
#include "widgets/frame/ATopLevelComponent.h"
#include "widgets/frame/AWindow.h"
#include "widgets/frame/AutoScrollLabel.h"
#include "widgets/frame/CircularStatusBar.h"
#include "widgets/frame/CurveEditor.h"
#include "widgets/frame/CurveSmallView.h"
#include "widgets/frame/MessageManagerControlled.h"
#include "widgets/frame/OpenGLRenderedSmartComponent.h"
#include "widgets/frame/ProgressBar.h"
#include "widgets/frame/ResizableCornerComponent.h"
#include "widgets/frame/ScaleCornerComponent.h"
#include "widgets/frame/StatusBar.h"
#include "widgets/frame/StatusBarControlled.h"
#include "widgets/frame/buttons/Button.h"
#include "widgets/frame/buttons/Buttons.h"
#include "widgets/frame/buttons/IButton.h"
#include "widgets/keyboards/BlurableComponent.h"
#include "widgets/keyboards/EightPositionsKeyboard.h"
#include "widgets/keyboards/EightPositionsKeyboardKey.h"
#include "widgets/keyboards/EightPositionsKeyboardTestAccess.h"
#include "widgets/keyboards/FreePianoRoll.h"
#include "widgets/keyboards/FreePianoRollRangeDisplay.h"
#include "widgets/keyboards/FreeVelocityRoll.h"
#include "widgets/keyboards/Keyboard.h"
#include "widgets/keyboards/KeyboardKey.h"
#include "widgets/keyboards/KeyboardSelector.h"
#include "widgets/keyboards/KeyboardSelectorTestAccess.h"
#include "widgets/keyboards/Led.h"
#include "widgets/keyboards/PianoRuler.h"
#include "widgets/keyboards/PianoRulerTestAccess.h"
#include "widgets/keyboards/RangeSelector.h"
#include "widgets/keyboards/SoftKeyboard.h"
#include "widgets/logic/CopyBlockComponent.h"
#include "widgets/logic/Cursor.h"
#include "widgets/logic/FileDropTarget.h"
#include "widgets/logic/HighlightContainer.h"
#include "widgets/logic/HighlightMenu.h"
#include "widgets/logic/HighlightOverlay.h"
#include "widgets/logic/LiveClock.h"
#include "widgets/logic/TextLayout.h"
#include "widgets/logic/UndoSystemDisplay.h"
#include "widgets/logic/UndoSystemDisplayList.h"
#include "widgets/logic/WindowResizerButton.h"
#include "widgets/modulation/DestinationEditors.h"
#include "widgets/modulation/EffectPedals.h"
#include "widgets/modulation/ModulationDragDest.h"
#include "widgets/modulation/ModulationDragSource.h"
#include "widgets/modulation/ModulationDragTarget.h"
#include "widgets/modulation/ModuleManager.h"
#include "widgets/modulation/SourceEditors.h"
#include "widgets/modulation/StackableCableIO.h"
#include "widgets/modulation/Stomps.h"
#include "widgets/modulation/VoiceModulator.h"
#include "widgets/screens/CircularBandsViewer.h"
#include "widgets/screens/ClusterFilterScreen.h"
#include "widgets/screens/CombFilterScreen.h"
#include "widgets/screens/CustomShapedComponent.h"
#include "widgets/screens/DistortionScreen.h"
#include "widgets/screens/EQSpectrum.h"
#include "widgets/screens/EQSpectrumTestAccess.h"
#include "widgets/screens/EnvFollowerVisualizer.h"
#include "widgets/screens/EnvelopeShapeScreen.h"
#include "widgets/screens/FeedbackTracer.h"
#include "widgets/screens/FeedbackTracerTestAccess.h"
#include "widgets/screens/FormantFilterScreen.h"
#include "widgets/screens/GLAnimatedImage.h"
#include "widgets/screens/GraduationComponent.h"
#include "widgets/screens/LfoShapeScreen.h"
#include "widgets/screens/LoopableMultipointEnvelopEditor.h"
#include "widgets/screens/MatrixHighlight.h"
#include "widgets/screens/MatrixLine.h"
#include "widgets/screens/MsegPanelManager.h"
#include "widgets/screens/MsegPresetBrowser.h"
#include "widgets/screens/MultiBandEQ.h"
#include "widgets/screens/MultiBandEQTestAccess.h"
#include "widgets/screens/MultiModeBiquadScreen.h"
#include "widgets/screens/OrvexFilterScreen.h"
#include "widgets/screens/PhaserFilterScreen.h"
#include "widgets/screens/SampleMarker.h"
#include "widgets/screens/Spectrum.h"
#include "widgets/screens/SpectrumTestAccess.h"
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
#include "widgets/sliders/ISlider.h"
#include "widgets/sliders/ModulationManagerDest.h"
#include "widgets/sliders/features/WithMagnetism.h"
#include "widgets/sliders/features/WithMappedSensitivity.h"
#include "widgets/sliders/features/WithModulationDisplay.h"
#include "widgets/sliders/features/WithModulationDisplayTestAccess.h"
#include "widgets/sliders/features/WithParamSum.h"
#include "widgets/sliders/features/WithSwitch.h"
#include "widgets/sliders/features/WithSwitchTestAccess.h"
#include "widgets/sliders/views/CurveSlopeSlider.h"
#include "widgets/sliders/views/ImageSlider.h"
#include "widgets/sliders/views/ImageTextSlider.h"
#include "widgets/sliders/views/SlidingKnob.h"
#include "widgets/sliders/views/SoftBar.h"
#include "widgets/sliders/views/SoftBarTestAccess.h"
#include "widgets/sliders/views/SoftImageKnob.h"
#include "widgets/sliders/views/SoftKnob.h"
#include "widgets/sliders/views/TextSlider.h"

#include <algorithm>
#include <atomic>
#include <boost/any.hpp>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <map>
#include <set>
#include <sndfile.h>
#include <sstream>
#include <thread>
#include <tuple>
#include <typeinfo>
#include <unistd.h>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
using JuceKestavoLib::EightPositionsKeyboardTestAccess;
using JuceKestavoLib::EQSpectrumTestAccess;
using JuceKestavoLib::FeedbackTracerTestAccess;
using JuceKestavoLib::KeyboardSelectorTestAccess;
using JuceKestavoLib::MultiBandEQTestAccess;
using JuceKestavoLib::OscilloscopeTestAccess;
using JuceKestavoLib::PianoRulerTestAccess;
using JuceKestavoLib::SoftBarTestAccess;
using JuceKestavoLib::SpectrumTestAccess;
using JuceKestavoLib::WithModulationDisplayTestAccess;
using JuceKestavoLib::WithSwitchTestAccess;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

/** The shared save popup a multi loader needs, counting its openings; the plug-in's own is a
    widget of the preset browser. */
class TestSavePopup : public SmartComponent, public JuceKestavoLib::IPresetSavePopup
{
public:
    using SmartComponent::SmartComponent;

    void SetPresetToSave(const JuceKestavoLib::PresetDataId& identity,
                         JuceKestavoLib::SavePopupListener*, int32_t number) override
    {
        mName = identity.name;
        mNumber = number;
    }

    void ShowSavePopup() override { ++mShown; }

    std::string mName;
    int32_t mNumber = 0;
    int mShown = 0;
};

/** "preset-save-popup" makes a TestSavePopup in the builder's catalogue. */
void AddTestSavePopup(JucedUIBuilder& builder)
{
    builder.GetCreatorCatalogue().Register(
        "preset-save-popup",
        [](const JuceKestavoLib::DeclarativeUI::WidgetRequest& request)
            -> std::unique_ptr<SmartComponent>
        { return std::make_unique<TestSavePopup>(request.mName); });
}

/** Records whether the mouse-down events a widget notifies come from a key and carry the widget
    as their component. */
class RecordingMouseListener : public JuceKestavoLib::DeclarativeUI::ISmartComponentListener
{
public:
    RecordingMouseListener(bool& fromKey, bool& onTheWidget)
        : mFromKey(fromKey)
        , mOnTheWidget(onTheWidget)
    {
    }

    void onSmartComponentMouseDown(SmartComponent* component,
                                   const juce::MouseEvent& event) override
    {
        ++mDowns;
        mFromKey = SmartComponent::IsFromKey(event);
        mOnTheWidget = event.eventComponent == component && event.originalComponent == component;
    }

    int mDowns = 0;

private:
    bool& mFromKey;
    bool& mOnTheWidget;
};

struct CataloguedTag;

class JucedUIBuilderTest : public ControllerFixture
{
protected:
    std::unique_ptr<JucedUIBuilder> MakeBuilder(int32_t slot)
    {
        return std::make_unique<JucedUIBuilder>(
            mController->GetPresetManager(), mController, &mRoot, slot, *mController,
            mController->GetActionController(), mController->GetMappingManager());
    }

    std::unique_ptr<JucedUIBuilder> MakeBuilderFor(SmartComponent& root)
    {
        auto builder = std::make_unique<JucedUIBuilder>(
            mController->GetPresetManager(), mController, &root, 0, *mController,
            mController->GetActionController(), mController->GetMappingManager());
        builder->SetBuildOptions(JucedUIBuilder::kOptionStrictParamNames);
        return builder;
    }

    /** The row's element built under root through the plug-in's builder, in a document of the
        row's constants and actions (null, with the failure recorded, when it does not build). */
    std::unique_ptr<JucedUIBuilder> BuildCataloguedRow(const CataloguedTag& row,
                                                       SmartComponent& root,
                                                       Kestavo::TestSupport::TempFolder& folder);

    static std::string ThrownText(JucedUIBuilder& builder, const std::string& component,
                                  const std::string& name, bool internal)
    {
        try
        {
            builder.GetParamIdFromName(component, name, internal);
        }
        catch (const CException& e)
        {
            return e.what();
        }
        return "nothing thrown";
    }

    SmartComponent mRoot{"root"};
};

/** One element of a catalogued tag, named "T", and the class the plug-in's builder makes of it. */
/** The shared popups of the local preset combo boxes, then the combo box "T". */
constexpr const char* kLocalPresetPopups =
    R"(<text-input-popup title="TextInputPopup" x="0" y="0" w="300" h="160">
         <label title="TextInputPopup Title" x="0" y="0" w="200" h="20"/>
         <label title="TextInputPopup Message" x="0" y="30" w="200" h="20"/>
         <textbox title="TextInputPopup Text Entry" x="0" y="60" w="200" h="20" editable="1"/>
         <ibutton title="TextInputPopup Buttons 1" x="0" y="120" w="80" h="20"/>
       </text-input-popup>
       <message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
         <label title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
         <label title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
         <ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>
       </message-popup>
       <localpresetcombobrowser title="T" x="0" y="0" w="200" h="24" show-save="1"/>)";
constexpr const char* kLocalPresetControlledPopups =
    R"(<text-input-popup title="TextInputPopup" x="0" y="0" w="300" h="160">
         <label title="TextInputPopup Title" x="0" y="0" w="200" h="20"/>
         <label title="TextInputPopup Message" x="0" y="30" w="200" h="20"/>
         <textbox title="TextInputPopup Text Entry" x="0" y="60" w="200" h="20" editable="1"/>
         <ibutton title="TextInputPopup Buttons 1" x="0" y="120" w="80" h="20"/>
       </text-input-popup>
       <message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
         <label title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
         <label title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
         <ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>
       </message-popup>
       <localpresetcombobrowser_controlled title="T" x="0" y="0" w="200" h="24"
         param="LfoWave"/>)";

struct CataloguedTag
{
    const char* mTag;
    const char* mElement;
    const std::type_info& mClass;
    bool mBuiltHidden; // a panel that waits until it opens
    // The document's actions section, for widgets that something declared there links to.
    const char* mActions = nullptr;
    // The document's constants section, for elements that name constants.
    const char* mConstants = nullptr;
};

/** "param-eq" on eighteen continuous parameters of the instrument: the resonator's bands as the
    peaks (frequency, gain, emphasis as Q), the five enabled roles on parameters above 0. */
constexpr const char* kParamEqElement = R"(<param-eq title="T" x="0" y="0" w="501" h="121"
         color="#FFFFC040" freq-lines="3">
         <multiple_params param="VcfCutoff"/><multiple_params param="LfoDelay"/>
         <multiple_params param="LfoRate"/>
         <multiple_params param="Resonator Cutoff 1"/><multiple_params param="Resonator Gain 1"/>
         <multiple_params param="ResEmph1"/><multiple_params param="LfoFade"/>
         <multiple_params param="Resonator Cutoff 2"/><multiple_params param="Resonator Gain 2"/>
         <multiple_params param="ResEmph2"/><multiple_params param="BassSus"/>
         <multiple_params param="Resonator Cutoff 3"/><multiple_params param="Resonator Gain 3"/>
         <multiple_params param="ResEmph3"/><multiple_params param="UpperSus"/>
         <multiple_params param="PhaserRate1"/><multiple_params param="VcfAttack"/>
         <multiple_params param="Crescendo"/>
       </param-eq>)";

constexpr const char* kEffectPedalsElement = R"(<effect-pedals title="T" x="0" y="0" w="300"
         h="100" nb-slots="2" slot-width="100" cable-in-img-path="images/knob_4"
         cable-out-img-path="images/knob_4" cable-direct-out-img-path="images/knob_4"
         cable-link-img-path="images/knob_4" cable-nostomp-img-path="images/knob_41"
         cable-nostomp-direct-img-path="images/knob_42">
         <multiple_params param="Ensemble"/><multiple_params param="Fx1Type"/>
         <multiple_params param="Fx2Type"/>
         <smartcomponent title="Pedal Phaser" x="10" y="40" w="60" h="50" bg-color="#FF6040A0"/>
         <smartcomponent title="Pedal Chorus" x="10" y="40" w="60" h="50" bg-color="#FF40A060"/>
         <smartcomponent title="Effect Analog" x="0" y="40" w="60" h="50" bg-color="#FFA06040"/>
         <smartcomponent title="Effect Digital" x="0" y="40" w="60" h="50" bg-color="#FF4060A0"/>
       </effect-pedals>)";

/** Two stomp slots on the two effect types, each effect's look with its on button last. */
constexpr const char* kStompsElement = R"(<stomps title="T" x="0" y="0" w="200" h="100"
         nb-effects="2">
         <multiple_params param="Fx1Type"/><multiple_params param="Fx2Type"/>
         <smartcomponent title="Effect A1" x="0" y="0" w="90" h="90" bg-color="#FFA06040">
           <button title="On A1" x="10" y="10" w="20" h="20"/></smartcomponent>
         <smartcomponent title="Effect B1" x="0" y="0" w="90" h="90" bg-color="#FF4060A0">
           <button title="On B1" x="10" y="10" w="20" h="20"/></smartcomponent>
         <smartcomponent title="Effect A2" x="100" y="0" w="90" h="90" bg-color="#FFA06040">
           <button title="On A2" x="10" y="10" w="20" h="20"/></smartcomponent>
         <smartcomponent title="Effect B2" x="100" y="0" w="90" h="90" bg-color="#FF4060A0">
           <button title="On B2" x="10" y="10" w="20" h="20"/></smartcomponent>
       </stomps>)";

const CataloguedTag kCataloguedTags[] = {
    {"smartcomponentmousegroup",
     R"(<smartcomponentmousegroup title="T" x="0" y="0" w="40" h="20"/>)",
     typeid(JuceKestavoLib::DeclarativeUI::SmartComponentMouseGroup), false},
    {"dropcomponentmousegroup", R"(<dropcomponentmousegroup title="T" x="0" y="0" w="40" h="20"/>)",
     typeid(JuceKestavoLib::DeclarativeUI::DropComponentMouseGroup), false},
    {"smartcomponentover", R"(<smartcomponentover title="T" x="0" y="0" w="40" h="20"/>)",
     typeid(JuceKestavoLib::DeclarativeUI::SmartComponentOver), false},
    {"aboutpanel", R"(<aboutpanel title="T" x="0" y="0" w="300" h="200"/>)",
     typeid(JuceKestavoLib::DeclarativeUI::AboutPanel), false},
    {"cpumeter", R"(<cpumeter title="T" x="0" y="0" w="60" h="20" param="CPU"/>)",
     typeid(JuceKestavoLib::DeclarativeUI::CpuMeter), false},
    {"toplevel", R"(<toplevel title="T" x="0" y="0" w="200" h="100" bg-color="#FF202020"/>)",
     typeid(JuceKestavoLib::ATopLevelComponent), true},
    {"window", R"(<window title="T" window-title="Window" x="0" y="0" w="200" h="100"/>)",
     typeid(JuceKestavoLib::AWindow), true},
    {"ibutton", R"(<ibutton title="T" x="0" y="0" w="40" h="20" param="Violin"/>)",
     typeid(JuceKestavoLib::IButton), false},
    {"resizablecornercomponent",
     R"(<resizablecornercomponent title="T" x="580" y="380" w="20" h="20"/>)",
     typeid(JuceKestavoLib::ResizableCornerComponent), false},
    {"scalecornercomponent", R"(<scalecornercomponent title="T" x="580" y="380" w="20" h="20"/>)",
     typeid(JuceKestavoLib::ScaleCornerComponent), false},
    {"statusbar", R"(<statusbar title="T" x="0" y="0" w="200" h="20"/>)",
     typeid(JuceKestavoLib::StatusBar), false},
    {"progressbar", R"(<progressbar title="T" x="0" y="0" w="200" h="20" param="VcfCutoff"/>)",
     typeid(JuceKestavoLib::StatusBarControlled<JuceKestavoLib::ProgressBar>), false},
    {"circularstatusbar",
     R"(<circularstatusbar title="T" x="0" y="0" w="80" h="80" radius="30" thickness="4"/>)",
     typeid(JuceKestavoLib::CircularStatusBar), false},
    {"autoscroll-label",
     R"(<autoscroll-label title="T" x="0" y="0" w="100" h="20" text="A description"/>)",
     typeid(JuceKestavoLib::AutoScrollLabel), false},
    {"message-popup", R"(<message-popup title="T MessagePopup" x="0" y="0" w="300" h="200">
         <label title="T MessagePopup Title" x="40" y="0" w="200" h="30"/>
         <label title="T MessagePopup Message" x="20" y="50" w="260" h="40"/>
         <ibutton title="T MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>
       </message-popup>)",
     typeid(JuceKestavoLib::MessagePopup), true},
    {"dialog", R"(<dialog title="T" window-title="Rename" x="0" y="0" w="400" h="150"/>)",
     typeid(JuceKestavoLib::KestavoDialog), true},
    {"okcanceldialog",
     R"(<okcanceldialog title="T" window-title="Delete" label="Sure?" x="0" y="0" w="600"
         h="130"/>)",
     typeid(JuceKestavoLib::OkCancelDialog), true},
    // The curves are bound to a data parameter of the instrument (8 bytes: a 2-point curve).
    {"curve-small-view", R"(<curve-small-view title="T" x="0" y="0" w="96" h="40">
         <multiple_params title="Curve" param="MacroAssignedParamIdChanged"/>
       </curve-small-view>)",
     typeid(JuceKestavoLib::CurveSmallView), false},
    {"curve-editor", R"(<curve-editor title="T" x="0" y="0" w="96" h="40"
         param="MacroAssignedParamIdChanged"/>)",
     typeid(JuceKestavoLib::CurveEditor), false},
    // The combo boxes on a discrete parameter; the custom one opens a window declared before it.
    {"combobox", R"(<combobox title="T" x="0" y="0" w="160" h="24" param="LfoWave"
         display-drop-down="1" display-order="0-3"><submenu title="More" display-order="4"/>
       </combobox>)",
     typeid(JuceKestavoLib::Combobox), false},
    {"combobox-custom", R"(<toplevel title="W" x="0" y="100" w="200" h="150">
           <ibutton title="W_Item1" x="0" y="0" w="100" h="20"/>
         </toplevel>
         <combobox-custom title="T" x="0" y="0" w="160" h="24" param="LfoWave" custom-comp="W"
           rf-alignment="BORI"/>)",
     typeid(JuceKestavoLib::ComboboxCustom), false},
    {"button", R"(<button title="T" x="0" y="0" w="80" h="30" text="Play" bg-color="#FF303030"/>)",
     typeid(JuceKestavoLib::Button), false},
    {"icon-button", R"(<icon-button title="T" x="0" y="0" w="80" h="30" icon-text="&#xF04B;"/>)",
     typeid(JuceKestavoLib::Button), false},
    {"buttoncontrolled", R"(<buttoncontrolled title="T" x="0" y="0" w="80" h="30" param="Trumpet"
         text="Trumpet" bg-color="#FF303030" bg-active-color="#FFE0A040"/>)",
     typeid(JuceKestavoLib::ButtonControlled), false},
    {"icon-buttoncontrolled", R"(<icon-buttoncontrolled title="T" x="0" y="0" w="80" h="30"
         param="Horn" icon-text="&#xF04B;" text="Horn"/>)",
     typeid(JuceKestavoLib::ButtonControlled), false},
    {"circularbutton", R"(<circularbutton title="T" x="0" y="0" w="80" h="30" param="LfoWave"/>)",
     typeid(JuceKestavoLib::CircularButton), false},
    // The scale selector finds its note buttons among its children.
    {"scales", R"(<scales title="T" x="0" y="0" w="360" h="30" param="UserScaleData">
         <multiple_params title="scale-preset" param="ScalePreset"/>
         <ibutton title="T_C" x="0" y="0" w="30" h="30"/>
         <ibutton title="T_C#" x="30" y="0" w="30" h="30"/>
         <ibutton title="T_D" x="60" y="0" w="30" h="30"/>
         <ibutton title="T_D#" x="90" y="0" w="30" h="30"/>
         <ibutton title="T_E" x="120" y="0" w="30" h="30"/>
         <ibutton title="T_F" x="150" y="0" w="30" h="30"/>
         <ibutton title="T_F#" x="180" y="0" w="30" h="30"/>
         <ibutton title="T_G" x="210" y="0" w="30" h="30"/>
         <ibutton title="T_G#" x="240" y="0" w="30" h="30"/>
         <ibutton title="T_A" x="270" y="0" w="30" h="30"/>
         <ibutton title="T_A#" x="300" y="0" w="30" h="30"/>
         <ibutton title="T_B" x="330" y="0" w="30" h="30"/>
       </scales>)",
     typeid(JuceKestavoLib::Scales), false},
    {"textbox", R"(<textbox title="T" x="0" y="0" w="160" h="24" text="Strings"/>)",
     typeid(JuceKestavoLib::TextBox), false},
    // Bound to a discrete parameter, the box shows the item's number.
    {"textbox-controlled",
     R"(<textbox-controlled title="T" x="0" y="0" w="160" h="24" param="LfoWave" data-type="dec"/>)",
     typeid(JuceKestavoLib::TextBoxControlled), false},
    {"codebox", R"(<codebox title="T" x="0" y="0" w="160" h="60"/>)",
     typeid(JuceKestavoLib::CodeBox), false},
    // The pad's first parameter is X, the second Y.
    {"joystick", R"(<joystick title="T" x="0" y="0" w="100" h="100" param="VcfCutoff">
         <multiple_params title="x" param="VcfCutoff"/>
         <multiple_params title="y" param="VcfRes"/>
       </joystick>)",
     typeid(JuceKestavoLib::Joystick), false},
    {"param-label", R"(<param-label title="T" x="0" y="0" w="60" h="20" param="MasterVol"
         min-val="0" max-val="100" unit="%"/>)",
     typeid(JuceKestavoLib::ParamLabel), false},
    {"spinner", R"(<spinner title="T" x="0" y="0" w="20" h="20" period="1" text="&#xF110;"/>)",
     typeid(JuceKestavoLib::Spinner), false},
    // A patch panel of one socket bound to the LFO's wave: unplugged at Triangle, plugged into
    // the output of Ramp Up; its sockets are catalogued with it.
    {"cablemanager", R"(<cablemanager title="T" x="0" y="0" w="300" h="200" nb-inputs="1"
         nb-outputs="2" none-index="0" param="LfoWave">
         <cableinput title="T In 1" x="10" y="10" w="20" h="20" param="LfoWave"/>
         <cableoutput title="T Out 1" x="200" y="10" w="20" h="20" out-target="Triangle"/>
         <cableoutput title="T Out 2" x="200" y="60" w="20" h="20" out-target="Ramp Up"
                      cable-color="#FFE0A040"/>
       </cablemanager>)",
     typeid(JuceKestavoLib::CableManager), false},
    {"cableinput", R"(<cableinput title="T" x="0" y="0" w="20" h="20" param="LfoWave"/>)",
     typeid(JuceKestavoLib::CableInput), false},
    {"cableoutput", R"(<cableoutput title="T" x="0" y="0" w="20" h="20" out-target="Square"/>)",
     typeid(JuceKestavoLib::CableOutput), false},
    {"sclist", R"(<sclist title="T" x="0" y="0" w="100" h="40" active-color="#FFE0A040">
         <label title="T_Item_1" x="0" y="0" w="100" h="20" text="One"/>
         <label title="T_Item_2" x="0" y="20" w="100" h="20" text="Two"/>
       </sclist>)",
     typeid(JuceKestavoLib::SCList), false},
    // The stand-alone sliders; the strips are those StripFolder writes.
    {"knob", R"(<knob title="T" x="0" y="0" w="20" h="20" param="VcfCutoff"
         image="images/knob_4.png"/>)",
     typeid(JuceKestavoLib::Slider), false},
    {"fader", R"(<fader title="T" x="0" y="0" w="20" h="100" param="VcfCutoff"
         style="kVerticalBar" fg-color="#FFE0A040" bg-color="#FF404040"/>)",
     typeid(JuceKestavoLib::Slider), false},
    {"double_knob", R"(<double_knob title="T" x="0" y="0" w="20" h="20" param="VcfCutoff"
         image="images/knob_4.png"><multiple_params param="LfoWave"/></double_knob>)",
     typeid(JuceKestavoLib::DoubleSlider), false},
    {"double_fader", R"(<double_fader title="T" x="0" y="0" w="20" h="100" param="VcfCutoff"
         style="kVerticalBar"><multiple_params param="LfoWave"/></double_fader>)",
     typeid(JuceKestavoLib::DoubleSlider), false},
    {"hoverable_knob", R"(<hoverable_knob title="T" x="0" y="0" param="VcfCutoff"
         image="images/knob_4.png" hover-image="images/knob_hover_4.png"/>)",
     typeid(JuceKestavoLib::HoverableSlider), false},
    {"paramtext", R"(<paramtext title="T" x="0" y="0" w="80" h="20" param="VcfCutoff"/>)",
     typeid(JuceKestavoLib::ParamTextDisplay), false},
    // The on/off value and the modulation amount: two Off/On parameters of the instrument.
    {"modbutton", R"(<modbutton title="T" x="0" y="0" w="40" h="20" param="Violin">
         <multiple_params title="Amount" param="Viola"/>
       </modbutton>)",
     typeid(JuceKestavoLib::ModulableButton), false},
    // The confirmation asks through the shared message popup.
    {"confirmationbutton", R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
         <label title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
         <label title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
         <ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>
         <ibutton title="MessagePopup Buttons 2" x="100" y="170" w="80" h="20"/>
       </message-popup>
       <confirmationbutton title="T" x="0" y="0" w="40" h="20" param="Trumpet"
         info-text="Sure?"/>)",
     typeid(JuceKestavoLib::ConfirmationButton), false},
    {"vumeterclip", R"(<vumeterclip title="T" x="0" y="0" w="20" h="20" reset-time="200">
         <multiple_params title="Peak" param="VcfCutoff"/>
       </vumeterclip>)",
     typeid(JuceKestavoLib::VuMeterClip), false},
    {"vumeterpeak", R"(<vumeterpeak title="T" x="0" y="0" w="60" h="20">
         <multiple_params title="L" param="VcfCutoff"/>
       </vumeterpeak>)",
     typeid(JuceKestavoLib::VuMeterPeakDisplay), false},
    {"presetloader", R"(<presetloader title="T" x="0" y="0" w="100" h="20"/>)",
     typeid(JuceKestavoLib::PresetLoaderComponent), false},
    // One row: its loader; the shared save popup is the test's (AddTestSavePopup).
    {"presetmultiloader", R"(<preset-save-popup title="PresetSavePopup" x="0" y="0" w="10" h="10"/>
       <presetmultiloader title="T" x="0" y="0" w="300" h="40" nb-child="1">
         <presetloader title="PresetMultiLoader_Preset_Single1" x="0" y="0" w="200" h="20"/>
       </presetmultiloader>)",
     typeid(JuceKestavoLib::PresetMultiLoaderComponent), false},
    {"copyblockcomp",
     R"(<copyblockcomp title="T" x="0" y="0" w="80" h="20" text="Copy" block-name="Phaser" )"
     R"(index="1" nb-blocks="2"/>)",
     typeid(JuceKestavoLib::CopyBlockComponent), false},
    {"cursor", R"(<cursor title="T" x="0" y="0" w="100" h="20" param="LfoWave" horizontal="1"/>)",
     typeid(JuceKestavoLib::Cursor), false},
    {"text-layout",
     R"(<text-layout title="T" x="0" y="0" w="100" h="20"><content>Effect )"
     R"(<param param="Fx1Type"/></content></text-layout>)",
     typeid(JuceKestavoLib::TextLayout), false},
    {"liveclock", R"(<liveclock title="T" x="0" y="0" w="40" h="40" param="VcfCutoff"/>)",
     typeid(JuceKestavoLib::LiveClock), false},
    // The on-screen keys Key1 .. Key49 (notes 36 .. 84) from the key pictures StripFolder writes,
    // and a range selector over them on two of the instrument's normalized parameters.
    {"keyboard", R"(<keyboard title="T" x="0" y="0" w="580" h="100" param="Key1"
         img-path="images/keys" midi-first="36" nb-keys="49"/>)",
     typeid(JuceKestavoLib::Keyboard), false},
    // The keys Key1 .. Key5 (notes 36 .. 40) from the position pictures StripFolder writes.
    {"eight-positions-keyboard", R"(<eight-positions-keyboard title="T" x="0" y="0" w="60"
         h="100" param="Key1" img-path="images/eightkeys" midi-first="36" nb-keys="5"/>)",
     typeid(JuceKestavoLib::EightPositionsKeyboard), false},
    {"led", R"(<led title="T" x="0" y="0" w="40" h="20" param="VcfCutoff"/>)",
     typeid(JuceKestavoLib::Led), false},
    {"blurable-component", R"(<blurable-component title="T" x="0" y="0" w="200" h="100"/>)",
     typeid(JuceKestavoLib::BlurableComponent), false},
    // The keys Key1 .. Key12 as buttons cloned from two templates.
    {"soft-keyboard", R"(<soft-keyboard title="T" x="0" y="0" w="280" h="100" param="Key1"
         nb-keys="12" first-midi-note="36">
         <ibutton title="T White Key Template" x="0" y="0" w="40" h="100"/>
         <ibutton title="T Black Key Template" x="0" y="0" w="24" h="60"/>
       </soft-keyboard>)",
     typeid(JuceKestavoLib::SoftKeyboard), false},
    {"rangeselector", R"(<rangeselector title="T" x="0" y="0" w="580" h="100"
         param-id-start="Key1" param-id-stop="VcfRes" selector-color="#FFE0A040">
         <keyboard title="T_Child" x="0" y="0" w="580" h="100" param="Key1"
           img-path="images/keys" midi-first="36" nb-keys="49"/>
       </rangeselector>)",
     typeid(JuceKestavoLib::RangeSelector), false},
    // A zone of notes 36 .. 96 kept in two of the instrument's normalized parameters.
    {"keyboardselector", R"(<keyboardselector title="T" x="0" y="0" w="580" h="100"
         first-key="36" nb-keys="61" white-inactive="#FF808080" white-active="#FFFFFFFF"
         black-inactive="#FF000000" black-active="#FF0000FF">
         <multiple_params param="VcfCutoff" title="FirstNote"/>
         <multiple_params param="VcfRes" title="LastNote"/>
       </keyboardselector>)",
     typeid(JuceKestavoLib::KeyboardSelector), false},
    // Notes 36 .. 59 beside the zoomable view it scrolls and zooms.
    {"pianoruler", R"(<zoomablecomponent title="TZ" x="40" y="0" w="200" h="240"
         attached_comp="TContent"><component title="TContent" x="0" y="0" w="200" h="480"/>
       </zoomablecomponent>
       <pianoruler title="T" x="0" y="0" w="40" h="240" zoomable-comp="TZ"
         minimum-midi-note="36" nb-notes="24"/>)",
     typeid(JuceKestavoLib::PianoRuler), false},
    // The overlay has one name; its row finds it by that name.
    {"highlight_overlay",
     R"(<highlight_overlay title="Highlight Overlay" x="0" y="0" w="600" h="400"/>)",
     typeid(JuceKestavoLib::HighlightOverlay), false},
    // Without a highlighted-region parameter: the three switches only.
    {"highlightcontainer",
     R"(<highlight_overlay title="Highlight Overlay" x="0" y="0" w="600" h="400"/>
       <highlightcontainer title="T" x="0" y="0" w="100" h="100" comp="K" highlight-method="none">
         <multiple_params title="highlight-on" param="PolyMode"/>
         <multiple_params title="highlight-edit" param="VelGain"/>
         <multiple_params title="highlight-hover" param="VelLpf"/>
         <component title="K" x="10" y="10" w="80" h="80"/>
       </highlightcontainer>)",
     typeid(JuceKestavoLib::HighlightContainer), false},
    {"highlightmenu", R"(<highlightmenu title="T" x="0" y="0" w="60" h="20" button="B">
         <multiple_params title="highlight-on" param="PolyMode"/>
         <multiple_params title="highlight-edit" param="VelGain"/>
         <multiple_params title="highlight-hover" param="VelLpf"/>
       </highlightmenu>)",
     typeid(JuceKestavoLib::HighlightMenu), false},
    {"zoomablecomponent", R"(<zoomablecomponent title="T" x="0" y="0" w="200" h="100"
         attached_comp="Content"><component title="Content" x="0" y="0" w="400" h="300"/>
       </zoomablecomponent>)",
     typeid(JuceKestavoLib::ZoomableComponent), false},
    // A header lives in its zoomable's viewport.
    {"zoomableheader", R"(<zoomablecomponent title="Z" x="0" y="0" w="200" h="100"
         attached_comp="Content"><component title="Content" x="0" y="0" w="400" h="300"/>
         <zoomableheader title="T" x="0" y="0" w="400" h="20" fixed-edge="top"/>
       </zoomablecomponent>)",
     typeid(JuceKestavoLib::ZoomableHeader), false},
    {"flex-horizontal", R"(<flex-horizontal title="T" x="0" y="0" w="200" h="40"/>)",
     typeid(JuceKestavoLib::DeclarativeUI::Flex), false},
    {"flex-vertical", R"(<flex-vertical title="T" x="0" y="0" w="40" h="200"/>)",
     typeid(JuceKestavoLib::DeclarativeUI::Flex), false},
    {"draggable_slot", R"(<draggable_slot title="T" x="0" y="0" w="40" h="40" slot-index="0"/>)",
     typeid(JuceKestavoLib::DraggableSlot), false},
    {"opengl-smartcomponent", R"(<opengl-smartcomponent title="T" x="0" y="0" w="200" h="120"/>)",
     typeid(JuceKestavoLib::OpenGLRenderedSmartComponent), false},
    {"shadower", R"(<shadower title="T" x="0" y="0" w="60" h="40">
         <label title="C" x="5" y="5" w="40" h="20" bg-color="#FF4060C0"/></shadower>)",
     typeid(JuceKestavoLib::Shadower), false},
    {"glower", R"(<glower title="T" x="0" y="0" w="60" h="40" glow-thickness="6"
         glow-color="#FF40C0FF"><label title="C" x="5" y="5" w="40" h="20"/></glower>)",
     typeid(JuceKestavoLib::Glower), false},
    {"dynalist", R"(<dynalist title="T" x="0" y="0" w="200" h="40" template-comp="Row"
         initial-nb-elem="2"><label title="Row" x="0" y="0" w="200" h="20"/></dynalist>)",
     typeid(JuceKestavoLib::DynaList), false},
    // The meters, bound to a number parameter; a colour zone is data, not a component.
    {"softvumeter", R"(<softvumeter title="T" x="0" y="0" w="20" h="200" param="VcfCutoff"
         fg-color="#FF00C000"><optionalcolor threshold="-6" color="#FFE00000"/></softvumeter>)",
     typeid(JuceKestavoLib::SoftVuMeter), false},
    {"imagevumeter", R"(<imagevumeter title="T" x="0" y="0" w="20" h="200" param="VcfCutoff"/>)",
     typeid(JuceKestavoLib::ImageVuMeter), false},
    {"vumeter", R"(<vumeter title="T" x="0" y="0" w="20" h="200" param="VcfCutoff"
         bg-color="#FF2040C0" edge-color="#FFFFFFFF"/>)",
     typeid(JuceKestavoLib::VuMeter), false},
    {"file_navigator", R"(<file_navigator title="T" x="0" y="0" w="100" h="20"/>)",
     typeid(JuceKestavoLib::FileNavigator), false},
    {"logger_output", R"(<logger_output title="T" x="0" y="0" w="300" h="200"/>)",
     typeid(JuceKestavoLib::LoggerOutputView), false},
    {"partialselector", R"(<partialselector title="T" x="0" y="0" w="60" h="30" nb-partial="1"
         param="LfoWave"><multiple_params param="Violin"/>
         <label title="T_Item_1" x="0" y="0" w="30" h="30"/></partialselector>)",
     typeid(JuceKestavoLib::PartialSelector), false},
    {"copyicon", R"(<copyicon title="T" x="0" y="0" w="20" h="20" index="1" text="C"/>)",
     typeid(JuceKestavoLib::CopyIcon), false},
    {"windowresizerbutton", R"(<windowresizerbutton title="T" x="0" y="0" w="80" h="30"
         text="Wide" width-resize="200" height-resize="0"/>)",
     typeid(JuceKestavoLib::WindowResizerButton), false},
    {"windowresizerbuttoncontrolled", R"(<windowresizerbuttoncontrolled title="T" x="0" y="0"
         w="80" h="30" param="Trumpet" text="Wide" width-resize="200"/>)",
     typeid(JuceKestavoLib::WindowResizerButtonControlled), false},
    {"filedroptarget", R"(<filedroptarget title="T" x="0" y="0" w="200" h="60" text="Drop"
         wildcard="*.wav;*.aif" fg-color-drag="#80E0C020" drag-text="Release"/>)",
     typeid(JuceKestavoLib::FileDropTarget), false},
    {"editablebutton",
     R"(<editablebutton title="T" x="0" y="0" w="100" h="20" text="Item" editable="1"/>)",
     typeid(JuceKestavoLib::EditableButton), false},
    {"smartsearchbar",
     R"(<smartsearchbar title="T" x="0" y="0" w="100" h="20" refresh-delay="300"/>)",
     typeid(JuceKestavoLib::SmartSearchBar), false},
    // A filled list takes the shared message popup once the GUI is loaded.
    {"simplefilledcomponent", R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
         <label title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
         <label title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
         <ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>
         <ibutton title="MessagePopup Buttons 2" x="100" y="170" w="80" h="20"/>
       </message-popup>
       <simplefilledcomponent title="T" x="0" y="0" w="200" h="20" item-h="20"
         elem-by-row="2"/>)",
     typeid(JuceKestavoLib::SimpleFilledComponent), false},
    {"smartfilledcomponent", R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
         <label title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
         <label title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
         <ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>
         <ibutton title="MessagePopup Buttons 2" x="100" y="170" w="80" h="20"/>
       </message-popup>
       <smartfilledcomponent title="T" x="0" y="0" w="200" h="20" item-h="20" elem-by-row="2"/>)",
     typeid(JuceKestavoLib::SmartFilledComponent), false},
    {"editablesmartfilledcomponent",
     R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
         <label title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
         <label title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
         <ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>
         <ibutton title="MessagePopup Buttons 2" x="100" y="170" w="80" h="20"/>
       </message-popup>
       <editablesmartfilledcomponent title="T" x="0" y="0" w="200" h="20" item-h="20" edit-width="80"/>)",
     typeid(JuceKestavoLib::EditableSmartFilledComponent), false},
    {"smartfilledicon", R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
         <label title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
         <label title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
         <ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>
         <ibutton title="MessagePopup Buttons 2" x="100" y="170" w="80" h="20"/>
       </message-popup>
       <smartfilledicon title="T" x="0" y="0" w="200" h="20" item-h="20"/>)",
     typeid(JuceKestavoLib::SmartFilledIcon), false},
    {"smartfilledtypes", R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
         <label title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
         <label title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
         <ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>
         <ibutton title="MessagePopup Buttons 2" x="100" y="170" w="80" h="20"/>
       </message-popup>
       <smartfilledtypes title="T" x="0" y="0" w="200" h="20" item-h="20" display-title-out-of-element="1" title-bounds="0,0,60,20"/>)",
     typeid(JuceKestavoLib::SmartFilledTypes), false},
    {"smartfilledwithimage", R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
         <label title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
         <label title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
         <ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>
         <ibutton title="MessagePopup Buttons 2" x="100" y="170" w="80" h="20"/>
       </message-popup>
       <smartfilledwithimage title="T" x="0" y="0" w="200" h="20" item-h="20" elem-by-row="2"/>)",
     typeid(JuceKestavoLib::SmartFilledWithImage), false},
    // On a data parameter that carries no stream here: it draws its grid only.
    {"spectrum", R"(<spectrum title="T" x="0" y="0" w="200" h="100"
         param="MacroAssignedParamIdChanged"/>)",
     typeid(JuceKestavoLib::Spectrum), false},
    // The simple band between two frequencies of the instrument, over the same stream.
    {"eq_spectrum", R"(<eq_spectrum title="T" x="0" y="0" w="400" h="150"
         nb-spectrum-streams="1" filter-curve-type="simple-hp-lp">
         <multiple_params title="Spectrum Stream 1" param="MacroAssignedParamIdChanged"/>
         <multiple_params title="High Pass Frequency" param="Resonator Cutoff 1"/>
         <multiple_params title="Low Pass Frequency" param="VcfCutoff"/>
       </eq_spectrum>)",
     typeid(JuceKestavoLib::EQSpectrum), false},
    // The stream tracers on the same data parameter: they poll for a stream and draw nothing.
    {"streamfeedbacktracer", R"(<streamfeedbacktracer title="T" x="0" y="0" w="200" h="100"
         nb-audio-streams="1" nb-val-streams="1" x-grid-lines="1,2" y-grid-lines="0.5">
         <multiple_params title="AudioStream0" param="MacroAssignedParamIdChanged"/>
         <multiple_params title="ValStream0" param="MacroAssignedParamIdChanged"/>
       </streamfeedbacktracer>)",
     typeid(JuceKestavoLib::StreamFeedbackTracer), false},
    {"env-follower-visualizer", R"(<env-follower-visualizer title="T" x="0" y="0" w="200" h="100">
         <multiple_params title="audio-in" param="MacroAssignedParamIdChanged"/>
         <multiple_params title="env-follower-out" param="MacroAssignedParamIdChanged"/>
         <multiple_params title="threshold" param="MacroAssignedParamIdChanged"/>
       </env-follower-visualizer>)",
     typeid(JuceKestavoLib::EnvFollowerVisualizer), false},
    {"circular-bands-view", R"(<circular-bands-view title="T" x="0" y="0" w="100" h="100"
         nb-bands="4">
         <multiple_params title="Band0" param="MacroAssignedParamIdChanged"/>
         <multiple_params title="Band1" param="MacroAssignedParamIdChanged"/>
         <multiple_params title="Band2" param="MacroAssignedParamIdChanged"/>
         <multiple_params title="Band3" param="MacroAssignedParamIdChanged"/>
       </circular-bands-view>)",
     typeid(JuceKestavoLib::CircularBandsViewer), false},
    // The band viewer on four continuous parameters of the instrument.
    {"circular-bands-view", R"(<circular-bands-view title="T" x="0" y="0" w="100" h="100"
         nb-bands="4" curve-color="#FF40C0FF">
         <multiple_params title="Band0" param="VcfCutoff"/>
         <multiple_params title="Band1" param="VcfRes"/>
         <multiple_params title="Band2" param="LfoRate"/>
         <multiple_params title="Band3" param="LfoDelay"/>
       </circular-bands-view>)",
     typeid(JuceKestavoLib::CircularBandsViewer), false},
    {"zoomruler", R"(<zoomruler title="T" x="0" y="0" w="200" h="30" max-value="12"
         max-zoom-factor="64"/>)",
     typeid(JuceKestavoLib::ZoomRuler), false},
    {"timeruler", R"(<timeruler title="T" x="0" y="0" w="400" h="40" ruler_height="20"
         max_time="10" zoom_reset="1" min-time-interval="0.1"/>)",
     typeid(JuceKestavoLib::TimeRuler), false},
    {"syncedtimeruler", R"(<syncedtimeruler title="T" x="0" y="0" w="400" h="40"
         ruler_height="20" length="64" resolution="16"/>)",
     typeid(JuceKestavoLib::SyncedTimeRuler), false},
    // The resolution follows a real discrete parameter of the instrument (its items beyond the
    // seventh take the coarsest resolution).
    {"syncedtimeruler", R"(<syncedtimeruler title="T" x="0" y="0" w="400" h="40"
         ruler_height="20" length="64" param="LfoWave"/>)",
     typeid(JuceKestavoLib::SyncedTimeRulerControlled), false},
    // The sample markers on four continuous parameters of the instrument, one per marker.
    {"samplemarker", R"(<samplemarker title="T" x="0" y="0" w="300" h="100"
         sample-marker-color="#FFE0C020" loop-marker-color="#FF40C0FF">
         <multiple_params title="Sample Start" param="VcfCutoff"/>
         <multiple_params title="Sample End" param="VcfRes"/>
         <multiple_params title="Loop Start" param="LfoRate"/>
         <multiple_params title="Loop End" param="LfoDelay"/>
       </samplemarker>)",
     typeid(JuceKestavoLib::SampleMarker), false},
    // The step text of the tutorials, with a style child (not built as a widget).
    {"tuto_text_display", R"(<tuto_text_display title="T" x="0" y="0" w="300" h="100">
         <body font="<Sans-Serif>" fontsize="18" text-color="#FFFFFFFF" text-y="4"/>
       </tuto_text_display>)",
     typeid(JuceKestavoLib::TutoTextDisplay), false},
    // The overlay of a running tutorial, following no viewport.
    {"tuto_focus_component", R"(<tuto_focus_component title="T" x="0" y="0" w="300" h="100"
         focus-color="#FFFFFF00"/>)",
     typeid(JuceKestavoLib::TutoFocusComponent), false},
    // The tutorial editor's zone selection over no viewport, with a text style for its ids.
    {"tuto_zones_selection", R"(<tuto_zones_selection title="T" x="0" y="0" w="300" h="100"
         viewport="" font="<Sans-Serif>" fontsize="12"/>)",
     typeid(JuceKestavoLib::TutoZoneSelection), false},
    // The tutorial list with a style child (not built as a widget); inert without a "Tutorial".
    {"tuto-list", R"(<tuto-list title="T" x="0" y="0" w="300" h="100">
         <body font="<Sans-Serif>" fontsize="18" text-color="#FFFFFFFF" text-y="4" text-x="8"/>
       </tuto-list>)",
     typeid(JuceKestavoLib::TutoListComponent), false},
    // The waveform viewer on a data parameter that holds no path: the centre line only.
    {"samplewaveformviewer", R"(<samplewaveformviewer title="T" x="0" y="0" w="300" h="100"
         param="MacroAssignedParamIdChanged" curve-color="#FF40C0FF"/>)",
     typeid(JuceKestavoLib::SampleWaveformViewer), false},
    // The sample viewers with no memory of that index: they draw nothing.
    {"sampleviewer", R"(<sampleviewer title="T" x="0" y="0" w="300" h="100" memory-index="9"
         listen-slot="0" curve-color="#FF40C0FF"/>)",
     typeid(JuceKestavoLib::SampleViewer), false},
    {"discretesampleviewer", R"(<discretesampleviewer title="T" x="0" y="0" w="300" h="100"
         memory-index="9" listen-slot="all" bar-width="4" bar-padding="2"/>)",
     typeid(JuceKestavoLib::DiscreteSampleViewer), false},
    // The sample browser's lists, each inside the zoomable it requires, beside the shared popup.
    {"samplebanklist", R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
         <label title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
         <label title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
       </message-popup>
       <zoomablecomponent title="T Zoom" x="0" y="0" w="200" h="100" attached_comp="T">
         <samplebanklist title="T" x="0" y="0" w="200" h="100"/></zoomablecomponent>)",
     typeid(JuceKestavoLib::SampleBankList), false},
    {"samplelist", R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
         <label title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
         <label title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
       </message-popup>
       <zoomablecomponent title="T Zoom" x="0" y="0" w="200" h="100" attached_comp="T">
         <samplelist title="T" x="0" y="0" w="200" h="100" wildcard="*.wav;*.aif"/>
       </zoomablecomponent>)",
     typeid(JuceKestavoLib::SampleList), false},
    {"newsamplebanklist", R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
         <label title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
         <label title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
       </message-popup>
       <zoomablecomponent title="T Zoom" x="0" y="0" w="200" h="100" attached_comp="T">
         <newsamplebanklist title="T" x="0" y="0" w="200" h="100" ignore-banks="Old"/>
       </zoomablecomponent>)",
     typeid(JuceKestavoLib::NewSampleBankList), false},
    {"newsamplelist", R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
         <label title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
         <label title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
       </message-popup>
       <zoomablecomponent title="T Zoom" x="0" y="0" w="200" h="100" attached_comp="T">
         <newsamplelist title="T" x="0" y="0" w="200" h="100" wildcard="*.wav;*.aif"
           use-cue-item="1"/>
       </zoomablecomponent>)",
     typeid(JuceKestavoLib::NewSampleList), false},
    {"samplefolderexplorer", R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
         <label title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
         <label title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
       </message-popup>
       <zoomablecomponent title="T Zoom" x="0" y="0" w="200" h="100" attached_comp="T">
         <samplefolderexplorer title="T" x="0" y="0" w="200" h="100" folder-item-offsetx="16"/>
       </zoomablecomponent>)",
     typeid(JuceKestavoLib::SampleFolderExplorer), false},
    // A row separator of the multi-column browsers' columns.
    {"MCBItemseparator", R"(<MCBItemseparator title="T" x="0" y="0" w="100" h="2"
         list-names="List"/>)",
     typeid(JuceKestavoLib::MCBSeparator), false},
    // A column of a browser, in two sub-columns, empty until its browser fills it.
    {"MCBBrowserlistcontainer", R"(<MCBBrowserlistcontainer title="T" x="0" y="0" w="200"
         h="300" number-of-column="2"/>)",
     typeid(JuceKestavoLib::MCBBrowserListContainer), false},
    // The item template of a browser's columns.
    {"MCBBrowsertextitem", R"(<MCBBrowsertextitem title="T" x="0" y="0" w="100" h="40"
         list-names="List"/>)",
     typeid(JuceKestavoLib::MCBBrowserItem), false},
    // The file browser over "mcb_files" below the resources folder (listed when it exists),
    // with the shipped text-input popup and the message popup it requires; the leaf's name in the
    // 32 bytes of a macro name.
    {"MCBFileBrowser", R"(<text-input-popup title="TextInputPopup" x="0" y="0" w="300" h="160">
         <label title="TextInputPopup Title" x="0" y="0" w="200" h="20"/>
         <label title="TextInputPopup Message" x="0" y="30" w="200" h="20"/>
         <textbox title="TextInputPopup Text Entry" x="0" y="60" w="200" h="20" editable="1"/>
         <ibutton title="TextInputPopup Buttons 1" x="0" y="120" w="80" h="20"/>
         <ibutton title="TextInputPopup Buttons 2" x="100" y="120" w="80" h="20"/>
       </text-input-popup>
       <message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
         <label title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
         <label title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
         <ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>
       </message-popup>
       <MCBFileBrowser title="T" x="0" y="0" w="420" h="300" root-folder="mcb_files"
           extensions=".x" zoomable-component="Zoom" list-container="Lists"
           list-template="ListTemplate" item-template="Item" animation-duration-ms="0">
         <multiple_params title="selected-item-name" param="__Macro1_Name"/>
         <zoomablecomponent title="Zoom" x="0" y="0" w="420" h="300" attached_comp="Lists"
             show-scrollbar="0">
           <flex-horizontal title="Lists" x="0" y="0" w="420" h="300"
               adapt-to-children-length="1"/>
         </zoomablecomponent>
         <MCBBrowserlistcontainer title="ListTemplate" x="0" y="0" w="200" h="300"/>
         <MCBBrowsertextitem title="Item" x="0" y="0" w="200" h="30" list-names=""/>
       </MCBFileBrowser>)",
     typeid(JuceKestavoLib::MCBFileBrowser), false},
    // The toolbar's preset menu, built before any browser controller: no tree until it opens.
    {"MCBToolbarPresetBrowser", R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
         <label title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
         <label title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
         <ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>
       </message-popup>
       <MCBToolbarPresetBrowser title="T" x="0" y="0" w="420" h="300"
           show-subtypes-for-types="Pad;Keys" zoomable-component="Zoom" list-container="Lists"
           list-template="ListTemplate" item-template="Item" animation-duration-ms="0">
         <zoomablecomponent title="Zoom" x="0" y="0" w="420" h="300" attached_comp="Lists"
             show-scrollbar="0">
           <flex-horizontal title="Lists" x="0" y="0" w="420" h="300"
               adapt-to-children-length="1"/>
         </zoomablecomponent>
         <MCBBrowserlistcontainer title="ListTemplate" x="0" y="0" w="200" h="300"/>
         <MCBBrowsertextitem title="Item" x="0" y="0" w="200" h="30" list-names=""/>
       </MCBToolbarPresetBrowser>)",
     typeid(JuceKestavoLib::MCBToolbarBrowser), false},
    // A dispatcher without browsers: nothing active, its slots forward nowhere.
    {"MCBDispatcher", R"(<MCBDispatcher title="T" x="0" y="0" w="200" h="100"
         default-browser="None" param="__Macro1_Name"/>)",
     typeid(JuceKestavoLib::MCBDispatcher), false},
    // The 8 bytes of the data parameter give the history size.
    {"feedbacktracer", R"(<feedbacktracer title="T" x="0" y="0" w="200" h="100"
         feedback-color="#FF00FF00" horizontal-grid="16" vertical-grid="4" grid-color="#80FFFFFF"
         param="MacroAssignedParamIdChanged"/>)",
     typeid(JuceKestavoLib::FeedbackTracer), false},
    // The first frame of the two-frame strip StripFolder writes.
    {"glanimatedimage", R"(<glanimatedimage title="T" x="0" y="0" w="20" h="20"
         bg-image="images/anim_21.png"/>)",
     typeid(JuceKestavoLib::GLAnimatedImage), false},
    // Two peak bands on the resonator's two bands: frequency, gain and emphasis as Q.
    {"multibandeq", R"(<multibandeq title="T" x="0" y="0" w="300" h="120" fg-color="#FFFFC040">
         <band type="Peak"><multiple_params title="Freq" param="Resonator Cutoff 1"/>
           <multiple_params title="Gain" param="Resonator Gain 1"/>
           <multiple_params title="Q" param="ResEmph1"/></band>
         <band type="Peak"><multiple_params title="Freq" param="Resonator Cutoff 2"/>
           <multiple_params title="Gain" param="Resonator Gain 2"/>
           <multiple_params title="Q" param="ResEmph2"/></band>
       </multibandeq>)",
     typeid(JuceKestavoLib::MultiBandEQ), false},
    // The distortion curve on a real continuous parameter; the scale over its value range.
    {"distortion-screen", R"(<distortion-screen title="T" x="0" y="0" w="100" h="60"
         param="VcfCutoff" bg-color="#FF202020" fg-color="#FFFFC040"/>)",
     typeid(JuceKestavoLib::DistortionScreen), false},
    {"graduation", R"(<graduation title="T" x="0" y="0" w="40" h="200" param="VcfCutoff"
         graduation-step="5000"/>)",
     typeid(JuceKestavoLib::GraduationComponent), false},
    {"velocityviewer", R"(<velocityviewer title="T" x="0" y="0" w="30" h="147"
         notes-height="20"/>)",
     typeid(JuceKestavoLib::VelocityViewer), false},
    // The instrument has no envelope parameters: two points on four numbers and a tension, and
    // no point count parameter (the editor keeps its two points).
    {"multisegment", R"(<multisegment title="T" x="0" y="0" w="300" h="120"
         segment-color="#FF40C0FF" max-points="2" widgets-scale="0.25">
         <multiple_params param="VcfCutoff"/><multiple_params param="VcfRes"/>
         <multiple_params param="LfoRate"/><multiple_params param="LfoDelay"/>
         <multiple_params param="LfoFade"/>
       </multisegment>)",
     typeid(JuceKestavoLib::BasicMultiPointEnvelopEditor), false},
    // Not on the desktop here: white with "Loading...", no view is made.
    {"webbrowser", R"(<webbrowser title="T" x="0" y="0" w="200" h="100"/>)",
     typeid(JuceKestavoLib::WebBrowser), false},
    // On a data parameter that carries no stream here, with the macro name's 32 bytes as the
    // frequencies: unbound, polling for a stream.
    {"oscilloscope", R"(<oscilloscope title="T" x="0" y="0" w="218" h="100"
         param="MacroAssignedParamIdChanged"><multiple_params param="__Macro1_Name"/>
       </oscilloscope>)",
     typeid(JuceKestavoLib::Oscilloscope), false},
    {"opengl_oscilloscope", R"(<opengl_oscilloscope title="T" x="0" y="0" w="218" h="100"
         param="MacroAssignedParamIdChanged"><multiple_params param="__Macro1_Name"/>
       </opengl_oscilloscope>)",
     typeid(JuceKestavoLib::OpenGLOscilloscope), false},
    {"opengl_knob", R"(<opengl_knob title="T" x="0" y="0" w="64" h="64" param="VcfCutoff"
         disc_color="#FFE0A020" bipolar="1"/>)",
     typeid(JuceKestavoLib::OpenGLSlider), false},
    // On the controller's undo history, reached through the builder's preset manager.
    {"undosystemdisplay", R"(<undosystemdisplay title="T" x="0" y="0" w="140" h="40">
         <icon-button title="Undo" x="0" y="0" w="40" h="40" icon-text="&#xF0E2;"
                      icon-font="fontawesome-webfont.ttf"/>
         <icon-button title="Redo" x="48" y="0" w="40" h="40" icon-text="&#xF01E;"
                      icon-font="fontawesome-webfont.ttf"/>
         <icon-button title="ShowHistory" x="96" y="0" w="40" h="40" icon-text="&#xF1DA;"
                      icon-font="fontawesome-webfont.ttf"/>
       </undosystemdisplay>)",
     typeid(JuceKestavoLib::UndoSystemDisplay), false},
    {"undosystemdisplaylist", R"(<undosystemdisplaylist title="T" x="0" y="0" w="300" h="100"
         title-color="#FF101010" header-color="#FF202020" bar-color="#FF303030"
         font="Inter-Regular.otf" fontsize-title="16" fontsize="14" scrollbar-width="8"
         row-height="20" bg-hover-color="#FF4060A0" bg-active-color="#FFA04040"
         text-hover-color="#FFFFFF00" text-active-color="#FF00FFFF" text-color-grey="#FF808080"/>)",
     typeid(JuceKestavoLib::UndoSystemDisplayList), false},
    // The envelope editor above with its regeneration and drawing tools, none of whose three
    // parameters this instrument has.
    {"regen-drawing_multisegment", R"(<regen-drawing_multisegment title="T" x="0" y="0" w="300"
         h="120" segment-color="#FF40C0FF" max-points="2" widgets-scale="0.25"
         cursor-color="#FFFFC040">
         <multiple_params param="VcfCutoff"/><multiple_params param="VcfRes"/>
         <multiple_params param="LfoRate"/><multiple_params param="LfoDelay"/>
         <multiple_params param="LfoFade"/>
       </regen-drawing_multisegment>)",
     typeid(JuceKestavoLib::MsegRegenDrawingFeature<JuceKestavoLib::BasicMultiPointEnvelopEditor>),
     false},
    // Over the controller's own catalogue; the browser fills its rows.
    {"storeresultlist", R"(<storeresultlist title="T" x="0" y="0" w="400" h="200"
         title-color="#FF101010" header-color="#FF202020" bar-color="#FF303030"
         font="Inter-Regular.otf" fontsize-title="16" fontsize="14" scrollbar-width="8"
         row-height="20" bg-hover-color="#FF4060A0" bg-active-color="#FFA04040"
         text-hover-color="#FFFFFF00" text-active-color="#FF00FFFF" text-color-grey="#FF808080"/>)",
     typeid(JuceKestavoLib::StoreResultList), false},
    {"storeresultlistheader", R"(<storeresultlistheader title="T" x="0" y="0" w="400" h="40"
         title-color="#FF101010" header-color="#FF202020" bar-color="#FF303030"
         font="Inter-Regular.otf" fontsize-title="16" fontsize="14" scrollbar-width="8"
         row-height="20" bg-hover-color="#FF4060A0" bg-active-color="#FFA04040"
         text-hover-color="#FFFFFF00" text-active-color="#FF00FFFF" text-color-grey="#FF808080"/>)",
     typeid(JuceKestavoLib::StoreResultListHeader), false},
    {"presetbrowserresultlist", R"(<presetbrowserresultlist title="T" x="0" y="0" w="400"
         h="200" title-color="#FF101010" header-color="#FF202020" bar-color="#FF303030"
         font="Inter-Regular.otf" fontsize-title="16" fontsize="14" scrollbar-width="8"
         row-height="20" bg-hover-color="#FF4060A0" bg-active-color="#FFA04040"
         text-hover-color="#FFFFFF00" text-active-color="#FF00FFFF" text-color-grey="#FF808080"
         display-only-two-columns="1"/>)",
     typeid(JuceKestavoLib::PresetBrowserResultList), false},
    {"presetbrowserresultlistheader", R"(<presetbrowserresultlistheader title="T" x="0" y="0"
         w="400" h="40" title-color="#FF101010" header-color="#FF202020" bar-color="#FF303030"
         font="Inter-Regular.otf" fontsize-title="16" fontsize="14" scrollbar-width="8"
         row-height="20" bg-hover-color="#FF4060A0" bg-active-color="#FFA04040"
         text-hover-color="#FFFFFF00" text-active-color="#FF00FFFF" text-color-grey="#FF808080">
         <button title="T Favorites Button" x="10" y="10" w="20" h="20" toggle="1"/>
         <button title="T Featured Button" x="100" y="10" w="20" h="20" toggle="1"/>
       </presetbrowserresultlistheader>)",
     typeid(JuceKestavoLib::PresetBrowserResultListHeader), false},
    // The tag list over the controller's tags model.
    {"tagslistcomponent", R"(<tagslistcomponent title="T" x="0" y="0" w="200" h="100"
         item-h="30" tag-icon-x="10" switch-color="#FF00C040"/>)",
     typeid(JuceKestavoLib::TagsListComponent), false},
    // The playlist editor inside the zoomable it requires, over the playlist controller.
    {"playlistcomponent", R"(<zoomablecomponent title="T Zoomable" x="0" y="0" w="200" h="100"
         attached_comp="T"><playlistcomponent title="T" x="0" y="0" w="200" h="10"
         item-h="30"/></zoomablecomponent>)",
     typeid(JuceKestavoLib::PlaylistComponent), false},
    // The playlists menu and the new-playlist button over the playlist controller.
    {"playlistsmenu", R"(<playlistsmenu title="T" x="0" y="0" w="200" h="30" item-h="30"/>)",
     typeid(JuceKestavoLib::PlaylistsMenu), false},
    {"newplaylistbutton", R"(<newplaylistbutton title="T" x="0" y="0" w="100" h="30"
         text="New"/>)",
     typeid(JuceKestavoLib::NewPlaylistButton), false},
    // The stage view with its companions, over the playlist controller (no playlist: hidden).
    {"liveplaylistpanel", R"(<button title="Stage Choose Playlist Menu Button" x="0" y="0"
         w="200" h="20"/>
       <zoomablecomponent title="Playlist Live Viewport" x="0" y="20" w="200" h="100"
         attached_comp="T"><liveplaylistpanel title="T" x="0" y="0" w="200" h="10"
         item-height="40"/></zoomablecomponent>
       <zoomablecomponent title="Playlist Content Viewport" x="200" y="20" w="200" h="100"
         attached_comp="Live Playlist Component"><liveplaylistcomponent
         title="Live Playlist Component" x="0" y="0" w="200" h="10"/></zoomablecomponent>)",
     typeid(JuceKestavoLib::PlaylistLivePanel), true},
    {"liveplaylistcomponent", R"(<zoomablecomponent title="Playlist Content Viewport" x="0"
         y="0" w="200" h="100" attached_comp="T"><liveplaylistcomponent title="T" x="0" y="0"
         w="200" h="10" item-height="40"/></zoomablecomponent>)",
     typeid(JuceKestavoLib::PlaylistLiveComponent), false},
    // The MIDI assignment list of the main set, with its parameter chooser button.
    {"midiassignmentresultlist", R"(<button title="Midi Assign From List" x="0" y="0" w="20"
         h="20"/>
       <midiassignmentresultlist title="T" x="0" y="20" w="400" h="100"
         title-color="#FF101010" header-color="#FF202020" bar-color="#FF303030"
         font="Inter-Regular.otf" fontsize-title="16" fontsize="14" scrollbar-width="8"
         row-height="20" bg-hover-color="#FF4060A0" bg-active-color="#FFA04040"
         text-hover-color="#FFFFFF00" text-active-color="#FF00FFFF" text-color-grey="#FF808080"
         slider-margin="4" slider-empty-color="#FF000000" slider-fill-color="#FF404040"
         slider-border-color="#FF808080" slider-border-thickness="1"
         slider-text-color="#FFE0E0E0" slider-background-transparency="0"/>)",
     typeid(JuceKestavoLib::MidiAssignmentResultList), false},
    // The MIDI assignment list's column titles, without the title band it is given.
    {"midiassignmentresultlistheader", R"(<midiassignmentresultlistheader title="T" x="0" y="0"
         w="400" h="30" title-color="#FF101010" header-color="#FF202020" bar-color="#FF303030"
         font="Inter-Regular.otf" fontsize-title="16" fontsize="14" scrollbar-width="8"
         row-height="20" bg-hover-color="#FF4060A0" bg-active-color="#FFA04040"
         text-hover-color="#FFFFFF00" text-active-color="#FF00FFFF" text-color-grey="#FF808080"
         display-title="1"/>)",
     typeid(JuceKestavoLib::MidiAssignmentResultListHeader), false},
    // The search bar's results: eight rows, each a flex row in its zone; hidden until a search.
    {"search-result-dialog", R"(<search-result-dialog title="T" x="0" y="0" w="200" h="160"
         item-bg-color="#FF203040" item-text-color="#FFD0D0D0" item-text-color-active="#FFFF8000"
         search-result-width="100 * 2">
         <smartcomponent title="Instrument Filter Zone" x="0" y="0" w="200" h="20">
           <flex-horizontal title="Instrument Filter Result" x="0" y="0" w="200" h="20"/></smartcomponent>
         <smartcomponent title="Type Filter Zone" x="0" y="20" w="200" h="20">
           <flex-horizontal title="Type Filter Result" x="0" y="0" w="200" h="20"/></smartcomponent>
         <smartcomponent title="Subtype Filter Zone" x="0" y="40" w="200" h="20">
           <flex-horizontal title="Subtype Filter Result" x="0" y="0" w="200" h="20"/></smartcomponent>
         <smartcomponent title="Style Filter Zone" x="0" y="60" w="200" h="20">
           <flex-horizontal title="Style Filter Result" x="0" y="0" w="200" h="20"/></smartcomponent>
         <smartcomponent title="Banks Filter Zone" x="0" y="80" w="200" h="20">
           <flex-horizontal title="Banks Filter Result" x="0" y="0" w="200" h="20"/></smartcomponent>
         <smartcomponent title="Orvanta Filter Zone" x="0" y="100" w="200" h="20">
           <flex-horizontal title="Orvanta Filter Result" x="0" y="0" w="200" h="20"/></smartcomponent>
         <smartcomponent title="Designer Filter Zone" x="0" y="120" w="200" h="20">
           <flex-horizontal title="Designer Filter Result" x="0" y="0" w="200" h="20"/></smartcomponent>
         <smartcomponent title="Artist Filter Zone" x="0" y="140" w="200" h="20">
           <flex-horizontal title="Artist Filter Result" x="0" y="0" w="200" h="20"/></smartcomponent>
       </search-result-dialog>)",
     typeid(JuceKestavoLib::SearchResultDialog), true},
    {"smartsearchbarpresetbrowser", R"(<search-result-dialog title="SearchResultDialog" x="0"
         y="0" w="200" h="160">
         <smartcomponent title="Instrument Filter Zone" x="0" y="0" w="200" h="20">
           <flex-horizontal title="Instrument Filter Result" x="0" y="0" w="200" h="20"/></smartcomponent>
         <smartcomponent title="Type Filter Zone" x="0" y="20" w="200" h="20">
           <flex-horizontal title="Type Filter Result" x="0" y="0" w="200" h="20"/></smartcomponent>
         <smartcomponent title="Subtype Filter Zone" x="0" y="40" w="200" h="20">
           <flex-horizontal title="Subtype Filter Result" x="0" y="0" w="200" h="20"/></smartcomponent>
         <smartcomponent title="Style Filter Zone" x="0" y="60" w="200" h="20">
           <flex-horizontal title="Style Filter Result" x="0" y="0" w="200" h="20"/></smartcomponent>
         <smartcomponent title="Banks Filter Zone" x="0" y="80" w="200" h="20">
           <flex-horizontal title="Banks Filter Result" x="0" y="0" w="200" h="20"/></smartcomponent>
         <smartcomponent title="Orvanta Filter Zone" x="0" y="100" w="200" h="20">
           <flex-horizontal title="Orvanta Filter Result" x="0" y="0" w="200" h="20"/></smartcomponent>
         <smartcomponent title="Designer Filter Zone" x="0" y="120" w="200" h="20">
           <flex-horizontal title="Designer Filter Result" x="0" y="0" w="200" h="20"/></smartcomponent>
         <smartcomponent title="Artist Filter Zone" x="0" y="140" w="200" h="20">
           <flex-horizontal title="Artist Filter Result" x="0" y="0" w="200" h="20"/></smartcomponent>
       </search-result-dialog>
       <smartsearchbarpresetbrowser title="T" x="0" y="200" w="200" h="20" refresh-delay="300"/>)",
     typeid(JuceKestavoLib::SmartSearchBarPresetBrowser), false},
    {"activefilterscomponent", R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
         <label title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
         <label title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
         <ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>
         <ibutton title="MessagePopup Buttons 2" x="100" y="170" w="80" h="20"/>
       </message-popup>
       <activefilterscomponent title="T" x="0" y="0" w="200" h="20" item-h="20" cross="1"/>)",
     typeid(JuceKestavoLib::ActiveFiltersComponent), false},
    // The page binds its list and the filter lists of the types and the banks.
    {"presetbrowser", R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
         <label title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
         <label title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
         <ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>
         <ibutton title="MessagePopup Buttons 2" x="100" y="170" w="80" h="20"/>
       </message-popup>
       <presetbrowser title="T" x="0" y="0" w="400" h="300">
         <smartfilledcomponent title="List Types Filter" x="0" y="0" w="400" h="20" item-h="20"/>
         <smartfilledcomponent title="List Packs Filter" x="0" y="20" w="400" h="20" item-h="20"/>
         <zoomablecomponent title="PRL Zoom" x="0" y="40" w="400" h="200"
             show-scrollbar="vertical" scroll-x-on-drag="false" attached_comp="PRL Body">
           <presetbrowserresultlist title="PRL Body" x="0" y="0" w="400" h="200"
               title-color="#FF101010" header-color="#FF202020" bar-color="#FF303030"
               font="Inter-Regular.otf" fontsize-title="16" fontsize="14" scrollbar-width="8"
               row-height="20" bg-hover-color="#FF4060A0" bg-active-color="#FFA04040"
               text-hover-color="#FFFFFF00" text-active-color="#FF00FFFF"
               text-color-grey="#FF808080"/>
         </zoomablecomponent>
       </presetbrowser>)",
     typeid(JuceKestavoLib::PresetBrowser), false},
    {"browsercombobox", R"(<browsercombobox title="T" x="0" y="0" w="200" h="24" item-type="Packs">
         <textbox title="T text" x="0" y="0" w="176" h="24" editable="1"/>
         <button title="T button" x="176" y="0" w="24" h="24"/>
       </browsercombobox>)",
     typeid(JuceKestavoLib::BrowserCombobox), false},
    // The popup with its mandatory children; it waits until it opens.
    {"preset-save-popup", R"(<preset-save-popup title="T" x="0" y="0" w="400" h="300">
         <label title="T Toolbar_Save Title" x="0" y="0" w="200" h="20"/>
         <textbox title="T Save Preset Name Editor" x="0" y="30" w="200" h="20" editable="1"/>
         <textbox title="T Save Author Name Editor" x="0" y="60" w="200" h="20" editable="1"/>
         <browsercombobox title="T Save Pack Selector" x="0" y="90" w="200" h="20"
                          item-type="Packs">
           <textbox title="T Save Pack Selector text" x="0" y="0" w="180" h="20"/>
           <button title="T Save Pack Selector button" x="180" y="0" w="20" h="20"/>
         </browsercombobox>
         <browsercombobox title="T Save Type Selector" x="0" y="120" w="200" h="20"
                          item-type="Types">
           <textbox title="T Save Type Selector text" x="0" y="0" w="180" h="20"/>
           <button title="T Save Type Selector button" x="180" y="0" w="20" h="20"/>
         </browsercombobox>
         <textbox title="T Save Comment Name Editor" x="0" y="150" w="200" h="20" editable="1"/>
         <ibutton title="T Save Buttons Cancel" x="0" y="250" w="80" h="20"/>
         <ibutton title="T Save Buttons Ok" x="100" y="250" w="80" h="20"/>
       </preset-save-popup>)",
     typeid(JuceKestavoLib::PresetSavePopup), true},
    // The popups are named with their class word; each waits until it opens.
    {"progressbar-popup", R"(<progressbar-popup title="T ProgressBarPopup" x="0" y="0" w="300"
         h="160">
         <label title="T ProgressBarPopup Title" x="0" y="0" w="200" h="20"/>
         <label title="T ProgressBarPopup Message" x="0" y="30" w="200" h="20"/>
         <progressbar title="T ProgressBarPopup ProgressBar" x="0" y="60" w="200" h="16"/>
         <ibutton title="T ProgressBarPopup Buttons 1" x="0" y="120" w="80" h="20"/>
       </progressbar-popup>)",
     typeid(JuceKestavoLib::ProgressBarPopup), true},
    {"text-input-popup", R"(<text-input-popup title="T TextInputPopup" x="0" y="0" w="300"
         h="160">
         <label title="T TextInputPopup Title" x="0" y="0" w="200" h="20"/>
         <label title="T TextInputPopup Message" x="0" y="30" w="200" h="20"/>
         <textbox title="TextInputPopup Text Entry" x="0" y="60" w="200" h="20" editable="1"/>
         <ibutton title="T TextInputPopup Buttons 1" x="0" y="120" w="80" h="20"/>
         <ibutton title="T TextInputPopup Buttons 2" x="100" y="120" w="80" h="20"/>
       </text-input-popup>)",
     typeid(JuceKestavoLib::TextInputPopup), true},
    {"combobox-popup", R"(<combobox-popup title="T BrowserComboboxMessagePopup" x="0" y="0"
         w="300" h="160">
         <label title="T BrowserComboboxMessagePopup Title" x="0" y="0" w="200" h="20"/>
         <label title="T BrowserComboboxMessagePopup Message" x="0" y="30" w="200" h="20"/>
         <browsercombobox title="BrowserComboboxMessagePopup Save Pack Selector" x="0" y="60"
                          w="200" h="20" item-type="Packs">
           <textbox title="Pack text" x="0" y="0" w="180" h="20"/>
           <button title="Pack button" x="180" y="0" w="20" h="20"/>
         </browsercombobox>
         <ibutton title="T BrowserComboboxMessagePopup Buttons 1" x="0" y="120" w="80" h="20"/>
         <ibutton title="T BrowserComboboxMessagePopup Buttons 2" x="100" y="120" w="80" h="20"/>
       </combobox-popup>)",
     typeid(JuceKestavoLib::BrowserComboboxMessagePopup), true},
    // The popup of missing samples, closed until a samples manager reports one.
    {"sample-missing-popup", R"(<sample-missing-popup title="SampleMissingPopup" x="0" y="0"
         w="300" h="100">
         <component title="SampleMissingPopup Top" x="0" y="0" w="300" h="30"/>
         <component title="SampleMissingPopup Bottom" x="0" y="40" w="300" h="60"/>
         <ibutton title="SampleMissingPopup Ok Button" x="100" y="60" w="100" h="30"/>
       </sample-missing-popup>)",
     typeid(JuceKestavoLib::SampleMissingPopup), true},
    // The envelope editor's numbers with a discrete parameter after them; the instrument has no
    // parameter named as a loop start, sustain point or display switch, so its pins stay hidden.
    {"loopablemultisegment", R"(<loopablemultisegment title="T" x="0" y="0" w="300" h="120"
         segment-color="#FF40C0FF" max-points="2" widgets-scale="0.25" loop-color="#802040FF">
         <multiple_params param="VcfCutoff"/><multiple_params param="VcfRes"/>
         <multiple_params param="LfoRate"/><multiple_params param="LfoDelay"/>
         <multiple_params param="LfoFade"/><multiple_params param="UpperTranspose"/>
       </loopablemultisegment>)",
     typeid(JuceKestavoLib::LoopableMultipointEnvelopEditor), false},
    {"regen-drawing_loopablemultisegment", R"(<regen-drawing_loopablemultisegment title="T" x="0"
         y="0" w="300" h="120" segment-color="#FF40C0FF" max-points="2" widgets-scale="0.25"
         cursor-color="#FFFFC040">
         <multiple_params param="VcfCutoff"/><multiple_params param="VcfRes"/>
         <multiple_params param="LfoRate"/><multiple_params param="LfoDelay"/>
         <multiple_params param="LfoFade"/><multiple_params param="UpperTranspose"/>
       </regen-drawing_loopablemultisegment>)",
     typeid(
         JuceKestavoLib::MsegRegenDrawingFeature<JuceKestavoLib::LoopableMultipointEnvelopEditor>),
     false},
    // The XY controls on two continuous parameters of the instrument; the pad's pin and hover
    // overlay are its declared children.
    {"xypad", R"(<xypad title="T" x="0" y="0" w="200" h="100" force-lock="0">
         <multiple_params title="XYPad X" param="VcfCutoff"/>
         <multiple_params title="XYPad Y" param="VcfRes"/>
         <multiple_params title="XYPad Lock" param="Trumpet"/>
         <smartcomponent title="T Pin" x="0" y="0" w="20" h="20" bg-color="#FFE0A040">
           <smartcomponent title="T Pin Hover" x="0" y="0" w="20" h="20" hide="1"/>
         </smartcomponent>
       </xypad>)",
     typeid(JuceKestavoLib::XYPad), false},
    {"xyparameterpin", R"(<xyparameterpin title="T" x="0" y="0" w="20" h="20" time-ms="200"
         reset-from-parent="1" bg-color="#FFE0A040">
         <multiple_params title="Cutoff" param="VcfCutoff"/>
         <multiple_params title="Resonance" param="VcfRes"/>
       </xyparameterpin>)",
     typeid(JuceKestavoLib::XYParameterPin), false},
    {"vocalfilter", R"(<vocalfilter title="T" x="0" y="0" w="200" h="200" fg-color="#FF40C0FF">
         <multiple_params param="VcfCutoff"/><multiple_params param="VcfRes"/>
       </vocalfilter>)",
     typeid(JuceKestavoLib::VocalFilterComponentXY), false},
    {"custom-shaped-component", R"(<custom-shaped-component title="T" x="0" y="0" w="100"
         h="60" bg-color="#FF40C0FF" rounded-corners-size="6" cubic-rounded-corners="1">
         <point x="0" y="0"/><point x="100" y="0"/><point x="100" y="60"/><point x="0" y="60"/>
       </custom-shaped-component>)",
     typeid(JuceKestavoLib::CustomShapedComponent), false},
    // The shape on the instrument's LFO wave, shifted by another of its parameters.
    {"waveformdisplay", R"(<waveformdisplay title="T" x="0" y="0" w="200" h="80"
         wave-color="#FFFF4040">
         <multiple_params title="WaveForm" param="LfoWave"/>
         <multiple_params title="Phase" param="LfoDelay"/>
       </waveformdisplay>)",
     typeid(JuceKestavoLib::WaveformDisplay), false},
    // Four sliders from the four frames of the strip StripFolder writes.
    {"vostrelle-wavedrawer", R"(<vostrelle-wavedrawer title="T" x="0" y="0" w="200" h="100"
         image="images/knob_4.png" nb-sliders="4">
         <multiple_params param="VcfCutoff"/><multiple_params param="VcfRes"/>
         <multiple_params param="LfoRate"/><multiple_params param="LfoDelay"/>
       </vostrelle-wavedrawer>)",
     typeid(JuceKestavoLib::VostrelleWaveDrawer), false},
    // The LFO's wave as the shape, its rate edited by horizontal drags.
    {"lfoscreen", R"(<lfoscreen title="T" x="0" y="0" w="200" h="80" fg-color="#FF40C0FF"
         waveforms="Triangle,Ramp,Saw,Square,SampleAndHold">
         <multiple_params title="Shape" param="LfoWave"/>
         <multiple_params title="ShapeEdit" param="LfoWave"/>
         <multiple_params title="SymmetryEdit" param="LfoRate"/>
       </lfoscreen>)",
     typeid(JuceKestavoLib::LfoShapeScreen), false},
    // The shapes picked by the instrument's discrete LFO wave, shaped and dragged on two of its
    // continuous parameters.
    {"grainshapescreen", R"(<grainshapescreen title="T" x="0" y="0" w="200" h="80"
         bg-color="#FF40C0FF" shape-order="8,0,4">
         <multiple_params title="env-type" param="LfoWave"/>
         <multiple_params title="env-param" param="LfoDelay"/>
         <multiple_params title="env-param-cont" param="LfoFade"/>
       </grainshapescreen>)",
     typeid(JuceKestavoLib::GrainShapeScreen), false},
    {"trancegateshapescreen", R"(<trancegateshapescreen title="T" x="0" y="0" w="200" h="80"
         bg-color="#FF40C0FF">
         <multiple_params title="env-type" param="LfoWave"/>
         <multiple_params title="env-param" param="LfoDelay"/>
         <multiple_params title="env-param-cont" param="LfoFade"/>
       </trancegateshapescreen>)",
     typeid(JuceKestavoLib::TranceGateShapeScreen), false},
    // The strip of envelope presets: a test manager with its two presets links itself to it, and
    // load errors go to the shipped message popup.
    {"msegpresetbrowser", R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
         <label title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
         <label title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
         <ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>
       </message-popup>
       <msegpresetbrowser title="T" x="0" y="0" w="300" h="40" param="LfoWave">
         <ibutton title="T_ScrollLeft" x="0" y="0" w="20" h="40"/>
         <ibutton title="T_ScrollRight" x="280" y="0" w="20" h="40"/>
         <smartcomponent title="T_Slot1" x="30" y="0" w="110" h="40"/>
         <smartcomponent title="T_Slot2" x="150" y="0" w="110" h="40"/>
         <ibutton title="T_Preset1" x="0" y="0" w="10" h="10" text="Rise"/>
         <ibutton title="T_Preset2" x="0" y="0" w="10" h="10" text="Fall"/>
       </msegpresetbrowser>)",
     typeid(JuceKestavoLib::MsegPresetBrowser), false,
     R"(<localpresetmanager title="Envelope Presets" handler="T" factory-presets="2"/>)"},
    {"filterscreen_multimode", R"(<filterscreen_multimode title="T" x="0" y="0" w="200" h="80"
         mode="eLP24">
         <multiple_params title="Cutoff" param="VcfCutoff"/>
         <multiple_params title="Resonance" param="VcfRes"/>
       </filterscreen_multimode>)",
     typeid(JuceKestavoLib::MultiModeBiquadScreen), false},
    // A matrix row on a number parameter of the instrument, two frames of the slider strip as
    // its on and off images; the highlight draws the grid around two of them.
    {"matrixline", R"(<matrixline title="T" x="0" y="0" w="200" h="20" param="VcfCutoff"
         nb-column="8" mask="0xFF" img-on="images/knob_41.png" img-off="images/knob_42.png"/>)",
     typeid(JuceKestavoLib::MatrixLine), false},
    {"matrixhighlight", R"(<matrixhighlight title="T" x="0" y="0" w="200" h="80" columns="8"
         color="#FF606060" hl-color="#FFFFFF00">
         <matrixline title="T Row 1" x="0" y="10" w="200" h="20" param="VcfCutoff" mask="0xFF"
                     nb-column="8" img-on="images/knob_41.png" img-off="images/knob_42.png"/>
         <matrixline title="T Row 2" x="0" y="50" w="200" h="20" param="VcfRes" mask="0x0F"
                     nb-column="8" img-on="images/knob_41.png" img-off="images/knob_42.png"/>
       </matrixhighlight>)",
     typeid(JuceKestavoLib::MatrixHighlight), false},
    // The instrument has no gate sequence: the steps and links on its 8-byte data parameter
    // (the first 8 steps), the length on a discrete parameter.
    {"trance-gate-sequencer-editor", R"(<trance-gate-sequencer-editor title="T" x="0" y="0"
         w="200" h="200" step-on-color="#FF40C0FF" step-off-color="#FF303030">
         <multiple_params param="MacroAssignedParamIdChanged"/>
         <multiple_params param="MacroAssignedParamIdChanged"/>
         <multiple_params param="LfoWave"/>
       </trance-gate-sequencer-editor>)",
     typeid(JuceKestavoLib::TranceGateSequencerEditor), false},
    // The curve widgets bound to number parameters of the instrument by position.
    {"envelopeeditor", R"(<envelopeeditor title="T" x="0" y="0" w="430" h="107"
         line-color="#FF40C0FF">
         <multiple_params param="VcfEnv"/><multiple_params param="VcfAttack"/>
         <multiple_params param="VcfCutoff"/><multiple_params param="VcfRelease"/>
         <multiple_params param="VcfRes"/><multiple_params param="LfoDelay"/>
         <multiple_params param="VcfMod"/><multiple_params param="LfoFade"/>
         <multiple_params param="VibDepth"/><multiple_params param="LfoRate"/>
         <multiple_params param="TremDepth"/>
       </envelopeeditor>)",
     typeid(JuceKestavoLib::EnvelopeEditor), false},
    {"envelopemixer", R"(<envelopemixer title="T" x="0" y="0" w="117" h="117"
         line-color="#FF40C0FF">
         <multiple_params param="VcfCutoff"/><multiple_params param="VcfRes"/>
         <multiple_params param="VcfMod"/><multiple_params param="VcfEnv"/>
         <multiple_params param="VcfAttack"/><multiple_params param="VcfRelease"/>
         <multiple_params param="LfoRate"/><multiple_params param="LfoDelay"/>
         <multiple_params param="LfoFade"/><multiple_params param="VibDepth"/>
       </envelopemixer>)",
     typeid(JuceKestavoLib::EnvelopeMixer), false},
    {"modulation-curve", R"(<modulation-curve title="T" x="0" y="0" w="200" h="200"
         line-color="#FFFFC040" background-color="#FF202830" arrow-color="#FF8090A0">
         <multiple_params param="VcfCutoff"/><multiple_params param="VcfRes"/>
         <multiple_params param="VcfMod"/><multiple_params param="VcfEnv"/>
       </modulation-curve>)",
     typeid(JuceKestavoLib::ModulationCurve), false},
    {"reverb-screen", R"(<reverb-screen title="T" x="0" y="0" w="200" h="100" color="#FF40C0FF">
         <multiple_params param="VcfCutoff"/><multiple_params param="VcfRes"/>
       </reverb-screen>)",
     typeid(JuceKestavoLib::ReverbScreen), false},
    {"ribbon", R"(<ribbon title="T" x="0" y="0" w="201" h="20" param="VST3_PitchBend"
         image="images/knob_41.png"/>)",
     typeid(JuceKestavoLib::Ribbon), false},
    {"basiccurveeditor",
     R"(<basiccurveeditor title="T" x="0" y="0" w="200" h="100" bg-color="#FF40C0FF"/>)",
     typeid(JuceKestavoLib::BasicCurveEditor), false},
    // The instrument has no velocity curve parameters: the editor needs only 133 ids, here 133
    // times the cutoff's.
    {"velocitycurveeditor",
     R"(<velocitycurveeditor title="T" x="0" y="0" w="200" h="100" bg-color="#FF40C0FF"
         multi-param="VcfCutoff" param-idx-min="1" param-idx-max="133"/>)",
     typeid(JuceKestavoLib::VelocityCurveEditor), false, nullptr,
     R"(<string name="PARAM_IDX" value="0"/>)"},
    // In the main slot its editor child is the current velocity editor, which it does not use.
    {"browsablevelocityeditor",
     R"(<browsablevelocityeditor title="T" x="0" y="0" w="300" h="104">
         <velocitycurveeditor title="T Editor" x="0" y="0" w="200" h="100"
             multi-param="VcfCutoff" param-idx-min="1" param-idx-max="133"/>
         <button title="T List Button" x="210" y="0" w="80" h="20" text="Curves"/>
       </browsablevelocityeditor>)",
     typeid(JuceKestavoLib::BrowsableVelocityEditor), false, nullptr,
     R"(<string name="PARAM_IDX" value="0"/>)"},
    // The filter models' screens on the bass filter; their modes on the instrument's item lists.
    {"filterscreen_phaser", R"(<filterscreen_phaser title="T" x="0" y="0" w="200" h="80">
         <multiple_params title="Cutoff" param="VcfCutoff"/>
         <multiple_params title="Order" param="Resonator Mode"/>
       </filterscreen_phaser>)",
     typeid(JuceKestavoLib::PhaserFilterScreen), false},
    {"filterscreen_tarvo", R"(<filterscreen_tarvo title="T" x="0" y="0" w="200" h="80">
         <multiple_params title="Cutoff" param="VcfCutoff"/>
         <multiple_params title="Resonance" param="VcfRes"/>
         <multiple_params title="Mode" param="VcfMod"/>
       </filterscreen_tarvo>)",
     typeid(JuceKestavoLib::TarvoFilterScreen), false},
    {"vezoridivevu_rivavov", R"(<vezoridivevu_rivavov title="T" x="0" y="0" w="200" h="80">
         <multiple_params title="Cutoff" param="VcfCutoff"/>
         <multiple_params title="Mode" param="Resonator Mode"/>
         <multiple_params title="Width" param="VcfEnv"/>
       </vezoridivevu_rivavov>)",
     typeid(JuceKestavoLib::ZarizuvAzurodOduviz), false},
    {"filterscreen_orvex", R"(<filterscreen_orvex title="T" x="0" y="0" w="200" h="80">
         <multiple_params title="Cutoff" param="VcfCutoff"/>
         <multiple_params title="Resonance" param="VcfRes"/>
         <multiple_params title="Type" param="PolyMode"/>
       </filterscreen_orvex>)",
     typeid(JuceKestavoLib::OrvexFilterScreen), false},
    {"param-eq", kParamEqElement, typeid(JuceKestavoLib::ParamEQ), false},
    // Three harmonic bars on the resonator's band gains.
    {"histogram", R"(<histogram title="T" x="0" y="0" w="90" h="60" bars-count="3"
         bg-color="#FF101010" fg-color="#FF40C0FF">
         <multiple_params param="Resonator Gain 1"/>
         <multiple_params param="Resonator Gain 2"/>
         <multiple_params param="Resonator Gain 3"/>
       </histogram>)",
     typeid(JuceKestavoLib::Histogram), false},
    // The instrument has no rhythmic pattern: the first 7 steps on its 8-byte data parameter,
    // the length on a discrete parameter whose items are the numbers 1 to 8.
    {"rhythmic-pattern-editor", R"(<rhythmic-pattern-editor title="T" x="0" y="0" w="160"
         h="20"><multiple_params title="pattern" param="MacroAssignedParamIdChanged"/>
         <multiple_params title="length" param="Macro1_Env1_LastActivePointIndex"/>
         <button title="T Step 1" x="0" y="0" w="18" h="18"/>
         <button title="T Step 2" x="20" y="0" w="18" h="18"/>
       </rhythmic-pattern-editor>)",
     typeid(JuceKestavoLib::RhythmicPatternEditor), false},
    // Two step knobs on filter parameters, the length and current step on the velocity amounts.
    {"step-sequencer", R"(<step-sequencer title="T" x="0" y="0" w="50" h="60" max-step="2"
         min-step="2" grid-color="#FF606060" link="0" accent="0">
         <multiple_params param="VelGain"/><multiple_params param="VelLpf"/>
         <knob title="T Step 1" x="0" y="0" w="25" h="60" param="VcfCutoff" style="kVerticalBar"/>
         <knob title="T Step 2" x="25" y="0" w="25" h="60" param="VcfRes" style="kVerticalBar"/>
       </step-sequencer>)",
     typeid(JuceKestavoLib::StepSequencer), false},
    // The function editor binds no role when it has no parameters: the default function.
    {"paramdata-functioneditor", R"(<paramdata-functioneditor title="T" x="0" y="0" w="300"
         h="150" curve-color="#FF40C0FF"/>)",
     typeid(JuceKestavoLib::ParamDataFunctionEditor), false},
    // The preset toolbars with their five mandatory buttons and the shared save popup.
    {"simple_browser_toolbar_preset", R"(<preset-save-popup title="PresetSavePopup" x="0" y="0"
         w="10" h="10"/>
       <simple_browser_toolbar_preset title="T" x="0" y="0" w="400" h="30" inline-delete="1">
         <button title="Toolbar_Preset_Previous" x="0" y="0" w="30" h="30"/>
         <button title="Toolbar_Preset_Preset" x="30" y="0" w="200" h="30"/>
         <button title="Toolbar_Preset_Next" x="230" y="0" w="30" h="30"/>
         <button title="Toolbar_Preset_Favorite" x="260" y="0" w="30" h="30" toggle="1"/>
         <button title="Toolbar_Settings_Button" x="290" y="0" w="30" h="30" toggle="1"/>
       </simple_browser_toolbar_preset>)",
     typeid(JuceKestavoLib::SimpleBrowserToolbarPreset), false},
    {"browser_toolbar_preset", R"(<preset-save-popup title="PresetSavePopup" x="0" y="0"
         w="10" h="10"/>
       <browser_toolbar_preset title="T" x="0" y="0" w="400" h="30">
         <button title="Toolbar_Preset_Previous" x="0" y="0" w="30" h="30"/>
         <button title="Toolbar_Preset_Preset" x="30" y="0" w="200" h="30"/>
         <button title="Toolbar_Preset_Next" x="230" y="0" w="30" h="30"/>
         <button title="Toolbar_Preset_Favorite" x="260" y="0" w="30" h="30" toggle="1"/>
         <button title="Toolbar_Settings_Button" x="290" y="0" w="30" h="30" toggle="1"/>
       </browser_toolbar_preset>)",
     typeid(JuceKestavoLib::BrowserToolbarPreset), false},
    // The MIDI configuration toolbar with its name, menu button and the shared save and message
    // popups it requires.
    {"toolbar_midiconfig", R"(<smartcomponent title="MidiSavePopup" x="0" y="0" w="300" h="200"
         hide="1"><textbox title="Save MidiConfig Name Editor" x="0" y="0" w="200" h="30"
         editable="1"/><button title="MidiConfig Save Buttons Ok" x="0" y="40" w="60" h="30"/>
       </smartcomponent>
       <message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
         <label title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
         <label title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
         <ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>
       </message-popup>
       <toolbar_midiconfig title="T" x="0" y="0" w="400" h="30" extension="prefmidi">
         <label title="Toolbar_MidiConfig_ConfigName" x="0" y="0" w="300" h="30"/>
         <button title="Toolbar_MidiConfig_MidiMenu" x="300" y="0" w="30" h="30"/>
       </toolbar_midiconfig>)",
     typeid(JuceKestavoLib::KestavoToolbarMidiConfig), false},
    // The mini file browser over a folder beside the GUI file, made when first listed, with the
    // shipped text-input popup its save-as entry requires.
    {"mini_file_browser", R"(<text-input-popup title="TextInputPopup" x="0" y="0" w="300"
         h="160">
         <label title="TextInputPopup Title" x="0" y="0" w="200" h="20"/>
         <label title="TextInputPopup Message" x="0" y="30" w="200" h="20"/>
         <textbox title="TextInputPopup Text Entry" x="0" y="60" w="200" h="20" editable="1"/>
         <ibutton title="TextInputPopup Buttons 1" x="0" y="120" w="80" h="20"/>
         <ibutton title="TextInputPopup Buttons 2" x="100" y="120" w="80" h="20"/>
       </text-input-popup>
       <mini_file_browser title="T" x="0" y="0" w="200" h="24" extension="*.x">
         <folder path="mini_files" create-if-doesnt-exist="1"/>
         <save_as/>
       </mini_file_browser>)",
     typeid(JuceKestavoLib::MiniFileBrowser), false},
    // The local preset combo boxes, linked by a test manager's "handler", with the shipped
    // popups their "Save As" and removal need.
    {"localpresetcombobrowser", kLocalPresetPopups,
     typeid(JuceKestavoLib::LocalPresetComboboxBrowser), false,
     R"(<localpresetmanager title="Envelope Presets" handler="T" factory-presets="2"/>)"},
    {"localpresetcombobrowser_controlled", kLocalPresetControlledPopups,
     typeid(JuceKestavoLib::LocalPresetComboboxBrowserControlled), false,
     R"(<localpresetmanager title="Envelope Presets" handler="T" factory-presets="2"/>)"},
    // The instrument has no comb, formant or cluster filter: their roles on its filter and LFO
    // parameters.
    {"filterscreen_comb", R"(<filterscreen_comb title="T" x="0" y="0" w="200" h="80"
         with-q="true">
         <multiple_params title="Freq" param="VcfCutoff"/>
         <multiple_params title="Gain" param="VcfRes"/>
         <multiple_params title="FeedFwd" param="LfoWave"/>
       </filterscreen_comb>)",
     typeid(JuceKestavoLib::CombFilterScreen), false},
    {"filterscreen_formant", R"(<filterscreen_formant title="T" x="0" y="0" w="200" h="80">
         <multiple_params title="FreqShift" param="VcfCutoff"/>
         <multiple_params title="Q" param="VcfRes"/>
         <multiple_params title="Vowel" param="LfoWave"/>
       </filterscreen_formant>)",
     typeid(JuceKestavoLib::FormantFilterScreen), false},
    {"filterscreen_cluster", R"(<filterscreen_cluster title="T" x="0" y="0" w="200" h="80">
         <multiple_params title="Cutoff" param="VcfCutoff"/>
         <multiple_params title="Resonance" param="VcfRes"/>
         <multiple_params title="Mode" param="LfoWave"/>
       </filterscreen_cluster>)",
     typeid(JuceKestavoLib::ClusterFilterScreen), false},
    {"adsrenvelope", R"(<adsrenvelope title="T" x="0" y="0" w="300" h="100">
         <multiple_params param="VcfAttack" title="attack"/>
         <multiple_params param="VcfCutoff" title="decay"/>
         <multiple_params param="VcfRes" title="sustain"/>
         <multiple_params param="VcfRelease" title="release"/>
       </adsrenvelope>)",
     typeid(JuceKestavoLib::ADSREnvelope), false},
    {"smartfilledbankimage", R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
         <label title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
         <label title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
         <ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>
         <ibutton title="MessagePopup Buttons 2" x="100" y="170" w="80" h="20"/>
       </message-popup>
       <smartfilledbankimage title="T" x="0" y="0" w="200" h="20" item-h="20" elem-by-row="2"/>)",
     typeid(JuceKestavoLib::SmartFilledBankImage), false},
    {"smartfilledbanklist", R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
         <label title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
         <label title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
         <ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>
         <ibutton title="MessagePopup Buttons 2" x="100" y="170" w="80" h="20"/>
       </message-popup>
       <smartfilledbanklist title="T" x="0" y="0" w="200" h="20" item-h="20"/>)",
     typeid(JuceKestavoLib::SmartFilledBankList), false},
    {"droppresetcomponent", R"(<droppresetcomponent title="T" x="0" y="0" w="40" h="20" slot="1"
         fg_drag_color="#FF00FF00"/>)",
     typeid(JuceKestavoLib::DropPresetComponent), false},
    // The info panel with its editors, selectors and characteristics view, and the three sets it
    // picks characteristics from.
    {"preset-viewer", R"(<message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
         <label title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
         <label title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
         <ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>
         <ibutton title="MessagePopup Buttons 2" x="100" y="170" w="80" h="20"/>
       </message-popup>
       <smartfilledcomponent title="Characteristics Set Styles" x="0" y="300" w="200" h="20"
           item-h="20"/>
       <smartfilledcomponent title="Characteristics Set Genres" x="0" y="320" w="200" h="20"
           item-h="20"/>
       <smartfilledcomponent title="Characteristics Set Characteristics" x="0" y="340" w="200"
           h="20" item-h="20"/>
       <preset-viewer title="T" x="0" y="0" w="400" h="300">
         <textbox title="Preset Name Editor" x="0" y="0" w="200" h="20" editable="1"/>
         <textbox title="Preset Sound Designer Editor" x="0" y="20" w="200" h="20" editable="1"/>
         <textbox title="Preset Comments Editor" x="0" y="40" w="200" h="20" editable="1"/>
         <browsercombobox title="Preset Type Selector" x="0" y="60" w="200" h="20"
                          item-type="Types">
           <textbox title="Preset Type Selector text" x="0" y="0" w="180" h="20"/>
           <button title="Preset Type Selector button" x="180" y="0" w="20" h="20"/>
         </browsercombobox>
         <browsercombobox title="Preset Pack Selector" x="0" y="80" w="200" h="20"
                          item-type="Packs">
           <textbox title="Preset Pack Selector text" x="0" y="0" w="180" h="20"/>
           <button title="Preset Pack Selector button" x="180" y="0" w="20" h="20"/>
         </browsercombobox>
         <smartfilledcomponent title="preset_viewer_characteristics" x="0" y="100" w="400"
             h="40" item-h="20"/>
       </preset-viewer>)",
     typeid(JuceKestavoLib::PresetInfoViewer), false},
    // The modulation popups over real parameters: a slot whose amount is "VcfMod" and whose
    // source selector is "LfoWave", and a matrix whose amount block starts at "VcfCutoff".
    {"destination-editor-with-slots",
     R"(<destination-editor-with-slots title="T" x="0" y="0" w="200" h="40" hide="1" nb-src="2"
         nb-dest="1" src-limit="1" dest-names="Cutoff">
         <multiple_params title="dest0-amount-first" param="VcfMod"/>
         <multiple_params title="dest0-src-first" param="LfoWave"/>
         <smartcomponent title="T Dest 1 Container" x="0" y="0" w="200" h="30">
           <label title="T Dest 1 Text" x="0" y="0" w="80" h="30"/>
           <softbar title="T Dest 1 Amount" x="90" y="5" w="100" h="20" param="VcfMod"/>
         </smartcomponent>
       </destination-editor-with-slots>)",
     typeid(JuceKestavoLib::DestinationEditorWithSlots), true},
    {"destination-editor-with-matrix",
     R"(<destination-editor-with-matrix title="T" x="0" y="0" w="200" h="40" hide="1" nb-src="1"
         nb-dest="1" dest-names="Cutoff" allow-hiding-dests="1">
         <multiple_params title="first-amount" param="VcfCutoff"/>
         <smartcomponent title="T Dest 1 Container" x="0" y="0" w="200" h="30">
           <label title="T Dest 1 Text" x="0" y="0" w="80" h="30"/>
           <softbar title="T Dest 1 Amount" x="90" y="5" w="100" h="20" param="VcfCutoff"/>
         </smartcomponent>
       </destination-editor-with-matrix>)",
     typeid(JuceKestavoLib::DestinationEditorWithMatrix), true},
    // The source editors: a slot of the cutoff's modulation, and a matrix whose amount block
    // starts at "VcfMod".
    {"source-editor-with-slots",
     R"(<source-editor-with-slots title="T" x="0" y="0" w="100" h="80" hide="1" nb-src="2"
         nb-dest="1" src-limit="1" src-colors="#FFFF0000,#FF00FF00">
         <multiple_params title="dest0-amount-first" param="VcfMod"/>
         <multiple_params title="dest0-src-first" param="LfoWave"/>
         <softknob title="T Amount 1" x="0" y="0" w="60" h="60" param="VcfMod"/>
       </source-editor-with-slots>)",
     typeid(JuceKestavoLib::SourceEditorWithSlots), true},
    {"source-editor-with-matrix",
     R"(<source-editor-with-matrix title="T" x="0" y="0" w="100" h="80" hide="1" nb-src="1"
         nb-dest="1" src-limit="1" src-colors="#FFFF0000">
         <multiple_params title="first-amount" param="VcfMod"/>
         <softknob title="T Amount 1" x="0" y="0" w="60" h="60" param="VcfMod"/>
       </source-editor-with-matrix>)",
     typeid(JuceKestavoLib::SourceEditorWithMatrix), true},
    // A drag destination around a modulation knob of the cutoff, linked to a matrix source
    // editor over the cutoff's modulation amount.
    {"modulation_drag_dest",
     R"(<source-editor-with-matrix title="Source Editor" x="0" y="100" w="100" h="80" hide="1"
         nb-src="1" nb-dest="1" src-limit="1" src-colors="#FFFF0000">
         <multiple_params title="first-amount" param="VcfMod"/>
         <softknob title="Source Editor Amount 1" x="0" y="0" w="60" h="60" param="VcfMod"/>
       </source-editor-with-matrix>
       <modulation_drag_dest title="T" x="0" y="0" w="60" h="60" dest-index="0"
         source-editor-name="Source Editor">
         <softknob title="Cutoff" type="modulation" x="0" y="0" w="60" h="60" param="VcfCutoff">
           <multiple_params title="mod-amount" param="VcfMod"/>
         </softknob>
       </modulation_drag_dest>)",
     typeid(JuceKestavoLib::ModulationDragDestComponent), false},
    {"modulation_drag_source",
     R"(<modulation_drag_source title="T" x="0" y="0" w="40" h="20" source-index="1"
         show-display-comp-on-hover="1">
         <modulation_drag_source_display title="T Display" x="0" y="0" w="40" h="20"/>
       </modulation_drag_source>)",
     typeid(JuceKestavoLib::ModulationDragSource), false},
    {"modulation_drag_source_display",
     R"(<modulation_drag_source_display title="T" x="0" y="0" w="40" h="20"/>)",
     typeid(JuceKestavoLib::ModulationDragSourceDisplay), false},
    {"draggable_modulation_container",
     R"(<draggable_modulation_container title="T" x="0" y="0" w="200" h="40">
         <modulation_drag_source title="T Source" x="0" y="0" w="40" h="20" source-index="0"/>
       </draggable_modulation_container>)",
     typeid(JuceKestavoLib::DraggableModulationContainer), false},
    {"modulation-drag-target",
     R"(<modulation-drag-target title="T" x="0" y="0" w="40" h="20" timer-delay="200"/>)",
     typeid(JuceKestavoLib::ModulationDragTargetT<JuceKestavoLib::Button>), false},
    // The effect chains over the instrument's effect types: the ensemble switch as the output
    // path, the first effect as the pedal, the second as the one slot; their cables are pictures
    // StripFolder writes.
    {"effect-pedals", kEffectPedalsElement, typeid(JuceKestavoLib::EffectPedals), false},
    {"stomps", kStompsElement, typeid(JuceKestavoLib::Stomps), false},
    {"stomp-cable",
     R"(<stomp-cable title="T" x="0" y="0" w="40" h="10" from-slot="1" to-slot="2"/>)",
     typeid(JuceKestavoLib::StompCable), false},
    // A row of the two effect types as positions over two modules (item 2, past both types'
    // items, never comes: no position is ever empty).
    {"modulemanager", R"(<modulemanager title="T" x="0" y="0" w="200" h="60" empty-index="2">
         <multiple_params param="Fx1Type"/><multiple_params param="Fx2Type"/>
         <smartcomponent title="T Module 0" x="0" y="0" w="90" h="60" bg-color="#FFA06040"/>
         <smartcomponent title="T Module 1" x="0" y="0" w="90" h="60" bg-color="#FF4060A0"/>
       </modulemanager>)",
     typeid(JuceKestavoLib::ModuleManager), false},
    // The stackable sockets of the LFO's wave.
    {"stackable_cableinput", R"(<stackable_cableinput title="T" x="0" y="0" w="20" h="20"
         none-index="0"><multiple_params param="LfoWave"/></stackable_cableinput>)",
     typeid(JuceKestavoLib::StackableCableInput), false},
    {"stackable_cableoutput", R"(<stackable_cableoutput title="T" x="0" y="0" w="20" h="20"
         out-target="Square" stack-max="2" highlight-color="#FFE0A040"/>)",
     typeid(JuceKestavoLib::StackableCableOutput), false},
    // Four voices lit by the LFO's rate.
    {"voicemodulator", R"(<voicemodulator title="T" x="0" y="0" w="200" h="40" param="LfoRate"
         active-color="#FFE0A040">
         <smartcomponent title="T Voice 0" x="0" y="0" w="40" h="40" fg-color="#FF303030"/>
         <smartcomponent title="T Voice 1" x="50" y="0" w="40" h="40" fg-color="#FF303030"/>
         <smartcomponent title="T Voice 2" x="100" y="0" w="40" h="40" fg-color="#FF303030"/>
         <smartcomponent title="T Voice 3" x="150" y="0" w="40" h="40" fg-color="#FF303030"/>
       </voicemodulator>)",
     typeid(JuceKestavoLib::VoiceModulator), false},
    // It binds no parameter, and a roll it does not find leaves it drawing its background.
    {"freepianoroll-rangedisplay",
     R"(<freepianoroll-rangedisplay title="T" x="0" y="0" w="320" h="20" free-piano-roll="Roll"
         bg-color="#FF203040"/>)",
     typeid(JuceKestavoLib::FreePianoRollRangeDisplay1024), false},
};

/** A catalogued tag this instrument's description cannot serve, and the build's refusal. */
struct RefusedTag
{
    const char* mTag;
    const char* mElement;
    const char* mError;
};

/** The sample browser over "__Macro1_Name" with its lists and buttons, beside the popup. */
constexpr const char* kSampleBrowserElement = R"(<message-popup title="MessagePopup" x="0" y="0"
         w="300" h="200">
         <label title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
         <label title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
         <ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>
       </message-popup>
       <samplebrowser title="T" x="0" y="0" w="600" h="400" param="__Macro1_Name"
           default-bank="S" default-sample="Default" default-user-bank="My Bank">
         <zoomablecomponent title="T FZoom" x="0" y="0" w="200" h="400"
             attached_comp="T_FactoryBankList">
           <samplebanklist title="T_FactoryBankList" x="0" y="0" w="200" h="100"/>
         </zoomablecomponent>
         <zoomablecomponent title="T SZoom" x="200" y="0" w="300" h="400"
             attached_comp="T_SampleList">
           <samplelist title="T_SampleList" x="0" y="0" w="300" h="100"/>
         </zoomablecomponent>
         <button title="T_Close" x="580" y="0" w="20" h="20"/>
       </samplebrowser>)";

/** The new sample browser over "__Macro1_Name" with both bank lists, its sample list and its
    buttons, beside the popup. */
constexpr const char* kNewSampleBrowserElement = R"(<message-popup title="MessagePopup" x="0"
         y="0" w="300" h="200">
         <label title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
         <label title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
         <ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>
       </message-popup>
       <newsamplebrowser title="T" x="0" y="0" w="600" h="400" default-bank="S"
           default-sample="Default" default-user-bank="Mine">
         <multiple_params param="__Macro1_Name" title="sample-path-1"/>
         <zoomablecomponent title="T FZoom" x="0" y="0" w="200" h="400"
             attached_comp="T_FactoryBankList">
           <newsamplebanklist title="T_FactoryBankList" x="0" y="0" w="200" h="100"/>
         </zoomablecomponent>
         <zoomablecomponent title="T UZoom" x="200" y="0" w="100" h="400"
             attached_comp="T_UserBankList">
           <newsamplebanklist title="T_UserBankList" x="0" y="0" w="100" h="100"/>
         </zoomablecomponent>
         <zoomablecomponent title="T SZoom" x="300" y="0" w="300" h="400"
             attached_comp="T_SampleList">
           <newsamplelist title="T_SampleList" x="0" y="0" w="300" h="100"/>
         </zoomablecomponent>
         <button title="T_Close" x="580" y="0" w="20" h="20"/>
         <button title="T_ImportFolder" x="0" y="380" w="20" h="20"/>
         <button title="T_ImportSample" x="30" y="380" w="20" h="20"/>
       </newsamplebrowser>)";

const RefusedTag kRefusedTags[] = {
    // The MIDI configuration toolbar needs the shared save popup, and a message popup of the
    // message popup's class.
    {"toolbar_midiconfig", R"(<toolbar_midiconfig title="T" x="0" y="0" w="400" h="30"/>)",
     "Mandatory component MidiSavePopup not found."},
    {"toolbar_midiconfig",
     R"(<smartcomponent title="MidiSavePopup" x="0" y="0" w="300" h="200"/>
       <smartcomponent title="MessagePopup" x="0" y="0" w="300" h="200"/>
       <toolbar_midiconfig title="T" x="0" y="0" w="400" h="30"/>)",
     "Mandatory component MessagePopup has wrong type."},
    // The store's pack list needs the store controller behind the preset manager; the plug-in's
    // browser controller is the preset browser's.
    {"purchasablepacksfilter",
     R"(<purchasablepacksfilter title="T" x="0" y="0" w="200" h="100" elem-by-row="1"
         item-h="40"/>)",
     "Can't use PurchasablePacksFilter if there's no OrvantaController !"},
    {"orvanta", R"(<orvanta title="T" x="0" y="0" w="400" h="300"/>)",
     "Can't use the Orvanta if there's no OrvantaController !"},
    // The pack page needs the store's GUI constants (and then the store controller).
    {"pack-info-viewer", R"(<pack-info-viewer title="T" x="0" y="0" w="400" h="300"/>)",
     "String constant is missing : STORE_FONT"},
    // The dispatcher's parameter must be one of the instrument's.
    {"MCBDispatcher", R"(<MCBDispatcher title="T" x="0" y="0" w="200" h="100" param="Nope"/>)",
     "Vst Parameter (name:Nope,idx:-1) not defined for component T"},
    // The instrument has no parameter that holds an order of slots: bound to a number, refused.
    {"draggable_slot_container",
     R"(<draggable_slot_container title="T" x="0" y="0" w="200" h="40" param="VcfCutoff"/>)",
     "DraggableSlotContainer: the first parameter must be a data (processing order)."},
    // The instrument has no parameter that holds a highlighted region (8 bytes).
    {"highlightcontainer",
     R"(<highlight_overlay title="Highlight Overlay" x="0" y="0" w="600" h="400"/>
       <highlightcontainer title="T" x="0" y="0" w="100" h="100" comp="K" highlight-method="border">
         <multiple_params title="highlight-on" param="PolyMode"/>
         <multiple_params title="highlighted-region" param="VcfCutoff"/>
         <component title="K" x="10" y="10" w="80" h="80"/>
       </highlightcontainer>)",
     "HighlightContainer: highlighted-region parameter must be a data of size 8"},
    // The instrument has no per-voice dispersion parameters.
    {"dispersion_panel",
     R"(<dispersion_panel title="T" x="0" y="0" w="400" h="200" nb-voices="8" param="VcfCutoff"/>)",
     "[DispersionPanel] Dispersion panel must define a discrete parameter named "
     "Dispersion_ParameterSelection"},
    // The instrument has neither the effect's audio streams nor its lo-fi parameters.
    {"filterscreen_lofi",
     R"(<filterscreen_lofi title="T" x="0" y="0" w="300" h="150">
         <multiple_params title="freq" param="VcfCutoff"/>
       </filterscreen_lofi>)",
     "audio-input param not defined"},
    // The instrument has no joystick path parameters: a cutoff names no point's X or Y.
    {"joystick-path",
     R"(<joystick-path title="T" x="0" y="0" w="200" h="200" nb-points="4" param="VcfCutoff"/>)",
     "JoystickPath mandatory X or Y param missing"},
    // The instrument has no note parameters, curve record or note table.
    {"notecurveeditor",
     R"(<notecurveeditor title="T" x="0" y="0" w="300" h="200" segment-color="#FF40C0FF"
         max-points="32" param="VcfCutoff"/>)",
     "Note curve editor - Wrong number of parameters"},
    // The instrument has no data parameter of 12292 bytes for the free piano roll's notes.
    {"freepianoroll",
     R"(<freepianoroll title="T" x="0" y="0" w="320" h="240">
         <multiple_params title="Data" param="__Macro1_Name"/>
       </freepianoroll>)",
     "data param must be size of 12292 because you have specified 1024 notes, you can change "
     "it with the attribute 'nb-notes'."},
    // The instrument's only data parameters are the macros' 8- and 32-byte ones: no step grid.
    {"pianoroll",
     R"(<pianoroll title="T" x="0" y="0" w="320" h="80" rows-count="4" steps-count="8">
         <multiple_params title="IsRunning" param="PolyMode"/>
       </pianoroll>)",
     "Piano Roll : unable to find mandatory parameter(s) : IsRunning, PositionPointerCurrentStep, "
     "PositionPointerInStep, SequencerState"},
    // The instrument plays no samples: the plug-in's builder has no samples manager to give.
    {"sampleloader",
     R"(<sampleloader title="T" x="0" y="0" w="100" h="30" param="__Macro1_Name"/>)",
     "[SAMPLE LOADER] Unable to find samples manager"},
    // Nor the free roll's playing flag, position and track length its velocity lane follows.
    {"freevelocityroll",
     R"(<freevelocityroll title="T" x="0" y="0" w="320" h="100" free-piano-roll="Roll">
         <multiple_params title="IsRunning" param="FreeRollRunning"/>
         <multiple_params title="CurentPosition" param="FreeRollPosition"/>
         <multiple_params title="TrackLength" param="FreeRollLength"/>
       </freevelocityroll>)",
     "Vst Parameter (name:FreeRollRunning,idx:-1) not defined for component T"},
    // Nor has it the stepped pitch, length and velocity parameters of a pattern on floats.
    {"pianoroll",
     R"(<pianoroll title="T" param-type="float" x="0" y="0" w="320" h="80" rows-count="8"
         steps-count="2" max-steps-per-column="2">
         <multiple_params title="IsRunning" param="PolyMode"/>
       </pianoroll>)",
     "Piano Roll : unable to find mandatory parameter : IsRunning, PositionPointerCurrentStep, "
     "PositionPointerInStep, Pitch_S_x_Ix, Length_S_x_Ix, and Velocity_S_x_Ix"},
    {"velocityroll",
     R"(<velocityroll title="T" x="0" y="0" w="320" h="80" steps-count="2"
         max-steps-per-column="2">
         <multiple_params title="IsRunning" param="PolyMode"/>
       </velocityroll>)",
     "Velocity Roll : unable to find mandatory parameter : IsRunning, PositionPointerCurrentStep, "
     "PositionPointerInStep, Pitch_Sx, Length_Sx, and Velocity_Sx"}, // The catalogue's builds have
                                                                     // no samples manager, so no
                                                                     // sample root (built below
                                                                     // with one).
    {"samplebrowser", kSampleBrowserElement, "SampleBrowser : sample root folder not defined."},
    {"newsamplebrowser", kNewSampleBrowserElement,
     "SampleBrowser : sample root folder not defined."},
};

/** Frame k of the slider strips ("images/knob_4.png" is "images/knob_41.png" ..). */
juce::Colour StripFrameColour(int frame)
{
    return juce::Colour(static_cast<juce::uint8>(60 * frame), 0x20, 0xC0);
}

/**
 * A resources folder in front of the search list while it lives, holding the slider strips:
 * "images/knob_4.png" (4 frames of 20 x 20), "images/knob_hover_4.png" (24 x 24) and
 * "images/knob_64.png" (64 frames), the frames "images/anim_21.png" and "images/anim_22.png" of
 * an animated image, the key pictures "images/keys/" of notes 36 .. 84 (white keys 20 x 100,
 * black keys 12 wide over the upper 60 rows of their 100) and the eight-position key folder
 * "images/eightkeys/" of notes 36 .. 40 (its "info.txt", white keys in an upper and a lower
 * picture per position, black keys whole in two positions).
 */
class StripFolder
{
public:
    StripFolder()
        : mPrevious(Resources::GetInstance().GetResourcesFolder())
    {
        Write("images/knob_4", 4, 20);
        Write("images/knob_hover_4", 4, 24);
        Write("images/knob_64", 64, 20);
        Write("images/anim_2", 2, 20);
        WriteKeys();
        WriteEightPositionKeys();
        Resources::GetInstance().AddNewResourcesPath(mFolder.Path().string() + "/");
        JuceKestavoLib::KestavoImageManager::ReleaseInstance();
    }

    ~StripFolder()
    {
        JuceKestavoLib::KestavoImageManager::ReleaseInstance();
        Resources::GetInstance().SetResourcesFolder(mPrevious);
    }

private:
    void WritePng(const std::string& name, const juce::Image& image)
    {
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream(image, out);
        mFolder.Write(name,
                      std::string_view(static_cast<const char*>(out.getData()), out.getDataSize()));
    }

    void WriteKeys()
    {
        int whites = 0;
        for (int note = 36; note <= 84; ++note)
        {
            const bool black = ((0x54A >> (note % 12)) & 1) != 0;
            const int x = black ? whites * 20 - 6 : whites * 20;
            whites += black ? 0 : 1;
            for (const bool down : {false, true})
            {
                juce::Image image(juce::Image::ARGB, black ? 12 : 20, 100, true,
                                  juce::SoftwareImageType());
                const juce::Colour colour = black ? juce::Colour(down ? 0xFF3050A0u : 0xFF202020u)
                                                  : juce::Colour(down ? 0xFFA0C0FFu : 0xFFE8E8E8u);
                image.clear({0, black ? 0 : 60, image.getWidth(), black ? 60 : 40}, colour);
                if (!black)
                {
                    // The upper part only between the black neighbours.
                    const bool left = note % 12 != 0 && note % 12 != 5;
                    const bool right = note % 12 != 4 && note % 12 != 11;
                    image.clear({left ? 6 : 0, 0, 20 - (left ? 6 : 0) - (right ? 6 : 0), 60},
                                colour);
                }
                WritePng("images/keys/key_" + std::string(down ? "down" : "up") + "_" +
                             std::to_string(note) + "_bounds_" + std::to_string(x) + "_" +
                             std::to_string(x + (black ? 12 : 20)) + ".png",
                         image);
            }
        }
    }

    void WriteEightPositionKeys()
    {
        mFolder.Write("images/eightkeys/info.txt", "");
        int whites = 0;
        for (int note = 36; note <= 40; ++note)
        {
            const bool black = ((0x54A >> (note % 12)) & 1) != 0;
            const int x = black ? whites * 20 - 6 : whites * 20;
            whites += black ? 0 : 1;
            const std::string folder = "images/eightkeys/key_" + std::to_string(note) + "/";
            for (int position = 1; position <= (black ? 2 : 8); ++position)
            {
                const juce::Colour colour = juce::Colour::fromHSV(
                    static_cast<float>(position) / 8.0f, 0.6f, black ? 0.4f : 0.9f, 1.0f);
                const std::string suffix =
                    "pos_" + std::to_string(position) + "_x_" + std::to_string(x) + ".png";
                if (black)
                {
                    juce::Image image(juce::Image::ARGB, 12, 60, true, juce::SoftwareImageType());
                    image.clear(image.getBounds(), colour);
                    WritePng(folder + suffix, image);
                    continue;
                }
                juce::Image upper(juce::Image::ARGB, 20, 100, true, juce::SoftwareImageType());
                juce::Image lower(juce::Image::ARGB, 20, 100, true, juce::SoftwareImageType());
                const bool left = note % 12 != 0 && note % 12 != 5;
                const bool right = note % 12 != 4 && note % 12 != 11;
                upper.clear({left ? 6 : 0, 0, 20 - (left ? 6 : 0) - (right ? 6 : 0), 60}, colour);
                lower.clear({0, 60, 20, 40}, colour.darker(0.3f));
                WritePng(folder + "upper_" + suffix, upper);
                WritePng(folder + "lower_" + suffix, lower);
            }
        }
    }

    void Write(const std::string& stem, int frames, int size)
    {
        for (int k = 1; k <= frames; ++k)
        {
            juce::Image image(juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
            image.clear(image.getBounds(), StripFrameColour(k));
            juce::MemoryOutputStream out;
            juce::PNGImageFormat().writeImageToStream(image, out);
            mFolder.Write(
                stem + std::to_string(k) + ".png",
                std::string_view(static_cast<const char*>(out.getData()), out.getDataSize()));
        }
    }

    Kestavo::TestSupport::TempFolder mFolder;
    std::string mPrevious;
};

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/** A snapshot over black, for pictures whose transparent parts should read as background. */
juce::Image OnBlack(const juce::Image& picture)
{
    juce::Image shot(juce::Image::RGB, picture.getWidth(), picture.getHeight(), true);
    juce::Graphics g(shot);
    g.fillAll(juce::Colours::black);
    g.drawImageAt(picture, 0, 0);
    return shot;
}
} // namespace

TEST_F(JucedUIBuilderTest, NamesGiveTheSlotsIdsAndStrictNamesMustExist)
{
    auto builder = MakeBuilder(0);
    builder->SetBuildOptions(JucedUIBuilder::kOptionStrictParamNames);
    using ::testing::StartsWith;
    EXPECT_THAT(ThrownText(*builder, "Knob1", "Foo", true),
                StartsWith("Internal Parameter (name:Foo,idx:-1) not defined for component Knob1"));
    EXPECT_THAT(ThrownText(*builder, "Knob1", "Foo", false),
                StartsWith("Vst Parameter (name:Foo,idx:-1) not defined for component Knob1"));

    bool internal = true;
    EXPECT_EQ(static_cast<ParamId>(builder->GetParamIdFromName("Knob1", "VcfCutoff", internal)),
              Id("VcfCutoff"));
    EXPECT_FALSE(internal);
    const ParamId visible = Id("GUI Visible");
    ASSERT_NE(visible & kInternalParamBit, 0u);
    EXPECT_EQ(static_cast<ParamId>(builder->GetParamIdFromName("Knob1", "GUI Visible", internal)),
              visible);
    EXPECT_TRUE(internal);

    // Without strict names an unknown name is -1 and a warning.
    builder->SetBuildOptions(0);
    mCapture.Clear();
    EXPECT_EQ(builder->GetParamIdFromName("Knob1", "Foo", internal), -1);
    EXPECT_FALSE(mCapture.Lines().empty());

    // The builder of slot 2 answers in slot 2's range.
    mController->SwitchSlotInstrument(2, BaseController::kOwnInstrumentId);
    auto slot2 = MakeBuilder(2);
    slot2->SetBuildOptions(JucedUIBuilder::kOptionStrictParamNames);
    EXPECT_EQ(static_cast<ParamId>(slot2->GetParamIdFromName("Knob1", "VcfCutoff", internal)),
              Id("VcfCutoff") + 2000000u);
    EXPECT_EQ(static_cast<ParamId>(slot2->GetParamIdFromName("Knob1", "GUI Visible", internal)),
              visible + 2000000u);
    EXPECT_TRUE(internal);
    mController->SwitchSlotInstrument(2, 0);
}

TEST_F(JucedUIBuilderTest, ControllersEditTheRealParameterAndMoveWhenRebound)
{
    auto builder = MakeBuilder(0);
    const ParamId cutoff = Id("VcfCutoff");
    const ParamId gain = Id("VelGain");
    ParameterNotifier& notifier = BaseControllerTestAccess::GetParameterNotifier(*mController);
    const size_t before = notifier.GetListenerCount(cutoff, false);
    auto controller =
        builder->CreateParameterController(static_cast<int32_t>(cutoff), nullptr, nullptr);
    EXPECT_EQ(notifier.GetListenerCount(cutoff, false), before + 1);
    EXPECT_EQ(controller->GetName(), "VcfCutoff");

    mHost.TakeCalls();
    controller->BeginEdit(0);
    controller->SetValue(0.25f, true);
    controller->EndEdit(0);
    const auto calls = mHost.TakeCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, 'b');
    EXPECT_EQ(calls[1].kind, 'p');
    EXPECT_NEAR(calls[1].value, 0.25, 1e-6);
    EXPECT_EQ(calls[2].kind, 'e');
    EXPECT_EQ(mController->GetParamValue(cutoff), 0.25f);
    EXPECT_EQ(controller->GetValue(), 0.25f);

    const size_t gainBefore = notifier.GetListenerCount(gain, false);
    builder->RebindParameterController(*controller, static_cast<int32_t>(gain), nullptr);
    EXPECT_EQ(notifier.GetListenerCount(cutoff, false), before);
    EXPECT_EQ(notifier.GetListenerCount(gain, false), gainBefore + 1);
    EXPECT_EQ(controller->GetName(), "VelGain");
    controller.reset();
    EXPECT_EQ(notifier.GetListenerCount(gain, false), gainBefore);
}

TEST_F(JucedUIBuilderTest, TheDumpListsParametersAndHidesTheMidiHelpersUnlessAsked)
{
    auto builder = MakeBuilder(0);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.File("param.txt");
    ASSERT_TRUE(builder->DumpParameterInfoTo(path, false));
    const std::string without = ReadText(path);
    EXPECT_NE(without.find("Param: VcfCutoff"), std::string::npos);
    EXPECT_EQ(without.find("MIDI CC helper "), std::string::npos);
    // Internal parameters are listed with the top bit, as negative ids.
    const std::string visibleLine = "Param: GUI Visible" + std::string(20 - 11, ' ') + " - Id:-";
    EXPECT_NE(without.find(visibleLine), std::string::npos);

    ASSERT_TRUE(builder->DumpParameterInfoTo(path, true));
    const std::string with = ReadText(path);
    EXPECT_NE(with.find("Param: MIDI CC helper 0 [1]"), std::string::npos);
    EXPECT_GT(with.size(), without.size());
    EXPECT_FALSE(builder->DumpParameterInfoTo(folder.File("missing/param.txt"), false));
}

TEST_F(JucedUIBuilderTest, OnlyThePluginTagsMakeComponents)
{
    auto builder = MakeBuilder(0);
    auto make = [](const XmlNode*, const std::string& name, ParamMappingMgr*)
    { return std::make_unique<SmartComponent>(name); };
    EXPECT_TRUE(builder->SetPluginComponentFactory("param-selector", make));
    EXPECT_TRUE(builder->SetPluginComponentFactory("macro-content-panel", make));
    EXPECT_FALSE(builder->SetPluginComponentFactory("knob", make));
    // The preset toolbar is the widget catalogue's: the plug-in neither makes it nor lets a
    // factory take its tag.
    EXPECT_FALSE(builder->SetPluginComponentFactory("browser_toolbar_preset", make));

    XmlDocument document;
    std::string text = "<gui><param-selector/><macro-content-panel/><knob/>"
                       "<browser_toolbar_preset/></gui>";
    document.mDocument.parse<0>(text.data());
    const XmlNode* gui = document.mDocument.first_node("gui");
    std::vector<std::string> made;
    for (const XmlNode* node = gui->first_node(); node != nullptr; node = node->next_sibling())
    {
        auto component = builder->CreatePluginComponent(node, "C");
        made.push_back(component != nullptr ? "made" : "none");
    }
    EXPECT_EQ(made, (std::vector<std::string>{"made", "made", "none", "none"}));
}

std::unique_ptr<JucedUIBuilder>
JucedUIBuilderTest::BuildCataloguedRow(const CataloguedTag& row, SmartComponent& root,
                                       Kestavo::TestSupport::TempFolder& folder)
{
    auto builder = MakeBuilderFor(root);
    if (std::string(row.mTag) != "preset-save-popup")
    {
        AddTestSavePopup(*builder);
    }
    builder->GetCreatorCatalogue().RegisterAction(
        "localpresetmanager", Kestavo::TestSupport::RecordingLocalPresetManager::Creator());
    const std::string path = folder.Write(
        std::string(row.mTag) + "_gui.xml",
        std::string(R"(<root syntax_version="2">)") +
            (row.mConstants != nullptr
                 ? std::string("<constants>") + row.mConstants + "</constants>"
                 : std::string()) +
            R"(<components x="0" y="0" w="600" h="400">)" + row.mElement + "</components>" +
            (row.mActions != nullptr ? std::string("<actions>") + row.mActions + "</actions>"
                                     : std::string()) +
            "</root>");
    const bool built = builder->BuildUI(path, std::string(), std::string(), false, nullptr);
    EXPECT_TRUE(built) << builder->GetErrorText();
    return built ? std::move(builder) : nullptr;
}

TEST_F(JucedUIBuilderTest, TheLocalPresetComboBoxesAreLinkedByTheirManagersHandler)
{
    for (const char* tag : {"localpresetcombobrowser", "localpresetcombobrowser_controlled"})
    {
        const auto* row =
            std::find_if(std::begin(kCataloguedTags), std::end(kCataloguedTags),
                         [tag](const CataloguedTag& r) { return std::string(r.mTag) == tag; });
        ASSERT_NE(row, std::end(kCataloguedTags)) << tag;
        Kestavo::TestSupport::TempFolder folder;
        SmartComponent root("Root");
        root.setBounds(0, 0, 600, 400);
        auto builder = BuildCataloguedRow(*row, root, folder);
        ASSERT_NE(builder, nullptr) << tag;
        auto* combo = dynamic_cast<JuceKestavoLib::LocalPresetComboboxBrowser*>(
            builder->FindRegisteredComponent("T"));
        ASSERT_NE(combo, nullptr) << tag;
        EXPECT_NE(combo->mManager, nullptr) << tag;
    }
}

TEST_F(JucedUIBuilderTest, TheMidiAssignmentHeaderHasTheFiveColumnsAndNoTitleBand)
{
    const auto* row =
        std::find_if(std::begin(kCataloguedTags), std::end(kCataloguedTags),
                     [](const CataloguedTag& r)
                     { return std::string(r.mTag) == "midiassignmentresultlistheader"; });
    ASSERT_NE(row, std::end(kCataloguedTags));
    Kestavo::TestSupport::TempFolder folder;
    SmartComponent root("Root");
    root.setBounds(0, 0, 600, 400);
    auto builder = BuildCataloguedRow(*row, root, folder);
    ASSERT_NE(builder, nullptr);
    auto* header = dynamic_cast<JuceKestavoLib::MidiAssignmentResultListHeader*>(
        builder->FindRegisteredComponent("T"));
    ASSERT_NE(header, nullptr);
    EXPECT_FALSE(header->mDisplayTitle) << "its display-title=\"1\" is overridden";
    std::vector<std::string> titles;
    std::vector<float> ratios;
    std::vector<int32_t> justifications;
    for (const JuceKestavoLib::ResultListColumn& column : header->mColumns)
    {
        titles.push_back(column.mName);
        ratios.push_back(column.mWidthRatio);
        justifications.push_back(column.mJustification);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Ch", "CC", "Control", "Min", "Max"}));
    EXPECT_EQ(ratios, (std::vector<float>{0.1f, 0.15f, 0.35f, 0.2f, 0.2f}));
    EXPECT_EQ(justifications, (std::vector<int32_t>{36, 36, 33, 33, 33}));
    // The list takes its own justifications from the same table.
    std::vector<int32_t> list;
    for (const JuceKestavoLib::MidiAssignmentColumn& column :
         JuceKestavoLib::MidiAssignmentColumns())
    {
        list.push_back(column.mListJustification);
    }
    EXPECT_EQ(list, (std::vector<int32_t>{36, 36, 33, 36, 36}));
}

TEST_F(JucedUIBuilderTest, TheMidiAssignmentListNeedsItsSliderMarginAndItsChooserButton)
{
    const auto* row = std::find_if(std::begin(kCataloguedTags), std::end(kCataloguedTags),
                                   [](const CataloguedTag& r)
                                   { return std::string(r.mTag) == "midiassignmentresultlist"; });
    ASSERT_NE(row, std::end(kCataloguedTags));
    const std::string element = row->mElement;
    const auto without = [&element](const std::string& part)
    {
        std::string text = element;
        const size_t at = text.find(part);
        EXPECT_NE(at, std::string::npos) << part;
        return at == std::string::npos ? text : text.erase(at, part.size());
    };

    struct Case
    {
        std::string mElement;
        std::string mError;
    };

    const Case cases[] = {
        {without(R"(slider-margin="4")"), "Attribute (slider-margin) required not defined"},
        {without(R"(<button title="Midi Assign From List" x="0" y="0" w="20"
         h="20"/>)"),
         "Mandatory component Midi Assign From List not found."},
    };
    for (const Case& c : cases)
    {
        Kestavo::TestSupport::TempFolder folder;
        SmartComponent root("Root");
        root.setBounds(0, 0, 600, 400);
        auto builder = MakeBuilderFor(root);
        const std::string path = folder.Write(
            "gui.xml", R"(<root syntax_version="2"><components x="0" y="0" w="600" h="400">)" +
                           c.mElement + "</components></root>");
        EXPECT_FALSE(builder->BuildUI(path, std::string(), std::string(), false, nullptr));
        EXPECT_NE(builder->GetErrorText().find(c.mError), std::string::npos)
            << builder->GetErrorText();
    }
}

TEST_F(JucedUIBuilderTest, AControllerEditListShowsOnlyEditableSlotsAndCannotDelete)
{
    const auto* row = std::find_if(std::begin(kCataloguedTags), std::end(kCataloguedTags),
                                   [](const CataloguedTag& r)
                                   { return std::string(r.mTag) == "midiassignmentresultlist"; });
    ASSERT_NE(row, std::end(kCataloguedTags));
    std::string element = row->mElement;
    element.insert(element.rfind("/>"), R"( controller-edit-mode="1")");
    JuceKestavoLib::MidiAssignmentConfig& fallback = mController->GetCurrentConfig(true);
    const auto cutoff = static_cast<int32_t>(Id("VcfCutoff"));
    const auto res = static_cast<int32_t>(Id("VcfRes"));
    fallback.AddCCAssignment(30, 1, cutoff, false, false);
    fallback.SetCCEditable(30, 1, true);
    fallback.AddCCAssignment(31, 1, res, false, false);

    Kestavo::TestSupport::TempFolder folder;
    SmartComponent root("Root");
    root.setBounds(0, 0, 600, 400);
    root.addToDesktop(0);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    const std::string path = folder.Write(
        "gui.xml", R"(<root syntax_version="2"><components x="0" y="0" w="600" h="400">)" +
                       element + "</components></root>");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* list = dynamic_cast<JuceKestavoLib::MidiAssignmentResultList*>(
        builder->FindRegisteredComponent("T"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->IsFallbackSet());
    EXPECT_EQ(list->GetNumRows(), 1) << "the default row until the first publication";
    EXPECT_EQ(list->GetCellText(0, 0), "-");
    list->OnFallbackMidiConfigChanged();
    ASSERT_EQ(list->GetNumRows(), 1);
    const JuceKestavoLib::MidiAssignmentRow& only = list->mRows[0];
    EXPECT_EQ(only.mParamId, cutoff);
    EXPECT_EQ(list->GetCellText(0, 0), "2");
    EXPECT_FALSE(only.mChannelSelector->isEnabled());
    EXPECT_FALSE(only.mCCField->isEnabled());
    EXPECT_FALSE(only.mCCField->GetEditor().isEnabled());

    std::vector<std::pair<std::string, bool>> shown;
    list->SetMenuChooser(
        [&shown](const juce::PopupMenu& menu)
        {
            for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
            {
                shown.emplace_back(it.getItem().text.toStdString(), it.getItem().isEnabled);
            }
            return 0;
        });
    list->SetSelection({0}, false);
    list->SelectRow(JuceKestavoLib::ResultList::kSecondaryClick, 0, 0, {});
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, bool>>{{"Absolute", true},
                                                                {"Relative", true},
                                                                {"Delete", false},
                                                                {"Change Parameter", true}}));
    EXPECT_TRUE(list->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(list->GetNumRows(), 1);
    EXPECT_EQ(mController->GetCurrentConfig(true).GetParamIdForCC(30, 1), cutoff);

    // Hiding it leaves MIDI learn and the selected parameter alone.
    mController->SetMidiLearnModeActive(true);
    mController->SetSelectedParameterId(res, false);
    list->setVisible(false);
    EXPECT_TRUE(mController->IsMidiLearnModeActive());
    EXPECT_EQ(mController->GetSelectedParameterId(), res);
    mController->SetMidiLearnModeActive(false);
    root.removeFromDesktop();
}

TEST_F(JucedUIBuilderTest, ThePluginsBuilderGivesThePresetToolbarTheSoundDesignWindow)
{
    JuceKestavoLib::BrowserToolbarPreset::SetSoundDesignWindowFactory(nullptr);
    auto builder = MakeBuilder(0);
    JuceKestavoLib::BrowserToolbarPreset toolbar("Toolbar", mController->GetPresetManager(), false,
                                                 0, 0);
    const std::unique_ptr<JuceKestavoLib::ToolbarToolWindow> window =
        toolbar.CreateSoundDesignerWindow(1280, 1024);
    auto* tools =
        dynamic_cast<JuceKestavoLib::SoundDesignManager::SoundDesignerWindow*>(window.get());
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->getName(), "Sound Design Manager");
    EXPECT_FALSE(tools->IsKeptBehind()) << "an editor in a host: on top";
}

TEST_F(JucedUIBuilderTest, EveryCataloguedTagBuildsThroughThePluginsBuilder)
{
    // The rows cover exactly the tags the plug-in registers: a widget library that registers more
    // (JucedUIBuilder::RegisterWidgetLibraries) adds its rows here.
    std::set<std::string> catalogued;
    {
        auto builder = MakeBuilder(0);
        for (const JuceKestavoLib::DeclarativeUI::WidgetTagRow& row :
             JuceKestavoLib::DeclarativeUI::kWidgetTags)
        {
            if (builder->GetCreatorCatalogue().Find(row) != nullptr)
            {
                catalogued.insert(std::string(row.mTag));
            }
        }
    }
    std::set<std::string> covered;
    for (const CataloguedTag& row : kCataloguedTags)
    {
        covered.insert(row.mTag);
    }
    for (const RefusedTag& row : kRefusedTags)
    {
        covered.insert(row.mTag);
    }
    EXPECT_EQ(catalogued, covered);

    const StripFolder strips;
    Kestavo::TestSupport::TempFolder folder;
    for (const CataloguedTag& row : kCataloguedTags)
    {
        SCOPED_TRACE(row.mTag);
        SmartComponent root("Root");
        root.setBounds(0, 0, 600, 400);
        root.setVisible(true);
        auto builder = BuildCataloguedRow(row, root, folder);
        ASSERT_NE(builder, nullptr);
        const std::string tag(row.mTag);
        const std::map<std::string, std::string> popupNames = {
            {"progressbar-popup", "T ProgressBarPopup"},
            {"text-input-popup", "T TextInputPopup"},
            {"combobox-popup", "T BrowserComboboxMessagePopup"},
            {"sample-missing-popup", "SampleMissingPopup"}};
        const std::string name = tag == "message-popup"       ? "T MessagePopup"
                                 : tag == "highlight_overlay" ? "Highlight Overlay"
                                 : popupNames.count(tag) != 0 ? popupNames.at(tag)
                                                              : "T";
        SmartComponent* built = builder->FindRegisteredComponent(name);
        ASSERT_NE(built, nullptr);
        EXPECT_TRUE(typeid(*built) == row.mClass) << typeid(*built).name();
        if (tag == "zoomableheader" || tag == "playlistcomponent" || tag == "liveplaylistpanel" ||
            tag == "liveplaylistcomponent" || tag == "samplebanklist" || tag == "samplelist" ||
            tag == "newsamplebanklist" || tag == "newsamplelist" || tag == "samplefolderexplorer")
        {
            EXPECT_TRUE(root.isParentOf(built));
        }
        else
        {
            EXPECT_EQ(built->getParentComponent(), &root);
        }
        EXPECT_EQ(built->isVisible(), !row.mBuiltHidden);
        if (tag == "modulation_drag_dest")
        {
            auto* dest = dynamic_cast<JuceKestavoLib::ModulationDragDest*>(built);
            ASSERT_NE(dest, nullptr);
            EXPECT_EQ(dest->GetSourceEditor(),
                      dynamic_cast<JuceKestavoLib::SourceEditorBase*>(
                          builder->FindRegisteredComponent("Source Editor")))
                << "linked through the builder's named components";
            EXPECT_NE(dest->GetSourceEditor(), nullptr);
            EXPECT_EQ(dest->GetTargets().size(), 1u);
        }
        // Painted like any widget of the editor (the panels open first).
        built->setVisible(true);
        const juce::Image picture = root.createComponentSnapshot(root.getLocalBounds());
        EXPECT_EQ(picture.getWidth(), 600);
    }
}

TEST_F(JucedUIBuilderTest, TheFileBrowserWritesTheNameOfAClickedLeaf)
{
    const auto* row = std::find_if(std::begin(kCataloguedTags), std::end(kCataloguedTags),
                                   [](const CataloguedTag& r)
                                   { return std::string(r.mTag) == "MCBFileBrowser"; });
    ASSERT_NE(row, std::end(kCataloguedTags));
    Kestavo::TestSupport::TempFolder folder;
    folder.Write("res/mcb_files/Factory/Strings/Warm Pad.x", "x");
    folder.Write("res/mcb_files/Factory/Strings/notes.txt", "n");
    Resources& resources = Resources::GetInstance();
    const std::string previous = resources.GetResourcesFolder();
    resources.SetResourcesFolder((folder.Path() / "res").string());
    SmartComponent root("Root");
    root.setBounds(0, 0, 600, 400);
    root.setVisible(true);
    auto builder = BuildCataloguedRow(*row, root, folder);
    resources.SetResourcesFolder(previous);
    ASSERT_NE(builder, nullptr);
    auto* browser =
        dynamic_cast<JuceKestavoLib::MCBFileBrowser*>(builder->FindRegisteredComponent("T"));
    ASSERT_NE(browser, nullptr);
    ASSERT_NE(browser->GetRoot(), nullptr);
    ASSERT_EQ(browser->GetRoot()->GetChildCount(), 1u);
    const auto* strings = browser->GetRoot()->GetChildAt(0);
    EXPECT_EQ(strings->GetDisplayName(), "Strings");
    EXPECT_EQ(strings->GetChildCount(), 1u);
    browser->OnItemClicked(0, 0);
    browser->OnItemClicked(1, 0);
    const auto controller =
        builder->CreateParameterController(static_cast<uint32_t>(Id("__Macro1_Name")));
    const std::string text = controller->GetDataAsString();
    EXPECT_EQ(text.substr(0, text.find('\0')), "Warm Pad");
}

TEST_F(JucedUIBuilderTest, CataloguedTagsThisInstrumentCannotServeAreRefusedClearly)
{
    Kestavo::TestSupport::TempFolder folder;
    for (const RefusedTag& row : kRefusedTags)
    {
        SCOPED_TRACE(row.mTag);
        SmartComponent root("Root");
        root.setBounds(0, 0, 600, 400);
        auto builder = MakeBuilderFor(root);
        const std::string path = folder.Write(
            std::string(row.mTag) + "_gui.xml",
            std::string(R"(<root syntax_version="2"><components x="0" y="0" w="600" h="400">)") +
                row.mElement + "</components></root>");
        EXPECT_FALSE(builder->BuildUI(path, std::string(), std::string(), false, nullptr));
        EXPECT_THAT(builder->GetErrorText(), ::testing::HasSubstr(row.mError));
    }
}

TEST_F(JucedUIBuilderTest, ReturnOnEveryCataloguedWidgetClicksWithAnEventOnTheWidget)
{
    // Return clicks a smart component with a synthesized mouse event; a widget's mouse code may
    // ask that event for its screen position or component (the time ruler does), as of any
    // pointer's event. Every smart component of every catalogued tag takes Return (a focused
    // child hands an unused key to its parents, so focusable or not, each may receive it).
    const StripFolder strips;
    Kestavo::TestSupport::TempFolder folder;
    for (const CataloguedTag& row : kCataloguedTags)
    {
        SCOPED_TRACE(row.mTag);
        SmartComponent root("Root");
        root.setBounds(0, 0, 600, 400);
        root.setVisible(true);
        auto builder = BuildCataloguedRow(row, root, folder);
        ASSERT_NE(builder, nullptr);
        std::vector<juce::Component::SafePointer<SmartComponent>> widgets;
        const std::function<void(juce::Component&)> collect = [&](juce::Component& parent)
        {
            for (juce::Component* child : parent.getChildren())
            {
                if (auto* smart = dynamic_cast<SmartComponent*>(child))
                    widgets.emplace_back(smart);
                collect(*child);
            }
        };
        collect(root);
        ASSERT_FALSE(widgets.empty());
        // A click may open a menu or a dialog and wait in its modal loop, which runs only on the
        // message thread itself (the test's access would keep it waiting); nobody answers it.
        mAccess.reset();
        Kestavo::TestSupport::ModalDismisser::ClickOnMessageThread(
            [&widgets]
            {
                for (const auto& widget : widgets)
                {
                    if (widget == nullptr)
                        continue;
                    widget->setVisible(true);
                    bool fromKey = false;
                    bool onTheWidget = false;
                    RecordingMouseListener listener(fromKey, onTheWidget);
                    widget->AddListener(&listener);
                    widget->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
                    if (widget != nullptr && listener.mDowns > 0)
                    {
                        EXPECT_TRUE(fromKey) << widget->getName().toStdString();
                        EXPECT_TRUE(onTheWidget) << widget->getName().toStdString();
                    }
                    Kestavo::TestSupport::ModalDismisser::DismissAll();
                }
            });
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
        const juce::Image picture = root.createComponentSnapshot(root.getLocalBounds());
        EXPECT_EQ(picture.getWidth(), 600);
    }
}

TEST_F(JucedUIBuilderTest, APresetListShowsThePluginsCatalogueInAZoomable)
{
    auto* manager = mController->GetPresetManager();
    ASSERT_NE(manager, nullptr);
    JuceKestavoLib::PresetBrowserController& browser = manager->GetPresetBrowserControllerOrThrow();
    // One preset of the user's in the controller's own library, recorded as a save records it.
    JuceKestavoLib::PresetDataId identity;
    identity.name = "Glass Choir";
    identity.pack = "Mine";
    identity.type = "Pad";
    identity.soundDesigner = "Anna";
    identity.instrumentId = JuceKestavoLib::ProductTable::kThisInstrumentId;
    identity.instrumentVersion = "2.13";
    JuceKestavoLib::PresetData preset(identity);
    const std::filesystem::path file =
        browser.mModel.mPresetsRoot / "Veltrane V2" / "User" / "Mine" / "Glass Choir";
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(JuceKestavoLib::PresetData::WritePresetFile(file, preset));
    browser.AddOrUpdatePresetFromFile(identity, file.generic_string(), 0, true);
    browser.mFirstBrowseDone = true;
    browser.RefreshResults(true, false);
    ASSERT_FALSE(browser.mModel.mResultRows.empty());

    SmartComponent root("Root");
    root.setBounds(0, 0, 600, 400);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("list_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="600" h="400">
          <zoomablecomponent title="Zoom" x="0" y="0" w="400" h="100" show-scrollbar="vertical"
              scroll-x-on-drag="false" attached_comp="Body">
            <presetbrowserresultlist title="Body" x="0" y="0" w="400" h="100"
                title-color="#FF101010" header-color="#FF202020" bar-color="#FF303030"
                font="Inter-Regular.otf" fontsize-title="16" fontsize="14" scrollbar-width="8"
                row-height="20" bg-hover-color="#FF4060A0" bg-active-color="#FFA04040"
                text-hover-color="#FFFFFF00" text-active-color="#FF00FFFF"
                text-color-grey="#FF808080" bg-color="#FF000000" text-color="#FFFFFFFF"/>
          </zoomablecomponent>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* list = dynamic_cast<JuceKestavoLib::PresetBrowserResultList*>(
        builder->FindRegisteredComponent("Body"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(&list->GetController().mBrowserController->mModel, &browser.mModel);
    EXPECT_NE(list->GetScrollContainer(), nullptr) << "bound to its zoomable";
    list->mRows.clear();
    for (const JuceKestavoLib::PresetResultRow& result : browser.mModel.mResultRows)
        list->mRows.push_back({result.id.name, result.id.type, result.id.soundDesigner});
    list->RowsChanged();
    const int32_t row = [&]
    {
        for (size_t i = 0; i < list->mRows.size(); ++i)
            if (list->mRows[i].mName == "Glass Choir")
                return static_cast<int32_t>(i);
        return -1;
    }();
    ASSERT_GE(row, 0);
    EXPECT_EQ(list->GetTagsOfRows({row}).mPaths, (std::vector<std::string>{file.generic_string()}));
    EXPECT_EQ(list->GetPresetIdOfRow(row).pack, "Mine");
    EXPECT_EQ(list->getHeight(), (list->GetNumRows() + 1) * list->GetRowHeight());
    list->mRows[static_cast<size_t>(row)].mLiked = true;
    list->GetScrollContainer()->GetViewport().setViewPosition(0, list->GetRowY(row));
    const juce::Image picture = root.createComponentSnapshot({0, 0, 400, 100});
    // The liked row's heart, white on black, in the visible area's first row.
    const int32_t rh = list->GetRowHeight();
    const auto& c0 = list->mColumns[0];
    const int heartX = list->GetInsetX() + (c0.mInnerX - c0.mX) / 2;
    int bright = 0;
    for (int y = 0; y < rh; ++y)
        for (int x = heartX - rh / 2; x < heartX + rh / 2; ++x)
            bright =
                std::max<int>(bright, picture.getPixelAt(std::max(0, x), y).getBrightness() > 0.8f);
    EXPECT_EQ(bright, 1);
}

TEST_F(JucedUIBuilderTest, TheSpectrumOfThePluginsBuilderReadsASineFromTheSlotsStream)
{
    const ParamId target = Id("MacroAssignedParamIdChanged");
    DescriptorChange change(target);
    change->stream = 0;
    change.Commit();
    ProcessDataManager* queues = mController->GetProcessDataManager();
    ASSERT_NE(queues, nullptr);
    queues->SetFeedbackStreamCount(0, 1, 48000.0f);
    mController->BindSlotStreams(BaseController::kOwnInstrumentId, 0);
    JuceKestavoLib::FeedbackStreamBuffer& stream = *queues->GetFeedbackStreams(0)[0];

    SmartTest::TestRootView root;
    root.setBounds(0, 0, 600, 400);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("spectrum_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="600" h="400">
          <spectrum title="Spectrum" x="50" y="100" w="500" h="200" min-frequency="20"
                    max-frequency="20000" max-db="10" spectrum-color="#FF00FF00"
                    spectrum-curve-thickness="2"
                    param="MacroAssignedParamIdChanged"/>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* spectrum =
        dynamic_cast<JuceKestavoLib::Spectrum*>(builder->FindRegisteredComponent("Spectrum"));
    ASSERT_NE(spectrum, nullptr);
    EXPECT_EQ(SpectrumTestAccess::GetSampleRate(*spectrum), 48000.0f) << "the stream's rate";

    // The engine's blocks of 256, a full-scale sine at bin 341 (999.02 Hz) of 16384.
    std::vector<float> block(256);
    uint64_t position = 0;
    for (int b = 0; b < 64 * 6; ++b)
    {
        for (float& sample : block)
        {
            sample = static_cast<float>(
                std::sin(2.0 * M_PI * 341.0 * static_cast<double>(position++) / 16384.0));
        }
        if (stream.GetFreeRoom() < block.size())
        {
            spectrum->PullStreams();
        }
        ASSERT_EQ(stream.Push(block.data(), block.size()), block.size());
    }
    spectrum->PullStreams();
    ASSERT_TRUE(SpectrumTestAccess::HasData(*spectrum, 0));
    const std::vector<float>& frequencies = SpectrumTestAccess::GetPointFrequencies(*spectrum);
    size_t nearest = 0;
    for (size_t i = 0; i < frequencies.size(); ++i)
    {
        if (std::abs(std::log(frequencies[i] / 999.02f)) <
            std::abs(std::log(frequencies[nearest] / 999.02f)))
        {
            nearest = i;
        }
    }
    EXPECT_NEAR(SpectrumTestAccess::GetLevels(*spectrum, 0)[nearest], 0.0f, 0.1f);

    // Bytes that name no stream, as a preset could hold: the widget reads nothing.
    const uint64_t stranger = 0x00007F0000001000u;
    mController->SetParamValue(2, target, ParamValue(&stranger, sizeof(stranger)));
    EXPECT_EQ(mController->FindFeedbackStream(target), nullptr);
    ASSERT_EQ(stream.Push(block.data(), block.size()), block.size());
    EXPECT_FALSE(spectrum->PullStreams());
    EXPECT_EQ(stream.GetAvailable(), block.size());
    mController->BindSlotStreams(BaseController::kOwnInstrumentId, 0);
    EXPECT_TRUE(spectrum->PullStreams() || stream.GetAvailable() == 0) << "bound again";

    // The editor's OpenGL pass draws the curve's peak at the sine's frequency and at 0 dB.
    spectrum->AttachToGLContext();
    {
        Kestavo::TestSupport::GLTestWindow window(root, 600, 400, &root);
        root.Bind(window.GetContext());
        ASSERT_TRUE(window.WaitForContext()) << window.GetProblem();
        juce::Image pixels;
        ASSERT_TRUE(window.RenderFrame([&] { pixels = window.ReadPixels(); }));
        int top = -1;
        float x = 0.0f;
        for (int y = 0; y < pixels.getHeight() && top < 0; ++y)
        {
            int count = 0;
            for (int column = 0; column < pixels.getWidth(); ++column)
            {
                const juce::Colour c = pixels.getPixelAt(column, y);
                if (c.getGreen() > 150 && c.getRed() < 100 && c.getBlue() < 100)
                {
                    x += static_cast<float>(column);
                    ++count;
                }
            }
            if (count > 0)
            {
                top = y;
                x /= static_cast<float>(count);
            }
        }
        ASSERT_GE(top, 0) << "a curve";
        EXPECT_NEAR(x, 50.0f + spectrum->FrequencyToX(999.02f), 1.0f);
        EXPECT_NEAR(static_cast<float>(top), 100.0f + 200.0f - 160.0f / 170.0f * 200.0f, 3.0f);
        if (const char* pictures = std::getenv("VELTRANE_TEST_PICTURES"))
        {
            juce::Image picture = pixels.createCopy();
            {
                juce::Graphics g(picture);
                g.setOrigin(spectrum->getPosition());
                spectrum->PaintSmartComponent(g);
            }
            juce::File file = juce::File(pictures).getChildFile("plugin_spectrum.png");
            file.deleteFile();
            juce::FileOutputStream out(file);
            juce::PNGImageFormat().writeImageToStream(picture, out);
        }
    }
}

TEST_F(JucedUIBuilderTest, TheOscilloscopeOfThePluginsBuilderFollowsTheSlotsLiveStreamOnly)
{
    const ParamId target = Id("MacroAssignedParamIdChanged");
    const ParamId notes = Id("__Macro1_Name"); // 32 bytes: eight frequencies
    SmartTest::TestRootView root;
    root.setBounds(0, 0, 300, 200);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("scope_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="300" h="200">
          <oscilloscope title="Scope" x="40" y="50" w="218" h="100" zoom="1"
                        param="MacroAssignedParamIdChanged">
            <multiple_params param="__Macro1_Name"/>
          </oscilloscope>
          <opengl_knob title="Knob" x="0" y="0" w="40" h="40" param="VcfCutoff"
                       disc_color="#FFE0A020"/>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* scope =
        dynamic_cast<JuceKestavoLib::Oscilloscope*>(builder->FindRegisteredComponent("Scope"));
    ASSERT_NE(scope, nullptr);
    ASSERT_EQ(OscilloscopeTestAccess::GetFrequencies(*scope).size(), 8u);
    auto* knob =
        dynamic_cast<JuceKestavoLib::OpenGLSlider*>(builder->FindRegisteredComponent("Knob"));
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->mDiscColour, juce::Colour(0xFFE0A020u));
    EXPECT_NE(knob->GetMidiAssignable(Id("VcfCutoff")).GetManager(), nullptr)
        << "the knob takes part in MIDI learn";

    Kestavo::TestSupport::GLTestWindow window(root, 300, 200, &root);
    root.Bind(window.GetContext());
    ASSERT_TRUE(window.WaitForContext()) << window.GetProblem();
    // The scope's timers run on JUCE's message thread, the private one while the test waits
    // without the message-manager lock; the test looks under the lock.
    const auto runUntil = [this](const std::function<bool()>& condition, int timeoutMs = 10000)
    {
        mAccess.reset();
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        bool met = false;
        while (true)
        {
            {
                const juce::MessageManagerLock lock;
                met = condition();
            }
            if (met || std::chrono::steady_clock::now() > end)
            {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
        return met;
    };
    // The description marks no stream yet: unbound, polling.
    runUntil([] { return false; }, 300);
    EXPECT_FALSE(OscilloscopeTestAccess::IsBound(*scope));
    EXPECT_TRUE(OscilloscopeTestAccess::IsPolling(*scope));

    // One note of 440 Hz, then the slot's stream bound to the parameter.
    float frequencies[8] = {440.0f};
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, notes,
                                           ParamValue(frequencies, sizeof(frequencies))));
    ASSERT_TRUE(
        runUntil([&] { return OscilloscopeTestAccess::GetFrequencies(*scope)[0] == 440.0f; }));
    DescriptorChange change(target);
    change->stream = 0;
    change.Commit();
    ProcessDataManager* queues = mController->GetProcessDataManager();
    ASSERT_NE(queues, nullptr);
    queues->SetFeedbackStreamCount(0, 1, 48000.0f);
    mController->BindSlotStreams(BaseController::kOwnInstrumentId, 0);
    ASSERT_TRUE(runUntil([&] { return OscilloscopeTestAccess::IsBound(*scope); }))
        << "found by the poll";
    EXPECT_EQ(OscilloscopeTestAccess::GetSampleRate(*scope), 48000.0f);

    // The engine's blocks of 256 at its pace: the scope draws one period of the note.
    {
        JuceKestavoLib::FeedbackStreamBuffer& stream = *queues->GetFeedbackStreams(0)[0];
        std::atomic<bool> stop{false};
        std::thread engine(
            [&]
            {
                std::vector<float> block(256);
                uint64_t position = 0;
                auto next = std::chrono::steady_clock::now();
                while (!stop.load())
                {
                    for (float& sample : block)
                    {
                        sample = 0.5f * static_cast<float>(
                                            std::sin(2.0 * M_PI * 440.0 *
                                                     static_cast<double>(position++) / 48000.0));
                    }
                    stream.Push(block.data(), block.size());
                    next += std::chrono::microseconds(5333);
                    std::this_thread::sleep_until(next);
                }
            });
        const bool drawn =
            runUntil([&] { return OscilloscopeTestAccess::GetDrawCount(*scope) >= 3; });
        stop = true;
        engine.join();
        ASSERT_TRUE(drawn);
    }
    EXPECT_EQ(OscilloscopeTestAccess::GetWindow(*scope), 109);
    const std::vector<float>& display = OscilloscopeTestAccess::GetDisplayValues(*scope);
    EXPECT_NEAR(*std::max_element(display.begin(), display.end()), 0.5f, 0.03f);
    EXPECT_GT(display[8], 0.05f) << "rising from the centre";
    if (const char* pictures = std::getenv("VELTRANE_TEST_PICTURES"))
    {
        const juce::Image picture = root.createComponentSnapshot(root.getLocalBounds());
        juce::File file = juce::File(pictures).getChildFile("plugin_oscilloscope.png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(picture, out);
    }

    // The processor side drops its streams: the next tick finds none, and the scope polls.
    queues->SetFeedbackStreamCount(0, 0, 48000.0f);
    ASSERT_TRUE(runUntil([&] { return !OscilloscopeTestAccess::IsBound(*scope); }));
    EXPECT_TRUE(OscilloscopeTestAccess::IsPolling(*scope));
    // New streams at another rate, bound again: the scope follows them.
    queues->SetFeedbackStreamCount(0, 2, 44100.0f);
    mController->BindSlotStreams(BaseController::kOwnInstrumentId, 0);
    ASSERT_TRUE(runUntil([&] { return OscilloscopeTestAccess::IsBound(*scope); }));
    EXPECT_EQ(OscilloscopeTestAccess::GetSampleRate(*scope), 44100.0f);
    EXPECT_EQ(OscilloscopeTestAccess::GetWindow(*scope), 100);

    // Eight bytes that name no stream, as a preset or a host could hold: unbound.
    const uint64_t stranger = 0x00007F0000001000u;
    mController->SetParamValue(2, target, ParamValue(&stranger, sizeof(stranger)));
    ASSERT_TRUE(runUntil([&] { return !OscilloscopeTestAccess::IsBound(*scope); }));
    EXPECT_TRUE(OscilloscopeTestAccess::IsPolling(*scope));
}

TEST_F(JucedUIBuilderTest, DraggingTheEqSpectrumsLowPassPointWritesTheInstrumentsCutoff)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 600, 400);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("eq_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="600" h="400">
          <eq_spectrum title="EQ" x="50" y="100" w="500" h="200" min-frequency="20"
                       max-frequency="20000" nb-spectrum-streams="1"
                       filter-curve-type="simple-hp-lp">
            <multiple_params title="Spectrum Stream 1" param="MacroAssignedParamIdChanged"/>
            <multiple_params title="High Pass Frequency" param="Resonator Cutoff 1"/>
            <multiple_params title="Low Pass Frequency" param="VcfCutoff"/>
          </eq_spectrum>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* eq = dynamic_cast<JuceKestavoLib::EQSpectrum*>(builder->FindRegisteredComponent("EQ"));
    ASSERT_NE(eq, nullptr);
    const ParamId cutoff = Id("VcfCutoff");
    const ParamId highPass = Id("Resonator Cutoff 1");
    ASSERT_EQ(EQSpectrumTestAccess::GetBandIds(*eq),
              (std::vector<int32_t>{static_cast<int32_t>(highPass), static_cast<int32_t>(cutoff)}));
    // The instrument's default cutoff, 1500 Hz, is the low-pass point; the stream has no
    // rate yet, so the axis is the spectrum's 44.1 kHz one.
    const MappingTools::ValueRange& range =
        eq->GetController(static_cast<int32_t>(cutoff)).GetValueRange();
    EXPECT_NEAR(range.FromNormalized(mController->GetParamValue(cutoff)), 1500.0f, 1.0f);
    const JuceKestavoLib::GLPoint point = eq->GetBandPoint(1);
    EXPECT_NEAR(point.x, eq->FrequencyToX(1500.0f), 0.01f);
    const juce::Point<float> at(point.x, 200.0f - point.y);
    const auto event = [&](juce::Point<float> where)
    {
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), where,
                                juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, eq, eq, now, at, now, 1, where != at);
    };
    mHost.TakeCalls();
    eq->mouseDown(event(at));
    const juce::Point<float> right = at + juce::Point<float>(60.0f, 0.0f);
    eq->mouseDrag(event(right));
    eq->mouseUp(event(right));
    const auto calls = mHost.TakeCalls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().kind, 'b') << "one gesture";
    EXPECT_EQ(calls.back().kind, 'e');
    const float written = range.FromNormalized(mController->GetParamValue(cutoff));
    const size_t column = static_cast<size_t>(std::round(point.x)) + 60;
    EXPECT_NEAR(written, eq->PixelFrequency(column), eq->PixelFrequency(column) * 0.01f);
    EXPECT_GT(written, 2500.0f) << "a 60-pixel drag right on a three-decade axis";
}

TEST_F(JucedUIBuilderTest, DraggingAMultiBandEqPointWritesTheResonatorsBandAndTheHostMovesIt)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 600, 400);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("multibandeq_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="600" h="400">
          <multibandeq title="EQ" x="50" y="100" w="500" h="200" bg-color="#FF202830"
                       fg-color="#FFFFC040" grid-color="#60FFFFFF">
            <band type="Peak"><multiple_params title="Freq" param="Resonator Cutoff 1"/>
              <multiple_params title="Gain" param="Resonator Gain 1"/>
              <multiple_params title="Q" param="ResEmph1"/></band>
            <band type="Peak"><multiple_params title="Freq" param="Resonator Cutoff 2"/>
              <multiple_params title="Gain" param="Resonator Gain 2"/>
              <multiple_params title="Q" param="ResEmph2"/></band>
          </multibandeq>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* eq = dynamic_cast<JuceKestavoLib::MultiBandEQ*>(builder->FindRegisteredComponent("EQ"));
    ASSERT_NE(eq, nullptr);
    ASSERT_EQ(MultiBandEQTestAccess::GetBandCount(*eq), 2u);
    const ParamId cutoff = Id("Resonator Cutoff 1");
    const ParamId gain = Id("Resonator Gain 1");
    JuceKestavoLib::Band& band = MultiBandEQTestAccess::GetBand(*eq, 0);
    EXPECT_EQ(band.GetRoleId(JuceKestavoLib::Band::kFreqRole), static_cast<int32_t>(cutoff));
    EXPECT_EQ(band.GetRoleId(JuceKestavoLib::Band::kQRole), static_cast<int32_t>(Id("ResEmph1")));
    // The instrument's ranges: 60 .. 450 Hz and -72 .. 6 dB. The host puts the band at 150 Hz
    // and 0 dB.
    EXPECT_FLOAT_EQ(band.GetFrequencyRange().GetMin(), 60.0f);
    EXPECT_FLOAT_EQ(band.GetFrequencyRange().GetMax(), 450.0f);
    EXPECT_FLOAT_EQ(band.GetGainRange().GetMin(), -72.0f);
    EXPECT_FLOAT_EQ(band.GetGainRange().GetMax(), 6.0f);
    ASSERT_TRUE(
        mController->SetParamValue(ChangeSource::kController, cutoff,
                                   ParamValue(band.GetFrequencyRange().ToNormalized(150.0f))));
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, gain,
                                           ParamValue(band.GetGainRange().ToNormalized(0.0f))));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_NEAR(band.GetFrequency(), 150.0f, 0.5f);
    EXPECT_NEAR(band.GetGain(), 0.0f, 0.01f);
    JuceKestavoLib::DraggablePoint& point = MultiBandEQTestAccess::GetPoint(*eq, 0);
    const auto centre = [&point]
    {
        return juce::Point<int>(point.getX() + point.getWidth() / 2,
                                point.getY() + point.getWidth() / 2);
    };
    const juce::Point<int> start = centre();
    EXPECT_EQ(start.y, 99) << "0 dB on the middle line";

    // 40 columns right and 30 pixels up, with the left button.
    const auto event = [&](juce::Point<float> where)
    {
        const juce::Point<float> down(32.0f, 32.0f);
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), where,
                                juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, &point, &point, now, down, now, 1, where != down);
    };
    mHost.TakeCalls();
    point.mouseDown(event({32.0f, 32.0f}));
    point.mouseDrag(event({72.0f, 2.0f}));
    point.mouseUp(event({72.0f, 2.0f}));
    const auto calls = mHost.TakeCalls();
    // Both parameters' edits open at the press and the drag performs both; the release ends
    // both.
    ASSERT_GE(calls.size(), 6u);
    EXPECT_EQ(calls[0].kind, 'b');
    EXPECT_EQ(calls[0].id, cutoff);
    EXPECT_EQ(calls[1].kind, 'b');
    EXPECT_EQ(calls[1].id, gain);
    EXPECT_EQ(calls[2].kind, 'p');
    EXPECT_EQ(calls[2].id, cutoff);
    EXPECT_EQ(calls[3].kind, 'p');
    EXPECT_EQ(calls[3].id, gain);
    int ends = 0;
    for (const auto& call : calls)
    {
        ends += call.kind == 'e' && (call.id == cutoff || call.id == gain) ? 1 : 0;
    }
    EXPECT_EQ(ends, 2) << "each gesture the host saw begin is ended";
    EXPECT_EQ(calls.back().kind, 'e');
    const float frequency =
        band.GetFrequencyRange().FromNormalized(mController->GetParamValue(cutoff));
    const float decibels = band.GetGainRange().FromNormalized(mController->GetParamValue(gain));
    const size_t column = static_cast<size_t>(start.x + 40);
    EXPECT_NEAR(frequency, MultiBandEQTestAccess::GetPixelFrequencies(*eq)[column], 1.0f);
    EXPECT_GT(frequency, 250.0f);
    EXPECT_LE(frequency, 450.0f);
    EXPECT_NEAR(decibels, -15.0f + 30.0f * (1.0f - 69.0f / 199.0f), 0.3f);
    EXPECT_NEAR(centre().y, 69, 1);

    // The host sets the first band's gain to -6 dB: the point goes below the middle line.
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, gain,
                                           ParamValue(band.GetGainRange().ToNormalized(-6.0f))));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_NEAR(band.GetGain(), -6.0f, 0.05f);
    EXPECT_NEAR(centre().y, (1.0f - 9.0f / 30.0f) * 199.0f, 1.0f);
    EXPECT_NEAR(centre().x, start.x + 40, 1);
    // The curve dips at the band, beside its point (band 2 at 0 dB too).
    ASSERT_TRUE(mController->SetParamValue(
        ChangeSource::kController, Id("Resonator Gain 2"),
        ParamValue(MultiBandEQTestAccess::GetBand(*eq, 1).GetGainRange().ToNormalized(0.0f))));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    const juce::Image picture = root.createComponentSnapshot(root.getLocalBounds());
    KeepShot(picture, "multibandeq.png");
    const size_t beside = column + 20;
    const int y = 100 + static_cast<int>(std::lround(MultiBandEQTestAccess::GetCurve(*eq)[beside]));
    EXPECT_GT(y, 200) << "below the middle line";
    EXPECT_LT(y, 300);
    EXPECT_GT(picture.getPixelAt(50 + static_cast<int>(beside), y).getRed(), 150);
}

TEST_F(JucedUIBuilderTest, DraggingAParamEqPointWritesItsBandInOneGesturePerParameter)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 600, 400);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write(
        "parameq_gui.xml",
        std::string(R"(<root syntax_version="2"><components x="0" y="0" w="600" h="400">)") +
            kParamEqElement + "</components></root>");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* eq = dynamic_cast<JuceKestavoLib::ParamEQ*>(builder->FindRegisteredComponent("T"));
    ASSERT_NE(eq, nullptr);
    for (size_t k = 0; k < JuceKestavoLib::ParamEQ::kBandCount; ++k)
    {
        EXPECT_TRUE(eq->GetPoint(k).isVisible()) << "band " << k << " is on";
    }
    // Band 1's plain range is its parameter's, 60 .. 450 Hz.
    EXPECT_FLOAT_EQ(eq->GetResponse().GetBand(1).mRangeMin, 60.0f);
    EXPECT_FLOAT_EQ(eq->GetResponse().GetBand(1).mRangeMax, 450.0f);
    const ParamId cutoff = Id("Resonator Cutoff 1");
    const ParamId gain = Id("Resonator Gain 1");
    JuceKestavoLib::DraggablePoint& point = eq->GetPoint(1);
    const juce::Point<int> start(point.getX() + point.getWidth() / 2,
                                 point.getY() + point.getWidth() / 2);

    // 50 columns right and 30 pixels down (the gain starts near the top) in two moves, with the
    // left button.
    const auto event = [&](juce::Point<float> where)
    {
        const juce::Point<float> down(5.0f, 5.0f);
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), where,
                                juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, &point, &point, now, down, now, 1, where != down);
    };
    mHost.TakeCalls();
    point.mouseDown(event({5.0f, 5.0f}));
    point.mouseDrag(event({25.0f, 20.0f}));
    point.mouseDrag(event({55.0f, 35.0f}));
    point.mouseUp(event({55.0f, 35.0f}));
    const auto calls = mHost.TakeCalls();
    // Each parameter's edit opens at its first write and closes at the release; the drag
    // performs both parameters on each move.
    std::map<ParamId, std::string> kinds;
    for (const auto& call : calls)
    {
        if (call.id == cutoff || call.id == gain)
        {
            kinds[call.id] += call.kind;
        }
    }
    EXPECT_EQ(kinds[cutoff], "bppe");
    EXPECT_EQ(kinds[gain], "bppe");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().kind, 'e');
    const double frequency = eq->GetResponse().XToBandValue(start.x + 50, 1);
    EXPECT_NEAR(mController->GetParamValue(cutoff), frequency, 1e-5);
    const float level = 1.0f - static_cast<float>(start.y + 30 - 1) / 120.0f;
    EXPECT_NEAR(mController->GetParamValue(gain), level, 1e-5);
    EXPECT_NEAR(point.getY() + point.getWidth() / 2, start.y + 30, 1) << "the host moved it";
    KeepShot(PaintOnBlack(*eq), "param-eq.png");
}

TEST_F(JucedUIBuilderTest, ASampleLoaderOfThePluginsBuilderStoresTheChosenFileInItsManager)
{
    // This instrument plays no samples: the slot's builder gets no samples manager.
    {
        SmartTest::TestRootView root;
        JucedUIBuilder& slotBuilder = mController->CreateUIBuilderForSlot(0, "", &root);
        EXPECT_EQ(slotBuilder.GetShared().GetSamplesManager(),
                  mController->GetSlotActions(0).mSamplesManager.get());
        EXPECT_EQ(slotBuilder.GetShared().GetSamplesManager(), nullptr);
    }

    const ParamId sample = Id("__Macro1_Name");
    Kestavo::TestSupport::MemorySamplesManager manager({static_cast<uint32_t>(sample)});
    Kestavo::TestSupport::TempFolder folder;
    const std::string sound = folder.File("Strings12.wav");
    {
        SF_INFO info{};
        info.channels = 1;
        info.samplerate = 44100;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(sound.c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr);
        std::vector<float> tone(4410, 0.25f);
        sf_writef_float(file, tone.data(), static_cast<sf_count_t>(tone.size()));
        sf_close(file);
    }
    SmartTest::TestRootView root;
    root.setBounds(0, 0, 300, 200);
    auto builder = MakeBuilderFor(root);
    builder->GetShared().SetSamplesManager(&manager);
    // A button's click hands the path to the loader through a connection of the GUI XML; the
    // loader's names go on to a label.
    const std::string path = folder.Write("loader_gui.xml", R"x(<root syntax_version="2">
        <components x="0" y="0" w="300" h="200">
          <message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
            <label title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
            <label title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
            <ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>
          </message-popup>
          <sampleloader title="Loader" x="0" y="0" w="100" h="30" param="__Macro1_Name"
                        max-duration="1000"/>
          <button title="Pick" x="100" y="0" w="100" h="30"/>
          <label title="Name" x="0" y="40" w="300" h="20"/>
        </components>
        <actions>
          <connect src="Pick" signal="ToggleOn" slot="FileSelectedChecked(')x" +
                                                                sound + R"x(')" dest="Loader"/>
          <connect src="Loader" signal="SampleNameLoadedNoExt" slot="SetText" dest="Name"/>
        </actions></root>)x");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* loader =
        dynamic_cast<JuceKestavoLib::SampleLoader*>(builder->FindRegisteredComponent("Loader"));
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->GetSampleParamId(), sample);
    EXPECT_EQ(loader->GetSamplesManager(), &manager);
    auto* pick = dynamic_cast<JuceKestavoLib::Button*>(builder->FindRegisteredComponent("Pick"));
    ASSERT_NE(pick, nullptr);
    pick->SetToggleState(true);
    EXPECT_EQ(JuceKestavoLib::SampleLoader::StoredPath(manager.GetAudioSample(sample)), sound);
    EXPECT_EQ(manager.GetAudioSample(sample).folderIndex, -1);
    EXPECT_EQ(builder->FindRegisteredComponent("Name")->GetText(), "Strings12");
    EXPECT_EQ(loader->GetErrorText(), "");
    EXPECT_FALSE(builder->FindRegisteredComponent("MessagePopup")->isVisible());
}

TEST_F(JucedUIBuilderTest, AfterTheBuildTheMissingSamplesPopupShowsWhatIsMissingAtOnce)
{
    Kestavo::TestSupport::TempFolder folder;
    const std::string present = folder.Write("present.wav", "RIFF");
    const std::string missing = folder.File("missing.wav");
    Kestavo::TestSupport::MemorySamplesManager manager({7, 8}, folder.Path().string());
    manager.Store(7, present);
    manager.Store(8, missing);

    SmartComponent root("Root");
    root.setBounds(0, 0, 600, 400);
    auto builder = MakeBuilderFor(root);
    const std::string path =
        folder.Write("missing_gui.xml",
                     R"(<root syntax_version="2"><components x="0" y="0" w="600" h="400">
          <sample-missing-popup title="SampleMissingPopup" x="0" y="0" w="600" h="160">
            <component title="SampleMissingPopup Top" x="0" y="0" w="600" h="60"/>
            <component title="SampleMissingPopup Bottom" x="0" y="60" w="600" h="100"/>
            <ibutton title="SampleMissingPopup Ok Button" x="250" y="100" w="100" h="30"/>
          </sample-missing-popup></components></root>)");
    EXPECT_EQ(builder->GetSampleMissingPopup(), nullptr);
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* last = dynamic_cast<JuceKestavoLib::SampleMissingPopup*>(
        builder->FindRegisteredComponent("SampleMissingPopup"));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(builder->GetSampleMissingPopup(), last);
    EXPECT_FALSE(last->isVisible());

    builder->RegisterSamplesManagers({nullptr, &manager});
    EXPECT_TRUE(last->isVisible());
    ASSERT_EQ(last->GetEntries().size(), 1u);
    EXPECT_EQ(last->GetEntries()[0].mParamId, 8);
    EXPECT_EQ(last->GetEntries()[0].mPath, missing);

    // The manager goes first: its rows go, the popup stays.
    {
        Kestavo::TestSupport::MemorySamplesManager gone({9});
        builder->RegisterSamplesManagers({&gone});
        gone.Report(9, JuceKestavoLib::SampleStatus::FileNotFound, "/S/x.wav");
        EXPECT_EQ(last->GetEntries().size(), 2u);
    }
    EXPECT_EQ(last->GetEntries().size(), 1u);
    EXPECT_EQ(last->GetManagers().size(), 1u);

    // This instrument's slots have no samples manager: the controller's step registers none.
    mController->RegisterSamplesWithMissingPopup();
    EXPECT_EQ(last->GetManagers().size(), 1u);
}

TEST_F(JucedUIBuilderTest, ASampleViewerOfThePluginsBuilderShowsTheFileTheDataParameterNames)
{
    // The 32-byte data parameter holds the path: a short folder of its own.
    char pattern[] = "/tmp/vsmXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path samples(pattern);
    const std::string sound = (samples / "a.wav").string();
    {
        SF_INFO info{};
        info.channels = 1;
        info.samplerate = 44100;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* file = sf_open(sound.c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr);
        std::vector<float> tone(4410);
        for (size_t f = 0; f < tone.size(); ++f)
        {
            tone[f] = f % 2 == 0 ? 0.8f : -0.8f;
        }
        sf_writef_float(file, tone.data(), static_cast<sf_count_t>(tone.size()));
        sf_close(file);
    }

    SmartTest::TestRootView root;
    root.setBounds(0, 0, 300, 200);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("samples_gui.xml", R"(<root syntax_version="2">
        <sharedcomponents>
          <multi_sample_memory title="Samples" memory-index="1">
            <multiple_params title="sample-path-1" param="__Macro1_Name"/>
          </multi_sample_memory>
        </sharedcomponents>
        <components x="0" y="0" w="300" h="200">
          <sampleviewer title="Viewer" x="0" y="0" w="200" h="100" memory-index="1"
                        listen-slot="0" curve-color="#FF00FF00"/>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* viewer =
        dynamic_cast<JuceKestavoLib::SampleViewer*>(builder->FindRegisteredComponent("Viewer"));
    ASSERT_NE(viewer, nullptr);
    JuceKestavoLib::MultiSampleMemory* memory = viewer->GetMemory();
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->GetMemoryName(), "Samples");
    std::vector<int> lengths;
    Kestavo::TestSupport::SignalOf<void(int)>(*viewer, "SampleLength")
        ->connect([&lengths](int frames) { lengths.push_back(frames); });

    char text[32] = {};
    ASSERT_LT(sound.size(), sizeof(text));
    std::copy(sound.begin(), sound.end(), text);
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, Id("__Macro1_Name"),
                                           ParamValue(text, sizeof(text))));
    for (int turn = 0; turn < 1000 && memory->IsSlotEmpty(0); ++turn)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    ASSERT_FALSE(memory->IsSlotEmpty(0));
    EXPECT_EQ(memory->GetSamplePath(0), sound);
    EXPECT_EQ(memory->GetSample(0)->mFrames, 4410);
    EXPECT_EQ(lengths, std::vector<int>{4410});

    viewer->AttachToGLContext();
    Kestavo::TestSupport::GLTestWindow window(root, 300, 200, &root);
    root.Bind(window.GetContext());
    ASSERT_TRUE(window.WaitForContext()) << window.GetProblem();
    juce::Image pixels;
    ASSERT_TRUE(window.RenderFrame([&] { pixels = window.ReadPixels(); }));
    EXPECT_EQ(viewer->GetPolygons()[0].size(), 400u);
    // 0.8 of the half height between the margins: 45 x 0.8 = 36 pixels each side of row 50.
    int lit = 0;
    for (int y = 0; y < 100; ++y)
    {
        lit += pixels.getPixelAt(100, y).getGreen() > 200 ? 1 : 0;
    }
    EXPECT_NEAR(lit, 72, 2);
    EXPECT_EQ(pixels.getPixelAt(250, 50).getAlpha(), 0);
    if (const char* pictures = std::getenv("VELTRANE_TEST_PICTURES"))
    {
        juce::File file = juce::File(pictures).getChildFile("plugin_sampleviewer.png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(pixels, out);
    }
    std::filesystem::remove_all(samples);
}

TEST_F(JucedUIBuilderTest, TheTracerAndTheAnimatedImageOfThePluginsBuilderDrawThroughOpenGL)
{
    const StripFolder strips;
    SmartTest::TestRootView root;
    root.setBounds(0, 0, 300, 200);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("tracer_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="300" h="200">
          <feedbacktracer title="Tracer" x="0" y="0" w="200" h="100" feedback-color="#FF00FF00"
                          pretty="0" line-thickness="4" line-thickness-relative-to-width="0"
                          param="MacroAssignedParamIdChanged"/>
          <glanimatedimage title="Anim" x="220" y="20" w="20" h="20"
                           bg-image="images/anim_21.png"/>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* tracer =
        dynamic_cast<JuceKestavoLib::FeedbackTracer*>(builder->FindRegisteredComponent("Tracer"));
    auto* animated =
        dynamic_cast<JuceKestavoLib::GLAnimatedImage*>(builder->FindRegisteredComponent("Anim"));
    ASSERT_NE(tracer, nullptr);
    ASSERT_NE(animated, nullptr);
    EXPECT_EQ(FeedbackTracerTestAccess::GetHistorySize(*tracer), 8u) << "the parameter's 8 bytes";

    // The engine's updates: two floats per block, at three quarters of the range.
    const ParamId target = Id("MacroAssignedParamIdChanged");
    const float block[2] = {0.75f, 0.75f};
    for (int update = 0; update < 4; ++update)
    {
        tracer->SetValueFromData(static_cast<int32_t>(target),
                                 reinterpret_cast<const uint8_t*>(block), sizeof(block), true);
    }
    EXPECT_EQ(FeedbackTracerTestAccess::GetWritten(*tracer), 8u);

    tracer->AttachToGLContext();
    animated->AttachToGLContext();
    Kestavo::TestSupport::GLTestWindow window(root, 300, 200, &root);
    root.Bind(window.GetContext());
    ASSERT_TRUE(window.WaitForContext()) << window.GetProblem();
    juce::Image pixels;
    ASSERT_TRUE(window.RenderFrame([&] { pixels = window.ReadPixels(); }));
    // The curve at mid height of the tracer, from the left edge to the right one.
    for (int x = 10; x <= 190; x += 20)
    {
        EXPECT_GE(pixels.getPixelAt(x, 49).getGreen(), 250) << x;
        EXPECT_EQ(pixels.getPixelAt(x, 49).getAlpha(), 255) << x;
    }
    EXPECT_EQ(pixels.getPixelAt(100, 20).getAlpha(), 0);
    // The strip's first frame, then its second through the image slot.
    EXPECT_EQ(pixels.getPixelAt(230, 30), StripFrameColour(1));
    JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(animated->GetSlot("SetBackgroundImage", entry));
    boost::any_cast<std::function<void(const std::string&)>>(entry.value)("images/anim_22.png");
    ASSERT_TRUE(window.RenderFrame([&] { pixels = window.ReadPixels(); }));
    EXPECT_EQ(pixels.getPixelAt(230, 30), StripFrameColour(2));
    EXPECT_EQ(animated->GetTextureCount(), 2u);
    if (const char* pictures = std::getenv("VELTRANE_TEST_PICTURES"))
    {
        juce::Image picture = pixels.createCopy();
        {
            juce::Graphics g(picture);
            tracer->PaintSmartComponent(g);
        }
        juce::File file = juce::File(pictures).getChildFile("plugin_feedbacktracer.png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(picture, out);
    }
}

TEST_F(JucedUIBuilderTest, AGrainShapeScreenOfThePluginsBuilderDrawsAndItsDragWritesTheParameter)
{
    SmartTest::TestRootView root;
    root.setBounds(0, 0, 300, 200);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("grain_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="300" h="200">
          <grainshapescreen title="Grain" x="0" y="0" w="200" h="100" bg-color="#FF00FF00">
            <multiple_params title="env-type" param="LfoWave"/>
            <multiple_params title="env-param" param="LfoDelay"/>
            <multiple_params title="env-param-cont" param="LfoFade"/>
          </grainshapescreen>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* grain =
        dynamic_cast<JuceKestavoLib::GrainShapeScreen*>(builder->FindRegisteredComponent("Grain"));
    ASSERT_NE(grain, nullptr);
    const ParamId fade = Id("LfoFade");
    ASSERT_EQ(mController->setParamNormalized(fade, 0.25), Steinberg::kResultOk);
    const auto event = [&](juce::Point<float> where)
    {
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), where,
                                juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, grain, grain, now, {50.0f, 80.0f}, now, 1, true);
    };
    mHost.TakeCalls();
    grain->mouseDown(event({50.0f, 80.0f}));
    grain->mouseDrag(event({50.0f, 50.0f}));
    grain->mouseDrag(event({90.0f, 20.0f}));
    grain->mouseUp(event({90.0f, 20.0f}));
    const auto calls = mHost.TakeCalls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().kind, 'b') << "one gesture";
    EXPECT_EQ(calls.back().kind, 'e');
    EXPECT_NEAR(mController->GetParamValue(fade), 0.35, 1e-4) << "60 pixels upwards";

    // The shape of the LFO wave's current item, in the screen's colour, nothing beside it.
    grain->AttachToGLContext();
    Kestavo::TestSupport::GLTestWindow window(root, 300, 200, &root);
    root.Bind(window.GetContext());
    ASSERT_TRUE(window.WaitForContext()) << window.GetProblem();
    juce::Image pixels;
    ASSERT_TRUE(window.RenderFrame([&] { pixels = window.ReadPixels(); }));
    int line = 0;
    for (int y = 0; y < 100; ++y)
    {
        for (int x = 0; x < 200; ++x)
        {
            const juce::Colour c = pixels.getPixelAt(x, y);
            line += c.getAlpha() == 255 && c.getGreen() >= 250 && c.getRed() < 8 ? 1 : 0;
        }
    }
    EXPECT_GT(line, 200) << "a line 3 pixels thick across 200 columns";
    EXPECT_EQ(pixels.getPixelAt(250, 50).getAlpha(), 0);
    EXPECT_EQ(pixels.getPixelAt(100, 150).getAlpha(), 0);
    if (const char* pictures = std::getenv("VELTRANE_TEST_PICTURES"))
    {
        juce::File file = juce::File(pictures).getChildFile("plugin_grainshapescreen.png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(pixels, out);
    }
}

TEST_F(JucedUIBuilderTest, CombFormantAndClusterScreensOfThePluginsBuilderDrawTheirCurves)
{
    SmartTest::TestRootView root;
    root.setBounds(0, 0, 600, 120);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("filtermodels_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="600" h="120">
          <filterscreen_comb title="Comb" x="0" y="0" w="200" h="120" with-q="true"
                             fg-color="#FFFF0000" dB-scale-min="-20" dB-scale-max="30">
            <multiple_params title="Freq" param="VcfCutoff"/>
            <multiple_params title="Gain" param="VcfRes"/>
          </filterscreen_comb>
          <filterscreen_formant title="Formant" x="200" y="0" w="200" h="120"
                                fg-color="#FFFF0000" dB-scale-min="-40" dB-scale-max="30">
            <multiple_params title="FreqShift" param="LfoDelay"/>
            <multiple_params title="Q" param="LfoFade"/>
            <multiple_params title="Vowel" param="VcfRes"/>
          </filterscreen_formant>
          <filterscreen_cluster title="Cluster" x="400" y="0" w="200" h="120"
                                fg-color="#FFFF0000">
            <multiple_params title="Cutoff" param="VcfCutoff"/>
            <multiple_params title="Resonance" param="VcfRes"/>
            <multiple_params title="Spread" param="VcfRes"/>
          </filterscreen_cluster>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    std::vector<JuceKestavoLib::IFilterScreen*> screens;
    for (const char* name : {"Comb", "Formant", "Cluster"})
    {
        auto* screen =
            dynamic_cast<JuceKestavoLib::IFilterScreen*>(builder->FindRegisteredComponent(name));
        ASSERT_NE(screen, nullptr) << name;
        screens.push_back(screen);
    }
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"VcfCutoff", 0.5}, {"VcfRes", 0.8}, {"LfoDelay", 0.6}, {"LfoFade", 0.6}})
    {
        ASSERT_EQ(mController->setParamNormalized(Id(name), value), Steinberg::kResultOk);
        // As the model tells the views bound to it.
        const auto id = static_cast<int32_t>(Id(name));
        for (JuceKestavoLib::IFilterScreen* screen : screens)
        {
            const std::vector<int32_t>& bound = screen->GetParamList();
            if (std::find(bound.begin(), bound.end(), id) != bound.end())
            {
                screen->UpdateViewFromModel(id);
            }
        }
    }
    auto& comb = dynamic_cast<JuceKestavoLib::CombFilterScreen&>(*screens[0]);
    EXPECT_GT(comb.GetCombFrequency(), 20.0f) << "the cutoff's hertz";
    EXPECT_NEAR(comb.GetGain(), 0.8f * 0.99f, 1e-5);
    JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(screens[2]->GetSlot("SetMode", entry)) << "Mode is not bound";
    boost::any_cast<std::function<void(const std::string&)>>(entry.value)("ePeak9");

    for (JuceKestavoLib::IFilterScreen* screen : screens)
    {
        screen->AttachToGLContext();
    }
    Kestavo::TestSupport::GLTestWindow window(root, 600, 120, &root);
    root.Bind(window.GetContext());
    ASSERT_TRUE(window.WaitForContext()) << window.GetProblem();
    juce::Image pixels;
    ASSERT_TRUE(window.RenderFrame([&] { pixels = window.ReadPixels(); }));
    // Each screen's curve crosses its own area: red pixels in most of its columns.
    for (int screen = 0; screen < 3; ++screen)
    {
        SCOPED_TRACE(screen);
        int columns = 0;
        for (int x = screen * 200; x < screen * 200 + 200; ++x)
        {
            for (int y = 0; y < 120; ++y)
            {
                const juce::Colour c = pixels.getPixelAt(x, y);
                if (c.getRed() > 200 && c.getGreen() < 40 && c.getBlue() < 40)
                {
                    ++columns;
                    break;
                }
            }
        }
        EXPECT_GT(columns, 150);
    }
    if (const char* pictures = std::getenv("VELTRANE_TEST_PICTURES"))
    {
        juce::File file = juce::File(pictures).getChildFile("plugin_filtermodels.png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(OnBlack(pixels), out);
    }
}

TEST_F(JucedUIBuilderTest, TheFilterModelScreensOfThePluginsBuilderDrawTheirModesThroughOpenGL)
{
    SmartTest::TestRootView root;
    root.setBounds(0, 0, 600, 400);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    // Four screens of 300 x 200 in the quadrants, their curves red over the green zero line.
    const std::string path = folder.Write("filter_models_gui.xml", R"(<root syntax_version="2">
        <predefined-styles>
          <predefined-style title="fs" fg-color="#FFFF0000" bg-color="#FF00FF00"
                            dB-scale-min="-40" dB-scale-max="40" line-thickness="2"/>
        </predefined-styles>
        <components x="0" y="0" w="600" h="400">
          <filterscreen_phaser title="Phaser" x="0" y="0" w="300" h="200" predefined-style="fs">
            <multiple_params title="Cutoff" param="VcfCutoff"/>
            <multiple_params title="Order" param="Resonator Mode"/>
          </filterscreen_phaser>
          <filterscreen_tarvo title="Tarvo" x="300" y="0" w="300" h="200" predefined-style="fs">
            <multiple_params title="Cutoff" param="VcfCutoff"/>
            <multiple_params title="Mode" param="VcfMod"/>
          </filterscreen_tarvo>
          <vezoridivevu_rivavov title="Diderar" x="0" y="200" w="300" h="200"
                                predefined-style="fs">
            <multiple_params title="Cutoff" param="VcfCutoff"/>
            <multiple_params title="Mode" param="Resonator Mode"/>
            <multiple_params title="Width" param="VcfEnv"/>
            <multiple_params title="Width_Cont" param="VcfEnv"/>
          </vezoridivevu_rivavov>
          <filterscreen_orvex title="Orvex" x="300" y="200" w="300" h="200" predefined-style="fs">
            <multiple_params title="Cutoff" param="VcfCutoff"/>
            <multiple_params title="Resonance" param="VcfRes"/>
            <multiple_params title="Type" param="PolyMode"/>
          </filterscreen_orvex>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* phaser = dynamic_cast<JuceKestavoLib::PhaserFilterScreen*>(
        builder->FindRegisteredComponent("Phaser"));
    auto* tarvo =
        dynamic_cast<JuceKestavoLib::TarvoFilterScreen*>(builder->FindRegisteredComponent("Tarvo"));
    auto* diderar = dynamic_cast<JuceKestavoLib::ZarizuvAzurodOduviz*>(
        builder->FindRegisteredComponent("Diderar"));
    auto* orvex =
        dynamic_cast<JuceKestavoLib::OrvexFilterScreen*>(builder->FindRegisteredComponent("Orvex"));
    ASSERT_TRUE(phaser != nullptr && tarvo != nullptr && diderar != nullptr && orvex != nullptr);

    // The resonator's third item (band-pass) is the phaser's 6 stages and the Diderar notch; the
    // Tarvo screen's low-pass at its full resonance (unbound: 1).
    const ParamId mode = Id("Resonator Mode");
    const ParamId width = Id("VcfEnv");
    ASSERT_EQ(mController->setParamNormalized(Id("VcfCutoff"), 0.5), Steinberg::kResultOk);
    ASSERT_EQ(mController->setParamNormalized(mode, 2.0 / 3.0), Steinberg::kResultOk);
    ASSERT_EQ(mController->setParamNormalized(Id("VcfMod"), 0.175), Steinberg::kResultOk);
    ASSERT_EQ(mController->setParamNormalized(width, 1.0), Steinberg::kResultOk);
    for (JuceKestavoLib::IFilterScreen* screen :
         std::vector<JuceKestavoLib::IFilterScreen*>{phaser, tarvo, diderar, orvex})
    {
        for (const ParamId id : {Id("VcfCutoff"), mode, Id("VcfMod"), width, Id("PolyMode")})
        {
            if (std::find(screen->GetParamList().begin(), screen->GetParamList().end(),
                          static_cast<int32_t>(id)) != screen->GetParamList().end())
            {
                screen->UpdateViewFromModel(static_cast<int32_t>(id));
            }
        }
    }
    EXPECT_EQ(phaser->GetStageCount(), 6);
    EXPECT_FALSE(tarvo->IsBandPass());
    EXPECT_FLOAT_EQ(tarvo->GetMorph(), 0.0f);
    EXPECT_EQ(diderar->GetMode(), JuceKestavoLib::ZarizuvAzurodOduviz::kNotch);
    EXPECT_FLOAT_EQ(diderar->GetWidth(), 50.0f);
    EXPECT_EQ(orvex->GetType(), JuceKestavoLib::OrvexFilterScreen::kLowPassType) << "item On";

    // A vertical drag on the notch widens it through "VcfEnv": from the top by 30 / 750.
    ASSERT_EQ(mController->setParamNormalized(width, 0.5), Steinberg::kResultOk);
    const auto event = [&](juce::Point<float> where)
    {
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), where,
                                juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, diderar, diderar, now, {100.0f, 100.0f}, now, 1, true);
    };
    mHost.TakeCalls();
    diderar->mouseDown(event({100.0f, 100.0f}));
    diderar->mouseDrag(event({100.0f, 80.0f}));
    diderar->mouseDrag(event({100.0f, 50.0f}));
    diderar->mouseUp(event({100.0f, 50.0f}));
    const auto calls = mHost.TakeCalls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().kind, 'b') << "one gesture";
    EXPECT_EQ(calls.back().kind, 'e');
    EXPECT_NEAR(mController->GetParamValue(width), 0.54, 1e-4);
    ASSERT_EQ(mController->setParamNormalized(width, 1.0), Steinberg::kResultOk);
    diderar->UpdateViewFromModel(static_cast<int32_t>(width));

    for (JuceKestavoLib::IFilterScreen* screen :
         std::vector<JuceKestavoLib::IFilterScreen*>{phaser, tarvo, diderar, orvex})
    {
        screen->AttachToGLContext();
    }
    Kestavo::TestSupport::GLTestWindow window(root, 600, 400, &root);
    root.Bind(window.GetContext());
    ASSERT_TRUE(window.WaitForContext()) << window.GetProblem();
    juce::Image pixels;
    ASSERT_TRUE(window.RenderFrame([&] { pixels = window.ReadPixels(); }));
    if (const char* pictures = std::getenv("VELTRANE_TEST_PICTURES"))
    {
        juce::File file = juce::File(pictures).getChildFile("plugin_filter_models.png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(OnBlack(pixels), out);
    }
    const auto red = [&pixels](int x, int y)
    {
        const juce::Colour c = pixels.getPixelAt(x, y);
        return c.getRed() > 200 && c.getGreen() < 30;
    };
    // Each quadrant: the zero line at mid height and the curve in most columns; the phaser's
    // three notches, the Diderar notch and the Tarvo low-pass's high end reach the bottom tenth
    // (the nearest samples of a notch lie some 40 dB down) or leave the screen; the Orvex
    // low-pass falls by 20 dB a decade and stays above it.
    for (const auto& [name, left, top, notches] :
         std::vector<std::tuple<const char*, int, int, int>>{{"phaser", 0, 0, 3},
                                                             {"tarvo", 300, 0, 1},
                                                             {"diderar", 0, 200, 1},
                                                             {"orvex", 300, 200, 0}})
    {
        SCOPED_TRACE(name);
        int zeroLine = 0;
        for (int x = left; x < left + 300; ++x)
        {
            zeroLine += pixels.getPixelAt(x, top + 100).getGreen() == 255 ? 1 : 0;
        }
        EXPECT_GT(zeroLine, 50);
        int columns = 0;
        int throughTheBottom = 0;
        bool previousBottom = false;
        for (int x = left; x < left + 299; ++x)
        {
            bool any = false;
            bool low = false;
            for (int y = top; y < top + 200; ++y)
            {
                any = any || red(x, y);
                low = low || (y >= top + 180 && red(x, y));
            }
            columns += any ? 1 : 0;
            const bool bottom = low || !any;
            throughTheBottom += bottom && !previousBottom ? 1 : 0;
            previousBottom = bottom;
        }
        EXPECT_GT(columns, 200);
        EXPECT_EQ(throughTheBottom, notches);
    }
}

TEST_F(JucedUIBuilderTest, AFlexRowOfThePluginsBuilderPutsThreeButtonsSideBySide)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 300, 100);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("flex_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="300" h="100" bg-color="#FF202020">
          <flex-horizontal title="Row" x="10" y="30" w="280" h="40" horizontal-align="space-evenly"
                           align-items="center">
            <button title="Play" x="0" y="0" w="80" h="30" text="Play" bg-color="#FFC04040"
                    text-color="#FFFFFFFF"/>
            <button title="Stop" x="0" y="0" w="80" h="30" text="Stop" bg-color="#FF40A040"
                    text-color="#FFFFFFFF"/>
            <button title="Loop" x="0" y="0" w="60" h="30" text="Loop" bg-color="#FF4060C0"
                    text-color="#FFFFFFFF" flex-margin-left="4"/>
          </flex-horizontal>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    const std::vector<std::string> names{"Play", "Stop", "Loop"};
    std::vector<juce::Rectangle<int>> bounds;
    for (const std::string& name : names)
    {
        SmartComponent* button = builder->FindRegisteredComponent(name);
        ASSERT_NE(button, nullptr) << name;
        bounds.push_back(root.getLocalArea(button, button->getLocalBounds()));
    }
    // 280 - (80 + 80 + 64) leaves 56 for four gaps of 14; the row is centred in its 40 pixels.
    EXPECT_EQ(bounds[0], juce::Rectangle<int>(24, 35, 80, 30));
    EXPECT_EQ(bounds[1], juce::Rectangle<int>(118, 35, 80, 30));
    EXPECT_EQ(bounds[2], juce::Rectangle<int>(216, 35, 60, 30));
    const juce::Image picture = root.createComponentSnapshot(root.getLocalBounds());
    if (const char* output = std::getenv("VELTRANE_TEST_OUTPUT_DIR"))
    {
        juce::File file(juce::String(output) + "/flex_row_of_buttons.png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(picture, out);
    }
    const juce::Colour colours[] = {juce::Colour(0xFFC04040), juce::Colour(0xFF40A040),
                                    juce::Colour(0xFF4060C0)};
    for (size_t k = 0; k < names.size(); ++k)
    {
        SCOPED_TRACE(names[k]);
        // Inside each button, clear of its text.
        const juce::Colour seen = picture.getPixelAt(bounds[k].getX() + 4, bounds[k].getY() + 4);
        EXPECT_EQ(seen.getARGB(), colours[k].getARGB());
    }
    EXPECT_EQ(picture.getPixelAt(110, 50).getARGB(), 0xFF202020u) << "a gap between two buttons";
}

TEST_F(JucedUIBuilderTest, ADynamicListOfShadowedButtonsGrowsByItsSlotThroughThePluginsBuilder)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 300, 200);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    // A grid of shadowed buttons whose first cell glows; each button switched on drops its
    // shadow.
    const std::string path = folder.Write("dynalist_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="300" h="200" bg-color="#FFE0E0E0">
          <dynalist title="List" x="10" y="10" w="280" h="20" template-comp="Cell" padding="10"
                    display="grid" initial-nb-elem="2">
            <shadower title="Cell" x="0" y="0" w="80" h="40" radius="6" off-x="3" off-y="3"
                      alpha="0.6">
              <button title="Key" x="0" y="0" w="72" h="32" text="Key" bg-color="#FF4060C0"
                      text-color="#FFFFFFFF"/>
            </shadower>
          </dynalist>
          <glower title="Glow" x="100" y="140" w="100" h="50" glow-thickness="12"
                  glow-color="#FFFFA020">
            <label title="Lit" x="20" y="15" w="60" h="20" bg-color="#FF303030"
                   rounded-corners="t" rounded-corners-size="8"/>
          </glower>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* list = dynamic_cast<JuceKestavoLib::DynaList*>(builder->FindRegisteredComponent("List"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetElements().size(), 2u);
    JuceKestavoLib::DeclarativeUI::RegistryEntry slot;
    ASSERT_TRUE(list->GetSlot("Resize", slot));
    boost::any_cast<std::function<void(int)>>(slot.value)(5);
    ASSERT_EQ(list->GetElements().size(), 5u);
    // Three cells of 80 and four pads of 10 need 280 pixels: two rows of three and two.
    EXPECT_EQ(list->GetElements()[2]->getPosition(), juce::Point<int>(190, 10));
    EXPECT_EQ(list->GetElements()[3]->getPosition(), juce::Point<int>(10, 60));
    EXPECT_EQ(list->getHeight(), 110);
    auto* key = dynamic_cast<JuceKestavoLib::Button*>(list->FindChildByName("4Key", true));
    ASSERT_NE(key, nullptr);
    key->SetToggleState(true);
    const juce::Image picture = root.createComponentSnapshot(root.getLocalBounds());
    if (const char* output = std::getenv("VELTRANE_TEST_OUTPUT_DIR"))
    {
        juce::File file(juce::String(output) + "/dynalist_of_shadowed_buttons.png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(picture, out);
    }
    const auto darker = [&](int x, int y) { return picture.getPixelAt(x, y).getRed() < 0xE0; };
    // Element 3 sits at (10, 60) in the list, (20, 70) in the root: its button ends at x 92.
    EXPECT_TRUE(darker(94, 90)) << "the shadow right of an off button";
    EXPECT_FALSE(darker(184, 90)) << "none right of the button switched on";
    EXPECT_LT(picture.getPixelAt(150, 152).getBlue(), 0xD8) << "the glow above the label";
    EXPECT_EQ(picture.getPixelAt(150, 130).getARGB(), 0xFFE0E0E0u) << "beyond the glow";
}

TEST_F(JucedUIBuilderTest, TheDistortionCurveAndTheScaleOfThePluginsBuilderReadTheRealCutoff)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 300, 200);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("scales_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="300" h="200">
          <distortion-screen title="Curve" x="0" y="0" w="101" h="61" param="VcfCutoff"
                             bg-color="#FF202020" fg-color="#FFFFC040"/>
          <graduation title="Scale" x="120" y="0" w="40" h="200" param="VcfCutoff"
                      graduation-step="5000" min-distance="5" text-color="#FFFFFFFF"/>
        </components></root>)");
    const ParamId cutoff = Id("VcfCutoff");
    ASSERT_EQ(mController->setParamNormalized(cutoff, 0.0), Steinberg::kResultOk);
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* curve =
        dynamic_cast<JuceKestavoLib::DistortionScreen*>(builder->FindRegisteredComponent("Curve"));
    ASSERT_NE(curve, nullptr);
    EXPECT_FLOAT_EQ(curve->GetDrive(), 1.0f);

    // The host moves the cutoff: the drive, and the curve's right end, follow.
    const auto rightEnd = [curve]
    {
        const juce::Image picture = curve->createComponentSnapshot(curve->getLocalBounds());
        int top = -1;
        for (int y = picture.getHeight() - 1; y >= 0; --y)
        {
            const juce::Colour pixel = picture.getPixelAt(99, y);
            top = pixel.getRed() > 0xC0 && pixel.getBlue() < 0x80 ? y : top;
        }
        return top;
    };
    const int gentle = rightEnd();
    ASSERT_EQ(mController->setParamNormalized(cutoff, 0.95), Steinberg::kResultOk);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_NEAR(curve->GetDrive(), 5.725f, 1e-3f);
    const int steep = rightEnd();
    // Column 99 of 101 is x = -0.96: tanh(-0.96) and tanh(-5.5) on a curve 58 pixels high from
    // y = 3, the stroke reaching 1.5 pixels above.
    EXPECT_NEAR(gentle, (std::tanh(-0.96) + 1.0) * 29.0 + 3.0 - 1.5, 2.0);
    EXPECT_NEAR(steep, 1.5, 1.5);

    // The scale's labels come from the parameter's own range (20 Hz to 20 kHz, no decimals).
    auto* scale = dynamic_cast<JuceKestavoLib::GraduationComponent*>(
        builder->FindRegisteredComponent("Scale"));
    ASSERT_NE(scale, nullptr);
    const auto controller = builder->CreateParameterController(static_cast<uint32_t>(cutoff));
    const Kestavo::MappingTools::ValueRange& range = controller->GetValueRange();
    EXPECT_EQ(scale->GetValueRange().GetMin(), range.GetMin());
    EXPECT_EQ(scale->GetValueRange().GetMax(), range.GetMax());
    std::vector<std::string> labels;
    for (const auto& graduation : scale->GetMainGraduations())
    {
        labels.push_back(scale->LabelOf(graduation.mLabelValue));
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"20", "5000", "10000", "15000", "20000"}));
    // Bottom to top along the parameter's curve: 5 kHz sits where its normalized value puts it.
    ASSERT_EQ(scale->GetMainGraduations().size(), 5u);
    EXPECT_NEAR(scale->GetMainGraduations()[1].mPosition,
                200.0f * (1.0f - range.ToNormalized(5000.0f)), 0.01f);
    const juce::Image picture = scale->createComponentSnapshot(scale->getLocalBounds());
    EXPECT_EQ(picture.getPixelAt(
                  2, static_cast<int>(std::ceil(scale->GetMainGraduations()[1].mPosition))),
              juce::Colour(0xFFFFFFFFu))
        << "a tick in the text's colour";
}

TEST_F(JucedUIBuilderTest, AJoystickAndALabelOfThePluginsBuilderEditAndShowTheRealParameters)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 300, 200);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("pad_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="300" h="200">
          <joystick title="Pad" x="0" y="0" w="100" h="100" param="VcfCutoff">
            <multiple_params title="x" param="VcfCutoff"/>
            <multiple_params title="y" param="VcfRes"/>
          </joystick>
          <param-label title="Level" x="120" y="0" w="60" h="20" param="MasterVol"
                       min-val="0" max-val="100" unit="%"/>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* pad = dynamic_cast<JuceKestavoLib::Joystick*>(builder->FindRegisteredComponent("Pad"));
    ASSERT_NE(pad, nullptr);
    const ParamId cutoff = Id("VcfCutoff");
    const ParamId resonance = Id("VcfRes");
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, cutoff, ParamValue(0.5f)));
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, resonance, ParamValue(0.5f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);

    // 25 px right and 25 px up from the press: both parameters 0.1 higher, one gesture each.
    const auto event = [pad](float x, float y)
    {
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(
            juce::Desktop::getInstance().getMainMouseSource(), {x, y}, {},
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY, pad, pad, now, {50, 50}, now, 1, true);
    };
    mHost.TakeCalls();
    pad->mouseDown(event(50, 50));
    pad->mouseDrag(event(75, 25));
    pad->mouseUp(event(75, 25));
    EXPECT_NEAR(mController->GetParamValue(cutoff), 0.6f, 0.001f);
    EXPECT_NEAR(mController->GetParamValue(resonance), 0.6f, 0.001f);
    const auto calls = mHost.TakeCalls();
    std::set<ParamId> edited;
    for (const auto& call : calls)
    {
        edited.insert(call.id);
    }
    EXPECT_EQ(edited, (std::set<ParamId>{cutoff, resonance})) << "the host hears both";

    const ParamId master = Id("MasterVol");
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, master, ParamValue(0.425f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(builder->FindRegisteredComponent("Level")->GetText(), "42 %");
}

TEST_F(JucedUIBuilderTest, ABoundButtonOfThePluginsBuilderEditsTheRealParameter)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 200, 100);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("button_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="200" h="100">
          <ibutton title="Switch" x="0" y="0" w="40" h="20" param="Violin"/>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* button =
        dynamic_cast<JuceKestavoLib::IButton*>(builder->FindRegisteredComponent("Switch"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->IsBound());
    const ParamId violin = Id("Violin");
    EXPECT_EQ(button->GetParameterId(), violin);

    const bool before = button->GetToggleState();
    mHost.TakeCalls();
    button->SetToggleState(!before);
    EXPECT_EQ(mController->GetParamValue(violin), before ? 0.0f : 1.0f);
    const auto calls = mHost.TakeCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().id, violin) << "the host hears the edit";
}

TEST_F(JucedUIBuilderTest, AComboBoxOfThePluginsBuilderEditsTheRealDiscreteParameter)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 300, 100);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("combobox_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="300" h="100">
          <combobox title="Wave" x="0" y="0" w="160" h="24" param="LfoWave"
                    display-order="3_0-2"/>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* combobox =
        dynamic_cast<JuceKestavoLib::Combobox*>(builder->FindRegisteredComponent("Wave"));
    ASSERT_NE(combobox, nullptr);
    EXPECT_EQ(combobox->GetTextArray(),
              (std::vector<std::string>{"Triangle", "Ramp Up", "Ramp Down", "Square", "Random"}));

    // The first entry of the list is item 3 of five: the host hears 0.75.
    combobox->SetPopupRunner([](juce::PopupMenu&, const juce::PopupMenu::Options&) { return 1; });
    const ParamId wave = Id("LfoWave");
    mHost.TakeCalls();
    combobox->ShowPopupMenu();
    EXPECT_FLOAT_EQ(mController->GetParamValue(wave), 0.75f);
    const auto calls = mHost.TakeCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().id, wave) << "the host hears the edit";
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(combobox->GetText(), "Square");

    // A display order the combo box refuses ends the build with its text, not the editor.
    const std::string bad = folder.Write("bad_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="300" h="100">
          <combobox title="Bad" x="0" y="0" w="160" h="24" param="LfoWave" display-order="x"/>
        </components></root>)");
    SmartComponent other("Other");
    other.setBounds(0, 0, 300, 100);
    auto second = MakeBuilderFor(other);
    EXPECT_FALSE(second->BuildUI(bad, std::string(), std::string(), false, nullptr));
    EXPECT_NE(second->GetErrorText().find("stoi"), std::string::npos) << second->GetErrorText();
}

TEST_F(JucedUIBuilderTest, ABoundProgressBarOfThePluginsBuilderFollowsTheRealParameter)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 200, 100);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("progress_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="200" h="100">
          <progressbar title="Progress" x="0" y="0" w="200" h="20" param="VcfCutoff"/>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    using Bar = JuceKestavoLib::StatusBarControlled<JuceKestavoLib::ProgressBar>;
    auto* bar = dynamic_cast<Bar*>(builder->FindRegisteredComponent("Progress"));
    ASSERT_NE(bar, nullptr);
    const ParamId cutoff = Id("VcfCutoff");
    EXPECT_EQ(bar->GetProgressParamId(), static_cast<int32_t>(cutoff));
    EXPECT_EQ(bar->GetStatusParamId(), -1) << "a float parameter has no data";

    // The controller's change reaches the bar on the message thread.
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, cutoff, ParamValue(0.3f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_FLOAT_EQ(static_cast<float>(bar->GetProgress()), 0.3f);
    EXPECT_TRUE(bar->IsStatusShown());
    EXPECT_EQ(bar->GetText(), "30%");
    // At the end without a status, the bar hides its status after the time to hide.
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, cutoff, ParamValue(1.0f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_TRUE(bar->isTimerRunning(JuceKestavoLib::IStatusBar::kHideTimer));
}

TEST_F(JucedUIBuilderTest, ExpressionsAndPathFormattersBuildThroughThePluginsBuilder)
{
    // The action tags the plug-in registers, each with a row here.
    std::set<std::string> catalogued;
    {
        auto builder = MakeBuilder(0);
        for (const JuceKestavoLib::DeclarativeUI::ActionTagRow& row :
             JuceKestavoLib::DeclarativeUI::kActionTags)
        {
            if (builder->GetCreatorCatalogue().FindAction(row) != nullptr)
            {
                catalogued.insert(std::string(row.mTag));
            }
        }
    }
    // One line per action tag the plug-in registers.
    // clang-format off
    const std::set<std::string> expected{
        "abcomparison",
        "animated-layout",
        "animation",
        "click_and_drag_selector",
        "component-animator",
        "component-flasher",
        "data_dispatcher",
        "discrete_constant_converter",
        "discrete_param_converter",
        "discrete_signal_converter",
        "env_tabbed_group",
        "envelopepanelmanager",
        "exclusive_combobox",
        "expression",
        "file-path-formatter",
        "function-generator",
        "group_dispatcher",
        "groupvoicemanager",
        "knob-mover",
        "layout",
        "linkedcompparamdispatcher",
        "localpresetmanager",
        "mini_preset_manager",
        "modulationmanager",
        "mouse_dispatcher",
        "ms-component-animator",
        "msegpanelmanager",
        "multicomponentlistener",
        "param_block_modifier",
        "param_block_selector",
        "param_copier",
        "positionner",
        "relative-positionner",
        "resizable_tabbed_group",
        "signal_dispatcher",
        "sliding_tabbed_group",
        "tabbed_group",
        "tuto_action",
        "unisonpolyconstrainer",
        "view_linked",
        "view_linked_controlled",
        "view_linked_group",
        "mouseboundsscroll",
        "multienvautozoom",
        "copyselector",
    };
    // clang-format on
    EXPECT_EQ(catalogued, expected);

    SmartComponent root("Root");
    root.setBounds(0, 0, 300, 100);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("actions_gui.xml", R"x(<root syntax_version="2">
        <components x="0" y="0" w="300" h="100">
          <label title="Cutoff" x="0" y="0" w="300" h="20"/>
          <label title="Name" x="0" y="20" w="300" h="20"/>
        </components>
        <actions>
          <expression title="Hz" type="double" evaluate="hz" hz="mappedVal(VcfCutoff)"/>
          <expression title="Text" type="string" evaluate="${hz} at ${norm}"
                      hz="mappedVal(VcfCutoff)" norm="normVal(VcfCutoff)"
                      slot="SetText" dest="Cutoff"/>
          <file-path-formatter title="Path" param="__Macro1_Name" check-if-path-exists="false"
                               empty-path-file-name="-"/>
          <connect signal="FileName" src="Path" slot="SetText" dest="Name"/>
        </actions></root>)x");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* hz = dynamic_cast<JuceKestavoLib::Expression*>(builder->FindRegisteredAction("Hz"));
    ASSERT_NE(hz, nullptr);
    auto* formatter =
        dynamic_cast<JuceKestavoLib::FilePathFormatter*>(builder->FindRegisteredAction("Path"));
    ASSERT_NE(formatter, nullptr);
    EXPECT_TRUE(formatter->IsBound());

    // The displayed value is the parameter's plain value (Hz), its text the parameter's own.
    const ParamId cutoff = Id("VcfCutoff");
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, cutoff, ParamValue(0.3f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    const auto controller = builder->CreateParameterController(static_cast<uint32_t>(cutoff));
    EXPECT_GT(controller->GetPlainValue(), 20.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(hz->GetValues().GetNumbers().at("hz")),
                    controller->GetPlainValue());
    // The widget's text of the value in whole hertz (the description's precision), with the
    // unit, then "%f" of the normalized value.
    EXPECT_EQ(builder->FindRegisteredComponent("Cutoff")->GetText(),
              FormatFixed(controller->GetPlainValue(), 0) + " Hz at 0.300000");

    // A path in the 32 bytes of a macro name (the first macro's default name at first): its
    // text ends at the first zero byte.
    EXPECT_EQ(builder->FindRegisteredComponent("Name")->GetText(), "Brightness");
    char name[32] = "Pads/warm.wav";
    const ParamId macroName = Id("__Macro1_Name");
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, macroName,
                                           ParamValue(name, sizeof(name))));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(builder->FindRegisteredComponent("Name")->GetText(), "warm");
}

namespace
{
int64_t gAnimationNow = 0;
} // namespace

TEST_F(JucedUIBuilderTest, AHiddenPanelFadesOutThroughThePluginsBuilder)
{
    JuceKestavoLib::AnimationClock::SetSource([] { return gAnimationNow; });
    SmartComponent root("Root");
    root.setBounds(0, 0, 100, 60);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("animation_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="100" h="60" bg-color="#FF000000">
          <smartcomponent title="Panel" x="20" y="10" w="60" h="40" bg-color="#FFFFFFFF"/>
        </components>
        <actions>
          <animation title="Fade" component="Panel" type="hide" time-ms="90" nb-step="10"
                     alpha-fading="true"/>
        </actions></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* fade = dynamic_cast<JuceKestavoLib::Animation*>(builder->FindRegisteredAction("Fade"));
    ASSERT_NE(fade, nullptr);
    SmartComponent* panel = builder->FindRegisteredComponent("Panel");
    ASSERT_NE(panel, nullptr);
    bool ended = false;
    JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(fade->GetSignal("AnimationEnded", entry));
    boost::any_cast<boost::signals2::signal<void()>*>(entry.value)
        ->connect([&ended] { ended = true; });

    // The panel's grey level over black in a picture of the root: 255 when opaque, 0 when gone.
    const auto grey = [&root]
    {
        const juce::Colour pixel =
            root.createComponentSnapshot(root.getLocalBounds()).getPixelAt(50, 30);
        return pixel.getRed() * pixel.getAlpha() / 255;
    };
    panel->setVisible(true); // the first visibility change passes
    EXPECT_EQ(grey(), 255);
    panel->setVisible(false);
    ASSERT_TRUE(panel->isVisible()) << "the panel stays while it fades";
    EXPECT_EQ(grey(), 255); // step 0: alpha 1
    for (int step = 1; step <= 4; ++step)
    {
        fade->timerCallback();
    }
    // Step 4 of 9: alpha 1 - 4/9 over black.
    EXPECT_NEAR(grey(), 142, 2);
    for (int step = 5; step <= 9; ++step)
    {
        fade->timerCallback();
    }
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(grey(), 0); // the last step: alpha 0
    EXPECT_FALSE(ended);
    fade->timerCallback();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(grey(), 0);
    builder.reset();
    JuceKestavoLib::AnimationClock::SetSource(nullptr);
}

TEST_F(JucedUIBuilderTest, AFlasherPaintsItsLabelInTheFlashColourThroughThePluginsBuilder)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 200, 60);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("flasher_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="200" h="60" bg-color="#FF000000">
          <label title="Lamp" x="10" y="10" w="80" h="40" bg-color="#FF303030" text="Lamp"/>
          <label title="Other" x="110" y="10" w="80" h="40" bg-color="#FF303030" text="Other"/>
        </components>
        <actions>
          <component-flasher title="Blink" flash-color="FF00C0FF" fade-out="500">
            <smartcomponent title="Lamp" flash-type="bg-color"/>
          </component-flasher>
        </actions></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* flasher =
        dynamic_cast<JuceKestavoLib::ComponentFlasher*>(builder->FindRegisteredAction("Blink"));
    ASSERT_NE(flasher, nullptr);
    JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(flasher->GetSlot("FlashComponents", entry));
    boost::any_cast<std::function<void()>>(entry.value)();

    const auto picture = [&root](const char* name)
    {
        const juce::Image image = root.createComponentSnapshot(root.getLocalBounds());
        if (const char* folderName = std::getenv("VELTRANE_TEST_OUTPUT_DIR"))
        {
            juce::File file(juce::String(folderName) + "/" + name);
            file.deleteFile();
            juce::FileOutputStream out(file);
            juce::PNGImageFormat().writeImageToStream(image, out);
        }
        return image;
    };
    const juce::Image flashing = picture("plugin_flasher_flashing.png");
    EXPECT_EQ(flashing.getPixelAt(14, 14).getARGB(), 0xFF00C0FFu);
    EXPECT_EQ(flashing.getPixelAt(114, 14).getARGB(), 0xFF303030u) << "only the flasher's label";
    EXPECT_EQ(flasher->getTimerInterval(), 50);
    for (int tick = 0; tick < 10; ++tick)
    {
        flasher->timerCallback();
    }
    EXPECT_EQ(picture("plugin_flasher_after.png").getPixelAt(14, 14).getARGB(), 0xFF303030u);
    flasher->timerCallback();
    EXPECT_FALSE(flasher->isTimerRunning());
}

TEST_F(JucedUIBuilderTest, AFunctionGeneratorMovesTheRealParameterTickByTickWithinItsRange)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 100, 60);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("generator_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="100" h="60"/>
        <actions>
          <function-generator title="Wave" param="VcfCutoff" increment-time="20"
                              function-time="200" function-type="pure-sine"/>
        </actions></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* wave =
        dynamic_cast<JuceKestavoLib::FunctionGenerator*>(builder->FindRegisteredAction("Wave"));
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->GetStepsPerPeriod(), 10);
    const ParamId cutoff = Id("VcfCutoff");
    mHost.TakeCalls();
    // Two periods and the restart between them: the sine's negative half rests at 0.
    for (int tick = 0; tick < 22; ++tick)
    {
        wave->timerCallback();
        const int n = tick % 11;
        const float expected =
            std::clamp(std::sin(6.2831855f * static_cast<float>(n) / 10.0f), 0.0f, 1.0f);
        EXPECT_NEAR(mController->GetParamValue(cutoff), expected, 1e-6) << "tick " << tick;
    }
    int performed = 0;
    for (const FakeHost::Call& call : mHost.TakeCalls())
    {
        if (call.kind == 'p')
        {
            ++performed;
            EXPECT_EQ(call.id, cutoff);
            EXPECT_GE(call.value, 0.0);
            EXPECT_LE(call.value, 1.0);
        }
    }
    EXPECT_EQ(performed, 22);
    builder.reset();
}

TEST_F(JucedUIBuilderTest, AnAnimatorOfThePluginsBuilderSlidesItsPanelWithATwoItemParameter)
{
    JuceKestavoLib::AnimationClock::SetSource([] { return gAnimationNow; });
    gAnimationNow = 1'000'000'000;
    SmartComponent root("Root");
    root.setBounds(0, 0, 200, 100);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    // The panel goes from its own place (0, 0, 40, 20) to (120, 60, 80, 40) in 100 ms.
    const std::string path = folder.Write("animator_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="200" h="100" bg-color="#FF000000">
          <smartcomponent title="Panel" x="0" y="0" w="40" h="20" bg-color="#FFFFFFFF"/>
        </components>
        <actions>
          <ms-component-animator title="Slide">
            <multiple_params param="Trumpet" title="PanelPosition"/>
            <smartcomponent title="Panel">
              <step time-ms="100" initial-width="0.2" initial-height="0.2" final-pos-x="0.6"
                    final-pos-y="0.6" final-width="0.4" final-height="0.4"/>
            </smartcomponent>
          </ms-component-animator>
        </actions></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* slide = dynamic_cast<JuceKestavoLib::MultipleStepComponentAnimator*>(
        builder->FindRegisteredAction("Slide"));
    ASSERT_NE(slide, nullptr);
    const ParamId trumpet = Id("Trumpet");
    EXPECT_EQ(slide->GetPositionParamId(), static_cast<int32_t>(trumpet));
    EXPECT_EQ(slide->GetRoot(), &root);

    // White where the panel is shown over the black root; the pictures go to
    // VELTRANE_TEST_PICTURES when it is set.
    const auto picture = [&root](const char* name)
    {
        root.PrepareFrame();
        const juce::Image image = root.createComponentSnapshot(root.getLocalBounds(), false);
        if (const char* pictures = std::getenv("VELTRANE_TEST_PICTURES"))
        {
            juce::File file = juce::File(pictures).getChildFile(name);
            file.deleteFile();
            juce::FileOutputStream out(file);
            juce::PNGImageFormat().writeImageToStream(image, out);
        }
        return image;
    };
    const auto white = [](const juce::Image& image, int x, int y)
    { return image.getPixelAt(x, y) == juce::Colours::white; };
    const auto tick = [&slide](int64_t ms)
    {
        gAnimationNow += ms * 1'000'000;
        slide->timerCallback();
    };
    const auto host = [this, trumpet](float value)
    {
        ASSERT_TRUE(
            mController->SetParamValue(ChangeSource::kController, trumpet, ParamValue(value)));
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    };

    const juce::Image atLoad = picture("animator-load.png");
    EXPECT_TRUE(white(atLoad, 20, 10));
    EXPECT_FALSE(slide->isTimerRunning()) << "the first item: backward, where it is";

    // The second item plays forward.
    host(1.0f);
    EXPECT_TRUE(slide->isTimerRunning());
    tick(50);
    const juce::Image middle = picture("animator-forward-middle.png");
    EXPECT_TRUE(white(middle, 90, 45)) << "(60, 30, 60, 30) at half way";
    EXPECT_FALSE(white(middle, 20, 10));
    tick(50);
    tick(10);
    EXPECT_FALSE(slide->isTimerRunning());
    const juce::Image forward = picture("animator-forward-end.png");
    EXPECT_TRUE(white(forward, 160, 80));
    EXPECT_FALSE(white(forward, 90, 45));
    EXPECT_EQ(builder->FindRegisteredComponent("Panel")->getBounds(),
              juce::Rectangle<int>(0, 0, 40, 20));

    // The first item plays it back.
    host(0.0f);
    EXPECT_TRUE(slide->isTimerRunning());
    tick(50);
    EXPECT_TRUE(white(picture("animator-backward-middle.png"), 90, 45));
    tick(50);
    tick(10);
    const juce::Image backward = picture("animator-backward-end.png");
    EXPECT_TRUE(white(backward, 20, 10));
    EXPECT_FALSE(white(backward, 160, 80));
    builder.reset();
    JuceKestavoLib::AnimationClock::SetSource(nullptr);
}

TEST_F(JucedUIBuilderTest, ASignalDispatcherOfThePluginsBuilderShowsATextInTwoLabels)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 300, 60);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("dispatcher_gui.xml", R"x(<root syntax_version="2">
        <components x="0" y="0" w="300" h="60">
          <label title="First" x="0" y="0" w="300" h="30" bg-color="#FF000000"
                 text-color="#FFFFFFFF" text-justify="l"/>
          <label title="Second" x="0" y="30" w="300" h="30" bg-color="#FF000000"
                 text-color="#FFFFFFFF" text-justify="l"/>
        </components>
        <actions>
          <expression title="Text" type="string" evaluate="${hz}" hz="mappedVal(VcfCutoff)"/>
          <signal_dispatcher title="Both" slot_transfered="SignalAllString" signal="Result"
                             src="Text">
            <target title="First" slot="SetText"/>
            <target title="Second" slot="SetText"/>
          </signal_dispatcher>
        </actions></root>)x");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    const juce::Image before = root.createComponentSnapshot(root.getLocalBounds());

    const ParamId cutoff = Id("VcfCutoff");
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, cutoff, ParamValue(0.3f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    const auto controller = builder->CreateParameterController(static_cast<uint32_t>(cutoff));
    const std::string expected = FormatFixed(controller->GetPlainValue(), 0) + " Hz";
    EXPECT_EQ(builder->FindRegisteredComponent("First")->GetText(), expected);
    EXPECT_EQ(builder->FindRegisteredComponent("Second")->GetText(), expected);

    // Both labels show new ink.
    const juce::Image after = root.createComponentSnapshot(root.getLocalBounds());
    {
        juce::FileOutputStream out(juce::File((folder.Path() / "dispatcher.png").string()));
        juce::PNGImageFormat().writeImageToStream(after, out);
    }
    for (const int top : {0, 30})
    {
        int changed = 0;
        for (int y = top; y < top + 30; ++y)
        {
            for (int x = 0; x < 300; ++x)
            {
                changed += before.getPixelAt(x, y) != after.getPixelAt(x, y) ? 1 : 0;
            }
        }
        EXPECT_GT(changed, 20) << "label at " << top;
    }
}

TEST_F(JucedUIBuilderTest, AVoiceGroupManagerOfThePluginsBuilderAssignsARealParameter)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 200, 120);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    // Voice k: its group on a discrete parameter of at least four items, its edit button
    // beside.
    const char* const parameters[] = {"ArpMode", "UpperTranspose", "BassTranspose", "VerbModel"};
    std::string components;
    std::string voices;
    for (int k = 0; k < 4; ++k)
    {
        const std::string n = std::to_string(k);
        const std::string y = std::to_string(10 + 25 * k);
        components +=
            R"(<combobox title="Group)" + n + R"(" x="10" y=")" + y +
            R"(" w="120" h="20" show-popup="false" bg-color="#FF405060" text-color="#FFFFFFFF" fontsize="12" text-x="6" text-justify="l" param=")" +
            parameters[k] + R"("/>)";
        components += R"(<button title="Edit)" + n + R"(" x="150" y=")" + y +
                      R"(" w="40" h="20" bg-color="#FF303030" bg-active-color="#FFE0A040"/>)";
        voices +=
            R"(<children group_component="Group)" + n + R"(" edit_component="Edit)" + n + R"("/>)";
    }
    const std::string path =
        folder.Write("voices_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="200" h="120" bg-color="#FF000000">)" +
                                           components + R"(</components>
        <actions><groupvoicemanager title="Voices" nb-voices="4">)" +
                                           voices + "</groupvoicemanager></actions></root>");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* manager =
        dynamic_cast<JuceKestavoLib::GroupVoiceManager*>(builder->FindRegisteredAction("Voices"));
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->GetVoices().size(), 4u);
    std::vector<std::vector<std::string>> menus;
    manager->SetPopupRunner(
        [&menus](juce::PopupMenu& menu, const juce::PopupMenu::Options&)
        {
            std::vector<std::string> rows;
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            {
                const juce::PopupMenu::Item& item = it.getItem();
                rows.push_back(item.isSeparator ? "---" : item.text.toStdString());
            }
            menus.push_back(rows);
            return 3; // "G3"
        });
    // The lit buttons in a picture of the root: the active colour's red at each button.
    const auto lit = [&root]
    {
        const juce::Image picture = root.createComponentSnapshot(root.getLocalBounds());
        std::vector<bool> on;
        for (int k = 0; k < 4; ++k)
        {
            on.push_back(picture.getPixelAt(170, 20 + 25 * k).getRed() > 0xC0);
        }
        return on;
    };
    // Arp Mode "Up" and both transpositions on their middle item: group 0 is edited; the
    // reverb model's item is beyond the groups.
    EXPECT_EQ(manager->GetUsedGroups(), (std::set<int32_t>{0, 2}));
    EXPECT_EQ(manager->GetCurrentEditedGroup(), 0);
    EXPECT_EQ(lit(), (std::vector<bool>{true, false, false, false}));

    auto* reverb =
        dynamic_cast<JuceKestavoLib::Combobox*>(builder->FindRegisteredComponent("Group3"));
    ASSERT_NE(reverb, nullptr);
    const ParamId model = Id("VerbModel");
    mHost.TakeCalls();
    // A press on the combo box opens the menu; "G3" puts the reverb model on item 2.
    const auto pressOn = [](juce::Component& component)
    {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {2.0f, 2.0f},
                                juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, &component, &component, juce::Time::getCurrentTime(),
                                {2.0f, 2.0f}, juce::Time::getCurrentTime(), 1, false);
    };
    reverb->mouseDown(pressOn(*reverb));
    reverb->mouseUp(pressOn(*reverb));
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0],
              (std::vector<std::string>{"Assign To", "G1", "G3", "---", "Create New group"}));
    const auto calls = mHost.TakeCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().id, model) << "the host hears the reverb model move";
    EXPECT_EQ(reverb->GetParamIdxDisplayed(), 2);
    EXPECT_NEAR(mController->GetParamValue(model) *
                    static_cast<float>(reverb->GetTextArray().size() - 1),
                2.0f, 1e-4f);
    EXPECT_EQ(manager->GetCurrentEditedGroup(), 2);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(reverb->GetText(), "Mono Spring");
    EXPECT_EQ(lit(), (std::vector<bool>{false, true, true, true}));

    // "Create New group" from the arpeggiator's voice: the lowest free group, 1, copied from
    // the edited one by the controller's preset manager.
    auto* arp = dynamic_cast<JuceKestavoLib::Combobox*>(builder->FindRegisteredComponent("Group0"));
    ASSERT_NE(arp, nullptr);
    Kestavo::TestSupport::LogCapture log;
    manager->SetPopupRunner([](juce::PopupMenu&, const juce::PopupMenu::Options&) { return 5; });
    arp->mouseDown(pressOn(*arp));
    arp->mouseUp(pressOn(*arp));
    EXPECT_TRUE(log.Contains("gui", LogLevel::Notice, "Assign Voice 0 to NEW group 1"))
        << log.Dump();
    // The copy runs with the preset-loading flag raised, and lowers it again.
    EXPECT_TRUE(log.Contains("set param PresetLoading to 1")) << log.Dump();
    EXPECT_TRUE(log.Contains("set param PresetLoading to 0")) << log.Dump();
    EXPECT_EQ(arp->GetParamIdxDisplayed(), 1);
    EXPECT_EQ(arp->GetText(), "Down");
    EXPECT_EQ(manager->GetCurrentEditedGroup(), 1);
    EXPECT_EQ(lit(), (std::vector<bool>{true, false, false, false}));
    KeepShot(root.createComponentSnapshot(root.getLocalBounds()), "voice-groups.png");
}

TEST_F(JucedUIBuilderTest, ADataDispatcherForwardsOneRealParameterToAnother)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 300, 100);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("dispatcher_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="300" h="100"/>
        <actions>
          <data_dispatcher title="Transpose" param="UpperTranspose" forward_to="BassTranspose"
                           dest_offset="1"/>
        </actions></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    ASSERT_NE(
        dynamic_cast<JuceKestavoLib::DataDispatcher*>(builder->FindRegisteredAction("Transpose")),
        nullptr);
    const ParamId upper = Id("UpperTranspose");
    const ParamId bass = Id("BassTranspose");
    const auto bassController = builder->CreateParameterController(static_cast<uint32_t>(bass));
    ASSERT_EQ(bassController->GetItemCount(), 5u);
    EXPECT_EQ(bassController->GetItemIndex(), 2u);

    // The host puts the upper part on item 3 of 5.
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, upper, ParamValue(0.75f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(bassController->GetItemIndex(), 4u);
    EXPECT_FLOAT_EQ(mController->GetParamValue(bass), 1.0f);
}

TEST_F(JucedUIBuilderTest,
       ConvertersLinksAndExclusiveValuesOfThePluginsBuilderWorkTheRealParameters)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 300, 220);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("links_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="300" h="220">
          <label title="Fx" x="0" y="0" w="300" h="30" bg-color="#FF000000"
                 text-color="#FFFFFFFF" text-justify="l"/>
          <fader title="Depth1" x="0" y="40" w="20" h="100" param="PhaserDepth1"
                 style="kVerticalBar" fg-color="#FFE0A040" bg-color="#FF404040"
                 unbounded-drag="0"/>
          <fader title="Depth2" x="40" y="40" w="20" h="100" param="PhaserDepth2"
                 style="kVerticalBar" fg-color="#FFE0A040" bg-color="#FF404040"
                 unbounded-drag="0"/>
          <combobox title="Ratio1" x="80" y="40" w="100" h="24" param="PhaserRatio1"/>
          <combobox title="Ratio2" x="80" y="80" w="100" h="24" param="PhaserRatio2"/>
        </components>
        <actions>
          <discrete_param_converter title="FxName" type="string" param="Fx1Type" slot="SetText"
                                    dest="Fx"/>
          <view_linked title="Depths">
            <multiple_params title="one" param="PhaserDepth1"/>
            <multiple_params title="two" param="PhaserDepth2"/>
          </view_linked>
          <exclusive_combobox title="Ratios">
            <multiple_params title="one" param="PhaserRatio1"/>
            <multiple_params title="two" param="PhaserRatio2"/>
            <combobox title="Ratio1"/>
            <combobox title="Ratio2"/>
          </exclusive_combobox>
        </actions></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    ASSERT_NE(dynamic_cast<JuceKestavoLib::DiscreteParamConverter*>(
                  builder->FindRegisteredAction("FxName")),
              nullptr);
    ASSERT_NE(dynamic_cast<JuceKestavoLib::ViewLinked*>(builder->FindRegisteredAction("Depths")),
              nullptr);
    ASSERT_NE(dynamic_cast<JuceKestavoLib::ExclusiveComboboxValue*>(
                  builder->FindRegisteredAction("Ratios")),
              nullptr);

    // The effect's name follows the host: the label shows "Chorus" in new ink.
    SmartComponent* fx = builder->FindRegisteredComponent("Fx");
    EXPECT_EQ(fx->GetText(), "Phaser") << "the current item once the GUI is built";
    const juce::Image phaser = fx->createComponentSnapshot(fx->getLocalBounds());
    ASSERT_TRUE(
        mController->SetParamValue(ChangeSource::kController, Id("Fx1Type"), ParamValue(1.0f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(fx->GetText(), "Chorus");
    const juce::Image chorus = fx->createComponentSnapshot(fx->getLocalBounds());
    {
        juce::FileOutputStream out(juce::File((folder.Path() / "chorus.png").string()));
        juce::PNGImageFormat().writeImageToStream(chorus, out);
    }
    int changed = 0;
    for (int y = 0; y < 30; ++y)
    {
        for (int x = 0; x < 300; ++x)
        {
            changed += phaser.getPixelAt(x, y) != chorus.getPixelAt(x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(changed, 20);

    // A drag on the first depth's fader moves the second with it; the host hears both.
    auto* depth1 =
        dynamic_cast<JuceKestavoLib::Slider*>(builder->FindRegisteredComponent("Depth1"));
    ASSERT_NE(depth1, nullptr);
    const ParamId first = Id("PhaserDepth1");
    const ParamId second = Id("PhaserDepth2");
    const auto at = [&](float y)
    {
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {10.0f, y},
                                juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f,
                                0.0f, 0.0f, 0.0f, 0.0f, depth1, depth1, now, {10.0f, 50.0f}, now, 1,
                                false);
    };
    mHost.TakeCalls();
    depth1->mouseDown(at(50.0f));
    depth1->mouseDrag(at(35.0f));
    depth1->mouseDrag(at(20.0f));
    depth1->mouseUp(at(20.0f));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_GT(mController->GetParamValue(first), 0.6f);
    EXPECT_FLOAT_EQ(mController->GetParamValue(second), mController->GetParamValue(first));
    std::set<ParamId> heard;
    for (const auto& call : mHost.TakeCalls())
    {
        heard.insert(call.id);
    }
    EXPECT_TRUE(heard.count(first) == 1 && heard.count(second) == 1);

    // Each sync rate's menu greys the item the other holds.
    const ParamId ratio1 = Id("PhaserRatio1");
    const ParamId ratio2 = Id("PhaserRatio2");
    ASSERT_TRUE(
        mController->SetParamValue(ChangeSource::kController, ratio1, ParamValue(3.0f / 15.0f)));
    ASSERT_TRUE(
        mController->SetParamValue(ChangeSource::kController, ratio2, ParamValue(5.0f / 15.0f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    const auto enabled = [&](const std::string& name)
    {
        auto* combobox =
            dynamic_cast<JuceKestavoLib::Combobox*>(builder->FindRegisteredComponent(name));
        std::vector<int> offered;
        JuceKestavoLib::Combobox::Popup popup = combobox->BuildPopupMenu();
        int item = 0;
        for (juce::PopupMenu::MenuItemIterator entry(popup.mMenu); entry.next();)
        {
            if (entry.getItem().itemID != 0 && !entry.getItem().isEnabled)
            {
                offered.push_back(item);
            }
            item += entry.getItem().itemID != 0 ? 1 : 0;
        }
        return offered;
    };
    EXPECT_EQ(enabled("Ratio1"), std::vector<int>{5});
    EXPECT_EQ(enabled("Ratio2"), std::vector<int>{3});
}

TEST_F(JucedUIBuilderTest, AControlledPositionnerMovesALabelWhenTheHostSetsTheEffectType)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 200, 100);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("positionner_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="200" h="100">
          <smartcomponent title="Panel" x="0" y="0" w="200" h="100" bg-color="#FF202020">
            <label title="Badge" x="0" y="0" w="60" h="20" bg-color="#FFE0A040"
                   is-resizing="0"/>
          </smartcomponent>
        </components>
        <actions>
          <positionner title="ByEffect" parent="Panel" param="Fx1Type">
            <layout name="Phaser"><component name="Badge" x="10" y="10"/></layout>
            <layout name="Chorus"><component name="Badge" x="PW - 70" y="PH - 30"/></layout>
            <layouts><item name="Phaser"/><item name="Chorus"/></layouts>
          </positionner>
        </actions></root>)");
    const ParamId type = Id("Fx1Type");
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, type, ParamValue(0.0f)));
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    ASSERT_NE(dynamic_cast<JuceKestavoLib::PositionnerControlled*>(
                  builder->FindRegisteredAction("ByEffect")),
              nullptr);
    SmartComponent* badge = builder->FindRegisteredComponent("Badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->getPosition(), juce::Point<int>(10, 10)) << "the phaser's layout";

    const juce::Colour amber(0xFFE0A040);
    const auto shot = [&](const std::string& name)
    {
        const juce::Image picture = root.createComponentSnapshot(root.getLocalBounds());
        KeepShot(picture, name);
        return picture;
    };
    const juce::Image phaser = shot("positionner-phaser.png");
    EXPECT_EQ(phaser.getPixelAt(40, 20), amber);
    EXPECT_NE(phaser.getPixelAt(160, 80), amber);

    // The host picks the chorus: the badge goes to the bottom right corner.
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, type, ParamValue(1.0f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(badge->getPosition(), juce::Point<int>(130, 70));
    const juce::Image chorus = shot("positionner-chorus.png");
    EXPECT_NE(chorus.getPixelAt(40, 20), amber);
    EXPECT_EQ(chorus.getPixelAt(160, 80), amber);
}

TEST_F(JucedUIBuilderTest, EffectChainsOnTheEffectTypesFollowTheHost)
{
    const StripFolder strips;
    const auto row = [](const std::string& tag) -> const CataloguedTag&
    {
        return *std::find_if(std::begin(kCataloguedTags), std::end(kCataloguedTags),
                             [&tag](const CataloguedTag& r) { return r.mTag == tag; });
    };
    const auto waitFor = [](const std::function<bool()>& condition)
    {
        for (int i = 0; i < 500 && !condition(); ++i)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        }
        return condition();
    };
    const ParamId first = Id("Fx1Type");
    const ParamId second = Id("Fx2Type");
    const auto host = [this](ParamId id, float value)
    { return mController->SetParamValue(ChangeSource::kController, id, ParamValue(value)); };
    ASSERT_TRUE(host(Id("Ensemble"), 1.0f));
    ASSERT_TRUE(host(first, 0.0f));
    ASSERT_TRUE(host(second, 0.0f));
    {
        Kestavo::TestSupport::TempFolder folder;
        SmartComponent root("Root");
        root.setBounds(0, 0, 600, 400);
        root.setVisible(true);
        auto builder = BuildCataloguedRow(row("effect-pedals"), root, folder);
        ASSERT_NE(builder, nullptr);
        SmartComponent* digital = builder->FindRegisteredComponent("Effect Digital");
        SmartComponent* chorus = builder->FindRegisteredComponent("Pedal Chorus");
        ASSERT_NE(digital, nullptr);
        ASSERT_NE(chorus, nullptr);

        // The host picks the digital delay for the slot, then the chorus as the pedal: the
        // effect moves into the slot, one slot width (W / 3) from the left, and the chain is
        // cabled from the pedal through the slot.
        ASSERT_TRUE(host(second, 1.0f));
        EXPECT_TRUE(waitFor([&] { return digital->isVisible(); }));
        EXPECT_EQ(digital->getX(), 110);
        EXPECT_FALSE(chorus->isVisible());
        ASSERT_TRUE(host(first, 1.0f));
        EXPECT_TRUE(waitFor([&] { return chorus->isVisible(); }));
        auto* pedals =
            dynamic_cast<JuceKestavoLib::EffectPedals*>(builder->FindRegisteredComponent("T"));
        ASSERT_NE(pedals, nullptr);
        EXPECT_EQ(pedals->GetActivePositions(), (std::vector<int32_t>{0, 1}));
        std::set<std::string> cables;
        for (juce::Component* child : pedals->getChildren())
        {
            if (child->isVisible() && child->getName().contains("Cable"))
            {
                cables.insert(child->getName().toStdString());
            }
        }
        EXPECT_EQ(cables,
                  (std::set<std::string>{"In Cable 0", "Link Cable 0 to 1", "Out Cable 1"}));
        KeepShot(root.createComponentSnapshot(root.getLocalBounds()), "effect-pedals.png");
    }
    {
        ASSERT_TRUE(host(first, 0.0f));
        ASSERT_TRUE(host(second, 1.0f));
        Kestavo::TestSupport::TempFolder folder;
        SmartComponent root("Root");
        root.setBounds(0, 0, 600, 400);
        root.setVisible(true);
        auto builder = BuildCataloguedRow(row("stomps"), root, folder);
        ASSERT_NE(builder, nullptr);
        SmartComponent* b1 = builder->FindRegisteredComponent("Effect B1");
        SmartComponent* a2 = builder->FindRegisteredComponent("Effect A2");
        auto* on = dynamic_cast<JuceKestavoLib::Button*>(builder->FindRegisteredComponent("On B1"));
        ASSERT_NE(b1, nullptr);
        ASSERT_NE(a2, nullptr);
        ASSERT_NE(on, nullptr);

        // The host puts the second item into the first slot: the second slot, which held it,
        // takes the first slot's item, and the placed effect is switched on.
        ASSERT_TRUE(host(first, 1.0f));
        EXPECT_TRUE(waitFor([&] { return b1->isVisible() && a2->isVisible(); }));
        EXPECT_EQ(mController->getParamNormalized(second), 0.0);
        EXPECT_TRUE(on->GetToggleState());
        EXPECT_FALSE(builder->FindRegisteredComponent("Effect A1")->isVisible());
        EXPECT_FALSE(builder->FindRegisteredComponent("Effect B2")->isVisible());
        KeepShot(root.createComponentSnapshot(root.getLocalBounds()), "stomps.png");
    }
}

TEST_F(JucedUIBuilderTest, ATabbedGroupOnTheEffectTypeAndALayoutBuildThroughThePluginsBuilder)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 300, 150);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("tabs_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="300" h="150">
          <smartcomponent title="Bar" x="0" y="0" w="300" h="20">
            <button title="Phaser" x="0" y="0" w="120" h="20" bg-color="#FF303030"
                    bg-active-color="#FFE0A040"/>
            <button title="Chorus" x="120" y="0" w="80" h="20" bg-color="#FF303030"
                    bg-active-color="#FFE0A040"/>
          </smartcomponent>
          <smartcomponent title="PhaserPage" x="0" y="30" w="300" h="100" bg-color="#FFC03030"/>
          <smartcomponent title="ChorusPage" x="0" y="30" w="300" h="100" bg-color="#FF3030C0"/>
        </components>
        <actions>
          <tabbed_group title="Fx1">
            <controller control="Phaser" component="PhaserPage"/>
            <controller control="Chorus" component="ChorusPage"/>
            <default param="Fx1Type"/>
          </tabbed_group>
          <layout title="Tabs" component="Bar" horizontal="1" fixed-width="1">
            <smartcomponent title="Phaser"/>
            <smartcomponent title="Chorus"/>
          </layout>
        </actions></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* group =
        dynamic_cast<JuceKestavoLib::TabbedGroupControlled*>(builder->FindRegisteredAction("Fx1"));
    ASSERT_NE(group, nullptr);
    ASSERT_NE(dynamic_cast<JuceKestavoLib::Layout*>(builder->FindRegisteredAction("Tabs")),
              nullptr);
    SmartComponent* phaser = builder->FindRegisteredComponent("PhaserPage");
    SmartComponent* chorus = builder->FindRegisteredComponent("ChorusPage");
    SmartComponent* chorusButton = builder->FindRegisteredComponent("Chorus");
    // The two buttons share the bar's fixed 300 in proportion to their widths.
    EXPECT_EQ(builder->FindRegisteredComponent("Phaser")->getBounds(),
              juce::Rectangle<int>(0, 0, 180, 20));
    EXPECT_EQ(chorusButton->getBounds(), juce::Rectangle<int>(180, 0, 120, 20));
    EXPECT_TRUE(phaser->isVisible());
    EXPECT_FALSE(chorus->isVisible());

    // The host moves the effect to the chorus, then back.
    const ParamId type = Id("Fx1Type");
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, type, ParamValue(1.0f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_FALSE(phaser->isVisible());
    EXPECT_TRUE(chorus->isVisible());
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, type, ParamValue(0.0f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_TRUE(phaser->isVisible());

    // A click on the second button: one host edit to the chorus.
    const auto event = [chorusButton](float x, float y)
    {
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(
            juce::Desktop::getInstance().getMainMouseSource(), {x, y},
            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY, chorusButton, chorusButton, now, {x, y}, now, 1,
            false);
    };
    mHost.TakeCalls();
    chorusButton->mouseDown(event(10, 10));
    chorusButton->mouseUp(event(10, 10));
    EXPECT_FLOAT_EQ(mController->GetParamValue(type), 1.0f);
    const auto calls = mHost.TakeCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().kind, 'b');
    EXPECT_EQ(calls.back().kind, 'e');
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                            [type](const auto& call)
                            { return call.kind == 'p' && call.id == type && call.value == 1.0; }));
    EXPECT_TRUE(chorus->isVisible());
    EXPECT_FALSE(phaser->isVisible());

    const juce::Image shot = root.createComponentSnapshot(root.getLocalBounds());
    KeepShot(shot, "tabbed_group_plugin.png");
    EXPECT_EQ(shot.getPixelAt(150, 80).getARGB(), 0xFF3030C0u);
    EXPECT_EQ(shot.getPixelAt(250, 10).getARGB(), 0xFFE0A040u);
}

TEST_F(JucedUIBuilderTest,
       SlidingAndResizableTabbedGroupsOnTheEffectTypesBuildThroughThePluginsBuilder)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 300, 260);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("sliding_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="300" h="260">
          <button title="Phaser" x="0" y="0" w="120" h="20" bg-color="#FF303030"
                  bg-active-color="#FFE0A040"/>
          <button title="Chorus" x="120" y="0" w="80" h="20" bg-color="#FF303030"
                  bg-active-color="#FFE0A040"/>
          <smartcomponent title="Window" x="0" y="30" w="300" h="100" bg-color="#FF101010">
            <smartcomponent title="PhaserPage" x="0" y="0" w="300" h="100" bg-color="#FFC03030"/>
            <smartcomponent title="ChorusPage" x="0" y="0" w="300" h="100" bg-color="#FF3030C0"/>
          </smartcomponent>
          <smartcomponent title="Frame" x="0" y="140" w="10" h="10" bg-color="#FF404040"/>
          <smartcomponent title="Small" x="5" y="145" w="100" h="40" bg-color="#FF30C030"/>
          <smartcomponent title="Large" x="5" y="145" w="200" h="80" bg-color="#FFC0C030"/>
        </components>
        <actions>
          <sliding_tabbed_group title="Fx1" horizontal-sliding="1" time-ms="500" easing="OutQuad">
            <controller control="Phaser" component="PhaserPage"/>
            <controller control="Chorus" component="ChorusPage"/>
            <default param="Fx1Type"/>
          </sliding_tabbed_group>
          <resizable_tabbed_group title="Fx2" base-component="Frame" base-w="10" base-h="10"
                                  resize-flags="3">
            <controller component="Small"/>
            <controller component="Large"/>
            <default param="Fx2Type"/>
          </resizable_tabbed_group>
        </actions></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* sliding = dynamic_cast<JuceKestavoLib::SlidingTabbedGroupControlled*>(
        builder->FindRegisteredAction("Fx1"));
    ASSERT_NE(sliding, nullptr);
    auto* resizable = dynamic_cast<JuceKestavoLib::ResizableTabbedGroupControlled*>(
        builder->FindRegisteredAction("Fx2"));
    ASSERT_NE(resizable, nullptr);
    SmartComponent* phaser = builder->FindRegisteredComponent("PhaserPage");
    SmartComponent* chorus = builder->FindRegisteredComponent("ChorusPage");
    SmartComponent* frame = builder->FindRegisteredComponent("Frame");
    EXPECT_FALSE(sliding->isTimerRunning());
    EXPECT_TRUE(phaser->isVisible());
    EXPECT_FALSE(chorus->isVisible());
    EXPECT_EQ(frame->getBounds(), juce::Rectangle<int>(0, 140, 110, 50));

    // The host moves both effects to their second type: the first slides, the second's frame
    // grows around the larger page.
    ASSERT_TRUE(
        mController->SetParamValue(ChangeSource::kController, Id("Fx1Type"), ParamValue(1.0f)));
    // The slide's steps are the test's own from here: on a loaded machine the loop below can
    // last longer than a step.
    ASSERT_TRUE(sliding->isTimerRunning());
    sliding->stopTimer();
    sliding->startTimer(1000000);
    ASSERT_TRUE(
        mController->SetParamValue(ChangeSource::kController, Id("Fx2Type"), ParamValue(1.0f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(frame->getBounds(), juce::Rectangle<int>(0, 140, 210, 90));
    for (int tick = 0; tick < 5; ++tick)
    {
        sliding->timerCallback();
    }
    // OutQuad at 0.5: 0.75 of the way.
    EXPECT_EQ(phaser->getX(), -225);
    EXPECT_EQ(chorus->getX(), 75);
    const auto shot = [&root](const char* file)
    {
        const juce::Image image = root.createComponentSnapshot(root.getLocalBounds());
        KeepShot(image, file);
        return image;
    };
    const juce::Image middle = shot("sliding_tabbed_group_plugin.png");
    EXPECT_EQ(middle.getPixelAt(40, 80).getARGB(), 0xFFC03030u);
    EXPECT_EQ(middle.getPixelAt(150, 80).getARGB(), 0xFF3030C0u);
    EXPECT_EQ(middle.getPixelAt(207, 227).getARGB(), 0xFF404040u);
    EXPECT_EQ(middle.getPixelAt(100, 200).getARGB(), 0xFFC0C030u);
    // The host's choice lights its button.
    EXPECT_EQ(middle.getPixelAt(150, 10).getARGB(), 0xFFE0A040u);
    EXPECT_EQ(middle.getPixelAt(50, 10).getARGB(), 0xFF303030u);
    for (int tick = 0; tick < 6; ++tick)
    {
        sliding->timerCallback();
    }
    EXPECT_FALSE(sliding->isTimerRunning());
    EXPECT_EQ(chorus->getBounds(), juce::Rectangle<int>(0, 0, 300, 100));
    EXPECT_FALSE(phaser->isVisible());
    EXPECT_EQ(shot("sliding_tabbed_group_plugin_end.png").getPixelAt(40, 80).getARGB(),
              0xFF3030C0u);
}

TEST_F(JucedUIBuilderTest, AnAnimatedLayoutOfThePluginsBuilderGlidesTheLastLabelIntoTheGap)
{
    JuceKestavoLib::AnimationClock::SetSource([] { return gAnimationNow; });
    gAnimationNow = 1'000'000'000;
    SmartComponent root("Root");
    root.setBounds(0, 0, 150, 30);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("glide_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="150" h="30" bg-color="#FF000000">
          <smartcomponent title="Row" x="0" y="0" w="150" h="30">
            <label title="First" x="0" y="0" w="50" h="30" bg-color="#FFC03030"/>
            <label title="Second" x="50" y="0" w="50" h="30" bg-color="#FF30C030"/>
            <label title="Third" x="100" y="0" w="50" h="30" bg-color="#FF3030C0"/>
          </smartcomponent>
        </components>
        <actions>
          <animated-layout title="Glide" component="Row" horizontal="1">
            <smartcomponent title="First"/><smartcomponent title="Second"/>
            <smartcomponent title="Third" time-ms="200" nb-step="4"/>
          </animated-layout>
        </actions></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* glide =
        dynamic_cast<JuceKestavoLib::AnimatedLayout*>(builder->FindRegisteredAction("Glide"));
    ASSERT_NE(glide, nullptr);
    EXPECT_EQ(glide->GetDuration(), 200);
    EXPECT_EQ(root.createComponentSnapshot(root.getLocalBounds()).getPixelAt(75, 15).getARGB(),
              0xFF30C030u);

    // The second label hides through its slot; the third glides over 200 ms.
    JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
    SmartComponent* second = builder->FindRegisteredComponent("Second");
    ASSERT_TRUE(second->GetSlot("CloseComponentVoid", entry));
    boost::any_cast<std::function<void()>>(entry.value)();
    ASSERT_TRUE(glide->isTimerRunning());
    for (int tick = 0; tick <= 5 && glide->isTimerRunning(); ++tick)
    {
        glide->timerCallback();
        gAnimationNow += 50'000'000;
    }
    EXPECT_FALSE(glide->isTimerRunning());
    const juce::Image shot = root.createComponentSnapshot(root.getLocalBounds());
    KeepShot(shot, "animated_layout_plugin.png");
    EXPECT_EQ(shot.getPixelAt(75, 15).getARGB(), 0xFF3030C0u);
    EXPECT_EQ(shot.getPixelAt(25, 15).getARGB(), 0xFFC03030u);
    EXPECT_EQ(shot.getPixelAt(125, 15).getARGB(), 0xFF000000u);
    EXPECT_EQ(builder->FindRegisteredComponent("Row")->getWidth(), 100);
    builder.reset();
    JuceKestavoLib::AnimationClock::SetSource(nullptr);
}

TEST_F(JucedUIBuilderTest, TheBoundButtonsOfThePluginsBuilderEditAndFollowTheRealParameters)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 300, 100);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("buttons_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="300" h="100">
          <buttoncontrolled title="Trumpet" x="0" y="0" w="80" h="30" param="Trumpet"
                            bg-color="#FF303030" bg-active-color="#FFE0A040"/>
          <circularbutton title="Wave" x="100" y="0" w="80" h="30" param="LfoWave"
                          bg-color="#FF303030"/>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* trumpet = dynamic_cast<JuceKestavoLib::ButtonControlled*>(
        builder->FindRegisteredComponent("Trumpet"));
    auto* wave =
        dynamic_cast<JuceKestavoLib::CircularButton*>(builder->FindRegisteredComponent("Wave"));
    ASSERT_NE(trumpet, nullptr);
    ASSERT_NE(wave, nullptr);
    const ParamId trumpetId = Id("Trumpet");
    const ParamId waveId = Id("LfoWave");

    mHost.TakeCalls();
    trumpet->SetToggleState(true);
    EXPECT_EQ(mController->GetParamValue(trumpetId), 1.0f);
    auto calls = mHost.TakeCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().kind, 'b');
    EXPECT_EQ(calls.back().kind, 'e');

    // The controller's change reaches the button on the message thread.
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, trumpetId, ParamValue(0.0f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_FALSE(trumpet->GetToggleState());

    // Five wave shapes: one click moves to the second.
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, waveId, ParamValue(0.0f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    wave->Step();
    EXPECT_FLOAT_EQ(mController->GetParamValue(waveId), 0.25f);
}

TEST_F(JucedUIBuilderTest, TheMessageBarOfThePluginsBuilderIsBoundAndDescribes)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 400, 200);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("bar_gui.xml", R"(<root syntax_version="2">
        <sharedcomponents>
          <messagemanager x="0" y="180" w="200" h="20">
            <multiple_params title="Request" param="VcfCutoff"/>
            <multiple_params title="Response" param="MacroAssignedParamIdChanged"/>
          </messagemanager>
        </sharedcomponents>
        <components x="0" y="0" w="400" h="200">
          <autoscroll-label title="Toolbar_bottom_Description" x="0" y="160" w="300" h="20"/>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* bar = dynamic_cast<JuceKestavoLib::MessageManagerControlled*>(
        builder->FindRegisteredComponent("Message Manager"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getParentComponent(), &root);
    EXPECT_EQ(bar->GetParamIdFromIdx(0), static_cast<int32_t>(Id("VcfCutoff")));
    EXPECT_EQ(bar->GetParamIdFromIdx(1), static_cast<int32_t>(Id("MacroAssignedParamIdChanged")));
    EXPECT_EQ(bar->GetPopup().getName(), "Message Manager_Popup");
    ASSERT_NE(bar->GetDescriptionLabel(), nullptr);
    bar->ShowMessage("Preset saved");
    EXPECT_EQ(bar->GetDescriptionLabel()->GetText(), "Preset saved");
}

TEST_F(JucedUIBuilderTest, TheMessageBarOfThePluginsBuilderShowsTheTipsOfHoveredWidgets)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 400, 200);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("tips_gui.xml", R"(<root syntax_version="2">
        <sharedcomponents>
          <messagemanager x="0" y="180" w="200" h="20" show-description="0"/>
        </sharedcomponents>
        <components x="0" y="0" w="400" h="200">
          <autoscroll-label title="Toolbar_bottom_Description" x="0" y="160" w="300" h="20"/>
          <softknob title="Knob" x="0" y="0" w="100" h="100" param="VcfCutoff"
                    param-tooltip-name="Cutoff"/>
          <smartcomponent title="Help" x="200" y="0" w="50" h="20" tooltip="Opens the manual"/>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* params =
        dynamic_cast<JuceKestavoLib::ParamTooltipManager*>(builder->GetOwnedParamTooltipManager());
    auto* texts =
        dynamic_cast<JuceKestavoLib::TextTooltipManager*>(builder->GetTextTooltipManager());
    ASSERT_NE(params, nullptr);
    ASSERT_NE(texts, nullptr);
    SmartComponent* knob = builder->FindRegisteredComponent("Knob");
    SmartComponent* help = builder->FindRegisteredComponent("Help");
    ASSERT_NE(knob, nullptr);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(params->IsWatched(knob));
    EXPECT_TRUE(texts->IsWatched(help));
    EXPECT_FALSE(texts->IsWatched(knob));
    auto* bar = dynamic_cast<JuceKestavoLib::MessageManager*>(
        builder->FindRegisteredComponent("Message Manager"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetDescriptionLabel(), nullptr);

    const juce::Time now = juce::Time::getCurrentTime();
    const auto event = [&](SmartComponent& widget)
    {
        return juce::MouseEvent(
            juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, {},
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY, &widget, &widget, now, {5.0f, 5.0f}, now, 1,
            false);
    };
    knob->mouseEnter(event(*knob));
    EXPECT_EQ(bar->GetDescriptionLabel()->GetText(), "Cutoff");
    knob->mouseExit(event(*knob));
    EXPECT_EQ(bar->GetDescriptionLabel()->GetText(), "");
    help->mouseEnter(event(*help));
    EXPECT_EQ(bar->GetDescriptionLabel()->GetText(), "Opens the manual");
    help->mouseExit(event(*help));
    EXPECT_EQ(texts->GetCurrent(), nullptr);
}

TEST_F(JucedUIBuilderTest, CopyIconsOfThePluginsBuilderShowTheirCopyAndPasteTips)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 400, 200);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    std::string icons;
    std::string connects;
    for (const std::string n : {"1", "2"})
    {
        icons += R"(<copyicon title="C)" + n + R"(" x=")" + std::to_string(40 * (n[0] - '0')) +
                 R"(" y="40" w="20" h="20" index=")" + n +
                 R"(" text="C" tooltip-copy="Copy the part" tooltip-paste="Paste here"/>)";
        connects += R"(<connect src="Row" signal="PartialSelect_ItemStatus" slot="UpdateStatus" )"
                    R"(dest="C)" +
                    n + R"("/>)";
    }
    const std::string path = folder.Write("copy_gui.xml", R"(<root syntax_version="2">
        <sharedcomponents>
          <messagemanager x="0" y="180" w="200" h="20" show-description="0"/>
        </sharedcomponents>
        <components x="0" y="0" w="400" h="200">
          <autoscroll-label title="Toolbar_bottom_Description" x="0" y="160" w="300" h="20"/>
          <partialselector title="Row" x="0" y="0" w="100" h="30" nb-partial="2" param="LfoWave"
                           partial-active-color="#FFFFA000" partial-default-color="#FF404040">
            <multiple_params param="Violin"/><multiple_params param="Viola"/>
            <label title="Row_Item_1" x="0" y="0" w="40" h="30"/>
            <label title="Row_Item_2" x="40" y="0" w="40" h="30"/>
          </partialselector>)" + icons +
                                                              R"(</components><actions>
          <connect src="Row" signal="SCList_LastActive" slot="PartialSelect_LastActive"
                   dest="Row"/>)" + connects + "</actions></root>");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* row =
        dynamic_cast<JuceKestavoLib::PartialSelector*>(builder->FindRegisteredComponent("Row"));
    auto* first = dynamic_cast<JuceKestavoLib::CopyIcon*>(builder->FindRegisteredComponent("C1"));
    auto* second = dynamic_cast<JuceKestavoLib::CopyIcon*>(builder->FindRegisteredComponent("C2"));
    auto* bar = dynamic_cast<JuceKestavoLib::MessageManager*>(
        builder->FindRegisteredComponent("Message Manager"));
    ASSERT_NE(row, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetDescriptionLabel(), nullptr);

    const juce::Time now = juce::Time::getCurrentTime();
    const auto event = [&](SmartComponent& widget, juce::ModifierKeys mods)
    {
        return juce::MouseEvent(
            juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, mods,
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY, &widget, &widget, now, {5.0f, 5.0f}, now, 1,
            false);
    };
    const auto tipOf = [&](SmartComponent& widget)
    {
        widget.mouseEnter(event(widget, {}));
        const std::string tip = bar->GetDescriptionLabel()->GetText();
        widget.mouseExit(event(widget, {}));
        return tip;
    };
    // A click on the first partial makes it active, the real parameters follow.
    SmartComponent& item = *row->GetItems().at(0).mItem;
    item.mouseDown(event(item, juce::ModifierKeys::leftButtonModifier));
    item.mouseUp(event(item, {}));
    EXPECT_EQ(row->GetActivePartial(), 0);
    EXPECT_NEAR(mController->GetParamValue(Id("Violin")), 1.0f, 1e-6f);
    EXPECT_EQ(first->GetState(), 3);
    EXPECT_EQ(second->GetState(), 0);

    EXPECT_EQ(tipOf(*first), "Copy the part");
    first->SetPasteMode(1);
    second->SetPasteMode(1);
    EXPECT_EQ(tipOf(*first), "Cancel Copy/Paste");
    EXPECT_EQ(tipOf(*second), "Paste here");
    first->SetPasteMode(0);
    second->SetPasteMode(0);
    EXPECT_EQ(tipOf(*first), "Copy the part");
    EXPECT_EQ(first->GetState(), 0);
}

TEST_F(JucedUIBuilderTest, ASoftKnobOfThePluginsBuilderEditsAndFollowsTheRealParameter)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 200, 100);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("knob_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="200" h="100">
          <softknob title="Cutoff" x="0" y="0" w="100" h="100" param="VcfCutoff"
                    fg-color="#FF0000" bg-color="#808080"/>
          <slider title="Broken" view="knob" param="VcfCutoff"/>
          <smartcomponent title="After" x="100" y="0" w="10" h="10"/>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    EXPECT_EQ(builder->FindRegisteredComponent("Broken"), nullptr) << "refused, left out";
    EXPECT_NE(builder->FindRegisteredComponent("After"), nullptr);
    auto* knob =
        dynamic_cast<JuceKestavoLib::SoftKnob*>(builder->FindRegisteredComponent("Cutoff"));
    ASSERT_NE(knob, nullptr);
    const ParamId cutoff = Id("VcfCutoff");
    EXPECT_EQ(knob->GetMainParamId(), static_cast<int32_t>(cutoff));

    mHost.TakeCalls();
    knob->SetMainNormalizedValue(0.6f);
    EXPECT_NEAR(mController->GetParamValue(cutoff), 0.6f, 0.01f);
    const auto calls = mHost.TakeCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().id, cutoff) << "the host hears the edit";

    // A change from the controller reaches the knob on the message thread: the arc's end at
    // 12 o'clock turns red at 0.75.
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, cutoff, ParamValue(0.25f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_NE(knob->createComponentSnapshot(knob->getLocalBounds()).getPixelAt(50, 5),
              juce::Colour(0xFFFF0000u));
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, cutoff, ParamValue(0.75f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_FLOAT_EQ(knob->GetShownViewValue(), 0.75f);
    EXPECT_EQ(knob->createComponentSnapshot(knob->getLocalBounds()).getPixelAt(50, 5),
              juce::Colour(0xFFFF0000u));
}

TEST_F(JucedUIBuilderTest, TypedSlidersOfThePluginsBuilderJoinTheirFeaturesToTheRealViews)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 400, 120);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    // Every slider type built so far, on a knob or a bar of the instrument's editor.
    const std::string path = folder.Write("typed_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="400" h="120">
          <softbar title="Fader" type="fader" fader-size="10" x="0" y="0" w="20" h="100"
                   param="Bass Volume"/>
          <softknob title="Ghost" type="ghost" x="30" y="0" w="60" h="60" param="VcfCutoff"/>
          <softknob title="GhostFader" type="ghostfader" fader-size="10" steps="5" x="100" y="0"
                    w="60" h="60" param="VcfRes"/>
          <softknob title="Discretized" type="discretized" steps="4" x="170" y="0" w="60" h="60"
                    param="VcfEnv"/>
          <softknob title="AutoFade" type="autofade" x="240" y="0" w="60" h="60" param="VcfMod"/>
          <softbar title="AutoFold" type="autofold" fader-size="10" fader-padding-width="80"
                   fader-padding-height="40" fader-padding-fold-width="0"
                   fader-padding-fold-height="0" x="310" y="0" w="20" h="100"
                   param="Upper Volume"/>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    const std::pair<const char*, const char*> built[] = {
        {"Fader", "Bass Volume"},  {"Ghost", "VcfCutoff"}, {"GhostFader", "VcfRes"},
        {"Discretized", "VcfEnv"}, {"AutoFade", "VcfMod"}, {"AutoFold", "Upper Volume"}};
    for (const auto& [name, param] : built)
    {
        auto* slider =
            dynamic_cast<JuceKestavoLib::ISlider*>(builder->FindRegisteredComponent(name));
        ASSERT_NE(slider, nullptr) << name;
        EXPECT_EQ(slider->GetMainParamId(), static_cast<int32_t>(Id(param))) << name;
    }
    EXPECT_NE(dynamic_cast<JuceKestavoLib::SoftBar*>(builder->FindRegisteredComponent("Fader")),
              nullptr);
    EXPECT_NE(dynamic_cast<JuceKestavoLib::SoftKnob*>(builder->FindRegisteredComponent("Ghost")),
              nullptr);

    // The fader writes the real parameter, and the host hears it.
    const ParamId bass = Id("Bass Volume");
    mHost.TakeCalls();
    dynamic_cast<JuceKestavoLib::ISlider*>(builder->FindRegisteredComponent("Fader"))
        ->SetMainNormalizedValue(0.3f);
    EXPECT_NEAR(mController->GetParamValue(bass), 0.3f, 0.01f);
    const auto calls = mHost.TakeCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().id, bass);
}

TEST_F(JucedUIBuilderTest, EveryViewTakesTheLaterTypesThroughThePluginsBuilder)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 600, 120);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    // Compositions from all over the table of views and types, on the instrument's parameters.
    const std::string path = folder.Write("later_types_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="600" h="120">
          <curveslopeslider title="Constrained" type="constrained" x="0" y="0" w="60" h="40"
                            param="VcfCutoff">
            <multiple_params title="constrain-upper" param="VcfRes"/>
          </curveslopeslider>
          <textslider title="MagneticFader" type="magneticfader" fader-size="10" x="70" y="0"
                      w="80" h="30" param="VcfRes">
            <zone val="0" size="1"/><zone val="0.5" size="1"/><zone val="1" size="1"/>
          </textslider>
          <softbar title="Sum" type="parametersum" x="160" y="0" w="20" h="100"
                   param="Upper Volume">
            <multiple_params title="sum-base" param="VcfEnv"/>
            <multiple_params title="sum-offset" param="VcfMod"/>
          </softbar>
          <slider view="slidingknob" title="MagneticModFader" type="magneticmodfader"
                  fader-size="10" x="190" y="0" w="60" h="60" param="VcfEnv">
            <magnet-values norm-values="0.5"/>
            <multiple_params title="mod-amount" param="VcfMod"/>
          </slider>
          <softknob title="FaderSwitch" type="magneticfaderswitch" fader-size="10" x="260" y="0"
                    w="60" h="60" param="VcfMod">
            <magnet-values norm-values="0.5"/>
            <multiple_params title="Switch" param="LfoSync"/>
          </softknob>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();

    struct Built
    {
        const char* mName;
        const char* mView;
        const char* mType;
        const char* mParam;
    };

    const Built built[] = {
        {"Constrained", "curveslopeslider", "constrained", "VcfCutoff"},
        {"MagneticFader", "textslider", "magneticfader", "VcfRes"},
        {"Sum", "softbar", "parametersum", "Upper Volume"},
        {"MagneticModFader", "slidingknob", "magneticmodfader", "VcfEnv"},
        {"FaderSwitch", "softknob", "magneticfaderswitch", "VcfMod"},
    };
    for (const Built& row : built)
    {
        auto* slider =
            dynamic_cast<JuceKestavoLib::ISlider*>(builder->FindRegisteredComponent(row.mName));
        ASSERT_NE(slider, nullptr) << row.mName;
        EXPECT_EQ(slider->GetViewName(), row.mView) << row.mName;
        EXPECT_EQ(slider->GetTypeName(), row.mType) << row.mName;
        EXPECT_EQ(slider->GetMainParamId(), static_cast<int32_t>(Id(row.mParam))) << row.mName;
    }
    EXPECT_NE(dynamic_cast<JuceKestavoLib::CurveSlopeSlider*>(
                  builder->FindRegisteredComponent("Constrained")),
              nullptr);
    EXPECT_NE(dynamic_cast<JuceKestavoLib::WithMagnetism*>(
                  builder->FindRegisteredComponent("MagneticFader")),
              nullptr);

    // The text slider's magnets hold the real parameter: a value near the middle one is moved
    // onto it by a drag step of the magnets.
    auto* magnetic =
        dynamic_cast<JuceKestavoLib::ISlider*>(builder->FindRegisteredComponent("MagneticFader"));
    const ParamId res = Id("VcfRes");
    magnetic->SetMainNormalizedValue(0.45f);
    const JuceKestavoLib::ValueDeltaResult step =
        magnetic->ApplyValueDelta(0.45f, 0.02f, static_cast<int32_t>(res));
    EXPECT_FLOAT_EQ(step.value, 0.5f);
}

TEST_F(JucedUIBuilderTest, AModulationKnobOfThePluginsBuilderIsADestinationOnTheRealParameters)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 120, 120);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    // A cutoff knob whose modulation amount and activation are two other parameters.
    const std::string path = folder.Write("modulation_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="120" h="120">
          <softknob title="Cutoff" type="modulation" x="0" y="0" w="60" h="60" param="VcfCutoff"
                    mod-color="#FFFF00FF">
            <multiple_params title="mod-amount" param="VcfRes"/>
            <multiple_params title="mod-activated" param="VcfEnv"/>
          </softknob>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* knob =
        dynamic_cast<JuceKestavoLib::SoftKnob*>(builder->FindRegisteredComponent("Cutoff"));
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->GetTypeName(), "modulation");
    auto* dest = dynamic_cast<JuceKestavoLib::ModulationManagerDest*>(knob);
    auto* display = dynamic_cast<JuceKestavoLib::WithModulationDisplay*>(knob);
    ASSERT_NE(dest, nullptr);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(dest->GetAmountParamIndex(), 1);
    EXPECT_EQ(dest->GetActivatedParamIndex(), 2);
    EXPECT_EQ(dest->GetDestAssignedParamIndex(), -1);
    const ParamId amount = Id("VcfRes");
    EXPECT_EQ(knob->GetParamIdFromIdx(1), static_cast<int32_t>(amount));
    EXPECT_EQ(knob->GetParamIdFromIdx(2), static_cast<int32_t>(Id("VcfEnv")));

    // Switched on by the manager, the amount's record joins the knob's tooltip records.
    dest->SetAssignable(true);
    EXPECT_TRUE(WithModulationDisplayTestAccess::IsModulationActive(*display));
    std::vector<JuceKestavoLib::DeclarativeUI::ControlledParamInfo> records;
    knob->GetControlledParamsInfo(records);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].mParamId, static_cast<int32_t>(amount));
    EXPECT_EQ(records[1].mColour.getARGB(), 0xFFFF00FFu);

    // An amount step writes the real amount parameter, and the host hears it.
    mHost.TakeCalls();
    knob->ApplyDeltaAndSet(0.75f, static_cast<int32_t>(amount));
    EXPECT_NEAR(mController->GetParamValue(amount), 0.75f, 0.01f);
    const auto calls = mHost.TakeCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().id, amount);
}

TEST_F(JucedUIBuilderTest, ATextSliderOfThePluginsBuilderShowsAndEditsTheRealParameter)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 300, 100);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("text_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="300" h="100">
          <textslider title="Cutoff" x="0" y="0" w="100" h="30" param="VcfCutoff"
                      text-for-value="0.25;quarter" text-prefix="F "/>
          <slider title="Viewed" view="textslider" type="fader" fader-size="4" x="0" y="40"
                  w="100" h="30" param="VcfRes"/>
          <curveslopeslider title="Slope" x="120" y="0" w="60" h="60" param="VcfEnv"
                            rising="0"/>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* text =
        dynamic_cast<JuceKestavoLib::TextSlider*>(builder->FindRegisteredComponent("Cutoff"));
    ASSERT_NE(text, nullptr);
    const ParamId cutoff = Id("VcfCutoff");
    EXPECT_EQ(text->GetMainParamId(), static_cast<int32_t>(cutoff));
    auto* viewed =
        dynamic_cast<JuceKestavoLib::TextSlider*>(builder->FindRegisteredComponent("Viewed"));
    ASSERT_NE(viewed, nullptr);
    EXPECT_EQ(viewed->GetTypeName(), "fader");
    EXPECT_EQ(viewed->GetMainParamId(), static_cast<int32_t>(Id("VcfRes")));
    auto* slope =
        dynamic_cast<JuceKestavoLib::CurveSlopeSlider*>(builder->FindRegisteredComponent("Slope"));
    ASSERT_NE(slope, nullptr);
    EXPECT_FALSE(slope->GetRising());
    EXPECT_FALSE(slope->mReverse);

    // A change from the controller reaches the text on the message thread.
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, cutoff, ParamValue(0.25f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(text->GetTextPart().GetText(), "F quarter");
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, cutoff, ParamValue(0.75f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    const std::string shown = text->GetTextPart().GetText();
    EXPECT_EQ(shown.rfind("F ", 0), 0u) << shown;
    EXPECT_NE(shown, "F quarter");

    // The slider writes the real parameter, and the host hears it.
    mHost.TakeCalls();
    text->SetMainNormalizedValue(0.4f);
    EXPECT_NEAR(mController->GetParamValue(cutoff), 0.4f, 0.01f);
    const auto calls = mHost.TakeCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().id, cutoff);
}

/** Writes frames "<stem>1.png" .. "<stem><count>.png" of 8 x 8 pixels, frame i in red i x 20.
 */
void WriteStripFrames(const Kestavo::TestSupport::TempFolder& folder, const std::string& stem,
                      int count)
{
    for (int frame = 1; frame <= count; ++frame)
    {
        juce::Image image(juce::Image::ARGB, 8, 8, true, juce::SoftwareImageType());
        image.clear(image.getBounds(), juce::Colour(static_cast<uint8_t>(frame * 20), 0, 0));
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream(image, out);
        folder.Write(stem + std::to_string(frame) + ".png",
                     std::string_view(static_cast<const char*>(out.getData()), out.getDataSize()));
    }
}

TEST_F(JucedUIBuilderTest, TheImageViewsOfThePluginsBuilderFollowTheRealParameter)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 400, 120);
    root.setVisible(true);
    Kestavo::TestSupport::TempFolder folder;
    WriteStripFrames(folder, "film_4", 4);
    WriteStripFrames(folder, "digits", 13);
    WriteStripFrames(folder, "centre", 1);
    Resources::GetInstance().AddNewResourcesPath(folder.Path().string() + "/");
    auto builder = MakeBuilderFor(root);
    const std::string path = folder.Write("image_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="400" h="120">
          <imageslider title="Film" x="0" y="0" w="8" h="8" param="VcfCutoff"
                       image="film_4.png"/>
          <slider title="Typed" view="imageslider" type="fader" fader-size="4" x="10" y="0"
                  w="8" h="8" param="VcfRes" image="film_4.png"/>
          <imagetextslider title="Digits" x="20" y="0" w="100" h="8" param="VcfEnv"
                           image="digits.png"/>
          <softimageknob title="ImageKnob" x="130" y="0" w="60" h="60" param="VcfMod"
                         center-image="centre1.png"/>
          <slidingknob title="Sliding" x="200" y="0" w="60" h="60" param="VcfCutoff"
                       thumb-position="centered"/>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    EXPECT_NE(dynamic_cast<JuceKestavoLib::ImageSlider*>(builder->FindRegisteredComponent("Typed")),
              nullptr);
    EXPECT_NE(
        dynamic_cast<JuceKestavoLib::ImageTextSlider*>(builder->FindRegisteredComponent("Digits")),
        nullptr);
    EXPECT_NE(
        dynamic_cast<JuceKestavoLib::SoftImageKnob*>(builder->FindRegisteredComponent("ImageKnob")),
        nullptr);
    EXPECT_NE(
        dynamic_cast<JuceKestavoLib::SlidingKnob*>(builder->FindRegisteredComponent("Sliding")),
        nullptr);
    auto* film =
        dynamic_cast<JuceKestavoLib::ImageSlider*>(builder->FindRegisteredComponent("Film"));
    ASSERT_NE(film, nullptr);
    const ParamId cutoff = Id("VcfCutoff");
    EXPECT_EQ(film->GetMainParamId(), static_cast<int32_t>(cutoff));

    // A change from the controller reaches the film strip: 0.75 of four frames is the last.
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, cutoff, ParamValue(0.75f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(film->GetCurrentFrame(), 4);
    EXPECT_EQ(film->createComponentSnapshot(film->getLocalBounds()).getPixelAt(4, 4),
              juce::Colour(static_cast<uint8_t>(80), 0, 0));

    // The strip writes the real parameter, and the host hears it.
    mHost.TakeCalls();
    film->SetMainNormalizedValue(0.2f);
    EXPECT_NEAR(mController->GetParamValue(cutoff), 0.2f, 0.01f);
    const auto calls = mHost.TakeCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().id, cutoff);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(film->GetCurrentFrame(), 1);
    JuceKestavoLib::KestavoImageManager::ReleaseInstance();
}

TEST_F(JucedUIBuilderTest, AKeyOfTheKeyboardOfThePluginsBuilderPlaysItsParameterAsOneGesture)
{
    const StripFolder strips;
    SmartComponent root("Root");
    root.setBounds(0, 0, 600, 400);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("keyboard_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="600" h="400">
          <keyboard title="Keys" x="0" y="0" w="580" h="100" param="Key1" img-path="images/keys"
                    midi-first="36" nb-keys="49"/>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* keyboard =
        dynamic_cast<JuceKestavoLib::Keyboard*>(builder->FindRegisteredComponent("Keys"));
    ASSERT_NE(keyboard, nullptr);
    auto* key =
        dynamic_cast<JuceKestavoLib::KeyboardKey*>(keyboard->FindChildByName("Keys_48", false));
    ASSERT_NE(key, nullptr);
    const ParamId key13 = Id("Key13");
    EXPECT_EQ(static_cast<ParamId>(key->GetParamIdFromIdx(0)), key13);

    // The on-screen keys are the editor's own parameters, which the host never sees: the
    // controller's gestures are what the key's write lies in.
    struct GestureRecorder : BaseController::IEditObserver
    {
        explicit GestureRecorder(BaseController& controller)
            : mController(controller)
        {
        }

        void OnParamValueNotified(ParamId id, void*) override
        {
            mEvents.push_back("value " + std::to_string(id) + " " +
                              FormatFixed(mController.GetParamValue(id), 6));
        }

        void OnParamGestureBegin(ParamId id, void*) override
        {
            mEvents.push_back("begin " + std::to_string(id));
        }

        void OnParamGestureEnd(ParamId id, void*) override
        {
            mEvents.push_back("end " + std::to_string(id));
        }

        BaseController& mController;
        std::vector<std::string> mEvents;
    };

    GestureRecorder gestures(*mController);
    mController->SetEditObserver(&gestures);
    const std::string id = std::to_string(key13);

    // A press 80 of 100 pixels down the white key: velocity 101.
    const juce::Point<float> at(10.0f, 80.0f);
    const juce::Time now = juce::Time::getCurrentTime();
    const juce::MouseEvent press(juce::Desktop::getInstance().getMainMouseSource(), at,
                                 juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, key, key, now, at, now, 1, false);
    key->mouseDown(press);
    EXPECT_EQ(gestures.mEvents,
              (std::vector<std::string>{"begin " + id,
                                        "value " + id + " " + FormatFixed(101.0f / 127.0f, 6),
                                        "end " + id}));
    EXPECT_NEAR(mController->GetParamValue(key13), 101.0f / 127.0f, 1e-6f);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_TRUE(key->GetToggleState());
    KeepShot(PaintOnBlack(root), "keyboard-key-48-pressed.png");

    gestures.mEvents.clear();
    key->mouseUp(press);
    EXPECT_EQ(gestures.mEvents,
              (std::vector<std::string>{"begin " + id, "value " + id + " 0.000000", "end " + id}));
    EXPECT_EQ(mController->GetParamValue(key13), 0.0f);
    mController->SetEditObserver(nullptr);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_FALSE(key->GetToggleState());
}

TEST_F(JucedUIBuilderTest, AKeyOfTheEightPositionKeyboardOfThePluginsBuilderWritesOneGesture)
{
    const StripFolder strips;
    SmartComponent root("Root");
    root.setBounds(0, 0, 600, 400);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("eightkeys_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="600" h="400">
          <eight-positions-keyboard title="Keys" x="0" y="0" w="60" h="100" param="Key1"
                    img-path="images/eightkeys" midi-first="36" nb-keys="5"/>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* keyboard = dynamic_cast<JuceKestavoLib::EightPositionsKeyboard*>(
        builder->FindRegisteredComponent("Keys"));
    ASSERT_NE(keyboard, nullptr);
    auto* key = dynamic_cast<JuceKestavoLib::EightPositionsKeyboardKey*>(
        EightPositionsKeyboardTestAccess::GetTransformed(*keyboard).FindChildByName("Keys_36_Lower",
                                                                                    false));
    ASSERT_NE(key, nullptr);
    const ParamId key1 = Id("Key1");
    EXPECT_EQ(static_cast<ParamId>(key->GetParamIdFromIdx(0)), key1);

    struct GestureRecorder : BaseController::IEditObserver
    {
        explicit GestureRecorder(BaseController& controller)
            : mController(controller)
        {
        }

        void OnParamValueNotified(ParamId id, void*) override
        {
            mEvents.push_back("value " + std::to_string(id) + " " +
                              FormatFixed(mController.GetParamValue(id), 6));
        }

        void OnParamGestureBegin(ParamId id, void*) override
        {
            mEvents.push_back("begin " + std::to_string(id));
        }

        void OnParamGestureEnd(ParamId id, void*) override
        {
            mEvents.push_back("end " + std::to_string(id));
        }

        BaseController& mController;
        std::vector<std::string> mEvents;
    };

    GestureRecorder gestures(*mController);
    mController->SetEditObserver(&gestures);
    const std::string id = std::to_string(key1);
    // A press 80 of 100 pixels down C's lower part: velocity 101.
    const juce::Point<float> at(10.0f, 80.0f);
    const juce::Time now = juce::Time::getCurrentTime();
    const juce::MouseEvent press(juce::Desktop::getInstance().getMainMouseSource(), at,
                                 juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, key, key, now, at, now, 1, false);
    key->mouseDown(press);
    EXPECT_EQ(gestures.mEvents,
              (std::vector<std::string>{"begin " + id,
                                        "value " + id + " " + FormatFixed(101.0f / 127.0f, 6),
                                        "end " + id}));
    EXPECT_NEAR(mController->GetParamValue(key1), 101.0f / 127.0f, 1e-6f);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_TRUE(key->GetToggleState());
    EXPECT_EQ(key->GetPosition(), 1);
    KeepShot(PaintOnBlack(root), "eight-positions-keyboard-key-36-pressed.png");

    gestures.mEvents.clear();
    key->mouseUp(press);
    EXPECT_EQ(gestures.mEvents,
              (std::vector<std::string>{"begin " + id, "value " + id + " 0.000000", "end " + id}));
    mController->SetEditObserver(nullptr);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_FALSE(key->GetToggleState());
}

TEST_F(JucedUIBuilderTest, DraggingTheKeyboardSelectorsZoneStartWritesTheInstrumentsParameter)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 600, 400);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("selector_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="600" h="400">
          <keyboardselector title="Zone" x="0" y="0" w="580" h="100" first-key="36" nb-keys="61"
              white-inactive="#FF808080" white-active="#FFFFFFFF" black-inactive="#FF000000"
              black-active="#FF0000FF">
            <multiple_params param="VcfCutoff" title="FirstNote"/>
            <multiple_params param="VcfRes" title="LastNote"/>
          </keyboardselector>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* selector =
        dynamic_cast<JuceKestavoLib::KeyboardSelector*>(builder->FindRegisteredComponent("Zone"));
    ASSERT_NE(selector, nullptr);
    const ParamId first = Id("VcfCutoff");
    const ParamId last = Id("VcfRes");
    selector->SetZone(60, 72);
    EXPECT_NEAR(mController->GetParamValue(first), 60.0f / 127.0f, 1e-6f);
    EXPECT_NEAR(mController->GetParamValue(last), 72.0f / 127.0f, 1e-6f);

    const auto at = [selector](int note)
    {
        // Below the black keys, right of a white key's centre.
        const float x =
            static_cast<float>(selector->GetKeyBounds(static_cast<uint8_t>(note)).getCentreX() + 1);
        const juce::Point<float> point(x, 80.0f);
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), point,
                                juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, selector, selector, now, point, now, 1, false);
    };
    selector->mouseDown(at(50));
    EXPECT_EQ(KeyboardSelectorTestAccess::GetMouseState(*selector), 0);
    EXPECT_NEAR(mController->GetParamValue(first), 50.0f / 127.0f, 1e-6f);
    selector->mouseDrag(at(55));
    EXPECT_NEAR(mController->GetParamValue(first), 55.0f / 127.0f, 1e-6f);
    selector->mouseUp(at(55));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(selector->GetRangeStart(), 55);
    EXPECT_EQ(selector->GetRangeEnd(), 72);
    EXPECT_NEAR(mController->GetParamValue(last), 72.0f / 127.0f, 1e-6f);
    KeepShot(PaintOnBlack(root), "keyboard-selector-zone-55-72.png");
}

TEST_F(JucedUIBuilderTest, DraggingThePianoRulerScrollsAndZoomsTheViewBesideIt)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 600, 400);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("ruler_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="600" h="400">
          <zoomablecomponent title="Roll" x="40" y="0" w="200" h="240" attached_comp="Notes">
            <component title="Notes" x="0" y="0" w="200" h="480"/>
          </zoomablecomponent>
          <pianoruler title="Ruler" x="0" y="0" w="40" h="240" zoomable-comp="Roll"
              minimum-midi-note="36" nb-notes="24"/>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* ruler =
        dynamic_cast<JuceKestavoLib::PianoRuler*>(builder->FindRegisteredComponent("Ruler"));
    ASSERT_NE(ruler, nullptr);
    SmartComponent* notes = builder->FindRegisteredComponent("Notes");
    ASSERT_NE(notes, nullptr);
    ASSERT_EQ(PianoRulerTestAccess::GetZoomable(*ruler), builder->FindRegisteredComponent("Roll"));
    PianoRulerTestAccess::GetZoomable(*ruler)->resized();

    const auto at = [ruler](float x, float y)
    {
        const juce::Point<float> point(x, y);
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), point,
                                juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, ruler, ruler, now, point, now, 1, false);
    };
    const float scale = ruler->GetRenderScale();
    ASSERT_EQ(scale, 1.0f);
    ruler->mouseDown(at(20.0f, 100.0f));
    ruler->mouseDrag(at(30.0f, 100.0f));
    EXPECT_EQ(notes->getBounds(), juce::Rectangle<int>(0, -10, 200, 528));
    ruler->mouseDrag(at(31.0f, 80.0f));
    EXPECT_EQ(notes->getY(), -30);
    ruler->mouseDrag(at(31.0f, 180.0f));
    EXPECT_EQ(notes->getY(), 0);
    KeepShot(PaintOnBlack(root), "piano-ruler.png");
}

TEST_F(JucedUIBuilderTest, AFreePianoRollOnADescriptionWithItsNoteImageBuildsAndClearsIt)
{
    // A description of the test's own: the second macro's name holds the roll's 12292 bytes.
    const ParamId notes = Id("__Macro2_Name");
    std::vector<uint8_t> image(12292, 0);
    DescriptorChange change(notes);
    change->mDefaultValue = ParamValue(image.data(), image.size());
    change.Commit();
    const uint32_t count = 1;
    const float start = 2.0f;
    const float length = 1.0f;
    std::memcpy(image.data(), &count, 4);
    std::memcpy(image.data() + 4, &start, 4);
    std::memcpy(image.data() + 8, &length, 4);
    image[12] = 60;
    image[13] = 100;
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, notes,
                                           ParamValue(image.data(), image.size())));

    SmartComponent root("Root");
    root.setBounds(0, 0, 400, 300);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("roll_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="400" h="300">
          <freepianoroll title="Roll" x="0" y="0" w="320" h="240" rows-count="24"
              min-midi-note="48" track-max-length="16" notes-color="#FF3070D0">
            <multiple_params title="Data" param="__Macro2_Name"/>
          </freepianoroll>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* roll =
        dynamic_cast<JuceKestavoLib::FreePianoRoll1024*>(builder->FindRegisteredComponent("Roll"));
    ASSERT_NE(roll, nullptr);
    ASSERT_EQ(roll->GetCurrentNotes().count, 1u) << "the parameter's notes when the GUI opens";
    EXPECT_EQ(roll->GetCurrentNotes().notes[0].pitch, 60);
    KeepShot(PaintOnBlack(root), "free-piano-roll.png");

    const std::function<void()> clear = Kestavo::TestSupport::SlotOf<void()>(*roll, "clear");
    ASSERT_TRUE(clear);
    clear();
    EXPECT_EQ(roll->GetCurrentNotes().count, 0u);
    const auto written = mController->GetParamDataCopy(notes);
    ASSERT_TRUE(written.has_value());
    ASSERT_EQ(written->size(), 12292u);
    uint32_t writtenCount = 1;
    std::memcpy(&writtenCount, written->data(), 4);
    EXPECT_EQ(writtenCount, 0u);
}

TEST_F(JucedUIBuilderTest, AFreePianoRollsVelocityLaneAndRangeStripBuildAndAttachToIt)
{
    // A description of the test's own: the second macro's name holds the roll's 12292 bytes; the
    // lane follows three of the instrument's continuous parameters as the playing flag, position
    // and track length.
    const ParamId notes = Id("__Macro2_Name");
    std::vector<uint8_t> image(12292, 0);
    DescriptorChange change(notes);
    change->mDefaultValue = ParamValue(image.data(), image.size());
    change.Commit();
    const uint32_t count = 2;
    std::memcpy(image.data(), &count, 4);
    const float notesData[4] = {2.0f, 3.0f, 8.0f, 2.0f};
    std::memcpy(image.data() + 4, &notesData[0], 8);
    image[12] = 60;
    image[13] = 100;
    image[15] = 1;
    std::memcpy(image.data() + 16, &notesData[2], 8);
    image[24] = 64;
    image[25] = 40;
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, notes,
                                           ParamValue(image.data(), image.size())));

    SmartComponent root("Root");
    root.setBounds(0, 0, 400, 300);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("companions_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="400" h="300">
          <freepianoroll-rangedisplay title="Strip" x="0" y="0" w="320" h="16"
              free-piano-roll="Roll" track-max-length="16" bg-color="#FF202830"
              range-height="10"/>
          <freepianoroll title="Roll" x="0" y="16" w="320" h="160" rows-count="20"
              min-midi-note="50" track-max-length="16" notes-color="#FF3070D0">
            <multiple_params title="Data" param="__Macro2_Name"/>
          </freepianoroll>
          <freevelocityroll title="Lane" x="0" y="180" w="320" h="100" free-piano-roll="Roll"
              track-max-length="16" notes-height="10" notes-color="#FF3070D0"
              pretty-alpha="1" pretty-alpha-amount="0.3">
            <multiple_params title="IsRunning" param="LfoRate"/>
            <multiple_params title="CurentPosition" param="LfoDelay"/>
            <multiple_params title="TrackLength" param="LfoFade"/>
          </freevelocityroll>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* roll =
        dynamic_cast<JuceKestavoLib::FreePianoRoll1024*>(builder->FindRegisteredComponent("Roll"));
    auto* lane = dynamic_cast<JuceKestavoLib::FreeVelocityRoll1024*>(
        builder->FindRegisteredComponent("Lane"));
    auto* strip = dynamic_cast<JuceKestavoLib::FreePianoRollRangeDisplay1024*>(
        builder->FindRegisteredComponent("Strip"));
    ASSERT_NE(roll, nullptr);
    ASSERT_NE(lane, nullptr);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(lane->GetRoll(), roll);
    EXPECT_EQ(strip->GetRoll(), roll) << "attached though built before the roll";
    ASSERT_EQ(lane->GetCurrentNotes().count, 2u);
    EXPECT_EQ(lane->GetCurrentNotes().notes[1].velocity, 40);
    roll->SetRange(2.0f, 5.0f);
    EXPECT_FLOAT_EQ(strip->GetRangeEnd(), 5.0f);
    KeepShot(PaintOnBlack(root), "free-piano-roll-companions.png");
}

TEST_F(JucedUIBuilderTest, AMagneticKnobOfThePluginsBuilderHoldsTheRealParameterOnItsMagnet)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 120, 120);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    // A cutoff knob with one magnet at the middle, 0.01 per pixel of drag.
    const std::string path = folder.Write("magnetic_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="120" h="120">
          <softknob title="Cutoff" type="magnetic" x="0" y="0" w="100" h="100" param="VcfCutoff"
                    sensitivity="0.01" unbounded-drag="0">
            <magnet-values norm-values="0.5" dead-zone-size="0.2"/>
          </softknob>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* knob =
        dynamic_cast<JuceKestavoLib::SoftKnob*>(builder->FindRegisteredComponent("Cutoff"));
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->GetTypeName(), "magnetic");
    auto* magnets = dynamic_cast<JuceKestavoLib::WithMagnetism*>(knob);
    ASSERT_NE(magnets, nullptr);
    ASSERT_EQ(magnets->GetZones().size(), 3u);
    EXPECT_NEAR(magnets->GetZones()[1].dragTo, 0.7f, 1e-5f);

    const ParamId cutoff = Id("VcfCutoff");
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, cutoff, ParamValue(0.0f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    const auto at = [&](float y)
    {
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(
            juce::Desktop::getInstance().getMainMouseSource(), {50.0f, y}, {},
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY, knob, knob, now, {50.0f, 90.0f}, now, 1,
            y != 90.0f);
    };
    mHost.TakeCalls();
    knob->mouseDown(at(90.0f));
    // 60 pixels: 0.6 of drag space, inside the magnet (0.5 .. 0.7).
    knob->mouseDrag(at(30.0f));
    EXPECT_NEAR(mController->GetParamValue(cutoff), 0.5f, 0.01f);
    // 80 pixels: past the magnet by 0.1.
    knob->mouseDrag(at(10.0f));
    EXPECT_NEAR(mController->GetParamValue(cutoff), 0.6f, 0.01f);
    knob->mouseUp(at(10.0f));
    const auto calls = mHost.TakeCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().id, cutoff) << "the host hears the edit";
}

TEST_F(JucedUIBuilderTest, ASwitchKnobOfThePluginsBuilderTurnsTheRealSwitchParameterOnAndOff)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 120, 120);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    // The LFO rate knob hides the LFO's tempo sync past its minimum.
    const std::string path = folder.Write("switch_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="120" h="120">
          <softknob title="Rate" type="switch" x="0" y="0" w="60" h="60" param="LfoRate"
                    tooltip-on="Synced" tooltip-off="Free">
            <multiple_params title="Switch" param="LfoSync"/>
          </softknob>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* knob = dynamic_cast<JuceKestavoLib::SoftKnob*>(builder->FindRegisteredComponent("Rate"));
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->GetTypeName(), "switch");
    auto* feature = dynamic_cast<JuceKestavoLib::WithSwitch*>(knob);
    ASSERT_NE(feature, nullptr);
    const ParamId sync = Id("LfoSync");
    ASSERT_EQ(WithSwitchTestAccess::GetSwitchParamIndex(*feature), 1);
    EXPECT_EQ(knob->GetParamIdFromIdx(1), static_cast<int32_t>(sync));
    EXPECT_FALSE(WithSwitchTestAccess::IsSwitchOn(*feature));

    // At the minimum, 50 pixels down (0.2 at the slider's 0.004 per pixel) push past the end.
    knob->SetMainNormalizedValue(0.0f);
    const auto event = [knob](float y)
    {
        return juce::MouseEvent(
            juce::Desktop::getInstance().getMainMouseSource(), {30.0f, y}, {},
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY, knob, knob, juce::Time::getCurrentTime(),
            {30.0f, 30.0f}, juce::Time::getCurrentTime(), 1, y != 30.0f);
    };
    mHost.TakeCalls();
    knob->mouseDown(event(30.0f));
    knob->mouseDrag(event(80.0f));
    EXPECT_TRUE(WithSwitchTestAccess::IsSwitchOn(*feature));
    EXPECT_EQ(knob->GetViewDisplayMode(), 1);
    EXPECT_FLOAT_EQ(mController->GetParamValue(sync), 1.0f);
    knob->mouseUp(event(80.0f));
    const auto calls = mHost.TakeCalls();
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                            [sync](const auto& call) { return call.id == sync; }))
        << "the host hears the switch";
    std::vector<JuceKestavoLib::DeclarativeUI::ControlledParamInfo> records;
    knob->GetControlledParamsInfo(records);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].mParamId, static_cast<int32_t>(sync));
    EXPECT_EQ(records[0].mValueText, "Synced");

    // Automation turning the switch off reaches the knob on the message thread.
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, sync, ParamValue(0.0f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_FALSE(WithSwitchTestAccess::IsSwitchOn(*feature));
    EXPECT_EQ(knob->GetViewDisplayMode(), 0);
    knob->GetControlledParamsInfo(records);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].mValueText, "Free");
}

TEST_F(JucedUIBuilderTest, AMappedSensitivityKnobOfThePluginsBuilderDragsTheRealParameter)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 120, 120);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    // From 0.002 per pixel at the bottom of the range to 0.01 at the top.
    const std::string path = folder.Write("mapped_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="120" h="120">
          <softknob title="Cutoff" type="mapped_sensitivity" x="0" y="0" w="100" h="100"
                    param="VcfCutoff" min-sensitivity="0.002" max-sensitivity="0.01"
                    unbounded-drag="0"/>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* knob =
        dynamic_cast<JuceKestavoLib::SoftKnob*>(builder->FindRegisteredComponent("Cutoff"));
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->GetTypeName(), "mapped_sensitivity");
    ASSERT_NE(dynamic_cast<JuceKestavoLib::WithMappedSensitivity*>(knob), nullptr);

    const ParamId cutoff = Id("VcfCutoff");
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, cutoff, ParamValue(0.5f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    const auto at = [&](float y, juce::ModifierKeys mods = {})
    {
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(
            juce::Desktop::getInstance().getMainMouseSource(), {50.0f, y}, mods,
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY, knob, knob, now, {50.0f, 90.0f}, now, 1,
            y != 90.0f);
    };
    const int32_t id = static_cast<int32_t>(cutoff);
    EXPECT_NEAR(knob->GetDragSensitivity(at(90.0f), id), 0.006f, 1e-4f);
    EXPECT_NEAR(knob->GetDragSensitivity(at(90.0f, juce::ModifierKeys::ctrlModifier), id),
                0.006f / 16.0f, 1e-5f);

    mHost.TakeCalls();
    knob->mouseDown(at(90.0f));
    // 10 pixels at 0.006.
    knob->mouseDrag(at(80.0f));
    knob->mouseUp(at(80.0f));
    EXPECT_NEAR(mController->GetParamValue(cutoff), 0.56f, 0.005f);
    const auto calls = mHost.TakeCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().id, cutoff) << "the host hears the edit";
}

TEST_F(JucedUIBuilderTest, AParameterSumKnobOfThePluginsBuilderKeepsTheRealResultTheSum)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 200, 100);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    // The cutoff knob is the sum of a base and a bipolar offset, two other parameters; one
    // without its offset entry is refused and left out.
    const std::string path = folder.Write("sum_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="200" h="100">
          <slider title="Sum" view="softknob" type="parametersum" x="0" y="0" w="60" h="60"
                  param="VcfCutoff">
            <multiple_params title="sum-base" param="VcfRes"/>
            <multiple_params title="sum-offset" param="VcfEnv"/>
          </slider>
          <slider title="NoOffset" view="softknob" type="parametersum" x="70" y="0" w="60"
                  h="60" param="VcfMod">
            <multiple_params title="sum-base" param="VcfRes"/>
          </slider>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    EXPECT_EQ(builder->FindRegisteredComponent("NoOffset"), nullptr);
    auto* knob = dynamic_cast<JuceKestavoLib::SoftKnob*>(builder->FindRegisteredComponent("Sum"));
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->GetTypeName(), "parametersum");
    auto* sum = dynamic_cast<JuceKestavoLib::WithParamSum*>(knob);
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->GetBaseEntry(), 1);
    EXPECT_EQ(sum->GetOffsetEntry(), 2);

    const ParamId cutoff = Id("VcfCutoff");
    const ParamId base = Id("VcfRes");
    const ParamId offset = Id("VcfEnv");
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, base, ParamValue(0.3f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    // The offset moves: the real result becomes 0.3 + (2 * 0.75 - 1), and the host hears it.
    mHost.TakeCalls();
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, offset, ParamValue(0.75f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_NEAR(mController->GetParamValue(cutoff), 0.8f, 0.01f);
    const auto calls = mHost.TakeCalls();
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                            [&](const auto& call) { return call.id == cutoff; }));
    // The result moves: the offset follows, (0.9 - 0.3 + 1) / 2.
    knob->SetMainNormalizedValue(0.9f);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_NEAR(mController->GetParamValue(offset), 0.8f, 0.01f);
}

TEST_F(JucedUIBuilderTest, SumKnobsSharingTheirParametersGiveOneHostEditPerMovedParameter)
{
    // Knobs that all keep VcfCutoff = VcfRes + VcfEnv; the cutoff rounds what it is given, so
    // a result never equals the sum exactly.
    const ParamId cutoff = Id("VcfCutoff");
    const ParamId base = Id("VcfRes");
    const ParamId offset = Id("VcfEnv");
    for (const int knobs : {1, 2, 5})
    {
        SCOPED_TRACE(knobs);
        SmartComponent root("Root");
        root.setBounds(0, 0, 400, 100);
        root.setVisible(true);
        auto builder = MakeBuilderFor(root);
        Kestavo::TestSupport::TempFolder folder;
        std::string elements;
        for (int i = 0; i < knobs; ++i)
        {
            elements += R"(<slider title="Sum)" + std::to_string(i) +
                        R"(" view="softknob" type="parametersum" y="0" w="60" h="60" x=")" +
                        std::to_string(i * 70) + R"(" param="VcfCutoff">
                  <multiple_params title="sum-base" param="VcfRes"/>
                  <multiple_params title="sum-offset" param="VcfEnv"/>
                </slider>)";
        }
        const std::string path = folder.Write(
            "sums_gui.xml", R"(<root syntax_version="2"><components x="0" y="0" w="400" h="100">)" +
                                elements + "</components></root>");
        ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
            << builder->GetErrorText();
        auto* first =
            dynamic_cast<JuceKestavoLib::SoftKnob*>(builder->FindRegisteredComponent("Sum0"));
        ASSERT_NE(first, nullptr);

        ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, base, ParamValue(0.3f)));
        ASSERT_TRUE(
            mController->SetParamValue(ChangeSource::kController, offset, ParamValue(0.5f)));
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        const auto editsOf = [](const std::vector<FakeHost::Call>& calls, ParamId id)
        {
            return std::count_if(calls.begin(), calls.end(),
                                 [id](const auto& call)
                                 { return call.kind == 'p' && call.id == id; });
        };
        mHost.TakeCalls();

        // The offset moves: the result is written once, whatever the number of knobs.
        ASSERT_TRUE(
            mController->SetParamValue(ChangeSource::kController, offset, ParamValue(0.75f)));
        auto calls = mHost.TakeCalls();
        EXPECT_EQ(editsOf(calls, cutoff), 1);
        EXPECT_NEAR(mController->GetParamValue(cutoff), 0.8f, 0.01f);
        EXPECT_NEAR(mController->GetParamValue(offset), 0.75f, 1e-6f) << "nobody writes it back";

        // The base moves: the offset is written once and the result stays.
        const float result = mController->GetParamValue(cutoff);
        ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, base, ParamValue(0.4f)));
        calls = mHost.TakeCalls();
        EXPECT_EQ(editsOf(calls, offset), 1);
        EXPECT_EQ(editsOf(calls, cutoff), 0);
        EXPECT_FLOAT_EQ(mController->GetParamValue(cutoff), result);
        EXPECT_NEAR(mController->GetParamValue(offset), (result - 0.4f + 1.0f) / 2.0f, 0.01f);

        // A gesture on one knob moves the result: one edit of it and one of the offset.
        first->SetMainNormalizedValue(0.6f);
        calls = mHost.TakeCalls();
        EXPECT_EQ(editsOf(calls, cutoff), 1);
        EXPECT_EQ(editsOf(calls, offset), 1);
        EXPECT_EQ(editsOf(calls, base), 0);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        EXPECT_TRUE(mHost.TakeCalls().empty()) << "nothing follows on the message loop";
    }
}

TEST_F(JucedUIBuilderTest, TheMainSlotsLookAndFeelSectionColoursTheMenusAndTheBoundSizeFollows)
{
    // The size items of the description are the resolutions; the look-and-feel colours the
    // menus of every combo box of the process.
    JuceKestavoLib::ALookAndFeel& lookAndFeel = JuceKestavoLib::ALookAndFeel::GetInstance();
    const juce::Colour before = lookAndFeel.findColour(juce::PopupMenu::backgroundColourId);
    SmartComponent root("Root");
    root.setBounds(0, 0, 400, 200);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("lnf_gui.xml", R"(<root syntax_version="2">
        <constants><string name="__SIZE__" param="GUI Size"/></constants>
        <lookandfeel><colour name="popupmenu-bg" value="#123456"/></lookandfeel>
        <resolutions>
          <resolution name="75%" w="300" h="150"/>
          <resolution name="100%" w="400" h="200"/>
          <resolution name="125%" w="500" h="250"/>
          <resolution name="150%" w="600" h="300"/>
          <resolution name="200%" w="800" h="400"/>
        </resolutions>
        <components x="0" y="0" w="800" h="400"/></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    EXPECT_EQ(lookAndFeel.findColour(juce::PopupMenu::backgroundColourId),
              juce::Colour(0xFF123456));
    builder->SetResolution("75%");
    EXPECT_EQ(root.getWidth(), 300);
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("GUI Size")), 0.0f);
    builder->SetResolution("150%");
    EXPECT_EQ(root.getHeight(), 300);
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("GUI Size")), 0.75f);
    // The process's colours as they were, for the tests that follow.
    JuceKestavoLib::AColour::GetInstance().SetColour("popupmenu-bg", before);
    lookAndFeel.SetLookAndFeelColour("popupmenu-bg", before);

    // Resolutions other than the size's items stop the build.
    SmartComponent other("Other");
    auto second = MakeBuilderFor(other);
    const std::string three = folder.Write("three_gui.xml", R"(<root syntax_version="2">
        <constants><string name="__SIZE__" param="GUI Size"/></constants>
        <resolutions>
          <resolution name="100%" w="400" h="200"/>
          <resolution name="150%" w="600" h="300"/>
          <resolution name="200%" w="800" h="400"/>
        </resolutions>
        <components x="0" y="0" w="800" h="400"/></root>)");
    EXPECT_FALSE(second->BuildUI(three, std::string(), std::string(), false, nullptr));
    EXPECT_NE(second->GetErrorText().find("The resolutions node doesn't match the size "
                                          "parameter: The number of resolutions is not the same."),
              std::string::npos)
        << second->GetErrorText();
}

TEST_F(JucedUIBuilderTest, SoftBarsAndAScaleSelectorOfThePluginsBuilderFollowTheRealParameters)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 380, 120);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    // A level fader, a bipolar amount fader and the scale selector of the instrument's editor.
    const std::string path = folder.Write("bars_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="380" h="120" bg-color="#FF181818">
          <softbar title="Level" x="10" y="10" w="200" h="16" param="VcfCutoff" horizontal="1"
                   fg-color="#FFE0A040" bg-color="#FF404040" bar-hover-color="#FFFFC060"
                   inner-width="190" inner-height="10"/>
          <softbar title="Amount" x="10" y="36" w="200" h="16" param="VelGain" horizontal="1"
                   bipolar="1" fg-color="#FF40A0E0" bg-color="#FF404040"
                   center-color="#FFFFFFFF" center-thickness="2"/>
          <scales title="Scale" x="10" y="70" w="360" h="28" param="UserScaleData">
            <multiple_params title="scale-preset" param="ScalePreset"/>
            <button title="Scale_C" x="0" y="0" w="28" h="28" text="C"
                    bg-color="#FF303030" bg-active-color="#FFE0A040"/>
            <button title="Scale_C#" x="30" y="0" w="28" h="28" text="C#"
                    bg-color="#FF303030" bg-active-color="#FFE0A040"/>
            <button title="Scale_D" x="60" y="0" w="28" h="28" text="D"
                    bg-color="#FF303030" bg-active-color="#FFE0A040"/>
            <button title="Scale_D#" x="90" y="0" w="28" h="28" text="D#"
                    bg-color="#FF303030" bg-active-color="#FFE0A040"/>
            <button title="Scale_E" x="120" y="0" w="28" h="28" text="E"
                    bg-color="#FF303030" bg-active-color="#FFE0A040"/>
            <button title="Scale_F" x="150" y="0" w="28" h="28" text="F"
                    bg-color="#FF303030" bg-active-color="#FFE0A040"/>
            <button title="Scale_F#" x="180" y="0" w="28" h="28" text="F#"
                    bg-color="#FF303030" bg-active-color="#FFE0A040"/>
            <button title="Scale_G" x="210" y="0" w="28" h="28" text="G"
                    bg-color="#FF303030" bg-active-color="#FFE0A040"/>
            <button title="Scale_G#" x="240" y="0" w="28" h="28" text="G#"
                    bg-color="#FF303030" bg-active-color="#FFE0A040"/>
            <button title="Scale_A" x="270" y="0" w="28" h="28" text="A"
                    bg-color="#FF303030" bg-active-color="#FFE0A040"/>
            <button title="Scale_A#" x="300" y="0" w="28" h="28" text="A#"
                    bg-color="#FF303030" bg-active-color="#FFE0A040"/>
            <button title="Scale_B" x="330" y="0" w="28" h="28" text="B"
                    bg-color="#FF303030" bg-active-color="#FFE0A040"/>
          </scales>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* level = dynamic_cast<JuceKestavoLib::SoftBar*>(builder->FindRegisteredComponent("Level"));
    auto* amount =
        dynamic_cast<JuceKestavoLib::SoftBar*>(builder->FindRegisteredComponent("Amount"));
    auto* scales = dynamic_cast<JuceKestavoLib::Scales*>(builder->FindRegisteredComponent("Scale"));
    ASSERT_NE(level, nullptr);
    ASSERT_NE(amount, nullptr);
    ASSERT_NE(scales, nullptr);
    EXPECT_FLOAT_EQ(SoftBarTestAccess::GetInnerWidth(*level), 0.95f);

    const ParamId cutoff = Id("VcfCutoff");
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, cutoff, ParamValue(0.25f)));
    ASSERT_TRUE(
        mController->SetParamValue(ChangeSource::kController, Id("VelGain"), ParamValue(0.75f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    const juce::Image bar = level->createComponentSnapshot(level->getLocalBounds());
    EXPECT_EQ(bar.getPixelAt(20, 8), juce::Colour(0xFFE0A040u)) << "the quarter filled";
    EXPECT_EQ(bar.getPixelAt(120, 8), juce::Colour(0xFF404040u));
    const juce::Image bipolar = amount->createComponentSnapshot(amount->getLocalBounds());
    EXPECT_EQ(bipolar.getPixelAt(130, 8), juce::Colour(0xFF40A0E0u)) << "right of the centre";
    EXPECT_EQ(bipolar.getPixelAt(70, 8), juce::Colour(0xFF404040u));
    EXPECT_EQ(bipolar.getPixelAt(100, 8), juce::Colour(0xFFFFFFFFu)) << "the centre line";

    // Choosing "Natural Minor" lights its notes; a note clicked writes the user's scale.
    const ParamId preset = Id("ScalePreset");
    const ParamId data = Id("UserScaleData");
    ASSERT_TRUE(
        mController->SetParamValue(ChangeSource::kController, preset, ParamValue(1.0f / 3.0f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    std::string lit;
    for (size_t i = 0; i < JuceKestavoLib::Scales::kNoteCount; ++i)
    {
        lit += scales->GetNoteButton(i)->GetToggleState() ? '1' : '0';
    }
    EXPECT_EQ(lit, "101101011010") << "C D D# F G G# A#";
    auto* e = dynamic_cast<SmartComponent*>(scales->GetNoteButton(4));
    ASSERT_NE(e, nullptr);
    const juce::MouseEvent press(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f},
                                 {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, e, e,
                                 juce::Time::getCurrentTime(), {5.0f, 5.0f},
                                 juce::Time::getCurrentTime(), 1, false);
    e->mouseDown(press);
    e->mouseUp(press);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_FLOAT_EQ(mController->GetParamValue(preset), 1.0f) << "the user's own scale";
    EXPECT_NEAR(mController->GetParamValue(data), static_cast<float>(1453 | 16) / 4095.0f, 1e-6f);

    KeepShot(root.createComponentSnapshot(root.getLocalBounds()), "softbar-scales.png");
}

TEST_F(JucedUIBuilderTest, AKnobAndAFaderOfThePluginsBuilderEditAndFollowTheRealParameters)
{
    const StripFolder strips;
    SmartComponent root("Root");
    root.setBounds(0, 0, 200, 200);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("sliders_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="200" h="200">
          <knob title="Cutoff" x="0" y="0" param="VcfCutoff" image="images/knob_64.png"/>
          <fader title="Level" x="40" y="0" w="20" h="200" param="VcfCutoff" style="kVerticalBar"
                 fg-color="#FFE0A040" bg-color="#FF404040" unbounded-drag="0"/>
          <fader title="Wave" x="80" y="0" w="20" h="120" param="LfoWave" style="kVerticalFader"
                 alpha-hit-test="0" unbounded-drag="0"/>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* knob = dynamic_cast<JuceKestavoLib::Slider*>(builder->FindRegisteredComponent("Cutoff"));
    auto* level = dynamic_cast<JuceKestavoLib::Slider*>(builder->FindRegisteredComponent("Level"));
    auto* wave = dynamic_cast<JuceKestavoLib::Slider*>(builder->FindRegisteredComponent("Wave"));
    ASSERT_NE(knob, nullptr);
    ASSERT_NE(level, nullptr);
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(knob->GetImageCount(), 64);
    EXPECT_EQ(knob->getWidth(), 20) << "sized to its frame";
    EXPECT_GT(wave->GetDiscreteStepCount(), 1) << "stepped by the parameter's items";

    // A change from the controller reaches both views of the cutoff.
    const ParamId cutoff = Id("VcfCutoff");
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, cutoff, ParamValue(0.25f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(knob->GetCurrentFrame(), 17);
    EXPECT_EQ(knob->createComponentSnapshot(knob->getLocalBounds()).getPixelAt(10, 10),
              StripFrameColour(17));
    juce::Image bar = level->createComponentSnapshot(level->getLocalBounds());
    EXPECT_EQ(bar.getPixelAt(10, 190), juce::Colour(0xFFE0A040u));
    EXPECT_EQ(bar.getPixelAt(10, 100), juce::Colour(0xFF404040u));

    // A drag of 50 px up on the fader adds a fifth of the range; the host hears the edit.
    mHost.TakeCalls();
    const auto at = [&](float y)
    {
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {10.0f, y},
                                juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 0.0f,
                                0.0f, 0.0f, 0.0f, 0.0f, level, level, now, {10.0f, 150.0f}, now, 1,
                                false);
    };
    level->mouseDown(at(150.0f));
    level->mouseDrag(at(125.0f));
    level->mouseDrag(at(100.0f));
    level->mouseUp(at(100.0f));
    // Within the parameter's own display precision.
    EXPECT_NEAR(mController->GetParamValue(cutoff), 0.45f, 1e-3f);
    const auto calls = mHost.TakeCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().id, cutoff);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(knob->GetCurrentFrame(), 29) << "the knob follows the fader's edit";
    bar = level->createComponentSnapshot(level->getLocalBounds());
    EXPECT_EQ(bar.getPixelAt(10, 115), juce::Colour(0xFFE0A040u));
}

TEST_F(JucedUIBuilderTest, ComposedButtonsOfThePluginsBuilderEditTheRealParameters)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 300, 100);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("composed_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="300" h="100">
          <ibutton title="Section" x="0" y="0" w="60" h="20" type="toggle-switch"
                   param="Violin" switch-pos="l" switch-active-pos="r" switch-w="20"
                   switch-h="20" switch-bg-color="#FFE0E0E0"/>
          <ibutton title="Play" x="70" y="0" w="80" h="20" type="icon" icon-text="&#xF04B;"
                   text="Play"/>
          <ibutton title="Wave" x="160" y="0" w="40" h="20" type="increment" param="LfoWave"/>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* section = dynamic_cast<JuceKestavoLib::ToggleSwitchIButton*>(
        builder->FindRegisteredComponent("Section"));
    auto* play =
        dynamic_cast<JuceKestavoLib::IconIButton*>(builder->FindRegisteredComponent("Play"));
    auto* wave =
        dynamic_cast<JuceKestavoLib::IncrementIButton*>(builder->FindRegisteredComponent("Wave"));
    ASSERT_NE(section, nullptr);
    ASSERT_NE(play, nullptr);
    ASSERT_NE(wave, nullptr);
    EXPECT_FALSE(play->IsBound());

    // The section switch writes the real parameter and its knob moves to the right.
    const ParamId violin = Id("Violin");
    section->SetToggleState(!section->GetToggleState());
    const bool on = section->GetToggleState();
    EXPECT_EQ(mController->GetParamValue(violin), on ? 1.0f : 0.0f);
    EXPECT_EQ(section->GetCurrentSwitch().GetRelativeBounds().getX(), on ? 40.0f : 0.0f);

    // Five wave shapes: each click steps to the next one at the release.
    const ParamId waveId = Id("LfoWave");
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, waveId, ParamValue(0.0f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    mHost.TakeCalls();
    for (const float expected : {0.25f, 0.5f})
    {
        const juce::MouseEvent event(
            juce::Desktop::getInstance().getMainMouseSource(), {2.0f, 2.0f}, {},
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY, wave, wave, juce::Time::getCurrentTime(),
            {2.0f, 2.0f}, juce::Time::getCurrentTime(), 1, false);
        wave->mouseDown(event);
        wave->mouseUp(event);
        EXPECT_FLOAT_EQ(mController->GetParamValue(waveId), expected);
    }
    EXPECT_FALSE(mHost.TakeCalls().empty()) << "the host hears the steps";
    EXPECT_FALSE(wave->GetToggleState());
}

TEST_F(JucedUIBuilderTest, AParameterTextOfThePluginsBuilderShowsTheRealValues)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 300, 100);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("paramtext_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="300" h="100">
          <paramtext title="Cutoff" x="0" y="0" w="100" h="20" param="VcfCutoff"/>
          <paramtext title="Name" x="0" y="30" w="100" h="20" param="__Macro1_Name"/>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* cutoff =
        dynamic_cast<JuceKestavoLib::ParamTextDisplay*>(builder->FindRegisteredComponent("Cutoff"));
    auto* name =
        dynamic_cast<JuceKestavoLib::ParamTextDisplay*>(builder->FindRegisteredComponent("Name"));
    ASSERT_NE(cutoff, nullptr);
    ASSERT_NE(name, nullptr);

    const ParamId cutoffId = Id("VcfCutoff");
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, cutoffId, ParamValue(0.3f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    JuceKestavoLib::DeclarativeUI::IParameterController& controller = cutoff->GetController(-1);
    EXPECT_FALSE(controller.HasTextValue());
    EXPECT_EQ(cutoff->GetText(), controller.GetValueText());
    EXPECT_NE(cutoff->GetText().find("Hz"), std::string::npos) << cutoff->GetText();

    // A data parameter shows its text up to the first zero byte.
    EXPECT_TRUE(name->GetController(-1).HasTextValue());
    EXPECT_EQ(name->GetText(), "Brightness");
    char text[32] = "Warm Pad";
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, Id("__Macro1_Name"),
                                           ParamValue(text, sizeof(text))));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(name->GetText(), "Warm Pad");
}

TEST_F(JucedUIBuilderTest, APresetLoaderOfThePluginsBuilderListensToTheControllersPresetManager)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 300, 100);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("presetloader_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="300" h="100">
          <presetloader title="Loader" x="0" y="0" w="200" h="20" mode="single"
                        display-multi-child="0" display-preset-name="false"/>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* loader = dynamic_cast<JuceKestavoLib::PresetLoaderComponent*>(
        builder->FindRegisteredComponent("Loader"));
    ASSERT_NE(loader, nullptr);
    JuceKestavoLib::PresetPopupMenu& menu = loader->GetPresetMenu();
    EXPECT_EQ(menu.mPresetManager, mController->GetPresetManager());
    EXPECT_EQ(menu.mMode, JuceKestavoLib::PresetPopupMenu::eMode_Single);
    EXPECT_FALSE(menu.mDisplayMultiChild);
    EXPECT_FALSE(loader->GetDisplayPresetName());

    // The controller's catalogue answers the menu: a press builds it and shows it.
    ASSERT_NE(mController->GetPresetManager()->GetPresetMenuQueries(), nullptr);
    int shown = 0;
    menu.mChooser = [&shown](const juce::PopupMenu&)
    {
        ++shown;
        return 0;
    };
    loader->mouseDown(SmartComponent::SynthesizedMouseEvent());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(menu.mInstrumentFilter, 12) << "the instrument of the controller's current preset";

    // A preset set by its owner is shown by a loader that displays names, and says so.
    loader->SetDisplayPresetName(true);
    std::vector<std::string> changed;
    JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(loader->GetSignal("ComponentChanged", entry));
    boost::any_cast<SmartComponent::StringSignal*>(entry.value)
        ->connect([&changed](const std::string& name) { changed.push_back(name); });
    JuceKestavoLib::PresetDataId preset;
    preset.name = "Warm Strings";
    loader->SetPreset(preset, true);
    EXPECT_EQ(loader->GetText(), "Warm Strings");
    EXPECT_EQ(changed, std::vector<std::string>{"Loader"});
}

TEST_F(JucedUIBuilderTest, APresetMultiLoaderOfThePluginsBuilderFollowsTheControllersCurrentPreset)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 400, 200);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    AddTestSavePopup(*builder);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("presetmultiloader_gui.xml", R"(<root syntax_version="2">
        <constants><string name="PART_WORD" value="voice"/></constants>
        <components x="0" y="0" w="400" h="200">
          <preset-save-popup title="PresetSavePopup" x="0" y="0" w="10" h="10"/>
          <message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
            <label title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
            <label title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
            <ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>
            <ibutton title="MessagePopup Buttons 2" x="100" y="170" w="80" h="20"/>
          </message-popup>
          <presetmultiloader title="Multi" x="0" y="0" w="400" h="80" nb-child="2"
                             single-type="${PART_WORD}">
            <button title="PresetMultiLoader_Button_save1" x="0" y="0" w="20" h="20"
                    bg-color="#FF303030"/>
            <button title="PresetMultiLoader_Button_reset1" x="22" y="0" w="20" h="20"
                    bg-color="#FF303030"/>
            <label title="PresetMultiLoader_SC_Group1" x="44" y="0" w="20" h="20"/>
            <presetloader title="PresetMultiLoader_Preset_Single1" x="70" y="0" w="200" h="20"/>
            <presetloader title="PresetMultiLoader_Preset_Single2" x="70" y="30" w="200" h="20"/>
          </presetmultiloader>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* multi = dynamic_cast<JuceKestavoLib::PresetMultiLoaderComponent*>(
        builder->FindRegisteredComponent("Multi"));
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(multi->GetProcessorSlot(), 0);
    EXPECT_EQ(multi->mSingleType, "voice");
    ASSERT_EQ(multi->GetRows().size(), 2u);
    EXPECT_EQ(multi->GetRows()[1].loader,
              builder->FindRegisteredComponent("PresetMultiLoader_Preset_Single2"));
    EXPECT_EQ(multi->GetRows()[0].loader->GetPresetMenu().mPresetManager,
              mController->GetPresetManager());
    EXPECT_NE(multi->GetMessagePopup(), nullptr) << "a row has a reset button";
    auto* popup = dynamic_cast<TestSavePopup*>(builder->FindRegisteredComponent("PresetSavePopup"));
    ASSERT_EQ(multi->GetSavePopup(), popup);

    // The controller's current preset is a single preset: no parts, every row shows its name,
    // disabled, in group 0.
    const JuceKestavoLib::PresetData* current = mController->GetPresetManager()->GetCurrentPreset();
    ASSERT_NE(current, nullptr);
    mController->GetPresetManager()->NotifyCurrentPresetChanged();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    for (const JuceKestavoLib::MultiLoaderRow& row : multi->GetRows())
    {
        EXPECT_EQ(row.loader->GetText(), current->id.name);
        EXPECT_FALSE(row.loader->isEnabled());
        EXPECT_EQ(row.group, 0);
    }
    EXPECT_FALSE(multi->GetRows()[0].saveButton->isVisible());

    // The save button, shown again, opens the popup for its row.
    multi->GetRows()[0].saveButton->setVisible(true);
    const juce::Time now = juce::Time::getCurrentTime();
    for (const bool down : {true, false})
    {
        juce::Component& button = *multi->GetRows()[0].saveButton;
        const juce::MouseEvent event(juce::Desktop::getInstance().getMainMouseSource(),
                                     {2.0f, 2.0f}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &button,
                                     &button, now, {2.0f, 2.0f}, now, 1, false);
        down ? button.mouseDown(event) : button.mouseUp(event);
    }
    EXPECT_EQ(popup->mShown, 1);
    EXPECT_EQ(popup->mNumber, 1);
    EXPECT_EQ(popup->mName, current->id.name);
}

TEST_F(JucedUIBuilderTest, TheBlockCopyButtonCopiesOnePhaserUnitOntoTheOtherAsOneUndoStep)
{
    // Unit 1: rate, sync rate, feedback and depth at 53 .. 56; unit 2 at 58 .. 61.
    const std::vector<std::string> names = {"Rate", "Ratio", "Feedback", "Depth"};
    std::vector<ParamId> first;
    std::vector<ParamId> second;
    for (const std::string& name : names)
    {
        first.push_back(Id("Phaser" + name + "1"));
        second.push_back(Id("Phaser" + name + "2"));
    }
    ASSERT_EQ(first.front(), 53u);
    ASSERT_EQ(second.front(), 58u);
    const float chosen[] = {0.8f, 0.25f, 0.6f, 0.9f};
    const int32_t source = mController->RegisterController(first.front(), nullptr);
    // The starting values are no step of the history.
    mController->SetUndoActive(false, false);
    for (size_t k = 0; k < first.size(); ++k)
    {
        mController->SetParamValue(source, first[k], ParamValue(chosen[k]));
    }
    std::vector<float> before;
    for (const ParamId id : second)
    {
        before.push_back(mController->GetParamValue(id));
    }
    UndoSystem& undo = BaseControllerTestAccess::GetUndoHistory(*mController);
    mController->SetUndoActive(true, true);

    SmartComponent root("Root");
    root.setBounds(0, 0, 200, 60);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("blocks_gui.xml", R"x(<root syntax_version="2">
        <components x="0" y="0" w="200" h="60">
          <copyblockcomp title="Copy" x="10" y="10" w="120" h="24" text="Copy unit"
                         block-name="Phaser" index="1" nb-blocks="2" bg-color="#FF303848"
                         text-color="#FFFFFFFF" border-color="#FF8090A0" border-thickness="1"/>
        </components>
        <actions>
          <param_block_modifier title="Units" block-start-param="PhaserRate${BLOCK_IDX}"
                                start-value="1" block-size="4" max-block="2"/>
          <connect src="Copy" signal="PerformCopyPaste" slot="CopyPasteBlock" dest="Units"/>
        </actions></root>)x");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* units =
        dynamic_cast<JuceKestavoLib::ParamBlockModifier*>(builder->FindRegisteredAction("Units"));
    ASSERT_NE(units, nullptr);
    ASSERT_EQ(units->GetLayouts().size(), 1u);
    EXPECT_EQ(units->GetLayouts()[0][0].mFirstParamId, 53);
    EXPECT_EQ(units->GetLayouts()[0][0].mStride, 5);
    auto* copy =
        dynamic_cast<JuceKestavoLib::CopyBlockComponent*>(builder->FindRegisteredComponent("Copy"));
    ASSERT_NE(copy, nullptr);
    const juce::Image picture = root.createComponentSnapshot(root.getLocalBounds());
    // On black: the root paints nothing of its own.
    KeepShot(OnBlack(picture), "copyblock-button.png");

    mHost.TakeCalls();
    copy->PerformCopy(2, 1);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    std::map<ParamId, double> heard;
    for (const auto& call : mHost.TakeCalls())
    {
        if (call.kind == 'p')
        {
            heard[call.id] = call.value;
        }
    }
    for (size_t k = 0; k < second.size(); ++k)
    {
        EXPECT_FLOAT_EQ(mController->GetParamValue(second[k]), chosen[k]) << names[k];
        ASSERT_EQ(heard.count(second[k]), 1u) << names[k] << ": the host hears the copy";
        EXPECT_FLOAT_EQ(static_cast<float>(heard[second[k]]), chosen[k]);
    }
    EXPECT_EQ(heard.count(Id("PhaserDualMode")), 0u) << "block-size 4 leaves the fifth alone";
    ASSERT_EQ(undo.GetSize(), 1);
    EXPECT_EQ(undo.GetDescription(1), "Copy Phaser 1 into Phaser 2");

    undo.Undo();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    heard.clear();
    for (const auto& call : mHost.TakeCalls())
    {
        if (call.kind == 'p')
        {
            heard[call.id] = call.value;
        }
    }
    for (size_t k = 0; k < second.size(); ++k)
    {
        EXPECT_FLOAT_EQ(mController->GetParamValue(second[k]), before[k]) << names[k];
        ASSERT_EQ(heard.count(second[k]), 1u) << names[k] << ": the host hears the undo";
        EXPECT_FLOAT_EQ(static_cast<float>(heard[second[k]]), before[k]);
        EXPECT_FLOAT_EQ(mController->GetParamValue(first[k]), chosen[k]) << "unit 1 is kept";
    }
}
} // namespace Kestavo::ZuzevuvEda::TestSupport

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
// Steady-clock nanoseconds of the controller's undo history in the test below.
int64_t gUndoNow = 0;
constexpr int64_t kUndoMs = 1'000'000;
} // namespace

TEST_F(JucedUIBuilderTest, ATextLayoutOfThePluginsBuilderShowsTheEffectTypeTheHostSets)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 240, 40);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("text_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="240" h="40">
          <text-layout title="Effect" x="0" y="0" w="240" h="40" fontsize="14"
                       text-color="#FFFFFFFF" bg-color="#FF202830" text-justify="l">
            <content>Effect: <font text-color="#FFFFB040"><param param="Fx1Type"/></font></content>
          </text-layout>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* text =
        dynamic_cast<JuceKestavoLib::TextLayout*>(builder->FindRegisteredComponent("Effect"));
    ASSERT_NE(text, nullptr);
    const auto shown = [text]
    {
        std::string all;
        for (const JuceKestavoLib::TextRun& run : text->GetRuns())
        {
            all += text->GetRunText(run);
        }
        return all;
    };
    EXPECT_EQ(shown(), "Effect: Phaser");
    const juce::Image phaser = root.createComponentSnapshot(root.getLocalBounds());

    ASSERT_TRUE(
        mController->SetParamValue(ChangeSource::kController, Id("Fx1Type"), ParamValue(1.0f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(shown(), "Effect: Chorus");
    const juce::Image chorus = root.createComponentSnapshot(root.getLocalBounds());
    KeepShot(chorus, "text-layout-chorus.png");
    // The amber run changed its letters; the white label before it did not move.
    int firstAmber = 240;
    int firstChange = 240;
    int changed = 0;
    for (int y = 0; y < 40; ++y)
    {
        for (int x = 0; x < 240; ++x)
        {
            const juce::Colour was = phaser.getPixelAt(x, y);
            if (was.getRed() > was.getBlue() + 80)
            {
                firstAmber = std::min(firstAmber, x);
            }
            if (was != chorus.getPixelAt(x, y))
            {
                firstChange = std::min(firstChange, x);
                ++changed;
            }
        }
    }
    EXPECT_GT(changed, 20);
    EXPECT_LT(firstAmber, 240);
    EXPECT_GE(firstChange, firstAmber - 1);
}

TEST_F(JucedUIBuilderTest, AMiniPresetManagerSavesAndLoadsTheInstrumentsParametersUndoably)
{
    UndoSystem& history = BaseControllerTestAccess::GetUndoHistory(*mController);
    gUndoNow = 1'000'000 * kUndoMs;
    history.SetClock([] { return gUndoNow; });
    mController->SetUndoActive(true, false);

    SmartComponent root("Root");
    root.setBounds(0, 0, 100, 60);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string gui = folder.Write("mini_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="100" h="60"/>
        <actions>
          <mini_preset_manager title="Mini" preset-loading="PresetLoading"
                               undo-redo-transaction="true">
            <param key="cutoff" name="VcfCutoff"/>
            <param key="fx" name="Fx1Type"/>
          </mini_preset_manager>
        </actions></root>)");
    ASSERT_TRUE(builder->BuildUI(gui, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* manager =
        dynamic_cast<JuceKestavoLib::MiniPresetManager*>(builder->FindRegisteredAction("Mini"));
    ASSERT_NE(manager, nullptr);
    const auto slot = [&](const std::string& name, const std::string& path)
    {
        JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
        ASSERT_TRUE(manager->GetSlot(name, entry)) << name;
        boost::any_cast<std::function<void(const std::string&)>>(entry.value)(path);
    };

    const ParamId cutoff = Id("VcfCutoff");
    const ParamId effect = Id("Fx1Type");
    ASSERT_EQ(mController->setParamNormalized(cutoff, 0.3), Steinberg::kResultOk);
    ASSERT_EQ(mController->setParamNormalized(effect, 1.0), Steinberg::kResultOk);
    const std::string path = folder.File("mini/strings.xml");
    slot("SavePreset", path);
    const auto controller = builder->CreateParameterController(static_cast<uint32_t>(cutoff));
    const std::string text = Kestavo::TestSupport::TempFolder::Read(path);
    EXPECT_NE(text.find(R"(<param key="fx" value="Chorus" normalized="1.000000"/>)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(R"(<param key="cutoff" value=")" +
                        FormatFixed(controller->GetPlainValue(), 6) +
                        R"(" normalized="0.300000"/>)"),
              std::string::npos)
        << text;

    // The host moves both; the load brings the file's values back as one step of the
    // controller's own history.
    ASSERT_EQ(mController->setParamNormalized(cutoff, 0.8), Steinberg::kResultOk);
    ASSERT_EQ(mController->setParamNormalized(effect, 0.0), Steinberg::kResultOk);
    gUndoNow += 5000 * kUndoMs;
    const int before = history.GetSize();
    slot("LoadPreset", path);
    EXPECT_NEAR(mController->GetParamValue(cutoff), 0.3f, 1e-5f);
    EXPECT_EQ(mController->GetParamValue(effect), 1.0f);
    EXPECT_EQ(mController->GetParamValue(Id("PresetLoading")), 0.0f);
    ASSERT_EQ(history.GetSize(), before + 1) << "one step, no parameter edits of its own";
    EXPECT_EQ(history.GetDescription(history.GetCurrentIndex()), "Load strings.xml");
    EXPECT_TRUE(history.IsEnabled());

    gUndoNow += 5000 * kUndoMs;
    history.Undo();
    EXPECT_NEAR(mController->GetParamValue(cutoff), 0.8f, 1e-5f);
    EXPECT_EQ(mController->GetParamValue(effect), 0.0f);
    EXPECT_EQ(mController->GetParamValue(Id("PresetLoading")), 0.0f);
    gUndoNow += 5000 * kUndoMs;
    history.Redo();
    EXPECT_NEAR(mController->GetParamValue(cutoff), 0.3f, 1e-5f);
    EXPECT_EQ(mController->GetParamValue(effect), 1.0f);

    // The history outlives the editor's tree: its steps then do nothing.
    builder.reset();
    gUndoNow += 5000 * kUndoMs;
    history.Undo();
    EXPECT_EQ(mController->GetParamValue(effect), 1.0f);
}

TEST_F(JucedUIBuilderTest, AResizerButtonOnARealParameterResizesTheRootViewWithTheHost)
{
    const ParamId trumpet = Id("Trumpet");
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, trumpet, ParamValue(0.0f)));
    JuceKestavoLib::DeclarativeUI::ViewComp root("Root");
    root.GetRenderContext().SetOwner(&root);
    root.SetSize(420, 160);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("resizer_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="420" h="160">
          <windowresizerbuttoncontrolled title="Wide" x="10" y="10" w="100" h="30"
              param="Trumpet" text="Wide" bg-color="#FF303848" bg-active-color="#FFE0A040"
              text-color="#FFFFFFFF" width-resize="120" height-resize="40"/>
          <filedroptarget title="Drop" x="130" y="10" w="200" h="60" text="Drop a .wav"
              bg-color="#FF202020" text-color="#FFFFFFFF" wildcard="*.wav"
              use-bg-color="1" fg-color-drag="#FF2060A0" drag-text="Release to load"/>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    EXPECT_EQ(root.getWidth(), 420);
    EXPECT_EQ(root.getHeight(), 160);

    // The host switches the parameter on, then off: the editor follows.
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, trumpet, ParamValue(1.0f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(root.getWidth(), 540);
    EXPECT_EQ(root.getHeight(), 200);
    auto* drop =
        dynamic_cast<JuceKestavoLib::FileDropTarget*>(builder->FindRegisteredComponent("Drop"));
    ASSERT_NE(drop, nullptr);
    const std::string sample = folder.Write("Kick.WAV", "RIFF");
    juce::StringArray files;
    files.add(juce::String::fromUTF8(sample.c_str()));
    ASSERT_TRUE(drop->isInterestedInFileDrag(files));
    drop->fileDragEnter(files, 5, 5);
    const juce::Image picture = root.createComponentSnapshot(root.getLocalBounds());
    KeepShot(OnBlack(picture), "resizer-and-drop.png");
    // The widgets follow the root's new size; a corner of the target shows the drag colour.
    const juce::Point<int> corner = drop->getBounds().getTopLeft() + juce::Point<int>(4, 4);
    EXPECT_EQ(picture.getPixelAt(corner.x, corner.y), juce::Colour(0xFF2060A0u));
    drop->fileDragExit(files);

    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, trumpet, ParamValue(0.0f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(root.getWidth(), 420);
    EXPECT_EQ(root.getHeight(), 160);
}
} // namespace Kestavo::ZuzevuvEda::TestSupport

namespace Kestavo::ZuzevuvEda::TestSupport
{
TEST_F(JucedUIBuilderTest, APointAddedToAMultisegmentEditorIsOneStepOfThePluginsUndoHistory)
{
    // Three points on six numbers, two tensions after them (at 2 x 3).
    const std::vector<std::string> names = {"VelGain",  "VelLpf",  "AtGain",   "AtLpf",
                                            "LfoDelay", "LfoFade", "VibDepth", "TremDepth"};
    const int32_t source = mController->RegisterController(Id(names.front()), nullptr);
    const float initial[] = {0.0f, 0.5f, 1.0f, 0.25f, 0.6f, 0.7f, 0.5f, 0.5f};
    // The starting values are no step of the history.
    mController->SetUndoActive(false, false);
    for (size_t k = 0; k < names.size(); ++k)
    {
        mController->SetParamValue(source, Id(names[k]), ParamValue(initial[k]));
    }
    UndoSystem& undo = BaseControllerTestAccess::GetUndoHistory(*mController);
    mController->SetUndoActive(true, true);

    SmartComponent root("Root");
    root.setBounds(0, 0, 300, 120);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    std::string element = R"(<multisegment title="E" x="0" y="0" w="300" h="120"
        segment-color="#FF40C0FF" max-points="3" widgets-scale="0.25">)";
    for (const std::string& name : names)
    {
        element += R"(<multiple_params param=")" + name + R"("/>)";
    }
    const std::string path = folder.Write(
        "envelope_gui.xml", R"(<root syntax_version="2"><components x="0" y="0" w="300" h="120">)" +
                                element + "</multisegment></components></root>");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* editor = dynamic_cast<JuceKestavoLib::BasicMultiPointEnvelopEditor*>(
        builder->FindRegisteredComponent("E"));
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->mPointCount, 2) << "no point count parameter: min points";

    const juce::Point<float> at(75.0f, 60.0f);
    const juce::Time now = juce::Time::getCurrentTime();
    const juce::MouseEvent press(juce::Desktop::getInstance().getMainMouseSource(), at,
                                 juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, editor, editor, now, at, now, 1, false);
    editor->mouseDown(press);
    editor->mouseUp(press);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    ASSERT_EQ(editor->mPointCount, 3);
    KeepShot(PaintOnBlack(root), "multisegment-editor.png");
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("AtGain")), 0.25f) << "75 of 300";
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("LfoDelay")), 1.0f) << "the last point";
    ASSERT_EQ(undo.GetSize(), 1);
    EXPECT_EQ(undo.GetDescription(1), "E : Adding Point");

    undo.Undo();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("AtGain")), 1.0f);
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("LfoFade")), 0.7f);
}

TEST_F(JucedUIBuilderTest, ATypesGridOfThePluginsBuilderJoinsThePluginsBrowserController)
{
    auto* manager =
        dynamic_cast<JuceKestavoLib::PresetManagerBase*>(mController->GetPresetManager());
    ASSERT_NE(manager, nullptr);
    JuceKestavoLib::PresetBrowserController* browser = manager->GetPresetBrowserController();
    ASSERT_NE(browser, nullptr);
    SmartComponent root("Browser");
    root.setBounds(0, 0, 600, 300);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("filters_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="600" h="300">
          <message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
            <label title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
            <label title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
            <ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>
            <ibutton title="MessagePopup Buttons 2" x="100" y="170" w="80" h="20"/>
          </message-popup>
          <smartfilledcomponent title="List Packs Filter" x="0" y="250" w="600" h="20"
                                item-h="20"/>
          <smartfilledcomponent title="Grid Types Filter" x="0" y="0" w="600" h="40"
                                item-h="40" elem-by-row="4"/>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* grid = dynamic_cast<JuceKestavoLib::SmartFilledComponent*>(
        builder->FindRegisteredComponent("Grid Types Filter"));
    ASSERT_NE(grid, nullptr);
    Kestavo::TestSupport::RecordingBrowserView view;
    browser->setBrowserComponent(&view, &root);
    EXPECT_EQ(grid->GetFilterController(), &browser->mTypesController);
    EXPECT_EQ(browser->mTypesController.GetFilledComponents(),
              std::vector<JuceKestavoLib::IFilledComponentView*>{grid});
    EXPECT_EQ(grid->GetNames(), browser->mTypesController.mItems);
    browser->ClearBrowserComponent();
    browser->mTypesController.ClearFilledComponents();
    browser->mPacksController.ClearFilledComponents();
    EXPECT_EQ(grid->GetFilterController(), nullptr);
}

TEST_F(JucedUIBuilderTest, AnXYPadOfThePluginsBuilderEditsAndFollowsTheRealParameters)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 200, 100);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("xypad_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="200" h="100">
          <xypad title="Pad" x="0" y="0" w="200" h="100" bg-color="#FF202830">
            <multiple_params title="XYPad X" param="VcfCutoff"/>
            <multiple_params title="XYPad Y" param="VcfRes"/>
            <smartcomponent title="Pad Pin" x="0" y="0" w="20" h="20" bg-color="#FFE0A040">
              <smartcomponent title="Pad Pin Hover" x="0" y="0" w="20" h="20" hide="1"/>
            </smartcomponent>
          </xypad>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* pad = dynamic_cast<JuceKestavoLib::XYPad*>(builder->FindRegisteredComponent("Pad"));
    ASSERT_NE(pad, nullptr);
    ASSERT_NE(pad->GetPin(), nullptr);
    const ParamId cutoff = Id("VcfCutoff");
    const ParamId resonance = Id("VcfRes");

    const auto at = [pad](float x, float y)
    {
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(
            juce::Desktop::getInstance().getMainMouseSource(), {x, y},
            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY, pad, pad, now, {x, y}, now, 1, false);
    };
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, cutoff, ParamValue(0.5f)));
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, resonance, ParamValue(0.5f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    pad->mouseDown(at(0.0f, 0.0f));
    pad->mouseUp(at(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(mController->GetParamValue(cutoff), 0.0f);
    EXPECT_FLOAT_EQ(mController->GetParamValue(resonance), 1.0f);
    EXPECT_EQ(pad->GetPin()->getBounds(), juce::Rectangle<int>(0, 0, 20, 20));

    // The host's change reaches the pad on the message thread.
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, cutoff, ParamValue(1.0f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(pad->GetPin()->getBounds(), juce::Rectangle<int>(180, 0, 20, 20));
}

TEST_F(JucedUIBuilderTest, ShapesAndWavesFollowTheHostsChangesOfTheirParameters)
{
    const StripFolder strips;
    SmartComponent root("Root");
    root.setBounds(0, 0, 600, 120);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("waveform_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="600" h="120">
          <custom-shaped-component title="Shape" x="460" y="10" w="100" h="100"
                                   bg-color="#FF40C0FF" rounded-corners-size="12"
                                   cubic-rounded-corners="1">
            <point x="0" y="0"/><point x="100" y="0"/><point x="100" y="100"/>
            <point x="50" y="100"/><point x="50" y="50"/><point x="0" y="50"/>
          </custom-shaped-component>
          <vostrelle-wavedrawer title="Drawer" x="220" y="0" w="200" h="120"
                                image="images/knob_4.png" nb-sliders="4">
            <multiple_params param="VcfCutoff"/><multiple_params param="VcfRes"/>
            <multiple_params param="LfoRate"/><multiple_params param="LfoFade"/>
          </vostrelle-wavedrawer>
          <waveformdisplay title="Wave" x="0" y="0" w="200" h="110" wave-color="#FFFF0000"
                           axis-color="#FF0000FF">
            <multiple_params title="WaveForm" param="LfoWave"/>
            <multiple_params title="Phase" param="LfoDelay"/>
          </waveformdisplay>
        </components></root>)");
    ASSERT_TRUE(mController->setParamNormalized(Id("LfoWave"), 0.0) == Steinberg::kResultOk);
    ASSERT_TRUE(mController->setParamNormalized(Id("LfoDelay"), 0.0) == Steinberg::kResultOk);
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* display =
        dynamic_cast<JuceKestavoLib::WaveformDisplay*>(builder->FindRegisteredComponent("Wave"));
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->GetWaveform(), JuceKestavoLib::WaveformDisplay::kSine);

    // The host picks the last wave and moves the phase a quarter on.
    ASSERT_TRUE(mController->setParamNormalized(Id("LfoWave"), 1.0) == Steinberg::kResultOk);
    ASSERT_TRUE(mController->setParamNormalized(Id("LfoDelay"), 0.25) == Steinberg::kResultOk);
    for (int waited = 0; waited < 2000 && display->GetWaveform() != 4; waited += 10)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    EXPECT_EQ(display->GetWaveform(), JuceKestavoLib::WaveformDisplay::kSquare);
    EXPECT_NEAR(display->GetPhase(), 0.25f, 1e-6f);
    // The square a quarter on: near the bottom edge at first, near the top from column 50 to
    // 150.
    const juce::Image picture = display->createComponentSnapshot(display->getLocalBounds(), true);
    const auto lineRow = [&picture](int x)
    {
        for (int y = 0; y < picture.getHeight(); ++y)
        {
            const juce::Colour c = picture.getPixelAt(x, y);
            if (c.getAlpha() == 255 && c.getRed() > 200 && c.getBlue() < 60)
            {
                return y;
            }
        }
        return -1;
    };
    EXPECT_NEAR(lineRow(100), 2, 2) << "value -1 near the top";
    EXPECT_NEAR(lineRow(180), 102, 2) << "value 1 near the bottom";
    EXPECT_NEAR(lineRow(25), 102, 2);

    // The drawer's sliders are the strip's frames and follow the host too.
    auto* drawer = dynamic_cast<JuceKestavoLib::VostrelleWaveDrawer*>(
        builder->FindRegisteredComponent("Drawer"));
    ASSERT_NE(drawer, nullptr);
    ASSERT_FALSE(drawer->IsDisplayOnly());
    ASSERT_TRUE(mController->setParamNormalized(Id("VcfRes"), 1.0) == Steinberg::kResultOk);
    for (int waited = 0; waited < 2000 && drawer->GetSlider(1)->getY() != 0; waited += 10)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    EXPECT_EQ(drawer->GetSlider(1)->getBounds(),
              juce::Rectangle<int>(drawer->GetBaseX(1), 0, 20, 20));
    const juce::Image whole = root.createComponentSnapshot(root.getLocalBounds(), true);
    EXPECT_EQ(whole.getPixelAt(220 + drawer->GetBaseX(1) + 10, 10), StripFrameColour(2));
    // The shape: an L with rounded corners, filled only inside.
    EXPECT_EQ(whole.getPixelAt(460 + 50, 10 + 30), juce::Colour(0xFF40C0FFu));
    EXPECT_EQ(whole.getPixelAt(460 + 20, 10 + 80).getAlpha(), 0);
    EXPECT_EQ(whole.getPixelAt(460 + 80, 10 + 80), juce::Colour(0xFF40C0FFu));
    EXPECT_EQ(whole.getPixelAt(460 + 1, 10 + 1).getAlpha(), 0);
    if (const char* pictures = std::getenv("VELTRANE_TEST_PICTURES"))
    {
        juce::File file = juce::File(pictures).getChildFile("plugin_shapes_and_waves.png");
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(whole, out);
    }
}

} // namespace Kestavo::ZuzevuvEda::TestSupport

namespace Kestavo::ZuzevuvEda::TestSupport
{
TEST_F(JucedUIBuilderTest, ALoopableEditorOfThePluginsBuilderPaintsItsLoopBandBetweenItsPins)
{
    const std::vector<std::string> names = {"VelGain",  "VelLpf",  "AtGain",   "AtLpf",
                                            "LfoDelay", "LfoFade", "VibDepth", "TremDepth"};
    SmartComponent root("Root");
    root.setBounds(0, 0, 300, 120);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    std::string element = R"(<loopablemultisegment title="E" x="0" y="0" w="300" h="120"
        segment-color="#FF40C0FF" max-points="3" widgets-scale="0.25" loop-color="#FF2040FF"
        pin-color="#FFFFE000">)";
    for (const std::string& name : names)
    {
        element += R"(<multiple_params param=")" + name + R"("/>)";
    }
    const std::string path =
        folder.Write("loopable_gui.xml",
                     R"(<root syntax_version="2"><components x="0" y="0"
                                             w="300" h="120">)" +
                         element + "</loopablemultisegment></components></root>");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* editor = dynamic_cast<JuceKestavoLib::LoopableMultipointEnvelopEditor*>(
        builder->FindRegisteredComponent("E"));
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->mPointCount, 2);

    // A third point at x 150: the loop runs from the first point to it.
    const juce::Point<float> at(150.0f, 60.0f);
    const juce::Time now = juce::Time::getCurrentTime();
    const juce::MouseEvent press(juce::Desktop::getInstance().getMainMouseSource(), at,
                                 juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, editor, editor, now, at, now, 1, false);
    editor->mouseDown(press);
    editor->mouseUp(press);
    ASSERT_EQ(editor->mPointCount, 3);
    EXPECT_EQ(editor->mLoopStart, 0);
    EXPECT_EQ(editor->mSustain, 1);
    // No display parameter here: shown from code.
    editor->SetDisplaySustainPoint(true);
    const juce::Image shot = PaintOnBlack(root);
    KeepShot(shot, "loopablemultisegment-editor.png");
    EXPECT_EQ(shot.getPixelAt(40, 100), juce::Colour(0xFF2040FFu)) << "inside the loop";
    EXPECT_NE(shot.getPixelAt(225, 100), juce::Colour(0xFF2040FFu)) << "after the sustain";
    EXPECT_EQ(shot.getPixelAt(4, 4), juce::Colour(0xFFFFE000u)) << "the start pin's triangle";
}

TEST_F(JucedUIBuilderTest, AnEnvelopePresetClickIsOneStepOfThePluginsUndoHistory)
{
    UndoSystem& history = BaseControllerTestAccess::GetUndoHistory(*mController);
    gUndoNow = 2'000'000 * kUndoMs;
    history.SetClock([] { return gUndoNow; });
    mController->SetUndoActive(true, false);

    SmartComponent root("Root");
    root.setBounds(0, 0, 400, 300);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    std::vector<Kestavo::TestSupport::RecordingLocalPresetManager*> managers;
    builder->GetCreatorCatalogue().RegisterAction(
        "localpresetmanager",
        Kestavo::TestSupport::RecordingLocalPresetManager::Creator(&managers));
    Kestavo::TestSupport::TempFolder folder;
    const std::string gui = folder.Write("mseg_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="400" h="300">
          <message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
            <label title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
            <label title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
            <ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>
          </message-popup>
          <smartcomponent title="Simple" x="0" y="0" w="400" h="200" bg-color="#FF203040"/>
          <smartcomponent title="Drawn" x="0" y="0" w="400" h="200" bg-color="#FF402030"/>
          <msegpresetbrowser title="Strip" x="0" y="220" w="400" h="40" param="LfoWave">
            <ibutton title="Strip_ScrollLeft" x="0" y="0" w="20" h="40"/>
            <ibutton title="Strip_ScrollRight" x="380" y="0" w="20" h="40"/>
            <smartcomponent title="Strip_Slot1" x="30" y="0" w="170" h="40"/>
            <smartcomponent title="Strip_Preset1" x="0" y="0" w="10" h="10"
                            bg-color="#FF40C0FF"/>
            <smartcomponent title="Strip_Preset2" x="0" y="0" w="10" h="10"
                            bg-color="#FFFFC040"/>
          </msegpresetbrowser>
        </components>
        <actions>
          <localpresetmanager title="Envelope Presets" handler="Strip" factory-presets="2"/>
          <msegpanelmanager title="Panels" nb-envs="1">
            <multiple_params param="LfoWave"/><multiple_params param="VcfRes"/>
            <panel name="Simple"/><panel name="Drawn"/>
          </msegpanelmanager>
        </actions></root>)");
    ASSERT_TRUE(builder->BuildUI(gui, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    ASSERT_EQ(managers.size(), 1u);
    auto* strip =
        dynamic_cast<JuceKestavoLib::MsegPresetBrowser*>(builder->FindRegisteredComponent("Strip"));
    ASSERT_NE(strip, nullptr);
    EXPECT_NE(strip->GetMessagePopup(), nullptr);
    auto* panels =
        dynamic_cast<JuceKestavoLib::MsegPanelManager*>(builder->FindRegisteredAction("Panels"));
    ASSERT_NE(panels, nullptr);
    EXPECT_EQ(panels->GetPanels().size(), 2u);
    // The first visible preset sits in the only slot; the second waits off the strip.
    SmartComponent* first = builder->FindRegisteredComponent("Strip_Preset1");
    SmartComponent* second = builder->FindRegisteredComponent("Strip_Preset2");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(first->getBounds(), juce::Rectangle<int>(30, 0, 170, 40));
    // The host selects the first envelope: the panel manager shows one of the two panels, by
    // the envelope's flag.
    const ParamId selector = Id("LfoWave");
    const int32_t items = panels->GetParamValueCount(static_cast<int32_t>(selector));
    ASSERT_GE(items, 3);
    ASSERT_EQ(mController->setParamNormalized(selector, 1.0 / (items - 1)), Steinberg::kResultOk);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(panels->GetSelectedEnvelope(), 0);
    EXPECT_EQ(strip->GetTargetIndex(), 0);
    const bool drawn = mController->GetParamValue(Id("VcfRes")) > 0.0f;
    EXPECT_EQ(builder->FindRegisteredComponent("Drawn")->isVisible(), drawn);
    EXPECT_EQ(builder->FindRegisteredComponent("Simple")->isVisible(), !drawn);

    // What the user sees: the shown panel above the strip, its first preset in the slot.
    const juce::Image shot = PaintOnBlack(root);
    KeepShot(shot, "msegpresetbrowser-strip.png");
    EXPECT_EQ(shot.getPixelAt(100, 240), juce::Colour(0xFF40C0FFu)) << "preset 1 in the slot";
    EXPECT_EQ(shot.getPixelAt(250, 240), juce::Colour(0xFF000000u)) << "preset 2 off the strip";
    EXPECT_EQ(shot.getPixelAt(200, 100), juce::Colour(drawn ? 0xFF402030u : 0xFF203040u));

    int announced = 0;
    auto* presetLoaded = Kestavo::TestSupport::SignalOf<void()>(*strip, "PresetLoaded");
    ASSERT_NE(presetLoaded, nullptr);
    presetLoaded->connect([&announced] { ++announced; });
    const int before = history.GetSize();
    gUndoNow += 5000 * kUndoMs;
    const juce::Time now = juce::Time::getCurrentTime();
    const juce::MouseEvent click(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f},
                                 juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, first, first, now, {5.0f, 5.0f}, now, 1, false);
    first->mouseDown(click);
    first->mouseUp(click.withNewPosition(juce::Point<float>(5.0f, 5.0f)));
    ASSERT_EQ(managers[0]->mLoads.size(), 1u);
    EXPECT_EQ(managers[0]->mLoads[0].mPreset, 0u);
    EXPECT_EQ(managers[0]->mLoads[0].mTarget, strip->GetTargetIndex());
    EXPECT_EQ(announced, 1);
    ASSERT_EQ(history.GetSize(), before + 1);
    EXPECT_EQ(history.GetDescription(history.GetCurrentIndex()), "MSEG Envelope : Preset Load");
    EXPECT_FALSE(history.IsInTransaction());

    gUndoNow += 5000 * kUndoMs;
    history.Undo();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(history.GetCurrentIndex(), before);
    EXPECT_EQ(managers[0]->mLoads.size(), 1u);
}

TEST_F(JucedUIBuilderTest, ALocalPresetOfTwoParametersIsSavedListedAndLoadedAsOneUndoStep)
{
    UndoSystem& history = BaseControllerTestAccess::GetUndoHistory(*mController);
    gUndoNow = 3'000'000 * kUndoMs;
    history.SetClock([] { return gUndoNow; });
    mController->SetUndoActive(true, false);
    Kestavo::TestSupport::TempFolder folder;
    // The factory presets below a resources folder of the test's own, the user's below a data
    // root of its own.
    Resources& resources = Resources::GetInstance();
    const std::string previous = resources.GetResourcesFolder();
    ::setenv("VELTRANE_DATA_ROOT", (folder.Path() / "data").c_str(), 1);
    Resources::ReleaseInstance();
    Resources::GetInstance().EnsureInitialized();
    Resources::GetInstance().SetResourcesFolder((folder.Path() / "res").string());

    struct Restore
    {
        std::string mFolder;

        ~Restore()
        {
            ::unsetenv("VELTRANE_DATA_ROOT");
            Resources::ReleaseInstance();
            Resources::GetInstance().SetResourcesFolder(mFolder);
        }
    } restore{previous};

    SmartComponent root("Root");
    root.setBounds(0, 0, 400, 300);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    const std::string gui = folder.Write("lpm_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="400" h="300"/>
        <actions>
          <localpresetmanager title="Filter Presets" extension="flt" path="filter">
            <controlled-block>
              <controlled param="VcfCutoff"/><controlled param="LfoDelay"/>
            </controlled-block>
          </localpresetmanager>
        </actions></root>)");
    ASSERT_TRUE(builder->BuildUI(gui, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* manager = dynamic_cast<JuceKestavoLib::LocalPresetManager*>(
        builder->FindRegisteredAction("Filter Presets"));
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetPresetCount(), 0u);

    ASSERT_EQ(mController->setParamNormalized(Id("VcfCutoff"), 0.25), Steinberg::kResultOk);
    ASSERT_EQ(mController->setParamNormalized(Id("LfoDelay"), 0.75), Steinberg::kResultOk);
    ASSERT_TRUE(manager->SavePreset("Warm", 0, true)) << manager->GetErrorText();
    EXPECT_EQ(manager->GetUserNames(), std::vector<std::string>{"Warm"});
    const std::string text =
        Kestavo::TestSupport::TempFolder::Read(manager->GetUserFolder() / "Warm.flt");
    EXPECT_NE(text.find(R"(<size nb-params="2"/>)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(<param id="0" value="0.250000"/>)"), std::string::npos) << text;

    ASSERT_EQ(mController->setParamNormalized(Id("VcfCutoff"), 0.5), Steinberg::kResultOk);
    ASSERT_EQ(mController->setParamNormalized(Id("LfoDelay"), 0.5), Steinberg::kResultOk);
    gUndoNow += 5000 * kUndoMs;
    const int before = history.GetCurrentIndex();
    ASSERT_TRUE(manager->LoadPreset(0, 0)) << manager->GetErrorText();
    EXPECT_NEAR(mController->GetParamValue(Id("VcfCutoff")), 0.25f, 1e-6f);
    EXPECT_NEAR(mController->GetParamValue(Id("LfoDelay")), 0.75f, 1e-6f);
    EXPECT_EQ(history.GetCurrentIndex(), before + 1);
    EXPECT_EQ(history.GetDescription(history.GetCurrentIndex()), "Load Warm");
    EXPECT_FALSE(history.IsInTransaction());
    EXPECT_FALSE(mController->GetPresetManager()->IsLocalPresetLoading());

    gUndoNow += 5000 * kUndoMs;
    history.Undo();
    EXPECT_NEAR(mController->GetParamValue(Id("VcfCutoff")), 0.5f, 1e-6f);
    EXPECT_NEAR(mController->GetParamValue(Id("LfoDelay")), 0.5f, 1e-6f);
}

TEST_F(JucedUIBuilderTest, AnEnvelopePresetLoadsThroughTheLocalPresetManagerInOneUndoStep)
{
    UndoSystem& history = BaseControllerTestAccess::GetUndoHistory(*mController);
    gUndoNow = 4'000'000 * kUndoMs;
    history.SetClock([] { return gUndoNow; });
    mController->SetUndoActive(true, false);
    Kestavo::TestSupport::TempFolder folder;
    folder.Write("resources/env/Factory/Warm.env",
                 R"(<rootnode><protection flag="Factory"/><size nb-params="1"/>)"
                 R"(<param id="0" value="0.750000"/></rootnode>)");
    Resources& resources = Resources::GetInstance();
    const std::string previous = resources.GetResourcesFolder();
    ::setenv("VELTRANE_DATA_ROOT", (folder.Path() / "data").c_str(), 1);
    Resources::ReleaseInstance();
    Resources::GetInstance().EnsureInitialized();
    Resources::GetInstance().SetResourcesFolder((folder.Path() / "res").string());

    struct Restore
    {
        std::string mFolder;

        ~Restore()
        {
            ::unsetenv("VELTRANE_DATA_ROOT");
            Resources::ReleaseInstance();
            Resources::GetInstance().SetResourcesFolder(mFolder);
        }
    } restore{previous};

    SmartComponent root("Root");
    root.setBounds(0, 0, 400, 300);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    const std::string gui = folder.Write("mseg_lpm_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="400" h="300">
          <message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
            <label title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
            <label title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
            <ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>
          </message-popup>
          <msegpresetbrowser title="Strip" x="0" y="220" w="400" h="40" param="LfoWave">
            <ibutton title="Strip_ScrollLeft" x="0" y="0" w="20" h="40"/>
            <ibutton title="Strip_ScrollRight" x="380" y="0" w="20" h="40"/>
            <smartcomponent title="Strip_Slot1" x="30" y="0" w="170" h="40"/>
            <smartcomponent title="Strip_Preset1" x="0" y="0" w="10" h="10"/>
          </msegpresetbrowser>
        </components>
        <actions>
          <localpresetmanager title="Envelope Presets" handler="Strip" extension="env"
                              path="env" history-description="Envelope">
            <controlled-block><controlled param="VcfCutoff"/></controlled-block>
            <controlled-block><controlled param="VcfCutoff"/></controlled-block>
          </localpresetmanager>
        </actions></root>)");
    ASSERT_TRUE(builder->BuildUI(gui, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* strip =
        dynamic_cast<JuceKestavoLib::MsegPresetBrowser*>(builder->FindRegisteredComponent("Strip"));
    ASSERT_NE(strip, nullptr);
    auto* manager = dynamic_cast<JuceKestavoLib::LocalPresetManager*>(
        builder->FindRegisteredAction("Envelope Presets"));
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(strip->mManager, manager);
    ASSERT_EQ(manager->GetFactoryPresetCount(), 1u);
    const ParamId selector = Id("LfoWave");
    const int32_t items = strip->GetParamValueCount(static_cast<int32_t>(selector));
    ASSERT_EQ(mController->setParamNormalized(selector, items > 1 ? 1.0 / (items - 1) : 0.0),
              Steinberg::kResultOk);
    ASSERT_EQ(mController->setParamNormalized(Id("VcfCutoff"), 0.25), Steinberg::kResultOk);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    ASSERT_GE(strip->GetTargetIndex(), 0);
    ASSERT_LT(strip->GetTargetIndex(), 2);

    SmartComponent* first = builder->FindRegisteredComponent("Strip_Preset1");
    ASSERT_NE(first, nullptr);
    const int before = history.GetCurrentIndex();
    gUndoNow += 5000 * kUndoMs;
    const juce::Time now = juce::Time::getCurrentTime();
    const juce::MouseEvent click(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f},
                                 juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, first, first, now, {5.0f, 5.0f}, now, 1, false);
    first->mouseDown(click);
    first->mouseUp(click);
    EXPECT_EQ(manager->GetErrorText(), "No error.");
    EXPECT_NEAR(mController->GetParamValue(Id("VcfCutoff")), 0.75f, 1e-6f);
    // The strip's step holds the manager's changes.
    EXPECT_EQ(history.GetCurrentIndex(), before + 1);
    EXPECT_EQ(history.GetDescription(history.GetCurrentIndex()), "MSEG Envelope : Preset Load");
    EXPECT_FALSE(history.IsInTransaction());

    gUndoNow += 5000 * kUndoMs;
    history.Undo();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_NEAR(mController->GetParamValue(Id("VcfCutoff")), 0.25f, 1e-6f);
    EXPECT_EQ(history.GetCurrentIndex(), before);
}

TEST_F(JucedUIBuilderTest, AHistogramOfThePluginsBuilderDrawsTheResonatorGains)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 400, 200);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("histogram_gui.xml", R"(<root syntax_version="2">
        <sharedcomponents>
          <messagemanager x="0" y="180" w="200" h="20" show-description="0"/>
        </sharedcomponents>
        <components x="0" y="0" w="400" h="200">
          <autoscroll-label title="Toolbar_bottom_Description" x="0" y="160" w="300" h="20"/>
          <histogram title="Harmonics" x="0" y="0" w="90" h="60" bars-count="3"
                     bg-color="#FF101010" fg-color="#FF40C0FF">
            <multiple_params param="Resonator Gain 1"/>
            <multiple_params param="Resonator Gain 2"/>
            <multiple_params param="Resonator Gain 3"/>
          </histogram>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* histogram =
        dynamic_cast<JuceKestavoLib::Histogram*>(builder->FindRegisteredComponent("Harmonics"));
    ASSERT_NE(histogram, nullptr);
    const ParamId gains[] = {Id("Resonator Gain 1"), Id("Resonator Gain 2"),
                             Id("Resonator Gain 3")};

    // The sawtooth's spectrum, as the host hears it.
    mHost.TakeCalls();
    JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
    ASSERT_TRUE(histogram->GetSlot("SawtoothHarmonics", entry));
    boost::any_cast<std::function<void()>>(entry.value)();
    EXPECT_FLOAT_EQ(mController->GetParamValue(gains[0]), 1.0f);
    EXPECT_FLOAT_EQ(mController->GetParamValue(gains[1]), 0.5f);
    EXPECT_NEAR(mController->GetParamValue(gains[2]), 1.0f / 3.0f, 1e-6f);
    const juce::Image picture = PaintOnBlack(*histogram);
    KeepShot(picture, "histogram_resonator.png");
    // Bar 3 (x 61 .. 88) stands a third high above the baseline; its track above it.
    EXPECT_EQ(picture.getPixelAt(70, 50), juce::Colour(0xFF40C0FFu));
    EXPECT_NE(picture.getPixelAt(70, 30), juce::Colour(0xFF40C0FFu));

    // A drag on the second bar is one gesture of its gain.
    const auto event = [&](float x, float y)
    {
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {x, y},
                                juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, histogram, histogram, now, {x, y}, now, 1, false);
    };
    mHost.TakeCalls();
    histogram->mouseDown(event(45.0f, 30.0f));
    histogram->mouseDrag(event(45.0f, 15.0f));
    histogram->mouseUp(event(45.0f, 15.0f));
    const auto calls = mHost.TakeCalls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().kind, 'b');
    EXPECT_EQ(calls.back().kind, 'e');
    for (const auto& call : calls)
    {
        EXPECT_EQ(call.id, static_cast<Steinberg::Vst::ParamID>(gains[1]));
    }
    EXPECT_FLOAT_EQ(mController->GetParamValue(gains[1]), 0.75f);

    // Its tip, made as the mouse moves, is shown by the message bar.
    auto* texts =
        dynamic_cast<JuceKestavoLib::TextTooltipManager*>(builder->GetTextTooltipManager());
    ASSERT_NE(texts, nullptr);
    EXPECT_TRUE(texts->IsWatched(histogram));
    auto* bar = dynamic_cast<JuceKestavoLib::MessageManager*>(
        builder->FindRegisteredComponent("Message Manager"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetDescriptionLabel(), nullptr);
    histogram->mouseMove(event(75.0f, 30.0f));
    histogram->mouseEnter(event(75.0f, 30.0f));
    EXPECT_EQ(bar->GetDescriptionLabel()->GetText(), "Harmonic 3 Level: 0.333");
    histogram->mouseExit(event(75.0f, 30.0f));
}

TEST_F(JucedUIBuilderTest, APencilDragOverTheStepSequencerIsOneHostGesturePerStep)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 400, 200);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("sequencer_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="400" h="200">
          <step-sequencer title="Steps" x="0" y="0" w="100" h="100" max-step="4" min-step="4"
                          grid-color="#FF606060" current-color="#FFFF8000" link="0" accent="0">
            <multiple_params param="VelGain"/><multiple_params param="VelLpf"/>
            <knob title="S1" x="0" y="0" w="25" h="100" param="VcfCutoff" style="kVerticalBar"
                  fg-color="#FF40C0FF"/>
            <knob title="S2" x="25" y="0" w="25" h="100" param="VcfRes" style="kVerticalBar"
                  fg-color="#FF40C0FF"/>
            <knob title="S3" x="50" y="0" w="25" h="100" param="VcfEnv" style="kVerticalBar"
                  fg-color="#FF40C0FF"/>
            <knob title="S4" x="75" y="0" w="25" h="100" param="VcfMod" style="kVerticalBar"
                  fg-color="#FF40C0FF"/>
          </step-sequencer>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* sequencer =
        dynamic_cast<JuceKestavoLib::StepSequencer*>(builder->FindRegisteredComponent("Steps"));
    ASSERT_NE(sequencer, nullptr);
    SmartComponent* first = builder->FindRegisteredComponent("S1");
    ASSERT_NE(first, nullptr);
    const ParamId steps[] = {Id("VcfCutoff"), Id("VcfRes"), Id("VcfEnv"), Id("VcfMod")};

    // Events go to the pressed knob, in its coordinates.
    const auto event = [&](float x, float y)
    {
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {x, y},
                                juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, first, first, now, {12.0f, 80.0f}, now, 1, x != 12.0f);
    };
    mHost.TakeCalls();
    first->mouseDown(event(12.0f, 80.0f));
    first->mouseDrag(event(37.0f, 60.0f));
    first->mouseDrag(event(62.0f, 40.0f));
    first->mouseDrag(event(87.0f, 20.0f));
    first->mouseUp(event(87.0f, 20.0f));
    const auto calls = mHost.TakeCalls();
    const float expected[] = {0.2f, 0.4f, 0.6f, 0.8f};
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(mController->GetParamValue(steps[i]), expected[i], 0.01f);
        std::string kinds;
        for (const auto& call : calls)
        {
            if (call.id == static_cast<Steinberg::Vst::ParamID>(steps[i]))
            {
                kinds += call.kind;
            }
        }
        EXPECT_EQ(kinds.front(), 'b');
        EXPECT_EQ(kinds.back(), 'e');
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 'b'), 1);
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 'e'), 1);
        EXPECT_NE(kinds.find('p'), std::string::npos);
    }
    const juce::Image picture = PaintOnBlack(*sequencer);
    KeepShot(picture, "step_sequencer_plugin.png");
    EXPECT_EQ(picture.getPixelAt(87, 90), juce::Colour(0xFF40C0FFu)) << "the fourth bar";
}
} // namespace Kestavo::ZuzevuvEda::TestSupport

namespace Kestavo::ZuzevuvEda::TestSupport
{
TEST_F(JucedUIBuilderTest, AnEnvelopeMixerOfThePluginsBuilderDragsItsPointAsOneHostGesture)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 117, 117);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const char* const names[] = {"VcfCutoff",  "VcfRes",  "VcfMod",   "VcfEnv",  "VcfAttack",
                                 "VcfRelease", "LfoRate", "LfoDelay", "LfoFade", "VibDepth"};
    std::string entries;
    for (const char* name : names)
    {
        entries += std::string(R"(<multiple_params param=")") + name + R"("/>)";
    }
    const std::string path =
        folder.Write("envelopemixer_gui.xml",
                     R"(<root syntax_version="2"><components x="0" y="0" w="117" h="117">
             <envelopemixer title="Mixer" x="0" y="0" w="117" h="117" line-color="#FF40C0FF">)" +
                         entries + "</envelopemixer></components></root>");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* mixer =
        dynamic_cast<JuceKestavoLib::EnvelopeMixer*>(builder->FindRegisteredComponent("Mixer"));
    ASSERT_NE(mixer, nullptr);
    // A path from the left corner to the bottom one; point 2 at the centre.
    const float values[] = {0.0f, 0.0f, 0.5f, 0.0f, 0.5f, 0.5f, 1.0f, 1.0f, 0.0f, 1.0f};
    for (size_t i = 0; i < 10; ++i)
    {
        ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, Id(names[i]),
                                               ParamValue(values[i])));
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    ASSERT_EQ(mixer->ToPixel(mixer->GetPoint(2)), juce::Point<int>(58, 58));

    const juce::Point<float> from(58.5f, 58.5f);
    const auto event = [&](juce::Point<float> where)
    {
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), where,
                                juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, mixer, mixer, now, from, now, 1, where != from);
    };
    mHost.TakeCalls();
    mixer->mouseDown(event(from));
    // Up and to the right, towards the top corner (1, 0).
    const juce::Point<float> to = from + juce::Point<float>(12.0f, -24.0f);
    mixer->mouseDrag(event(from + juce::Point<float>(6.0f, -12.0f)));
    mixer->mouseDrag(event(to));
    mixer->mouseUp(event(to));
    const ParamId x = Id("VcfAttack");
    const ParamId y = Id("VcfRelease");
    const auto calls = mHost.TakeCalls();
    ASSERT_GE(calls.size(), 6u);
    EXPECT_EQ(calls[0].kind, 'b');
    EXPECT_EQ(calls[0].id, x);
    EXPECT_EQ(calls[1].kind, 'b');
    EXPECT_EQ(calls[1].id, y);
    for (size_t i = 2; i + 2 < calls.size(); ++i)
    {
        EXPECT_EQ(calls[i].kind, 'p');
        EXPECT_TRUE(calls[i].id == x || calls[i].id == y) << calls[i].id;
    }
    EXPECT_EQ(calls[calls.size() - 2].kind, 'e');
    EXPECT_EQ(calls[calls.size() - 2].id, x);
    EXPECT_EQ(calls.back().kind, 'e');
    EXPECT_EQ(calls.back().id, y);
    const juce::Point<float> moved = mixer->FromPointer(to) - mixer->FromPointer(from);
    EXPECT_NEAR(mController->GetParamValue(x), 0.5f + moved.x, 1e-4f);
    EXPECT_NEAR(mController->GetParamValue(y), 0.5f + moved.y, 1e-4f);
    EXPECT_GT(mController->GetParamValue(x), 0.5f);
    EXPECT_LT(mController->GetParamValue(y), 0.5f);
    // The point is drawn where the parameters now put it.
    EXPECT_NEAR(mixer->GetPoint(2).x, mController->GetParamValue(x), 1e-6f);
    KeepShot(PaintOnBlack(root), "envelopemixer.png");
}

TEST_F(JucedUIBuilderTest, ARibbonOfThePluginsBuilderBendsThePitchAndSpringsBackAtTheRelease)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 201, 20);
    root.setVisible(true);
    // The thumb is a 20-pixel frame of the test's strips.
    const StripFolder strips;
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("ribbon_gui.xml", R"(<root syntax_version="2">
        <components x="0" y="0" w="201" h="20">
          <ribbon title="Bend" x="0" y="0" w="201" h="20" param="VST3_PitchBend"
                  image="images/knob_41.png"/>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* ribbon = dynamic_cast<JuceKestavoLib::Ribbon*>(builder->FindRegisteredComponent("Bend"));
    ASSERT_NE(ribbon, nullptr);
    const ParamId bend = Id("VST3_PitchBend");
    EXPECT_EQ(ribbon->GetController(static_cast<int32_t>(bend)).GetModelName(), "Pitch Bend");

    const auto event = [&](float x)
    {
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {x, 10.0f},
                                juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, ribbon, ribbon, now, {100.0f, 10.0f}, now, 1, x != 100.0f);
    };
    mHost.TakeCalls();
    ribbon->mouseDown(event(100.0f));
    for (float x = 125.0f; x <= 200.0f; x += 25.0f)
    {
        ribbon->mouseDrag(event(x));
    }
    EXPECT_FLOAT_EQ(mController->GetParamValue(bend), 0.75f);
    EXPECT_TRUE(ribbon->GetThumbLeft().has_value());
    KeepShot(PaintOnBlack(root), "ribbon-bent.png");
    ribbon->mouseUp(event(200.0f));
    EXPECT_FLOAT_EQ(mController->GetParamValue(bend), 0.5f);
    const auto calls = mHost.TakeCalls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().kind, 'b');
    EXPECT_EQ(calls.front().id, bend);
    EXPECT_EQ(calls.back().kind, 'e');
    std::vector<double> values;
    for (const auto& call : calls)
    {
        if (call.kind == 'p')
        {
            EXPECT_EQ(call.id, bend);
            values.push_back(call.value);
        }
    }
    ASSERT_FALSE(values.empty());
    EXPECT_NEAR(*std::max_element(values.begin(), values.end()), 0.75, 1e-6);
    EXPECT_NEAR(values.back(), 0.5, 1e-6) << "the host hears the spring back";
    ribbon->timerCallback();
    EXPECT_FALSE(ribbon->GetThumbLeft().has_value());
}
} // namespace Kestavo::ZuzevuvEda::TestSupport

namespace Kestavo::ZuzevuvEda::TestSupport
{
TEST_F(JucedUIBuilderTest, AnADSREnvelopeOfThePluginsBuilderMovesItsPointsWhenTheAttackChanges)
{
    SmartComponent root("Root");
    root.setBounds(0, 0, 300, 100);
    root.setVisible(true);
    auto builder = MakeBuilderFor(root);
    Kestavo::TestSupport::TempFolder folder;
    const std::string path = folder.Write("adsrenvelope_gui.xml",
                                          R"(<root syntax_version="2">
        <components x="0" y="0" w="300" h="100">
          <adsrenvelope title="Env" x="0" y="0" w="300" h="100">
            <multiple_params param="VcfAttack" title="attack"/>
            <multiple_params param="VcfCutoff" title="decay"/>
            <multiple_params param="VcfRes" title="sustain"/>
            <multiple_params param="VcfRelease" title="release"/>
          </adsrenvelope>
        </components></root>)");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* envelope =
        dynamic_cast<JuceKestavoLib::ADSREnvelope*>(builder->FindRegisteredComponent("Env"));
    ASSERT_NE(envelope, nullptr);
    const ParamId attack = Id("VcfAttack");
    const ParamId release = Id("VcfRelease");
    EXPECT_EQ(envelope->GetController(static_cast<int32_t>(attack)).GetModelName(),
              "Filter Attack");
    EXPECT_EQ(envelope->GetController(static_cast<int32_t>(release)).GetModelName(),
              "Filter Release");

    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, attack, ParamValue(0.0f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    std::array<int, 5> before{};
    for (size_t point = 0; point < 5; ++point)
    {
        before[point] = envelope->CentreOf(point).x;
    }
    ASSERT_TRUE(mController->SetParamValue(ChangeSource::kController, attack, ParamValue(1.0f)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    // The attack takes one whole slot of the three: points 2 to 4 move 100 pixels right.
    EXPECT_EQ(envelope->CentreOf(1).x, before[1]);
    for (size_t point = 2; point < 5; ++point)
    {
        EXPECT_EQ(envelope->CentreOf(point).x, before[point] + 100) << point;
    }
    KeepShot(PaintOnBlack(root), "adsrenvelope.png");
}

TEST_F(JucedUIBuilderTest, TheSampleBrowserStoresTheClickedSampleInItsParameter)
{
    // A short root: the parameter holds 32 bytes.
    const std::filesystem::path root =
        std::filesystem::path("/tmp") / ("vsb" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Factory" / "S");
    std::ofstream(root / "Factory" / "S" / "a.wav") << "RIFF";
    Kestavo::TestSupport::MemorySamplesManager manager({}, root.string());
    Kestavo::TestSupport::TempFolder folder;
    SmartTest::TestRootView view;
    view.setBounds(0, 0, 600, 400);
    auto builder = MakeBuilderFor(view);
    builder->GetShared().SetSamplesManager(&manager);
    const std::string path =
        folder.Write("browser_gui.xml", std::string(R"(<root syntax_version="2"><components x="0"
            y="0" w="600" h="400">)") + kSampleBrowserElement +
                                            "</components></root>");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* browser =
        dynamic_cast<JuceKestavoLib::SampleBrowser*>(builder->FindRegisteredComponent("T"));
    ASSERT_NE(browser, nullptr);
    EXPECT_FALSE(browser->isVisible());
    Kestavo::TestSupport::SlotOf<void(const std::string&)>(*browser, "OpenComponent")("");
    ASSERT_TRUE(browser->isVisible());
    JuceKestavoLib::SampleList* list = browser->GetSampleList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetRows().size(), 2u) << "the default row and a.wav";
    JuceKestavoLib::SampleBrowserItem& row = *list->GetRows()[1];
    const juce::Point<float> centre = row.getLocalBounds().getCentre().toFloat();
    const juce::Time now = juce::Time::getCurrentTime();
    const juce::MouseEvent click(
        juce::Desktop::getInstance().getMainMouseSource(), centre, {},
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &row, &row, now, centre, now, 1, false);
    row.mouseDown(click);
    row.mouseUp(click);
    const std::string stored = (root / "Factory" / "S" / "a.wav").string();
    const auto controller =
        builder->CreateParameterController(static_cast<uint32_t>(Id("__Macro1_Name")));
    const std::string text = controller->GetDataAsString();
    EXPECT_EQ(text.substr(0, text.find('\0')), stored);
    EXPECT_EQ(browser->GetCurrentName(), "a");
    std::filesystem::remove_all(root);
}

TEST_F(JucedUIBuilderTest, TheNewSampleBrowserStoresTheClickedSampleInItsParameter)
{
    // A short root: the parameter holds 32 bytes.
    const std::filesystem::path root =
        std::filesystem::path("/tmp") / ("vnb" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Factory" / "S");
    std::ofstream(root / "Factory" / "S" / "a.wav") << "RIFF";
    Kestavo::TestSupport::MemorySamplesManager manager({}, root.string());
    Kestavo::TestSupport::TempFolder folder;
    SmartTest::TestRootView view;
    view.setBounds(0, 0, 600, 400);
    auto builder = MakeBuilderFor(view);
    builder->GetShared().SetSamplesManager(&manager);
    const std::string path =
        folder.Write("new_browser_gui.xml", std::string(R"(<root syntax_version="2"><components
            x="0" y="0" w="600" h="400">)") + kNewSampleBrowserElement +
                                                "</components></root>");
    ASSERT_TRUE(builder->BuildUI(path, std::string(), std::string(), false, nullptr))
        << builder->GetErrorText();
    auto* browser =
        dynamic_cast<JuceKestavoLib::NewSampleBrowser*>(builder->FindRegisteredComponent("T"));
    ASSERT_NE(browser, nullptr);
    // The macro's name is no path below the root: an empty value stands for the default sample.
    browser->SetValueFromData(Id("__Macro1_Name"), nullptr, 0, true);
    EXPECT_EQ(browser->GetCurrentBank(), "S");
    browser->ShowComponent();
    JuceKestavoLib::NewSampleList* list = browser->GetSampleList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetRows().size(), 2u) << "the no-sample row and a.wav";
    JuceKestavoLib::NewSampleBrowserItem& row = *list->GetRows()[1];
    const juce::Point<float> centre = row.getLocalBounds().getCentre().toFloat();
    const juce::Time now = juce::Time::getCurrentTime();
    const juce::MouseEvent click(
        juce::Desktop::getInstance().getMainMouseSource(), centre, {},
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &row, &row, now, centre, now, 1, false);
    row.mouseDown(click);
    row.mouseUp(click);
    const std::string stored = (root / "Factory" / "S" / "a.wav").string();
    const auto controller =
        builder->CreateParameterController(static_cast<uint32_t>(Id("__Macro1_Name")));
    const std::string text = controller->GetDataAsString();
    EXPECT_EQ(text.substr(0, text.find('\0')), stored);
    EXPECT_EQ(browser->GetCurrentSamplePath(), stored);
    EXPECT_EQ(list->GetSelectedIndex(true), 1) << "the stored path comes back as the selection";
    KeepShot(PaintOnBlack(view), "newsamplebrowser.png");
    std::filesystem::remove_all(root);
}
} // namespace Kestavo::ZuzevuvEda::TestSupport
