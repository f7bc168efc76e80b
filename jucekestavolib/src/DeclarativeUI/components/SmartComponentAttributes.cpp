// The attribute pass of GUI XML that every declared widget goes through: geometry, looks,
// behaviours, then the widget's own attributes and its front drawables.

#include "CException.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"
#include "StringTools.h"
#include "Utils/XMLUtils.h"
#include "graphics/DrawableImage.h"
#include "graphics/DrawableLine.h"
#include "graphics/KestavoImageManager.h"
#include "lookandfeel/BaseLookAndFeel.h"
#include "lookandfeel/ColourText.h"
#include "math/FloatToString.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
constexpr float kLargestFloat = std::numeric_limits<float>::max();
constexpr int32_t kLargestInt = std::numeric_limits<int32_t>::max();

std::string Fixed(double value)
{
    return FormatFixed(value, 6);
}

/** The state of one pass over one component node. */
class AttributePass
{
public:
    AttributePass(const XmlNode* node, SmartComponent& component, SShared& shared)
        : mNode(node)
        , mComponent(component)
        , mShared(shared)
        , mName(component.getName().toStdString())
    {
    }

    void Run();

private:
    const XmlAttribute* Find(std::string_view name) const
    {
        return GetAttributeFromNodeOrStyle(name, mNode, mStyle);
    }

    bool Has(std::string_view name) const { return Find(name) != nullptr; }

    std::string Prefix() const { return mName.empty() ? std::string() : mName + ": "; }

    [[noreturn]] void Required(std::string_view name) const
    {
        KESTAVO_THROW(Prefix() + "Attribute (" + std::string(name) + ") required not defined");
    }

    std::string Text(const XmlAttribute* attribute) const
    {
        return mShared.ResolveConstant(AttributeText(attribute));
    }

    /** An expression that must give a finite number (a NaN would pass every "<= 0" test). */
    double Evaluate(std::string_view name, std::string_view text) const
    {
        const double value = mShared.EvaluateExpression(text);
        if (!std::isfinite(value))
        {
            KESTAVO_THROW("Component " + mName + " : attribute " + std::string(name) +
                          " is not a finite number: " + std::string(text));
        }
        return value;
    }

    double Expression(const XmlAttribute* attribute) const
    {
        return Evaluate({attribute->name(), attribute->name_size()}, AttributeText(attribute));
    }

    int32_t ReadInt(std::string_view name, int32_t defaultValue, int32_t maximum) const
    {
        const XmlAttribute* attribute = Find(name);
        if (attribute == nullptr)
        {
            return defaultValue;
        }
        const double value = std::trunc(Expression(attribute));
        if (value > static_cast<double>(maximum))
        {
            KESTAVO_THROW("attribute " + std::string(name) + " too big: " + FormatFixed(value, 0) +
                          " (max " + std::to_string(maximum) + ")");
        }
        if (value < static_cast<double>(std::numeric_limits<int32_t>::min()))
        {
            KESTAVO_THROW("Component " + mName + " : attribute " + std::string(name) +
                          " out of the integer range: " + FormatFixed(value, 0));
        }
        return static_cast<int32_t>(value);
    }

    float ReadFloat(std::string_view name, float defaultValue, float maximum) const
    {
        const XmlAttribute* attribute = Find(name);
        if (attribute == nullptr)
        {
            return defaultValue;
        }
        const double value = Expression(attribute);
        if (std::fabs(value) > static_cast<double>(kLargestFloat))
        {
            KESTAVO_THROW("Component " + mName + " : attribute " + std::string(name) +
                          " out of the float range: " + Fixed(value));
        }
        const auto converted = static_cast<float>(value);
        if (converted > maximum)
        {
            KESTAVO_THROW("attribute " + std::string(name) + " too big: " + Fixed(converted) +
                          " (max " + Fixed(maximum) + ")");
        }
        return converted;
    }

    /** "0", "1", "true", "false"; absent: nothing. */
    std::optional<bool> StrictSwitch(std::string_view name) const
    {
        const XmlAttribute* attribute = Find(name);
        if (attribute == nullptr)
        {
            return std::nullopt;
        }
        return GetAttributeAsBool(attribute, mName);
    }

    bool SwitchOf(const XmlAttribute* attribute, std::string_view text) const
    {
        const std::string_view name(attribute->name(), attribute->name_size());
        std::string_view reference = GetConstantReference(text);
        if (reference.empty())
        {
            reference = text;
        }
        const DoubleConstantMap& variables = mShared.GetDoubleConstants();
        const auto found = variables.find(reference);
        if (found != variables.end())
        {
            return StringToBool(RoundedConstantText(found->second), mName, name);
        }
        return StringToBool(text, mName, name);
    }

