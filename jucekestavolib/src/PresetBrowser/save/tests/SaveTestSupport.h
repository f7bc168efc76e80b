/*
 * Builds the markup of a save page, loads it over a small fixed preset library and drives the
 * resulting widgets from tests. The XML helpers are joined into one page, which
 * SaveFixture::BuildPage hands to the page fixture before looking up the two popups by title.
 * Opening the popup registers a recording listener, so a test acts through clicks, typed text or
 * menu ids and then reads the recorded events or the message texts. BuildPage has to come before
 * Open, Bank, Type and the message readers, because these dereference pointers that are null until
 * then.
 */
#pragma once

#include "LogCapture.h"
#include "PresetBrowser/filters/BrowserFilterWidgets.h"
#include "PresetBrowser/filters/SmartFilledComponent.h"
#include "PresetBrowser/presetui/SavePopupListener.h"
#include "PresetBrowser/save/BrowserCombobox.h"
#include "PresetBrowser/save/BrowserSaveWidgets.h"
#include "PresetBrowser/save/PresetSavePopup.h"
#include "PresetBrowserFixture.h"
#include "SignalRecorder.h"
#include "TestXDisplay.h"
#include "Vocabulary/ProductTable.h"
#include "widgets/basic/TextBox.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/buttons/IButton.h"

#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <vector>

// The save popup and its combo boxes built through the UI builder over a real preset library.

namespace Kestavo::SaveTest
{

using JuceKestavoLib::BrowserCombobox;
using JuceKestavoLib::IButton;
using JuceKestavoLib::MessagePopup;
using JuceKestavoLib::PresetDataId;
using JuceKestavoLib::PresetSavePopup;
using JuceKestavoLib::SmartFilledComponent;
using JuceKestavoLib::TextBox;
using Texts = std::vector<std::string>;

// The designer is fixed to the same value that SaveFixture::Identity uses, so an identity and a
// library preset can differ in name, bank or type alone.
inline TestSupport::FixturePreset Preset(const std::string& name, const std::string& bank,
                                         bool factory, const std::string& type,
                                         const std::string& subtype = "")
{
    TestSupport::FixturePreset preset;
    preset.mName = name;
    preset.mBank = bank;
    preset.mFactory = factory;
    preset.mType = type;
    preset.mSubtype = subtype;
    preset.mDesigner = "Anna";
    return preset;
}

/** User pads and keys (both with a subtype "Soft"), factory strings. */
inline std::vector<TestSupport::FixturePreset> LibraryPresets()
{
    // "Soft" occurs under both Pad and Keys, so a subtype name alone doesn't identify a type.
    // Violin and Cello share bank, type and subtype, which puts repeated values in the library.
    return {
        Preset("Pad 1", "Pads", false, "Pad", "Soft"),
        Preset("Pad 2", "Pads", false, "Pad", "Warm Pad"),
        Preset("Key 1", "Keys", false, "Keys", "Soft"),
        Preset("Violin", "Strings", true, "Strings", "Solo"),
        Preset("Cello", "Strings", true, "Strings", "Solo"),
    };
}

/** One combo box element: its text box and button children. */
inline std::string ComboXml(const std::string& name, const std::string& attributes, int y)
{
    // The strings go into the markup verbatim, so name must already be valid inside an attribute
    // and attributes must be complete name="value" pairs. The children derive their titles from
    // name: "X" gives "X text" and "X button". Their widths, 236 + 24, fill the 260 of the box.
    const std::string top = std::to_string(y);
    return R"(<browsercombobox title=")" + name + R"(" x="20" y=")" + top + R"(" w="260" h="24" )" +
           attributes + ">" + R"(<textbox title=")" + name +
           R"( text" x="0" y="0" w="236" h="24" editable="1" bg-color="#FF202830" )"
           R"(text-color="#FFFFFFFF" font="Inter-Regular.otf" fontsize="13"/>)" +
           R"(<button title=")" + name +
           R"( button" x="236" y="0" w="24" h="24" bg-color="#FF405060" text="v" )"
           R"(text-color="#FFFFFFFF"/>)" +
           "</browsercombobox>";
}

inline std::string EditorXml(const std::string& name, int x, int y, int w = 260)
{
    return R"(<textbox title=")" + name + R"(" x=")" + std::to_string(x) + R"(" y=")" +
           std::to_string(y) + R"(" w=")" + std::to_string(w) +
           R"(" h="24" editable="1" bg-color="#FF202830" text-color="#FFFFFFFF" )"
           R"(font="Inter-Regular.otf" fontsize="13"/>)";
}

inline std::string ViewerXml(const std::string& category, int y)
{
    // The category is appended to a prefix that itself ends in "Characteristics", so "Genres"
    // gives "... Viewer Characteristics Genres" and "Characteristics" gives that word twice. Both
    // are the full titles to look up.
    return R"(<smartfilledcomponent title="PresetSavePopup Save Viewer Characteristics )" +
           category + R"(" x="300" y=")" + std::to_string(y) +
           R"(" w="260" h="60" item-h="18" elem-by-row="3" bg-color="#FF181818" )"
           R"(text-color="#FFFFFFFF" font="Inter-Regular.otf" fontsize="11"/>)";
}

