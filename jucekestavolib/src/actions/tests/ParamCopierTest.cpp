/*
 * Drives a param_copier through its slots and checks which values land in which block. Its
 * parameter list is the block selectors, then the blocks, then an index parameter. A copy slot
 * fills the copier's buffer from the selected blocks or from a given one; a paste slot writes it
 * back from a given block on, from the one the index parameter shows, or into the selected blocks.
 * The recorder logs copy and paste signals with their block numbers, and an undo recorder shows
 * how pastes are grouped. The last part covers lists the build must refuse.
 */
#include "actions/ParamCopier.h"

#include "UiActionsFixture.h"
#include "UndoRecorder.h"

#include <boost/any.hpp>

namespace Kestavo::UiActionsTest
{
namespace
{
using Strings = std::vector<std::string>;

constexpr int32_t kCopierSelector = 60;
constexpr int32_t kIndex = 70;
constexpr int32_t kFirstCopied = 100;

// Four blocks of four parameters from id 100 with six ids skipped between blocks (100 .. 103,
// 110 .. 113, 120 .. 123, 130 .. 133), parameter k of block b at 0.05 + b / 10 + k / 100, with
// the default 0.9 (resettable in even positions); the selectors "Sel0" .. "Sel3" and the index
// parameter "Index" (items "None", "1" .. "4"). The recorder "R" hears the four signals.
class ParamCopierTest : public UiActionsFixture
{
protected:
    // The sixteen starting values all differ, so a value tells which block and position it came
    // from: parameter 1 of block 2 holds 0.05 + 0.2 + 0.01 = 0.26. The undo recorder is hooked up
    // ahead of any build.
    ParamCopierTest()
    {
        for (int32_t b = 0; b < 4; ++b)
        {
            mModel.AddParameter(kCopierSelector + b, "Sel" + std::to_string(b));
            for (int32_t k = 0; k < 4; ++k)
            {
                TestSupport::TestParameter& parameter =
                    mModel.AddParameter(Id(b, k), "B" + std::to_string(b) + std::to_string(k));
                parameter.mValue = Initial(b, k);
                parameter.mDefault = 0.9f;
                parameter.mResetable = k % 2 == 0;
            }
        }
        mModel.AddParameter(kIndex, "Index").mItems = {"None", "1", "2", "3", "4"};
        mUndoPresets.mUndo = &mUndo;
        mPresets = &mUndoPresets;
    }

    static int32_t Id(int32_t block, int32_t k) { return kFirstCopied + block * 10 + k; }

    static float Initial(int32_t block, int32_t k)
    {
        return 0.05f + static_cast<float>(block) / 10.0f + static_cast<float>(k) / 100.0f;
    }

    // "declared" lets a row state a selectors_count that differs from the number of selector
    // children; -1 keeps the two equal. "first" and "last" delimit block 0 alone, and the copier
    // derives the other blocks from its size and the jump.
    bool BuildCopier(const std::string& attributes, int selectors = 4,
                     const std::string& first = "B00", const std::string& last = "B03",
                     int declared = -1)
    {
        std::string children;
        for (int b = 0; b < selectors; ++b)
        {
            children += R"(<multiple_params param="Sel)" + std::to_string(b) + R"("/>)";
        }
        children += R"(<multiple_params param=")" + first + R"("/><multiple_params param=")" +
                    last + R"("/><multiple_params param="Index"/>)";
        std::string connects;
        for (const char* signal : {"CopySignal", "PasteSignal"})
        {
            // Recorder lines read like "CopySignal,2", with the block number in place of $1. The x
            // delimiter keeps the inner parenthesis and quote from ending the literal.
            connects += std::string(R"(<connect signal=")") + signal +
                        R"(" src="C" slot="TextInt(')" + signal + R"x(',$1)" dest="R"/>)x";
        }
        return Build({}, R"(<recorder title="R"/><param_copier title="C" selectors_count=")" +
                             std::to_string(declared < 0 ? selectors : declared) + R"(" )" +
                             attributes + ">" + children + "</param_copier>" + connects);
    }

    ParamCopier& C() const
    {
        auto* copier = ActionAs<ParamCopier>("C");
        if (copier == nullptr)
        {
            throw std::runtime_error("no copier");
        }
        return *copier;
    }

    // Signature must be exactly the registered one, or any_cast throws boost::bad_any_cast. A
    // failed ASSERT here leaves Call alone; the calling test records the failure and carries on.
    template <typename Signature, typename... Args>
    void Call(const std::string& slot, const Args&... args)
    {
        RegistryEntry entry;
        ASSERT_TRUE(dynamic_cast<Slots&>(C()).GetSlot(slot, entry)) << slot;
        boost::any_cast<std::function<Signature>>(entry.value)(args...);
    }

    // Writes straight to the model without telling the copier, so a copy has to look at the
    // selectors when it runs. A list shorter than four leaves the remaining selectors as they
    // were.
    void Select(std::initializer_list<float> selectors)
    {
        int32_t b = 0;
        for (const float on : selectors)
        {
            mModel.Parameter(kCopierSelector + b++).mValue = on;
        }
    }

    float Value(int32_t block, int32_t k) { return mModel.Parameter(Id(block, k)).mValue; }

    // Block b holds, parameter by parameter, the initial values of block `source`.
    void ExpectBlockFrom(int32_t block, int32_t source)
    {
        for (int32_t k = 0; k < 4; ++k)
        {
            EXPECT_FLOAT_EQ(Value(block, k), Initial(source, k)) << block << "," << k;
        }
    }

    UndoRecorder mUndo;
    UndoPresets mUndoPresets;
};