    /** The four words, or an expression variable (bare or "${NAME}") worth 0 or 1. */
    std::optional<bool> VariableSwitch(std::string_view name) const
    {
        const XmlAttribute* attribute = Find(name);
        if (attribute == nullptr)
        {
            return std::nullopt;
        }
        return SwitchOf(attribute, AttributeText(attribute));
    }

    bool VariableSwitch(std::string_view name, bool defaultValue) const
    {
        return VariableSwitch(name).value_or(defaultValue);
    }

    /** The four words, else the text after constant substitution read as VariableSwitch. */
    std::optional<bool> ConstantSwitch(std::string_view name) const
    {
        const XmlAttribute* attribute = Find(name);
        if (attribute == nullptr)
        {
            return std::nullopt;
        }
        const std::string raw = AttributeText(attribute);
        if (raw == "0" || raw == "1" || raw == "true" || raw == "false")
        {
            return raw == "1" || raw == "true";
        }
        return SwitchOf(attribute, Text(attribute));
    }

    int32_t ToInt(double value, std::string_view name) const
    {
        const double truncated = std::trunc(value);
        if (!(truncated >= static_cast<double>(std::numeric_limits<int32_t>::min()) &&
              truncated <= static_cast<double>(kLargestInt)))
        {
            KESTAVO_THROW("Component " + mName + " : attribute " + std::string(name) +
                          " out of the integer range: " + Fixed(value));
        }
        return static_cast<int32_t>(truncated);
    }

    void ReadPreviousSibling();
    void ReadFlexItem();
    void ReadBackgroundImage();
    void ReadPositionAndSize();
    void ReadFlagsAndResizeMode();
    void ValidateBounds() const;
    void ApplyBounds();
    void ReadLooks();
    void ReadExcludedRegion();
    void ReadPaintingBounds();
    void ReadMouseSettings();
    void ReadImagesAndColours();
    void ReadEffects();
    void ReadTooltip();
    void ReadClipping();
    void ReadNoise();
    void ReadFitToText();
    void ReadPopupPosition();
    void ReadLookAndFeel();
    void ReadFrontDrawables();

    const XmlNode* mNode;
    const XmlNode* mStyle = nullptr;
    SmartComponent& mComponent;
    SShared& mShared;
    std::string mName;
    juce::Component* mParent = nullptr;
    double mImageWidth = 0.0;
    double mImageHeight = 0.0;
    double mX = -1.0;
    double mY = -1.0;
    double mW = 0.0;
    double mH = 0.0;
};

void AttributePass::ReadPreviousSibling()
{
    mParent = mComponent.getParentComponent();
    if (mParent == nullptr)
    {
        return;
    }
    mShared.SetExpressionVariable("PW", mParent->getWidth());
    mShared.SetExpressionVariable("PH", mParent->getHeight());
    auto* smartParent = dynamic_cast<SmartComponent*>(mParent);
    if (smartParent == nullptr || smartParent->GetSmartChildCount() == 0)
    {
        return;
    }
    const SmartComponent* previous =
        smartParent->FindChildByName(smartParent->GetLastAddedChildName(), false);
    if (previous == nullptr)
    {
        KESTAVO_THROW("Error when getting previous component of component " + mName);
    }
    const juce::Rectangle<int> bounds = previous->getBounds();
    mShared.SetExpressionVariable("PXB", bounds.getX());
    mShared.SetExpressionVariable("PXE", bounds.getRight());
    mShared.SetExpressionVariable("PXC", bounds.getX() + bounds.getWidth() / 2);
    mShared.SetExpressionVariable("PYB", bounds.getY());
    mShared.SetExpressionVariable("PYE", bounds.getBottom());
    mShared.SetExpressionVariable("PYC", bounds.getY() + bounds.getHeight() / 2);
}

