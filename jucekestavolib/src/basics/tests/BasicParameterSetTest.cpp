/*
 * Tests the descriptor table, the controllers bound to it and the preset wrapper together, through
 * the real singletons. A recording view stands in for a widget, so a test can check both which ids
 * were notified and that silent writes notified nobody. As the table is shared by the whole
 * process, the fixture drops it after each test, and each test adds the descriptors it needs.
 */
#include "DeclarativeUI/components/IViewControlled.h"
#include "Preset/PresetData.h"
#include "Preset/PresetLoader.h"
#include "PresetBrowser/presetui/BasicPresetManager.h"
#include "TempFolder.h"
#include "basics/BasicParameterController.h"
#include "basics/BasicParametersDescriptors.h"
#include "basics/BasicPresetParamWrapper.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace Kestavo::JuceKestavoLib;
using Kestavo::TestSupport::TempFolder;

namespace
{
/** A widget side that records which ids it was told about and answers a fixed value text. */
class RecordingView : public DeclarativeUI::IViewControlled
{
public:
    // The base gets null pointers and an empty id list, as the tests use only the two overrides
    // below.
    RecordingView()
        : IViewControlled(nullptr, std::vector<std::int32_t>{}, nullptr)
    {
    }

    // Ids are kept in call order with repeats, so a test can check order and count as well as the
    // ids.
    void UpdateViewFromModel(std::int32_t id) override { mUpdates.push_back(id); }

    std::string GetWidgetValueText(std::int32_t /*id*/) override { return "12.5"; }

    std::vector<std::int32_t> mUpdates;
};

class BasicParameterSetTest : public ::testing::Test
{
protected:
    // Controllers are locals of the test body, so they are destroyed first and unregister from the
    // table while it still holds their descriptors. Releasing it here keeps descriptors from
    // leaking into the next test.
    ~BasicParameterSetTest() override { BasicParametersDescriptors::ReleaseInstance(); }

    static BasicParametersDescriptors& Table() { return BasicParametersDescriptors::GetInstance(); }
};
} // namespace

TEST_F(BasicParameterSetTest, WithoutDescriptorsEveryIdReadsTheDefaultDescriptor)
{
    RecordingView view;
    // No descriptor has been added, so all three ids must read the same defaults.
    for (const std::int32_t id : {0, 7, 1000001})
    {
        const BasicParameterController silent(id, nullptr);
        EXPECT_FLOAT_EQ(silent.GetValue(), 0.5f);
        EXPECT_FLOAT_EQ(silent.GetDefaultValue(), 0.5f);
        EXPECT_TRUE(silent.GetItemNames().empty());
        EXPECT_EQ(silent.GetItemIndex(), 0u);
        EXPECT_EQ(silent.GetValueText(), "");
        EXPECT_EQ(silent.GetTextValue(), "Hello world !");
        EXPECT_FALSE(silent.HasName());
        EXPECT_FALSE(silent.IsData());
        EXPECT_FLOAT_EQ(silent.GetPlainValue(), 0.5f);

        const BasicParameterController listened(id, &view);
        // With no value names and no unit, the view's fixed text comes through unchanged.
        EXPECT_EQ(listened.GetValueText(), "12.5");
    }

    // Writes to an id without a descriptor change nothing and tell nobody.
    BasicParameterController controller(7, &view);
    controller.SetValue(0.9f, true);
    const std::uint8_t bytes[] = {1, 2, 3};
    controller.SetValueFromData(bytes, sizeof(bytes), true);
    EXPECT_FLOAT_EQ(controller.GetValue(), 0.5f);
    EXPECT_FALSE(controller.IsData());
    EXPECT_TRUE(view.mUpdates.empty());
    EXPECT_TRUE(Table().GetDescriptors().empty());
}

