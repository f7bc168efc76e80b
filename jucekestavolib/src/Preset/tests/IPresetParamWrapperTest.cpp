// The preset parameter wrapper's own operations over a recording wrapper: collecting, applying
// with its hooks and version stamping, copying parts, the default versions and the version check.
#include "Preset/IPresetParamWrapper.h"

#include "LogCapture.h"
#include "Preset/IPresetManager.h"
#include "Preset/PresetData.h"
#include "RecordingParamWrapper.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <ostream>

using namespace Kestavo::JuceKestavoLib;
using Kestavo::TestSupport::LogCapture;
using Kestavo::TestSupport::RecordingWrapper;

namespace
{
/** A manager that only holds a current preset and its edited part. */
class HoldingManager : public IPresetManager
{
public:
    void AddListener(IListener*) override {}

    void RemoveListener(IListener*) override {}

    bool IsLoadingPreset() const override { return false; }

    std::string GetInstrumentName(std::int32_t) const override { return {}; }

    void NotifyParamModified(std::uint32_t, std::uint32_t, std::int32_t) override {}

    // Points into mCurrent, so edits a test makes through mCurrent are seen by the wrapper; an
    // empty optional gives null, the case of no current preset.
    const PresetData* GetCurrentPreset() const override { return mCurrent ? &*mCurrent : nullptr; }

    std::int32_t GetCurrentPart() const override { return mPart; }

    std::optional<PresetData> mCurrent;
    // Zero stands for the whole preset and 1 for children[0], so a part number is one above its
    // index.
    std::int32_t mPart = 0;
};

// Part 1 has a name and a pack while part 2 has neither, so tests can fill in part 2 to choose
// whether it counts as named. The stored values belong to slot 2 and match ids 2000001 and
// 2000002.
PresetData TwoPartPreset()
{
    PresetData preset;
    preset.id.name = "Duo";
    preset.id.pack = "Bank A";
    preset.id.instrumentId = 60;
    preset.id.mode = PresetDataId::eMode_Multi;
    preset.children.resize(2);
    preset.children[0].instrumentId = 12;
    preset.children[0].name = "Lead";
    preset.children[0].pack = "Bank A";
    preset.children[1].instrumentId = 12;
    preset.parameters = {{"_Slot2_Cut", 0.25f}, {"_Slot2_Res", 0.5f}};
    return preset;
}

// One slot to apply, with the name and pack given to part 2 and whether preparation is expected.
// Part 2 is filled in even where the slot points elsewhere.
struct ApplyCase
{
    const char* mTitle;
    std::int32_t mSlot;
    const char* mPartName; // of part 2
    const char* mPartPack;
    bool mPrepared; // BeforeApplyParam, BeforeApplyPreset and version stamping run
};

// The case as ctest and failure messages name it.
void PrintTo(const ApplyCase& c, std::ostream* os)
{
    *os << c.mTitle;
}

class ApplyPresetDataTest : public ::testing::TestWithParam<ApplyCase>
{
};
} // namespace

// Preparation depends on the identity the slot selects having both a name and a pack. The values
// themselves are applied in either case.
TEST_P(ApplyPresetDataTest, HooksRunForNamedPresetsOnly)
{
    const ApplyCase& c = GetParam();
    RecordingWrapper wrapper(nullptr);
    PresetData preset = TwoPartPreset();
    preset.children[1].name = c.mPartName;
    preset.children[1].pack = c.mPartPack;
    // The ids stay those of slot 2 whatever the case's slot is, so the slot argument changes the
    // identity consulted but not the values applied.
    const std::vector<std::uint32_t> ids = {2000001, 2000002};

    LogCapture capture;
    EXPECT_TRUE(wrapper.ApplyPresetDataToParams(ids, preset, c.mSlot, 0));

    const std::vector<std::string> applied = {"Apply 2000001", "Apply 2000002"};
    std::vector<std::string> expected;
    if (c.mPrepared)
    {
        // The order matters: the hook runs for both ids, then the preset hook, then versions are
        // asked for the host 60 and its two parts of instrument 12, and after that the first value
        // is applied.
        expected = {"BeforeApplyParam 2000001",
                    "BeforeApplyParam 2000002",
                    "BeforeApplyPreset " + std::to_string(c.mSlot),
                    "Version 60",
                    "Version 12",
                    "Version 12"};
    }
    expected.insert(expected.end(), applied.begin(), applied.end());
    EXPECT_EQ(wrapper.Events(), expected);
    // Stamping writes into the preset passed in. Where preparation is skipped, the version members
    // must still be empty afterwards.
    EXPECT_EQ(preset.id.instrumentVersion, c.mPrepared ? "2" : "");
    EXPECT_EQ(preset.id.instrumentVersionPart2, c.mPrepared ? "2.13.4.6366" : "");
    EXPECT_FLOAT_EQ(wrapper.mLive[2000001], 0.25f);
    EXPECT_FLOAT_EQ(wrapper.mLive[2000002], 0.5f);
}

