/*
 * Extends the filter screens' fixture so that the phaser, Tarvo, Diderar and Orvex screens can be
 * built from GUI XML and probed without repeating the setup. The constructor fills the shared test
 * model, the Build functions put a tag with its role children into one XML string, and the screen
 * found under the title "F" is returned by reference. Static helpers then sample its response
 * around its own cutoff or reach its slots by name. Parameters must be in the model before a
 * screen is built, because the XML refers to them by name.
 */
#pragma once

#include "FilterScreenFixture.h"
#include "widgets/screens/OrvexFilterScreen.h"
#include "widgets/screens/PhaserFilterScreen.h"
#include "widgets/screens/TarvoFilterScreen.h"
#include "widgets/screens/ZarizuvAzurodOduviz.h"

#include <stdexcept>
#include <string>

namespace Kestavo::ScreensTest
{
/**
 * The filter screens' fixture with the filter models' own parameters: "ORDER" (60) with 4
 * items, "MODE" (61) continuous, "DMODE" (62) with 6 items (the last two past the Diderar
 * table), "WIDTH" (63) and "WIDTH_CONT" (64) continuous, "OTYPE" (65) with 3 items.
 */
class FilterModelScreensFixture : public FilterScreenFixture
{
protected:
    static constexpr int32_t kOrder = 60;
    static constexpr int32_t kMode = 61;
    static constexpr int32_t kDiderarMode = 62;
    static constexpr int32_t kDiderarWidth = 63;
    static constexpr int32_t kDiderarWidthCont = 64;
    static constexpr int32_t kOrvexType = 65;

    // The base class is constructed first, so mModel already exists here. Ids and names must stay
    // paired: tests notify a screen by id while its XML binds the same parameter by name.
    FilterModelScreensFixture()
    {
        Items(mModel.AddParameter(kOrder, "ORDER"), 4);
        mModel.AddParameter(kMode, "MODE");
        Items(mModel.AddParameter(kDiderarMode, "DMODE"), 6);
        mModel.AddParameter(kDiderarWidth, "WIDTH");
        mModel.AddParameter(kDiderarWidthCont, "WIDTH_CONT");
        Items(mModel.AddParameter(kOrvexType, "OTYPE"), 3);
    }

    int32_t Id(const std::string& name) const { return static_cast<int32_t>(mModel.Lookup(name)); }

    /** The screen of the tag, "F", over the whole root, built from GUI XML. */
    template <class Screen>
    Screen& BuildScreen(const std::string& tag, const std::string& attributes,
                        const std::string& params = "")
    {
        Build("<" + tag + R"( title="F" x="0" y="0" w="500" h="200" )" + attributes + ">" + params +
              "</" + tag + ">");
        // The cast also gives null when the title is found on a component of another type, so a
        // wrong tag ends in the exception below and not in a bad reference.
        auto* screen = dynamic_cast<Screen*>(mBuilder->Find("F"));
        if (screen == nullptr)
        {
            throw std::runtime_error("no " + tag);
        }
        return *screen;
    }

    // This and the three builders below take the role children first and the attributes second,
    // the reverse of BuildScreen. Both are strings, so a swapped call still compiles.
    JuceKestavoLib::PhaserFilterScreen& BuildPhaser(const std::string& params = "",
                                                    const std::string& attributes = "")
    {
        return BuildScreen<JuceKestavoLib::PhaserFilterScreen>("filterscreen_phaser", attributes,
                                                               params);
    }

    JuceKestavoLib::TarvoFilterScreen& BuildTarvo(const std::string& params = "",
                                                  const std::string& attributes = "")
    {
        return BuildScreen<JuceKestavoLib::TarvoFilterScreen>("filterscreen_tarvo", attributes,
                                                              params);
    }

    JuceKestavoLib::ZarizuvAzurodOduviz& BuildDiderar(const std::string& params = "",
                                                      const std::string& attributes = "")
    {
        return BuildScreen<JuceKestavoLib::ZarizuvAzurodOduviz>("vezoridivevu_rivavov", attributes,
                                                                params);
    }

    JuceKestavoLib::OrvexFilterScreen& BuildOrvex(const std::string& params = "",
                                                  const std::string& attributes = "")
    {
        return BuildScreen<JuceKestavoLib::OrvexFilterScreen>("filterscreen_orvex", attributes,
                                                              params);
    }

    /** The cutoff at the middle of "CUTOFF" (967.6 Hz) and the resonance on "RES". */
    static std::string CutoffAndResonance()
    {
        return Param("Cutoff", "CUTOFF") + Param("Resonance", "RES");
    }

    /** The response at fc times each ratio. */
    static std::vector<float> ResponseAt(JuceKestavoLib::IFilterScreen& screen,
                                         const std::vector<double>& ratios)
    {
        std::vector<float> frequencies;
        for (const double ratio : ratios)
        {
            frequencies.push_back(static_cast<float>(screen.GetCutoff() * ratio));
        }
        // The output starts at 0 dB and has its full size before the call. A model that writes
        // nothing, such as Diderar past its table, therefore reads back as 0 dB.
        std::vector<float> values(frequencies.size(), 0.0f);
        screen.ComputeResponse(frequencies, values);
        return values;
    }

    /** Calls the screen's int slot; a missing slot fails the test. */
    static void CallIntSlot(JuceKestavoLib::DeclarativeUI::SmartComponent& screen,
                            const std::string& name, int value)
    {
        JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
        // The assertion leaves just this helper, so the caller runs on after a missing slot. The
        // any_cast needs exactly std::function<void(int)> and throws for another stored type.
        ASSERT_TRUE(screen.GetSlot(name, entry)) << name;
        boost::any_cast<std::function<void(int)>>(entry.value)(value);
    }

    static bool HasSlot(JuceKestavoLib::DeclarativeUI::SmartComponent& screen,
                        const std::string& name)
    {
        JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
        return screen.GetSlot(name, entry);
    }
};
} // namespace Kestavo::ScreensTest
