/*
 * Checks how a dispatcher cuts a source parameter's bytes into blocks for target parameters,
 * rebuilds the source when a target changes, and forwards one parameter's item to another. The
 * fixture fills a model with parameters under fixed ids, builds the dispatcher from XML and
 * empties the model's call record. A test then sets the source and calls UpdateViewFromModel
 * itself. In block mode the id passed picks the direction: the source's id dispatches, a target's
 * id asks for a rebuild. Results are read back as parameter values and as the recorded Set calls,
 * in their order.
 */
#include "actions/DataDispatcher.h"

#include "UiActionsFixture.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace Kestavo;
using namespace Kestavo::UiActionsTest;
using Kestavo::TestSupport::LogCapture;

namespace
{
// The ids stand as plain numbers in the expected call texts, such as "SetValue 31 0.500000" for A,
// so a changed id needs those texts changed too.
constexpr int kSourceId = 30;
constexpr int kFirstId = 31;
constexpr int kSecondId = 32;
constexpr int kThirdId = 33;
constexpr int kDataId = 34;
constexpr int kFiveItemsId = 35;
constexpr int kOneItemId = 36;
constexpr const char* kShortData =
    "Data Dispatcher : there is more target blocks than available data !";

std::vector<uint8_t> FloatBytes(float value)
{
    // The bytes are copied as they lie in memory, in the machine's own order, which is the order
    // the dispatcher is expected to read and write.
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> joined;
    for (const std::vector<uint8_t>& part : parts)
    {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    return joined;
}

// Parameters: SRC (a data parameter), A, B and C (continuous), DATA (three bytes), FIVE (five
// items) and ONE (a single item).
class DataDispatcherTest : public UiActionsFixture
{
protected:
    DataDispatcherTest()
    {
        mModel.AddParameter(kSourceId, "SRC");
        mModel.AddParameter(kFirstId, "A").mValue = 0.1f;
        mModel.AddParameter(kSecondId, "B").mValue = 0.2f;
        mModel.AddParameter(kThirdId, "C").mValue = 0.3f;
        TestSupport::TestParameter& data = mModel.AddParameter(kDataId, "DATA");
        data.mData = {7, 8, 9};
        data.mDataLength = 3;
        mModel.AddParameter(kFiveItemsId, "FIVE").mItems = {"-2", "-1", "0", "1", "2"};
        mModel.AddParameter(kOneItemId, "ONE").mItems = {"only"};
    }

    DataDispatcher& Make(const std::string& attributes, const std::string& children = {})
    {
        const bool built = Build({}, R"(<data_dispatcher title="D" )" + attributes + ">" +
                                         children + "</data_dispatcher>");
        // A function that returns a reference cannot use ASSERT, so a failed build is thrown with
        // the builder's message and ends the test.
        if (!built)
        {
            throw std::runtime_error(Error());
        }
        // Calls made during the build are dropped, so a test sees just what the dispatcher does
        // afterwards.
        mModel.mCalls.clear();
        return *ActionAs<DataDispatcher>("D");
    }

    void SetSource(std::vector<uint8_t> bytes)
    {
        TestSupport::TestParameter& source = mModel.Parameter(kSourceId);
        // The length is taken before the move, which takes the bytes out of the argument.
        source.mDataLength = static_cast<int32_t>(bytes.size());
        source.mData = std::move(bytes);
    }

    // The calls of the parameter model, without controller creation and deletion.
    std::vector<std::string> Writes() const
    {
        std::vector<std::string> writes;
        for (const std::string& call : mModel.mCalls)
        {
            if (call.rfind("Set", 0) == 0)
            {
                writes.push_back(call);
            }
        }
        return writes;
    }

    float Value(int id) { return mModel.Parameter(id).mValue; }
};

// Blocks of 4, 4 and 1 over sources of every length: only the blocks that fit are delivered,
// and the error is logged once when one does not.
class ShortSourceTest : public DataDispatcherTest, public ::testing::WithParamInterface<size_t>
{
};

TEST_P(ShortSourceTest, DeliversTheBlocksThatFitAndLogsOnce)
{
    DataDispatcher& dispatcher = Make(R"(param="SRC")", R"(<data_block forward_to="A"/>)"
                                                        R"(<data_block forward_to="B"/>)"
                                                        R"(<data_block forward_to="C"
                                                                       block_size="1"/>)");
    const size_t size = GetParam();
    // The blocks start at 0, 4 and 8 and end at 9. With 5 bytes A gets 0.5, B lacks three of its
    // four bytes, and C stays at 0.3 although the one byte left would be enough for it: the first
    // block that does not fit ends the dispatch, with a single error.
    std::vector<uint8_t> bytes = Join({FloatBytes(0.5f), FloatBytes(0.75f), {255}});
    bytes.resize(size);
    SetSource(bytes);
    LogCapture capture;
    dispatcher.UpdateViewFromModel(kSourceId);

    EXPECT_FLOAT_EQ(Value(kFirstId), size >= 4 ? 0.5f : 0.1f);
    EXPECT_FLOAT_EQ(Value(kSecondId), size >= 8 ? 0.75f : 0.2f);
    // A one-byte block is sent as its value over 255, so 255 arrives as 1.0.
    EXPECT_FLOAT_EQ(Value(kThirdId), size >= 9 ? 1.0f : 0.3f);
    EXPECT_EQ(capture.Count(kShortData), size >= 9 ? 0u : 1u) << capture.Dump();
    if (size < 9)
    {
        EXPECT_TRUE(capture.Contains("parameters", LogLevel::Error, "DataDispatcher.cpp:"));
        EXPECT_TRUE(capture.Contains("[UpdateViewFromModel] "));
    }
    if (size == 9)
    {
        // The byte is sent with notification, the floats without.
        EXPECT_EQ(Writes(),
                  (std::vector<std::string>{"SetValue 31 0.500000", "SetValue 32 0.750000",
                                            "SetValue 33 1.000000 notify"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShortSourceTest, ::testing::Values(0, 1, 3, 4, 5, 8, 9));

TEST_F(DataDispatcherTest, AByteZeroGivesZeroAndASkipMovesThePosition)
{
    DataDispatcher& dispatcher =
        Make(R"(param="SRC")", R"(<data_block skip="2"/><data_block forward_to="A"/>)"
                               R"(<data_block forward_to="C" block_size="1"/>)");
    // The float sits at offset 2 and the byte at 6, so A gets 0.625 only if the skip moved past
    // the first two bytes. The 0 byte is a value like any other and is still written to C.
    SetSource(Join({{0xAA, 0xBB}, FloatBytes(0.625f), {0}}));
    dispatcher.UpdateViewFromModel(kSourceId);
    EXPECT_FLOAT_EQ(Value(kFirstId), 0.625f);
    EXPECT_EQ(Writes(),
              (std::vector<std::string>{"SetValue 31 0.625000", "SetValue 33 0.000000 notify"}));
}

// check_value: default (1) skips a float equal to the target's value, 0 writes it every time.
TEST_F(DataDispatcherTest, CheckValueDecidesWhetherAnEqualFloatIsWritten)
{
    // A starts at 0.1 and the source holds the same float, bit for bit, so by default neither call
    // writes. With 0 both calls write, which gives two equal entries.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"", {}},
        {R"(check_value="1")", {}},
        {R"(check_value="0")", {"SetValue 31 0.100000", "SetValue 31 0.100000"}},
    };
    for (const auto& [attribute, expected] : cases)
    {
        DataDispatcher& dispatcher =
            Make(R"(param="SRC")", R"(<data_block forward_to="A" )" + attribute + "/>");
        SetSource(FloatBytes(0.1f));
        dispatcher.UpdateViewFromModel(kSourceId);
        dispatcher.UpdateViewFromModel(kSourceId);
        EXPECT_EQ(Writes(), expected) << attribute;
    }
}

TEST_F(DataDispatcherTest, OtherSizesReachADataTargetAsBytes)
{
    DataDispatcher& dispatcher = Make(R"(param="SRC")", R"(<data_block skip="1"/>)"
                                                        R"(<data_block forward_to="DATA"
                                                                       block_size="3"/>)");
    // Three bytes are neither a byte value nor a float, so they go over unconverted. The leading
    // 0xFF is skipped, and the 0xEE after the last block is ignored.
    SetSource({0xFF, 1, 2, 3, 0xEE});
    dispatcher.UpdateViewFromModel(kSourceId);
    EXPECT_EQ(Writes(), (std::vector<std::string>{"SetValueFromData 34 [01 02 03]"}));
    EXPECT_EQ(mModel.Parameter(kDataId).mData, (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(DataDispatcherTest, FloatsThatAreNotFiniteAreNotForwarded)
{
    DataDispatcher& dispatcher =
        Make(R"(param="SRC")", R"(<data_block forward_to="A"/><data_block forward_to="B"/>)"
                               R"(<data_block forward_to="C"/>)");
    // A refused float still uses up its four bytes, so C reads the 1.5 at offset 8.
    SetSource(Join({FloatBytes(std::numeric_limits<float>::quiet_NaN()),
                    FloatBytes(std::numeric_limits<float>::infinity()), FloatBytes(1.5f)}));
    LogCapture capture;
    dispatcher.UpdateViewFromModel(kSourceId);
    // A finite value outside 0 .. 1 reaches the controller as read.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"SetValue 33 1.500000"}));
    EXPECT_EQ(capture.Count("not a finite float"), 2u) << capture.Dump();
}

// Forward mode: source item, target item, attributes, the write expected (none when empty).
struct ForwardCase
{
    int mSourceItem;
    int mTargetItem;
    const char* mAttributes;
    const char* mWrite;
};

class ForwardTest : public DataDispatcherTest, public ::testing::WithParamInterface<ForwardCase>
{
};

TEST_P(ForwardTest, ForwardsTheShiftedItemIndex)
{
    const ForwardCase& c = GetParam();
    // FIVE is also the source: a second five-item parameter.
    mModel.AddParameter(40, "SOURCE5").mItems = {"a", "b", "c", "d", "e"};
    // Item i of five has the value i / 4, so item 1 is 0.25 and item 3 is 0.75.
    mModel.Parameter(40).mValue = static_cast<float>(c.mSourceItem) / 4.0f;
    mModel.Parameter(kFiveItemsId).mValue = static_cast<float>(c.mTargetItem) / 4.0f;
    DataDispatcher& dispatcher =
        Make(std::string(R"(param="SOURCE5" forward_to="FIVE" )") + c.mAttributes);
    dispatcher.UpdateViewFromModel(40);
    EXPECT_EQ(Writes(),
              c.mWrite[0] == 0 ? std::vector<std::string>{} : std::vector<std::string>{c.mWrite});
}

// Item 1 with offset 2 gives item 3, sent as 0.75; nothing is sent when the target is at 3
// already. An offset of 2.9 is cut to 2, where rounding would give item 4 and 1.0. if_dest_equals
// compares the target's item index, not its text: a target at item 2, whose text is "0", gets no
// write. Past the ends, 3 + 3 becomes 4 and 1 - 5 becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Items, ForwardTest,
    ::testing::Values(ForwardCase{1, 0, R"(dest_offset="2")", "SetValue 35 0.750000"},
                      ForwardCase{1, 3, R"(dest_offset="2")", ""},
                      ForwardCase{1, 0, R"(dest_offset="2.9")", "SetValue 35 0.750000"},
                      ForwardCase{3, 2, R"(if_dest_equals="0")", ""},
                      ForwardCase{3, 0, R"(if_dest_equals="0")", "SetValue 35 0.750000"},
                      // Items past either end are limited to the list.
                      ForwardCase{3, 0, R"(dest_offset="3")", "SetValue 35 1.000000"},
                      ForwardCase{1, 2, R"(dest_offset="-5")", "SetValue 35 0.000000"},
                      ForwardCase{4, 0, "", "SetValue 35 1.000000"}));

TEST_F(DataDispatcherTest, ForwardsToContinuousAndOneItemTargets)
{
    mModel.Parameter(kFirstId).mValue = 0.25f;
    // B has no items to shift, so the offset has no effect and 0.25 is passed as it is. The second
    // call finds B equal and writes nothing.
    DataDispatcher& continuous = Make(R"(param="A" forward_to="B" dest_offset="2")");
    continuous.UpdateViewFromModel(kFirstId);
    continuous.UpdateViewFromModel(kFirstId);
    EXPECT_EQ(Writes(), (std::vector<std::string>{"SetValue 32 0.250000"}));

    mModel.Parameter(kFiveItemsId).mValue = 0.25f;
    mModel.Parameter(kOneItemId).mValue = 0.5f;
    // Item 1 of FIVE is past the end of a one-item list and becomes item 0. Its value has to be a
    // plain 0, as index over count minus one would divide by zero here.
    DataDispatcher& one = Make(R"(param="FIVE" forward_to="ONE")");
    one.UpdateViewFromModel(kFiveItemsId);
    EXPECT_EQ(Writes(), (std::vector<std::string>{"SetValue 36 0.000000"}));
}

TEST_F(DataDispatcherTest, RebuildWritesTheSourceFromAllTargetsAsTheInverseOfTheDispatch)
{
    const std::string blocks = R"(<data_block forward_to="C" block_size="1"/>)"
                               R"(<data_block skip="2"/><data_block forward_to="B"/>)"
                               R"(<data_block forward_to="DATA" block_size="3"/>)"
                               R"(<data_block forward_to="A"/>)";
    DataDispatcher& off = Make(R"(param="SRC")", blocks);
    SetSource({1, 0xAA, 0xBB, 0, 0, 0, 0, 4, 5, 6, 0, 0, 0, 0});
    // Without the attribute a changed target leaves the source alone. The fourteen bytes stay in
    // the model for the next dispatcher.
    off.UpdateViewFromModel(kSecondId);
    EXPECT_TRUE(Writes().empty());

    DataDispatcher& dispatcher =
        Make(R"(param="SRC" build_data_when_children_changed="true")", blocks);
    mModel.Parameter(kThirdId).mValue = 1.0f;
    mModel.Parameter(kSecondId).mValue = 0.5f;
    mModel.Parameter(kFirstId).mValue = 0.25f;
    // Just B is reported, yet all four targets are read again: C's 1.0 becomes 255, B and A give
    // four bytes each, DATA its three. The skipped 0xAA and 0xBB can come only from the old
    // source, so a rebuild has to start from those bytes.
    dispatcher.UpdateViewFromModel(kSecondId);
    const std::vector<uint8_t> expected =
        Join({{255, 0xAA, 0xBB}, FloatBytes(0.5f), {7, 8, 9}, FloatBytes(0.25f)});
    EXPECT_EQ(mModel.Parameter(kSourceId).mData, expected);
    ASSERT_EQ(Writes().size(), 1u);
    EXPECT_EQ(Writes()[0].rfind("SetValueFromData 30 [ff aa bb", 0), 0u);
    EXPECT_EQ(Writes()[0].find("notify"), std::string::npos);

    // Dispatching the rebuilt bytes gives every target the value it has.
    mModel.mCalls.clear();
    dispatcher.UpdateViewFromModel(kSourceId);
    EXPECT_FLOAT_EQ(Value(kThirdId), 1.0f);
    EXPECT_FLOAT_EQ(Value(kSecondId), 0.5f);
    EXPECT_FLOAT_EQ(Value(kFirstId), 0.25f);
    EXPECT_EQ(mModel.Parameter(kDataId).mData, (std::vector<uint8_t>{7, 8, 9}));

    // Short source data: the blocks that fit are rewritten, the rest of the bytes kept.
    SetSource({0, 1, 2, 3, 4});
    LogCapture capture;
    dispatcher.UpdateViewFromModel(kFirstId);
    // C's byte becomes 255 and the skip keeps 1 and 2. B needs four bytes from offset 3 and two
    // are left, so 3 and 4 stay and the source does not grow.
    EXPECT_EQ(mModel.Parameter(kSourceId).mData, (std::vector<uint8_t>{255, 1, 2, 3, 4}));
    EXPECT_EQ(capture.Count("[UpdateViewWhenChildrenChange] " + std::string(kShortData)), 1u)
        << capture.Dump();
}

TEST_F(DataDispatcherTest, ItsOwnWritesDoNotReenterIt)
{
    // The byte's target is told (notify) while the dispatch runs; a rebuild then would rewrite
    // the source.
    DataDispatcher& dispatcher = Make(R"(param="SRC" build_data_when_children_changed="1")",
                                      R"(<data_block forward_to="C" block_size="1"/>)");
    SetSource({51});
    dispatcher.UpdateViewFromModel(kSourceId);
    // 51 / 255 is 0.2. On the way back 0.2 gives 51 again, which the call text below shows in hex
    // as 33.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"SetValue 33 0.200000 notify"}));
    // Outside a dispatch the same change rebuilds.
    mModel.mCalls.clear();
    dispatcher.UpdateViewFromModel(kThirdId);
    EXPECT_EQ(Writes(), (std::vector<std::string>{"SetValueFromData 30 [33]"}));
}

TEST_F(DataDispatcherTest, BlockTablesComeFromTheBuildersLoopsWithinItsCaps)
{
    DataDispatcher& dispatcher =
        Make(R"(param="SRC")", R"(<for src="i" from="1" to="3000">)"
                               R"(<data_block forward_to="A" block_size="1"/></for>)"
                               R"(<data_block skip="8"/>)");
    ASSERT_EQ(dispatcher.GetSettings().mBlocks.size(), 3001u);
    std::vector<uint8_t> bytes(3000, 0);
    // The 3000 blocks write A in turn, so its final 1.0 comes from the last byte. The skip of 8
    // then finds no data left, and a skip that does not fit is logged just like a target block.
    bytes.back() = 255;
    SetSource(bytes);
    LogCapture capture;
    dispatcher.UpdateViewFromModel(kSourceId);
    EXPECT_FLOAT_EQ(Value(kFirstId), 1.0f);
    EXPECT_EQ(capture.Count(kShortData), 1u);

    // Two million blocks go past the builder's cap, so the build itself fails, with a message.
    EXPECT_FALSE(Build({}, R"(<data_dispatcher title="D" param="SRC">)"
                           R"(<for src="i" from="1" to="2000000"><data_block skip="1"/></for>)"
                           "</data_dispatcher>"));
    EXPECT_FALSE(Error().empty());
}

TEST_F(DataDispatcherTest, RefusesBadElements)
{
    // Each row pairs an element with a text that has to occur in the builder's error. A source
    // needs blocks or a forward target, and a block needs a target or a skip. The sizes 0 and -2
    // are refused at build time, as such blocks would not move the position forward through the
    // data. An offset of 1e99 is too large for a float.
    const std::pair<std::string, std::string> cases[] = {
        {R"(<data_dispatcher title="D" param="SRC"><data_blok forward_to="A"/></data_dispatcher>)",
         "[DATA DISPATCHER] Unknown node data_blok"},
        {R"(<data_dispatcher title="D" forward_to="A"/>)",
         "No parameter attribute for node data_dispatcher"},
        {R"(<data_dispatcher title="D" param="SRC"/>)",
         "No parameter attribute for node data_dispatcher"},
        {R"(<data_dispatcher title="D" param="SRC"><data_block block_size="4"/></data_dispatcher>)",
         "No parameter attribute for node data_block"},
        {R"(<data_dispatcher title="D" param="A" forward_to="B" if_dest_equals="abc"/>)",
         "invalid stof argument"},
        {R"(<data_dispatcher title="D" param="A" forward_to="B" dest_offset="1e99"/>)",
         "stof argument out of range"},
        {R"(<data_dispatcher title="D" param="SRC"><data_block forward_to="A" block_size="0"/>)"
         "</data_dispatcher>",
         "[DATA DISPATCHER] bad size 0"},
        {R"(<data_dispatcher title="D" param="SRC"><data_block skip="-2"/></data_dispatcher>)",
         "[DATA DISPATCHER] bad size -2"},
        {R"(<data_dispatcher title="D" param="SRC"><data_block forward_to="A" check_value="300"/>)"
         "</data_dispatcher>",
         "attribute check_value too big: 300 (max 255)"},
        {R"(<data_dispatcher title="D" param="SRC"><data_block skip="1 2x"/></data_dispatcher>)",
         "Unknown character or missing operator"},
    };
    for (const auto& [xml, message] : cases)
    {
        EXPECT_FALSE(Build({}, xml)) << xml;
        EXPECT_NE(mBuilder->GetErrorText().find(message), std::string::npos)
            << xml << "\n"
            << mBuilder->GetErrorText();
    }
}
} // namespace