// The last three cases select no existing part. They are prepared although part 2 is blank,
// because the preset's own identity, Duo of Bank A, is used instead. The largest 32-bit slot and
// -1 try the index arithmetic at its edges.
INSTANTIATE_TEST_SUITE_P(Parts, ApplyPresetDataTest,
                         ::testing::Values(ApplyCase{"part_without_pack", 2, "Pad", "", false},
                                           ApplyCase{"part_without_name", 2, "", "Bank B", false},
                                           ApplyCase{"named_part", 2, "Pad", "Bank B", true},
                                           ApplyCase{"whole_preset", 0, "", "", true},
                                           ApplyCase{"slot_beyond_the_parts", 3, "", "", true},
                                           ApplyCase{"huge_slot", 2147483647, "", "", true},
                                           ApplyCase{"negative_slot", -1, "", "", true}));

// The preset keeps its default mode here, and although slot 1 is asked for, the ids requested are
// those of slot 0, five in number.
TEST(IPresetParamWrapperTest, ASingleOfAMultiHostTakesSlotZerosIds)
{
    RecordingWrapper wrapper(nullptr);
    PresetData preset;
    preset.id.instrumentId = 50;
    EXPECT_TRUE(wrapper.ApplyPresetToParameters(preset, 1, 0));
    EXPECT_EQ(wrapper.Events("Ids"), std::vector<std::string>{"Ids 0"});
    EXPECT_EQ(wrapper.Events("Apply").size(), 5u);

    // Counter-examples that change one condition at a time: instrument 50 in multi mode, then
    // instrument 12 in single mode. Both keep slot 1 and its two ids.
    for (const auto& [instrument, mode] :
         {std::pair{50, PresetDataId::eMode_Multi}, std::pair{12, PresetDataId::eMode_Single}})
    {
        // A new wrapper for each pass, because recorded events add up over calls.
        RecordingWrapper other(nullptr);
        preset.id.instrumentId = instrument;
        preset.id.mode = mode;
        EXPECT_TRUE(other.ApplyPresetToParameters(preset, 1, 0));
        EXPECT_EQ(other.Events("Ids"), std::vector<std::string>{"Ids 1"}) << instrument;
        EXPECT_EQ(other.Events("Apply"),
                  (std::vector<std::string>{"Apply 1000001", "Apply 1000021"}));
    }
}