void AttributePass::ReadFlexItem()
{
    const auto* smartParent = dynamic_cast<const SmartComponent*>(mParent);
    if (smartParent == nullptr || !smartParent->IsFlexContainer())
    {
        return;
    }
    SmartFlexItemSettings item;
    item.mOrder = ReadInt("flex-order", 0, kLargestInt);
    item.mFlex = static_cast<float>(ReadInt("flex", -1, kLargestInt));
    item.mMinWidth = static_cast<float>(ReadInt("min-width", 0, kLargestInt));
    item.mMaxWidth = static_cast<float>(ReadInt("max-width", -1, kLargestInt));
    item.mMinHeight = static_cast<float>(ReadInt("min-height", 0, kLargestInt));
    item.mMaxHeight = static_cast<float>(ReadInt("max-height", -1, kLargestInt));
    item.mMargins[0] = static_cast<float>(ReadInt("flex-margin-left", 0, kLargestInt));
    item.mMargins[1] = static_cast<float>(ReadInt("flex-margin-right", 0, kLargestInt));
    item.mMargins[2] = static_cast<float>(ReadInt("flex-margin-top", 0, kLargestInt));
    item.mMargins[3] = static_cast<float>(ReadInt("flex-margin-bottom", 0, kLargestInt));
    item.mForceScaleResize = VariableSwitch("force-scale-resize", true);
    std::string align = "auto-align";
    if (const XmlAttribute* attribute = Find("align-self"))
    {
        align = Text(attribute);
    }
    static constexpr std::array<std::string_view, 5> kAlignNames = {
        "auto-align", "flex-start", "flex-end", "center", "stretch"};
    const auto found = std::find(kAlignNames.begin(), kAlignNames.end(), align);
    if (found == kAlignNames.end())
    {
        KESTAVO_THROW(mName + ": align-self: '" + align + "' doesn't exist.");
    }
    item.mAlignSelf = static_cast<int32_t>(found - kAlignNames.begin());
    mComponent.GetFlexItem() = item;
}

void AttributePass::ReadBackgroundImage()
{
    const XmlAttribute* image = Find("bg-image");
    if (image == nullptr)
    {
        mImageWidth = mComponent.getWidth();
        mImageHeight = mComponent.getHeight();
        return;
    }
    const std::string path = Text(image);
    if (!mComponent.SetImage("bg-image", path, true))
    {
        KESTAVO_THROW("Can't find background image " + AttributeText(image) + " for component " +
                      mName);
    }
    mComponent.SetImage("bg-image-hover", path, true);
    mImageWidth = -1.0;
    mImageHeight = -1.0;
    if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".svg") == 0)
    {
        if (juce::Drawable* drawable = KestavoImageManager::GetInstance().GetDrawable(path))
        {
            const juce::Rectangle<float> bounds = drawable->getDrawableBounds();
            mImageWidth = bounds.getWidth();
            mImageHeight = bounds.getHeight();
        }
        return;
    }
    int32_t width = 0;
    int32_t height = 0;
    if (mComponent.GetImageSize("bg-image", width, height))
    {
        mImageWidth = width;
        mImageHeight = height;
    }
}