TEST_F(ParamCopierTest, BlocksFollowEachOtherAfterTheJump)
{
    // Block 2 starts at 100 + 2 × (4 + 6) = 120. In the entry list it comes after 4 selectors and
    // 2 blocks of 4, and the index parameter is last, at 4 + 16 = 20.
    ASSERT_TRUE(BuildCopier(R"(jump="6")")) << Error();
    EXPECT_EQ(C().GetSelectorCount(), 4);
    EXPECT_EQ(C().GetBlockSize(), 4);
    ASSERT_EQ(C().GetEntryCount(), 4u + 16u + 1u);
    for (int32_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ(C().GetEntry(static_cast<size_t>(4 + 2 * 4 + k)).mParamId, 120 + k);
    }
    EXPECT_EQ(C().GetEntry(0).mParamId, kCopierSelector);
    EXPECT_EQ(C().GetEntry(20).mParamId, kIndex);
}

TEST_F(ParamCopierTest, CopiedSelectedBlocksPasteFromABlockOrIntoTheSelectedOnes)
{
    ASSERT_TRUE(BuildCopier(R"(jump="6")")) << Error();
    Select({1.0f, 0.0f, 1.0f, 0.0f});
    Call<void()>("Copy");
    EXPECT_EQ(C().GetCopiedCount(), 8);
    EXPECT_EQ(Recorded().Take(), (Strings{"CopySignal,0", "CopySignal,2"}));
    // Copied blocks are pasted side by side, whatever gap lay between their sources: block 0 goes
    // into 1, and block 2 into 2, where it meets its own values.
    Call<void(int)>("PasteAtIndex", 1);
    ExpectBlockFrom(0, 0);
    ExpectBlockFrom(1, 0);
    ExpectBlockFrom(2, 2);
    ExpectBlockFrom(3, 3);
    EXPECT_EQ(Recorded().Take(), (Strings{"PasteSignal,1", "PasteSignal,2"}));
    // The paste notifies: every write says so.
    EXPECT_NE(std::find(mModel.mCalls.begin(), mModel.mCalls.end(), "SetValue 110 0.050000 notify"),
              mModel.mCalls.end());
}

TEST_F(ParamCopierTest, PasteInSelectedWritesTheFirstCopiedBlockIntoEverySelectedBlock)
{
    ASSERT_TRUE(BuildCopier(R"(jump="6" paste-in-selected="1")")) << Error();
    Select({1.0f, 0.0f, 1.0f, 0.0f});
    Call<void()>("Copy");
    // Block 1 changes before the paste: it is not selected and keeps its value.
    mModel.Parameter(Id(1, 0)).mValue = 0.5f;
    // The 3 has no effect in this mode, as the selectors choose the targets. Block 2 was copied as
    // well, yet it receives block 0's values.
    Call<void(int)>("PasteAtIndex", 3);
    ExpectBlockFrom(0, 0);
    ExpectBlockFrom(2, 0);
    ExpectBlockFrom(3, 3);
    EXPECT_FLOAT_EQ(Value(1, 0), 0.5f);
}

TEST_F(ParamCopierTest, CopyAsResetTakesTheDefaultsOfResettableParametersOnly)
{
    ASSERT_TRUE(BuildCopier(R"(jump="6")")) << Error();
    Select({1.0f, 0.0f, 0.0f, 0.0f});
    // Positions 0 and 2 are resettable and give the default 0.9; positions 1 and 3 give their
    // current values, 0.06 and 0.08.
    Call<void()>("CopyAsReset");
    Call<void(int)>("PasteAtIndex", 3);
    const float expected[] = {0.9f, Initial(0, 1), 0.9f, Initial(0, 3)};
    for (int32_t k = 0; k < 4; ++k)
    {
        EXPECT_FLOAT_EQ(Value(3, k), expected[k]) << k;
    }
    // "CopyAtIndex" empties the buffer first and copies one block.
    Call<void(int)>("CopyAtIndex", 2);
    EXPECT_EQ(C().GetCopiedCount(), 4);
}

