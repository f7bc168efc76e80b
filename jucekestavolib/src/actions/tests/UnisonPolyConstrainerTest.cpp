/*
 * Tests how an action keeps the polyphony parameter within what the unison voice count allows. A
 * fixture adds four parameters to the shared model, builds a document holding the action and
 * listens to its item-disabling signal. The tests then write parameter values, notify the action
 * by hand and check its state, the polyphony written back and the items reported as disabled.
 * Values are normalised, so an item's value is its index divided by the item count minus one.
 */
#include "actions/UnisonPolyConstrainer.h"

#include "Preset/IPresetManager.h"
#include "UiActionsFixture.h"

#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::UiActionsTest;

namespace
{
// These ids stay clear of 1 to 5, which the base fixture has already added to the same model. The
// polyphony id also appears as text in an expected call, "SetValue 22 0.777778", so the two must
// change together.
constexpr int kPolyModeId = 20;
constexpr int kUnisonVoicesId = 21;
constexpr int kPolyphonyId = 22;
constexpr int kUnisonId = 23;
const std::string kParams = R"(<multiple_params title="mode" param="PolyMode"/>)"
                            R"(<multiple_params title="voices" param="UnisonVoices"/>)"
                            R"(<multiple_params title="polyphony" param="Polyphony"/>)"
                            R"(<multiple_params title="unison" param="Unison"/>)";

// Answers whether a preset is loading, as the editor's preset manager does.
class LoadingPresets : public IPresetManager
{
public:
    void AddListener(IListener*) override {}

    void RemoveListener(IListener*) override {}

    bool IsLoadingPreset() const override { return mLoading; }

    std::string GetInstrumentName(std::int32_t) const override { return {}; }

    void NotifyParamModified(std::uint32_t, std::uint32_t, std::int32_t) override {}

    // Flipped by a test between notifications to play the start and end of a preset load.
    bool mLoading = false;
};

// Keeps the latest disabled state the action signalled for each polyphony item, so a test can tell
// an item reported as enabled from one never reported.
class UnisonPolyConstrainerTest : public UiActionsFixture
{
protected:
    UnisonPolyConstrainerTest()
    {
        mModel.AddParameter(kPolyModeId, "PolyMode").mValue = 1.0f;
        mModel.AddParameter(kUnisonVoicesId, "UnisonVoices").mItems = {"1", "2", "3", "4"};
        TestSupport::TestParameter& polyphony = mModel.AddParameter(kPolyphonyId, "Polyphony");
        polyphony.mItems = {"1", "2", "3", "4", "5", "6", "7", "8", "16", "32"};
        // Index 8 of ten items, which is "16"; the tests start from this polyphony.
        polyphony.mValue = 8.0f / 9.0f;
        mModel.AddParameter(kUnisonId, "Unison").mValue = 1.0f;
        // Has to be set before a build, because Build hands the pointer to each builder it
        // creates.
        mPresets = &mLoadingPresets;
    }

    // Builds a fresh document around the model's current values, so edits to the model must come
    // before the call. Build drops the previous builder first; use only the newest returned
    // reference.
    UnisonPolyConstrainer& Make(const std::string& attributes = {})
    {
        const bool built = Build({}, R"(<unisonpolyconstrainer title="C" param="PolyMode" )" +
                                         attributes + ">" + kParams + "</unisonpolyconstrainer>");
        if (!built)
        {
            // A reference cannot report failure, so a refused document ends the test here with the
            // build's error text.
            throw std::runtime_error(Error());
        }
        auto* constrainer = ActionAs<UnisonPolyConstrainer>("C");
        RegistryEntry entry;
        EXPECT_TRUE(constrainer->GetSignal("DisableItem", entry));
        // The slot can only be connected once the action exists, so the notifications below are
        // what first fill the map.
        boost::any_cast<UnisonPolyConstrainer::DisableItemSignal*>(entry.value)
            ->connect([this](int item, int disabled) { mDisabled[item] = disabled != 0; });
        // The parameters as the editor reads them once it is built.
        Notify(*constrainer, kPolyModeId);
        Notify(*constrainer, kPolyphonyId);
        return *constrainer;
    }

    // Without a value the parameter keeps what it holds and only the notification is sent.
    void Notify(UnisonPolyConstrainer& constrainer, int id, std::optional<float> value = {})
    {
        if (value)
        {
            mModel.Parameter(id).mValue = *value;
        }
        constrainer.UpdateViewFromModel(id);
    }