/** The popup with every child (the artist editor and the viewers when asked), the shared
    message popup after it so that it opens on top. */
inline std::string SavePageXml(bool artist = true, bool viewers = true,
                               const std::string& popupAttributes = "")
{
    std::string xml = R"(<gui><preset-save-popup title="PresetSavePopup" x="10" y="10" w="580" )"
                      R"(h="300" bg-color="#FF101418" )" +
                      popupAttributes + ">";
    xml += R"(<label title="PresetSavePopup Toolbar_Save Title" x="20" y="6" w="400" h="24" )"
           R"(text-color="#FFFFFFFF" font="Inter-Regular.otf" fontsize="16"/>)";
    xml += EditorXml("PresetSavePopup Save Preset Name Editor", 20, 40);
    xml += EditorXml("PresetSavePopup Save Author Name Editor", 20, 72);
    // The rows have fixed positions 32 apart (40, 72, 104, ...), so leaving the artist editor out
    // leaves a gap at 104 and moves nothing else.
    if (artist)
        xml += EditorXml("PresetSavePopup Save Artist Name Editor", 20, 104);
    xml += ComboXml("PresetSavePopup Save Pack Selector", R"(item-type="Packs")", 136);
    xml += ComboXml("PresetSavePopup Save Type Selector", R"(item-type="Types")", 168);
    xml += EditorXml("PresetSavePopup Save Comment Name Editor", 20, 200);
    if (viewers)
    {
        // Each viewer is 60 high, so starts of 40, 110 and 180 leave 10 between them.
        xml += ViewerXml("Styles", 40);
        xml += ViewerXml("Genres", 110);
        xml += ViewerXml("Characteristics", 180);
    }
    xml += R"(<ibutton title="PresetSavePopup Save Buttons Cancel" x="300" y="260" w="120" )"
           R"(h="28" bg-color="#FF404040" text="Cancel" text-color="#FFFFFFFF"/>)";
    xml += R"(<ibutton title="PresetSavePopup Save Buttons Ok" x="440" y="260" w="120" h="28" )"
           R"(bg-color="#FF2060A0" text="Save" text-color="#FFFFFFFF"/>)";
    xml += "</preset-save-popup>";
    // Added whatever the flags say, since BuildPage looks up "MessagePopup" for each page it
    // builds.
    xml += R"(<message-popup title="MessagePopup" x="100" y="100" w="300" h="200">)"
           R"(<smartcomponent title="MessagePopup Title" x="40" y="0" w="200" h="30"/>)"
           R"(<smartcomponent title="MessagePopup Message" x="20" y="50" w="260" h="40"/>)"
           R"(<ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>)"
           R"(<ibutton title="MessagePopup Buttons 2" x="110" y="170" w="80" h="20"/>)"
           R"(</message-popup>)";
    return xml + "</gui>";
}

/** Registers the families the page needs beyond the fixture's. */
inline void RegisterSaveFamilies(JuceKestavoLib::DeclarativeUI::CreatorCatalogue& catalogue)
{
    JuceKestavoLib::RegisterBrowserFilterWidgets(catalogue);
    JuceKestavoLib::RegisterBrowserSaveWidgets(catalogue);
}

/** What the popup tells the one that opened it. */
struct RecordingSaveListener : JuceKestavoLib::SavePopupListener
{
    // Entry i of mSaved and entry i of mConfirmed describe the same call. Saving "Pad 1" and then
    // closing leaves mEvents as "save Pad 1", "closed".
    void OnPresetSave(const PresetDataId& identity, bool confirmed) override
    {
        mSaved.push_back(identity);
        mConfirmed.push_back(confirmed);
        mEvents.push_back("save " + identity.name);
        // The hook runs last, so it already sees this save in the lists. It is optional, and
        // calling an empty std::function would throw.
        if (mOnSave)
            mOnSave();
    }

    void OnSavePopupClosed() override { mEvents.push_back("closed"); }

    std::vector<PresetDataId> mSaved;
    std::vector<bool> mConfirmed;
    Texts mEvents;
    std::function<void()> mOnSave;
};

/** One item of a menu: its path of texts ("Pad/Soft") and id; "---" for separators. */
struct MenuEntry
{
    std::string mPath;
    int mId = 0;
    bool mTicked = false;
};

inline void ReadMenu(const juce::PopupMenu& menu, const std::string& prefix,
                     std::vector<MenuEntry>& entries)
{
    // The iterator stays on one level by default, so submenus are walked by recursion, which also
    // builds the path. A "Pad" submenu holding "Soft" with id 3 yields "Pad/Soft" with id 3.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        const std::string path = prefix + item.text.toStdString();
        if (item.subMenu != nullptr)
        {
            // The parent gets no entry of its own, so its id and tick are dropped and IdOf for
            // "Pad" alone gives 0.
            ReadMenu(*item.subMenu, path + "/", entries);
            continue;
        }
        entries.push_back({path, item.itemID, item.isTicked});
    }
}

