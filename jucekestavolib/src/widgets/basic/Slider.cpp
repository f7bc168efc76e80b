// The stand-alone slider's creation, attributes, value model, slots, reset glide and inline text
// editor. The mouse lives in SliderMouse.cpp, the drawing in SliderPaint.cpp.

#include "widgets/basic/Slider.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/AttributeList.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/JuceText.h"
#include "lookandfeel/TextInputFilter.h"
#include "math/FloatToString.h"
#include "math/mapping/PotardMappingUtils.h"
#include "widgets/sliders/DefaultLinearMapping.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::IParameterController;

namespace
{
constexpr int32_t kSliderLargestInt = std::numeric_limits<int32_t>::max();
constexpr int32_t kSmallestInt = std::numeric_limits<int32_t>::min();

/** Leading blanks and a "+" sign dropped: the number readers take neither. */
std::string_view Numeric(std::string_view text)
{
    // std::from_chars skips no white space and takes no plus sign, so "  +3.5" has to reach it as
    // "3.5". Text made of blanks alone becomes empty, which the callers then see as a parse that
    // consumed nothing.
    const size_t first = text.find_first_not_of(" \t\n\r\f\v");
    text.remove_prefix(first == std::string_view::npos ? text.size() : first);
    if (!text.empty() && text.front() == '+')
    {
        text.remove_prefix(1);
    }
    return text;
}

/** The whole text as a base-10 int: non-empty, starting with a digit or a sign. */
std::optional<int32_t> CompleteInt(std::string_view text)
{
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) ||
                          text.front() == '-' || text.front() == '+'))
    {
        return std::nullopt;
    }
    if (text.front() == '+')
    {
        text.remove_prefix(1);
    }
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both a leftover tail and an overflow count as failure: "64" gives 64, while "64b" and
    // "99999999999" give no value. ReadImageCount relies on the empty result to move on to its
    // next source for the number.
    if (error != std::errc() || end != text.data() + text.size())
    {
        return std::nullopt;
    }
    return value;
}

float ClampNormalized(float value)
{
    // The not-a-number test comes first because std::clamp compares with less-than, which is false
    // for such a value and would hand it back unchanged.
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

/** trunc(count × x) within 0 .. count − 1; 0 without a count. */
int32_t SliderIndexOf(float x, int32_t count)
{
    if (count <= 0)
    {
        return 0;
    }
    // With 4 items, 0.5 gives index 2, and 1.0 gives 4, which the clamp brings back to 3. The
    // clamp works on the double, before the cast, because converting a double that does not fit an
    // int is undefined.
    const double index = std::trunc(static_cast<double>(count) * static_cast<double>(x));
    return static_cast<int32_t>(
        std::clamp(std::isnan(index) ? 0.0 : index, 0.0, static_cast<double>(count - 1)));
}

/** The reading of one "knob" or "fader" element: the element first, then its predefined style.
 */
class SliderAttributeReader
{
public:
    SliderAttributeReader(const XmlNode* node, const std::string& name,
                          DeclarativeUI::SShared& shared)
        : mNode(node)
        , mStyle(shared.GetPredefinedStyle(node))
        , mName(name)
        , mShared(shared)
    {
    }

    // A null result means that neither the element nor its style has the attribute. The readers
    // below turn that into an empty optional, so the caller can keep its own default.
    const XmlAttribute* Find(std::string_view name) const
    {
        return GetAttributeFromNodeOrStyle(name, mNode, mStyle);
    }

    bool Bool(std::string_view name, bool defaultValue) const
    {
        return ReadBoolAttribute(name, mNode, mStyle, defaultValue, mShared.GetDoubleConstants());
    }

    /** The leading decimal number of the raw text in the C locale (not-a-number allowed). */
    std::optional<double> PlainReal(std::string_view name) const
    {
        const XmlAttribute* attribute = Find(name);
        if (attribute == nullptr)
        {
            return std::nullopt;
        }
        const std::string text = AttributeText(attribute);
        const std::string_view digits = Numeric(text);
        double value = 0.0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(),
                                                  value, std::chars_format::general);
        // Only the start of the text has to be a number, so "0.5px" reads as 0.5. An out-of-range
        // result is let through this test so that the next one can report it with its own message.
        if (end == digits.data() ||
            (error != std::errc() && error != std::errc::result_out_of_range))
        {
            Fail(name, "is not a number: " + text);
        }
        if (error == std::errc::result_out_of_range)
        {
            Fail(name, "is out of range: " + text);
        }
        return value;
    }

    /** The leading decimal integer of the raw text (as "2" of "2.7"). */
    std::optional<int32_t> PlainInt(std::string_view name) const
    {
        const XmlAttribute* attribute = Find(name);
        if (attribute == nullptr)
        {
            return std::nullopt;
        }
        const std::string text = AttributeText(attribute);
        const std::string_view digits = Numeric(text);
        int32_t value = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // Overflow is tested before the general failure because from_chars reports both through
        // the same error field, and each gets its own message.
        if (error == std::errc::result_out_of_range)
        {
            Fail(name, "is out of the integer range: " + text);
        }
        if (error != std::errc() || end == digits.data())
        {
            Fail(name, "is not an integer: " + text);
        }
        return value;
    }

    /** An arithmetic expression over the numeric constants; it must be finite. */
    std::optional<double> Expression(std::string_view name) const
    {
        const XmlAttribute* attribute = Find(name);
        if (attribute == nullptr)
        {
            return std::nullopt;
        }
        const std::string text = AttributeText(attribute);
        const double value = mShared.EvaluateExpression(text);
        // PlainReal leaves the finiteness check to its callers, but an expression is refused here,
        // so ToInt and ExpressionIn receive finite values from it.
        if (!std::isfinite(value))
        {
            Fail(name, "is not a finite number: " + text);
        }
        return value;
    }

    /** A finite number truncated toward zero that fits an int. */
    int32_t ToInt(std::string_view name, double value) const
    {
        // Truncation comes before the range test, so 2147483647.9 is still accepted as 2147483647.
        // The test is written as a negated "inside" so that not-a-number, for which every
        // comparison is false, is refused too.
        const double truncated = std::trunc(value);
        if (!(truncated >= static_cast<double>(kSmallestInt) &&
              truncated <= static_cast<double>(kSliderLargestInt)))
        {
            Fail(name, "is out of the integer range: " + FormatFixed(value, 0));
        }
        return static_cast<int32_t>(truncated);
    }

    float ToFloat(std::string_view name, double value) const
    {
        // Narrowing a double beyond the float range is undefined, so it is refused before the
        // cast. The mapping bounds passed in have already been checked to be finite.
        if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()))
        {
            Fail(name, "is out of the float range: " + FormatFixed(value, 6));
        }
        return static_cast<float>(value);
    }

    /** An expression whose value must lie in [lowest, highest]; refused with its text. */
    std::optional<float> ExpressionIn(std::string_view name, double lowest, double highest) const
    {
        const std::optional<double> value = Expression(name);
        // An absent attribute passes this test and comes back empty, which leaves the caller's
        // default in place. Only a value that is present and outside the closed interval throws.
        if (value && !(*value >= lowest && *value <= highest))
        {
            Fail(name, "is out of the range " + FormatFixed(lowest, 0) + " to " +
                           FormatFixed(highest, 0) + ": " + AttributeText(Find(name)));
        }
        return value ? std::optional<float>(static_cast<float>(*value)) : std::nullopt;
    }

    // The field is written only when the attribute exists, so the default already in the record
    // stands otherwise. That is why it takes a reference instead of returning a value.
    void ExpressionInt(std::string_view name, int32_t& field) const
    {
        if (const std::optional<double> value = Expression(name))
        {
            field = ToInt(name, *value);
        }
    }

    // The message reads as "name: attribute image-nb is negative: -3". Being marked noreturn lets
    // the readers dereference their value right after a failed check without a return of their
    // own.
    [[noreturn]] void Fail(std::string_view name, const std::string& what) const
    {
        KESTAVO_THROW(mName + ": attribute " + std::string(name) + " " + what);
    }

    DeclarativeUI::SShared& Shared() const { return mShared; }

    const XmlNode* Style() const { return mStyle; }