void AttributePass::ReadPositionAndSize()
{
    mX = -1.0;
    mY = -1.0;
    mW = mImageWidth;
    mH = mImageHeight;
    const XmlAttribute* offsetX = Find("offset-x");
    const XmlAttribute* offsetY = Find("offset-y");
    if (offsetX != nullptr)
    {
        mX = mShared.GetExpressionVariable("PXE") + Expression(offsetX);
    }
    else if (offsetY != nullptr)
    {
        mX = mShared.GetExpressionVariable("PXB");
    }
    if (offsetY != nullptr)
    {
        mY = mShared.GetExpressionVariable("PYE") + Expression(offsetY);
    }
    else if (offsetX != nullptr)
    {
        mY = mShared.GetExpressionVariable("PYB");
    }
    if (offsetX != nullptr || offsetY != nullptr)
    {
        mW = mShared.GetExpressionVariable("PXE") - mShared.GetExpressionVariable("PXB");
        mH = mShared.GetExpressionVariable("PYE") - mShared.GetExpressionVariable("PYB");
    }
    const XmlAttribute* x = Find("x");
    const XmlAttribute* y = Find("y");
    const XmlAttribute* centerX = offsetX == nullptr && x == nullptr ? Find("center-x") : nullptr;
    const XmlAttribute* centerY = offsetY == nullptr && y == nullptr ? Find("center-y") : nullptr;
    if (centerX != nullptr)
    {
        mX = Expression(centerX);
    }
    if (centerY != nullptr)
    {
        mY = Expression(centerY);
    }
    if (mX == -1.0 && x == nullptr)
    {
        Required("x");
    }
    if (x != nullptr)
    {
        mX = Expression(x);
    }
    if (mY == -1.0 && y == nullptr)
    {
        Required("y");
    }
    if (y != nullptr)
    {
        mY = Expression(y);
    }

    const double parentWidth = mShared.GetExpressionVariable("PW");
    mShared.SetExpressionVariable("FILL", centerX != nullptr ? 2.0 * std::min(mX, parentWidth - mX)
                                                             : parentWidth - mX);
    bool widthByScale = false;
    const XmlAttribute* w = Find("w");
    if (mW == -1.0 && w == nullptr)
    {
        Required("w");
    }
    if (w != nullptr)
    {
        if (AttributeText(w) == "scale")
        {
            widthByScale = true;
        }
        else
        {
            mW = Expression(w);
        }
    }

    const double parentHeight = mShared.GetExpressionVariable("PH");
    mShared.SetExpressionVariable("FILL", centerY != nullptr ? 2.0 * std::min(mY, parentHeight - mY)
                                                             : parentHeight - mY);
    const auto scaleNeedsImage = [this]
    {
        if (!(mImageWidth > 0.0) || !(mImageHeight > 0.0))
        {
            KESTAVO_THROW(mName + ": '" + "scale" +
                          "' is available only when using an image to deduce the size.");
        }
    };
    const XmlAttribute* h = Find("h");
    if (mH == -1.0 && h == nullptr)
    {
        Required("h");
    }
    if (h != nullptr)
    {
        if (AttributeText(h) == "scale")
        {
            scaleNeedsImage();
            if (widthByScale)
            {
                KESTAVO_THROW(mName + ": can't use '" + "scale" + "' for both w and h.");
            }
            mH = mImageHeight * mW / mImageWidth;
        }
        else
        {
            mH = Expression(h);
        }
    }
    // Written as negations so that a value that is not a number fails too.
    if (!(mH > 0.0))
    {
        KESTAVO_THROW("Height is negative or null for component " + mName + " (h=" + Fixed(mH) +
                      ")");
    }
    if (widthByScale)
    {
        scaleNeedsImage();
        mW = mImageWidth * mH / mImageHeight;
    }
    if (!(mW > 0.0))
    {
        KESTAVO_THROW("Width is negative or null for component " + mName + " (w=" + Fixed(mW) +
                      ")");
    }
    if (centerX != nullptr)
    {
        mX -= mW / 2.0;
    }
    if (centerY != nullptr)
    {
        mY -= mH / 2.0;
    }
}

void AttributePass::ReadFlagsAndResizeMode()
{
    if (const std::optional<bool> check = StrictSwitch("check-bounds"))
    {
        mComponent.SetCheckBounds(*check);
    }
    if (const std::optional<bool> save = StrictSwitch("should-save-bounds"))
    {
        mComponent.SetShouldSaveBounds(*save);
    }
    const XmlAttribute* resizing = Find("is-resizing");
    const std::optional<bool> desktopScale = StrictSwitch("using-desktop-scale");
    const bool usingScale = VariableSwitch("using-scale", false);
    if (resizing != nullptr || desktopScale.has_value() || usingScale)
    {
        if (usingScale && desktopScale.value_or(false))
        {
            KESTAVO_THROW(mName + ": Can't use both '" + "using-scale" + "' and '" +
                          "using-desktop-scale" + "'");
        }
        int32_t mode = SmartComponent::kResizeFixed;
        if (usingScale)
        {
            mode = SmartComponent::kResizeScaled;
        }
        else if (desktopScale.value_or(false))
        {
            mode = SmartComponent::kResizeDesktopScaled;
        }
        else if (resizing != nullptr && Expression(resizing) > 0.0)
        {
            mode = SmartComponent::kResizeProportional;
        }
        mComponent.SetResizeMode(mode);
    }
    if (const std::optional<bool> buffered = StrictSwitch("save-buffer-to-image"))
    {
        mComponent.setBufferedToImage(*buffered);
    }
    if (const std::optional<bool> opaque = StrictSwitch("is-opaque"))
    {
        mComponent.setOpaque(*opaque);
    }
}

void AttributePass::ValidateBounds() const
{
    if (!mShared.IsBoundsChecking() || !mComponent.GetCheckBounds() || mParent == nullptr)
    {
        return;
    }
    if (mX < 0.0)
    {
        KESTAVO_THROW("Position X is negative for component " + mName + " (x=" + Fixed(mX) + ")");
    }
    if (mY < 0.0)
    {
        KESTAVO_THROW("Position Y is negative for component " + mName + " (y=" + Fixed(mY) + ")");
    }
    const std::string parentName = mParent->getName().toStdString();
    if (mX + mW > mParent->getWidth())
    {
        KESTAVO_THROW("Horizontal Bounds Failure: " + mName + " (x:" + Fixed(mX) + ",w:" +
                      Fixed(mW) + ",right:" + Fixed(mX + mW) + ")" + " Parent : " + parentName +
                      " (w:" + std::to_string(mParent->getWidth()) + ")" + "\n");
    }
    if (mY + mH > mParent->getHeight())
    {
        KESTAVO_THROW("Vertical Bounds Failure: " + mName + " (y:" + Fixed(mY) + ",h:" + Fixed(mH) +
                      ",bot:" + Fixed(mY + mH) + ")" + " Parent : " + parentName +
                      " (h:" + std::to_string(mParent->getHeight()) + ")" + "\n");
    }
}

