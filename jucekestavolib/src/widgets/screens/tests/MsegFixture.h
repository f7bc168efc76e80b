#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "LogCapture.h"
#include "Preset/IPresetManager.h"
#include "RecordingLocalPresetManager.h"
#include "StandInUndoSystem.h"
#include "TestParameterController.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "XmlDocument.h"
#include "widgets/dialogs/DialogWidgets.h"
#include "widgets/frame/FrameWidgets.h"
#include "widgets/screens/ScreenWidgets.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::ScreensTest
{
using JuceKestavoLib::DeclarativeUI::SmartComponent;
using TestSupport::RecordingLocalPresetManager;

/**
 * An undo history of named steps: a transaction is one step holding the changes recorded while
 * it is open, a change outside one a step of its own. Undo runs the undo functions of the newest
 * applied step (newest change first), Redo the redo functions of the next one. Everything asked
 * is written into mLog ("Begin <name>", "Change <description>", "End keep=1", "Undo", "Redo").
 */
class TransactionRecorder : public TestSupport::StandInUndoSystem
{
public:
    struct Step
    {
        std::string mName;
        std::vector<std::pair<std::function<bool()>, std::function<bool()>>> mChanges;
    };

    void BeginTransaction(const std::string& name, bool reverse) override
    {
        StandInUndoSystem::BeginTransaction(name, reverse);
        mLog.push_back("Begin " + name);
        NewStep(name);
    }

    void EndTransaction(bool keep) override
    {
        StandInUndoSystem::EndTransaction(keep);
        mLog.push_back(std::string("End keep=") + (keep ? "1" : "0"));
    }

    void AddLambdaChange(std::function<bool()> redo, std::function<bool()> undo,
                         const std::string& description) override
    {
        mLog.push_back("Change " + description);
        if (!mOpen)
        {
            NewStep(description);
        }
        mSteps[static_cast<size_t>(mCurrent) - 1].mChanges.emplace_back(std::move(redo),
                                                                        std::move(undo));
    }

    int GetSize() const override { return static_cast<int>(mSteps.size()); }

    int GetCurrentIndex() const override { return mCurrent; }

    std::string GetDescription(int index) const override
    {
        if (index == 0)
        {
            return "Initial State";
        }
        return index > 0 && index <= GetSize() ? mSteps[static_cast<size_t>(index) - 1].mName
                                               : std::string();
    }

    bool CanUndo() const override { return mCurrent > 0; }

    bool CanRedo() const override { return mCurrent < GetSize(); }

    void Undo() override
    {
        mLog.emplace_back("Undo");
        if (!CanUndo())
        {
            return;
        }
        auto& changes = mSteps[static_cast<size_t>(--mCurrent)].mChanges;
        for (auto change = changes.rbegin(); change != changes.rend(); ++change)
        {
            change->second();
        }
    }

    void Redo() override
    {
        mLog.emplace_back("Redo");
        if (!CanRedo())
        {
            return;
        }
        for (auto& change : mSteps[static_cast<size_t>(mCurrent++)].mChanges)
        {
            change.first();
        }
    }

    std::vector<Step> mSteps;
    std::vector<std::string> mLog;
    int mCurrent = 0;

private:
    void NewStep(const std::string& name)
    {
        mSteps.resize(static_cast<size_t>(mCurrent));
        mSteps.push_back({name, {}});
        ++mCurrent;
    }
};

/** A preset manager that only gives the undo history. */
class UndoOnlyPresets : public JuceKestavoLib::IPresetManager
{
public:
    void AddListener(IListener*) override {}

    void RemoveListener(IListener*) override {}

    bool IsLoadingPreset() const override { return false; }

    std::string GetInstrumentName(std::int32_t) const override { return {}; }

    void NotifyParamModified(std::uint32_t, std::uint32_t, std::int32_t) override {}

    JuceKestavoLib::IUndoSystem* GetUndoManager() const override { return mUndo; }

    JuceKestavoLib::IUndoSystem* mUndo = nullptr;
};

/**
 * The test builder with the screens, the frame widgets and the dialogs, parameters from the test
 * model, and recording local preset managers as "localpresetmanager" actions. BuildGui builds
 * the components, then the actions, then runs the after-load phases, as a GUI file is built.
 */
class MsegUiBuilder : public TestSupport::TestUiBuilder
{
public:
    MsegUiBuilder(SmartComponent& root, TestSupport::TestParameterControllerGenerator& model,
                  JuceKestavoLib::IPresetManager* presets)
        : TestUiBuilder(root, nullptr, presets)
    {
        JuceKestavoLib::RegisterFrameWidgets(GetCreatorCatalogue());
        JuceKestavoLib::RegisterDialogWidgets(GetCreatorCatalogue());
        JuceKestavoLib::RegisterScreenWidgets(GetCreatorCatalogue());
        GetCreatorCatalogue().RegisterAction("localpresetmanager",
                                             RecordingLocalPresetManager::Creator(&mManagers));
        SetParameterModel(model);
    }

    void BuildGui(const std::string& components, const std::string& actions,
                  const std::string& styles = {})
    {
        mDocuments.push_back(
            ParseXmlString("<predefined-styles>" + styles + "</predefined-styles>"));
        BuildPredefinedStylesNode(mDocuments.back()->mFirstNode);
        mDocuments.push_back(ParseXmlString("<gui>" + components + "</gui>"));
        BuildChildrenNodes(mDocuments.back()->mFirstNode, *GetRootComponent(), 0);
        mDocuments.push_back(ParseXmlString("<actions>" + actions + "</actions>"));
        BuildActionsNode(mDocuments.back()->mFirstNode, GetRootComponent());
        RunAfterLoadPhases();
    }

    std::vector<RecordingLocalPresetManager*> mManagers;

private:
    std::vector<std::unique_ptr<XmlDocument>> mDocuments;
};

/**
 * A root of 500 x 400 over the test model: the selector "SEL" (40, items None and Env 1 to
 * Env 4, one more than the three envelopes) and the flags "F1" to "F3" (41 to 43). The preset
 * manager gives the recording undo history.
 */
class MsegFixture : public ::testing::Test
{
protected:
    static constexpr int32_t kSelector = 40;

    MsegFixture()
    {
        mRoot.setBounds(0, 0, 500, 400);
        mModel.AddParameter(kSelector, "SEL").mItems = {"None", "Env 1", "Env 2", "Env 3", "Env 4"};
        for (int32_t i = 1; i <= 3; ++i)
        {
            mModel.AddParameter(kSelector + i, "F" + std::to_string(i));
        }
        mPresets.mUndo = &mUndo;
        mModel.mPresetManager = &mPresets;
    }

    ~MsegFixture() override
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
    }

    /** styles: "predefined-style" elements. */
    void Build(const std::string& components, const std::string& actions,
               const std::string& styles = {})
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<MsegUiBuilder>(mRoot, mModel, &mPresets);
        mBuilder->BuildGui(components, actions, styles);
    }

    /** The build's error without its "(file:line)"; empty when it builds. */
    std::string BuildError(const std::string& components, const std::string& actions,
                           const std::string& styles = {})
    {
        try
        {
            Build(components, actions, styles);
        }
        catch (const std::exception& error)
        {
            const std::string text = error.what();
            const size_t open = text.rfind('(');
            return open != std::string::npos && text.back() == ')' ? text.substr(0, open) : text;
        }
        return {};
    }

    SmartComponent& Component(const std::string& name) const
    {
        SmartComponent* found = mBuilder->Find(name);
        if (found == nullptr)
        {
            throw std::runtime_error("no component " + name);
        }
        return *found;
    }

    /** The middle of item `item` of the selector, as hosts store discrete values. */
    static float ItemValue(int item) { return (static_cast<float>(item) + 0.5f) / 5.0f; }

    /** The root painted in software, also written to $VELTRANE_SHOT_DIR/<file> when set. */
    juce::Image Picture(const std::string& file)
    {
        mRoot.setVisible(true);
        const juce::Image picture = mRoot.createComponentSnapshot(mRoot.getLocalBounds());
        if (const char* folder = std::getenv("VELTRANE_SHOT_DIR"))
        {
            juce::File out(juce::String(folder) + "/" + file);
            out.deleteFile();
            juce::FileOutputStream stream(out);
            juce::PNGImageFormat().writeImageToStream(picture, stream);
        }
        return picture;
    }

    /** The GUI's message popup with its title, message and one button. */
    static std::string Popup()
    {
        return R"(<message-popup title="MessagePopup" x="100" y="50" w="300" h="200">
                    <label title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
                    <label title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
                    <ibutton title="MessagePopup Buttons 1" x="10" y="170" w="80" h="20"/>
                  </message-popup>)";
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TestParameterControllerGenerator mModel;
    TransactionRecorder mUndo;
    UndoOnlyPresets mPresets;
    SmartComponent mRoot{"Root"};
    std::unique_ptr<MsegUiBuilder> mBuilder;
    TestSupport::LogCapture mLog;
};

/** A mouse event from the main source at (x, y) of the component. */
inline juce::MouseEvent PressAt(juce::Component& component, float x, float y)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), {x, y}, {},
        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
        juce::MouseInputSource::defaultTiltY, &component, &component, now, {x, y}, now, 1, false);
}

/** Press and release in the component. */
inline void ClickOn(juce::Component& component)
{
    component.mouseDown(PressAt(component, 2.0f, 2.0f));
    component.mouseUp(PressAt(component, 2.0f, 2.0f));
}
} // namespace Kestavo::ScreensTest