private:
    const XmlNode* mNode;
    const XmlNode* mStyle;
    // Held by reference, so the string given to the constructor must outlive the reader.
    // ReadAttributes meets this by keeping the reader as a local while the name belongs to its
    // caller.
    const std::string& mName;
    DeclarativeUI::SShared& mShared;
};

struct StyleKeyword
{
    const char* mKeyword;
    SliderStyle mStyle;
};

// Keywords are compared exactly, letter case included. A style missing from this table cannot be
// chosen from XML, because ReadStyle answers an unknown word with a warning and kRotaryKnob.
constexpr StyleKeyword kStyleKeywords[] = {
    {"kRotaryKnob", kRotaryKnob},
    {"kVerticalFader", kVerticalFader},
    {"kVerticalBar", kVerticalBar},
    {"kVerticalFaderAndBar", kVerticalFaderAndBar},
    {"kHorizontalFader", kHorizontalFader},
    {"kHorizontalBar", kHorizontalBar},
    {"kHorizontalFaderAndBar", kHorizontalFaderAndBar},
    {"kDraggableText", kDraggableText},
    {"kDraggableIcon", kDraggableIcon},
};

SliderStyle ReadStyle(const SliderAttributeReader& reader)
{
    const XmlAttribute* attribute = reader.Find("style");
    if (attribute == nullptr)
    {
        return kRotaryKnob;
    }
    const std::string text = AttributeText(attribute);
    for (const StyleKeyword& row : kStyleKeywords)
    {
        if (text == row.mKeyword)
        {
            return row.mStyle;
        }
    }
    CLog::Log("description", LogLevel::Warning, "unknown style :", text,
              ", set it to default value kRotaryKnob");
    return kRotaryKnob;
}

// The count is looked for in a fixed order: the "image-nb" attribute, then the number after the
// last underscore of the file name. An attribute that is present but unreadable throws and does
// not fall through to the file name.
int32_t ReadImageCount(const SliderAttributeReader& reader, const std::string& path,
                       SliderStyle style)
{
    if (const XmlAttribute* attribute = reader.Find("image-nb"))
    {
        const std::string text = AttributeText(attribute);
        // The text is tried as a literal number first and only then as the name of a constant, so
        // "64" never depends on the constants that are defined.
        std::optional<int32_t> count = CompleteInt(text);
        if (!count)
        {
            count = CompleteInt(reader.Shared().ResolveConstant(text));
        }
        if (!count)
        {
            reader.Fail("image-nb", "is not an integer: " + text);
        }
        if (*count < 0)
        {
            reader.Fail("image-nb", "is negative: " + text);
        }
        return *count;
    }
    // "knob_64.png" holds 64 frames; a number that does not fit an int names none.
    const std::string stem = std::filesystem::path(path).stem().string();
    const size_t underscore = stem.rfind('_');
    if (underscore != std::string::npos)
    {
        const std::optional<int32_t> count =
            CompleteInt(std::string_view(stem).substr(underscore + 1));
        if (count && *count >= 0)
        {
            return *count;
        }
    }
    // A knob needs a count from one of the two sources above. The other styles may go without one:
    // they get 0, for which FrameOf answers frame 1 whatever the value.
    if (style == kRotaryKnob)
    {
        ThrowRequiredAttribute("image-nb", {});
    }
    return 0;
}

