#pragma once

// The sound-design tools over a real preset library: fixture presets written below a temporary
// presets root, the browser controller's own population filling its "db.db3", a preset manager
// of the tests' own in sound-design mode (or the validator's) with the recording parameter
// wrapper, so that saves go through the real save road. Needs a JUCE message manager, and the
// suite's Xvfb for the windows.

#include "CatalogueFixture.h"
#include "PathTools.h"
#include "Preset/PresetData.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/presetui/PresetManagerBase.h"
#include "PresetBrowser/toolbar/BrowserToolbarPreset.h"
#include "PresetsRootBuilder.h"
#include "RecordingParamWrapper.h"
#include "TempFolder.h"
#include "TestXDisplay.h"
#include "sounddesign/ObserverSoundDesigner.h"
#include "sounddesign/SoundDesignerModeControllerTestAccess.h"
#include "sounddesign/SoundDesignerWindow.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Kestavo::SoundDesignTest
{
using JuceKestavoLib::PresetBrowserController;
using JuceKestavoLib::PresetData;
using JuceKestavoLib::PresetDataId;
using Texts = std::vector<std::string>;
/** The controller's state as a finished task or check leaves it, set by the tests. */
using Access = JuceKestavoLib::SoundDesignManager::SoundDesignerModeControllerTestAccess;

/** Opens the sound-design window as a designer does, through a preset toolbar's entry (the
    toolbar is kept in `toolbar`); throws when the toolbar opened no sound-design window. */
template <typename Manager>
JuceKestavoLib::SoundDesignManager::SoundDesignerWindow&
OpenThroughToolbar(std::unique_ptr<JuceKestavoLib::BrowserToolbarPreset>& toolbar, Manager* manager,
                   bool standalone = false)
{
    toolbar = std::make_unique<JuceKestavoLib::BrowserToolbarPreset>("Toolbar", manager, standalone,
                                                                     0, 0);
    toolbar->OpenSoundDesignWindow();
    auto* window = dynamic_cast<JuceKestavoLib::SoundDesignManager::SoundDesignerWindow*>(
        toolbar->mSoundDesignWindow.get());
    if (window == nullptr)
        throw std::runtime_error("the toolbar opened no sound-design window");
    return *window;
}

/** A preset manager on the fixture's presets root: its modes and slot texts set by the test. */
class TestPresetManager : public JuceKestavoLib::PresetManagerBase
{
public:
    TestPresetManager()
        : PresetManagerBase(nullptr)
    {
    }

    bool IsSoundDesignMode() const override { return mSoundDesign; }

    bool IsSoundDesignMarkerPresent() const override { return mSoundDesign; }

    bool IsValidatorMode() const override { return mValidator; }

    std::optional<std::string> GetSlotValue(const std::string& name,
                                            std::int32_t slot) const override
    {
        const auto found = mSlotValues.find({name, slot});
        std::optional<std::string> value =
            found != mSlotValues.end() ? std::optional<std::string>(found->second) : std::nullopt;
        if (mAfterSlotRead)
            mAfterSlotRead();
        return value;
    }

    void SetSlotValue(const std::string& name, std::int32_t slot, const std::string& value,
                      bool /*notify*/) override
    {
        mSlotValues[{name, slot}] = value;
    }

    void UseCatalogueFolder(const std::filesystem::path& folder) { SetCatalogueFolder(folder); }

    /** The browser's load requests (this manager has no loader of its own). */
    void RequestPresetLoad(const JuceKestavoLib::PresetLoadRequest& request) override
    {
        mLoadRequests.push_back(request);
    }

    std::vector<JuceKestavoLib::PresetLoadRequest> mLoadRequests;

    void CollectPresetSampleFiles(PresetData& preset,
                                  std::vector<JuceKestavoLib::SampleFileEntry>& entries,
                                  std::int32_t flag) override
    {
        mSampleRequests.push_back(flag);
        if (mCollectSamples)
            mCollectSamples(preset, entries);
    }

    /** The save road, then `mAfterSave` (a test's stop request between two presets). */
    JuceKestavoLib::PresetSaveResult SavePresetFileAndUpdatePresetList(const PresetData& preset,
                                                                       std::int32_t slot,
                                                                       bool keepVersions,
                                                                       bool refresh) override
    {
        const JuceKestavoLib::PresetSaveResult saved =
            PresetManagerBase::SavePresetFileAndUpdatePresetList(preset, slot, keepVersions,
                                                                 refresh);
        if (mAfterSave)
            mAfterSave();
        return saved;
    }

    // The plug-in's side of the macro edits, recorded in order: "load" (with the preset given,
    // kept in mLoaded), "generate <part> <macro or all>", "reload <part> <macro or all>" and
    // "state", which answers mStateOf.

    bool ApplyControllerState(const PresetData& preset, std::int32_t slot) override
    {
        mCalls.push_back("load " + std::to_string(slot));
        mLoaded.push_back(preset);
        return mLoads;
    }

    bool GenerateMacros(std::int32_t part, std::optional<std::int32_t> macroIndex) override
    {
        mCalls.push_back("generate " + std::to_string(part) + " " + Choice(macroIndex));
        return true;
    }

    bool ReloadMacros(std::int32_t part, std::optional<std::int32_t> macroIndex) override
    {
        mCalls.push_back("reload " + std::to_string(part) + " " + Choice(macroIndex));
        return true;
    }

    PresetData GetControllerState() const override
    {
        mCalls.push_back("state");
        return mStateOf && !mLoaded.empty() ? mStateOf(mLoaded.back()) : PresetData();
    }

    static std::string Choice(std::optional<std::int32_t> macroIndex)
    {
        return macroIndex ? std::to_string(*macroIndex) : std::string("all");
    }

    std::function<void()> mAfterSave;
    mutable std::vector<std::string> mCalls;
    std::vector<PresetData> mLoaded;
    bool mLoads = true;
    /** The state answered after a load, made from the preset loaded last. */
    std::function<PresetData(const PresetData&)> mStateOf;

    bool mSoundDesign = true;
    /** Answers the sample-file requests (none when empty); the flags asked are recorded. */
    std::function<void(PresetData&, std::vector<JuceKestavoLib::SampleFileEntry>&)> mCollectSamples;
    std::vector<std::int32_t> mSampleRequests;
    bool mValidator = false;
    /** The parameters of processor slot 1, in id order: id and the name presets store. */
    std::vector<std::pair<std::uint32_t, std::string>> mSlotParameters;

    std::vector<std::uint32_t> GetSlotParamIds(std::int32_t slot) const override
    {
        std::vector<std::uint32_t> ids;
        if (slot == 1)
            for (const auto& parameter : mSlotParameters)
                ids.push_back(parameter.first);
        return ids;
    }

    std::string GetParamName(std::uint32_t id) const override
    {
        for (const auto& parameter : mSlotParameters)
            if (parameter.first == id)
                return parameter.second;
        return {};
    }

    std::map<std::pair<std::string, std::int32_t>, std::string> mSlotValues;
    /** Run after each slot value was looked up, on the reader's thread (a task's holds the
        message-manager lock then): what it changes comes too late for that read. */
    std::function<void()> mAfterSlotRead;
};

/** Records what the controller tells it, with the thread it was told on. */
class RecordingObserver : public JuceKestavoLib::SoundDesignManager::ObserverSoundDesigner
{
public:
    RecordingObserver(std::string name, std::vector<std::string>& log)
        : mName(std::move(name))
        , mLog(log)
    {
    }

    void OnPackSelected() override { mLog.push_back(mName + " pack"); }

    void OnTaskFinished(const std::int32_t& currentTab) override
    {
        mLog.push_back(mName + " finished " + std::to_string(currentTab));
        mOnMessageThread = juce::MessageManager::existsAndIsCurrentThread();
        if (mWhenTold)
            mWhenTold();
    }

    bool mOnMessageThread = false;
    /** Run when a task's end is told (the test reads what held then). */
    std::function<void()> mWhenTold;

private:
    std::string mName;
    std::vector<std::string>& mLog;
};

/** One preset of a fixture bank with its parameters. */
struct BankPreset
{
    std::string mName;
    std::map<std::string, float> mFloats;
    std::map<std::string, std::string> mTexts;
    std::string mDesigner = "Anna";
};

/** The fixture's library and manager; make it first in a test (it sets the data root). */
class SoundDesignLibrary
{
public:
    explicit SoundDesignLibrary(const std::vector<TestSupport::FixturePreset>& presets)
        : mDataRoot(PrepareDataRoot())
        , mLibrary(mCatalogue.PresetsRoot())
    {
        mPaths = mLibrary.WriteTable(presets);
        auto browser = std::make_unique<PresetBrowserController>(
            mCatalogue.CataloguePath(), &mManager, std::vector<std::string>{"Veltrane V2"});
        mBrowser = browser.get();
        mManager.SetPresetBrowserController(std::move(browser));
        mManager.UseCatalogueFolder(mCatalogue.PresetsRoot());
        mManager.SetPresetParamWrapper(std::make_unique<TestSupport::RecordingWrapper>(&mManager));
        mBrowser->Init(false);
        mBrowser->mFirstBrowseDone = true;
    }

    ~SoundDesignLibrary()
    {
        mManager.SetPresetBrowserController(nullptr);
        mManager.SetPresetParamWrapper(nullptr);
    }

    SoundDesignLibrary(const SoundDesignLibrary&) = delete;
    SoundDesignLibrary& operator=(const SoundDesignLibrary&) = delete;

    /** The browser's result list: every shown preset, by the stored query. */
    void FillResults() { mBrowser->RefreshResults(true, false); }

    /** Adds a catalogue row of this identity for a file written at `relative` (its pack as
        given, whatever its folder says). */
    std::string AddRow(const std::string& relative, const PresetDataId& identity)
    {
        const std::string path = mLibrary.Write(relative, PresetData(identity));
        mBrowser->AddOrUpdatePresetFromFile(identity, path, 0, true);
        return path;
    }

    /** Writes the presets as the factory bank `pack`, with their parameters, and adds them to
        the catalogue. */
    void AddFactoryBank(const std::string& pack, const std::vector<BankPreset>& presets)
    {
        for (const BankPreset& entry : presets)
        {
            PresetData preset = TestSupport::PresetsRootBuilder::MakePreset(entry.mName, pack, true,
                                                                            "Pad", entry.mDesigner);
            preset.parameters = entry.mFloats;
            preset.stringParameters = entry.mTexts;
            const std::string path =
                mLibrary.Write("Veltrane V2/Factory/" + pack + "/" + entry.mName, preset);
            mBrowser->AddOrUpdatePresetFromFile(preset.id, path, 0, true);
        }
    }

    /** Renames a pack row of the catalogue behind the model's back (a catalogue another version
        wrote may hold any name, the empty one included). */
    void RenamePack(const std::string& from, const std::string& to)
    {
        TestSupport::RawConnection raw(mCatalogue.CataloguePath());
        raw.Exec("UPDATE Packs SET name = '" + to + "' WHERE name = '" + from + "'");
    }

    /** The message loop runs until the condition holds; false after the cap. */
    static bool WaitFor(const std::function<bool()>& condition, int capMs = 10000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(capMs);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > end)
                return condition();
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        }
        return true;
    }

    /** Waits on this thread alone (the message loop does not run) until the condition holds. */
    static bool SpinFor(const std::function<bool()>& condition, int capMs = 10000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(capMs);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > end)
                return condition();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    /** Before JUCE opens the display: a bare Xvfb lacks the window manager's atoms. */
    bool mDisplayPrepared = TestSupport::PrepareTestDisplay();
    juce::ScopedJuceInitialiser_GUI mGui;
    std::string mDataRoot;
    TestSupport::CatalogueFixture mCatalogue{TestSupport::CatalogueFixture::kDeferOpen};
    TestSupport::PresetsRootBuilder mLibrary;
    TestPresetManager mManager;
    PresetBrowserController* mBrowser = nullptr;
    std::vector<std::string> mPaths;