TEST(IPresetParamWrapperTest, CollectsLiveValuesIntoTheCurrentPreset)
{
    HoldingManager manager;
    manager.mCurrent = TwoPartPreset();
    RecordingWrapper wrapper(&manager);
    // These differ from the 0.25 and 0.5 stored in the current preset, so the result shows whether
    // live values were taken.
    wrapper.mLive = {{2000001, 0.125f}, {2000002, 0.875f}};

    const PresetData collected = wrapper.CollectPresetData(2);
    EXPECT_EQ(collected.id, manager.mCurrent->id);
    EXPECT_EQ(collected.children, manager.mCurrent->children);
    EXPECT_EQ(collected.parameters,
              (std::map<std::string, float>{{"_Slot2_Cut", 0.125f}, {"_Slot2_Res", 0.875f}}));
    // BeginCollect comes before the ids are requested and before the first value is stored, so a
    // wrapper can prepare itself for the slot.
    EXPECT_EQ(wrapper.Events(), (std::vector<std::string>{"BeginCollect 2", "Ids 2",
                                                          "Store 2000001", "Store 2000002"}));

    // Without a current preset the values land in an empty one.
    RecordingWrapper alone(nullptr);
    // A null manager must be accepted: the identity stays at its default and the two values of
    // slot 1 are still collected.
    const PresetData bare = alone.CollectPresetData(1);
    EXPECT_EQ(bare.id, PresetDataId());
    EXPECT_EQ(bare.parameters.size(), 2u);

    // Arguments are part, then slot. In the ids used here the millions give the slot and the tens
    // the part: 21 is part 2 of slot 0, and 1000001 is part 0 of slot 1. An unknown part gives an
    // empty list.
    EXPECT_EQ(wrapper.GetPartParamIds(2, 0), (std::vector<std::uint32_t>{21, 22}));
    EXPECT_EQ(wrapper.GetPartParamIds(0, 1), (std::vector<std::uint32_t>{1000001}));
    EXPECT_TRUE(wrapper.GetPartParamIds(5, 0).empty());
    // Id 11 belongs to part 1, so its 0.5 must stay out of the collection of part 0.
    wrapper.mLive = {{1, 0.25f}, {2, 0.75f}, {11, 0.5f}};
    const PresetData part = wrapper.CollectPartPresetData(0, 0);
    // Unlike CollectPresetData, collecting a part leaves the identity at its default, even though
    // the manager has a named preset.
    EXPECT_EQ(part.id, PresetDataId());
    EXPECT_EQ(part.parameters,
              (std::map<std::string, float>{{"Voice1_Cut", 0.25f}, {"Voice1_Res", 0.75f}}));
}

TEST(IPresetParamWrapperTest, CopiesOnePartsValuesToAnotherPartOnly)
{
    HoldingManager manager;
    manager.mCurrent = PresetData();
    manager.mCurrent->id.name = "Voices";
    manager.mCurrent->id.pack = "Bank A";
    manager.mCurrent->id.instrumentId = 13;
    RecordingWrapper wrapper(&manager);
    // Part 0 has ids 1 and 2, part 1 has 11 and part 2 has 21 and 22. The targets start at zero so
    // that a copied value is noticed.
    wrapper.mLive = {{1, 0.25f}, {2, 0.75f}, {11, 0.5f}, {21, 0.0f}, {22, 0.0f}};

    EXPECT_TRUE(wrapper.CopyPartParameters(0, 2, 0));
    EXPECT_EQ(wrapper.Events("Apply"), (std::vector<std::string>{"Apply 21", "Apply 22"}));
    // Comparing the whole map also proves that the source and part 1 kept their values and that no
    // further id was touched.
    EXPECT_EQ(wrapper.mLive, (std::map<std::uint32_t, float>{
                                 {1, 0.25f}, {2, 0.75f}, {11, 0.5f}, {21, 0.25f}, {22, 0.75f}}));
    // The copy carries the edited identity: a named preset, so it is prepared as a load.
    EXPECT_EQ(wrapper.Events("BeforeApplyParam").size(), 2u);
}

TEST(IPresetParamWrapperTest, CopiesWithinASlotUnderItsKeys)
{
    HoldingManager manager;
    manager.mCurrent = TwoPartPreset();
    // With mPart at 1, the edited identity is this child and not the preset, so the copy inside
    // the slot works with instrument 13.
    manager.mCurrent->children[0].instrumentId = 13;
    manager.mPart = 1;
    RecordingWrapper wrapper(&manager);
    wrapper.mLive = {{1000001, 0.4f}, {1000021, 0.0f}};

    LogCapture capture;
    EXPECT_TRUE(wrapper.CopyPartParameters(0, 2, 1));
    // In slot 1, part 0 and part 2 have one id each, so a single value moves from 1000001 to
    // 1000021.
    EXPECT_EQ(wrapper.Events("Apply"), std::vector<std::string>{"Apply 1000021"});
    EXPECT_FLOAT_EQ(wrapper.mLive[1000021], 0.4f);
    EXPECT_FLOAT_EQ(wrapper.mLive[1000001], 0.4f);
}