void ReadCustomMapping(const SliderAttributeReader& reader, SliderAttribute& record)
{
    const XmlAttribute* mapping = reader.Find("mapping");
    // Any one of the three attributes asks for a custom mapping, and from there on both bounds are
    // required. Only the curve may be left out, in which case the default linear one is used.
    if (mapping == nullptr && reader.Find("mapping-min") == nullptr &&
        reader.Find("mapping-max") == nullptr)
    {
        return;
    }
    const std::string curve =
        mapping != nullptr ? AttributeText(mapping) : GetDefaultLinearMapping();
    // This loop must run before the two reads below, which dereference the optional from PlainReal
    // directly; that optional is empty when the attribute is absent.
    for (const char* bound : {"mapping-min", "mapping-max"})
    {
        if (reader.Find(bound) == nullptr)
        {
            ThrowRequiredAttribute(bound, {});
        }
    }
    const double minimum = *reader.PlainReal("mapping-min");
    const double maximum = *reader.PlainReal("mapping-max");
    // PlainReal accepts words such as "inf" and "nan", so the bounds are tested here. The message
    // names the minimum if it is the one at fault, otherwise the maximum.
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
    {
        reader.Fail(std::isfinite(minimum) ? "mapping-max" : "mapping-min", "is not finite");
    }
    MappingTools::PotardMappingHolder holder;
    PotardMappingUtils::MakeMappingFromName(holder, curve);
    MappingTools::ValueRange range;
    range.SetMapping(holder);
    range.SetRange(reader.ToFloat("mapping-min", minimum), reader.ToFloat("mapping-max", maximum));
    record.mValueRange = range;
    // The flag tells the constructor to use this range in place of the one its controller
    // supplies. Without it the range in the record is ignored.
    record.mHasCustomMapping = true;
}
} // namespace

// Puts the main parameter at the front unless it is there already: main 7 with ids 8, 9 gives 7,
// 8, 9, and main 7 with 7, 8 stays as it is. The result is never empty, so Create can look at its
// front to see whether a parameter is bound.
std::vector<int32_t> SliderParamIds(const DeclarativeUI::ParamAttributes& params)
{
    std::vector<int32_t> ids = params.mIds;
    if (ids.empty() || ids.front() != params.mMainParamId)
    {
        ids.insert(ids.begin(), params.mMainParamId);
    }
    return ids;
}

SliderAttribute Slider::ReadAttributes(const XmlNode* node, const std::string& name,
                                       DeclarativeUI::SShared& shared)
{
    const SliderAttributeReader reader(node, name, shared);
    SliderAttribute record;
    // The style has to be known before the image is read, since ReadImageCount decides by style
    // whether a missing frame count is an error.
    record.mStyle = ReadStyle(reader);
    if (const std::optional<double> inner = reader.PlainReal("inner-width"))
    {
        // Not a number, negative or above 1 is the whole width (the constructor says so too).
        record.mInnerWidth = (*inner >= 0.0 && *inner <= 1.0) ? static_cast<float>(*inner) : 1.0f;
    }
    if (const std::optional<double> shift = reader.PlainReal("shift-px"))
    {
        if (std::isnan(*shift))
        {
            reader.Fail("shift-px", "is not a number");
        }
        record.mShift = reader.ToInt("shift-px", *shift);
    }
    record.mStyleReverse = reader.Bool("style-reverse", record.mStyleReverse);
    record.mCircular = reader.Bool("circular", record.mCircular);
    record.mFineTune = reader.Bool("fine-tune", record.mFineTune);
    record.mFollowMouse = reader.Bool("follow-mouse", record.mFollowMouse);
    record.mUnboundedDrag = reader.Bool("unbounded-drag", record.mUnboundedDrag);
    if (const XmlAttribute* image = reader.Find("image"))
    {
        // Constants in the path are resolved first because the frame count may be taken from the
        // end of the resolved file name.
        record.mImagePath = shared.ResolveConstant(AttributeText(image));
        record.mImageCount = ReadImageCount(reader, record.mImagePath, record.mStyle);
    }
    record.mShowGhost = reader.Bool("show-ghost", record.mShowGhost);
    ReadCustomMapping(reader, record);
    // Here -1 means that no precision was given. The constructor tests for it before it replaces
    // the precision that came with the value range.
    record.mPrecision = reader.PlainInt("mapping-precision").value_or(-1);
    record.mFinePrecision = reader.PlainInt("mapping-precision-finetune").value_or(-1);
    reader.ExpressionInt("automatic-reset-ms", record.mResetTimeMs);
    reader.ExpressionInt("fader-cursor-size", record.mFaderCursorSize);
    reader.ExpressionInt("discrete-value-offset", record.mDiscreteValueOffset);
    // A share of the slider's travel: the bars and the icon start there.
    if (const std::optional<float> origin = reader.ExpressionIn("origin", 0.0, 1.0))
    {
        record.mOrigin = *origin;
    }
    record.mCroppingMin = reader.PlainInt("cropping-min").value_or(0);
    record.mCroppingMax = reader.PlainInt("cropping-max").value_or(0);
    return record;
}

std::unique_ptr<Slider> Slider::Create(const XmlNode* node, const std::string& name,
                                       DeclarativeUI::SShared& shared, IMidiAssignmentManager* midi)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const std::vector<int32_t> ids = SliderParamIds(params);
    // An id of -1 stands for an unbound parameter. The check comes before the slider is built
    // because its constructor already asks the controller for its kind, range and value.
    if (ids.front() == -1)
    {
        ThrowRequiredAttribute("param", name);
    }
    const SliderAttribute attributes = ReadAttributes(node, name, shared);
    auto slider =
        std::make_unique<Slider>(name, attributes, shared.GetParameterControllerGenerator(), ids);
    // Images are loaded before FitSizeToContent, which sizes the slider from the "image" content,
    // and the parameter attributes are bound once the slider is complete.
    slider->LoadImages(attributes, "slider");
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const XmlAttribute* focusedBackground =
        GetAttributeFromNodeOrStyle("focused-bg-color", node, style);
    const XmlAttribute* focusedBorder =
        GetAttributeFromNodeOrStyle("focused-border-color", node, style);
    // The two focus colours are taken only as a pair; one of them alone leaves both fields at
    // their initial colours.
    if (focusedBackground != nullptr && focusedBorder != nullptr)
    {
        slider->mFocusedBackground = ParseColourAttribute(focusedBackground, shared);
        slider->mFocusedBorder = ParseColourAttribute(focusedBorder, shared);
    }
    // Only the presence of the attribute counts; its text is not looked at here.
    slider->mTypeValue = GetAttributeFromNodeOrStyle("type-value", node, style) != nullptr;
    slider->FitSizeToContent("image");
    slider->BindFromNode(node, shared, params, midi);
    return slider;
}

