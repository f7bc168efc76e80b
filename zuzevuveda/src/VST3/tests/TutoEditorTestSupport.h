#pragma once

// What the tests of the tutorial editor share: an editor built by the plug-in's builder from
// inline GUI XML (the tutorial widgets and action, the toolbars, the main viewport with the
// zone selection over it, buttons and a label to pick), shipped tutorials in a temporary
// resources folder, the shipped dictionaries, and a preset manager whose temporary preset file
// is real. The process's tests share one data folder: the editor's folders in it are removed
// before and after each test.

#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/components/SyntheticMouseEvent.h"
#include "PathTools.h"
#include "Preset/PresetFolders.h"
#include "Resources.h"
#include "TempFolder.h"
#include "ToolRun.h"
#include "TutorialTestSupport.h"
#include "Tutorials/TutoZoneSelection.h"
#include "Tutorials/TutorialAction.h"
#include "Tutorials/TutorialFiles.h"
#include "graphics/GLRenderContext.h"
#include "tutoeditor/TutoEditorController.h"
#include "tutoeditor/TutoFiles.h"
#include "tutoeditor/TutoSignalSlot.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace fs = std::filesystem;
using JuceKestavoLib::TutoDescription;
using JuceKestavoLib::TutorialAction;
using JuceKestavoLib::TutoZone;
using JuceKestavoLib::TutoZoneSelection;
using JuceKestavoLib::DeclarativeUI::SmartComponent;
using JuceKestavoLib::TutoEditor::StepController;
using JuceKestavoLib::TutoEditor::TutoCompObserver;
using JuceKestavoLib::TutoEditor::TutoEditorController;
using Strings = std::vector<std::string>;

/** The recording preset manager whose current preset is written as a real temporary file below
    the presets root's "tmp/" (or into mTempFolder when the test moves it). */
class TempWritingPresetManager : public RecordingPresetManager
{
public:
    bool WriteCurrentToTempFile(std::string& path) override
    {
        const fs::path folder = mTempFolder.empty()
                                    ? fs::path(JuceKestavoLib::GetUserPresetsFolder()) / "tmp"
                                    : fs::path(mTempFolder);
        fs::create_directories(folder);
        path = (folder / "Current Sound").string();
        std::ofstream(path, std::ios::binary) << "preset " << ++mWrites;
        return true;
    }

    /** The editor texts of the preferences ("TutorialParserProgram", ...), of slot 0. */
    std::optional<std::string> GetSlotValue(const std::string& name,
                                            std::int32_t slot) const override
    {
        const auto found = mSlotValues.find(name);
        if (slot != 0 || found == mSlotValues.end())
        {
            return std::nullopt;
        }
        return found->second;
    }

    std::string mTempFolder;
    int mWrites = 0;
    std::map<std::string, std::string> mSlotValues;
};

/** Counts its notices and what the controller showed then. */
class CountingObserver : public TutoCompObserver
{
public:
    CountingObserver(Strings& order, std::string name)
        : mOrder(order)
        , mName(std::move(name))
    {
    }

    void OnTutoChanged() override { mOrder.push_back(mName); }

    Strings& mOrder;
    std::string mName;
};

