#pragma once

#include "CatalogueFixture.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/PresetBrowserController.h"

#include <chrono>
#include <cstdint>
#include <juce_events/juce_events.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Kestavo::TestSupport
{
/** Seconds since 1970 now. */
inline std::int64_t NowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

/** A preset manager that records the usage events of the filter controllers. */
class UsageRecordingPresetManager : public JuceKestavoLib::IPresetManager
{
public:
    struct UsageEvent
    {
        std::string category;
        std::string event;
        nlohmann::json content;
        std::int32_t rev = 0;
    };

    void AddListener(IListener* /*listener*/) override {}

    void RemoveListener(IListener* /*listener*/) override {}

    bool IsLoadingPreset() const override { return false; }

    std::string GetInstrumentName(std::int32_t /*slot*/) const override { return "Veltrane V2"; }

    void NotifyParamModified(std::uint32_t /*paramId*/, std::uint32_t /*slot*/,
                             std::int32_t /*part*/) override
    {
    }

    void LogUsageEvent(const std::string& category, const std::string& event,
                       const nlohmann::json& content, std::int32_t rev) override
    {
        mEvents.push_back({category, event, content, rev});
    }

    std::vector<UsageEvent> mEvents;
};

/** A browser controller that counts the operations its later parts fill in. */
class CountingBrowserController : public JuceKestavoLib::PresetBrowserController
{
public:
    using PresetBrowserController::PresetBrowserController;

    void Refilter(bool refilterResults) override
    {
        ++mRefilters;
        mLastRefilterResults = refilterResults;
    }

    void CompletePopulation() override
    {
        ++mCompletions;
        mPopulationTask.get();
    }

    void RefreshAll() override { ++mRefreshes; }

    int mRefilters = 0;
    bool mLastRefilterResults = false;
    int mCompletions = 0;
    int mRefreshes = 0;
};

/** JUCE's message manager for the controller's timer, and a catalogue folder. */
class ControllerTestBase
{
public:
    ControllerTestBase()
        : mCatalogue(CatalogueFixture::kDeferOpen)
    {
    }

    /** Writes the "DBUpdate" row with the given value and time text, then closes the model. */
    void WritePopulationStatus(const std::string& value, const std::string& timestamp)
    {
        auto& model = mCatalogue.OpenModel();
        JuceKestavoLib::SqlQuery write(
            "INSERT OR REPLACE INTO Status (name, value, timestamp) VALUES ('DBUpdate', ");
        write.Bind(value).Append(", ").Bind(timestamp).Append(")");
        model.mCatalogue.execute(write);
        mCatalogue.CloseModel();
    }

    std::unique_ptr<CountingBrowserController> MakeController()
    {
        return std::make_unique<CountingBrowserController>(mCatalogue.CataloguePath(), &mManager,
                                                           std::vector<std::string>{"Veltrane V2"});
    }

    /** The value of a status row read through the test's own connection; "" without one. */
    std::string StatusValue(const std::string& name)
    {
        return mCatalogue.Scalar("SELECT value FROM Status WHERE name = '" + name + "'");
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    CatalogueFixture mCatalogue;
    UsageRecordingPresetManager mManager;
};
} // namespace Kestavo::TestSupport