TEST_F(ParamCopierTest, AFailedBlockDoesNotStopTheOthers)
{
    // The copier is built without is_data, so this parameter makes the copy of block 0 fail
    // halfway, after two good values.
    mModel.Parameter(Id(0, 2)).mIsData = true;
    ASSERT_TRUE(BuildCopier(R"(jump="6")")) << Error();
    Select({1.0f, 0.0f, 1.0f, 0.0f});
    Call<void()>("Copy");
    // Block 0 stops at its data parameter and leaves nothing behind: the buffer holds block 2.
    EXPECT_EQ(C().GetCopiedCount(), 4);
    EXPECT_EQ(Recorded().Take(), (Strings{"CopySignal,2"}));
    // Pasted at block 1, it is exactly block 2's values; block 0 and 3 keep their own.
    Call<void(int)>("PasteAtIndex", 1);
    ExpectBlockFrom(1, 2);
    ExpectBlockFrom(3, 3);
    EXPECT_FLOAT_EQ(Value(0, 0), Initial(0, 0));

    // Blocks 0, 1 and 3 selected: the two that copy paste in their order, unshifted.
    for (int32_t k = 0; k < 4; ++k)
    {
        // Block 1 still holds block 2's values from the first paste; new ones make its origin
        // recognisable in the next.
        mModel.Parameter(Id(1, k)).mValue = 0.5f + static_cast<float>(k) / 100.0f;
    }
    // Block 0 fails again, so the buffer is block 1 followed by block 3, and a paste at 2 puts
    // them into blocks 2 and 3.
    Select({1.0f, 1.0f, 0.0f, 1.0f});
    Call<void()>("Copy");
    EXPECT_EQ(C().GetCopiedCount(), 8);
    Call<void(int)>("PasteAtIndex", 2);
    for (int32_t k = 0; k < 4; ++k)
    {
        EXPECT_FLOAT_EQ(Value(2, k), 0.5f + static_cast<float>(k) / 100.0f) << k;
        EXPECT_FLOAT_EQ(Value(3, k), Initial(3, k)) << k;
    }
}

TEST_F(ParamCopierTest, DataBlocksRefuseValuesAboveTheMaximumSize)
{
    for (const int32_t id : {200, 201})
    {
        mModel.AddParameter(id, "D" + std::to_string(id)).mIsData = true;
    }
    // One byte over the limit, and exactly at it.
    mModel.Parameter(200).mData.assign(1281, 0x41);
    mModel.Parameter(201).mData.assign(1280, 0x42);
    mModel.Parameter(kIndex).mValue = 0.0f;
    // First and last are the same parameter, so a block is a single id. With no jump, block 1 is
    // the next id, 201, which sits at entry 3 after two selectors and block 0.
    ASSERT_TRUE(BuildCopier(R"(is_data="1" not-empty="1")", 2, "D200", "D200")) << Error();
    ASSERT_EQ(C().GetBlockSize(), 1);
    ASSERT_EQ(C().GetEntry(3).mParamId, 201);
    Select({1.0f, 1.0f});
    TestSupport::LogCapture log;
    Call<void()>("Copy");
    EXPECT_TRUE(log.Contains("parameters", LogLevel::Error,
                             "[Param Copier] : param data is bigger than max allowed : 1281"))
        << log.Dump();
    EXPECT_EQ(C().GetCopiedCount(), 1);
    // The 1280 bytes of block 1 paste into block 0 (the index's first item, not empty).
    Call<void()>("Paste");
    EXPECT_EQ(mModel.Parameter(200).mData, std::vector<uint8_t>(1280, 0x42));
}

TEST_F(ParamCopierTest, PasteFirstToPasteLastIsOneUndoStepNamedAfterTheBlock)
{
    // "2" is item 2 of the index parameter.
    mModel.Parameter(kIndex).mValue = 0.5f;
    // With not-empty set the index's first item is block 0, so item 2 is block 2. In the name the
    // first @ becomes that block's number counted from one, 3, and the second @ stays.
    ASSERT_TRUE(BuildCopier(R"x(jump="6" not-empty="1" transaction_name="Paste into @ (@)")x"))
        << Error();
    Select({1.0f, 0.0f, 0.0f, 0.0f});
    Call<void()>("Copy");
    mModel.mCalls.clear();
    // Writes go into the same log as the undo calls, so their order shows whether they fall
    // between Begin and End.
    mModel.mOnChange = [this](int32_t id) { mUndo.mLog.push_back("Write " + std::to_string(id)); };
    // PasteFirst opens the step and pastes, the two plain pastes join it, and PasteLast pastes
    // once more before closing it.
    Call<void()>("PasteFirst");
    Call<void()>("Paste");
    Call<void()>("Paste");
    Call<void()>("PasteLast");
    mModel.mOnChange = nullptr;
    ASSERT_FALSE(mUndo.mLog.empty());
    EXPECT_EQ(mUndo.mLog.front(), "Begin Paste into 3 (@) reverse=1");
    EXPECT_EQ(mUndo.mLog.back(), "End");
    EXPECT_EQ(std::count(mUndo.mLog.begin(), mUndo.mLog.end(), "End"), 1);
    // Four pastes of block 0 into block 2, every write inside the step.
    EXPECT_EQ(mUndo.mLog.size(), 2u + 4u * 4u);
    ExpectBlockFrom(2, 0);
}