TEST(IPresetParamWrapperTest, EditedIdentity)
{
    HoldingManager manager;
    EXPECT_EQ(GetEditedIdentity(manager), PresetDataId());

    manager.mCurrent = TwoPartPreset();
    // Taken as copies, so the expected identities do not follow later edits of the manager's
    // preset.
    const PresetDataId own = manager.mCurrent->id;
    const PresetDataId part1 = manager.mCurrent->children[0];
    // Pairs of part number and whether it selects a part. With two children, 1 gives children[0],
    // while 0, 3 and -1 fall back to the preset's own identity.
    const std::pair<std::int32_t, bool> parts[] = {{0, false}, {1, true}, {3, false}, {-1, false}};
    for (const auto& [part, isPart] : parts)
    {
        manager.mPart = part;
        EXPECT_EQ(GetEditedIdentity(manager), isPart ? part1 : own) << part;
    }
    // Only a multi-host preset has parts to edit.
    manager.mPart = 1;
    manager.mCurrent->id.instrumentId = 12;
    // Compared with the manager's present identity, because own still holds instrument 60 from
    // before the change.
    EXPECT_EQ(GetEditedIdentity(manager), manager.mCurrent->id);
}

TEST(IPresetParamWrapperTest, DefaultInstrumentVersions)
{
    RecordingWrapper wrapper(nullptr);
    const IPresetParamWrapper& base = wrapper;
    // The qualified name switches off virtual dispatch, so the base class answers instead of the
    // override in the recording wrapper.
    EXPECT_EQ(base.IPresetParamWrapper::GetInstrumentVersion(12), "2.13.4.6366");
    EXPECT_EQ(base.IPresetParamWrapper::GetInstrumentVersion(60), "2");
    // 104 and 105 lie on either side of the step from "1" to "0"; numbers without a known version,
    // negative ones included, give "0" and no error.
    EXPECT_EQ(base.IPresetParamWrapper::GetInstrumentVersion(104), "1");
    EXPECT_EQ(base.IPresetParamWrapper::GetInstrumentVersion(105), "0");
    EXPECT_EQ(base.IPresetParamWrapper::GetInstrumentVersion(200), "0");
    EXPECT_EQ(base.IPresetParamWrapper::GetInstrumentVersion(-3), "0");

    PresetData preset;
    EXPECT_FALSE(wrapper.IPresetParamWrapper::BeforeApplyPreset(preset, 0, 0));
}

TEST(IPresetParamWrapperTest, StampsPartsAndTheirSubSlots)
{
    RecordingWrapper wrapper(nullptr);
    PresetData preset = TwoPartPreset();
    preset.children[1].instrumentId = 7;
    // Indexed like children: part 1 has one sub-slot and part 2 has two. Just the last is given an
    // instrument, so the others show what a default identity is stamped with.
    preset.childParts = {{PresetDataId()}, {PresetDataId(), PresetDataId()}};
    preset.childParts[1][1].instrumentId = 12;
    wrapper.StampInstrumentVersions(preset);
    EXPECT_EQ(preset.id.instrumentVersion, "2");
    EXPECT_EQ(preset.children[0].instrumentVersion, "2.13.4.6366");
    // Part versions are kept twice, in the child and in the preset's identity, and stamping has to
    // bring both into line.
    EXPECT_EQ(preset.id.instrumentVersionPart1, "2.13.4.6366");
    EXPECT_EQ(preset.id.instrumentVersionPart2, "1");
    EXPECT_EQ(preset.childParts[0][0].instrumentVersion, "0");
    EXPECT_EQ(preset.childParts[1][1].instrumentVersion, "2.13.4.6366");

    // Parts named only in the identity.
    PresetData named;
    named.id.instrumentId = 60;
    // There are no children here, so the instrument number in the identity is the sole source.
    // Part 1 has no number and its version must remain empty.
    named.id.instrumentPart2 = 12;
    wrapper.StampInstrumentVersions(named);
    EXPECT_EQ(named.id.instrumentVersionPart1, "");
    EXPECT_EQ(named.id.instrumentVersionPart2, "2.13.4.6366");
}