TEST_F(BasicParameterSetTest, StepsValueTextsAndRanges)
{
    BasicParameterDescriptor gain;
    gain.mName = "Gain";
    gain.mUnit = "dB";
    gain.mValueNames = {"Low", "Mid", "High", "Max"};
    // Four names at 0.6 give 2.4, so step 2, "High", is expected.
    gain.mValue = 0.6f;
    Table().AddDescriptor(1, gain);
    RecordingView view;
    BasicParameterController controller(1, &view);
    EXPECT_EQ(controller.GetItemIndex(), 2u);
    EXPECT_EQ(controller.GetStepCount(), 4);
    EXPECT_EQ(controller.GetValueText(), "High dB");

    // Out-of-range and NaN values stay on a step.
    const struct
    {
        float mValue;
        size_t mIndex;
    } kSteps[] = {{0.0f, 0u},
                  {0.2499f, 0u},
                  {0.25f, 1u},
                  {0.99f, 3u},
                  {1.0f, 3u},
                  {7.0f, 3u},
                  {-3.0f, 0u},
                  {std::numeric_limits<float>::quiet_NaN(), 0u},
                  {std::numeric_limits<float>::infinity(), 3u}};

    // With four steps, 0.2499 gives 0.9996 and stays on step 0, 0.25 gives exactly 1, and 0.99
    // gives 3.96, step 3. The inputs 1.0, 7.0 and infinity reach the upper limit, while -3.0 and
    // NaN take the early return of 0.
    for (const auto& step : kSteps)
    {
        controller.SetValue(step.mValue, false);
        EXPECT_EQ(controller.GetItemIndex(), step.mIndex) << step.mValue;
    }
    EXPECT_TRUE(view.mUpdates.empty()) << "no notify asked";
    controller.SetValue(0.1f, true);
    // Exactly one entry proves that the silent writes in the loop were not queued up and delivered
    // late.
    EXPECT_EQ(view.mUpdates, std::vector<std::int32_t>{1});

    // Without value names the listener's text carries the unit; a reversed range maps the
    // displayed value.
    BasicParameterDescriptor level;
    level.mUnit = "dB";
    level.mValue = 0.6f;
    level.mValueRange.SetRange(0.0f, 10.0f);
    // Reversed, 0.6 of the range 0 .. 10 counts down from the top: 10 - 6 = 4.
    level.mValueRange.SetReversed(true);
    Table().AddDescriptor(2, level);
    BasicParameterController ranged(2, &view);
    EXPECT_EQ(ranged.GetValueText(), "12.5 dB");
    EXPECT_NEAR(ranged.GetPlainValue(), 4.0f, 1e-5f);
    level.mDiscrete = true;
    level.mValueNames = {"a", "b", "c"};
    // Replacing the descriptor under a live controller must show at its next read. Three names at
    // 0.6 give 1.8, hence step 1.
    Table().AddDescriptor(2, level);
    EXPECT_FLOAT_EQ(ranged.GetPlainValue(), 1.0f) << "a discrete value shows its step";

    // Rebinding moves the listener; the destructor removes it.
    ranged.SetParamId(1);
    // The view was carried over when id 2 was replaced above, so this also shows that the carried
    // entry can be removed.
    EXPECT_EQ(Table().Find(2)->mListeners.count(&view), 0u);
    EXPECT_EQ(Table().Find(1)->mListeners.count(&view), 1u);
    {
        // The inner scope ends this controller's life before the last check, which needs its
        // destructor to have run.
        BasicParameterController other(2, &view);
        EXPECT_EQ(Table().Find(2)->mListeners.count(&view), 1u);
    }
    EXPECT_EQ(Table().Find(2)->mListeners.count(&view), 0u);
}