void AttributePass::ApplyBounds()
{
    const juce::Rectangle<int> bounds(ToInt(mX, "x"), ToInt(mY, "y"), ToInt(mW, "w"),
                                      ToInt(mH, "h"));
    // JUCE adds position and size as int (right and bottom edges): both sums must fit.
    const auto fits = [](int64_t sum)
    { return sum >= std::numeric_limits<int32_t>::min() && sum <= kLargestInt; };
    if (!fits(int64_t{bounds.getX()} + bounds.getWidth()))
    {
        KESTAVO_THROW("Component " + mName + " : attributes x and w out of the integer range: " +
                      Fixed(mX) + " + " + Fixed(mW));
    }
    if (!fits(int64_t{bounds.getY()} + bounds.getHeight()))
    {
        KESTAVO_THROW("Component " + mName + " : attributes y and h out of the integer range: " +
                      Fixed(mY) + " + " + Fixed(mH));
    }
    mComponent.SetDeclaredBounds(bounds);
    mComponent.setBounds(bounds);
    mShared.SetExpressionVariable("THIS_W", mComponent.getWidth());
    mShared.SetExpressionVariable("THIS_H", mComponent.getHeight());
}

void AttributePass::ReadLooks()
{
    ADrawable& normal = mComponent.GetNormalLook();
    normal.ADrawable::SetBounds(juce::Rectangle<float>(0.0f, 0.0f,
                                                       static_cast<float>(mComponent.getWidth()),
                                                       static_cast<float>(mComponent.getHeight())));
    normal.ADrawable::InitFromXML(mNode, mStyle, mShared, "", false);
    if (HasAttributeInNodeOrStyle("hover-", mNode, mStyle))
    {
        mComponent.GetHoverLook().InitFromXML(mNode, mStyle, mShared, "hover-", false);
        mComponent.SetRepaintsOnMouseActivity(true);
    }
    if (HasAttributeInNodeOrStyle("disable-", mNode, mStyle))
    {
        mComponent.GetDisabledLook().InitFromXML(mNode, mStyle, mShared, "disable-", false);
    }
}

void AttributePass::ReadExcludedRegion()
{
    const XmlAttribute* attribute = Find("excluded-region");
    if (attribute == nullptr)
    {
        return;
    }
    std::vector<std::string> pieces;
    SplitString(Text(attribute), pieces, ",");
    if (pieces.size() != 4)
    {
        KESTAVO_THROW("Excluded region must explicit x, y, w & h coordinates for component " +
                      mName);
    }
    const auto width = static_cast<float>(Evaluate("excluded-region", pieces[2]));
    const auto height = static_cast<float>(Evaluate("excluded-region", pieces[3]));
    const float w = static_cast<float>(mW);
    const float h = static_cast<float>(mH);
    const float x = pieces[0] == "c" ? (w - width) / 2.0f
                                     : static_cast<float>(Evaluate("excluded-region", pieces[0]));
    const float y = pieces[1] == "c" ? (h - height) / 2.0f
                                     : static_cast<float>(Evaluate("excluded-region", pieces[1]));
    const juce::Rectangle<float> region(x / w, y / h, width / w, height / h);
    if (!std::isfinite(region.getX()) || !std::isfinite(region.getY()) ||
        !std::isfinite(region.getWidth()) || !std::isfinite(region.getHeight()))
    {
        KESTAVO_THROW("Component " + mName +
                      " : attribute excluded-region is not a finite region: " + Text(attribute));
    }
    mComponent.SetExcludedRegion(region);
}

