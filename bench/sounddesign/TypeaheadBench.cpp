// The Utilities tab's parameter field over 1,000 parameter names of 10 KiB each, in a real
// "Sound Design Manager" window opened through the preset toolbar: what one keystroke costs on the
// message thread (the field's text changed, the names matched, the popup placed and its rows set)
// when every name matches, when a few do and when none does; what a press in the field costs
// (the names read anew, then matched); and what the popup's painting of its 15 visible rows
// costs, each name shortened with an ellipsis. Nothing is asserted; a frame is 16 ms.
#include "DeclarativeUI/builder/WidgetFactory.h"
#include "PresetBrowser/toolbar/BrowserToolbarPreset.h"
#include "SoundDesignTestSupport.h"
#include "lookandfeel/JuceText.h"
#include "sounddesign/ContentWindow.h"
#include "sounddesign/SoundDesignWidgets.h"
#include "sounddesign/SoundDesignerModeController.h"
#include "sounddesign/SoundDesignerWindow.h"
#include "sounddesign/Tab.h"
#include "sounddesign/TabUtils.h"
#include "sounddesign/TypeaheadEditor.h"
#include "sounddesign/TypeaheadPopupMenu.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <string>

namespace
{
using namespace Kestavo;
using JuceKestavoLib::BrowserToolbarPreset;
using JuceKestavoLib::SoundDesignManager::TabUtils;
using JuceKestavoLib::SoundDesignManager::TypeaheadEditor;

constexpr std::uint32_t kNames = 1000;
constexpr std::size_t kNameBytes = 10 * 1024;

/** "Param <i> " then mixed-case letters up to 10 KiB, each 7 letters on from the last in
    "AbCd...Z": "param" matches every name, "param 12" the twelfth and those whose number starts
    with 12, "qqqq" and "zyxw" none. */
std::string LongName(std::uint32_t index)
{
    std::string name = "Param " + std::to_string(index) + " ";
    static const std::string letters = "AbCdEfGhIjKlMnOpRsTuVwXyZ";
    while (name.size() < kNameBytes)
        name += letters[(name.size() * 7 + index) % letters.size()];
    return name;
}

/** The window open on its Utilities tab, one instrument found for the choice, and the field
    pressed once so that it holds the names. */
class TypeaheadBench
{
public:
    TypeaheadBench()
    {
        JuceKestavoLib::DeclarativeUI::CreatorCatalogue catalogue;
        JuceKestavoLib::RegisterSoundDesignWidgets(catalogue);
        for (std::uint32_t id = 0; id < kNames; ++id)
            mLibrary.mManager.mSlotParameters.emplace_back(id, LongName(id));
        auto& window = SoundDesignTest::OpenThroughToolbar(mToolbar, &mLibrary.mManager);
        window.GetContent()->setSize(720, 864);
        window.GetTabs()->setCurrentTabIndex(1);
        mTab = dynamic_cast<TabUtils*>(window.GetTabs()->getTabContentComponent(1));
        if (mTab == nullptr)
            throw std::runtime_error("the second tab is no Utilities tab");
        mTab->setSize(800, 640);
        SoundDesignTest::Access::SetSameInstrument(*window.GetController(), true, false);
        Press();
    }

    ~TypeaheadBench()
    {
        Field().ClosePopup();
        mToolbar.reset();
        BrowserToolbarPreset::SetSoundDesignWindowFactory(nullptr);
    }

    TypeaheadBench(const TypeaheadBench&) = delete;
    TypeaheadBench& operator=(const TypeaheadBench&) = delete;

    TypeaheadEditor& Field() { return mTab->GetParameterField(); }

    /** A press in the field, as the mouse hands it over. */
    void Press()
    {
        juce::TextEditor& text = Field().GetTextField();
        const juce::Point<float> at(5.0f, 5.0f);
        const juce::Time now = juce::Time::getCurrentTime();
        Field().mouseDown(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                                           juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f,
                                           0.0f, 0.0f, &text, &text, now, at, now, 1, false));
    }

    /** The field's text as a keystroke leaves it, and the field's handling of the change. */
    void Keystroke(const std::string& typed)
    {
        juce::TextEditor& text = Field().GetTextField();
        text.setText(JuceKestavoLib::ToJuceString(typed), juce::dontSendNotification);
        Field().textEditorTextChanged(text);
    }

private:
    SoundDesignTest::SoundDesignLibrary mLibrary{SoundDesignTest::BankLibrary()};
    std::unique_ptr<BrowserToolbarPreset> mToolbar;
    TabUtils* mTab = nullptr;
};

/** One keystroke after another, alternating between two texts of the same matches (a letter
    typed, then taken back), so every round matches and updates the popup. */
void Keystroke(benchmark::State& state, const std::string& typed, const std::string& typedNext)
{
    TypeaheadBench bench;
    bool next = false;
    for (auto _ : state)
    {
        bench.Keystroke(next ? typedNext : typed);
        next = !next;
    }
    state.counters["matches"] = static_cast<double>(bench.Field().GetMatches().size());
}

void KeystrokeEveryNameMatches(benchmark::State& state)
{
    Keystroke(state, "param", "PARAM");
}

void KeystrokeAFewNamesMatch(benchmark::State& state)
{
    Keystroke(state, "param 12", "Param 12");
}

void KeystrokeNoNameMatches(benchmark::State& state)
{
    Keystroke(state, "qqqq", "QQQQ");
}

/** Letters every name is full of, never in this order: the scan stops at every 25th byte. */
void KeystrokeCommonLettersNoMatch(benchmark::State& state)
{
    Keystroke(state, "zyxw", "ZYXW");
}

void PressReadsTheNamesAndMatches(benchmark::State& state)
{
    TypeaheadBench bench;
    bench.Keystroke("param");
    for (auto _ : state)
        bench.Press();
    state.counters["names"] = static_cast<double>(bench.Field().GetNames().size());
}

/** The popup's rows painted as its window repaints them: 15 rows of shortened names. */
void PopupPaintsItsRows(benchmark::State& state)
{
    TypeaheadBench bench;
    bench.Keystroke("param");
    auto* popup = bench.Field().GetPopup();
    if (popup == nullptr)
    {
        state.SkipWithError("no popup");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(popup->createComponentSnapshot(popup->getLocalBounds()));
    state.counters["rows_on_screen"] = popup->GetList().getNumRowsOnScreen();
}
} // namespace

BENCHMARK(KeystrokeEveryNameMatches)->Unit(benchmark::kMillisecond);
BENCHMARK(KeystrokeAFewNamesMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(KeystrokeNoNameMatches)->Unit(benchmark::kMillisecond);
BENCHMARK(KeystrokeCommonLettersNoMatch)->Unit(benchmark::kMillisecond);
BENCHMARK(PressReadsTheNamesAndMatches)->Unit(benchmark::kMillisecond);
BENCHMARK(PopupPaintsItsRows)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
