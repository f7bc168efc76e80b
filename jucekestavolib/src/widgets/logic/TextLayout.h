#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** One run of rich text: a text, a parameter (its position in the widget's parameter list) or
    nothing, with the style it overrides. Size in points before the render scale. */
struct TextRun
{
    std::variant<std::monostate, std::string, int32_t> mContent;
    std::optional<juce::Colour> mColour;
    std::optional<juce::Font> mFont;
    std::optional<float> mSize;
};

/**
 * The rich text widget ("text-layout"): runs of text, each with its own font, size and colour,
 * some showing the value or data of a parameter, word-wrapped inside the drawable's text area.
 * The runs come from the mixed content of its "content" children ("font", "br", "param" and
 * text); any change of a bound parameter rebuilds the whole layout.
 * @thread message
 */
class TextLayout : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    TextLayout(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
               const std::vector<int32_t>& ids, std::vector<TextRun> runs);

    /** Throws CException for unknown elements, children of "br" and "param", a "param" without
        its attribute, and fonts, colours or sizes that do not parse. */
    static std::unique_ptr<TextLayout> Create(const XmlNode* node, const std::string& name,
                                              DeclarativeUI::SShared& shared);

    /** Line breaks and the indentation after them vanish; a text without "\n" is kept. */
    static std::string NormaliseText(std::string_view text);

    /** Appends the runs of one child of "content" (or of "font") in the current style; a
        "param" run appends its id. */
    static void ParseContentNode(const XmlNode* child, const TextRun& style,
                                 DeclarativeUI::SShared& shared, std::vector<TextRun>& runs,
                                 std::vector<int32_t>& ids);

    void UpdateLayout();
    /** A parameter that cannot be read shows as an empty text. */
    std::string GetRunText(const TextRun& run);

    const std::vector<TextRun>& GetRuns() const { return mRuns; }

    const juce::TextLayout& GetLayout() const { return mLayout; }

    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void LayoutChildren() override;
    void UpdateViewFromModel(int32_t id) override;

private:
    std::vector<TextRun> mRuns;
    juce::TextLayout mLayout;
    bool mReportedMissingParameter = false;
};
} // namespace Kestavo::JuceKestavoLib
