/*
 * Turns one widget's XML text into live components inside the preview component. Preview drives
 * the work in a fixed order: clear the old children, rewrite the text with BuildPreviewText, parse
 * it with BuildPreviewDocument, build it with a builder from the preset manager, then restore the
 * preview's bounds and centre what is not centred yet. The text and parsing steps are static and
 * use no member; mBuilder and mPreview are the state a run changes. A CException from those steps,
 * a missing root element or a refused build ends in ShowMessage.
 */
#include "debug/WidgetPreviewer.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"
#include "NumericConstants.h"
#include "Preset/IPresetManager.h"
#include "Resources.h"
#include "Utils/SubstituteConstantsInString.h"
#include "xml_tools.h"

#include <algorithm>
#include <cstdio>
#include <iomanip>
#include <locale>
#include <set>
#include <sstream>

namespace Kestavo::JuceKestavoLib::Debug
{
namespace
{
constexpr size_t kStyleOpeningLength = 18; // "<predefined-style "
// These stay as names when the main editor's numbers are written in. The wrapper element and the
// centring values use PW and PH too, so the preview's own builder works them all out together.
const std::set<std::string> kKeptConstants{"PW", "PH", "PXE", "PYE", "FILL"};

/** The loop variables written by bare names: only inside attribute values. */
std::string SubstitutePlainVariables(const std::string& text, const StringConstantMap& values)
{
    // Quotes are taken in pairs from the left; what lies between a pair is resolved and the rest
    // is copied as it stands. With i bound to 3, the text i w="i" becomes i w="3": the element
    // name keeps its i.
    std::string result;
    size_t position = 0;
    while (position < text.size())
    {
        const size_t open = text.find('"', position);
        const size_t close = open == std::string::npos ? open : text.find('"', open + 1);
        // No quote is left, or the last one has no partner: the remaining text is copied unchanged
        // and the loop ends.
        if (close == std::string::npos)
        {
            result.append(text, position, std::string::npos);
            break;
        }
        result.append(text, position, open + 1 - position);
        result += ResolvePlainConstants(std::string_view(text).substr(open + 1, close - open - 1),
                                        values);
        result += '"';
        position = close + 1;
    }
    return result;
}

/** A constant's name inside a double-quoted attribute value. */
std::string EscapeXmlAttribute(const std::string& text)
{
    // Each input character is handled once, so the ampersand of a replacement is not escaped
    // again.
    std::string escaped;
    for (const char c : text)
    {
        switch (c)
        {
            case '&':
                escaped += "&amp;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

/** A number as the builder reads it back exactly. */
std::string NumberText(double value)
{
    std::ostringstream out;
    // The classic locale keeps the point as decimal sign and adds no digit grouping, whatever the
    // global locale is.
    out.imbue(std::locale::classic());
    // 17 significant digits are enough for a double to survive the trip through text: 0.1 is
    // written as 0.10000000000000001.
    out << std::setprecision(17) << value;
    return out.str();
}

/** The widget inside a "with" that defines the values, or the widget alone without any. */
std::string WithValues(const WidgetPreviewer::Values& values, const std::string& widget)
{
    if (values.empty())
    {
        return widget;
    }
    std::string opening = "<with";
    // One counter runs through both loops, as src and its value are paired by suffix and an
    // attribute name may occur only once. One double and one colour give src, double, src2 and
    // color2.
    int index = 1;
    const auto suffix = [&index] { return index == 1 ? std::string() : std::to_string(index); };
    for (const auto& [name, value] : values.mDoubles)
    {
        opening += " src" + suffix() + "=\"" + EscapeXmlAttribute(name) + "\" double" + suffix() +
                   "=\"" + NumberText(value) + "\"";
        ++index;
    }
    for (const auto& [name, colour] : values.mColours)
    {
        // Room for the number sign, eight hex digits and the terminating zero.
        char hex[10];
        std::snprintf(hex, sizeof(hex), "#%08X", static_cast<unsigned>(colour));
        opening += " src" + suffix() + "=\"" + EscapeXmlAttribute(name) + "\" color" + suffix() +
                   "=\"" + hex + "\"";
        ++index;
    }
    return opening + ">" + widget + "</with>";
}

/** The first attribute of that name gets the centring name and value. */
void Centre(XmlDocument& document, XmlNode* element, const char* name, const char* centred,
            const char* value)
{
    XmlAttribute* attribute = FindAttribute(element, name);
    if (attribute == nullptr)
    {
        return;
    }
    // rapidxml keeps only pointers to names and values, so both strings are copied into the
    // document's pool and live as long as the document.
    attribute->name(document.mDocument.allocate_string(centred));
    attribute->value(document.mDocument.allocate_string(value));
}
} // namespace

// mGuiFilePath is built from mModuleName, which works because the header declares mModuleName
// first; members are initialised in declaration order.
WidgetPreviewer::WidgetPreviewer(IPresetManager* presetManager,
                                 DeclarativeUI::SmartComponent& preview)
    : mModuleName(Resources::GetInstance().GetProductName())
    , mGuiFilePath(Resources::GetInstance().GetResourcesFolder() + mModuleName + "_gui.xml")
    , mPresetManager(presetManager)
    , mPreview(preview)
{
}

// Defined here because the header only forward-declares UIBuilder, and deleting it through the
// unique_ptr needs the full type.
WidgetPreviewer::~WidgetPreviewer() = default;

std::string WidgetPreviewer::StyleAttributes(const std::string& style)
{
    // The cut is by length alone, without a check of the opening; a text of 18 characters or fewer
    // gives an empty result. For title="a" w="5" after the opening, only w="5" with its leading
    // space remains.
    std::string text = style.size() > kStyleOpeningLength ? style.substr(kStyleOpeningLength) : "";
    const size_t title = FindRawAttribute(text, "title");
    if (title != std::string::npos)
    {
        const size_t open = text.find('"', title);
        const size_t close = open == std::string::npos ? open : text.find('"', open + 1);
        if (close != std::string::npos)
        {
            text.erase(title, close + 1 - title);
        }
    }
    const size_t end = text.find("/>");
    if (end != std::string::npos)
    {
        text.erase(end, 2);
    }
    return text;
}

std::string WidgetPreviewer::StyleAttributeText(const std::string& name,
                                                const std::vector<std::string>& styles)
{
    std::string result;
    std::vector<std::string> chain;
    size_t appended = 0;
    AppendStyleText(name, styles, chain, appended, result);
    return result;
}

// Walks depth first: a matching style's attributes are added, then those of its parent, before the
// next style of the list. With the titles "a:b" and "b", the name a gives the text of a followed
// by that of b.
void WidgetPreviewer::AppendStyleText(const std::string& name,
                                      const std::vector<std::string>& styles,
                                      std::vector<std::string>& chain, size_t& appended,
                                      std::string& result)
{
    // A chain ends at a name it met already and after kMaxStyleChain names; duplicated styles
    // cannot make the text grow without end either.
    if (name.empty() || chain.size() >= kMaxStyleChain ||
        std::find(chain.begin(), chain.end(), name) != chain.end())
    {
        return;
    }
    // The chain holds only the names on the current path and is popped at the end, so two styles
    // may share a parent; only a name that leads back to itself is stopped.
    chain.push_back(name);
    for (const std::string& style : styles)
    {
        // The count is shared by the whole walk, not kept per level. If each name had two styles
        // that both name the next parent, the texts would double at each level, which the chain
        // length alone would not hold down.
        if (appended >= kMaxStyleTexts || GetRawAttributeValue(style, "title", true) != name)
        {
            continue;
        }
        result += StyleAttributes(style);
        ++appended;
        const std::string title = GetRawAttributeValue(style, "title");
        const size_t colon = title.find(':');
        if (colon != std::string::npos)
        {
            AppendStyleText(title.substr(colon + 1), styles, chain, appended, result);
        }
    }
    chain.pop_back();
}

std::string WidgetPreviewer::BuildPreviewText(std::string text,
                                              const std::vector<std::string>& styles,
                                              const Bindings& bindings,
                                              const DeclarativeUI::SShared* shared,
                                              const Values& values)
{
    const size_t tagEnd = text.find('>');
    const size_t emptyEnd = text.find("/>");
    // Picks the end of the first start tag: for an empty element the slash comes just before the
    // bracket, so the smaller position puts the attribute ahead of it. A search without a hit
    // gives npos, the largest value, so the other one wins.
    const size_t insertAt = std::min(tagEnd, emptyEnd);
    if (insertAt != std::string::npos)
    {
        text.insert(insertAt, kCheckBounds);
    }
    // Styles go in before constants and variables are replaced, so that names used inside a
    // style's attributes are replaced as well.
    for (const std::string& style : styles)
    {
        const std::string title = GetRawAttributeValue(style, "title", true);
        if (title.empty())
        {
            continue;
        }
        const std::string reference = "predefined-style=\"" + title + "\"";
        size_t position = text.find(reference);
        // Also skips a second style of the same title: the first one has replaced the references,
        // and its text already holds the attributes of both.
        if (position == std::string::npos)
        {
            continue;
        }
        const std::string attributes = StyleAttributeText(title, styles);
        while (position != std::string::npos)
        {
            text.replace(position, reference.size(), attributes);
            // The search goes on behind the inserted attributes, so this loop ends even if they
            // contain the same reference.
            position = text.find(reference, position + attributes.size());
        }
    }
    if (shared != nullptr)
    {
        const std::map<std::string, double> numbers(shared->GetDoubleConstants().begin(),
                                                    shared->GetDoubleConstants().end());
        text = ReplaceNumericConstants(text, numbers, kKeptConstants);
    }
    const StringConstantMap bound(bindings.begin(), bindings.end());
    // Without a main editor the braced syntax is assumed.
    if (shared == nullptr || shared->UsesBracedConstants())
    {
        text = SubstituteConstantsInString(text, bound);
    }
    else
    {
        text = SubstitutePlainVariables(text, bound);
    }
    // Preview turns an empty widget text away itself, so this serves direct callers and texts that
    // substitution left empty.
    if (text.empty())
    {
        return std::string(kOpening) + kMessageElement + kClosing;
    }
    // The values' element is added last, so that the constant names in its src attributes are not
    // replaced by numbers themselves.
    return std::string(kOpening) + WithValues(values, text) + kClosing;
}

std::unique_ptr<XmlDocument> WidgetPreviewer::BuildPreviewDocument(const std::string& text,
                                                                   bool* centred)
{
    std::unique_ptr<XmlDocument> document = ParseXmlString(text);
    XmlNode* wrapper = document->mFirstNode;
    // True is also the answer when no widget is found, as nothing is left to centre then.
    if (centred != nullptr)
    {
        *centred = true;
    }
    if (wrapper != nullptr && wrapper->type() == rapidxml::node_element)
    {
        const auto firstElement = [](XmlNode* parent)
        {
            // Text and comments may stand before the first element and are stepped over.
            XmlNode* child = parent->first_node();
            while (child != nullptr && child->type() != rapidxml::node_element)
            {
                child = child->next_sibling();
            }
            return child;
        };
        XmlNode* widget = firstElement(wrapper);
        // The values' "with" holds the widget.
        while (widget != nullptr && std::string_view(widget->name(), widget->name_size()) == "with")
        {
            widget = firstElement(widget);
        }
        if (widget != nullptr)
        {
            // Has to be read before the two calls below, which rename x and y. One of them is
            // enough to count as centred.
            if (centred != nullptr)
            {
                *centred =
                    FindAttribute(widget, "x") != nullptr || FindAttribute(widget, "y") != nullptr;
            }
            Centre(*document, widget, "x", "center-x", "PW/2");
            Centre(*document, widget, "y", "center-y", "PH/2");
        }
    }
    return document;
}

void WidgetPreviewer::CentreBuiltWidgets()
{
    juce::Rectangle<int> area;
    std::vector<juce::Component*> built;
    for (juce::Component* child : mPreview.getChildren())
    {
        // The closing element's component covers the whole preview; counted in, it would make the
        // area the preview itself and the shift zero.
        if (child->isVisible() && child->getName() != "Toolbar_bottom_BG")
        {
            built.push_back(child);
            area = area.isEmpty() ? child->getBounds() : area.getUnion(child->getBounds());
        }
    }
    if (built.empty())
    {
        return;
    }
    // One shift for all keeps the widgets' places relative to each other. In a preview of 400 by
    // 300, an area of 100 by 50 at (10, 20) has its centre at (60, 45), so everything moves by
    // (140, 105).
    const juce::Point<int> shift = mPreview.getLocalBounds().getCentre() - area.getCentre();
    for (juce::Component* child : built)
    {
        const juce::Rectangle<int> moved = child->getBounds() + shift;
        child->setBounds(moved);
        if (auto* widget = dynamic_cast<DeclarativeUI::SmartComponent*>(child))
        {
            // Later layouts of the preview keep the place.
            mPreview.UpdateChildEntryBounds(widget, moved.getX(), moved.getY(), moved.getWidth(),
                                            moved.getHeight());
        }
    }
}

void WidgetPreviewer::ShowMessage(const std::string& text)
{
    // Clears whatever a failed build may have left, so that the message does not share the preview
    // with half a widget.
    mPreview.DeleteAllSmartChildren();
    mPreview.SetText(text);
    mPreview.repaint();
}

void WidgetPreviewer::Preview(const std::string& componentText,
                              const std::vector<std::string>& styles, const Bindings& bindings,
                              const Values& values)
{
    if (componentText.empty())
    {
        return;
    }
    mPreview.DeleteAllSmartChildren();
    mPreview.SetText("");
    DeclarativeUI::UIBuilder* main =
        mPresetManager != nullptr ? mPresetManager->GetMainUIBuilder() : nullptr;
    std::unique_ptr<XmlDocument> document;
    bool centred = true;
    try
    {
        document = BuildPreviewDocument(
            BuildPreviewText(componentText, styles, bindings,
                             main != nullptr ? &main->GetShared() : nullptr, values),
            &centred);
    }
    catch (const CException& exception)
    {
        const std::string message = exception.what();
        ShowMessage(message.empty() ? kNoWidget : message);
        return;
    }
    XmlNode* wrapper = document->mFirstNode;
    if (wrapper == nullptr || wrapper->type() != rapidxml::node_element)
    {
        ShowMessage(kNotAvailable);
        return;
    }
    // The builder sizes its root for the editor's resolution and places the widgets in it: the
    // preview takes its own bounds back, and the widgets keep the size they were built with,
    // the editor's (laid out again as parts of the preview's other size, they would stretch).
    const juce::Rectangle<int> bounds = mPreview.getBounds();
    const bool created =
        mPresetManager != nullptr && mPresetManager->CreateUIBuilder(0, &mPreview, mBuilder);
    // The builder is only used if it was created; a null preset manager ends in the failure branch
    // below.
    const bool built =
        created && mBuilder->BuildUI(mGuiFilePath, std::string(), std::string(), true, wrapper);
    const bool resized = mPreview.getBounds() != bounds;
    // The places are noted before the preview gets its old bounds back, since that resize may lay
    // the children out again.
    std::vector<std::pair<DeclarativeUI::SmartComponent*, juce::Rectangle<int>>> placed;
    for (juce::Component* child : mPreview.getChildren())
    {
        if (auto* widget = dynamic_cast<DeclarativeUI::SmartComponent*>(child))
        {
            placed.emplace_back(widget, widget->getBounds());
        }
    }
    mPreview.setBounds(bounds);
    if (resized)
    {
        for (const auto& [widget, at] : placed)
        {
            widget->setBounds(at);
            mPreview.UpdateChildEntryBounds(widget, at.getX(), at.getY(), at.getWidth(),
                                            at.getHeight());
        }
        // The centre was worked out for the builder's size: at a width of 800 it lies at 400,
        // which is the right edge of a preview 400 wide. The widgets are therefore centred again
        // below.
        centred = false;
    }
    // Checked only after the bounds are restored, so a failed build does not leave the preview at
    // the builder's size.
    if (!built)
    {
        CLog::Log("gui", LogLevel::Warning, "Widget preview not built: ",
                  mBuilder != nullptr ? mBuilder->GetErrorText() : std::string("no builder"));
        ShowMessage(kNotAvailable);
        return;
    }
    if (!centred)
    {
        CentreBuiltWidgets();
    }
    mPreview.repaint();
}
} // namespace Kestavo::JuceKestavoLib::Debug
