// A text box's shortening of a long text with an ellipsis ("text-ellipsize"), for texts of 2 000
// to 100 000 characters of wide and narrow letters: the box measures the text once and cuts it
// where dropping one character at a time would, so the time grows with the text's length.
#include "TestUiBuilder.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/basic/TextBox.h"
#include "widgets/frame/FrameWidgets.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>

namespace
{
using Kestavo::JuceKestavoLib::TextBox;
using Kestavo::JuceKestavoLib::DeclarativeUI::SmartComponent;

/** Text of the length from a sentence with wide and narrow letters, accents included. */
std::string LongText(std::int64_t length)
{
    const juce::String sentence =
        juce::String::fromUTF8("Wide MMM and narrow iii, caf\xC3\xA9 l\xC3\xA0. ");
    juce::String text;
    while (text.length() < length)
    {
        text += sentence;
    }
    return text.substring(0, static_cast<int>(length)).toStdString();
}

void TextBoxEllipsize(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    SmartComponent root("Root");
    root.setBounds(0, 0, 400, 100);
    auto builder = std::make_unique<Kestavo::TestSupport::TestUiBuilder>(root);
    Kestavo::JuceKestavoLib::RegisterFrameWidgets(builder->GetCreatorCatalogue());
    Kestavo::JuceKestavoLib::RegisterBasicWidgets(builder->GetCreatorCatalogue());
    builder->Build(R"(<gui><textbox title="T" x="20" y="20" w="200" h="30" text-ellipsize="1"
                        text-fontsize="16"/></gui>)");
    auto* box = dynamic_cast<TextBox*>(builder->Find("T"));
    if (box == nullptr)
    {
        state.SkipWithError("no text box");
        return;
    }
    const std::string text = LongText(state.range(0));
    for (auto _ : state)
    {
        box->SetText(text);
        box->SetText("");
    }
    state.SetComplexityN(state.range(0));
    builder.reset();
    root.DeleteAllSmartChildren();
}

BENCHMARK(TextBoxEllipsize)
    ->Arg(2000)
    ->Arg(8000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
} // namespace
