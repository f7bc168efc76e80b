/*
 * Maps GUI element names to the widget class and construction form the factory uses, with the
 * lookup structure built at compile time. SortByHash hashes each row of kWidgetTags and orders the
 * results into kSortedHashes; FindWidgetTag hashes the requested name the same way, searches that
 * order and follows the stored row index back to the table. The static assertions guard what the
 * search relies on, above all that no two tags share a hash. Slider view names are kept apart in
 * their own short list, which IsSliderViewTag scans directly.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
// How the widget factory constructs the class of a tag.
enum class WidgetForm : uint8_t
{
    // Rows that name the same class also use the same form: "button" and "icon-button" both
    // construct Button this way. The enumerators' numeric order is not used in this header.
    A, // the class's creation function with (node, name, SShared)
    B, // with the MIDI assignment manager
    C, // with the preset manager
    D, // from the name alone, or the node and the name
    E, // built inline from the name, nothing read from the element
    F, // top-level components: name and flags, then the top-level attributes
    G, // parameter-bound widgets built inline from the "param" attributes
    H, // filled components built from their filled-component attributes
};

// One element name the widget factory knows.
struct WidgetTagRow
{
    // The lookup key, matched byte for byte, so letter case counts: "MCBDispatcher" is found and
    // "mcbdispatcher" is not. It views a string literal, whose storage lasts for the whole
    // program.
    std::string_view mTag;
    // Not unique, unlike the tag: "fader" and "knob" both give "Slider", and "label" and
    // "smartcomponent" both give "SmartComponent". A search by class name could therefore match
    // several rows.
    std::string_view mClass;
    // Independent of the flag below: "joystick" and "knob" share a form, yet only "joystick" has
    // its child elements built.
    WidgetForm mForm;
    // False: the factory builds no child elements of the widget as components.
    bool mBuildsChildren;
};

// The factory's tag hash: djb2 over the bytes taken as signed 8-bit values, wrapping in unsigned
// 64-bit arithmetic (a byte above 0x7F therefore subtracts).
constexpr uint64_t HashWidgetTag(std::string_view tag) noexcept
{
    // The starting value is also the hash of an empty text, since the loop then never runs.
    // FindWidgetTag turns empty names away before they get here.
    uint64_t hash = 5381;
    for (const char c : tag)
    {
        // For "led" the value goes from 5381 to 177681, then 5863574, then 193498042. The cast
        // through signed char fixes the sign on platforms where plain char is unsigned; the byte
        // 0xC3 counts as -61 everywhere. Widening to 64 bits before the unsigned cast turns that
        // into a wrapping subtraction.
        hash =
            hash * 33u + static_cast<uint64_t>(static_cast<int64_t>(static_cast<signed char>(c)));
    }
    // ASCII names of eleven or more characters have already wrapped past 2^64 here. Unsigned
    // wrapping is well defined, so the compile-time and run-time results agree.
    return hash;
}

// Sizes the tag table and the sorted index and bounds the loops and the search below. Adding or
// removing a row means changing this number and the one in the first static assertion together;
// more initializers than this do not compile.
inline constexpr size_t kWidgetTagCount = 236;

// Every tag of the widget factory. The last six are this product's own: a second text box tag,
// the two MSEG regeneration editors, the file browser's toolbar and separator, and the tutorial
// zone selection.
inline constexpr std::array<WidgetTagRow, kWidgetTagCount> kWidgetTags{{
    WidgetTagRow{"label", "SmartComponent", WidgetForm::E, true},
    WidgetTagRow{"smartcomponent", "SmartComponent", WidgetForm::E, true},
    WidgetTagRow{"tuto_title", "SmartComponent", WidgetForm::E, true},
    WidgetTagRow{"aboutpanel", "AboutPanel", WidgetForm::F, true},
    WidgetTagRow{"cpumeter", "CpuMeter", WidgetForm::G, true},
    WidgetTagRow{"modulation_drag_dest", "ModulationDragDestComponent", WidgetForm::A, true},
    WidgetTagRow{"modulation_drag_source_display", "ModulationDragSourceDisplay", WidgetForm::D,
                 true},
    WidgetTagRow{"autoscroll-label", "AutoScrollLabel", WidgetForm::A, true},
    WidgetTagRow{"circularstatusbar", "CircularStatusBar", WidgetForm::A, true},
    WidgetTagRow{"curve-editor", "CurveEditor", WidgetForm::G, true},
    WidgetTagRow{"dialog", "KestavoDialog", WidgetForm::A, true},
    WidgetTagRow{"message-popup", "MessagePopup", WidgetForm::F, true},
    WidgetTagRow{"okcanceldialog", "OkCancelDialog", WidgetForm::D, true},
    WidgetTagRow{"progressbar", "ProgressBar", WidgetForm::G, true},
    WidgetTagRow{"resizablecornercomponent", "ResizableCornerComponent", WidgetForm::A, true},
    WidgetTagRow{"scalecornercomponent", "ScaleCornerComponent", WidgetForm::A, true},
    WidgetTagRow{"statusbar", "StatusBar", WidgetForm::G, true},
    WidgetTagRow{"toplevel", "ATopLevelComponent", WidgetForm::F, true},
    WidgetTagRow{"window", "AWindow", WidgetForm::F, true},
    WidgetTagRow{"button", "Button", WidgetForm::A, true},
    WidgetTagRow{"buttoncontrolled", "ButtonControlled", WidgetForm::G, true},
    WidgetTagRow{"cablemanager", "CableManager", WidgetForm::A, true},
    WidgetTagRow{"circularbutton", "CircularButton", WidgetForm::B, true},
    WidgetTagRow{"codebox", "CodeBox", WidgetForm::A, true},
    WidgetTagRow{"combobox", "Combobox", WidgetForm::B, true},
    WidgetTagRow{"combobox-custom", "ComboboxCustom", WidgetForm::B, true},
    WidgetTagRow{"dropcomponentmousegroup", "DropComponentMouseGroup", WidgetForm::E, true},
    WidgetTagRow{"dynalist", "DynaList", WidgetForm::A, true},
    WidgetTagRow{"editablebutton", "EditableButton", WidgetForm::A, true},
    WidgetTagRow{"flex-horizontal", "Flex", WidgetForm::A, true},
    WidgetTagRow{"flex-vertical", "Flex", WidgetForm::A, true},
    WidgetTagRow{"icon-button", "Button", WidgetForm::A, true},
    WidgetTagRow{"icon-buttoncontrolled", "ButtonControlled", WidgetForm::G, true},
    WidgetTagRow{"paramtext", "ParamTextDisplay", WidgetForm::A, true},
    WidgetTagRow{"sclist", "SCList", WidgetForm::A, true},
    WidgetTagRow{"smartcomponentmousegroup", "SmartComponentMouseGroup", WidgetForm::E, true},
    WidgetTagRow{"smartsearchbar", "SmartSearchBar", WidgetForm::A, true},
    WidgetTagRow{"textbox", "TextBoxControlled", WidgetForm::A, true},
    WidgetTagRow{"vumeterclip", "VuMeterClip", WidgetForm::A, true},
    WidgetTagRow{"vumeterpeak", "VuMeterPeakDisplay", WidgetForm::A, true},
    WidgetTagRow{"confirmationbutton", "ConfirmationButton", WidgetForm::B, true},
    WidgetTagRow{"double_fader", "DoubleSlider", WidgetForm::B, false},
    WidgetTagRow{"double_knob", "DoubleSlider", WidgetForm::B, false},
    WidgetTagRow{"fader", "Slider", WidgetForm::B, false},
    WidgetTagRow{"graduation", "GraduationComponent", WidgetForm::E, true},
    WidgetTagRow{"hoverable_knob", "HoverableSlider", WidgetForm::B, false},
    WidgetTagRow{"ibutton", "IButton", WidgetForm::B, true},
    WidgetTagRow{"joystick", "Joystick", WidgetForm::B, true},
    WidgetTagRow{"knob", "Slider", WidgetForm::B, false},
    WidgetTagRow{"modbutton", "ModulableButton", WidgetForm::B, true},
    WidgetTagRow{"opengl_knob", "OpenGLSlider", WidgetForm::G, false},
    WidgetTagRow{"param-label", "ParamLabel", WidgetForm::G, true},
    WidgetTagRow{"scales", "Scales", WidgetForm::A, true},
    WidgetTagRow{"spinner", "Spinner", WidgetForm::A, true},
    WidgetTagRow{"copyblockcomp", "CopyBlockComponent", WidgetForm::C, true},
    WidgetTagRow{"cursor", "Cursor", WidgetForm::A, true},
    WidgetTagRow{"dispersion_panel", "DispersionPanel", WidgetForm::A, true},
    WidgetTagRow{"draggable_slot", "DraggableSlot", WidgetForm::A, true},
    WidgetTagRow{"draggable_slot_container", "DraggableSlotContainer", WidgetForm::A, true},
    WidgetTagRow{"text-layout", "TextLayout", WidgetForm::A, true},
    WidgetTagRow{"undosystemdisplay", "UndoSystemDisplay", WidgetForm::A, true},
    WidgetTagRow{"undosystemdisplaylist", "UndoSystemDisplayList", WidgetForm::A, true},
    WidgetTagRow{"windowresizerbutton", "WindowResizerButton", WidgetForm::A, true},
    WidgetTagRow{"windowresizerbuttoncontrolled", "WindowResizerButtonControlled", WidgetForm::B,
                 true},
    WidgetTagRow{"blurable-component", "BlurableComponent", WidgetForm::A, true},
    WidgetTagRow{"filedroptarget", "FileDropTarget", WidgetForm::A, true},
    WidgetTagRow{"glower", "Glower", WidgetForm::A, true},
    WidgetTagRow{"highlight_overlay", "HighlightOverlay", WidgetForm::A, true},
    WidgetTagRow{"highlightcontainer", "HighlightContainer", WidgetForm::A, true},
    WidgetTagRow{"highlightmenu", "HighlightMenu", WidgetForm::G, true},
    WidgetTagRow{"liveclock", "LiveClock", WidgetForm::G, true},
    WidgetTagRow{"shadower", "Shadower", WidgetForm::A, true},
    WidgetTagRow{"smartcomponentover", "SmartComponentOver", WidgetForm::E, true},
    WidgetTagRow{"copyicon", "CopyIcon", WidgetForm::A, true},
    WidgetTagRow{"file_navigator", "FileNavigator", WidgetForm::A, true},
    WidgetTagRow{"imagevumeter", "ImageVuMeter", WidgetForm::G, true},
    WidgetTagRow{"logger_output", "LoggerOutputView", WidgetForm::A, true},
    WidgetTagRow{"loopablemultisegment", "LoopableMultipointEnvelopEditor", WidgetForm::G, true},
    WidgetTagRow{"multisegment", "BasicMultiPointEnvelopEditor", WidgetForm::G, true},
    WidgetTagRow{"opengl-smartcomponent", "OpenGLRenderedSmartComponent", WidgetForm::E, true},
    WidgetTagRow{"opengl_oscilloscope", "OpenGLOscilloscope", WidgetForm::A, true},
    WidgetTagRow{"oscilloscope", "Oscilloscope", WidgetForm::G, true},
    WidgetTagRow{"partialselector", "PartialSelector", WidgetForm::A, true},
    WidgetTagRow{"softvumeter", "SoftVuMeter", WidgetForm::G, false},
    WidgetTagRow{"vumeter", "VuMeter", WidgetForm::A, true},
    WidgetTagRow{"webbrowser", "WebBrowser", WidgetForm::D, true},
    WidgetTagRow{"zoomablecomponent", "ZoomableComponent", WidgetForm::A, true},
    WidgetTagRow{"zoomableheader", "ZoomableHeader", WidgetForm::A, true},
    WidgetTagRow{"circular-bands-view", "CircularBandsViewer", WidgetForm::A, true},
    WidgetTagRow{"curve-small-view", "CurveSmallView", WidgetForm::G, true},
    WidgetTagRow{"custom-shaped-component", "CustomShapedComponent", WidgetForm::A, true},
    WidgetTagRow{"distortion-screen", "DistortionScreen", WidgetForm::G, true},
    WidgetTagRow{"env-follower-visualizer", "EnvFollowerVisualizer", WidgetForm::A, true},
    WidgetTagRow{"eq_spectrum", "EQSpectrum", WidgetForm::A, true},
    WidgetTagRow{"feedbacktracer", "FeedbackTracer", WidgetForm::A, true},
    WidgetTagRow{"filterscreen_cluster", "ClusterFilterScreen", WidgetForm::A, true},
    WidgetTagRow{"filterscreen_comb", "CombFilterScreen", WidgetForm::A, true},
    WidgetTagRow{"filterscreen_formant", "FormantFilterScreen", WidgetForm::A, true},
    WidgetTagRow{"filterscreen_lofi", "LoFiFilterScreen", WidgetForm::A, true},
    WidgetTagRow{"filterscreen_multimode", "MultiModeBiquadScreen", WidgetForm::A, true},
    WidgetTagRow{"filterscreen_orvex", "OrvexFilterScreen", WidgetForm::A, true},
    WidgetTagRow{"filterscreen_phaser", "PhaserFilterScreen", WidgetForm::A, true},
    WidgetTagRow{"vezoridivevu_rivavov", "ZarizuvAzurodOduviz", WidgetForm::A, true},
    WidgetTagRow{"filterscreen_tarvo", "TarvoFilterScreen", WidgetForm::A, true},
    WidgetTagRow{"glanimatedimage", "GLAnimatedImage", WidgetForm::D, true},
    WidgetTagRow{"grainshapescreen", "GrainShapeScreen", WidgetForm::A, true},
    WidgetTagRow{"lfoscreen", "LfoShapeScreen", WidgetForm::A, true},
    WidgetTagRow{"matrixhighlight", "MatrixHighlight", WidgetForm::A, true},
    WidgetTagRow{"matrixline", "MatrixLine", WidgetForm::B, true},
    WidgetTagRow{"msegpresetbrowser", "MsegPresetBrowser", WidgetForm::A, true},
    WidgetTagRow{"multibandeq", "MultiBandEQ", WidgetForm::A, false},
    WidgetTagRow{"spectrum", "Spectrum", WidgetForm::A, true},
    WidgetTagRow{"streamfeedbacktracer", "StreamFeedbackTracer", WidgetForm::A, true},
    WidgetTagRow{"syncedtimeruler", "SyncedTimeRuler", WidgetForm::A, true},
    WidgetTagRow{"timeruler", "TimeRuler", WidgetForm::A, true},
    WidgetTagRow{"trance-gate-sequencer-editor", "TranceGateSequencerEditor", WidgetForm::A, true},
    WidgetTagRow{"trancegateshapescreen", "TranceGateShapeScreen", WidgetForm::A, true},
    WidgetTagRow{"velocityviewer", "VelocityViewer", WidgetForm::D, true},
    WidgetTagRow{"vocalfilter", "VocalFilterComponentXY", WidgetForm::A, true},
    WidgetTagRow{"vostrelle-wavedrawer", "VostrelleWaveDrawer", WidgetForm::A, true},
    WidgetTagRow{"waveformdisplay", "WaveformDisplay", WidgetForm::A, true},
    WidgetTagRow{"xypad", "XYPad", WidgetForm::A, true},
    WidgetTagRow{"xyparameterpin", "XYParameterPin", WidgetForm::A, true},
    WidgetTagRow{"zoomruler", "ZoomRuler", WidgetForm::A, true},
    WidgetTagRow{"adsrenvelope", "ADSREnvelope", WidgetForm::A, true},
    WidgetTagRow{"basiccurveeditor", "BasicCurveEditor", WidgetForm::D, true},
    WidgetTagRow{"browsablevelocityeditor", "BrowsableVelocityEditor", WidgetForm::A, true},
    WidgetTagRow{"envelopeeditor", "EnvelopeEditor", WidgetForm::G, false},
    WidgetTagRow{"envelopemixer", "EnvelopeMixer", WidgetForm::A, true},
    WidgetTagRow{"histogram", "Histogram", WidgetForm::A, true},
    WidgetTagRow{"joystick-path", "JoystickPath", WidgetForm::A, true},
    WidgetTagRow{"modulation-curve", "ModulationCurve", WidgetForm::G, false},
    WidgetTagRow{"notecurveeditor", "NoteCurveEditor", WidgetForm::G, true},
    WidgetTagRow{"param-eq", "ParamEQ", WidgetForm::G, true},
    WidgetTagRow{"paramdata-functioneditor", "ParamDataFunctionEditor", WidgetForm::A, true},
    WidgetTagRow{"reverb-screen", "ReverbScreen", WidgetForm::A, true},
    WidgetTagRow{"rhythmic-pattern-editor", "RhythmicPatternEditor", WidgetForm::A, true},
    WidgetTagRow{"ribbon", "Ribbon", WidgetForm::A, true},
    WidgetTagRow{"step-sequencer", "StepSequencer", WidgetForm::G, true},
    WidgetTagRow{"velocitycurveeditor", "VelocityCurveEditor", WidgetForm::A, true},
    WidgetTagRow{"cableinput", "CableInput", WidgetForm::A, true},
    WidgetTagRow{"cableoutput", "CableOutput", WidgetForm::A, true},
    WidgetTagRow{"destination-editor-with-matrix", "DestinationEditorWithMatrix", WidgetForm::A,
                 true},
    WidgetTagRow{"destination-editor-with-slots", "DestinationEditorWithSlots", WidgetForm::A,
                 true},
    WidgetTagRow{"draggable_modulation_container", "DraggableModulationContainer", WidgetForm::D,
                 true},
    WidgetTagRow{"effect-pedals", "EffectPedals", WidgetForm::G, true},
    WidgetTagRow{"modulation-drag-target", "ModulationDragTargetT", WidgetForm::A, true},
    WidgetTagRow{"modulation_drag_source", "ModulationDragSource", WidgetForm::A, true},
    WidgetTagRow{"modulemanager", "ModuleManager", WidgetForm::G, true},
    WidgetTagRow{"source-editor-with-matrix", "SourceEditorWithMatrix", WidgetForm::A, true},
    WidgetTagRow{"source-editor-with-slots", "SourceEditorWithSlots", WidgetForm::A, true},
    WidgetTagRow{"stackable_cableinput", "StackableCableInput", WidgetForm::A, true},
    WidgetTagRow{"stackable_cableoutput", "StackableCableOutput", WidgetForm::A, true},
    WidgetTagRow{"stomp-cable", "StompCable", WidgetForm::D, true},
    WidgetTagRow{"stomps", "Stomps", WidgetForm::A, true},
    WidgetTagRow{"voicemodulator", "VoiceModulator", WidgetForm::A, true},
    WidgetTagRow{"eight-positions-keyboard", "EightPositionsKeyboard", WidgetForm::A, true},
    WidgetTagRow{"freepianoroll", "FreePianoRoll", WidgetForm::A, true},
    WidgetTagRow{"freepianoroll-rangedisplay", "FreePianoRollRangeDisplay", WidgetForm::A, true},
    WidgetTagRow{"freevelocityroll", "FreeVelocityRoll", WidgetForm::A, true},
    WidgetTagRow{"keyboard", "Keyboard", WidgetForm::A, true},
    WidgetTagRow{"keyboardselector", "KeyboardSelector", WidgetForm::G, true},
    WidgetTagRow{"led", "Led", WidgetForm::A, true},
    WidgetTagRow{"pianoroll", "PianoRoll", WidgetForm::A, true},
    WidgetTagRow{"pianoruler", "PianoRuler", WidgetForm::D, true},
    WidgetTagRow{"rangeselector", "RangeSelector", WidgetForm::A, true},
    WidgetTagRow{"soft-keyboard", "SoftKeyboardWithImages", WidgetForm::A, true},
    WidgetTagRow{"velocityroll", "VelocityRollWithFloatParams", WidgetForm::A, true},
    WidgetTagRow{"activefilterscomponent", "ActiveFiltersComponent", WidgetForm::H, true},
    WidgetTagRow{"editablesmartfilledcomponent", "EditableSmartFilledComponent", WidgetForm::A,
                 true},
    WidgetTagRow{"presetloader", "PresetLoaderComponent", WidgetForm::C, true},
    WidgetTagRow{"presetmultiloader", "PresetMultiLoaderComponent", WidgetForm::A, true},
    WidgetTagRow{"simplefilledcomponent", "SimpleFilledComponent", WidgetForm::H, true},
    WidgetTagRow{"smartfilledbankimage", "SmartFilledBankImage", WidgetForm::H, true},
    WidgetTagRow{"smartfilledbanklist", "SmartFilledBankList", WidgetForm::H, true},
    WidgetTagRow{"smartfilledcomponent", "SmartFilledComponent", WidgetForm::H, true},
    WidgetTagRow{"smartfilledicon", "SmartFilledIcon", WidgetForm::H, true},
    WidgetTagRow{"smartfilledtypes", "SmartFilledTypes", WidgetForm::H, true},
    WidgetTagRow{"smartfilledwithimage", "SmartFilledWithImage", WidgetForm::H, true},
    WidgetTagRow{"browser_toolbar_preset", "BrowserToolbarPreset", WidgetForm::C, true},
    WidgetTagRow{"droppresetcomponent", "DropPresetComponent", WidgetForm::A, true},
    WidgetTagRow{"preset-viewer", "PresetInfoViewer", WidgetForm::A, true},
    WidgetTagRow{"presetbrowser", "PresetBrowser", WidgetForm::A, true},
    WidgetTagRow{"presetbrowserresultlist", "PresetBrowserResultList", WidgetForm::C, true},
    WidgetTagRow{"presetbrowserresultlistheader", "PresetBrowserResultListHeader", WidgetForm::A,
                 true},
    WidgetTagRow{"simple_browser_toolbar_preset", "SimpleBrowserToolbarPreset", WidgetForm::C,
                 true},
    WidgetTagRow{"browsercombobox", "BrowserCombobox", WidgetForm::C, true},
    WidgetTagRow{"newplaylistbutton", "NewPlaylistButton", WidgetForm::C, true},
    WidgetTagRow{"preset-save-popup", "PresetSavePopup", WidgetForm::A, true},
    WidgetTagRow{"search-result-dialog", "SearchResultDialog", WidgetForm::A, true},
    WidgetTagRow{"smartsearchbarpresetbrowser", "SmartSearchBarPresetBrowser", WidgetForm::C, true},
    WidgetTagRow{"storeresultlist", "StoreResultList", WidgetForm::A, true},
    WidgetTagRow{"storeresultlistheader", "StoreResultListHeader", WidgetForm::A, true},
    WidgetTagRow{"tagslistcomponent", "TagsListComponent", WidgetForm::C, true},
    WidgetTagRow{"liveplaylistcomponent", "PlaylistLiveComponent", WidgetForm::A, true},
    WidgetTagRow{"liveplaylistpanel", "PlaylistLivePanel", WidgetForm::A, true},
    WidgetTagRow{"playlistcomponent", "PlaylistComponent", WidgetForm::A, true},
    WidgetTagRow{"playlistsmenu", "PlaylistsMenu", WidgetForm::A, true},
    WidgetTagRow{"tuto-list", "TutoListComponent", WidgetForm::A, false},
    WidgetTagRow{"tuto_focus_component", "TutoFocusComponent", WidgetForm::A, true},
    WidgetTagRow{"tuto_text_display", "TutoTextDisplay", WidgetForm::A, false},
    WidgetTagRow{"midiassignmentresultlist", "MidiAssignmentResultList", WidgetForm::B, true},
    WidgetTagRow{"midiassignmentresultlistheader", "MidiAssignmentResultListHeader", WidgetForm::A,
                 true},
    WidgetTagRow{"toolbar_midiconfig", "KestavoToolbarMidiConfig", WidgetForm::B, true},
    WidgetTagRow{"combobox-popup", "BrowserComboboxMessagePopup", WidgetForm::F, true},
    WidgetTagRow{"discretesampleviewer", "DiscreteSampleViewer", WidgetForm::A, true},
    WidgetTagRow{"newsamplebanklist", "NewSampleBankList", WidgetForm::A, true},
    WidgetTagRow{"newsamplebrowser", "NewSampleBrowser", WidgetForm::A, true},
    WidgetTagRow{"newsamplelist", "NewSampleList", WidgetForm::A, true},
    WidgetTagRow{"progressbar-popup", "ProgressBarPopup", WidgetForm::F, true},
    WidgetTagRow{"sample-missing-popup", "SampleMissingPopup", WidgetForm::A, true},
    WidgetTagRow{"samplebanklist", "SampleBankList", WidgetForm::A, true},
    WidgetTagRow{"samplebrowser", "SampleBrowser", WidgetForm::A, true},
    WidgetTagRow{"samplefolderexplorer", "SampleFolderExplorer", WidgetForm::A, true},
    WidgetTagRow{"samplelist", "SampleList", WidgetForm::A, true},
    WidgetTagRow{"sampleloader", "SampleLoader", WidgetForm::A, true},
    WidgetTagRow{"samplemarker", "SampleMarker", WidgetForm::G, true},
    WidgetTagRow{"sampleviewer", "SampleViewer", WidgetForm::A, true},
    WidgetTagRow{"samplewaveformviewer", "SampleWaveformViewer", WidgetForm::G, true},
    WidgetTagRow{"text-input-popup", "TextInputPopup", WidgetForm::F, true},
    WidgetTagRow{"MCBBrowserlistcontainer", "MCBBrowserListContainer", WidgetForm::A, true},
    WidgetTagRow{"MCBBrowsertextitem", "MCBBrowserItem", WidgetForm::A, true},
    WidgetTagRow{"MCBDispatcher", "MCBDispatcher", WidgetForm::A, true},
    WidgetTagRow{"MCBFileBrowser", "MCBFileBrowser", WidgetForm::A, true},
    WidgetTagRow{"localpresetcombobrowser", "LocalPresetComboboxBrowser", WidgetForm::A, true},
    WidgetTagRow{"localpresetcombobrowser_controlled", "LocalPresetComboboxBrowserControlled",
                 WidgetForm::A, true},
    WidgetTagRow{"mini_file_browser", "MiniFileBrowser", WidgetForm::A, false},
    WidgetTagRow{"orvanta", "Orvanta", WidgetForm::A, true},
    WidgetTagRow{"pack-info-viewer", "PackInfoViewer", WidgetForm::C, true},
    WidgetTagRow{"purchasablepacksfilter", "PurchasablePacksFilter", WidgetForm::C, true},
    WidgetTagRow{"textbox-controlled", "TextBoxControlled", WidgetForm::A, true},
    WidgetTagRow{"regen-drawing_multisegment", "MsegRegenDrawingFeature", WidgetForm::A, true},
    WidgetTagRow{"regen-drawing_loopablemultisegment", "MsegRegenDrawingFeature", WidgetForm::A,
                 true},
    WidgetTagRow{"MCBToolbarPresetBrowser", "MCBToolbarBrowser", WidgetForm::C, true},
    WidgetTagRow{"MCBItemseparator", "MCBSeparator", WidgetForm::A, true},
    WidgetTagRow{"tuto_zones_selection", "TutoZoneSelection", WidgetForm::A, false},
}};

namespace WidgetTagsDetail
{
// One element of the search index. It holds the hash and a row number instead of a copy of the
// row, so sorting moves small values and the table itself keeps its written order.
struct HashEntry
{
    // The sort key; comparisons during the search use this value alone until an equal one is
    // found.
    uint64_t mHash;
    // Index into kWidgetTags before sorting. The largest value is 235, well within 16 bits.
    uint16_t mRow;
};

// Builds the index with an insertion sort that runs in constant evaluation. The work grows with
// the square of the table: 236 rows need at most 236 * 235 / 2 = 27730 shifts, which counts
// against the compiler's limit on constant evaluation if the table grows much.
constexpr std::array<HashEntry, kWidgetTagCount> SortByHash()
{
    // Value-initialised so that the array has defined contents from the start while it is filled
    // during constant evaluation.
    std::array<HashEntry, kWidgetTagCount> entries{};
    for (size_t i = 0; i < kWidgetTagCount; ++i)
    {
        // The row number is stored with the hash now because the sort below destroys the match
        // between position and row.
        entries[i] = HashEntry{HashWidgetTag(kWidgetTags[i].mTag), static_cast<uint16_t>(i)};
    }
    // Before each pass the entries below i are already in ascending order; one entry alone is
    // sorted, so the passes begin at 1.
    for (size_t i = 1; i < kWidgetTagCount; ++i)
    {
        // Copied out because the first shift overwrites position i.
        const HashEntry moving = entries[i];
        size_t j = i;
        // Testing j first keeps entries[j - 1] inside the array when the moving entry is the
        // smallest so far. The strict comparison leaves equal hashes next to each other in row
        // order, where AllHashesDiffer can see them.
        while (j > 0 && entries[j - 1].mHash > moving.mHash)
        {
            entries[j] = entries[j - 1];
            --j;
        }
        // After the shifts, j is the gap: everything before it has a hash no larger than the
        // moving one, and everything after it up to i has a larger one.
        entries[j] = moving;
    }
    return entries;
}

// Computed once by the compiler, so there is no start-up cost and no initialisation order to
// respect. A changed tag is rehashed and placed again at the next build.
inline constexpr std::array<HashEntry, kWidgetTagCount> kSortedHashes = SortByHash();

// Comparing neighbours is enough because the array is sorted: equal hashes can only stand side by
// side. It reads kSortedHashes, which therefore has to be defined before it.
constexpr bool AllHashesDiffer()
{
    // Starts at 1 because each step looks back at i - 1.
    for (size_t i = 1; i < kWidgetTagCount; ++i)
    {
        if (kSortedHashes[i - 1].mHash == kSortedHashes[i].mHash)
        {
            return false;
        }
    }
    return true;
}
} // namespace WidgetTagsDetail

// size() is the declared extent, not a count of the rows written out. Rows left out would be
// filled with empty tags, each hashing to 5381, so two or more of them would trip the next
// assertion.
static_assert(kWidgetTags.size() == 236, "the widget factory knows 236 tags");
// FindWidgetTag stops at the first equal hash and does not look at the neighbours, so with two
// tags on one hash, one of them could become unreachable. A new tag that collides, or one entered
// twice, stops the build here.
static_assert(WidgetTagsDetail::AllHashesDiffer(), "two widget tags share a hash");

// The row of a tag: a binary search over the sorted hashes, then the text itself is compared, so
// a name that only shares a hash with a tag finds nothing. Null for an unknown or empty tag.
constexpr const WidgetTagRow* FindWidgetTag(std::string_view tag) noexcept
{
    // An empty name is answered without a search, so it cannot match whatever the table holds.
    if (tag.empty())
    {
        return nullptr;
    }
    // Has to be the same function that filled the index; a different hash on either side would
    // make known tags unfindable.
    const uint64_t hash = HashWidgetTag(tag);
    // The candidates are the half-open range from low up to but not including high. If the hash is
    // present, its entry always lies inside that range.
    size_t low = 0;
    // One past the last entry, a position that is not read itself, because middle is always below
    // high.
    size_t high = kWidgetTagCount;
    while (low < high)
    {
        // Starts at entry 118; a larger wanted hash moves the range to 119..235 and the next probe
        // to 177, a smaller one moves the probe to 59. With 236 entries, at most 8 probes are
        // needed.
        const size_t middle = low + (high - low) / 2;
        const uint64_t candidate = WidgetTagsDetail::kSortedHashes[middle].mHash;
        if (candidate < hash)
        {
            // Leaves out the entry just tested. Without the + 1, a range of one entry would give
            // the same middle again and the loop would not end.
            low = middle + 1;
        }
        else if (candidate > hash)
        {
            // The tested entry is excluded here too, because high lies outside the range.
            high = middle;
        }
        else
        {
            // middle is a position in hash order, so the stored row number is needed to get back
            // to the table. Indexing kWidgetTags with middle itself would give an unrelated row.
            const WidgetTagRow& row = kWidgetTags[WidgetTagsDetail::kSortedHashes[middle].mRow];
            // The hash alone does not prove a match: "lfC" also hashes to 193498042, like "led",
            // and gets null here. The returned pointer refers to the constant table, so the caller
            // never frees it and it stays valid for the program's lifetime.
            return row.mTag == tag ? &row : nullptr;
        }
    }
    // Reached when the range is empty, meaning no tag has this hash. The slider view names end in
    // null as well, since none of them is in kWidgetTags; they have to be tested with
    // IsSliderViewTag.
    return nullptr;
}

// The element names the builder sends to the slider factory (UIBuilder::CreateSlider): "slider"
// and the eight other view keywords. Exact, case-sensitive comparison.
inline constexpr std::array<std::string_view, 9> kSliderViewTags{
    "slider",      "softbar",    "softknob",        "softimageknob",   "slidingknob",
    "imageslider", "textslider", "imagetextslider", "curveslopeslider"};

// A plain scan is enough for nine short names, so they need no hashes or sorting. The order of the
// list does not affect the answer.
constexpr bool IsSliderViewTag(std::string_view tag) noexcept
{
    for (const std::string_view known : kSliderViewTags)
    {
        // Compares length and bytes, so "Slider" and "slider2" are refused, and so is an empty
        // name, because no entry is empty.
        if (known == tag)
        {
            return true;
        }
    }
    return false;
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