void AttributePass::ReadPaintingBounds()
{
    const std::vector<std::string> pieces =
        mShared.SplitAttributeList("extend-painting-bounds-by", mNode, mStyle, ",");
    std::vector<double> values;
    for (const std::string& piece : pieces)
    {
        values.push_back(Evaluate("extend-painting-bounds-by", piece));
    }
    if (values.empty())
    {
        return;
    }
    if (values.size() != 4)
    {
        KESTAVO_THROW("Extended painting bounds must explicit l, t, r & b offsets for component " +
                      mName);
    }
    const double l = values[0];
    const double t = values[1];
    const double r = values[2];
    const double b = values[3];
    mComponent.SetPaintingBounds(-l / mW, -t / mH, (mW + l + r) / mW, (mH + t + b) / mH);
}

void AttributePass::ReadMouseSettings()
{
    if (const std::optional<bool> alpha = StrictSwitch("alpha-hit-test"))
    {
        mComponent.SetHitEverywhere(!*alpha);
    }
    if (const XmlAttribute* threshold = Find("alpha-hit-test-threshold"))
    {
        const std::string text = AttributeText(threshold);
        const auto value = static_cast<float>(std::atof(text.c_str()));
        mComponent.SetAlphaThreshold(std::isfinite(value) ? value : 0.0f);
    }
    if (const std::optional<bool> intercept = VariableSwitch("intercept-mouse");
        intercept.has_value() && !*intercept)
    {
        mComponent.setInterceptsMouseClicks(false,
                                            VariableSwitch("allow-click-on-children", false));
    }
}

void AttributePass::ReadImagesAndColours()
{
    const XmlAttribute* hoverImage = Find("hover-bg-image");
    if (hoverImage == nullptr)
    {
        hoverImage = Find("bg-image-hover");
    }
    if (hoverImage != nullptr && !mComponent.SetImage("bg-image-hover", Text(hoverImage), true))
    {
        KESTAVO_THROW("Can't find background image hover " + AttributeText(hoverImage) +
                      " for component " + mName);
    }
    const bool corners = VariableSwitch("bg-image-corners", false);
    float marginX = ReadFloat("bg-image-margin-x", 0.0f, kLargestFloat);
    float marginY = ReadFloat("bg-image-margin-y", 0.0f, kLargestFloat);
    marginX = marginX < static_cast<float>(mComponent.getWidth()) ? marginX : 0.0f;
    marginY = marginY < static_cast<float>(mComponent.getHeight()) ? marginY : 0.0f;
    mComponent.SetBackgroundImageLayout(corners, marginX, marginY);

    const auto colour = [this](std::string_view name) -> std::optional<juce::Colour>
    {
        const XmlAttribute* attribute = Find(name);
        if (attribute == nullptr)
        {
            return std::nullopt;
        }
        return ParseColourAttribute(attribute, mShared);
    };
    if (const auto hover = colour("hover-color"))
    {
        mComponent.GetHoverLook().SetBackgroundColour(*hover);
    }
    if (const auto background = colour("bg-disable-color"))
    {
        mComponent.GetDisabledLook().SetBackgroundColour(*background);
    }
    if (const auto text = colour("text-disable-color"))
    {
        mComponent.GetDisabledLook().SetTextColour(*text);
    }
    if (const auto border = colour("border-disable-color"))
    {
        mComponent.GetDisabledLook().SetBorderColour(*border);
    }
    if (const auto overlay = colour("disable-color"))
    {
        mComponent.SetDisabledOverlayColour(*overlay);
    }
    if (const auto glOverlay = colour("opengl-overlay-color"))
    {
        mComponent.SetGLOverlayColour(*glOverlay);
    }

    if (const std::optional<bool> disable = ConstantSwitch("disable"))
    {
        mComponent.setEnabled(!*disable);
    }
    if (const std::optional<bool> react = VariableSwitch("react-to-mouse-when-disabled"))
    {
        mComponent.SetReactToMouseWhenDisabled(*react);
    }
    if (const XmlAttribute* url = Find("url"))
    {
        mComponent.SetUrl(Text(url));
    }
    mComponent.SetRotation(ReadFloat("rotate", 0.0f, kLargestFloat));
}

void AttributePass::ReadTooltip()
{
    SmartTooltipSettings& tooltip = mComponent.GetTooltip();
    if (const XmlAttribute* text = Find("tooltip"))
    {
        tooltip.mText = Text(text);
    }
    tooltip.mDelayMs = ReadInt("tooltip-delay-ms", 350, kLargestInt);
    tooltip.mOffsetX = ReadInt("tooltip-offset-x", 1, kLargestInt);
    tooltip.mOffsetXOnLeft = ReadInt("tooltip-offset-x-left", 1, kLargestInt);
    tooltip.mOffsetY = ReadInt("tooltip-offset-y", 1, kLargestInt);
    tooltip.mOnLeft = VariableSwitch("tooltip-on-left", false);
    if (const XmlAttribute* container = Find("tooltip-container"))
    {
        const std::string name = Text(container);
        SmartComponent* found = mShared.FindComponent(name);
        if (found == nullptr)
        {
            KESTAVO_THROW("The tooltip container " + name + " has not been found.");
        }
        tooltip.mContainer = found;
    }
    if (const XmlAttribute* hide = Find("hide"))
    {
        if (static_cast<float>(Expression(hide)) > 0.0f)
        {
            mComponent.HideComponent();
        }
    }
}