Slider::Slider(const std::string& name, const SliderAttribute& attributes,
               DeclarativeUI::IParameterControllerGenerator* generator,
               const std::vector<int32_t>& paramIds)
    : SmartComponent(name)
    , IViewControlled(generator, paramIds, this)
    , mDiscreteValueOffset(attributes.mDiscreteValueOffset)
    , mImageCount(attributes.mImageCount)
    , mStyle(attributes.mStyle)
    , mStyleReverse(attributes.mStyleReverse)
    , mCircular(attributes.mCircular)
    , mFaderCursorSize(attributes.mFaderCursorSize)
    , mFineTune(attributes.mFineTune)
    , mFollowMouse(attributes.mFollowMouse)
    , mResetTimer(*this)
    , mOrigin(attributes.mOrigin)
    , mCroppingMin(attributes.mCroppingMin)
    , mCroppingMax(attributes.mCroppingMax)
    , mShowGhost(attributes.mShowGhost)
    , mInnerWidth(attributes.mInnerWidth)
    , mShift(attributes.mShift)
    , mUnboundedDrag(attributes.mUnboundedDrag)
{
    // The clicked notification comes with the press, before any drag.
    SetPressClick(true);
    // The same rule as in ReadAttributes, repeated because the constructor can be given a record
    // from elsewhere. The negated form also catches not-a-number.
    if (!(mInnerWidth >= 0.0f && mInnerWidth <= 1.0f))
    {
        mInnerWidth = 1.0f;
    }
    // The editor exists exactly when the slider is built in the text style. Other methods test the
    // pointer rather than the style, and the "style" attribute setter refuses changes that would
    // break this pairing.
    if (mStyle == kDraggableText)
    {
        mTextEditor = std::make_unique<juce::TextEditor>(getName() + " editor");
        TextInputFilter::Install(*mTextEditor, 6, "-0.123456789");
        mTextEditor->setSelectAllWhenFocused(true);
        mTextEditor->setColour(juce::TextEditor::textColourId, juce::Colour(0xFFFF0000u));
        mTextEditor->setColour(juce::TextEditor::highlightColourId,
                               juce::Colour(0xFFFF9900u).withAlpha(static_cast<juce::uint8>(102)));
        mTextEditor->setColour(juce::TextEditor::outlineColourId, juce::Colour(0x00302B7Du));
        // addChildComponent adds the editor without showing it; it stays hidden until
        // ShowTextEditor makes it visible.
        addChildComponent(*mTextEditor);
    }
    else
    {
        SetTooltipShown(true);
    }
    IParameterController& controller = GetController(-1);
    // The other methods treat mDiscreteSteps above 0 as the sign of a discrete parameter. An
    // offset on a continuous one has no item index to shift, so it is refused below.
    if (controller.IsDiscrete())
    {
        mDiscreteSteps = controller.GetValueCount();
    }
    else if (mDiscreteValueOffset != 0)
    {
        KESTAVO_THROW(
            "The slider attribute discrete-value-offset can be used only for discrete parameters.");
    }
    RegisterSlot<void(int)>("Reverse", [this](int value) { mStyleReverse = value > 0; });
    RegisterSlot<void(int)>("SetNbDiscretizationSteps",
                            [this](int count)
                            {
                                // An override below 1 would divide by 0 or -1: only -1 (off) and
                                // counts from 1 up are taken.
                                if (count < 1 && count != -1)
                                {
                                    CLog::Log(kGui, LogLevel::Error, getName().toStdString(),
                                              ": SetNbDiscretizationSteps ", count,
                                              " is no step count; the override is off");
                                    count = -1;
                                }
                                mStepOverride = count;
                            });
    RegisterSlot<void(const std::string&)>("SetImage", [this](const std::string& path)
                                           { SetImageFromFile("image", path); });

    // The order matters from here on: GetSnappedValue needs the step count set above, and
    // FineRemainderOf reads both precisions, so these have to be copied from the range before the
    // drag value, the remainder and the first view are computed.
    mValueRange = controller.GetValueRange();
    mPrecision = mValueRange.GetPrecision();
    mFinePrecision = mValueRange.GetFinePrecision();
    mDragValue = GetSnappedValue();
    mFineRemainder =
        FineRemainderOf(mValueRange.FromNormalized(ClampNormalized(controller.GetValue())));
    UpdateViewFromModel(-1);
    // The precisions that came with the parameter's range do not carry over to a custom one. With
    // -1 SetNormalizedValue writes continuous values unrounded, unless the attributes below supply
    // a precision.
    if (attributes.mHasCustomMapping)
    {
        mValueRange = attributes.mValueRange;
        mPrecision = -1;
        mFinePrecision = -1;
    }
    // The fine precision is taken from the attributes only along with the coarse one. With a
    // coarse precision of 1 and no fine one, both become 1 and the fine remainder is then 0.
    if (attributes.mPrecision != -1)
    {
        mPrecision = attributes.mPrecision;
        mFinePrecision =
            attributes.mFinePrecision != -1 ? attributes.mFinePrecision : attributes.mPrecision;
    }
    if (attributes.mResetTimeMs != -1)
    {
        mResetTimer.mResetTime = attributes.mResetTimeMs;
    }
}

Slider::~Slider()
{
    // The timer stops first so that no tick can call back into a slider that is being taken apart.
    mResetTimer.stopTimer();
    // Deleted mid-drag: the host's gesture still ends, while the controller exists.
    if (mEditInProgress && HasControllers())
    {
        mEditInProgress = false;
        GetController(-1).EndEdit(0);
    }
    // Passing false asks whether the slider is anywhere among the modal components, not just the
    // foremost, so a modal state covered by another component is ended as well.
    if (isCurrentlyModal(false))
    {
        exitModalState(0);
    }
    if (mTextEditor != nullptr)
    {
        mTextEditor->removeListener(this);
    }
}

// A path with two or more frames is loaded as a strip, anything less as a single image. An empty
// path means no image and is no error, whereas a path that cannot be loaded throws, with the given
// word naming the kind of widget in the message.
void Slider::LoadImages(const SliderAttribute& attributes, const std::string& what)
{
    const std::string& path = attributes.mImagePath;
    if (path.empty())
    {
        return;
    }
    const std::string name = getName().toStdString();
    if (attributes.mImageCount >= 2)
    {
        if (!SetImageFromFile("image", path))
        {
            KESTAVO_THROW("Can't find image strip " + path + " for " + what + " " + name);
        }
        return;
    }
    if (!SetImage("image", path, true))
    {
        KESTAVO_THROW("Can't find image " + path + " for " + what + " " + name);
    }
}