inline std::vector<MenuEntry> ReadMenu(const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;
    ReadMenu(menu, "", entries);
    return entries;
}

/** The id of the entry of that path; 0 when none. */
inline int IdOf(const std::vector<MenuEntry>& entries, const std::string& path)
{
    // The first match wins when a path is repeated.
    for (const MenuEntry& entry : entries)
        if (entry.mPath == path)
            return entry.mId;
    return 0;
}

/** A press and release inside the component. */
inline void Click(juce::Component& component)
{
    const juce::Time now = juce::Time::getCurrentTime();
    const juce::Point<float> at{2.0f, 2.0f};
    // The handlers are called directly, without hit testing or focus changes. The modifiers are
    // empty, so a handler that asks which mouse button is down sees none. The component must
    // survive mouseDown, as mouseUp follows on the same reference.
    const juce::MouseEvent event(
        juce::Desktop::getInstance().getMainMouseSource(), at, {},
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, now, at, now, 1, false);
    component.mouseDown(event);
    component.mouseUp(event);
}

/** Runs the message loop for that long. */
inline void RunFor(int milliseconds)
{
    // Timers and asynchronous callbacks are delivered only while the loop runs, so a test calls
    // this before checking their effects. It blocks the caller and belongs on the message thread.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

/** The page of the save popup over the library. */
class SaveFixture : public ::testing::Test
{
protected:
    // The body runs before the members are destroyed, so the page and its manager are still alive
    // here.
    ~SaveFixture() override
    {
        if (mOnDesktop)
            mPage.Root().removeFromDesktop();
        Manager().SetSoundDesignMode(false);
    }

    void BuildPage(const std::string& xml = SavePageXml())
    {
        // Custom markup needs elements titled "PresetSavePopup" and "MessagePopup" for the lookups
        // below.
        mPage.Build(xml, RegisterSaveFamilies);
        mPopup = &mPage.Get<PresetSavePopup>("PresetSavePopup");
        mMessage = &mPage.Get<MessagePopup>("MessagePopup");
    }

    /** The root in a window of its own, so that the keyboard focus can move. */
    void PutOnDesktop()
    {
        mPage.Root().addToDesktop(0);
        mPage.Root().setVisible(true);
        // Passing true also asks for keyboard focus. The loop run afterwards gives the window
        // system time to deliver the window and focus events.
        mPage.Root().toFront(true);
        mOnDesktop = true;
        RunFor(100);
    }

    JuceKestavoLib::BasicPresetManager& Manager() { return mPage.Manager(); }

    TextBox& Editor(const std::string& suffix)
    {
        // Nothing is inserted between the parts, so the suffix starts with a space: " Save Preset
        // Name Editor".
        return mPage.Get<TextBox>("PresetSavePopup" + suffix);
    }

    BrowserCombobox& Bank() { return *mPopup->GetBankSelector(); }

    BrowserCombobox& Type() { return *mPopup->GetTypeSelector(); }

    /** A user preset of this instrument in that bank, type Pad, subtype "Soft". */
    static PresetDataId Identity(const std::string& name, const std::string& bank = "Pads",
                                 bool factory = false)
    {
        PresetDataId id;
        id.name = name;
        // What the library presets call a bank is the pack of an identity. With the default, the
        // name "Pad 1" matches the first library preset in bank, type, subtype and designer.
        id.pack = bank;
        id.isFactory = factory;
        id.soundDesigner = "Anna";
        id.instrumentId = JuceKestavoLib::ProductTable::kThisInstrumentId;
        id.type = "Pad";
        id.subtype = "Soft";
        id.comment = "Warm and slow";
        return id;
    }

    /** Prepares and opens the popup for the identity. */
    void Open(const PresetDataId& id, int number = 0)
    {
        // The identity and listener are set first, so the popup has them when it is shown.
        mPopup->SetPresetToSave(id, &mListener, number);
        mPopup->ShowSavePopup();
    }

    /** Types the text into the editor as the user would (through its input filter). */
    static void TypeInto(TextBox& box, const std::string& text)
    {
        // setText bypasses the input filter, so it serves only to clear the box, without a change
        // notification. insertTextAtCaret applies the filter, so the committed text can differ
        // from the argument.
        box.GetEditor().setText({}, false);
        box.GetEditor().insertTextAtCaret(juce::String::fromUTF8(text.c_str()));
        box.CommitText();
    }

    // Reads the widget's text whether or not the message popup is showing, so visibility needs its
    // own check.
    std::string MessageTitle() const { return mMessage->GetTitle()->GetText(); }

    std::string MessageText() const { return mMessage->GetMessage()->GetText(); }

    // Members are built in this order and destroyed in reverse: JUCE must be running before mPage
    // creates components and until they are gone.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::LogCapture mCapture;
    TestSupport::PresetBrowserFixture mPage{LibraryPresets()};
    // Set by BuildPage to point into the page; the fixture does not delete them.
    PresetSavePopup* mPopup = nullptr;
    MessagePopup* mMessage = nullptr;
    RecordingSaveListener mListener;
    bool mOnDesktop = false;
};
} // namespace Kestavo::SaveTest