    /** Item index of the unison voices parameter (four items). */
    void SetVoices(UnisonPolyConstrainer& constrainer, int item)
    {
        Notify(constrainer, kUnisonVoicesId, static_cast<float>(item) / 3.0f);
    }

    float Polyphony() { return mModel.Parameter(kPolyphonyId).mValue; }

    std::vector<int> DisabledItems() const
    {
        // The map iterates in key order, so the result is ascending and can be compared with a
        // literal list.
        std::vector<int> items;
        for (const auto& [item, disabled] : mDisabled)
        {
            if (disabled)
            {
                items.push_back(item);
            }
        }
        return items;
    }

    LoadingPresets mLoadingPresets;
    std::map<int, bool> mDisabled;
};
} // namespace

TEST_F(UnisonPolyConstrainerTest, UnisonLowersThePolyphonyAndGivesItBackWhenItGoesOff)
{
    UnisonPolyConstrainer& constrainer = Make();
    EXPECT_EQ(constrainer.GetCurrentPolyphony(), 16);
    // Drops the calls logged during set-up, so the count below covers only the voice change.
    mModel.mCalls.clear();
    SetVoices(constrainer, 3);
    EXPECT_EQ(constrainer.GetCurrentPolyphony(), 8) << "32 / 4 voices";
    EXPECT_EQ(constrainer.GetRememberedPolyphony(), 16);
    EXPECT_FLOAT_EQ(Polyphony(), 7.0f / 9.0f);
    EXPECT_EQ(std::count(mModel.mCalls.begin(), mModel.mCalls.end(), "SetValue 22 0.777778"), 1)
        << "written without notification";
    EXPECT_EQ(DisabledItems(), (std::vector<int>{8, 9}));
    // Enabled items are signalled too, not just the two disabled ones.
    EXPECT_EQ(mDisabled.size(), 10u);

    // 32 / 3 gives 10, and the largest listed polyphony not above that is 8.
    SetVoices(constrainer, 2);
    EXPECT_EQ(constrainer.GetCurrentPolyphony(), 8) << "32 / 3 voices allows 8";

    // Item 0 is one voice, which turns unison off although the switch parameter holds 1; the
    // action has not yet been notified of that switch.
    SetVoices(constrainer, 0);
    EXPECT_FALSE(constrainer.IsUnisonOn());
    EXPECT_EQ(constrainer.GetCurrentPolyphony(), 16);
    EXPECT_FLOAT_EQ(Polyphony(), 8.0f / 9.0f);
    EXPECT_TRUE(DisabledItems().empty());

    Notify(constrainer, kUnisonId, 1.0f);
    EXPECT_TRUE(constrainer.IsUnisonOn()) << "on through its switch, with one voice";
    EXPECT_EQ(constrainer.GetCurrentPolyphony(), 16);
    EXPECT_TRUE(DisabledItems().empty());
}

TEST_F(UnisonPolyConstrainerTest, NothingIsConstrainedWhileAPresetLoads)
{
    UnisonPolyConstrainer& constrainer = Make();
    mLoadingPresets.mLoading = true;
    // Forgets the set-up signals, so an empty map afterwards proves that nothing was signalled
    // during the load.
    mDisabled.clear();
    SetVoices(constrainer, 3);
    EXPECT_EQ(constrainer.GetCurrentPolyphony(), 16);
    EXPECT_FLOAT_EQ(Polyphony(), 8.0f / 9.0f);
    EXPECT_TRUE(mDisabled.empty());
    mLoadingPresets.mLoading = false;
    // Only the polyphony is notified, yet the four voices chosen during the load now take effect:
    // 32 / 4 = 8.
    Notify(constrainer, kPolyphonyId);
    EXPECT_EQ(constrainer.GetCurrentPolyphony(), 8) << "the next notification brings it in step";
}