void Slider::BindFromNode(const XmlNode* node, DeclarativeUI::SShared& shared,
                          const DeclarativeUI::ParamAttributes& params,
                          IMidiAssignmentManager* midi)
{
    const std::string name = getName().toStdString();
    DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *this, false);
    InitMidiAssignables(midi, this);
    DeclarativeUI::RegisterParamTooltip(this, *this, shared.GetParamTooltipManager(), params);
}

const AttributeList& Slider::GetClassAttributeList()
{
    // Built on first use and then shared by all sliders, so the accessors capture member pointers
    // and get the slider as an argument. It starts from the base class's list, whose attributes
    // therefore stay available.
    static const AttributeList table = []
    {
        using C = Slider;
        AttributeList list = SmartComponent::GetClassAttributeList();
        list.SetName("knob");
        const auto changed = [](C& c, auto& field, auto value)
        {
            // Setting an attribute to the value it already has costs no repaint.
            if (field != value)
            {
                field = value;
                c.repaint();
            }
        };
        const auto addBool =
            [&list, changed](std::string_view name, bool C::*member, bool byDefault)
        {
            list.AddBoolAccessors<C>(
                name, byDefault, [member](const C& c) { return c.*member; },
                [member, changed](C& c, bool value) { changed(c, c.*member, value); });
        };
        const auto addInt =
            [&list, changed](std::string_view name, int32_t C::*member, int32_t byDefault)
        {
            list.AddIntAccessors<C>(
                name, byDefault, [member](const C& c) { return c.*member; },
                [member, changed](C& c, int64_t value)
                {
                    // Accessors deal in 64-bit integers while the fields are 32-bit, so the value
                    // is saturated instead of wrapped: 3000000000 is stored as 2147483647.
                    changed(c, c.*member,
                            static_cast<int32_t>(
                                std::clamp<int64_t>(value, kSmallestInt, kSliderLargestInt)));
                });
        };
        list.AddIntAccessors<C>(
            "style", kRotaryKnob, [](const C& c) { return static_cast<int32_t>(c.mStyle); },
            [changed](C& c, int64_t value)
            {
                // The text editor exists only for a slider built in the text style.
                if (value >= kRotaryKnob && value <= kDraggableIcon &&
                    (value == kDraggableText) == (c.mTextEditor != nullptr))
                {
                    changed(c, c.mStyle, static_cast<SliderStyle>(value));
                }
            });
        addBool("style-reverse", &C::mStyleReverse, false);
        addBool("circular", &C::mCircular, false);
        addBool("fine-tune", &C::mFineTune, true);
        addBool("follow-mouse", &C::mFollowMouse, false);
        addBool("unbounded-drag", &C::mUnboundedDrag, true);
        addBool("show-ghost", &C::mShowGhost, false);
        addInt("fader-cursor-size", &C::mFaderCursorSize, 0);
        addInt("shift-px", &C::mShift, 0);
        addInt("cropping-min", &C::mCroppingMin, 0);
        addInt("cropping-max", &C::mCroppingMax, 0);
        list.AddIntAccessors<C>(
            "automatic-reset-ms", -1, [](const C& c) { return c.mResetTimer.mResetTime; },
            [](C& c, int64_t value)
            {
                // Anything below -1 is stored as -1. No repaint is asked for, since the glide time
                // alone changes nothing that is drawn.
                c.mResetTimer.mResetTime =
                    static_cast<int32_t>(std::clamp<int64_t>(value, -1, kSliderLargestInt));
            });
        list.AddFloatAccessors<C>(
            "origin", 0.0f, [](const C& c) { return c.mOrigin; },
            [changed](C& c, float value)
            {
                // A value outside 0 to 1, or not a number, is ignored and the current origin
                // stays. The inner width below differs: there such a value resets the field to 1.
                if (value >= 0.0f && value <= 1.0f)
                {
                    changed(c, c.mOrigin, value);
                }
            });
        list.AddFloatAccessors<C>(
            "inner-width", 1.0f, [](const C& c) { return c.mInnerWidth; },
            [changed](C& c, float value)
            { changed(c, c.mInnerWidth, (value >= 0.0f && value <= 1.0f) ? value : 1.0f); });
        return list;
    }();
    return table;
}

const AttributeList& Slider::GetAttributeList() const
{
    return GetClassAttributeList();
}

bool Slider::Reacts() const
{
    return !IsDisabledForEvents() || GetReactToMouseWhenDisabled();
}

bool Slider::IsHorizontalStyle() const
{
    return mStyle == kHorizontalFader || mStyle == kHorizontalBar ||
           mStyle == kHorizontalFaderAndBar;
}

float Slider::SnapToDiscreteSteps(float x)
{
    if (mDiscreteSteps > 0)
    {
        const int32_t index = SliderIndexOf(x, GetController(-1).GetValueCount());
        x = mDiscreteSteps == 1
                ? 0.0f
                : static_cast<float>(index) / static_cast<float>(mDiscreteSteps - 1);
    }
    return mStyleReverse ? 1.0f - x : x;
}

// The parameter's value as the slider shows it: clamped, snapped and, if reversed, mirrored.
// SetNormalizedValue expects this same orientation and mirrors it back.
float Slider::GetSnappedValue()
{
    return SnapToDiscreteSteps(ClampNormalized(GetController(-1).GetValue()));
}

int32_t Slider::FrameOf(float value) const
{
    // Frames count from 1. With 64 images, 0 shows frame 1, 0.5 shows frame 33 and 1 shows frame
    // 64.
    return mImageCount > 0 ? SliderIndexOf(value, mImageCount) + 1 : 1;
}