void AttributePass::ReadClipping()
{
    if (StrictSwitch("clip-children").value_or(false))
    {
        if (Has("excluded-region"))
        {
            KESTAVO_THROW(mName + ": " + "excluded-region" + " and " + "clip-children" +
                          " are incompatible");
        }
        mComponent.SetClipChildren(true, StrictSwitch("clip-inside-borders").value_or(false));
    }
    else
    {
        mComponent.SetClipChildren(false, mComponent.GetClipInsideBorders());
    }
    mComponent.setBroughtToFrontOnMouseClick(
        StrictSwitch("bring-to-front-on-click").value_or(false));
    const std::optional<bool> hideIfHosted = StrictSwitch("hide-if-hosted");
    const std::optional<bool> disableIfHosted = StrictSwitch("disable-if-hosted");
    if (mShared.IsHosted() && hideIfHosted.value_or(false))
    {
        mComponent.HideComponent();
    }
    if (mShared.IsHosted() && disableIfHosted.value_or(false))
    {
        mComponent.setEnabled(false);
    }
}

void AttributePass::ReadNoise()
{
    if (!VariableSwitch("bg-noise", false))
    {
        return;
    }
    const XmlAttribute* texture = Find("bg-noise-texture");
    if (texture == nullptr)
    {
        ThrowRequiredAttribute("bg-noise-texture", "");
    }
    mComponent.SetImage("bg-noise-texture", Text(texture), true);
    mComponent.SetNoise(true, ReadFloat("bg-noise-alpha", 1.0f, kLargestFloat));
}

void AttributePass::ReadFitToText()
{
    const bool fitHeight = VariableSwitch("fit-height-to-text", false);
    const bool fitWidth = VariableSwitch("fit-width-to-text", false);
    const TextDrawable& text = mComponent.GetNormalLook().GetTextPart();
    const bool multiLine = text.GetDisplayMode() == TextDrawable::kMultiLine;
    if (fitHeight && fitWidth)
    {
        KESTAVO_THROW(mName + ": " + "fit-height-to-text" + " and " + "fit-width-to-text" +
                      " are incompatible");
    }
    if (fitHeight)
    {
        if (text.GetEllipsize())
        {
            KESTAVO_THROW(mName + ": " + "fit-height-to-text" +
                          "=\"1\" is not compatible with ellipsize=\"1\"");
        }
        mComponent.SetFitHeightToText(true);
        if (multiLine)
        {
            mComponent.SetFitPadding(ReadInt("padding-for-fit-to-text", 0, kLargestInt));
            mComponent.FitHeightToText(mComponent.GetNormalLook().GetText(), 0);
        }
    }
    else if (fitWidth)
    {
        if (multiLine)
        {
            KESTAVO_THROW(mName + ": " + "fit-width-to-text" + " and " + "text-multiline" +
                          " are incompatible");
        }
        mComponent.SetFitWidthToText(true);
        mComponent.SetFitPadding(ReadInt("padding-for-fit-to-text", 0, kLargestInt));
        mComponent.FitWidthToText();
    }
}

void AttributePass::ReadPopupPosition()
{
    const XmlAttribute* attribute = Find("popup-position");
    if (attribute == nullptr)
    {
        return;
    }
    std::vector<std::string> pieces;
    SplitString(Text(attribute), pieces, ",");
    if (pieces.size() != 2)
    {
        KESTAVO_THROW("Poupup position must be defined as a string \"x,y\" for component " + mName);
    }
    std::array<int32_t, 2> position{};
    for (size_t i = 0; i < 2; ++i)
    {
        const std::string& piece = pieces[i];
        const bool startsWell =
            !piece.empty() && (std::isdigit(static_cast<unsigned char>(piece[0])) != 0 ||
                               piece[0] == '-' || piece[0] == '+');
        char* end = nullptr;
        errno = 0;
        const long long value = startsWell ? std::strtoll(piece.c_str(), &end, 10) : 0;
        if (!startsWell || end != piece.c_str() + piece.size() || errno == ERANGE ||
            value < std::numeric_limits<int32_t>::min() || value > kLargestInt)
        {
            KESTAVO_THROW("x and y position for popup must be integers for component " + mName);
        }
        position[i] = static_cast<int32_t>(value);
    }
    mComponent.SetPopupPosition(position[0], position[1]);
}

