/*
 * Fills the settings of a filter widget from an XML node, falling back to the node's predefined
 * style and then to the defaults of the settings struct. ReadAttributes drives it all through
 * small helpers, one for each kind of value: whole number, numeric switch, text, boolean and
 * colour. Each helper gets the field with its default already in it and changes it only when the
 * attribute is found. The item height is the exception: without it the whole read fails with an
 * exception.
 */
#include "PresetBrowser/filters/FilledComponentSettings.h"

#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "graphics/TextDrawable.h"
#include "lookandfeel/ColourText.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The text of the node's attribute (else the style's) with constants substituted; null when
    neither has it. */
const XmlAttribute* Find(std::string_view name, const XmlNode* node, const XmlNode* style)
{
    return GetAttributeFromNodeOrStyle(name, node, style);
}

double Expression(const XmlAttribute* attribute, DeclarativeUI::SShared& shared)
{
    // Constants are replaced in the text first, so the evaluator gets them as values.
    return shared.EvaluateExpression(shared.ResolveConstant(AttributeText(attribute)));
}

/** Truncated toward zero and held within int32 (a value that is not a number gives 0). */
int32_t ToInt(double value)
{
    // Not a number fails both range tests below and would reach the cast, where its conversion is
    // undefined.
    if (std::isnan(value))
    {
        return 0;
    }
    const double truncated = std::trunc(value);
    // Tested before the cast because converting an out-of-range double to int32_t is undefined.
    // 12.9 becomes 12, -3.7 becomes -3 and 1e12 becomes 2147483647.
    if (truncated >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    {
        return std::numeric_limits<int32_t>::max();
    }
    if (truncated <= static_cast<double>(std::numeric_limits<int32_t>::lowest()))
    {
        return std::numeric_limits<int32_t>::lowest();
    }
    return static_cast<int32_t>(truncated);
}

void ReadExpressionInt(std::string_view name, const XmlNode* node, const XmlNode* style,
                       DeclarativeUI::SShared& shared, int32_t& value)
{
    if (const XmlAttribute* attribute = Find(name, node, style))
    {
        value = ToInt(Expression(attribute, shared));
    }
}

void ReadExpressionSwitch(std::string_view name, const XmlNode* node, const XmlNode* style,
                          DeclarativeUI::SShared& shared, bool& value)
{
    if (const XmlAttribute* attribute = Find(name, node, style))
    {
        // 0.5 and 1 switch on; 0, -1 and a value that is not a number switch off.
        value = Expression(attribute, shared) > 0.0;
    }
}

void ReadText(std::string_view name, const XmlNode* node, const XmlNode* style,
              DeclarativeUI::SShared& shared, std::string& value)
{
    if (const XmlAttribute* attribute = Find(name, node, style))
    {
        // An attribute that is present but empty replaces the default with an empty text.
        value = shared.ResolveConstant(AttributeText(attribute));
    }
}

void ReadBool(std::string_view name, const XmlNode* node, const XmlNode* style,
              DeclarativeUI::SShared& shared, bool& value)
{
    // The current value is handed in as the fallback, so a missing attribute keeps the default.
    value = ReadBoolAttribute(name, node, style, value, shared.GetDoubleConstants());
}

void ReadColour(std::string_view name, const XmlNode* node, const XmlNode* style,
                DeclarativeUI::SShared& shared, juce::Colour& value)
{
    value = ReadColourAttributeOrDefault(name, node, style, value, shared);
}
} // namespace