// The part of a plain value that the coarse precision drops and the fine one keeps. With
// precisions 1 and 2, 3.14 leaves 3.14 - 3.1, about 0.04; with no precision, or no separate fine
// one, the result is 0. SetNormalizedValue adds the stored remainder back on coarse moves.
float Slider::FineRemainderOf(float plain) const
{
    if (mPrecision == -1)
    {
        return 0.0f;
    }
    const int32_t fine = mFinePrecision != -1 ? mFinePrecision : mPrecision;
    return RoundThroughText(plain, fine) - RoundThroughText(plain, mPrecision);
}

// How much the slider has grown since UpdateAfterChildrenLoading recorded its height: 80 pixels
// then and 120 now give 1.5.
float Slider::LoadScale() const
{
    // A slider that had no height when loaded scales by 1.
    return mHeightAfterLoading > 0
               ? static_cast<float>(getHeight()) / static_cast<float>(mHeightAfterLoading)
               : 1.0f;
}

// Takes a value in the slider's own orientation and changes it in place to the parameter's: first
// mirrored, then snapped or rounded. A caller must not expect its variable to keep the position it
// passed in. Not-a-number is logged and nothing is written.
void Slider::SetNormalizedValue(float& value)
{
    if (std::isnan(value))
    {
        CLog::Log(kGui, LogLevel::Error, getName().toStdString(),
                  ": a value that is not a number was not written");
        return;
    }
    if (mStyleReverse)
    {
        value = 1.0f - value;
    }
    // A signal handler may delete the slider, so the checker is asked after each step that can run
    // foreign code. The name is copied up front because it is still needed for the signals while
    // getName() would need a living component.
    const juce::Component::BailOutChecker checker(this);
    const std::string name = getName().toStdString();
    if (mDiscreteSteps > 0)
    {
        const int32_t index = SliderIndexOf(value, mDiscreteSteps);
        value = mDiscreteSteps == 1
                    ? 0.0f
                    : static_cast<float>(index) / static_cast<float>(mDiscreteSteps - 1);
        // This signal goes out before SetAllValues writes the value. If a handler deletes the
        // slider, the method returns here and nothing is written.
        if (IViewControlled::IntSignal* signal = GetDiscreteParameterValueChangedSignal())
        {
            Signals::EmitCatching(name, "DiscreteParameterValueChanged", signal,
                                  static_cast<int>(index));
            if (checker.shouldBailOut())
            {
                return;
            }
        }
    }
    else if (mPrecision != -1)
    {
        const float plain = mValueRange.FromNormalized(value);
        float rounded = 0.0f;
        // Fine tuning rounds to the fine digits directly. A coarse move rounds to the coarse
        // digits and then puts the remembered remainder back: with precisions 1 and 2 and a
        // remainder of 0.04, 5.27 becomes 5.3 and then 5.34, so an earlier fine adjustment
        // survives.
        if (mFineTuningActive)
        {
            rounded = RoundThroughText(plain, mFinePrecision != -1 ? mFinePrecision : mPrecision);
        }
        else
        {
            rounded = RoundThroughText(plain, mPrecision);
            if (mFineRemainder != 0.0f)
            {
                rounded += mFineRemainder;
            }
        }
        // Rounding is done on the plain scale, where the decimal digits have a meaning, and the
        // result is converted back because the controllers take normalized values.
        value = mValueRange.ToNormalized(rounded);
    }
    SetAllValues(value, true);
    if (checker.shouldBailOut())
    {
        return;
    }
    const int32_t id = GetController(-1).GetParamId();
    // The signal object exists only once CreateSignalOnDemand has been asked for it. It carries
    // the parameter id and the plain value, while the two signals after it carry the normalized
    // one.
    if (mValueScaledChanged != nullptr)
    {
        Signals::EmitCatching(name, "ValueScaledChanged", mValueScaledChanged.get(),
                              static_cast<double>(id),
                              static_cast<double>(mValueRange.FromNormalized(value)));
        if (checker.shouldBailOut())
        {
            return;
        }
    }
    if (IViewControlled::DoubleSignal* signal = GetParameterValueChangedSignal())
    {
        Signals::EmitCatching(name, "ParameterValueChanged", signal, static_cast<double>(value));
        if (checker.shouldBailOut())
        {
            return;
        }
    }
    if (IViewControlled::IntFloatSignal* signal = GetParameterValueChangedWithParamIdSignal())
    {
        Signals::EmitCatching(name, "ParameterValueChangedWithParamId", signal,
                              static_cast<int>(id), value);
    }
}

void Slider::UpdateViewFromModel(int32_t)
{
    GuardCallback("UpdateViewFromModel",
                  [this]
                  {
                      if (GetEntryCount() == 0)
                      {
                          return;
                      }
                      const float value = GetSnappedValue();
                      if (mStyle != kDraggableText)
                      {
                          if (mImageCount > 0)
                          {
                              // With a strip, a change that stays within one frame needs no
                              // repaint: of 64 frames, 0.500 and 0.505 both show frame 33. Without
                              // a frame count every call goes on to repaint.
                              const int32_t frame = FrameOf(value);
                              if (frame == mCurrentFrame)
                              {
                                  return;
                              }
                              mCurrentFrame = frame;
                          }
                          else
                          {
                              mCurrentFrame = 1;
                          }
                      }
                      else if (mDiscreteSteps > 0)
                      {
                          const std::vector<std::string> items = GetController(-1).GetItemNames();
                          // The index is taken from the number of names rather than from the step
                          // count. An empty list gives index 0, which fails the test below, so the
                          // text is left as it is.
                          const int32_t index = SliderIndexOf(
                              value, static_cast<int32_t>(std::min<size_t>(
                                         items.size(), static_cast<size_t>(kSliderLargestInt))));
                          if (index < static_cast<int32_t>(items.size()) &&
                              GetText() != items[static_cast<size_t>(index)])
                          {
                              SetText(items[static_cast<size_t>(index)]);
                          }
                      }
                      ++mRepaintRequests;
                      repaint();
                  });
}

void Slider::OnParamValueChanged(int32_t, float value)
{
    if (!mShowGhost)
    {
        return;
    }
    mGhostValue = value;
    // The ghost value is stored above even if the frame stays the same. A negative value has no
    // frame, so it skips the comparison and repaints at once, as the text style does.
    if (value >= 0.0f && mStyle != kDraggableText)
    {
        const int32_t frame = FrameOf(value);
        if (frame == mGhostFrame)
        {
            return;
        }
        mGhostFrame = frame;
    }
    ++mRepaintRequests;
    repaint();
}