namespace
{
// A saved version tested against the installed version of instrument 12, which is 2.13.4.6366. The
// product is the one asking, with 0 accepting whatever was saved.
struct SavedVersionCase
{
    const char* mTitle;
    std::int32_t mProduct;
    const char* mSaved;
    bool mSupported;
};

// GoogleTest finds this through argument-dependent lookup, so it has to live in the same namespace
// as the case type.
void PrintTo(const SavedVersionCase& c, std::ostream* os)
{
    *os << c.mTitle;
}

class PresetVersionTest : public ::testing::TestWithParam<SavedVersionCase>
{
};
} // namespace

// The major number decides first, then the minor: 1.99 passes because 1 is below 2, 2.14 fails
// because 14 is above 13, and 2.13.9 passes because the third number is ignored.
TEST_P(PresetVersionTest, OnlyTheFirstTwoNumbersCompare)
{
    const SavedVersionCase& c = GetParam();
    RecordingWrapper wrapper(nullptr);
    PresetData preset;
    preset.id.instrumentId = 12;
    preset.id.instrumentVersion = c.mSaved;
    LogCapture capture;
    EXPECT_EQ(IsPresetVersionSupported(preset, c.mProduct, wrapper), c.mSupported);
}

// Text that yields no usable number is accepted and raises no error: an empty string, letters, and
// 99999999999999, which does not fit into 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Versions, PresetVersionTest,
    ::testing::Values(SavedVersionCase{"newer_minor", 12, "2.14", false},
                      SavedVersionCase{"newer_patch", 12, "2.13.9", true},
                      SavedVersionCase{"same", 12, "2.13.4.6366", true},
                      SavedVersionCase{"older", 12, "1.99", true},
                      SavedVersionCase{"newer_major", 12, "3.0.0.0.0.0", false},
                      SavedVersionCase{"empty", 12, "", true},
                      SavedVersionCase{"not_numeric", 12, "abc.def", true},
                      SavedVersionCase{"many_dots", 12, "2.13........", true},
                      SavedVersionCase{"huge_numbers", 12, "99999999999999.1", true},
                      SavedVersionCase{"any_product_0", 0, "99.0", true}));

TEST(IPresetParamWrapperTest, HostProductChecksEachPart)
{
    RecordingWrapper wrapper(nullptr);
    // An empty version means the instrument is not installed, here 30. Instrument 7 is installed
    // as 1.5, and 12 keeps its usual 2.13.
    wrapper.mInstalled = {{30, ""}, {7, "1.5"}};
    PresetData preset;
    preset.id.instrumentId = 60;
    preset.id.instrumentVersion = "99.0"; // the host's own version is not checked
    preset.children.resize(3);
    preset.children[0].instrumentId = 0; // an empty part is skipped
    preset.children[1].instrumentId = 30;
    preset.children[2].instrumentId = 12;
    // Too new for 2.13, so it would cause a refusal if the check got as far as this part.
    preset.children[2].instrumentVersion = "9.0";

    // A part whose instrument is not installed accepts at once, the next part unseen.
    EXPECT_TRUE(IsPresetVersionSupported(preset, 60, wrapper));
    // The single event proves the early stop: instrument 12 was not asked for its version.
    EXPECT_EQ(wrapper.Events("Version"), std::vector<std::string>{"Version 30"});

    preset.children[1].instrumentId = 7;
    // The third number is ignored, so 1.5.9 passes against 1.5 and the check goes on to the next
    // part, whose 9.0 then refuses the preset.
    preset.children[1].instrumentVersion = "1.5.9";
    EXPECT_FALSE(IsPresetVersionSupported(preset, 60, wrapper));
    preset.children[2].instrumentVersion = "2.13";
    EXPECT_TRUE(IsPresetVersionSupported(preset, 60, wrapper));
    // 1.6 is above the installed 1.5, so this part refuses the preset although the last one would
    // pass.
    preset.children[1].instrumentVersion = "1.6";
    EXPECT_FALSE(IsPresetVersionSupported(preset, 60, wrapper));
}