class TutoEditorFixture : public ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        mPreviousResources = Resources::GetInstance().GetResourcesFolder();
        Resources::GetInstance().SetResourcesFolder(mFolder.File("res"));
        // The shipped dictionaries, where the resources folder keeps them.
        const std::string shipped = std::string(VELTRANE_BINARY_DIR) + "/resources/dictionary";
        for (const char* name : {"en_US.aff", "en_US.dic", "en_US_kestavo.dic"})
        {
            fs::create_directories(mFolder.File("res/dictionary"));
            fs::copy_file(shipped + "/" + name, mFolder.File("res/dictionary/") + name);
        }
        mManager.mPreferences["StartTutoOnLaunch"] = "0";
        mModel.AddParameter(kHost, "Host").mItems = {"Live", "Bitwig"};
        mRoot.setBounds(0, 0, 800, 600);
        mRoot.setVisible(true);
        RemoveEditorFiles();
    }

    void TearDown() override
    {
        SetModeFile(false);
        RemoveEditorFiles();
        DropEditor();
        mRoot.DeleteAllSmartChildren();
        Resources::GetInstance().SetResourcesFolder(mPreviousResources);
        ControllerFixture::TearDown();
    }

    /** What the editor writes into the data folder, which the process's tests share: the
        per-user tutorials, their backups, the tutorial presets and the temporary preset. */
    static void RemoveEditorFiles()
    {
        const fs::path own = JuceKestavoLib::GetUserTutorialsFolder();
        std::error_code ignored;
        if (fs::is_directory(own.parent_path(), ignored))
        {
            for (const fs::directory_entry& entry : fs::directory_iterator(own.parent_path()))
            {
                if (entry.path().filename().string().rfind("tutorials", 0) == 0)
                {
                    fs::remove_all(entry.path());
                }
            }
        }
        const fs::path presets = JuceKestavoLib::GetUserPresetsFolder();
        fs::remove_all(presets / "Veltrane V2" / "Tutorials", ignored);
        fs::remove_all(presets / "tmp", ignored);
    }

    /** The shipped tutorial file: the elements inside "rootnode". */
    std::string WriteShipped(const std::string& name, const std::string& elements)
    {
        return mFolder.Write("res/gui_xml/tutorials/" + name + ".xml",
                             "<rootnode>" + elements + "</rootnode>");
    }

    /** A file in the per-user tutorials folder. */
    std::string WriteOwn(const std::string& relative, const std::string& content)
    {
        const fs::path path = fs::path(JuceKestavoLib::GetUserTutorialsFolder()) / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    void SetModeFile(bool on)
    {
        const std::string mode = GetModeFilePath("tutoeditor");
        if (on)
        {
            fs::create_directories(fs::path(mode).parent_path());
            std::ofstream{mode};
        }
        else if (!mode.empty())
        {
            std::error_code ignored;
            fs::remove(mode, ignored);
        }
    }

    /** The controller and the builder, the controller first taken back from the builder as the
        preset toolbar does when the editor window goes: the builder's listener is told to
        forget every component, so it must still be there. */
    void DropEditor()
    {
        if (mBuilder != nullptr && mEditor != nullptr)
        {
            mBuilder->SetTutoEditorListener(nullptr);
        }
        mEditor.reset();
        mBuilder.reset();
    }

    /** The editor: the tutorial widgets, the toolbars, the main viewport with a knob in its
        content, the zone selection over it, eight buttons and a label. Then the controller,
        registered as the builder's tutorial-editor listener. `more` goes on the panel after
        the rest. */
    bool Build(bool withController = true, const std::string& more = {})
    {
        DropEditor();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<TutorialTestBuilder>(&mManager, *mController, mRoot, mModel);
        std::string buttons;
        for (int n = 0; n < 8; ++n)
        {
            buttons += R"(<button title="Btn)" + std::to_string(7 - n) + R"(" x=")" +
                       std::to_string(20 + 60 * n) +
                       R"(" y="5" w="50" h="30" text="B" bg-color="#FF303840"/>)";
        }
        const std::string extra = R"(
            <smartcomponent title="Toolbar_Container" x="0" y="0" w="800" h="40"
                            bg-color="#FF202020">)" +
                                  buttons + R"(
              <smartcomponent title="Label1" x="520" y="5" w="60" h="30"/>
            </smartcomponent>
            <zoomablecomponent title="Main Viewport" x="0" y="40" w="800" h="520"
                               attached_comp="Content" show-scrollbar="vertical"
                               scroll-x-on-drag="false">
              <smartcomponent title="Content" x="0" y="0" w="800" h="1200" bg-color="#FF808080">
                <smartcomponent title="Knob1" x="100" y="300" w="50" h="50"/>
              </smartcomponent>
            </zoomablecomponent>
            <smartcomponent title="Toolbar_bottom_BG" x="0" y="560" w="800" h="40"
                            bg-color="#FF202020"/>
            <tuto_zones_selection title="Zones" x="0" y="40" w="800" h="520"
                                  viewport="Main Viewport" hide="1"/>)" +
                                  more;
        const std::string path = mFolder.Write("gui.xml", Gui(R"(param="Host")", kClose, extra));
        if (!mBuilder->BuildUI(path, std::string(), std::string(), false, nullptr))
        {
            ADD_FAILURE() << mBuilder->GetErrorText() << mCapture.Dump();
            return false;
        }
        mAction = dynamic_cast<TutorialAction*>(mBuilder->GetShared().FindAction("Tutorial"));
        mZones = dynamic_cast<TutoZoneSelection*>(mBuilder->FindRegisteredComponent("Zones"));
        if (mAction == nullptr || mZones == nullptr)
        {
            ADD_FAILURE() << "no action or zone selection";
            return false;
        }
        if (withController)
        {
            mEditor = std::make_unique<TutoEditorController>(&mManager, mAction, mZones,
                                                             &mBuilder->GetShared(), false);
            mBuilder->SetTutoEditorListener(mEditor.get());
            mEditor->AddObserver(&mFirst);
            mEditor->AddObserver(&mSecond);
        }
        return true;
    }

    SmartComponent& Find(const std::string& name)
    {
        SmartComponent* component = mBuilder->FindRegisteredComponent(name);
        if (component == nullptr)
        {
            throw std::runtime_error("no component " + name);
        }
        return *component;
    }

    /** Press and release in the middle of the widget, as the user's click reaches it. */
    void Click(const std::string& name)
    {
        SmartComponent& widget = Find(name);
        const juce::MouseEvent event =
            JuceKestavoLib::DeclarativeUI::MakeSyntheticMouseEvent(widget).withNewPosition(
                widget.getLocalBounds().getCentre().toFloat());
        widget.mouseDown(event);
        widget.mouseUp(event);
    }

    /** Whether the widget shows the tutorial editor's highlight: its red outline, seen in a
        picture of it. */
    bool Highlighted(const std::string& name)
    {
        SmartComponent& widget = Find(name);
        const juce::Image picture = widget.createComponentSnapshot(widget.getLocalBounds());
        return picture.getPixelAt(1, picture.getHeight() / 2) == juce::Colour(0xFFFF0000u);
    }

    /** The editor painted in software; kept in $VELTRANE_SHOT_DIR/fileName when that is set. */
    juce::Image Shot(const char* fileName)
    {
        const juce::Image picture = mRoot.createComponentSnapshot(mRoot.getLocalBounds());
        if (const char* shots = std::getenv("VELTRANE_SHOT_DIR"))
        {
            const juce::File target = juce::File(juce::String(shots)).getChildFile(fileName);
            target.deleteFile();
            juce::FileOutputStream out(target);
            juce::PNGImageFormat().writeImageToStream(picture, out);
        }
        return picture;
    }

    StepController& Current()
    {
        StepController* step = mEditor->GetCurrentStepController();
        if (step == nullptr)
        {
            throw std::runtime_error("no current step");
        }
        return *step;
    }

    Strings Indices()
    {
        Strings indices;
        for (const StepController& step : mEditor->GetSteps())
        {
            indices.push_back(std::to_string(step.mIndex));
        }
        return indices;
    }

    Strings SelectedNames()
    {
        Strings names;
        for (SmartComponent* component : mEditor->GetSelectedComponents())
        {
            names.push_back(component->getName().toStdString());
        }
        return names;
    }

    /** The "screen" titles of a tutorial file, in file order. */
    static Strings FileTitles(const std::string& path)
    {
        XmlDoc document;
        std::string buffer;
        Strings titles;
        XmlNode* root = OpenXmlRootNode(path, document, buffer);
        for (XmlNode* screen = root != nullptr ? root->first_node("screen") : nullptr;
             screen != nullptr; screen = screen->next_sibling("screen"))
        {
            const XmlAttribute* title = screen->first_attribute("title");
            titles.push_back(title != nullptr ? title->value() : "");
        }
        return titles;
    }

    std::string OwnFolder() const { return JuceKestavoLib::GetUserTutorialsFolder(); }

    Strings ListedTutorials() const
    {
        Strings listed;
        for (const TutoDescription& tutorial : mAction->GetTutorials())
        {
            listed.push_back(tutorial.mName + " " +
                             fs::path(tutorial.mPath).lexically_relative(mFolder.Path()).string());
        }
        return listed;
    }

    static std::string Screen(const std::string& title, const std::string& extra = {},
                              const std::string& children = {})
    {
        return R"(<screen cond="next" title=")" + title + R"(" )" + extra + ">" + children +
               "</screen>";
    }

    Kestavo::TestSupport::TempFolder mFolder;
    std::string mPreviousResources;
    TempWritingPresetManager mManager;
    Kestavo::TestSupport::TestParameterControllerGenerator mModel;
    SmartComponent mRoot{"Root"};
    std::unique_ptr<TutorialTestBuilder> mBuilder;
    TutorialAction* mAction = nullptr;
    TutoZoneSelection* mZones = nullptr;
    Strings mNotices;
    CountingObserver mFirst{mNotices, "first"};
    CountingObserver mSecond{mNotices, "second"};
    std::unique_ptr<TutoEditorController> mEditor;
};

} // namespace Kestavo::ZuzevuvEda::TestSupport