TEST_F(BasicParameterSetTest, DataAndValuesGoThroughAPresetFile)
{
    BasicParameterDescriptor blob;
    blob.mName = "Blob";
    BasicParameterDescriptor level;
    level.mName = "Level";
    level.mSecondName = "Output Level";
    level.mSecondInteger = 4;
    // The higher id is added first so that the id list checked below proves the ordering.
    Table().AddDescriptor(20, blob);
    Table().AddDescriptor(10, level);
    RecordingView view;
    BasicParameterController data(20, &view);
    BasicParameterController number(10, &view);
    // The length is passed explicitly because the text starts with a zero byte, at which a plain C
    // string would end. The zero and 0xff bytes check that data survives as raw bytes.
    const std::string bytes("\x00\x01 text\xff", 8);
    data.SetValueFromData(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), true);
    number.SetValue(0.125f, true);
    // The view is bound to both ids and hears each write once, in the order of the writes.
    EXPECT_EQ(view.mUpdates, (std::vector<std::int32_t>{20, 10}));
    EXPECT_EQ(data.GetDataAsString(), bytes);
    EXPECT_EQ(data.GetDataLength(), 8);

    BasicPresetManager& manager = BasicPresetManager::GetInstance();
    BasicPresetParamWrapper& wrapper = BasicPresetParamWrapper::Install(manager);
    EXPECT_EQ(manager.GetPresetParamWrapper(), &wrapper);
    EXPECT_EQ(wrapper.GetParameterIds(0, 0), (std::vector<std::uint32_t>{10, 20}));
    EXPECT_EQ(wrapper.GetParameterName(10), "Level");
    EXPECT_EQ(wrapper.GetParameterDisplayName(10), "Output Level");
    EXPECT_EQ(wrapper.GetParameterSingleId(10), 4);

    PresetData preset;
    preset.id.name = "Basic";
    preset.id.pack = "Tools";
    for (const std::uint32_t id : wrapper.GetParameterIds(0, 0))
    {
        wrapper.StoreParameter(preset, id, 0);
    }
    EXPECT_EQ(preset.stringParameters.at("Blob"), bytes);
    EXPECT_FLOAT_EQ(preset.parameters.at("Level"), 0.125f);

    TempFolder folder;
    const std::string path = folder.File("Tools/Basic");
    ASSERT_TRUE(PresetData::WritePresetFile(path, preset));
    // Both parameters are moved away from the saved state, so the checks after loading can pass
    // only if the load restored them.
    data.SetValueFromData(nullptr, 0, false);
    number.SetValue(0.9f, false);
    PresetData read;
    ASSERT_TRUE(PresetData::ReadPresetFile(path, read, 0));

    // Earlier notifications are dropped so that the check below sees only those caused by the
    // load.
    view.mUpdates.clear();
    ASSERT_TRUE(PresetLoader::LoadPreset(read, 0, wrapper, false, 0));
    EXPECT_EQ(data.GetDataAsString(), bytes);
    EXPECT_FLOAT_EQ(number.GetValue(), 0.125f);
    EXPECT_TRUE(view.mUpdates.empty()) << "a preset load tells no listener";

    // Data of more than 32 bits of length is refused without reading it.
    const std::uint8_t one = 7;
    // Only one byte exists behind the pointer, so the length has to be refused before any copy
    // starts.
    EXPECT_FALSE(Table().SetData(20, &one, BasicParametersDescriptors::kMaxDataBytes + 1, false));
    EXPECT_EQ(data.GetDataAsString(), bytes);
    BasicPresetManager::ReleaseInstance();
}

TEST_F(BasicParameterSetTest, InstrumentVersionsOfTheBasicSet)
{
    // A null manager is enough here, since the version lookup uses nothing but its argument.
    const BasicPresetParamWrapper wrapper(nullptr);
    EXPECT_EQ(wrapper.GetInstrumentVersion(3), "2.2");
    EXPECT_EQ(wrapper.GetInstrumentVersion(6), "3.3");
    EXPECT_EQ(wrapper.GetInstrumentVersion(60), "1.1.1.1");
    EXPECT_EQ(wrapper.GetInstrumentVersion(12), "");
    EXPECT_EQ(wrapper.GetInstrumentVersion(-1), "");
}

TEST_F(BasicParameterSetTest, RacingThreadsGetOneTable)
{
    // The table is dropped first so that the threads compete to create it instead of finding one
    // ready.
    BasicParametersDescriptors::ReleaseInstance();
    std::vector<BasicParametersDescriptors*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
    {
        // Each thread gets its own copy of i and writes only its own slot, so the vector needs no
        // lock. A reference to i would change under the running threads.
        threads.emplace_back([&seen, i] { seen[i] = &BasicParametersDescriptors::GetInstance(); });
    }
    // All threads must be joined before the slots are read; the set then collapses equal pointers,
    // leaving one if they all got the same table.
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(std::set<BasicParametersDescriptors*>(seen.begin(), seen.end()).size(), 1u);
}
