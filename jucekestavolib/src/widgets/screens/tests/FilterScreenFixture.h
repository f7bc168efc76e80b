#pragma once

#include "DeclarativeUI/builder/WidgetFactory.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "ScreenBuildFixture.h"
#include "widgets/screens/IFilterScreen.h"
#include "widgets/screens/MultiModeBiquadScreen.h"

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Kestavo::ScreensTest
{
/** A filter screen whose response the test sets; its drag targets may be switched off. */
class TestFilterScreen : public JuceKestavoLib::IFilterScreen
{
public:
    using IFilterScreen::IFilterScreen;

    void ComputeResponse(const std::vector<float>& frequencies, std::vector<float>& values) override
    {
        ++mComputeCount;
        for (size_t i = 0; i < frequencies.size() && mResponse; ++i)
        {
            values[i] = mResponse(i, frequencies[i]);
        }
    }

    void OnParameterChanged(int32_t id, bool& dirty) override
    {
        mChanged.push_back(id);
        dirty = true;
    }

    int32_t GetVerticalDragParam() override
    {
        return mNoVertical ? -1 : IFilterScreen::GetVerticalDragParam();
    }

    std::function<float(size_t, float)> mResponse;
    std::vector<int32_t> mChanged;
    int mComputeCount = 0;
    bool mNoVertical = false;
};

/**
 * The screens' fixture with the filter parameters: "CUTOFF" (30) exponential 20 .. 20000 Hz,
 * "CUTOFF_CONT" (31) the same, "RES" (32) and "RES_CONT" (33) linear 0 .. 1, "RES_WIDE" (34)
 * linear 0 .. 10, "TYPE" (35) with 18 items, "FAMILY" (36) and "SLOPE" (37) with 5 and 3, and
 * "OTHER" (38). The test screen has a tag of its own, "testfilterscreen", outside the widget
 * factory's table: the test builder builds it as any element it has a factory for
 * (BuildWithTestScreen).
 */
class FilterScreenFixture : public ScreenBuildFixture
{
protected:
    static constexpr int32_t kCutoff = 30;
    static constexpr int32_t kCutoffCont = 31;
    static constexpr int32_t kRes = 32;
    static constexpr int32_t kResCont = 33;
    static constexpr int32_t kResWide = 34;
    static constexpr int32_t kType = 35;
    static constexpr int32_t kFamily = 36;
    static constexpr int32_t kSlope = 37;
    static constexpr int32_t kOther = 38;

    FilterScreenFixture()
    {
        const MappingTools::ValueRange frequency(20.0f, 20000.0f, 4, 6.0f);
        mModel.AddParameter(kCutoff, "CUTOFF").mRange = frequency;
        mModel.AddParameter(kCutoffCont, "CUTOFF_CONT").mRange = frequency;
        mModel.AddParameter(kRes, "RES");
        mModel.AddParameter(kResCont, "RES_CONT");
        mModel.AddParameter(kResWide, "RES_WIDE").mRange =
            MappingTools::ValueRange(0.0f, 10.0f, 1, 1.0f);
        Items(mModel.AddParameter(kType, "TYPE"), 18);
        Items(mModel.AddParameter(kFamily, "FAMILY"), 5);
        Items(mModel.AddParameter(kSlope, "SLOPE"), 3);
        mModel.AddParameter(kOther, "OTHER");
    }

    static void Items(TestSupport::TestParameter& parameter, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
        {
            parameter.mItems.push_back("I" + std::to_string(i));
        }
    }

    /** The normalized value that selects item of count. */
    static float ItemValue(size_t item, size_t count)
    {
        return (static_cast<float>(item) + 0.5f) / static_cast<float>(count);
    }

    /** Builds the elements with "testfilterscreen" building a TestFilterScreen and, when given,
       the predefined style "fs" of that element text. */
    void BuildWithTestScreen(const std::string& elements, const std::string& style = "")
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<ScreenUiBuilder>(mRoot, mModel);
        if (!style.empty())
        {
            mStyle = ParseXmlString(style);
            mBuilder->GetShared().AddPredefinedStyle("fs", mStyle->mFirstNode);
        }
        mBuilder->AddFactory(
            "testfilterscreen",
            [](const XmlNode* node, const std::string& name,
               JuceKestavoLib::DeclarativeUI::SShared& shared)
                -> JuceKestavoLib::DeclarativeUI::SmartComponent*
            {
                const JuceKestavoLib::DeclarativeUI::ParamAttributes params =
                    JuceKestavoLib::DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
                auto screen = std::make_unique<TestFilterScreen>(
                    name, shared.GetParameterControllerGenerator(),
                    std::vector<std::string>{"Other"}, params.mTitles, params.mIds);
                screen->ReadFilterScreenAttributes(node, shared);
                return screen.release();
            });
        mBuilder->Build("<gui>" + elements + "</gui>");
    }

    /** A test screen "F" of w x h with the attributes and parameter children given. */
    TestFilterScreen& BuildTest(const std::string& attributes, const std::string& params = "",
                                int width = 500, int height = 200)
    {
        BuildWithTestScreen(R"(<testfilterscreen title="F" x="0" y="0" w=")" +
                            std::to_string(width) + R"(" h=")" + std::to_string(height) + "\" " +
                            attributes + ">" + params + "</testfilterscreen>");
        auto* screen = dynamic_cast<TestFilterScreen*>(mBuilder->Find("F"));
        if (screen == nullptr)
        {
            throw std::runtime_error("no test filter screen");
        }
        return *screen;
    }

    /** A multimode screen "F" over the whole root. */
    JuceKestavoLib::MultiModeBiquadScreen& BuildMultimode(const std::string& attributes,
                                                          const std::string& params = "")
    {
        Build(R"(<filterscreen_multimode title="F" x="0" y="0" w="500" h="200" )" + attributes +
              ">" + params + "</filterscreen_multimode>");
        auto* screen = dynamic_cast<JuceKestavoLib::MultiModeBiquadScreen*>(mBuilder->Find("F"));
        if (screen == nullptr)
        {
            throw std::runtime_error("no multimode filter screen");
        }
        return *screen;
    }

    static std::string Param(const std::string& title, const std::string& param)
    {
        return R"(<multiple_params title=")" + title + R"(" param=")" + param + R"("/>)";
    }

    /** The index of the list frequency nearest to hz (logarithmically). */
    static size_t NearestFrequency(const JuceKestavoLib::IFilterScreen& screen, float hz)
    {
        const std::vector<float>& frequencies = screen.GetFrequencies();
        size_t best = 0;
        for (size_t i = 1; i < frequencies.size(); ++i)
        {
            if (std::abs(std::log(frequencies[i] / hz)) <
                std::abs(std::log(frequencies[best] / hz)))
            {
                best = i;
            }
        }
        return best;
    }

    /** Sets the parameter's normalized value and tells the screen, as the model does. */
    void Change(JuceKestavoLib::IFilterScreen& screen, int32_t id, float value)
    {
        mModel.Parameter(id).mValue = value;
        screen.UpdateViewFromModel(id);
    }

    /** Calls the screen's slot with a text; a missing slot fails the test. */
    static void CallTextSlot(JuceKestavoLib::DeclarativeUI::SmartComponent& screen,
                             const std::string& name, const std::string& text)
    {
        JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
        ASSERT_TRUE(screen.GetSlot(name, entry)) << name;
        boost::any_cast<std::function<void(const std::string&)>>(entry.value)(text);
    }

    std::unique_ptr<XmlDocument> mStyle;
};
} // namespace Kestavo::ScreensTest
