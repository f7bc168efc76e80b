/*
 * Gives the sample browser tests a complete small environment: a temp folder as sample root, a GUI
 * built from inline XML under a root component, and an owner that records calls as strings. A test
 * fills the folder, calls BuildBankList or BuildSampleList, points the list at Root() and then
 * compares rows or the recorded calls. Click feeds mouse handlers directly, while Show and WaitFor
 * serve tests that need a real window and a running message loop. The preset manager, model and
 * samples manager are members of the fixture, so changes to them reach the widgets built from it.
 * Teardown drops the builder before the widgets and the window.
 */
#pragma once

#include "CException.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "FolderOnlySamplesManager.h"
#include "LogCapture.h"
#include "PathTools.h"
#include "Preset/IPresetManager.h"
#include "Resources.h"
#include "SampleBrowser/SampleBankList.h"
#include "SampleBrowser/SampleBrowserWidgets.h"
#include "SampleBrowser/SampleList.h"
#include "TempFolder.h"
#include "TestParameterController.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/dialogs/DialogWidgets.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/displays/DisplayWidgets.h"
#include "widgets/frame/FrameWidgets.h"
#include "widgets/frame/buttons/Button.h"
#include "widgets/frame/buttons/IButton.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::SampleBrowserTest
{
using JuceKestavoLib::Button;
using JuceKestavoLib::SampleBankList;
using JuceKestavoLib::SampleBrowserItem;
using JuceKestavoLib::SampleBrowserList;
using JuceKestavoLib::SampleList;
using JuceKestavoLib::DeclarativeUI::SmartComponent;

/** Answers the sound-design write flag the test sets. */
class WriteFlagPresetManager : public JuceKestavoLib::IPresetManager
{
public:
    // The flag is read on each call, so a test can change mWrite after building the GUI and still
    // affect rows made later.
    bool IsSoundDesignMode() const override { return mWrite; }

    void AddListener(IListener*) override {}

    void RemoveListener(IListener*) override {}

    bool IsLoadingPreset() const override { return false; }

    std::string GetInstrumentName(std::int32_t) const override { return "Veltrane V2"; }

    void NotifyParamModified(std::uint32_t, std::uint32_t, std::int32_t) override {}

    bool mWrite = false;
};

/** Records what a bank list or a sample list tells its owner, in order. */
class RecordingOwner : public SampleBankList::Owner, public SampleList::Owner
{
public:
    void OnBankChosen(const std::string& bank, bool isFactory) override
    {
        // Choosing a factory bank "A" records "OnBankChosen A factory".
        mCalls.push_back("OnBankChosen " + bank + (isFactory ? " factory" : " user"));
    }

    void DeleteBank(const std::string& bank) override { mCalls.push_back("DeleteBank " + bank); }

    void OnRightKey() override { mCalls.push_back("OnRightKey"); }

    void OnLeftKey() override { mCalls.push_back("OnLeftKey"); }

    void OnSampleChosen(const std::string& path, bool defaultEntry) override
    {
        // An ordinary sample gets no suffix, so " default" at the end marks the default entry.
        mCalls.push_back("OnSampleChosen " + path + (defaultEntry ? " default" : ""));
    }

    void DeleteSample(const std::string& path) override
    {
        mCalls.push_back("DeleteSample " + path);
    }

    void CloseBrowser(const std::string& name) override
    {
        mCalls.push_back("CloseBrowser " + name);
    }

    std::vector<std::string> mCalls;
};

// Build puts this ahead of the tested elements in each GUI. The title "MessagePopup" is the name
// Popup() looks up, so the two must stay the same.
inline const std::string kPopup =
    R"(<message-popup title="MessagePopup" x="50" y="50" w="400" h="200">
         <label title="MessagePopup Title" x="20" y="10" w="360" h="30"/>
         <label title="MessagePopup Message" x="20" y="50" w="360" h="30"/>
         <ibutton title="MessagePopup Buttons 1" x="280" y="150" w="100" h="30"/>
         <ibutton title="MessagePopup Buttons 2" x="160" y="150" w="100" h="30"/>
       </message-popup>)";

