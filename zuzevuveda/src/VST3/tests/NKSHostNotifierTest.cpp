// The NKS notifier against fake hosts: a VST 2 host callback that records what it receives and
// a VST3 vendor-call interface. No real NKS host is available to test against.
#include "VST3/NKSHostNotifier.h"

#include "VST3/Vst2Types.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
struct HostCall
{
    int mOpcode;
    int mIndex;
    long mValue;
    std::vector<std::uint8_t> mPayload;
};

std::vector<HostCall> gCalls;
bool gAnswersCanDo = true;

long FakeHost(AEffect*, int opcode, int index, long value, void* ptr, float)
{
    if (opcode == Vst2::kHostCanDo)
    {
        const bool nks = ptr != nullptr && std::string(static_cast<const char*>(ptr)) ==
                                               "NIMKPIVendorSpecificCallbacks";
        return nks && gAnswersCanDo ? 1 : 0;
    }
    HostCall call{opcode, index, value, {}};
    if (ptr != nullptr && value > 0)
    {
        const auto* bytes = static_cast<const std::uint8_t*>(ptr);
        call.mPayload.assign(bytes, bytes + value);
    }
    gCalls.push_back(call);
    return 1;
}

class NKSHostNotifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gCalls.clear();
        gAnswersCanDo = true;
    }

    AEffect mEffect{};
    NKSHostNotifier mNotifier;
};

TEST_F(NKSHostNotifierTest, SendsMessagesThroughTheVst2HostCallback)
{
    mNotifier.SetVst2Host(&mEffect, &FakeHost);
    EXPECT_TRUE(mNotifier.HasVendorCallbacks());
    EXPECT_TRUE(mNotifier.SendKeyValue(60, 1));
    EXPECT_TRUE(mNotifier.SendPairValue(3, 4));
    EXPECT_TRUE(mNotifier.SendByteValue(7));
    ASSERT_EQ(gCalls.size(), 3u);
    EXPECT_EQ(gCalls[0].mOpcode, 35);
    EXPECT_EQ(gCalls[0].mIndex, 0x4B490014);
    EXPECT_EQ(gCalls[0].mPayload, (std::vector<std::uint8_t>{60, 1}));
    EXPECT_EQ(gCalls[1].mIndex, 0x4B490013);
    EXPECT_EQ(gCalls[2].mIndex, 0x4B490016);
    EXPECT_EQ(gCalls[2].mPayload, std::vector<std::uint8_t>{7});
}

TEST_F(NKSHostNotifierTest, AHostWithoutTheCapabilityGetsNoCall)
{
    gAnswersCanDo = false;
    mNotifier.SetVst2Host(&mEffect, &FakeHost);
    EXPECT_FALSE(mNotifier.HasVendorCallbacks());
    EXPECT_FALSE(mNotifier.SendKeyValue(60, 1));
    EXPECT_FALSE(mNotifier.SendByteValue(1));
    EXPECT_TRUE(gCalls.empty());
    NKSHostNotifier alone;
    EXPECT_FALSE(alone.HasVendorCallbacks());
    EXPECT_FALSE(alone.SendPairValue(1, 2));
}

class FakeVendorCall : public INKSHostVendorCall
{
public:
    Steinberg::int32 PLUGIN_API vendorCall(Steinberg::int32 identifier, Steinberg::int64 value,
                                           void*, float) override
    {
        mIdentifiers.push_back(identifier);
        mSizes.push_back(value);
        return mAnswer;
    }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }

    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    std::vector<Steinberg::int32> mIdentifiers;
    std::vector<Steinberg::int64> mSizes;
    Steinberg::int32 mAnswer = 1;
};

TEST_F(NKSHostNotifierTest, UsesTheVst3VendorInterfaceFirst)
{
    FakeVendorCall host;
    mNotifier.SetVst2Host(&mEffect, &FakeHost);
    mNotifier.SetVst3Interface(&host);
    EXPECT_TRUE(mNotifier.HasVendorCallbacks());
    EXPECT_TRUE(mNotifier.SendKeyValue(1, 2));
    host.mAnswer = 0;
    EXPECT_FALSE(mNotifier.SendByteValue(1));
    EXPECT_EQ(host.mIdentifiers, (std::vector<Steinberg::int32>{0x4B490014, 0x4B490016}));
    EXPECT_EQ(host.mSizes, (std::vector<Steinberg::int64>{2, 1}));
    EXPECT_TRUE(gCalls.empty());
}

struct RequestCase
{
    std::uint32_t mIdentifier;
    std::intptr_t mSize;
    bool mWithData;
    std::intptr_t mResult;
    std::vector<std::uint8_t> mWritten; // the first bytes expected in the data
};

class NKSHostRequestTest : public ::testing::TestWithParam<RequestCase>
{
};

TEST_P(NKSHostRequestTest, AnswersTheHostsQueries)
{
    const RequestCase& c = GetParam();
    std::uint8_t data[16];
    std::memset(data, 0xEE, sizeof(data));
    NKSHostNotifier notifier;
    const std::intptr_t result = NKSHostNotifier::HandleHostRequest(
        &notifier, static_cast<std::int32_t>(c.mIdentifier), c.mSize, c.mWithData ? data : nullptr);
    EXPECT_EQ(result, c.mResult);
    for (size_t i = 0; i < c.mWritten.size(); ++i)
    {
        EXPECT_EQ(data[i], c.mWritten[i]) << "byte " << i;
    }
}

const RequestCase kRequests[] = {
    {0x4E49000C, 4, true, 1, {3, 0, 0, 0}},
    {0x4E49000D, 4, true, 1, {0, 0, 0, 0}},
    {0x4E49001C, 1, true, 1, {1, 0xEE}},
    {0x4E490020, 8, true, 1, {2, 0, 0, 0, 0, 0, 0, 0}},
    {0x4E49000C, 4, false, 0, {}},
    {0x4E490020, 8, false, 0, {}},
    {0x4E490063, 4, true, 0, {0xEE}},
    {0x4E69000C, 0, true, 1, {4, 0, 0, 0, 0, 0, 0, 0, 0}},
    {0x4E69000D, 0, true, 1, {4, 0, 0, 0, 0, 0, 0, 0, 1}},
    {0x4E690016, 0, true, 1, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
    {0x4E690020, 0, true, 1, {8, 0, 0, 0, 0, 0, 0, 0, 1}},
    {0x4E69000C, 0, false, 1, {}},
    {0x6E69000D, 8, true, 0, {0xEE}},
    {0x12340001, 4, true, 0, {0xEE}},
};

INSTANTIATE_TEST_SUITE_P(Requests, NKSHostRequestTest, ::testing::ValuesIn(kRequests));

TEST(NKSHostSetTest, TheHostSetsTheViewModeAndTellsItsVersion)
{
    NKSHostNotifier notifier;
    std::int32_t mode = 2;
    testing::internal::CaptureStdout();
    EXPECT_EQ(NKSHostNotifier::HandleHostRequest(&notifier, 0x6E69000D, 4, &mode), 1);
    std::int64_t version = 77;
    EXPECT_EQ(NKSHostNotifier::HandleHostRequest(&notifier, 0x6E690020, 8, &version), 1);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Set the plugin to compact view"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Current host version is: 77"), std::string::npos) << printed;
    EXPECT_TRUE(notifier.IsViewModeReceived());
}
} // namespace
} // namespace Kestavo::ZuzevuvEda