void ReadAttributes(FilledComponentSettings& settings, const XmlNode* node,
                    DeclarativeUI::SShared& shared)
{
    // Starting from fresh defaults keeps a reused object from carrying over values of an earlier
    // node, since many reads below leave a field alone when its attribute is missing.
    settings = FilledComponentSettings();
    const XmlNode* style = shared.GetPredefinedStyle(node);

    ReadExpressionInt("elem-by-row", node, style, shared, settings.mColumns);
    ReadExpressionInt("max-rows", node, style, shared, settings.mMaxRows);
    ReadExpressionInt("padding", node, style, shared, settings.mPadding);
    ReadBool("bottom-padding", node, style, shared, settings.mBottomPadding);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    // With no value read, the corner radius and the border thickness become 0, whatever default
    // the struct has; the highlight alpha further down keeps its default instead.
    settings.mItemCornerRadius =
        ReadBoundedIntAttribute("item-rounded-corners-size", node, style, constants,
                                std::numeric_limits<int32_t>::max())
            .value_or(0);
    settings.mItemBorderThickness =
        ReadBoundedIntAttribute("item-border-thickness", node, style, constants,
                                std::numeric_limits<int32_t>::max())
            .value_or(0);

    // Each name is paired with the address of its field, so reading another colour takes one more
    // row. The pointers refer to settings and are used only inside this call.
    const std::pair<const char*, juce::Colour*> colours[] = {
        {"item-active-color", &settings.mItemActiveColour},
        {"text-color-hover", &settings.mTextHoverColour},
        {"text-color-active", &settings.mTextActiveColour},
        {"border-color-active", &settings.mBorderActiveColour},
        {"border-hover-color", &settings.mBorderHoverColour},
        {"item-hover-color", &settings.mItemHoverColour},
        {"hover-active-color", &settings.mHoverActiveColour},
        {"item-bg-color", &settings.mItemBackgroundColour},
        {"item-disable-color", &settings.mItemDisableColour},
        {"item-bg-disable-color", &settings.mItemBackgroundDisableColour},
        {"item-border-disable-color", &settings.mItemBorderDisableColour},
        {"title-text-color", &settings.mTitleTextColour},
        {"title-text-selected-color", &settings.mTitleTextSelectedColour}};
    for (const auto& [name, colour] : colours)
    {
        ReadColour(name, node, style, shared, *colour);
    }

    const std::pair<const char*, std::string*> texts[] = {
        {"item-bg-img-on", &settings.mImageOn},
        {"item-bg-img-off", &settings.mImageOff},
        {"item-bg-img-on-hover", &settings.mImageOnHover},
        {"item-bg-img-off-hover", &settings.mImageOffHover},
        {"item-bg-img-disable", &settings.mImageDisable},
        {"default-selected", &settings.mDefaultSelected}};
    for (const auto& [name, text] : texts)
    {
        ReadText(name, node, style, shared, *text);
    }

    // The name is read whenever last-element is present, even if that evaluates to off;
    // last-element-name alone has no effect.
    if (Find("last-element", node, style) != nullptr)
    {
        ReadExpressionSwitch("last-element", node, style, shared, settings.mLastElement);
        ReadText("last-element-name", node, style, shared, settings.mLastElementName);
    }

    std::string notMatching;
    ReadText("not-matching", node, style, shared, notMatching);
    // The words are compared exactly; another spelling or a missing attribute leaves the default
    // mode.
    if (notMatching == "show")
    {
        settings.mNotMatching = NotMatchingMode::Show;
    }
    else if (notMatching == "obscure")
    {
        settings.mNotMatching = NotMatchingMode::Obscure;
    }
    else if (notMatching == "hide")
    {
        settings.mNotMatching = NotMatchingMode::Hide;
    }

    settings.mIcon = Button::GetIconAttribute(node, shared);

    const XmlAttribute* itemHeight = Find("item-h", node, style);
    if (itemHeight == nullptr)
    {
        // A throw, from here or from a reader, leaves settings partly filled, so a caller must not
        // go on using it; in EditableSmartFilledComponent::Create it is a local object that is
        // dropped with the exception.
        ThrowRequiredAttribute("item-h", "");
    }
    settings.mItemHeight = ToInt(Expression(itemHeight, shared));

    ReadBool("multiple-selection", node, style, shared, settings.mMultipleSelection);
    ReadBool("multiple-selection-using-command", node, style, shared,
             settings.mMultipleSelectionUsingCommand);
    ReadBool("enable-icon", node, style, shared, settings.mEnableIcon);

    std::string ellipsis;
    ReadText("nb-char-before-ellipsize", node, style, shared, ellipsis);
    // An empty text keeps the default length, where strtol would give 0.
    if (!ellipsis.empty())
    {
        // A plain decimal conversion that stops at the first character that is no digit.
        const long length = std::strtol(ellipsis.c_str(), nullptr, 10);
        // "12abc" gives 12 and "abc" gives 0; unlike item-h this is no expression, so "2*6" gives
        // 2. A long can be wider than int32_t, so ToInt also holds the result in range.
        settings.mEllipsisLength = ToInt(static_cast<double>(length));
    }

    ReadBool("dynamic-width", node, style, shared, settings.mDynamicWidth);
    ReadBool("display-title-out-of-element", node, style, shared, settings.mTitleOutOfElement);
    ReadText("title-bounds", node, style, shared, settings.mTitleBounds);
    if (const XmlAttribute* ratio = Find("title-fontsize-ratio", node, style))
    {
        settings.mTitleFontRatio = static_cast<float>(Expression(ratio, shared));
    }
    std::string justification;
    ReadText("title-justification", node, style, shared, justification);
    // Only a non-empty word goes to the parser, so a missing attribute keeps the default
    // justification.
    if (!justification.empty())
    {
        settings.mTitleJustification =
            TextDrawable::GetJustificationFromAttribute(justification, "title-justification");
    }
    ReadBool("element-resize", node, style, shared, settings.mElementResize);
    ReadText("element-bounds", node, style, shared, settings.mElementBounds);
    ReadText("image-path", node, style, shared, settings.mImageFolder);
    ReadText("image-type", node, style, shared, settings.mImageType);
    // Read as a number greater than zero, as cross is, while the flags around them go through the
    // boolean reader.
    ReadExpressionSwitch("separator", node, style, shared, settings.mSeparator);
    ReadColour("separator-color", node, style, shared, settings.mSeparatorColour);
    ReadExpressionSwitch("cross", node, style, shared, settings.mCross);
    settings.mHighlightAlpha = ReadBoundedFloatAttribute("highlight-alpha", node, style, constants,
                                                         std::numeric_limits<float>::max())
                                   .value_or(settings.mHighlightAlpha);
    ReadBool("preview-panel", node, style, shared, settings.mPreviewPanel);
    ReadBool("close-on-click", node, style, shared, settings.mCloseOnClick);
    ReadBool("is-title-button", node, style, shared, settings.mTitleIsButton);
    ReadBool("adapt-to-children-width", node, style, shared, settings.mAdaptToChildrenWidth);
}
} // namespace Kestavo::JuceKestavoLib
