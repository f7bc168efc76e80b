#pragma once

#include "LogCapture.h"
#include "Preset/IPresetManager.h"
#include "TempFolder.h"
#include "actions/ActionsFileReader.h"
#include "actions/StandaloneActionController.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda::Testing
{
// Builds a small descriptor set: the parameters the fixtures of a test name.
class DescriptorSetBuilder
{
public:
    DescriptorSetBuilder()
        : mSet(std::make_unique<InstrumentParamDesc>())
    {
    }

    // A continuous parameter over min .. max (linear), host-visible unless internal.
    DescriptorSetBuilder& Float(const std::string& name, bool internal = true,
                                float normalized = 0.0f, float min = 0.0f, float max = 1.0f)
    {
        ParameterDescriptors d;
        d.name = name;
        d.mDefaultValue = ParamValue(normalized);
        d.mapping.SetRange(min, max);
        Add(std::move(d), internal);
        return *this;
    }

    // A discrete parameter with these items (processor values 0, 1, ...).
    DescriptorSetBuilder& List(const std::string& name, std::vector<std::string> items,
                               bool internal = true, float normalized = 0.0f)
    {
        ParameterDescriptors d;
        d.name = name;
        d.mIsList = true;
        d.mDefaultValue = ParamValue(normalized);
        ParamItemList* list = mSet->AttachNewItemList(d);
        for (size_t i = 0; i < items.size(); ++i)
        {
            list->mTexts.push_back(items[i]);
            list->mProcessorValues.push_back(static_cast<int32_t>(i));
        }
        Add(std::move(d), internal);
        return *this;
    }

    // An internal data parameter of size bytes (zeros).
    DescriptorSetBuilder& Data(const std::string& name, size_t size)
    {
        ParameterDescriptors d;
        d.name = name;
        d.mDefaultValue = ParamValue(nullptr, size);
        Add(std::move(d), true);
        return *this;
    }

    // Changes the last parameter added.
    ParameterDescriptors& Last() { return *mLast; }

    std::unique_ptr<InstrumentParamDesc> Build() { return std::move(mSet); }

private:
    void Add(ParameterDescriptors d, bool internal)
    {
        const ParamListKind kind = internal ? ParamListKind::Internal : ParamListKind::Vst;
        if (internal)
        {
            d.mVstFlags = 0;
        }
        const uint32_t local = mSet->GetNextLocalId(kind);
        mSet->AddDescriptor(kind, std::move(d), local);
        mLast = mSet->GetMutableDescriptor(local);
    }

    std::unique_ptr<InstrumentParamDesc> mSet;
    ParameterDescriptors* mLast = nullptr;
};

// A preset manager that only keeps its listeners and records what the actions tell it.
class FakePresetManager : public JuceKestavoLib::IPresetManager
{
public:
    void AddListener(IListener* listener) override { mListeners.insert(listener); }

    void RemoveListener(IListener* listener) override { mListeners.erase(listener); }

    bool IsLoadingPreset() const override { return mLoading; }

    std::string GetInstrumentName(std::int32_t) const override { return {}; }

    void NotifyParamModified(std::uint32_t paramId, std::uint32_t, std::int32_t) override
    {
        mModified.push_back(paramId);
    }

    void MakePresetCurrent()
    {
        const std::set<IListener*> listeners = mListeners;
        for (IListener* listener : listeners)
        {
            listener->OnCurrentPresetChanged();
        }
    }

    std::set<IListener*> mListeners;
    std::vector<std::uint32_t> mModified;
    bool mLoading = false;
};

// A controller with one descriptor set in slot 0 and the slot's containers.
class ActionTest : public ::testing::Test
{
protected:
    // Puts the set into slot (product 12 by default).
    void UseDescriptors(DescriptorSetBuilder& builder, uint32_t slot = 0, uint32_t product = 12)
    {
        mSets.push_back(builder.Build());
        mController.SetSlotInstrument(slot, mSets.back().get(), product);
    }

    ParamId Id(const std::string& name, uint32_t slot = 0) const
    {
        const ParamId id = mController.ResolveParamName(slot, name);
        EXPECT_NE(id, kNoParamId) << name;
        return id;
    }

    float Value(const std::string& name) const { return mController.GetParamValue(Id(name)); }

    void Set(const std::string& name, float value, int32_t source = 0)
    {
        mController.SetValue(Id(name), value, source);
    }

    // Reads an actions file written into the test's folder; the error text (without its source
    // location) when the read throws, else empty.
    std::string Read(const std::string& xml, uint32_t slot = 0,
                     const std::string& fileName = "test_actions.xml")
    {
        const std::string path = mFolder.Write(fileName, xml);
        ActionSlotContext context{slot, mContainers[slot], mLimiters};
        try
        {
            ActionsFileReader(mController).ReadActionsFile(context, path);
        }
        catch (const std::exception& error)
        {
            const std::string text = error.what();
            const size_t location = text.rfind('(');
            return location != std::string::npos && text.back() == ')' ? text.substr(0, location)
                                                                       : text;
        }
        return {};
    }

    // The single action of slot 0 as T.
    template <typename T> T* Only()
    {
        EXPECT_EQ(mContainers[0].mActions.size(), 1u);
        return mContainers[0].mActions.empty()
                   ? nullptr
                   : dynamic_cast<T*>(mContainers[0].mActions.front().get());
    }

    TestSupport::TempFolder mFolder;
    std::vector<std::unique_ptr<InstrumentParamDesc>> mSets;
    StandaloneActionController mController;
    FakePresetManager mPresets;
    // Destroyed first: actions leave the controller's notifier before it goes.
    PolyLimiterTable mLimiters;
    std::array<ActionSlotContainers, 3> mContainers;
};
} // namespace Kestavo::ZuzevuvEda::Testing
