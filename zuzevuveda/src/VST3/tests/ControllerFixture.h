#pragma once

#include "ControllerTestSupport.h"
#include "LogCapture.h"
#include "Params/InstrumentParamDesc.h"
#include "Params/InstrumentParamDescArray.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "PresetBrowser/presetui/PresetManagerBase.h"
#include "VST3/BaseControllerTestAccess.h"

#include <gtest/gtest.h>
#include <string_view>

namespace Kestavo::ZuzevuvEda::TestSupport
{
/**
 * An initialised controller on the shipped description, with a component handler that records
 * the host's edits and, when asked, processor-host queues whose rings the test reads. The test
 * body acts as the message thread (it holds the message manager's lock), so edits happen at once.
 */
class ControllerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mController = new TestController();
        ASSERT_EQ(mController->initialize(mHost.AsContext()), Steinberg::kResultOk)
            << mCapture.Dump();
        // A controller whose description was not read initialises too, silent and without a
        // processor host: the tests here need the shipped description.
        ASSERT_NE(mController->GetProcessDataManager(), nullptr)
            << "the shipped description was not read\n"
            << mCapture.Dump();
        mController->setComponentHandler(&mHost);
        mAccess = std::make_unique<ScopedMessageThreadAccess>();
        // What initialize set itself is not the test's business.
        mController->mUndoCalls.clear();
    }

    void TearDown() override
    {
        mAccess.reset();
        mController->terminate();
        mController->release();
    }

    /** Queues that take what the controller sends to slot 0's engine. */
    ProcessDataManager& AttachEngineQueues()
    {
        auto queues = std::make_unique<ProcessDataManager>(ProcessDataManager::TimerMode::Manual);
        queues->SetUp(mController, &mSlots);
        ProcessDataManager& reference = *queues;
        BaseControllerTestAccess::SetProcessorHost(*mController, std::move(queues), &mSlots);
        mController->SetProcessingStarted(true);
        return reference;
    }

    /** The id of a parameter of the shipped description by name. */
    static ParamId Id(std::string_view name)
    {
        const auto id = GetParamIdByName(BaseController::kOwnInstrumentId, 0, name);
        EXPECT_TRUE(id.has_value()) << name;
        return id.value_or(BaseController::kNoParam);
    }

    Kestavo::TestSupport::LogCapture mCapture;
    FakeHost mHost;
    FakeSlotHost mSlots;
    TestController* mController = nullptr;
    std::unique_ptr<ScopedMessageThreadAccess> mAccess;
};

/** Changes a shared descriptor for one test and puts it back. */
class DescriptorChange
{
public:
    explicit DescriptorChange(ParamId id)
        : mSet(*FindInstrumentParamDesc(BaseController::kOwnInstrumentId))
        , mDescriptor(*mSet.GetMutableDescriptor(GetLocalParamId(id)))
        , mSaved(mDescriptor)
    {
    }

    ~DescriptorChange()
    {
        mDescriptor = mSaved;
        mSet.RebuildDerivedLists();
    }

    ParameterDescriptors& operator*() { return mDescriptor; }

    ParameterDescriptors* operator->() { return &mDescriptor; }

    void Commit() { mSet.RebuildDerivedLists(); }

private:
    InstrumentParamDesc& mSet;
    ParameterDescriptors& mDescriptor;
    ParameterDescriptors mSaved;
};

/** The preset browser's controller of a controller's preset manager; none before it exists. */
inline JuceKestavoLib::PresetBrowserController* BrowserOf(BaseController& controller)
{
    auto* manager = dynamic_cast<JuceKestavoLib::PresetManagerBase*>(controller.GetPresetManager());
    return manager != nullptr ? manager->GetPresetBrowserController() : nullptr;
}

/** The id of a parameter of the shipped description by name; kNoParam for an unknown name. */
inline ParamId ShippedParamId(std::string_view name)
{
    return GetParamIdByName(BaseController::kOwnInstrumentId, 0, name)
        .value_or(BaseController::kNoParam);
}
} // namespace Kestavo::ZuzevuvEda::TestSupport