TEST_F(ParamCopierTest, PasteAtTheEmptyItemPastesNothing)
{
    // Without not-empty the first item, "None", means no block, so even a full buffer leads to no
    // call on the model.
    mModel.Parameter(kIndex).mValue = 0.0f;
    ASSERT_TRUE(BuildCopier(R"(jump="6")")) << Error();
    Select({1.0f, 1.0f, 1.0f, 1.0f});
    Call<void()>("Copy");
    mModel.mCalls.clear();
    Call<void()>("Paste");
    EXPECT_TRUE(mModel.mCalls.empty());
    // The index's item 3 is block 2 (not-empty unset): two of the four copied blocks fit.
    mModel.Parameter(kIndex).mValue = 0.7f;
    // Drops the copy signals. Pasting from block 2 on, copied blocks 0 and 1 fill blocks 2 and 3;
    // the other two have no place left and send no signal.
    Recorded().Take();
    Call<void()>("Paste");
    ExpectBlockFrom(2, 0);
    ExpectBlockFrom(3, 1);
    EXPECT_EQ(Recorded().Take(), (Strings{"PasteSignal,2", "PasteSignal,3"}));
}

TEST_F(ParamCopierTest, BlockNumbersOutsideTheListAreLoggedAndDoNothing)
{
    // Valid numbers run from 0 to 3, so 4, -1 and 7 are just past the end, below zero and further
    // out. Each one must log a line and leave model, buffer and recorder untouched.
    ASSERT_TRUE(BuildCopier(R"(jump="6")")) << Error();
    TestSupport::LogCapture log;
    mModel.mCalls.clear();
    Call<void(int)>("CopyAtIndex", 4);
    Call<void(int)>("CopyAtIndexAsReset", -1);
    Call<void(int)>("PasteAtIndex", 7);
    EXPECT_EQ(C().GetCopiedCount(), 0);
    EXPECT_TRUE(mModel.mCalls.empty());
    EXPECT_EQ(log.Count("[ParamCopier] C: no block"), 3u) << log.Dump();
    EXPECT_TRUE(Recorded().Take().empty());
}

struct RefusedCopier
{
    const char* mName;
    int mSelectors;
    int mDeclared;
    const char* mFirst;
    const char* mLast;
    const char* mAttributes;
    const char* mError;
};

class ParamCopierRefusals : public ParamCopierTest,
                            public ::testing::WithParamInterface<RefusedCopier>
{
};

TEST_P(ParamCopierRefusals, BuildFailsWithTheText)
{
    const RefusedCopier& row = GetParam();
    ASSERT_FALSE(
        BuildCopier(row.mAttributes, row.mSelectors, row.mFirst, row.mLast, row.mDeclared));
    EXPECT_NE(Error().find(row.mError), std::string::npos) << Error();
}

// ListTooShort has 4 + 2 + 1 = 7 children, where five selectors would call for 8.
// TooManyParameters gives the last parameter by its id: 5000 - 100 + 1 = 4901 per block, and 4 ×
// 4901 = 19604 is over 4096.
const RefusedCopier kRefusedCopiers[] = {
    {"ListTooShort", 4, 5, "B00", "B03", "", "[ParamCopier] invalid number of parameters :7"},
    {"NoSelectors", 0, -1, "B00", "B03", "", "[ParamCopier] C: needs at least one block"},
    {"LastBeforeFirst", 4, -1, "B03", "B00", "", "[ParamCopier] C: needs at least one block"},
    {"TooManyParameters", 4, -1, "B00", "5000", "",
     "[ParamCopier] C: 4 blocks of 4901 parameters exceed 4096"},
};

INSTANTIATE_TEST_SUITE_P(Refusals, ParamCopierRefusals, ::testing::ValuesIn(kRefusedCopiers),
                         [](const auto& test) { return std::string(test.param.mName); });
} // namespace
} // namespace Kestavo::UiActionsTest