/** A short mono WAV file: a header and a few silent frames. */
inline void WriteWav(const std::filesystem::path& path)
{
    std::filesystem::create_directories(path.parent_path());
    std::string bytes = "RIFF";
    // Appends the low bytes of v, lowest first, as RIFF requires on any host. For example, 44100
    // is 0xAC44 and put(44100, 4) writes 44 AC 00 00.
    const auto put = [&bytes](uint32_t v, int size)
    {
        for (int i = 0; i < size; ++i)
        {
            bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        }
    };
    // The RIFF size leaves out the first 8 bytes: a 44-byte header plus 16 data bytes is 60, so 52
    // is stored. The 16 here has to match the data size and the padding written below.
    put(36 + 16, 4);
    bytes += "WAVEfmt ";
    // The format chunk is 16 bytes long: PCM, one channel, 44100 frames a second, 88200 bytes a
    // second, 2 bytes a frame, 16 bits a sample.
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(44100, 4);
    put(44100 * 2, 4);
    put(2, 2);
    put(16, 2);
    bytes += "data";
    put(16, 4);
    // 16 zero bytes at 2 bytes a frame are 8 silent frames.
    bytes.append(16, '\0');
    // The temporary stream closes at the end of the statement, so the whole file is on disk when
    // the function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

/** A list element inside the zoomable it needs. */
inline std::string InZoomable(const std::string& element, const std::string& attachedName)
{
    // The attached name has to equal the title of the element inside, since it is how the zoomable
    // refers to its content.
    return R"(<zoomablecomponent title="Zoom" x="0" y="0" w="300" h="400" show-scrollbar="0"
                  attached_comp=")" +
           attachedName + R"(">)" + element + "</zoomablecomponent>";
}

inline juce::MouseEvent MouseAt(juce::Component& component, float x, float y, int clicks = 1)
{
    const juce::Time now = juce::Time::getCurrentTime();
    // The same position and time are used for the event and for its mouse-down, and the last
    // argument says the mouse was not dragged, so the pair sent by Click reads as a plain click.
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), {x, y}, {},
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, now, {x, y}, now, clicks,
        false);
}

// Calls the handlers directly at the component's centre. No window, hit test or visibility check
// is involved, so a hidden component also receives the click, and the handlers have returned when
// this does.
inline void Click(juce::Component& component)
{
    const float x = static_cast<float>(component.getWidth()) / 2.0f;
    const float y = static_cast<float>(component.getHeight()) / 2.0f;
    component.mouseDown(MouseAt(component, x, y));
    component.mouseUp(MouseAt(component, x, y));
}