TEST_F(UnisonPolyConstrainerTest, OutOfPolyModeOnlyAUnisonChangeConstrains)
{
    UnisonPolyConstrainer& constrainer = Make();
    Notify(constrainer, kPolyModeId, 0.0f);
    EXPECT_FALSE(constrainer.IsPolyMode());
    SetVoices(constrainer, 1);
    EXPECT_EQ(constrainer.GetCurrentPolyphony(), 16) << "32 / 2 allows 16";
    mDisabled.clear();
    // The last of ten items, "32", is above the 16 that two voices allow, yet it stays.
    Notify(constrainer, kPolyphonyId, 1.0f);
    EXPECT_EQ(constrainer.GetCurrentPolyphony(), 32) << "a polyphony change lowers nothing";
    EXPECT_TRUE(mDisabled.empty());
    SetVoices(constrainer, 3);
    EXPECT_EQ(constrainer.GetCurrentPolyphony(), 8) << "a unison change still does";

    // The model outlives the rebuild, so poly mode is put back to 1 to show that the same value
    // reads as off once inverted.
    mModel.Parameter(kPolyModeId).mValue = 1.0f;
    UnisonPolyConstrainer& inverted = Make(R"(invert-poly-mode="1")");
    EXPECT_FALSE(inverted.IsPolyMode()) << "poly mode is a value below 0.5";
    Notify(inverted, kPolyModeId, 0.2f);
    EXPECT_TRUE(inverted.IsPolyMode());
}

// With a top polyphony of 16 and eight voices the limit is 16 / 8 = 2, below the smallest entry,
// 4. The action then settles on index 0 and disables the rest.
TEST_F(UnisonPolyConstrainerTest, MoreVoicesThanTheSmallestPolyphonyAllowsKeepTheFirstValue)
{
    mModel.Parameter(kPolyphonyId).mItems = {"4", "8", "16"};
    mModel.Parameter(kPolyphonyId).mValue = 1.0f;
    mModel.Parameter(kUnisonVoicesId).mItems = {"1", "8"};
    UnisonPolyConstrainer& constrainer = Make(R"(poly-voices="16, 4,8")");
    EXPECT_EQ(constrainer.GetPolyVoices(), (std::vector<int32_t>{4, 8, 16})) << "sorted";
    // This parameter has two items here, so 1 selects "8"; SetVoices divides by three and suits
    // only the four-item list.
    Notify(constrainer, kUnisonVoicesId, 1.0f);
    EXPECT_EQ(constrainer.GetCurrentPolyphony(), 4);
    EXPECT_FLOAT_EQ(Polyphony(), 0.0f);
    EXPECT_EQ(DisabledItems(), (std::vector<int>{1, 2}));
}

TEST_F(UnisonPolyConstrainerTest, RefusesParametersAndListsItCannotUse)
{
    // Each call builds anew from the model as it stands, so the item lists changed further down
    // apply to the next refusal.
    const auto refusal = [this](const std::string& attributes)
    {
        EXPECT_FALSE(Build({}, R"(<unisonpolyconstrainer title="C" param="PolyMode" )" +
                                   attributes + ">" + kParams + "</unisonpolyconstrainer>"));
        return Error();
    };
    EXPECT_NE(refusal(R"(poly-voices="1,x,4")").find("poly-voices piece 'x' is not an integer"),
              std::string::npos);
    EXPECT_NE(refusal(R"(poly-voices="")").find("is not an integer"), std::string::npos);
    // The polyphony parameter has ten items, more than the two values listed.
    EXPECT_NE(refusal(R"(poly-voices="1,2")").find("more items than poly-voices"),
              std::string::npos);

    mModel.Parameter(kUnisonVoicesId).mItems = {"1", "two"};
    EXPECT_NE(refusal("").find("[UnisonPolyConstrainer] Error converting unison voices parameter "
                               "list to number, ensure strings can be cast to integers."),
              std::string::npos);
    mModel.Parameter(kUnisonVoicesId).mItems = {"1", "0"};
    EXPECT_NE(refusal("").find("is below 1"), std::string::npos);
    // Without items the parameter counts as continuous, which is refused with a message of its
    // own.
    mModel.Parameter(kUnisonVoicesId).mItems.clear();
    EXPECT_NE(refusal("").find("[UnisonPolyConstrainer] Unison voices parameter must be discrete."),
              std::string::npos);

    EXPECT_FALSE(Build({}, R"(<unisonpolyconstrainer title="C" param="PolyMode">)"
                           R"(<multiple_params title="voices" param="UnisonVoices"/>)"
                           "</unisonpolyconstrainer>"));
    EXPECT_NE(Error().find("needs four parameters"), std::string::npos) << Error();
}