void AttributePass::ReadLookAndFeel()
{
    const XmlNode* element = FindChildElement(mNode, "lookandfeel");
    if (element == nullptr && mStyle != nullptr)
    {
        element = FindChildElement(mStyle, "lookandfeel");
    }
    if (element == nullptr)
    {
        return;
    }
    const juce::LookAndFeel& inherited = mComponent.getLookAndFeel();
    auto own = std::make_unique<BaseLookAndFeel>(mName, inherited);
    BaseLookAndFeel* created = own.get();
    mComponent.SetOwnLookAndFeel(std::move(own));
    created->InitFromXML(element, mShared);
    if (&mComponent.getLookAndFeel() != created)
    {
        mComponent.setLookAndFeel(created);
    }
}

void AttributePass::ReadFrontDrawables()
{
    const XmlNode* graphics = FindChildElement(mNode, "graphics");
    if (graphics == nullptr)
    {
        return;
    }
    mShared.SetExpressionVariable("PW", mW);
    mShared.SetExpressionVariable("PH", mH);
    for (const char* name : {"PXB", "PXE", "PXC", "PYB", "PYE", "PYC", "FILL"})
    {
        mShared.EraseExpressionVariable(name);
    }
    for (const XmlNode* child = graphics->first_node(); child != nullptr;
         child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
        {
            continue;
        }
        const XmlAttribute* titleAttribute = FindAttribute(child, "title");
        if (titleAttribute == nullptr)
        {
            ThrowRequiredAttribute("title", "");
        }
        const std::string title = Text(titleAttribute);
        const std::string tag(child->name(), child->name_size());
        std::unique_ptr<IDrawable> drawable;
        if (tag == "drawable")
        {
            drawable = std::make_unique<ADrawable>(title);
        }
        else if (tag == "line")
        {
            drawable = std::make_unique<DrawableLine>();
            drawable->SetName(title);
        }
        else if (tag == "drawable-image")
        {
            drawable = std::make_unique<DrawableImage>(title);
        }
        else
        {
            throw CException("Unknown drawable type : " + tag + " for drawable " + title,
                             "Kestavo::JuceKestavoLib::DeclarativeUI::SmartComponent::"
                             "GetSmartComponentAttribute",
                             __LINE__);
        }
        drawable->SetBounds(juce::Rectangle<float>(0.0f, 0.0f,
                                                   static_cast<float>(mComponent.getWidth()),
                                                   static_cast<float>(mComponent.getHeight())));
        drawable->InitFromXML(child, mShared.GetPredefinedStyle(child), mShared, "", true);
        mComponent.AddFrontDrawable(std::move(drawable));
    }
}

void AttributePass::ReadEffects()
{
    // A stack read here replaces the component's earlier one; without "fx1" it keeps its own.
    if (std::unique_ptr<ComponentFXStack> effects =
            ComponentFXStack::Create(mComponent, mNode, mStyle, mShared))
    {
        mComponent.SetEffectStack(std::move(effects));
    }
}

void AttributePass::Run()
{
    mStyle = mShared.GetPredefinedStyle(mNode);
    ReadPreviousSibling();
    ReadFlexItem();
    ReadBackgroundImage();
    ReadPositionAndSize();
    ReadFlagsAndResizeMode();
    ValidateBounds();
    ApplyBounds();
    ReadLooks();
    ReadExcludedRegion();
    ReadPaintingBounds();
    ReadMouseSettings();
    ReadImagesAndColours();
    ReadTooltip();
    ReadClipping();
    ReadNoise();
    ReadFitToText();
    ReadPopupPosition();
    ReadLookAndFeel();
    ReadEffects();
    mComponent.SetAttributes(mNode, mStyle, mShared);
    mShared.EraseExpressionVariable("THIS_W");
    mShared.EraseExpressionVariable("THIS_H");
    ReadFrontDrawables();
}
} // namespace

void SmartComponent::GetSmartComponentAttribute(const XmlNode* node, SmartComponent* component,
                                                SShared& shared)
{
    if (node == nullptr || component == nullptr)
    {
        KESTAVO_THROW("GetSmartComponentAttribute needs a node and a component");
    }
    AttributePass(node, *component, shared).Run();
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
