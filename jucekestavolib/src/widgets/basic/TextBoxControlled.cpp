/*
 * Ties a text box to one parameter, index 0 of its controllers, in both directions. A model change
 * arrives through UpdateViewFromModel and becomes text in ShowParameter; committed text reaches
 * OnTextApplied, which writes bytes to a data parameter or a normalised position to a discrete
 * one. Create accepts only these two kinds, so a controller data length of zero means discrete
 * everywhere else. The first write of a user edit opens a gesture, recorded in mEditInProgress,
 * and SetText or NotifyTextValidated closes it.
 */
#include "widgets/basic/TextBoxControlled.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <optional>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** A signed number in base 10, or 16 with an optional "0x", read into 64 bits and saturated;
    empty without digits. */
std::optional<int64_t> ReadIndexText(std::string_view text, bool hex)
{
    // The sign is taken before the prefix, so hexadecimal "-0x1F" gives -31, the same shape
    // TextFromParameter writes. from_chars on an unsigned type accepts neither sign nor prefix
    // itself.
    bool negative = false;
    if (!text.empty() && text.front() == '-')
    {
        negative = true;
        text.remove_prefix(1);
    }
    if (hex && text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    {
        text.remove_prefix(2);
    }
    uint64_t magnitude = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), magnitude, hex ? 16 : 10);
    // No character consumed means no digits, as with "", "-" or a bare "0x". Characters after the
    // digits are ignored: decimal "12ab" reads as 12.
    if (end == text.data())
    {
        return std::nullopt;
    }
    // Capping the magnitude at the largest int64_t keeps the negation below within range. On
    // overflow from_chars leaves its output untouched, so the error code has to be tested as well
    // as the value.
    constexpr uint64_t kLimit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (error == std::errc::result_out_of_range || magnitude > kLimit)
    {
        magnitude = kLimit;
    }
    const auto value = static_cast<int64_t>(magnitude);
    return negative ? -value : value;
}
} // namespace

TextBoxControlled::TextBoxControlled(const std::string& name, const TextBoxAttributes& attributes,
                                     DeclarativeUI::IParameterControllerGenerator* generator,
                                     int32_t parameterId)
    : TextBox(name, attributes)
    , IViewControlled(generator, parameterId, this)
{
}

TextBoxControlled::~TextBoxControlled()
{
    mTextUpdated.reset();
}

std::unique_ptr<TextBoxControlled> TextBoxControlled::Create(const XmlNode* node,
                                                             const std::string& name,
                                                             DeclarativeUI::SShared& shared,
                                                             const TextBoxAttributes& attributes)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const int32_t id = DeclarativeUI::ControlledParamId(params);
    if (id == -1)
    {
        ThrowRequiredAttribute("param", name);
    }
    // The box has to exist before the parameter can be checked, because the controller is reached
    // through it. If a check throws, the unique_ptr destroys the box.
    auto box = std::make_unique<TextBoxControlled>(name, attributes,
                                                   shared.GetParameterControllerGenerator(), id);
    DeclarativeUI::IParameterController& controller = box->GetControllerChecked(0);
    const bool data = controller.GetDataLength() > 0;
    if (!data && !controller.IsDiscrete())
    {
        KESTAVO_THROW(name + ": TextBox parameter must be data or discrete.");
    }
    // A discrete parameter is shown and read as an index, so only the number types can represent
    // it; a data parameter may also hold plain text.
    if (!data && !IsNumberType(attributes.mDataType))
    {
        KESTAVO_THROW(name + ": TextBox with discrete param must have data-type=\"dec\" or "
                             "data-type=\"hex\".");
    }
    DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *box, false);
    DeclarativeUI::RegisterParamTooltip(box.get(), *box, shared.GetParamTooltipManager(), params);
    box->ShowParameter();
    return box;
}

