#pragma once

#include "ScreenBuildFixture.h"
#include "widgets/screens/LfoShapeScreen.h"
#include "widgets/screens/LfoShapeScreenTestAccess.h"

#include <array>
#include <string>

namespace Kestavo::ScreensTest
{
/**
 * The screens' fixture with one parameter per role of the LFO screen, named as the roles
 * ("SHAPE" 30 ... "VALUEFB" 41); "SETTING" has the items Smooth, KeyTrack and Fade.
 */
class LfoShapeScreenFixture : public ScreenBuildFixture
{
protected:
    static constexpr int32_t kFirstId = 30;
    static constexpr std::array<const char*, 12> kNames = {
        "SHAPE",   "SYM",    "SHAPEEDIT", "SYMEDIT", "UNI",     "PHASE",
        "SETTING", "SMOOTH", "KEYTRACK",  "FADE",    "PHASEFB", "VALUEFB"};

    LfoShapeScreenFixture()
    {
        for (size_t i = 0; i < kNames.size(); ++i)
        {
            mModel.AddParameter(kFirstId + static_cast<int32_t>(i), kNames[i]);
        }
        mModel.Parameter(Id(JuceKestavoLib::LfoShapeScreen::kSetting)).mItems = {
            "Smooth", "KeyTrack", "Fade"};
    }

    static int32_t Id(int32_t role) { return kFirstId + role; }

    /** The list entries binding every role to its parameter. */
    static std::string AllRoles()
    {
        std::string entries;
        for (size_t i = 0; i < kNames.size(); ++i)
        {
            entries += std::string(R"(<multiple_params title=")") +
                       JuceKestavoLib::LfoShapeScreen::kRoleNames[i] + R"(" param=")" + kNames[i] +
                       "\"/>";
        }
        return entries;
    }

    /** A screen "L" of width x height with the attributes and parameter entries given. */
    JuceKestavoLib::LfoShapeScreen& BuildScreen(const std::string& attributes,
                                                const std::string& entries = AllRoles(),
                                                int width = 600, int height = 200)
    {
        Build(R"(<lfoscreen title="L" x="0" y="0" w=")" + std::to_string(width) + R"(" h=")" +
              std::to_string(height) + "\" " + attributes + ">" + entries + "</lfoscreen>");
        auto* screen = dynamic_cast<JuceKestavoLib::LfoShapeScreen*>(mBuilder->Find("L"));
        if (screen == nullptr)
        {
            throw std::runtime_error("no LFO screen");
        }
        return *screen;
    }

    /** The host's write of a role's parameter, as the model then tells the view. */
    void SetRole(JuceKestavoLib::LfoShapeScreen& screen, int32_t role, float value)
    {
        mModel.Parameter(Id(role)).mValue = value;
        screen.UpdateViewFromModel(Id(role));
    }

    static std::vector<float> Rebuilt(JuceKestavoLib::LfoShapeScreen& screen)
    {
        screen.RebuildComposite();
        return JuceKestavoLib::LfoShapeScreenTestAccess::GetComposite(screen);
    }
};
} // namespace Kestavo::ScreensTest
