#include "Params/VstParam.h"

#include "Params/InternalParam.h"
#include "Params/ParameterNotifier.h"

#include <gtest/gtest.h>
#include <pluginterfaces/base/ustring.h>
#include <string>
#include <vector>

using namespace Kestavo;
namespace Vst = Steinberg::Vst;

namespace
{
std::string Utf8(const Vst::TChar* text)
{
    std::string out;
    for (size_t i = 0; text[i] != 0; ++i)
    {
        out += static_cast<char>(text[i]);
    }
    return out;
}

std::u16string Utf16(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// VstParam objects are reference counted by the SDK: tests hold them through IPtr.
Steinberg::IPtr<VstParam> MakeParam(const ParameterDescriptors& descriptor, ParamId id = 7,
                                    ParameterNotifier* notifier = nullptr)
{
    return Steinberg::owned(new VstParam(descriptor, id, descriptor.mVstFlags, notifier));
}

ParameterDescriptors Continuous(float min, float max, float defaultValue = 0.5f)
{
    ParameterDescriptors descriptor;
    descriptor.name = "Level";
    descriptor.display_name = "Level";
    descriptor.mapping.SetRange(min, max);
    descriptor.mDefaultValue.SetFloat(defaultValue);
    return descriptor;
}

struct ListFixture
{
    ParamItemList mItems;
    ParameterDescriptors mDescriptor;

    explicit ListFixture(std::vector<std::string> texts)
    {
        mItems.mTexts = std::move(texts);
        mDescriptor.name = "Mode";
        mDescriptor.display_name = "Mode";
        mDescriptor.mIsList = true;
        mDescriptor.mItemList = &mItems;
    }
};

TEST(VstParamTest, UnitsShownToTheHost)
{
    const std::pair<const char*, const char*> cases[] = {
        {"s-ms", "s"}, {"ms-s", "ms"}, {"dB", "dB"}, {"s-msx", "s"}, {"", ""}};
    for (const auto& [unit, shown] : cases)
    {
        ParameterDescriptors descriptor = Continuous(0.0f, 1.0f);
        descriptor.unit = unit;
        const auto param = MakeParam(descriptor);
        EXPECT_EQ(Utf8(param->getInfo().units), shown) << unit;
        EXPECT_EQ(param->GetUnit(), unit);
    }
}

TEST(VstParamTest, InfoFromTheDescriptor)
{
    ListFixture list({"A", "B", "C"});
    list.mDescriptor.mDefaultValue.SetFloat(0.75f);
    list.mDescriptor.mVstFlags = VstParamFlags::kCanAutomate | VstParamFlags::kReadOnly;
    const auto param = MakeParam(list.mDescriptor, 2000004);
    const Vst::ParameterInfo& info = param->getInfo();
    EXPECT_EQ(info.id, 2000004u);
    EXPECT_EQ(Utf8(info.title), "Mode");
    EXPECT_EQ(Utf8(info.shortTitle), "Mode");
    EXPECT_EQ(info.stepCount, 2);
    EXPECT_EQ(info.defaultNormalizedValue, 0.75);
    EXPECT_EQ(info.flags, 3);
    EXPECT_EQ(info.unitId, 0);
    EXPECT_EQ(param->getNormalized(), 0.75);
    EXPECT_EQ(param->GetValue().GetFloat(), 0.75f);
    EXPECT_EQ(param->GetId(), 2000004u);

    EXPECT_EQ(MakeParam(Continuous(0.0f, 1.0f))->getInfo().stepCount, 0);
}

TEST(VstParamTest, ContinuousTextsUseDecimalsByMagnitude)
{
    const auto param = MakeParam(Continuous(0.0f, 1000.0f));
    const std::pair<double, const char*> cases[] = {
        {123.456, "123"}, {12.345, "12.3"}, {1.2345, "1.23"}, {0.12345, "0.123"}, {0.0, "0.000"}};
    for (const auto& [plain, text] : cases)
    {
        Vst::String128 string;
        param->toString(plain / 1000.0, string);
        EXPECT_EQ(Utf8(string), text) << plain;
    }
}

TEST(VstParamTest, ContinuousFromString)
{
    const auto param = MakeParam(Continuous(0.0f, 10.0f));
    Vst::ParamValue normalized = -1.0;
    EXPECT_TRUE(param->fromString(Utf16("2.5").c_str(), normalized));
    EXPECT_NEAR(normalized, 0.25, 1e-6);
    EXPECT_TRUE(param->fromString(Utf16(" 8 ms").c_str(), normalized));
    EXPECT_NEAR(normalized, 0.8, 1e-6);
    EXPECT_FALSE(param->fromString(Utf16("").c_str(), normalized));
    EXPECT_FALSE(param->fromString(nullptr, normalized));
    EXPECT_FALSE(param->fromString(Utf16("loud").c_str(), normalized));
}

TEST(VstParamTest, ListIndexesAndTexts)
{
    ListFixture list({"One", "Two", "Three", "Four"});
    const auto param = MakeParam(list.mDescriptor);
    EXPECT_EQ(param->toPlain(1.0), 3.0);
    EXPECT_EQ(param->toPlain(0.99), 3.0);
    EXPECT_EQ(param->toPlain(0.5), 2.0);
    EXPECT_EQ(param->toPlain(0.0), 0.0);
    EXPECT_EQ(param->toPlain(-3.0), 0.0);
    EXPECT_EQ(param->toPlain(1e300), 3.0);
    EXPECT_DOUBLE_EQ(param->toNormalized(2.0), 2.0 / 3.0);

    Vst::String128 string;
    param->toString(0.5, string);
    EXPECT_EQ(Utf8(string), "Three");
}

TEST(VstParamTest, ListFromString)
{
    ListFixture list({"Off", "On"});
    const auto param = MakeParam(list.mDescriptor);
    Vst::ParamValue normalized = -1.0;
    EXPECT_TRUE(param->fromString(Utf16("On").c_str(), normalized));
    EXPECT_EQ(normalized, 1.0);
    EXPECT_TRUE(param->fromString(Utf16("1").c_str(), normalized));
    EXPECT_EQ(normalized, 1.0);
    EXPECT_TRUE(param->fromString(Utf16("0").c_str(), normalized));
    EXPECT_EQ(normalized, 0.0);
    normalized = -1.0;
    EXPECT_FALSE(param->fromString(Utf16("2").c_str(), normalized));
    EXPECT_FALSE(param->fromString(Utf16("-1").c_str(), normalized)) << "negative index";
    EXPECT_FALSE(param->fromString(Utf16("none").c_str(), normalized));
    EXPECT_FALSE(param->fromString(Utf16("99999999999999999999999").c_str(), normalized));
    EXPECT_EQ(normalized, -1.0) << "refusals leave the output alone";
}

TEST(VstParamTest, ListWithoutItems)
{
    ListFixture list({});
    const auto param = MakeParam(list.mDescriptor);
    EXPECT_EQ(param->toPlain(0.7), 0.0);
    EXPECT_EQ(param->toNormalized(3.0), 0.0);
    Vst::String128 string;
    param->toString(0.7, string);
    EXPECT_EQ(Utf8(string), "");
}

TEST(VstParamTest, SetNormalizedClampsAndReportsChanges)
{
    const auto param = MakeParam(Continuous(0.0f, 1.0f, 0.5f));
    EXPECT_FALSE(param->setNormalized(0.5));
    EXPECT_TRUE(param->setNormalized(2.0));
    EXPECT_EQ(param->getNormalized(), 1.0);
    EXPECT_FALSE(param->setNormalized(1.5));
}

TEST(VstParamTest, ApplyValueBySource)
{
    const auto param = MakeParam(Continuous(0.0f, 1.0f, 0.5f));
    param->ApplyValue(ParamValue(1.5f), 0);
    EXPECT_EQ(param->getNormalized(), 1.5) << "sources 0 and 1 store without clamping";
    param->ApplyValue(ParamValue(1.5f), ChangeSource::kFromEngine);
    EXPECT_EQ(param->getNormalized(), 1.0);
    param->ApplyValue(ParamValue(0.25f), -1);
    EXPECT_EQ(param->getNormalized(), 0.25) << "a negative source compares as a large unsigned";
}

TEST(VstParamTest, SetNameFillsTitles)
{
    const auto param = MakeParam(Continuous(0.0f, 1.0f));
    param->SetName("");
    EXPECT_EQ(param->GetName(), "Undefined");
    EXPECT_EQ(Utf8(param->getInfo().title), "Undefined");
    const std::string longName(300, 'x');
    param->SetName(longName);
    EXPECT_EQ(Utf8(param->getInfo().title).size(), 127u);
    EXPECT_EQ(Utf8(param->getInfo().shortTitle).size(), 127u);
}

TEST(VstParamTest, Utf8NamesBecomeUtf16)
{
    ParameterDescriptors descriptor = Continuous(0.0f, 1.0f);
    descriptor.display_name = "Gr\xC3\xB6\xC3\x9F"
                              "e \xF0\x9F\x8E\xB5";
    const auto param = MakeParam(descriptor);
    const Vst::ParameterInfo info = param->getInfo();
    const Vst::TChar* title = info.title;
    EXPECT_EQ(title[2], 0x00F6);
    EXPECT_EQ(title[3], 0x00DF);
    EXPECT_EQ(title[6], 0xD83C);
    EXPECT_EQ(title[7], 0xDFB5);
    EXPECT_EQ(title[8], 0);
}

TEST(InternalParamTest, StartsWithACopyOfTheDefault)
{
    ParameterDescriptors descriptor;
    descriptor.name = "Blob";
    const uint8_t bytes[20] = {1, 2, 3};
    descriptor.mDefaultValue.SetData(bytes, sizeof(bytes));
    const InternalParam param(descriptor, MakeInternalParamId(0, 4), nullptr);
    EXPECT_TRUE(param.GetValue() == descriptor.mDefaultValue);
    EXPECT_NE(param.GetValue().GetData(), descriptor.mDefaultValue.GetData());
    EXPECT_EQ(param.GetDefaultValue(), 0.0f);
}
} // namespace