/** Runs the message loop until the condition holds; false after the cap. */
inline bool WaitFor(const std::function<bool()>& condition, int capMs = 3000)
{
    // Time is counted as 5 ms a pass and not read from a clock, so the default cap allows 600
    // passes and slow message handlers can stretch the real wait. The condition is tested before
    // the first dispatch, so one that already holds returns at once.
    for (int waited = 0; waited < capMs; waited += 5)
    {
        if (condition())
        {
            return true;
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    // One last check, because the final dispatch may have just made the condition true.
    return condition();
}

/** The lists built from inline GUI XML under a root the test owns, with a sample root of bank
    folders in a temp folder and the built fonts. */
class SampleBrowserFixture : public ::testing::Test
{
protected:
    SampleBrowserFixture()
    {
        // Static, so one folder is shared by all tests in the process and outlives each single
        // fixture.
        static TestSupport::TempFolder dataRoot;
        // The last argument 0 keeps a value already present in the environment, so a caller can
        // choose another data root.
        setenv(kDataRootVariable, dataRoot.Path().c_str(), 0);
        Resources::GetInstance().AddNewResourcesPath(std::string(VELTRANE_BINARY_DIR) +
                                                     "/resources/");
        mRoot.setBounds(0, 0, 600, 500);
        mRoot.setVisible(true);
    }

    ~SampleBrowserFixture() override
    {
        // The builder goes first, while the widgets it made still exist, and then the widgets are
        // deleted from the root.
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        if (mWindow != nullptr)
        {
            // The root is a member of the fixture and not owned by the window, so it is taken out
            // before the window is destroyed. The window is null unless Show ran.
            mWindow->removeChildComponent(&mRoot);
            mWindow->removeFromDesktop();
        }
    }

    /** Builds the elements beside the shared message popup. */
    void Build(const std::string& elements)
    {
        mBuilder = std::make_unique<TestSupport::TestUiBuilder>(mRoot, nullptr, &mPresetManager);
        mModel.mPresetManager = &mPresetManager;
        mBuilder->SetParameterModel(mModel);
        // May pass null. The raw pointer is handed over here, so a test that wants a samples
        // manager fills mSamplesManager before building.
        mBuilder->GetShared().SetSamplesManager(mSamplesManager.get());
        // The catalogue has to know the widget tags before the XML below is built from them.
        JuceKestavoLib::RegisterFrameWidgets(mBuilder->GetCreatorCatalogue());
        JuceKestavoLib::RegisterBasicWidgets(mBuilder->GetCreatorCatalogue());
        JuceKestavoLib::RegisterDialogWidgets(mBuilder->GetCreatorCatalogue());
        JuceKestavoLib::RegisterDisplayWidgets(mBuilder->GetCreatorCatalogue());
        JuceKestavoLib::RegisterSampleBrowserWidgets(mBuilder->GetCreatorCatalogue());
        mBuilder->Build("<gui>" + kPopup + elements + "</gui>");
    }

    /** The build's error text without its "(file:line)" tail; empty when it succeeded. */
    std::string BuildError(const std::string& elements)
    {
        try
        {
            Build(elements);
        }
        catch (const CException& error)
        {
            const std::string text = error.what();
            // Cuts at the last bracket, so earlier brackets in the message stay. If there is none,
            // rfind gives npos and the whole text is returned.
            return text.substr(0, text.rfind('('));
        }
        return {};
    }

    /** The widget of that name and class in the last build; std::runtime_error "no " + what when
        there is none. */
    template <class Widget> Widget& Built(const std::string& name, const std::string& what)
    {
        // The cast gives null both for a missing name and for a widget of another class, so the
        // two cases end in the same exception.
        auto* widget = dynamic_cast<Widget*>(mBuilder->Find(name));
        if (widget == nullptr)
        {
            throw std::runtime_error("no " + what);
        }
        return *widget;
    }

    /** The last build's widgets gone, for a test that builds again. */
    void DropBuild()
    {
        if (mBuilder != nullptr)
        {
            // Same order as in the destructor: builder first, then the widgets.
            mBuilder.reset();
            mRoot.DeleteAllSmartChildren();
        }
    }

    // The attributes are pasted into the tag as raw XML, so each needs its own quotes. The list
    // starts out 100 high and has no rows until the test calls SetFolder.
    SampleBankList& BuildBankList(const std::string& attributes = "", int width = 300)
    {
        Build(InZoomable(R"(<samplebanklist title="Banks" x="0" y="0" w=")" +
                             std::to_string(width) + R"(" h="100" )" + attributes + "/>",
                         "Banks"));
        SampleBankList& list = Built<SampleBankList>("Banks", "bank list");
        // The owner is set before the test gets the list, so no selection can happen unrecorded.
        list.SetOwner(&mOwner);
        return list;
    }

    SampleList& BuildSampleList(const std::string& attributes = "")
    {
        Build(InZoomable(R"(<samplelist title="Samples" x="0" y="0" w="300" h="100" )" +
                             attributes + "/>",
                         "Samples"));
        SampleList& list = Built<SampleList>("Samples", "sample list");
        list.SetOwner(&mOwner);
        return list;
    }

    // Usable after Build, which puts the popup into each GUI; it is looked up in the latest
    // builder.
    JuceKestavoLib::MessagePopup& Popup()
    {
        return *dynamic_cast<JuceKestavoLib::MessagePopup*>(mBuilder->Find("MessagePopup"));
    }

    /** Makes a folder (with its parents) below the sample root. */
    std::string Folder(const std::string& relative) const
    {
        const std::filesystem::path path = mSamples.Path() / relative;
        std::filesystem::create_directories(path);
        return path.string();
    }

    /** Writes an empty file below the sample root. */
    std::string File(const std::string& relative) const
    {
        const std::filesystem::path path = mSamples.Path() / relative;
        std::filesystem::create_directories(path.parent_path());
        // The file gets a single zero byte as content, which is enough where just its presence and
        // name matter.
        std::ofstream(path).put('\0');
        return path.string();
    }

    // The folder that holds "Factory" and "User", in the form SetFolder takes.
    std::string Root() const { return mSamples.Path().string(); }

    // Names in row order, including an additional row if the list has one, so a single comparison
    // checks content and order.
    static std::vector<std::string> Names(const SampleBrowserList& list)
    {
        std::vector<std::string> names;
        for (const auto& row : list.GetRows())
        {
            names.push_back(row->GetName());
        }
        return names;
    }

    // Like Names, but with the text each row displays.
    static std::vector<std::string> Texts(const SampleBrowserList& list)
    {
        std::vector<std::string> texts;
        for (const auto& row : list.GetRows())
        {
            texts.push_back(row->GetText());
        }
        return texts;
    }

    static SampleBrowserItem& Row(const SampleBrowserList& list, size_t index)
    {
        // at() checks the index, so asking for a row that is not there throws instead of reading
        // past the end.
        return *list.GetRows().at(index);
    }

    /** The root in a window on the display, so that the pointer and the focus reach it. */
    juce::ComponentPeer& Show()
    {
        mWindow = std::make_unique<juce::Component>("Window");
        // The same size as the root, so positions in the window and in the root agree.
        mWindow->setBounds(0, 0, 600, 500);
        mWindow->addAndMakeVisible(mRoot);
        mWindow->addToDesktop(0);
        mWindow->setVisible(true);
        // The window system may show the window with a delay, so messages are dispatched until the
        // window has a peer and is showing.
        WaitFor([this] { return mWindow->getPeer() != nullptr && mWindow->isShowing(); });
        return *mWindow->getPeer();
    }

    /** A WAV file written at that path below the sample root; its full path. */
    std::string Wav(const std::string& relative)
    {
        const std::filesystem::path path = mSamples.Path() / relative;
        WriteWav(path);
        return path.string();
    }

    /** The text a data parameter of the model holds: its bytes up to the first zero. */
    std::string DataText(int32_t id)
    {
        const std::vector<uint8_t>& data = mModel.Parameter(id).mData;
        const std::string text(data.begin(), data.end());
        // Without a zero byte, find gives npos and the whole data is returned.
        return text.substr(0, text.find('\0'));
    }

    /** The text set into the view's data parameter as the host sets it, with notification. */
    static void SetDataText(JuceKestavoLib::DeclarativeUI::IViewControlled& view, int32_t id,
                            const std::string& text)
    {
        // The size leaves out the terminating zero, so the view receives just the characters of
        // the text.
        view.SetValueFromData(id, reinterpret_cast<const uint8_t*>(text.data()), text.size(), true);
    }

    // Declared first so that JUCE is started before the components below are made and shut down
    // after they are gone.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TempFolder mSamples;
    // Declared ahead of the builder, which keeps a pointer to it, and so destroyed after it.
    WriteFlagPresetManager mPresetManager;
    TestSupport::TestParameterControllerGenerator mModel;
    /** Null: the build context has no samples manager. */
    std::unique_ptr<TestSupport::FolderOnlySamplesManager> mSamplesManager;
    RecordingOwner mOwner;
    SmartComponent mRoot{"Root"};
    std::unique_ptr<TestSupport::TestUiBuilder> mBuilder;
    std::unique_ptr<juce::Component> mWindow;
};
} // namespace Kestavo::SampleBrowserTest
