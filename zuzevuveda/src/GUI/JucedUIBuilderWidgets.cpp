#include "DeclarativeUI/builder/WidgetFactory.h"
#include "GUI/JucedUIBuilder.h"
#include "MultiColumnBrowser/FileBrowserWidgets.h"
#include "Orvanta/widgets/OrvantaWidgets.h"
#include "PresetBrowser/filters/BrowserFilterWidgets.h"
#include "PresetBrowser/page/BrowserPageWidgets.h"
#include "PresetBrowser/presetui/PresetWidgets.h"
#include "PresetBrowser/save/BrowserSaveWidgets.h"
#include "PresetBrowser/toolbar/BrowserToolbarWidgets.h"
#include "SampleBrowser/SampleBrowserWidgets.h"
#include "Samples/SampleWidgets.h"
#include "Tutorials/TutorialWidgets.h"
#include "actions/UiActions.h"
#include "debug/DebugWidgets.h"
#include "dialogs/input/InputPopupWidgets.h"
#include "midi_widgets/MidiWidgets.h"
#include "sounddesign/SoundDesignWidgets.h"
#include "tutoeditor/TutoEditorWidgets.h"
#include "userpreset_views/UserPresetWidgets.h"
#include "widget_actions/WidgetActions.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/containers/ContainerWidgets.h"
#include "widgets/curves/CurveWidgets.h"
#include "widgets/dialogs/DialogWidgets.h"
#include "widgets/displays/DisplayWidgets.h"
#include "widgets/frame/FrameWidgets.h"
#include "widgets/keyboards/KeyboardWidgets.h"
#include "widgets/logic/LogicWidgets.h"
#include "widgets/modulation/ModulationWidgets.h"
#include "widgets/screens/ScreenWidgets.h"
#include "widgets/sliders/SliderFactory.h"

// The widget libraries of the plug-in's editor, registered in one place. Each library registers
// its own tags; static libraries cannot register themselves from static initialisers (the linker
// drops what nothing references), so every library the plug-in links is named here.

namespace Kestavo::ZuzevuvEda
{
void JucedUIBuilder::RegisterWidgetLibraries(
    JuceKestavoLib::DeclarativeUI::CreatorCatalogue& catalogue)
{
    // The builder's own: mouse groups, the over-component, the about panel and the CPU meter.
    JuceKestavoLib::DeclarativeUI::RegisterDeclarativeUIWidgets(catalogue);
    // The frame: top-level panels and windows, the two-state button, the corners, the status
    // and progress bars, the auto-scroll label.
    JuceKestavoLib::RegisterFrameWidgets(catalogue);
    // The panels' basic widgets: the combo boxes, the image and text button, the parameter-bound
    // and the stepping buttons, the scale selector, the text and code boxes, the makers of the
    // tooltip managers, and the stand-alone knob and fader with their double and hoverable kinds.
    JuceKestavoLib::RegisterBasicWidgets(catalogue);
    // The popups and dialogs: the message popup, the dialogs in windows of their own.
    JuceKestavoLib::RegisterDialogWidgets(catalogue);
    // The frame's actions: expressions and the file path formatter (the accessibility layers'
    // manager is the builder's own, made with it).
    JuceKestavoLib::RegisterUiActions(catalogue);
    // The actions that need widget classes: the show/hide "animation".
    JuceKestavoLib::RegisterWidgetActions(catalogue);
    // The slider factory: "slider", "softknob" and the other slider view elements.
    JuceKestavoLib::RegisterSliderWidgets(catalogue);
    // The modulation family: the "modulationmanager" action over the sliders' modulation
    // display and the modulable buttons, and the destination editors on slots or a matrix.
    JuceKestavoLib::RegisterModulationWidgets(catalogue);
    // The preset widgets: "presetloader" and "presetmultiloader", with the preset manager of the
    // builder that builds them, the multi loader also with the builder's processor slot.
    JuceKestavoLib::RegisterPresetWidgets(catalogue);
    // The widgets of the logic actions: the block copy button "copyblockcomp", with the preset
    // manager of the builder for its undo steps.
    JuceKestavoLib::RegisterLogicWidgets(catalogue);
    // The keyboards: the bitmap keyboard and the range selector laid over a keyboard.
    JuceKestavoLib::RegisterKeyboardWidgets(catalogue);
    // The display widgets: the scrolling and zooming frame and its edge headers.
    JuceKestavoLib::RegisterDisplayWidgets(catalogue);
    // The containers: the flex rows and columns and the draggable slots with their container.
    JuceKestavoLib::RegisterContainerWidgets(catalogue);
    // The preset browser's filter widgets: the editable item button and the delayed search bar.
    JuceKestavoLib::RegisterBrowserFilterWidgets(catalogue);
    // The DSP screens: the spectrum display.
    JuceKestavoLib::RegisterScreenWidgets(catalogue);
    // The sample widgets: the waveform viewer of a sample file.
    JuceKestavoLib::RegisterSampleWidgets(catalogue);
    // The sample browser's lists: the bank list and the sample list.
    JuceKestavoLib::RegisterSampleBrowserWidgets(catalogue);
    // The preset browser page: the preset result list, with the preset manager of the builder
    // that builds it, and its header.
    JuceKestavoLib::RegisterBrowserPageWidgets(catalogue);
    // The browser's views of the user's collections: the tag list, with the preset manager of
    // the builder that builds it.
    JuceKestavoLib::RegisterUserPresetWidgets(catalogue);
    // The save side of the browser: the bank and type combo box and the preset save popup, both
    // with the preset manager of the builder that builds them.
    JuceKestavoLib::RegisterBrowserSaveWidgets(catalogue);
    // The popups that take the user's input: the text-input popup and the combo-box popup.
    JuceKestavoLib::RegisterInputPopupWidgets(catalogue);
    // The curve editors.
    JuceKestavoLib::RegisterCurveWidgets(catalogue);
    // The preset toolbars, with the preset manager of the builder that builds them: the top bar's
    // "browser_toolbar_preset" and "simple_browser_toolbar_preset".
    JuceKestavoLib::RegisterBrowserToolbarWidgets(catalogue);
    // The tutorials: the step text "tuto_text_display" and the overlay "tuto_focus_component".
    JuceKestavoLib::RegisterTutorialWidgets(catalogue);
    // The MIDI configuration widgets, with the MIDI configuration manager of the builder that
    // builds them: the settings window's "toolbar_midiconfig".
    JuceKestavoLib::RegisterMidiWidgets(catalogue);
    // The multi-column browsers' widgets: the item separator, the plain text item and the combo
    // box over declared folders "mini_file_browser".
    JuceKestavoLib::RegisterFileBrowserWidgets(catalogue);
    // The store's widgets, over the store controller of the builder's preset manager: the pack
    // list "purchasablepacksfilter", the pack page and its preset list, and the store view
    // "orvanta".
    JuceKestavoLib::RegisterOrvantaWidgets(catalogue);
    // The developer tools: the maker of the debug window's controller (no tag).
    JuceKestavoLib::RegisterDebugWidgets(catalogue);
    // The sound designers' window, no tag: the preset toolbar's "Open Sound Design Window "
    // opens it.
    JuceKestavoLib::RegisterSoundDesignWidgets(catalogue);
    // The tutorial editor's window, no tag: the preset toolbar's "Open Tuto Editor Window "
    // opens it.
    JuceKestavoLib::TutoEditor::RegisterTutoEditorWidgets(catalogue);
}
} // namespace Kestavo::ZuzevuvEda