// Gives the bytes for a data parameter: text as it stands without a terminator, numbers as four
// bytes with the lowest first. Hexadecimal "0x1234" becomes 34 12 00 00. Text without digits is
// logged and gives an empty vector; a number that is too big is logged and stored as 4294967295.
std::vector<uint8_t> TextBoxControlled::EncodeText(const std::string& text,
                                                   TextBoxDataType dataType)
{
    if (!IsNumberType(dataType))
    {
        return {text.begin(), text.end()};
    }
    const bool hex = dataType == TextBoxDataType::kHex;
    const TextBoxNumber number = ReadTextBoxNumber(text, hex);
    if (!number.mHasDigits)
    {
        CLog::Log("gui", LogLevel::Error, __FILE_NAME__, ":", __LINE__, " [EncodeText] ",
                  "the text entered in textbox is non ", hex ? "hexa" : "", "decimal : ", text);
        return {};
    }
    if (number.mTooBig)
    {
        CLog::Log("gui", LogLevel::Warning, "the integer entered in textbox is too big : ", text,
                  ".");
    }
    const uint32_t value = number.mValue;
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

// The inverse of the two write paths. Text ends at the first NUL, which drops the zero padding
// OnTextApplied adds. Numbers are assembled lowest byte first from at most four bytes, so bytes 34
// 12 read as 0x1234; null data counts as zero bytes.
std::string TextBoxControlled::TextFromParameter()
{
    DeclarativeUI::IParameterController& controller = GetControllerChecked(0);
    const bool hex = mDataType == TextBoxDataType::kHex;
    if (controller.GetDataLength() > 0)
    {
        size_t size = 0;
        const uint8_t* data = controller.GetData(size);
        if (data == nullptr)
        {
            size = 0;
        }
        if (!IsNumberType(mDataType))
        {
            const auto* begin = reinterpret_cast<const char*>(data);
            const auto* end = begin + size;
            return std::string(begin, std::find(begin, end, '\0'));
        }
        uint32_t value = 0;
        for (size_t i = 0; i < std::min<size_t>(size, 4); ++i)
        {
            value |= static_cast<uint32_t>(data[i]) << (8 * i);
        }
        return WriteTextBoxNumber(value, hex);
    }
    // The displayed number is the item index plus the discrete offset, with index 0 standing in
    // when there are no items. Item 2 with offset -5 shows "-3"; the sign is added separately
    // because WriteTextBoxNumber takes an unsigned value.
    const int64_t index =
        static_cast<int64_t>(controller.GetItemCount() > 0 ? controller.GetItemIndex() : 0) +
        mDiscreteOffset;
    const std::string digits = WriteTextBoxNumber(static_cast<uint64_t>(std::llabs(index)), hex);
    return index < 0 ? "-" + digits : digits;
}

void TextBoxControlled::ShowParameter()
{
    std::string text = TextFromParameter();
    // The placeholder becomes the box's real text only while the box is inactive, so it does not
    // appear under the caret during editing.
    if (text.empty() && mForceEmptyText && !mActive)
    {
        text = mEmptyText;
    }
    if (text != GetBoxText())
    {
        GetTextPart().SetText(text);
        if (GetTextPart().GetEllipsize())
        {
            mFullText = text;
        }
        // Passing false suppresses the editor's change message, so a refresh from the model is not
        // mistaken for typing.
        mEditor.setText(TextBoxJuceText(GetBoxText()), false);
        if (mHideEditorIfNotFocused && !mActive)
        {
            ShowEditorOrDrawable(GetBoxText().empty());
        }
        repaint();
    }
    // Emitted on every refresh, even when the text did not change.
    EmitOwn("TextUpdated", mTextUpdated, GetBoxText());
}

void TextBoxControlled::UpdateViewFromModel(int32_t)
{
    GuardCallback("UpdateViewFromModel", [this] { ShowParameter(); });
}

void TextBoxControlled::OnTextApplied()
{
    // The base class runs listeners that may delete this box, so no member may be touched
    // afterwards until the checker has been asked.
    const juce::Component::BailOutChecker checker(this);
    TextBox::OnTextApplied();
    if (checker.shouldBailOut())
    {
        return;
    }
    const int32_t length = GetControllerChecked(0).GetDataLength();
    if (length > 0)
    {
        std::vector<uint8_t> bytes = EncodeText(GetBoxText(), mDataType);
        // The parameter receives exactly its own length: shorter input is padded with zeros and
        // longer input is cut. An empty result from EncodeText therefore becomes all zeros.
        bytes.resize(static_cast<size_t>(length), 0);
        BeginGestureIfUserEdit();
        SetValueFromData(GetParamIdFromIdx(0), bytes.data(), bytes.size(), true);
        return;
    }
    WriteDiscrete(GetBoxText());
}

void TextBoxControlled::WriteDiscrete(const std::string& text)
{
    const int32_t count = GetControllerChecked(0).GetValueCount();
    // The nine-character limit counts the sign and "0x" too. Text that is empty, longer or without
    // digits writes nothing and opens no gesture; the box returns to the parameter's current
    // value.
    const std::optional<int64_t> read =
        text.empty() || text.size() > 9 ? std::nullopt
                                        : ReadIndexText(text, mDataType == TextBoxDataType::kHex);
    if (!read || count <= 0)
    {
        ShowParameter();
        return;
    }
    // At most nine digits: the 64-bit difference cannot overflow.
    int64_t index = *read - static_cast<int64_t>(mDiscreteOffset);
    // Set only when the typed number fell outside the range and was clamped.
    bool notify = false;
    if (index >= count)
    {
        index = count - 1;
        notify = true;
    }
    if (index < 0)
    {
        notify = true;
    }
    // Maps the index onto 0 to 1. With 5 values and offset 1, "3" gives index 2 and 0.5, while "9"
    // gives index 8, clamped to 4 and so 1.0. A negative index counts as 0, and a single value
    // avoids dividing by zero.
    const float value =
        count > 1 ? static_cast<float>(std::max<int64_t>(index, 0)) / static_cast<float>(count - 1)
                  : 0.0f;
    BeginGestureIfUserEdit();
    SetAllValues(value, notify);
}

// The flag limits an edit to one BeginEdit however many times text is applied, so each has one
// matching EndEdit. Nothing is opened while mUserEdit is off.
void TextBoxControlled::BeginGestureIfUserEdit()
{
    if (!mEditInProgress && mUserEdit)
    {
        GetControllerChecked(0).BeginEdit(0);
        mEditInProgress = true;
    }
}

void TextBoxControlled::SetText(std::string_view text)
{
    // Remembers whether a gesture was already open. SetText closes only one that its own commit
    // opened; an earlier one stays open until NotifyTextValidated ends it.
    const bool userGesture = mEditInProgress;
    const juce::Component::BailOutChecker checker(this);
    TextBox::SetText(text);
    if (checker.shouldBailOut())
    {
        return;
    }
    if (!userGesture && mEditInProgress)
    {
        mEditInProgress = false;
        GetControllerChecked(0).EndEdit(0);
    }
}

void TextBoxControlled::NotifyTextValidated(bool validated)
{
    const juce::Component::BailOutChecker checker(this);
    TextBox::NotifyTextValidated(validated);
    if (checker.shouldBailOut())
    {
        return;
    }
    // Runs whether the edit was accepted or not, so a cancelled edit also ends its gesture. The
    // flag is cleared before EndEdit is called.
    if (mEditInProgress)
    {
        mEditInProgress = false;
        GetControllerChecked(0).EndEdit(0);
    }
}

bool TextBoxControlled::CreateSignalOnDemand(const std::string& name)
{
    if (name == "TextUpdated")
    {
        // A repeated request registers the existing signal again instead of replacing it, which
        // would drop the slots already connected.
        if (mTextUpdated == nullptr)
        {
            mTextUpdated = std::make_unique<StringSignal>();
        }
        RegisterSignal(name, mTextUpdated.get());
        return true;
    }
    return TextBox::CreateSignalOnDemand(name);
}
} // namespace Kestavo::JuceKestavoLib