std::string Slider::GetWidgetValueText(int32_t id)
{
    IParameterController& controller = GetController(id);
    if (mDiscreteSteps > 0)
    {
        const float value = SnapToDiscreteSteps(ClampNormalized(controller.GetValue()));
        // The offset shifts the number shown: index 2 with an offset of 1 reads "3", and
        // ApplyTypedText subtracts it again. The sum is made in 64 bits so that a large offset
        // cannot overflow.
        return std::to_string(
            static_cast<int64_t>(SliderIndexOf(value, controller.GetValueCount())) +
            mDiscreteValueOffset);
    }
    const float plain = mValueRange.FromNormalized(ClampNormalized(controller.GetValue()));
    const int32_t fine = mFinePrecision != -1 ? mFinePrecision : mPrecision;
    // The extra digits appear only if the value uses them: with precisions 1 and 2, 3.14 is shown
    // with two decimals and 3.10 with one.
    return FloatToString(static_cast<double>(plain),
                         FineRemainderOf(plain) != 0.0f ? fine : mPrecision);
}

bool Slider::CreateSignalOnDemand(const std::string& name)
{
    if (name == "ValueScaledChanged")
    {
        // A repeated request registers the same signal object again, so connections made earlier
        // stay attached to the one that SetNormalizedValue emits.
        if (mValueScaledChanged == nullptr)
        {
            mValueScaledChanged = std::make_unique<DoubleDoubleSignal>();
        }
        RegisterSignal(name, mValueScaledChanged.get());
        return true;
    }
    return SmartComponent::CreateSignalOnDemand(name);
}

bool Slider::CreateSlotOnDemand(const std::string& name)
{
    return SmartComponent::CreateSlotOnDemand(name);
}

// One step of the glide back to the default value. Each tick stops the timer, writes a point on
// the straight line from mStartValue to the default, and starts the timer again until mRemaining
// runs out.
void Slider::TimerReset::timerCallback()
{
    try
    {
        stopTimer();
        // One step per started 10 ms: 100 ms makes 10 steps and 95 ms also makes 10. A reset time
        // of 0 or below gives no steps, so the tick ends before the division by steps.
        const int32_t steps = static_cast<int32_t>(std::ceil(mResetTime * 0.1));
        if (steps <= 0 || mRemaining <= 0)
        {
            return;
        }
        // The default in the slider's own orientation, so the last tick writes it exactly.
        const float target =
            mOwner.SnapToDiscreteSteps(ClampNormalized(mOwner.GetController(-1).GetDefaultValue()));
        // With 10 steps and 10 remaining, the value lies 9/10 of the way from the default to the
        // start value. With 1 remaining the factor is 0, which leaves exactly the default.
        float value = target + (mStartValue - target) * static_cast<float>(mRemaining - 1) /
                                   static_cast<float>(steps);
        const int32_t remaining = mRemaining;
        // The count is settled before the value is written, since handlers run inside
        // SetNormalizedValue. The local copy keeps this tick's number for the decision to go on.
        if (remaining > 1)
        {
            --mRemaining;
        }
        else
        {
            mRemaining = 0;
        }
        const juce::Component::BailOutChecker checker(&mOwner);
        mOwner.SetNormalizedValue(value);
        // The timer is a member of the slider, so if a handler deleted the slider this object is
        // gone too and none of its fields may be touched.
        if (checker.shouldBailOut())
        {
            return;
        }
        if (remaining > 1)
        {
            // The shorter interval falls at the beginning. For 95 ms, the tick with 10 remaining
            // waits 1 ms, the one with 9 waits 5 ms and the later ones wait 10 ms.
            startTimer(std::max(1, std::min(mResetTime - 10 * remaining, 10)));
        }
    }
    catch (const std::exception& error)
    {
        DeclarativeUI::SmartComponentDetail::LogCaught("slider reset timer", error.what());
    }
    catch (...)
    {
        DeclarativeUI::SmartComponentDetail::LogCaught("slider reset timer", "unknown exception");
    }
}

void Slider::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    if (mTextEditor != nullptr)
    {
        // The value 0x00FFFFFF is treated as "no colour given". If either focus colour is set, the
        // editor's outline, caret and highlight take the border colour, and selected text takes
        // the focused background, or the slider's own background if that one is unset.
        if (mFocusedBackground.getARGB() != 0x00FFFFFFu || mFocusedBorder.getARGB() != 0x00FFFFFFu)
        {
            const juce::Colour highlighted = mFocusedBackground.getARGB() == 0x00FFFFFFu
                                                 ? GetBackground().GetColour()
                                                 : mFocusedBackground;
            mTextEditor->setColour(juce::TextEditor::highlightedTextColourId, highlighted);
            for (const int id : {static_cast<int>(juce::TextEditor::outlineColourId),
                                 static_cast<int>(juce::TextEditor::focusedOutlineColourId),
                                 static_cast<int>(juce::CaretComponent::caretColourId),
                                 static_cast<int>(juce::TextEditor::highlightColourId)})
            {
                mTextEditor->setColour(id, mFocusedBorder);
            }
            mTextEditor->setColour(juce::TextEditor::textColourId, GetTextPart().GetColour());
        }
        mTextEditor->setFont(GetTextPart().GetFont());
    }
    // The reference for LoadScale; until this is set, the scale is 1.
    mHeightAfterLoading = getHeight();
    // The range test relies on SliderStyle listing the fader and bar styles next to each other, so
    // a new style placed among them would be treated as one too.
    const bool faderOrBar = mStyle >= kVerticalFader && mStyle <= kHorizontalFaderAndBar;
    if (faderOrBar && mImageCount <= 1 && !GetHitEverywhere())
    {
        CLog::Log(kGui, LogLevel::Error, "The Fader/Bar slider ", getName().toStdString(),
                  " with only one image should have the attribute alpha-hit-test to 0. The "
                  "fader/bar is not supported in the hittest.");
        SetHitEverywhere(true);
    }
}