private:
    /** One per-user data root for the whole program, set before anything reads it. */
    static std::string PrepareDataRoot()
    {
        static TestSupport::TempFolder root;
        ::setenv(kDataRootVariable, root.Path().c_str(), 0);
        return root.Path().string();
    }
};

/** Three user banks, "Alpha" (two presets), "Zeta" and "beta", and a factory "Strings" bank. */
inline std::vector<TestSupport::FixturePreset> BankLibrary()
{
    std::vector<TestSupport::FixturePreset> presets(5);
    presets[0].mName = "Soft Pad";
    presets[0].mBank = "Alpha";
    presets[1].mName = "Warm Pad";
    presets[1].mBank = "Alpha";
    presets[2].mName = "Cold Lead";
    presets[2].mBank = "Zeta";
    presets[2].mType = "Lead";
    presets[3].mName = "Low Bass";
    presets[3].mBank = "beta";
    presets[3].mType = "Bass";
    presets[4].mName = "Ensemble";
    presets[4].mBank = "Strings";
    presets[4].mFactory = true;
    presets[4].mType = "Strings";
    return presets;
}

/** The whole file's bytes; empty when it cannot be read. */
inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

/** The pixel's colour without its alpha, 0xRRGGBB. */
inline std::uint32_t Rgb(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).getARGB() & 0xFFFFFFu;
}
} // namespace Kestavo::SoundDesignTest
