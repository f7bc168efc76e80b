/*
 * Runs a GUI builder against fakes: a temporary resources folder, a preset manager backed by a
 * map, and parameter controllers made from plain numbers. A test derives from the fixture, writes
 * XML into the folder, runs a build on the root widget and then reads the registered components,
 * constants and error text. The builder gets the preset manager and the root by raw pointer, so
 * both must outlive it. It is created on first use and then kept, so several builds in one test
 * share its state unless the test resets or replaces it.
 */
#pragma once

#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "LogCapture.h"
#include "Preset/IPresetManager.h"
#include "Resources.h"
#include "TempFolder.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::BuilderTest
{
using namespace JuceKestavoLib;
using namespace JuceKestavoLib::DeclarativeUI;

// Sets an environment variable for the test's duration.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const std::string& value)
        : mName(name)
    {
        if (const char* old = std::getenv(name))
        {
            // Copied into a string before setenv runs, since the pointer from getenv may refer to
            // storage that setenv changes.
            mOld = old;
        }
        ::setenv(name, value.c_str(), 1);
    }

    ~ScopedVariable()
    {
        // An empty optional means the variable did not exist, so it is removed. A variable that
        // was set but empty is set to empty again.
        if (mOld)
        {
            ::setenv(mName, mOld->c_str(), 1);
        }
        else
        {
            ::unsetenv(mName);
        }
    }

    // A copy would restore the variable a second time when destroyed, perhaps over a newer value.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept and the destructor reads it again, so the name must outlive the
    // object, as a string literal does.
    const char* mName;
    std::optional<std::string> mOld;
};

// A parameter with optional named items; the item index is fixed.
class FakeController : public IParameterController
{
public:
    FakeController(std::string name, std::vector<std::string> items, size_t index)
        : mName(std::move(name))
        , mItems(std::move(items))
        , mIndex(index)
    {
    }

    size_t GetItemCount() const override { return mItems.size(); }

    // Without items the index reads as 0, whatever was passed in. With items it is returned
    // unchecked, so the test has to keep it below the item count.
    size_t GetItemIndex() const override { return mItems.empty() ? 0 : mIndex; }

    std::vector<std::string> GetItemNames() const override { return mItems; }

    std::string GetName() const override { return mName; }

    std::string GetValueText() const override { return {}; }

private:
    std::string mName;
    std::vector<std::string> mItems;
    size_t mIndex;
};

// Preset state as public data: a test sets the members directly before a build and reads them
// afterwards. Slot values are keyed by name and slot number, so one name can hold different values
// in slots 0 and 1.
class FakePresetManager : public IPresetManager
{
public:
    void AddListener(IListener*) override {}

    void RemoveListener(IListener*) override {}

    bool IsLoadingPreset() const override { return false; }

    std::string GetInstrumentName(std::int32_t) const override { return {}; }

    void NotifyParamModified(std::uint32_t, std::uint32_t, std::int32_t) override {}

    bool IsSoundDesignMode() const override { return mSoundDesign; }

    std::optional<std::vector<std::int32_t>> GetInstrumentList() const override
    {
        return mInstruments;
    }

    std::optional<std::string> GetSlotValue(const std::string& name,
                                            std::int32_t slot) const override
    {
        // A missing entry gives nullopt, which stays distinct from a stored empty string.
        const auto found = mSlotValues.find({name, slot});
        return found != mSlotValues.end() ? std::optional<std::string>(found->second)
                                          : std::nullopt;
    }

    void SetSlotValue(const std::string& name, std::int32_t slot, const std::string& value,
                      bool notify) override
    {
        mSlotValues[{name, slot}] = value;
        // Counts only writes that ask for notification. A test that fills the map directly leaves
        // the count unchanged.
        mNotifiedSlotValues += notify ? 1 : 0;
    }

    bool mSoundDesign = false;
    // No list at all until a test sets one, which is not the same as an empty list.
    std::optional<std::vector<std::int32_t>> mInstruments;
    std::map<std::pair<std::string, std::int32_t>, std::string> mSlotValues;
    int mNotifiedSlotValues = 0;
};

// A builder whose parameters are numbers: id N has the items given in mItems (none: continuous).
// Its hooks count their calls and can hand out widgets.
class TestBuilder : public UIBuilder
{
public:
    using UIBuilder::UIBuilder;

    std::unique_ptr<IParameterController> CreateParameterController(uint32_t id) override
    {
        const auto found = mItems.find(id);
        // Id 3 without an entry in mItems gives a controller named "P3" with no items. mItemIndex
        // is shared by all ids, so it has to fit the shortest non-empty list in use.
        return std::make_unique<FakeController>(
            "P" + std::to_string(id),
            found != mItems.end() ? found->second : std::vector<std::string>(), mItemIndex);
    }

