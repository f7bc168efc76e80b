/*
 * Turns mixed XML content into a flat list of styled runs once, at creation, and turns that list
 * into a juce::TextLayout again whenever the text or the bounds change. Create walks the tree
 * through ParseContentNode, which recurses into "font" and collects parameter ids beside the runs.
 * A parameter run stores only its position in that id list, which the constructor passes on to
 * IViewControlled, so runs and ids must stay in step. UpdateLayout resolves every run through
 * GetRunText; painting only draws the cached result.
 */
#include "widgets/logic/TextLayout.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "graphics/TextDrawable.h"
#include "lookandfeel/AFont.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/JuceText.h"

#include <cctype>

namespace Kestavo::JuceKestavoLib
{
namespace
{
std::string_view NodeName(const XmlNode* node)
{
    // rapidxml strings need not end in a zero, so the length comes from the node. The view points
    // into the document's memory and is valid only as long as that is.
    return {node->name(), node->name_size()};
}

std::string_view NodeValue(const XmlNode* node)
{
    return {node->value(), node->value_size()};
}

// CDATA sections count as text too, so they become runs like plain character data.
bool IsText(const XmlNode* node)
{
    return node->type() == rapidxml::node_data || node->type() == rapidxml::node_cdata;
}

void CheckNoChildren(const XmlNode* node)
{
    const XmlNode* child = node->first_node();
    if (child == nullptr)
    {
        return;
    }
    // A text child has no name to report, so the message quotes its value instead.
    const std::string found(IsText(child) ? NodeValue(child) : NodeName(child));
    KESTAVO_THROW("[TextLayout] node <" + std::string(NodeName(node)) +
                  "> can't have child nodes ! (Found " + found + ")");
}

// White space as the classic locale knows it.
bool IsClassicSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
} // namespace

TextLayout::TextLayout(const std::string& name,
                       DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<int32_t>& ids, std::vector<TextRun> runs)
    : SmartComponent(name)
    , IViewControlled(generator, ids, this)
    , mRuns(std::move(runs))
{
}

std::unique_ptr<TextLayout> TextLayout::Create(const XmlNode* node, const std::string& name,
                                               DeclarativeUI::SShared& shared)
{
    // Both lists are shared by all "content" children, so the runs of a second one follow those of
    // the first and parameter positions keep counting up.
    std::vector<TextRun> runs;
    std::vector<int32_t> ids;
    const DeclarativeUI::NodeHandler content = [&](const XmlNode* contentNode)
    {
        // Each "content" starts with nothing overridden; its runs fall back to the drawable's
        // colour, font and size in UpdateLayout.
        const TextRun style;
        DeclarativeUI::BuildArrayNodesWithCallback(
            contentNode, shared,
            [&](const XmlNode* child) { ParseContentNode(child, style, shared, runs, ids); },
            DeclarativeUI::BuildArrayOption::kWithText);
    };
    DeclarativeUI::BuildArrayNodes(node, shared, "content", content, 0);
    return std::make_unique<TextLayout>(name, shared.GetParameterControllerGenerator(), ids,
                                        std::move(runs));
}

// Joins the lines without putting anything between them: "  Hello\n    world" keeps its two
// leading spaces, then appends "Hello" and "world", giving "  Helloworld". A space wanted at the
// join must stand before the line break, as only the start of a line is stripped.
std::string TextLayout::NormaliseText(std::string_view text)
{
    if (text.find('\n') == std::string_view::npos)
    {
        return std::string(text);
    }
    // Only plain spaces at the very start are kept; a tab or other white space after them is
    // skipped with the first line's indentation.
    const size_t lead = std::min(text.find_first_not_of(' '), text.size());
    std::string result(text.substr(0, lead));
    std::string_view rest = text.substr(lead);
    while (true)
    {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        size_t skip = 0;
        while (skip < line.size() && IsClassicSpace(line[skip]))
        {
            ++skip;
        }
        result.append(line.substr(skip));
        // The last piece has no line break behind it and ends the loop; a text that ends in "\n"
        // gets here with an empty piece.
        if (end == std::string_view::npos)
        {
            break;
        }
        rest = rest.substr(end + 1);
    }
    return result;
}

// Appends depth first, so the runs end up in reading order. The style comes in as a constant
// reference and is copied for each run or nested "font", so an override ends with its element and
// siblings don't see it.
void TextLayout::ParseContentNode(const XmlNode* child, const TextRun& style,
                                  DeclarativeUI::SShared& shared, std::vector<TextRun>& runs,
                                  std::vector<int32_t>& ids)
{
    if (IsText(child))
    {
        TextRun run = style;
        // Constants are replaced after the normalising, so the text they bring in does not lose
        // its own line breaks or indentation.
        run.mContent = shared.SubstituteConstants(NormaliseText(NodeValue(child)));
        runs.push_back(std::move(run));
        return;
    }
    const std::string_view name = NodeName(child);
    if (name == "font")
    {
        const XmlNode* predefined = shared.GetPredefinedStyle(child);
        // Starts from the outer style, so a nested "font" changes just the attributes it sets and
        // inherits the others.
        TextRun inner = style;
        if (const XmlAttribute* colour =
                GetAttributeFromNodeOrStyle("text-color", child, predefined))
        {
            inner.mColour = ParseColourAttribute(colour, shared);
        }
        if (const XmlAttribute* font = GetAttributeFromNodeOrStyle("font", child, predefined))
        {
            inner.mFont =
                AFont::GetInstance().GetFont(shared.SubstituteConstants(AttributeText(font)));
        }
        if (const XmlAttribute* size = GetAttributeFromNodeOrStyle("fontsize", child, predefined))
        {
            inner.mSize = static_cast<float>(shared.EvaluateExpression(AttributeText(size)));
        }
        DeclarativeUI::BuildArrayNodesWithCallback(
            child, shared,
            [&](const XmlNode* grandChild)
            { ParseContentNode(grandChild, inner, shared, runs, ids); },
            DeclarativeUI::BuildArrayOption::kWithText);
        return;
    }
    if (name == "br")
    {
        // This line break is a run of its own that bypasses NormaliseText, which would have
        // removed it.
        TextRun run = style;
        run.mContent = std::string("\n");
        runs.push_back(std::move(run));
        CheckNoChildren(child);
        return;
    }
    if (name == "param")
    {
        TextRun run = style;
        const std::string parameter = ReadRequiredAttribute("param", child, nullptr, "");
        bool internal = false;
        const int32_t id = DeclarativeUI::ResolveParamId("TextLayout", shared, parameter, internal);
        // The position is taken before the id is added: the first parameter gets 0, the third gets
        // 2. A parameter used twice has two entries. The cast selects the variant's int32_t
        // alternative.
        run.mContent = static_cast<int32_t>(ids.size());
        ids.push_back(id);
        runs.push_back(std::move(run));
        CheckNoChildren(child);
        return;
    }
    KESTAVO_THROW("[TextLayout] found unknown node <" + std::string(name) + "> !");
}

std::string TextLayout::GetRunText(const TextRun& run)
{
    if (const auto* text = std::get_if<std::string>(&run.mContent))
    {
        return *text;
    }
    const auto* position = std::get_if<int32_t>(&run.mContent);
    if (position == nullptr)
    {
        // A run without content has nothing to show and adds an empty text.
        return {};
    }
    try
    {
        DeclarativeUI::IParameterController& controller =
            GetControllerChecked(static_cast<size_t>(*position));
        return controller.IsData() ? controller.GetDataAsString() : controller.GetValueText();
    }
    catch (const CException& error)
    {
        // One flag serves the whole widget: only the first failure is logged, since every layout
        // asks for each parameter again and would repeat the message.
        if (!mReportedMissingParameter)
        {
            mReportedMissingParameter = true;
            CLog::Log("gui", LogLevel::Error, "[TextLayout] ", getName().toStdString(),
                      ": a parameter run shows nothing: ", error.what());
        }
        return {};
    }
}

void TextLayout::UpdateLayout()
{
    const TextDrawable& drawable = GetTextPart();
    const juce::Colour defaultColour = drawable.GetColour();
    const juce::Font defaultFont = drawable.GetFont();
    const float defaultSize = defaultFont.getHeightInPoints();
    const float scale = GetRenderScale();

    juce::AttributedString text;
    text.setLineSpacing(0.0f);
    text.setWordWrap(juce::AttributedString::byWord);
    text.setReadingDirection(juce::AttributedString::natural);
    for (const TextRun& run : mRuns)
    {
        // Each style part falls back on its own, so a run may have its own font and still take the
        // drawable's colour.
        juce::Font font = run.mFont.value_or(defaultFont);
        // Only a run's own size is scaled: 12 points at a render scale of 2 give 24. The default
        // size is used as the drawable's font reports it, and it also applies to a run that sets a
        // font but no size.
        const float size = run.mSize ? scale * *run.mSize : defaultSize;
        // The height that makes the typeface's size in points equal size.
        font = font.withPointHeight(size);
        text.append(ToJuceString(GetRunText(run)), font, run.mColour.value_or(defaultColour));
    }
    text.setJustification(juce::Justification(drawable.GetJustification()));
    const juce::Rectangle<float> bounds = GetRelativeBounds();
    mLayout.createLayout(text, bounds.getWidth(), bounds.getHeight());
}

void TextLayout::UpdateAfterChildrenLoading()
{
    SetTextDisplay(false);
    UpdateLayout();
}

void TextLayout::LayoutChildren()
{
    // The base goes first so that the runs are then wrapped to the bounds as they stand after its
    // layout.
    SmartComponent::LayoutChildren();
    UpdateLayout();
}

void TextLayout::UpdateViewFromModel(int32_t /*id*/)
{
    // The id is not needed: a value of a different length can move every run behind it, so no
    // partial update is tried. UpdateLayout only replaces the cached layout, hence the repaint.
    UpdateLayout();
    repaint();
}

void TextLayout::PaintSmartComponent(juce::Graphics& g)
{
    // The base paints first, so the text lies on top of whatever it draws.
    SmartComponent::PaintSmartComponent(g);
    mLayout.draw(g, GetRelativeBounds());
}
} // namespace Kestavo::JuceKestavoLib
