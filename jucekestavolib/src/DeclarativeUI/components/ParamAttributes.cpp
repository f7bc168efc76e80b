/*
 * Turns the parameter-related XML attributes of a widget's node into a ParamAttributes record,
 * then applies that record to the widget's view and to the tooltip manager. Reading comes first:
 * ReadParamAttributes expands an index range, merges the children of the predefined style and of
 * the node into one id list, and picks the main parameter. Names of bound parameters go through
 * ResolveParamId, which asks the shared context and may fall back to a number in the text. Reading
 * also writes constants into that context as it goes, so the order of its steps matters.
 */
#include "DeclarativeUI/components/ParamAttributes.h"

#include "CException.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/ParamTooltipManager.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
// Saturates instead of wrapping, since a plain cast would keep just the low bits: 3000000000
// becomes 2147483647.
int32_t ClampToInt(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

/** The leading decimal integer when the text has one that fits an int. */
std::optional<int32_t> LeadingInt(std::string_view text)
{
    size_t i = 0;
    // The cast to unsigned char is needed because isspace and isdigit have undefined behaviour for
    // negative char values, as bytes above 127 can be.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0)
    {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size() || std::isdigit(static_cast<unsigned char>(text[i])) == 0)
    {
        return std::nullopt;
    }
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0; ++i)
    {
        value = value * 10 + (text[i] - '0');
        // One more than the int maximum is let through so that "-2147483648" can still be negated
        // into range; without a minus sign the same digits fail the check after the loop. Stopping
        // here also keeps value far from 64-bit overflow on long digit runs.
        if (value > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1)
        {
            return std::nullopt;
        }
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min())
    {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

std::string_view NodeTag(const XmlNode* node)
{
    // Built from pointer and length, so the tag need not be null-terminated. The view is valid
    // only as long as the node's name storage.
    return {node->name(), node->name_size()};
}

// Collects the "multiple_params" children of an element into the referenced record. One reader
// serves both the style and the node, so entries from the second walk can meet those of the first.
struct ChildReader
{
    const std::string& mComponentName;
    SShared& mShared;
    ParamAttributes& mAttributes;

    /** (index, whether the title was there already). */
    std::pair<size_t, bool> ReadMultipleParams(const XmlNode* child)
    {
        const std::string text = mShared.GetRequiredAttribute("param", child, nullptr, "");
        bool internal = false;
        const int32_t id = ResolveParamId(mComponentName, mShared, text, internal);
        std::vector<int32_t>& ids = mAttributes.mIds;
        std::vector<std::string>& titles = mAttributes.mTitles;
        const XmlAttribute* titleAttribute = FindAttribute(child, "title");
        if (titleAttribute == nullptr)
        {
            // An untitled entry grows the ids alone. From then on the two lists differ in length,
            // which is how a later titled entry is recognised as an error.
            ids.push_back(id);
            return {ids.size() - 1, false};
        }
        const std::string title = mShared.ResolveConstant(AttributeText(titleAttribute));
        // Titles and ids are parallel lists while every entry has a title. A titled entry added
        // after an untitled one would pair its title with the wrong id.
        if (titles.size() != ids.size())
        {
            KESTAVO_THROW("Component " + mComponentName +
                          " : You cannot add multiple_params with a title after multiple_params "
                          "without title.");
        }
        const auto found = std::find(titles.begin(), titles.end(), title);
        if (found != titles.end())
        {
            const size_t k = static_cast<size_t>(found - titles.begin());
            // A known title keeps its position and takes the new id, which lets a node override
            // one entry of its style. With titles {A, B} and ids {5, 6}, a child titled B with id
            // 9 gives {5, 9}.
            ids[k] = id;
            return {k, true};
        }
        titles.push_back(title);
        ids.push_back(id);
        return {ids.size() - 1, false};
    }

    /** Visits the children of element; with checkDuplicates a title that an earlier child of
        the same walk added is an error. */
    void Visit(const XmlNode* element, bool checkDuplicates)
    {
        // Titles below this index were there before the walk and may be overridden; those at or
        // above it were added during the walk.
        const size_t start = mAttributes.mTitles.size();
        BuildArrayNodesWithCallback(
            element, mShared,
            [&](const XmlNode* child)
            {
                const std::string_view tag = NodeTag(child);
                if (tag == "multiple_params")
                {
                    const auto [index, found] = ReadMultipleParams(child);
                    if (checkDuplicates && found && index >= start)
                    {
                        KESTAVO_THROW("Component " + mComponentName +
                                      " : There are multiple_params nodes sharing the same title, "
                                      "this seems to be a typo.");
                    }
                }
                else if (tag == "params")
                {
                    // A "params" element is just a grouping level: its children land in the same
                    // id and title lists.
                    Visit(child, checkDuplicates);
                }
            },
            0);
    }
};
} // namespace

int64_t LeadingInteger(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0)
    {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    // Checked before each multiplication, so value * 10 plus a digit cannot overflow. Past this
    // limit the result saturates according to the sign.
    constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() / 10 - 1;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0; ++i)
    {
        if (value > kLimit)
        {
            return negative ? std::numeric_limits<int64_t>::min()
                            : std::numeric_limits<int64_t>::max();
        }
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

int32_t ResolveParamId(const std::string& componentName, SShared& shared, const std::string& name,
                       bool& internal)
{
    const uint32_t found = shared.GetParamIdFromName(componentName, name, internal);
    if (found != SShared::kNoParameter)
    {
        return static_cast<int32_t>(found);
    }
    if (shared.IsStrictParamIds())
    {
        KESTAVO_THROW("Param id not found " + name);
    }
    // In a non-strict context a numeric name serves as the id itself: "12" gives 12, while "gain"
    // gives -1.
    return LeadingInt(name).value_or(-1);
}

ParamAttribute ReadParamAttribute(const XmlNode* node, const std::string& componentName,
                                  const XmlAttribute* attribute, SShared& shared)
{
    if (attribute == nullptr)
    {
        KESTAVO_THROW("No parameter attribute for node " + componentName);
    }
    ParamAttribute result;
    result.mName = shared.ResolveConstant(AttributeText(attribute));
    const XmlAttribute* internal = FindAttribute(node, "internal");
    // The flag counts as set only for a leading integer above zero, so "1" sets it and a word such
    // as "true" does not.
    result.mInternal = internal != nullptr && LeadingInteger(AttributeText(internal)) > 0;
    // The lookup takes mInternal by reference and may change it, so the flag has to be read from
    // the node first.
    result.mId = ResolveParamId(componentName, shared, result.mName, result.mInternal);
    return result;
}

ParamAttributes ReadParamAttributes(const XmlNode* node, const std::string& componentName,
                                    SShared& shared, std::string_view mainName)
{
    ParamAttributes attributes;
    attributes.mGenerator = shared.GetParameterControllerGenerator();

    if (const XmlAttribute* multi = FindAttribute(node, "multi-param"))
    {
        // Reads one bound, which is required, and publishes it as a numeric constant so that
        // expressions resolved later can use it. The bound's own text is parsed as digits, without
        // resolving constants.
        const auto readBound = [&](std::string_view name, const char* constant)
        {
            const XmlAttribute* bound = FindAttribute(node, name);
            if (bound == nullptr)
            {
                ThrowRequiredAttribute(name, "");
            }
            const int32_t value = ClampToInt(LeadingInteger(AttributeText(bound)));
            shared.SetDoubleConstant(constant, value);
            return value;
        };
        const int32_t first = readBound("param-idx-min", "PARAM_MIN");
        const int32_t last = readBound("param-idx-max", "PARAM_MAX");
        // The loop below overwrites PARAM_IDX for each index, but it has to exist as a string
        // constant beforehand.
        if (shared.GetStringConstants().count("PARAM_IDX") == 0)
        {
            KESTAVO_THROW(std::string("PARAM_IDX") +
                          " need to be defined as string when using multi-param");
        }
        // Computed in 64 bits because last - first can overflow an int. Bounds 0 and 4095 give
        // 4096 entries and pass; 0 and 4096 are refused. A last bound below the first is no error
        // and expands to nothing.
        if (last >= first && static_cast<int64_t>(last) - first + 1 > kMaxMultiParamRange)
        {
            KESTAVO_THROW("Component " + componentName + " : multi-param range too large");
        }
        // The 64-bit index lets the loop end even when last is the largest int.
        for (int64_t i = first; i <= last; ++i)
        {
            // Must precede the read: the same attribute text resolves to a different name for each
            // index only because this constant changes. After the loop it keeps the last index.
            shared.SetStringConstant("PARAM_IDX", std::to_string(i));
            const ParamAttribute parameter = ReadParamAttribute(node, componentName, multi, shared);
            attributes.mIds.push_back(parameter.mId);
            attributes.mTitles.push_back(parameter.mName);
        }
    }

    ChildReader reader{componentName, shared, attributes};
    const XmlNode* style = shared.GetPredefinedStyle(node);
    if (style != nullptr)
    {
        // The style goes first, without the duplicate check, so that the node's own children can
        // then replace its entries by title.
        reader.Visit(style, false);
    }
    reader.Visit(node, true);

    if (const XmlAttribute* main = FindAttribute(node, mainName))
    {
        const ParamAttribute parameter = ReadParamAttribute(node, componentName, main, shared);
        attributes.mMainParamName = parameter.mName;
        attributes.mMainParamId = parameter.mId;
        attributes.mMainParamInternal = parameter.mInternal;
    }
    else if (!attributes.mIds.empty())
    {
        // Without a main attribute the first collected id stands in; the name stays empty and the
        // internal flag false.
        attributes.mMainParamId = attributes.mIds.front();
    }

    if (const XmlAttribute* tooltip = GetAttributeFromNodeOrStyle("param-tooltip", node, style))
    {
        attributes.mTooltip = LeadingInteger(shared.ResolveConstant(AttributeText(tooltip))) > 0;
    }
    if (const XmlAttribute* popup = GetAttributeFromNodeOrStyle("param-tooltip-popup", node, style))
    {
        // Stored as 0 or 1 so that an absent attribute remains distinguishable and leaves the
        // view's own popup setting alone.
        attributes.mTooltipPopup = GetAttributeAsBool(popup, componentName) ? 1 : 0;
    }
    if (const XmlAttribute* description =
            GetAttributeFromNodeOrStyle("param-tooltip-desc", node, style))
    {
        attributes.mTooltipDescription = GetAttributeAsBool(description, componentName);
    }
    return attributes;
}

void ApplyParamAttributes(const XmlNode* node, const std::string& componentName, SShared& shared,
                          const ParamAttributes& attributes, IViewControlled& view, bool rebind)
{
    // An empty list never reaches the view, so a node without ids keeps whatever the view was
    // bound to.
    if (rebind && !attributes.mIds.empty())
    {
        view.SetParamIds(attributes.mIds);
    }
    if (const XmlAttribute* macro = FindAttribute(node, "macro-param-id"))
    {
        // The generator recorded while reading has priority; the view's own is the fallback, and
        // having neither is an error.
        IParameterControllerGenerator* generator =
            attributes.mGenerator != nullptr ? attributes.mGenerator : view.GetGenerator();
        if (generator == nullptr)
        {
            KESTAVO_THROW("Init failed, ParameterController Generator is null for component " +
                          componentName);
        }
        bool internal = false;
        // The raw attribute text is looked up directly, so the strict check and the numeric
        // fallback of ResolveParamId do not apply to the macro parameter.
        const int32_t id = static_cast<int32_t>(
            shared.GetParamIdFromName(componentName, AttributeText(macro), internal));
        view.SetMacroController(generator->CreateParameterController(id, view.GetOwner(), &view));
    }
    const XmlNode* style = shared.GetPredefinedStyle(node);
    if (const XmlAttribute* name = GetAttributeFromNodeOrStyle("param-tooltip-name", node, style))
    {
        view.SetTooltipName(shared.ResolveConstant(AttributeText(name)));
    }
    const XmlAttribute* colour = GetAttributeFromNodeOrStyle("param-tooltip-color", node, style);
    // Unlike the name, the colour is written even when the attribute is absent: transparent white
    // then replaces any earlier colour.
    view.SetTooltipColour(colour != nullptr ? ParseColourAttribute(colour, shared)
                                            : juce::Colour(0x00FFFFFFu));
}

void RegisterParamTooltip(SmartComponent* component, IViewControlled& view,
                          ParamTooltipManager* manager, const ParamAttributes& attributes)
{
    if (manager == nullptr || !attributes.mTooltip)
    {
        return;
    }
    if (attributes.mTooltipPopup != ParamAttributes::kTooltipPopupUnset)
    {
        view.SetTooltipAsPopup(attributes.mTooltipPopup == 1);
    }
    view.SetTooltipWithDescription(attributes.mTooltipDescription);
    // The flags above are updated on each call, but mapping and listening happen once per
    // component. The lookup stops a second registration from adding the manager as a listener
    // again.
    if (component != nullptr && manager->FindView(component) == nullptr)
    {
        manager->MapView(component, &view);
        component->AddListener(manager);
    }
}

void RegisterButtonParamTooltip(const XmlNode* node, SShared& shared, SmartComponent* component,
                                IViewControlled& view, ParamTooltipManager* manager,
                                const ParamAttributes& attributes)
{
    // Set before the early return below, so these two flags hold even for a button that shows its
    // own text.
    view.SetTooltipAsPopup(false);
    view.SetTooltipWithValue(false);
    const XmlAttribute* text =
        GetAttributeFromNodeOrStyle("tooltip", node, shared.GetPredefinedStyle(node));
    if (text != nullptr && !AttributeText(text).empty())
    {
        return;
    }
    // Works on a copy with the popup forced to 0; otherwise a "param-tooltip-popup" of 1 would
    // turn the bubble back on inside RegisterParamTooltip.
    ParamAttributes withoutBubble = attributes;
    withoutBubble.mTooltipPopup = 0;
    RegisterParamTooltip(component, view, manager, withoutBubble);
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