    std::unique_ptr<SmartComponent> CreatePluginComponent(const XmlNode*,
                                                          const std::string& name) override
    {
        // Noted before the decision, so a request that gets null is recorded too.
        mPluginCalls.push_back(name);
        return mPluginWidgets ? std::make_unique<SmartComponent>(name) : nullptr;
    }

    std::unique_ptr<SmartComponent> CreateProductComponent(const XmlNode* node,
                                                           const std::string& name,
                                                           bool& buildChildren) override
    {
        mProductCalls.push_back(name);
        // Only the call is noted; the result and the value of buildChildren are left to the base
        // class.
        return UIBuilder::CreateProductComponent(node, name, buildChildren);
    }

    std::map<uint32_t, std::vector<std::string>> mItems;
    size_t mItemIndex = 0;
    bool mPluginWidgets = false;
    std::vector<std::string> mPluginCalls;
    std::vector<std::string> mProductCalls;
};

// A GUI build in a temporary resources folder, with the per-user data root inside it too.
class BuilderFixture : public ::testing::Test
{
protected:
    BuilderFixture()
    {
        ::setenv("VELTRANE_DATA_ROOT", (mTemp.Path() / "data").c_str(), 1);
        // Released after the data root is set, so that GetInstance below starts afresh in the new
        // environment, without what an earlier test left in the singleton.
        Resources::ReleaseInstance();
        mResources = mTemp.Path().string() + "/resources/";
        Resources::GetInstance().AddNewResourcesPath(mResources);
        mRoot = std::make_unique<SmartComponent>("Root");
        mRoot->setSize(400, 300);
    }

    ~BuilderFixture() override
    {
        // The builder holds a raw pointer to the root, so it goes first. Both go here, while the
        // Resources instance still exists; as plain members they would be destroyed only after
        // this body.
        mBuilder.reset();
        mRoot.reset();
        Resources::ReleaseInstance();
        ::unsetenv("VELTRANE_DATA_ROOT");
    }

    TestBuilder& MakeBuilder(int32_t slot = 0)
    {
        // Replaces any earlier builder together with its state, but keeps the root and the
        // presets. The new builder is constructed before the old one is destroyed, because the
        // right side of the assignment runs first.
        mBuilder = std::make_unique<TestBuilder>(&mPresets, nullptr, mRoot.get(), slot);
        mBuilder->GetShared().SetResourcesFolder(mResources);
        return *mBuilder;
    }

    TestBuilder& Builder()
    {
        // The builder made here is for slot 0, so a test for another slot calls MakeBuilder first.
        if (mBuilder == nullptr)
        {
            MakeBuilder();
        }
        return *mBuilder;
    }

    // "@" in a text stands for a 10 by 10 geometry at the parent's origin.
    std::string Write(const std::string& relative, std::string text)
    {
        // The search resumes where the text was just replaced. That ends only because the geometry
        // itself holds no "@".
        for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at))
        {
            text.replace(at, 1, kGeometry);
        }
        return mTemp.Write("resources/" + relative, text);
    }

    // The leading space separates the attributes from what stands before the "@": title="a"@
    // becomes title="a" x="0" and so on.
    static constexpr const char* kGeometry = R"( x="0" y="0" w="10" h="10")";

    // Writes the main file and builds it; the build registers its folder as a resource folder.
    bool Build(const std::string& text, const std::string& instrument = {})
    {
        const std::string path = Write("gui_xml/Main_gui.xml", text);
        return Builder().BuildUI(path, instrument, {}, true, nullptr);
    }

    double Number(const std::string& name)
    {
        const auto& numbers = Builder().GetShared().GetDoubleConstants();
        const auto found = numbers.find(name);
        // The odd number marks a missing constant, so that a comparison fails with a visible value
        // instead of an exception.
        return found != numbers.end() ? found->second : -12345.0;
    }

    SmartComponent* Find(const std::string& name)
    {
        return Builder().FindRegisteredComponent(name);
    }

    // Declared first, so JUCE is initialised before any widget exists and shut down after the
    // other members are gone; members are destroyed in reverse order.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TempFolder mTemp;
    std::string mResources;
    FakePresetManager mPresets;
    std::unique_ptr<SmartComponent> mRoot;
    std::unique_ptr<TestBuilder> mBuilder;
};

// Runs the action and gives the text of what it throws. An empty result normally means that
// nothing was thrown; an exception not derived from std::exception passes through to the test.
inline std::string ErrorOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const std::exception& error)
    {
        return error.what();
    }
    return {};
}

inline bool StartsWith(const std::string& text, const std::string& start)
{
    // Searching backwards from position 0 can match only at 0, so the rest of the text is not
    // scanned. An empty start matches any text.
    return text.rfind(start, 0) == 0;
}
} // namespace Kestavo::BuilderTest