void Slider::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    if (mTextEditor != nullptr)
    {
        mTextEditor->setBounds(getLocalBounds());
        // Each layout starts from a copy of the text part's font and not from the editor's current
        // one, so a font that was shrunk grows back with the slider. In an editor 20 pixels high,
        // a font of height 30 is cut to 22.
        juce::Font font = GetTextPart().GetFont();
        font.setHeight(
            std::min(font.getHeight(), static_cast<float>(mTextEditor->getHeight() + 2)));
        mTextEditor->setFont(font);
    }
}

// Opens or closes the inline editor, and does nothing for a slider built without one. Closing only
// hides it and never applies the text; that is done by textEditorReturnKeyPressed before it calls
// this.
void Slider::ShowTextEditor(bool show)
{
    if (mTextEditor == nullptr)
    {
        return;
    }
    const bool focusedColours = mFocusedBackground.getARGB() != 0x00FFFFFFu;
    if (show)
    {
        if (focusedColours)
        {
            mTextEditor->setColour(juce::TextEditor::backgroundColourId, mFocusedBackground);
        }
        // The editor starts from the value's current text, and the false argument keeps this
        // change from being reported to listeners.
        mTextEditor->setText(ToJuceString(GetWidgetValueText(GetParamIdFromIdx(0))), false);
        mTextEditor->setVisible(true);
        mTextEditor->addListener(this);
        // Being modal sends clicks made outside the slider to inputAttemptWhenModal, which closes
        // the editor. The slider takes no keyboard focus for itself because the editor grabs it
        // just after.
        if (!isCurrentlyModal(true))
        {
            enterModalState(false);
        }
        mTextEditor->grabKeyboardFocus();
        mTextEditor->setCaretVisible(true);
        return;
    }
    // Closing may be asked for more than once, as when hiding the editor makes it lose the focus;
    // the second request ends here.
    if (!mTextEditor->isVisible())
    {
        return;
    }
    if (focusedColours)
    {
        mTextEditor->setColour(juce::TextEditor::backgroundColourId, GetBackground().GetColour());
    }
    // Hidden first, so the focus loss it causes finds the editor closed.
    mTextEditor->setVisible(false);
    mTextEditor->setCaretVisible(false);
    if (isCurrentlyModal(false))
    {
        exitModalState(0);
    }
}

// Turns typed text into a slider position and hands it to SetNormalizedValue. Text that does not
// start with a usable number is logged and leaves the parameter untouched, while anything after
// the number is ignored, so "12-3" counts as 12.
void Slider::ApplyTypedText(const std::string& text)
{
    const std::string_view digits = Numeric(text);
    const auto report = [this, &text](std::errc error)
    {
        CLog::Log(kGui, LogLevel::Error, getName().toStdString(), ": the typed text \"", text,
                  "\" is not a value (",
                  error == std::errc::result_out_of_range ? "std::out_of_range"
                                                          : "std::invalid_argument",
                  ")");
    };
    float value = 0.0f;
    if (mDiscreteSteps > 0)
    {
        int32_t item = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), item);
        if (error != std::errc() || end == digits.data())
        {
            report(error == std::errc() ? std::errc::invalid_argument : error);
            return;
        }
        // Undoes the offset that GetWidgetValueText adds: 3 typed with an offset of 1 is index 2,
        // which among 5 steps becomes 0.5. Numbers below the offset count as the first item, and
        // those past the end are brought back to the last one by the snapping in
        // SetNormalizedValue.
        const int64_t index =
            std::max<int64_t>(static_cast<int64_t>(item) - mDiscreteValueOffset, 0);
        value = mDiscreteSteps == 1 ? 0.0f
                                    : static_cast<float>(static_cast<double>(index) /
                                                         static_cast<double>(mDiscreteSteps - 1));
    }
    else
    {
        float plain = 0.0f;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(),
                                                  plain, std::chars_format::general);
        // from_chars also parses infinities and not-a-number without an error, hence the extra
        // finiteness test. In that case the error code is empty, so an invalid argument is
        // reported in its place.
        if (error != std::errc() || end == digits.data() || !std::isfinite(plain))
        {
            report(error == std::errc() ? std::errc::invalid_argument : error);
            return;
        }
        value = mValueRange.ToNormalized(plain);
    }
    // The typed value is the parameter's: mirrored here as SetNormalizedValue mirrors it back.
    if (mStyleReverse)
    {
        value = 1.0f - value;
    }
    SetNormalizedValue(value);
}

void Slider::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    GuardCallback("textEditorReturnKeyPressed",
                  [this, &editor]
                  {
                      const std::string text = editor.getText().toStdString();
                      const juce::Component::BailOutChecker checker(this);
                      // The editor has to close even if applying the text throws. The exception
                      // then goes on to the surrounding GuardCallback. Both paths ask the checker
                      // first, since a handler of the written value may have deleted the slider.
                      try
                      {
                          ApplyTypedText(text);
                      }
                      catch (...)
                      {
                          if (!checker.shouldBailOut())
                          {
                              ShowTextEditor(false);
                          }
                          throw;
                      }
                      if (!checker.shouldBailOut())
                      {
                          ShowTextEditor(false);
                      }
                  });
}

// Escape discards what was typed: the editor closes without ApplyTypedText being called.
void Slider::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    GuardCallback("textEditorEscapeKeyPressed", [this] { ShowTextEditor(false); });
}

// Losing the focus also drops the typed text; only the return key applies it. Hiding the editor
// can lead back here, where ShowTextEditor finds it already hidden and returns.
void Slider::textEditorFocusLost(juce::TextEditor&)
{
    GuardCallback("textEditorFocusLost", [this] { ShowTextEditor(false); });
}

void Slider::inputAttemptWhenModal()
{
    GuardCallback("inputAttemptWhenModal",
                  [this]
                  {
                      // The slider can be modal without an open editor, so the call is made only
                      // when there is one on screen to close.
                      if (mTextEditor != nullptr && mTextEditor->isVisible())
                      {
                          ShowTextEditor(false);
                      }
                  });
}
} // namespace Kestavo::JuceKestavoLib
