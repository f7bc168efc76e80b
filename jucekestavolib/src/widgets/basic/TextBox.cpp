/*
 * Runs an editable text field that holds its text twice: the committed text in the drawable text
 * part and the raw text in a child juce::TextEditor. Text set by code enters at SetText, typed
 * text at CommitText, and both go through ApplyText, which filters by data type, refreshes the
 * editor and tells listeners and signals. The box receives the mouse itself and forwards events to
 * the editor, while the editor's Return, Escape and focus-loss callbacks decide how an edit ends.
 * mActive says whether the box is being edited and mEditStartText holds the text to compare with
 * or return to. Listeners may delete the box, so several steps look at a BailOutChecker before
 * going on.
 */
#include "widgets/basic/TextBox.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/JuceText.h"
#include "lookandfeel/TextInputFilter.h"
#include "widgets/basic/BasicWidgetHelpers.h"
#include "widgets/basic/TextBoxControlled.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Fully transparent white stands for "no colour given". GetTextBoxAttribute refuses it as a value
// in the XML, so the constructor can compare with it and leave the editor's own colours alone.
constexpr juce::uint32 kTextBoxUnsetColour = 0x00FFFFFFu;

/** The length of the valid UTF-8 sequence at text[i], 0 when there is none. */
size_t Utf8SequenceLength(std::string_view text, size_t i)
{
    // char may be signed, so bytes are read as 0 to 255 before the masks and comparisons.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
    {
        return 1;
    }
    // minimum is the smallest code point that needs this length. It rejects overlong forms: C0 80
    // has length 2 but decodes to 0, which is below 0x80.
    size_t length = 0;
    uint32_t minimum = 0;
    uint32_t code = 0;
    if ((lead & 0xE0) == 0xC0)
    {
        length = 2;
        minimum = 0x80;
        code = lead & 0x1Fu;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        length = 3;
        minimum = 0x800;
        code = lead & 0x0Fu;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        length = 4;
        minimum = 0x10000;
        code = lead & 0x07u;
    }
    else
    {
        // A continuation byte (10xxxxxx) or a byte from 0xF8 up cannot start a sequence.
        return 0;
    }
    // A sequence cut off by the end of the text counts as invalid, and the loop below never reads
    // past the end.
    if (i + length > text.size())
    {
        return 0;
    }
    for (size_t k = 1; k < length; ++k)
    {
        if ((byte(i + k) & 0xC0) != 0x80)
        {
            return 0;
        }
        // Each continuation byte adds six bits. E2 82 AC starts with 0x02, becomes 0x82 and then
        // 0x20AC.
        code = (code << 6) | (byte(i + k) & 0x3Fu);
    }
    // The surrogate range is reserved for UTF-16 pairs and is not valid in UTF-8, so ED A0 80
    // (0xD800) is refused although its bit pattern is well formed.
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code < minimum || code > 0x10FFFF || surrogate ? 0 : length;
}
} // namespace

// Converts text for JUCE by copying valid sequences and leaving out the rest, so that "a", a stray
// 0xFF and "b" become "ab" rather than failing.
juce::String TextBoxJuceText(std::string_view text)
{
    std::string clean;
    clean.reserve(text.size());
    for (size_t i = 0; i < text.size();)
    {
        const size_t length = Utf8SequenceLength(text, i);
        if (length == 0)
        {
            // Skips a single byte, not the length the lead byte promised, because the next byte
            // may start a valid sequence.
            ++i;
            continue;
        }
        // A null character is valid UTF-8, but juce::String is null-terminated and would end
        // there, so it is dropped and the text after it kept.
        if (text[i] != '\0')
        {
            clean.append(text.substr(i, length));
        }
        i += length;
    }
    return ToJuceString(clean);
}

// Reads the digits at the start of the text and ignores what follows, so "12ab" gives 12 in
// decimal. A sign or a leading space counts as no digits, because from_chars skips neither for an
// unsigned type.
TextBoxNumber ReadTextBoxNumber(std::string_view text, bool hex)
{
    TextBoxNumber number;
    bool prefixed = false;
    // from_chars does not accept a "0x" prefix: it would read the 0 and stop at the x. The prefix
    // is therefore removed first, and in hex mode only.
    if (hex && text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    {
        text.remove_prefix(2);
        prefixed = true;
    }
    uint64_t value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, hex ? 16 : 10);
    // The end pointer has not moved, so not a single digit was read.
    if (end == text.data())
    {
        // "0x" alone still holds its zero.
        number.mHasDigits = prefixed;
        return number;
    }
    number.mHasDigits = true;
    // Two kinds of overflow meet here. 4294967296 fits 64 bits but not 32, so the value test finds
    // it; a number beyond 64 bits leaves value at 0, so only the error code tells. Both are
    // clamped to 4294967295.
    if (error == std::errc::result_out_of_range || value > 0xFFFFFFFFull)
    {
        number.mTooBig = true;
        number.mValue = 0xFFFFFFFFu;
        return number;
    }
    number.mValue = static_cast<uint32_t>(value);
    return number;
}

// Writes the form that ReadTextBoxNumber reads back to the same number, for values up to 32 bits:
// 255 becomes "255" or, in hex, "0xff" with lower-case digits.
std::string WriteTextBoxNumber(uint64_t value, bool hex)
{
    // The longest result is the 20 decimal digits of the largest uint64_t, so to_chars cannot run
    // out of room and its error code needs no test.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof(digits), value, hex ? 16 : 10);
    const std::string text(digits, result.ptr);
    return hex ? "0x" + text : text;
}

// Hears mouse releases outside the box too, because the handler is registered with the Desktop. It
// ends an edit when the user clicks elsewhere, even where the click moves no keyboard focus.
void GlobalMouseHandler::mouseUp(const juce::MouseEvent& event)
{
    TextBox* box = mBox;
    // The box's destructor clears this pointer.
    if (box == nullptr)
    {
        return;
    }
    try
    {
        juce::TextEditor& editor = box->GetEditor();
        // Selecting text by dragging often ends outside the box. Such a release belongs to the
        // selection and must not close the edit.
        if (event.mouseWasDraggedSinceMouseDown() && !editor.getHighlightedRegion().isEmpty())
        {
            return;
        }
        // A null source component means that the point is in screen coordinates, which are
        // converted to the box's own for the bounds test.
        const juce::Point<int> position = box->getLocalPoint(nullptr, event.getScreenPosition());
        if (box->getLocalBounds().contains(position))
        {
            return;
        }
        // Neither focused nor active means that there is no edit to end. Without this test, each
        // click in the window would deactivate each text box.
        if (!editor.hasKeyboardFocus(true) && !box->IsActive())
        {
            return;
        }
        // A click on something that takes no focus (a label, a panel) ends the edit as well.
        if (box->EndEditOnOutsideClick())
        {
            // The edit has been committed and reported, and a listener may have deleted the box,
            // so nothing may touch it after this point.
            return;
        }
        // Reached when EndEditOnOutsideClick committed nothing, so the box still has to be
        // deactivated here.
        box->SetCommitOnFocusLost(true);
        box->SetActive(false);
    }
    catch (const std::exception& error)
    {
        // The exception stops here and is logged, instead of passing into JUCE's mouse dispatch.
        CLog::Log("gui", LogLevel::Error, "[TextBox] ", box->getName().toStdString(),
                  ": mouse release outside failed: ", error.what());
    }
}

// The match is exact and case-sensitive. An unknown keyword gives nullopt, which
// GetTextBoxAttribute turns into an exception that names the keyword.
std::optional<TextBoxDataType> TextBox::DataTypeFromKeyword(std::string_view keyword)
{
    if (keyword == "dec")
    {
        return TextBoxDataType::kDec;
    }
    if (keyword == "string")
    {
        return TextBoxDataType::kString;
    }
    if (keyword == "filename")
    {
        return TextBoxDataType::kFilename;
    }
    if (keyword == "limited-string")
    {
        return TextBoxDataType::kLimitedString;
    }
    if (keyword == "hex")
    {
        return TextBoxDataType::kHex;
    }
    return std::nullopt;
}

// Collects the XML settings of a box, looking at the element and its predefined style. A setting
// that is absent keeps the default it has in TextBoxAttributes. An unknown data type, a bad
// password character or the reserved unset colour throws.
TextBoxAttributes TextBox::GetTextBoxAttribute(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    TextBoxAttributes attributes;
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    const std::string element = ElementName(node);
    const auto find = [&](const char* name)
    { return GetAttributeFromNodeOrStyle(name, node, style); };
    const auto readBool = [&](const char* name, bool fallback)
    { return ReadBoolAttribute(name, node, style, fallback, constants); };
    const auto readInt = [&](const char* name, int32_t fallback)
    {
        return ReadBoundedIntAttribute(name, node, style, constants,
                                       std::numeric_limits<int32_t>::max())
            .value_or(fallback);
    };

    if (const XmlAttribute* type = find("data-type"))
    {
        const std::string keyword = shared.ResolveConstant(AttributeText(type));
        const std::optional<TextBoxDataType> dataType = DataTypeFromKeyword(keyword);
        if (!dataType)
        {
            KESTAVO_THROW(element + ": unknown data type '" + keyword + "'");
        }
        attributes.mDataType = *dataType;
    }
    if (const XmlAttribute* password = find("password-char"))
    {
        const std::string text = shared.ResolveConstant(AttributeText(password));
        // An empty value leaves the default in place, so a constant that resolves to nothing is
        // not an error.
        if (!text.empty())
        {
            // Two tests are needed. "ab" fails on its length, while U+1F600 is a single character
            // to juce::String and is refused for lying above 0xFFFF.
            const juce::String converted = TextBoxJuceText(text);
            // One UTF-16 unit: a character of the basic plane.
            if (converted.length() != 1 || converted[0] > 0xFFFF)
            {
                KESTAVO_THROW(element + ": password-char: must be only one unicode character.");
            }
            attributes.mPasswordChar = converted[0];
        }
    }
    attributes.mEditable = readBool("editable", attributes.mEditable);
    // The I-beam cursor is a hint that text can be typed, so the attribute is not read for a box
    // that is not editable.
    if (attributes.mEditable)
    {
        attributes.mUseIBeamCursor = readBool("use-ibeam-cursor", attributes.mUseIBeamCursor);
    }
    attributes.mFitToText = readBool("fit-to-text", attributes.mFitToText);
    attributes.mShowScrollbar = readBool("show-scrollbar", attributes.mShowScrollbar);
    attributes.mScrollbarWidth = readInt("scrollbar-width", attributes.mScrollbarWidth);
    attributes.mMaxLength = readInt("max-length", attributes.mMaxLength);
    // "return-starts-new-line" counts only when "multiline" is present, whatever value that has;
    // without it both keep their defaults.
    if (find("multiline") != nullptr)
    {
        attributes.mMultiline = readBool("multiline", attributes.mMultiline);
        attributes.mReturnStartsNewLine =
            readBool("return-starts-new-line", attributes.mReturnStartsNewLine);
    }
    attributes.mImmediateTextUpdate =
        readBool("immediate-text-update", attributes.mImmediateTextUpdate);
    // Writes to out only when the attribute exists, and throws for the unset colour, which the
    // constructor would otherwise take for a missing attribute.
    const auto colour = [&](const char* name, juce::Colour& out)
    {
        const XmlAttribute* attribute = find(name);
        if (attribute == nullptr)
        {
            return;
        }
        const juce::Colour parsed = ParseColourAttribute(attribute, shared);
        if (parsed.getARGB() == kTextBoxUnsetColour)
        {
            KESTAVO_THROW(std::string("Cannot use transparentwhite colour for attribute ") + name +
                          " on component " + element + " as it is the default value");
        }
        out = parsed;
    };
    colour("highlight-color", attributes.mHighlightColour);
    colour("highlighted-text-color", attributes.mHighlightedTextColour);
    colour("focused-border-color", attributes.mFocusedBorderColour);
    if (const XmlAttribute* empty = find("empty-text"))
    {
        attributes.mEmptyText = shared.ResolveConstant(AttributeText(empty));
    }
    attributes.mDontEditOnSimpleClick =
        readBool("dont-edit-on-simple-click", attributes.mDontEditOnSimpleClick);
    attributes.mDiscreteOffset = readInt("discrete-offset", attributes.mDiscreteOffset);
    attributes.mJustifyTextEditor = readBool("justify-text-editor", attributes.mJustifyTextEditor);
    attributes.mHideEditorIfNotFocused =
        readBool("hide-editor-if-not-focused", attributes.mHideEditorIfNotFocused);
    attributes.mForceEmptyText = readBool("force-empty-text", attributes.mForceEmptyText);
    return attributes;
}

// Parses the attributes before choosing the kind of box, so both kinds accept the same ones and
// fail on the same errors. The presence of "param", in the element or its style, selects
// TextBoxControlled.
std::unique_ptr<DeclarativeUI::SmartComponent>
TextBox::Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const TextBoxAttributes attributes = GetTextBoxAttribute(node, shared);
    if (GetAttributeFromNodeOrStyle("param", node, style) != nullptr)
    {
        return TextBoxControlled::Create(node, name, shared, attributes);
    }
    return std::make_unique<TextBox>(name, attributes);
}

// Builds the box in an order that matters: the editor is wired up first, then filters and colours,
// and SetActive(false) comes after the settings it reads. The text part's colour, font and bounds
// are copied to the editor later, by UpdateAfterChildrenLoading.
TextBox::TextBox(const std::string& name, const TextBoxAttributes& attributes)
    : SmartComponent(name)
    , mDataType(attributes.mDataType)
    , mEditor(ToJuceString(name + " TextEditor"), 0)
    , mEditable(attributes.mEditable)
    , mShowScrollbar(attributes.mShowScrollbar)
    , mScrollbarWidth(attributes.mScrollbarWidth)
    , mEmptyText(attributes.mEmptyText)
    , mForceEmptyText(attributes.mForceEmptyText)
    , mGlobalMouseHandler(this)
{
    // The Desktop keeps a plain pointer to the handler, so the destructor has to remove it again.
    juce::Desktop::getInstance().addGlobalMouseListener(&mGlobalMouseHandler);
    // Stored before enablementChanged() below, which puts this colour back whenever the box takes
    // input.
    mBackgroundColour = GetBackground().GetColour();

    // False while code, not the user, commits the text; SetEditable does the same.
    mUserEdit = false;
    if (!attributes.mEditable)
    {
        CommitText();
        SetActive(false);
    }
    mUserEdit = true;
    mEditor.setEnabled(attributes.mEditable);
    mEditable = attributes.mEditable;
    enablementChanged();

    addAndMakeVisible(mEditor);
    mEditor.setPopupMenuEnabled(false);
    mEditor.addListener(this);
    // The editor lets clicks through to the box, which decides whether they start an edit and then
    // passes them on by hand in mouseDown and mouseDrag.
    mEditor.setInterceptsMouseClicks(false, false);
    // The editor takes focus only when GrabFocusAndSelectAll lifts this for a moment, so focus
    // cannot enter it without the box's own steps.
    mEditor.setWantsKeyboardFocus(false);

    const juce::String filename(kFilenameRemoved);
    switch (mDataType)
    {
        // File names work the other way round from the other types: the listed characters are
        // removed instead of kept. The three mFilter fields repeat what the installed filter does,
        // so that FilterInputText can apply the same rules to text set by code.
        case TextBoxDataType::kFilename:
            mFilterCharacters = filename;
            mFilterRemoves = true;
            mFilterMaxLength = attributes.mMaxLength;
            TextInputFilter::Install(mEditor, attributes.mMaxLength, filename,
                                     TextInputFilter::Mode::Remove);
            break;
        case TextBoxDataType::kLimitedString:
            SetInputRestrictions(attributes.mMaxLength, kLimitedCharacters);
            break;
        case TextBoxDataType::kDec:
            SetInputRestrictions(attributes.mMaxLength, kDecCharacters);
            break;
        case TextBoxDataType::kHex:
            SetInputRestrictions(attributes.mMaxLength, kHexCharacters);
            break;
        // An empty character list means no restriction on characters, so plain strings are limited
        // by length alone.
        case TextBoxDataType::kString:
        default:
            SetInputRestrictions(attributes.mMaxLength, {});
            break;
    }
    if (attributes.mPasswordChar != 0)
    {
        mEditor.setPasswordCharacter(attributes.mPasswordChar);
    }
    // The box draws background and border itself, so the editor's own are made invisible and the
    // box shows through.
    const juce::Colour transparent(0x00000000u);
    mEditor.setColour(juce::TextEditor::backgroundColourId, transparent);
    mEditor.setColour(juce::TextEditor::outlineColourId, transparent);
    mEditor.setColour(juce::TextEditor::focusedOutlineColourId, transparent);
    mEditor.setColour(juce::TextEditor::shadowColourId, transparent);
    mEditor.setScrollbarsShown(mShowScrollbar);
    // -1 leaves the editor's thickness as it is, a value above 0 is used directly (12 gives 12),
    // and others such as 0 take the look-and-feel's default.
    if (mScrollbarWidth != -1)
    {
        mEditor.setScrollBarThickness(
            mScrollbarWidth > 0 ? mScrollbarWidth : getLookAndFeel().getDefaultScrollbarWidth());
    }

    SetBackgroundColour(juce::Colour(0xFF000000u));
    SetTextColour(juce::Colour(0xFFFFFFFFu));
    SetBorderColour(juce::Colour(0xFFFFFFFFu));

    // An unset colour is skipped here and below; setting it would replace a usable default with an
    // invisible colour.
    if (attributes.mHighlightColour.getARGB() != kTextBoxUnsetColour)
    {
        mEditor.setColour(juce::TextEditor::highlightColourId, attributes.mHighlightColour);
    }
    if (attributes.mHighlightedTextColour.getARGB() != kTextBoxUnsetColour)
    {
        mEditor.setColour(juce::TextEditor::highlightedTextColourId,
                          attributes.mHighlightedTextColour);
    }
    if (attributes.mFocusedBorderColour.getARGB() != kTextBoxUnsetColour)
    {
        mFocusedBorderColour = attributes.mFocusedBorderColour;
    }

    // Must be set before SetActive(false) below, which reads it to choose between showing the
    // editor and the drawn text.
    mHideEditorIfNotFocused = attributes.mHideEditorIfNotFocused;
    mEditor.setMultiLine(attributes.mMultiline, attributes.mMultiline);
    mEditor.setReturnKeyStartsNewLine(attributes.mReturnStartsNewLine);
    SetActive(false);
    mFitToText = attributes.mFitToText;
    mImmediateTextUpdate = attributes.mImmediateTextUpdate;
    mDiscreteOffset = attributes.mDiscreteOffset;
    mJustifyTextEditor = attributes.mJustifyTextEditor;
    mDontEditOnSimpleClick = attributes.mDontEditOnSimpleClick;
    // The editor still reports Return and Escape to its listener but then lets the key travel on
    // to its parents, which is why keyPressed has to deal with Return.
    mEditor.setEscapeAndReturnKeysConsumed(false);
    // The box's own Return handling is the editor's; a Return must not click the box too.
    SetReturnKeyClicks(false);

    // This signal is a plain member and is registered at once; those in CreateSignalOnDemand exist
    // only after someone asks for them.
    RegisterSignal("TextValidatedSuccessfully", &mTextValidatedSuccessfully);
    if (attributes.mUseIBeamCursor)
    {
        setMouseCursor(juce::MouseCursor::IBeamCursor);
    }
}

// Cuts the links from the Desktop and the editor before the members are destroyed, so that a late
// mouse release or the editor's own teardown cannot call into a half-destroyed box.
TextBox::~TextBox()
{
    juce::Desktop::getInstance().removeGlobalMouseListener(&mGlobalMouseHandler);
    mGlobalMouseHandler.mBox = nullptr;
    mEditor.removeListener(this);
    mCurrentlyEditing.reset();
    mTextEditorFocusLost.reset();
    mEscapeKeyPressed.reset();
    mReturnKeyPressed.reset();
}

// An editable box that is disabled still takes input if it is set to react to the mouse when
// disabled. A box that is not editable refuses input even when enabled.
bool TextBox::TakesInput() const
{
    return mEditable && (isEnabled() || GetReactToMouseWhenDisabled());
}

// Exactly one of the two texts is shown. With both visible the text would be drawn twice, one copy
// over the other.
void TextBox::ShowEditorOrDrawable(bool editorShown)
{
    mEditor.setVisible(editorShown);
    SetTextDisplay(!editorShown);
}

// Runs once the text part has its loaded style, and copies bounds, colour, font and, if asked for,
// justification to the editor so that both look the same.
void TextBox::UpdateAfterChildrenLoading()
{
    SetTextDisplay(false);
    TextDrawable& text = GetTextPart();
    // A single-line drawing of a multi-line editor's text would lose its line breaks when the two
    // are swapped.
    if (mEditor.isMultiLine() && text.GetDisplayMode() == TextDrawable::kSingleLine)
    {
        text.SetDisplayMode(TextDrawable::kMultiLine);
    }
    // Editor bounds are whole pixels, so the rectangle is rounded outwards: a span from 10.3 to
    // 20.6 becomes 10 to 21 and no text is cut off.
    mEditor.setBounds(text.GetRelativeBounds().getSmallestIntegerContainer());
    mEditor.setColour(juce::TextEditor::textColourId, text.GetColour());
    mEditor.applyColourToAllText(text.GetColour(), true);
    mEditor.applyFontToAllText(text.GetFont(), true);
    if (mJustifyTextEditor)
    {
        const juce::Justification justification(text.GetJustification());
        if (mEditor.getJustificationType() != justification)
        {
            mEditor.setJustification(justification);
            mEditor.repaint();
        }
    }
    if (!mEmptyText.empty())
    {
        SetEmptyText(mEmptyText);
    }
    // A box without a border gets a transparent normal border colour in place of none.
    if (!GetBorder())
    {
        mNormalBorderColour = juce::Colour(kTextBoxUnsetColour);
        SetBorderColour(mNormalBorderColour);
    }
    else
    {
        mNormalBorderColour = GetBorderPart().GetColour();
    }
    // The border is on in both cases, so that ApplyStateColours can show the focus colour by
    // changing the colour alone.
    SetBorder(true);
    // A text given in GUI XML is the box's first text: the editor shows it.
    if (mEditor.isEmpty() && !GetBoxText().empty())
    {
        // false suppresses the change callback: loading a text is not an edit and must not set
        // mEditStartText.
        mEditor.setText(TextBoxJuceText(GetBoxText()), false);
        if (mHideEditorIfNotFocused && !mActive)
        {
            ShowEditorOrDrawable(false);
        }
    }
    // The loaded background becomes the colour to return to, so it is stored before
    // enablementChanged() picks between it and the disabled overlay.
    mBackgroundColour = GetBackground().GetColour();
    enablementChanged();
}

// The base class goes first because it places the text part, whose bounds and font the editor then
// copies.
void TextBox::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    mEditor.setBounds(GetTextPart().GetRelativeBounds().getSmallestIntegerContainer());
    const juce::Font font = GetTextPart().GetFont();
    if (!mEditor.isMultiLine())
    {
        mEditor.setBorder(juce::BorderSize<int>(0));
        // Centres a single line vertically with a top indent: an editor 30 high with a 16.8 font
        // gives (30 - 16) / 2 = 7.
        mEditor.setIndents(4, (mEditor.getHeight() - static_cast<int>(font.getHeight())) / 2);
    }
    mEditor.applyFontToAllText(font, true);
}

// The editor gets the texts as well, since it is the component that holds the keyboard focus
// during an edit.
void TextBox::SetAccessibilityTexts(const std::string& title, const std::string& description,
                                    const std::string& help, bool notify)
{
    mEditor.setTitle(ToJuceString(title));
    mEditor.setDescription(ToJuceString(description));
    mEditor.setHelpText(ToJuceString(help));
    if (notify)
    {
        // The handler may be null. Only the event is skipped then; the texts are already stored.
        if (juce::AccessibilityHandler* handler = mEditor.getAccessibilityHandler())
        {
            handler->notifyAccessibilityEvent(juce::AccessibilityEvent::titleChanged);
        }
    }
    SmartComponent::SetAccessibilityTexts(title, description, help, notify);
}

void TextBox::SetTextColour(juce::Colour colour)
{
    if (GetTextPart().GetColour() != colour)
    {
        ADrawable::SetTextColour(colour);
    }
    // Read back from the text part, so that the editor uses the colour the box really draws with.
    const juce::Colour effective = GetTextPart().GetColour();
    mEditor.setColour(juce::TextEditor::textColourId, effective);
    // The hint's colour is the text colour with its own alpha, so it has to be built again after a
    // change.
    if (!mEmptyText.empty())
    {
        SetEmptyText(mEmptyText);
    }
    mEditor.applyColourToAllText(effective, true);
    repaint();
}

void TextBox::SetFont(const juce::Font& font, bool setSize)
{
    ADrawable::SetFont(font, setSize);
    // Takes the font the text part ended up with, not the argument, to keep the two alike.
    mEditor.applyFontToAllText(GetTextPart().GetFont(), true);
}

// Sets the text from code. It ends a pending edit first, so that neither Escape nor a focus loss
// later refers to typing that this text has replaced.
void TextBox::SetText(std::string_view text)
{
    mEditStartText.reset();
    // The view may point into text that ApplyText replaces, so a copy is taken first.
    const std::string passed(text);
    ApplyText(passed);
    if (GetTextPart().GetEllipsize())
    {
        // ApplyText may show a shortened text; mouseDown uses this copy to bring back the whole
        // one.
        mFullText = passed;
    }
    mEditor.moveCaretToStartOfLine(false);
    GetTooltip().mText = GetBoxText();
}

// Reports the end of an edit: Return and outside clicks pass true, Escape passes false. Listeners
// hear both, but the signal is sent only for true, and not at all if NotifyListeners returns
// false.
void TextBox::NotifyTextValidated(bool validated)
{
    if (!NotifyListeners("onSmartComponentTextEditEnded",
                         [this, validated](DeclarativeUI::ISmartComponentListener& listener)
                         { listener.onSmartComponentTextEditEnded(this, validated); }))
    {
        return;
    }
    if (validated)
    {
        DeclarativeUI::Signals::EmitCatching(getName().toStdString(), "TextValidatedSuccessfully",
                                             &mTextValidatedSuccessfully, GetBoxText());
    }
}

void TextBox::UpdateAccessibleTitle()
{
    mEditor.setTitle(TextBoxJuceText(GetBoxText()));
}

// ApplyText calls this only when the committed text has changed, while the Escape handler calls it
// in any case.
void TextBox::OnTextApplied()
{
    NotifyListeners("onSmartComponentTextChanged",
                    [this](DeclarativeUI::ISmartComponentListener& listener)
                    { listener.onSmartComponentTextChanged(this); });
}

// The common path for new text: filter and store it, refresh the editor, then notify if the stored
// text really changed, and last adjust the height. Listeners run in the middle, so the code after
// them depends on the checker.
void TextBox::ApplyText(const std::string& text)
{
    const std::string previous = GetBoxText();
    if (text != previous)
    {
        GetTextPart().SetText(FilterInputText(text, mDataType));
    }
    // Read back because the filter may have rewritten the text: "1F" in a hex box is stored as
    // "0x1f".
    std::string shown = GetBoxText();
    // While the user types, the editor keeps the raw text. Showing the stored form would change
    // "1F" to "0x1f" under the caret after a single commit.
    if (mEditable && mEditor.hasKeyboardFocus(true))
    {
        shown = text;
    }
    else
    {
        // Cleared first; EllipsizeToFit sets it again if the text still does not fit.
        mTextWasShortened = false;
        if (GetTextPart().GetEllipsize())
        {
            shown = EllipsizeToFit(shown);
        }
    }
    // false keeps the editor from reporting the change. With immediate update, the report would
    // lead to CommitText and back into this method.
    mEditor.setText(TextBoxJuceText(shown), false);
    if (mHideEditorIfNotFocused && !mActive)
    {
        // An inactive box normally shows the drawn text, but an empty one shows the editor,
        // because the editor draws the hint.
        ShowEditorOrDrawable(GetBoxText().empty());
    }
    // Compares stored texts, not the input: "007" over a stored "7" in a decimal box filters to
    // "7", so nobody is notified.
    const std::string current = GetBoxText();
    if (current != previous)
    {
        repaint();
        const juce::Component::BailOutChecker checker(this);
        OnTextApplied();
        if (checker.shouldBailOut())
        {
            return;
        }
        DeclarativeUI::RegistryEntry entry;
        if (GetSignal("TextChanged", entry))
        {
            // This form of any_cast gives null when the entry holds another type, and the signal
            // is then skipped.
            if (auto* const* signal = boost::any_cast<StringSignal*>(&entry.value))
            {
                DeclarativeUI::Signals::EmitCatching(getName().toStdString(), "TextChanged",
                                                     *signal, current);
                if (checker.shouldBailOut())
                {
                    return;
                }
            }
        }
    }
    if (mFitToText)
    {
        FitHeightToText(shown, 30);
    }
}

void TextBox::CommitText()
{
    ApplyText(EditorText());
}

// Turns input into the form to store. Text types go through the character and length rules; number
// types are parsed and written again, so "007" becomes "7" and "12ab" becomes "12" in a decimal
// box.
std::string TextBox::FilterInputText(const std::string& text, TextBoxDataType dataType)
{
    if (text.empty())
    {
        return {};
    }
    if (!IsNumberType(dataType))
    {
        // With no filter installed, or with one meant for typing alone, text set by code is stored
        // unchanged.
        if (mEditor.getInputFilter() == nullptr || mRestrictTypedTextOnly)
        {
            return text;
        }
        // As if typed into an empty editor.
        juce::String filtered = TextBoxJuceText(text);
        // An empty list must be handled apart: retainCharacters with an empty list would remove
        // everything, while here it means that all characters are allowed.
        filtered = mFilterRemoves ? filtered.removeCharacters(mFilterCharacters)
                                  : (mFilterCharacters.isEmpty()
                                         ? filtered
                                         : filtered.retainCharacters(mFilterCharacters));
        // A limit of 0 or below means no limit; a limit of 3 turns "abcdef" into "abc".
        if (mFilterMaxLength > 0)
        {
            filtered = filtered.substring(0, mFilterMaxLength);
        }
        return filtered.toStdString();
    }
    const bool hex = dataType == TextBoxDataType::kHex;
    const TextBoxNumber number = ReadTextBoxNumber(text, hex);
    if (!number.mHasDigits)
    {
        CLog::Log("gui", LogLevel::Error, __FILE_NAME__, ":", __LINE__, " [FilterInputText] ",
                  "the text entered in textbox is non ", hex ? "hexa" : "", "decimal : ", text);
        // Text without digits, such as "abc" in a decimal box, empties the box and leaves an error
        // in the log.
        return {};
    }
    // The value is already clamped, so this only logs: 5000000000 is stored as 4294967295.
    if (number.mTooBig)
    {
        CLog::Log("gui", LogLevel::Warning, "the integer entered in textbox is too big : ", text,
                  ".");
    }
    return WriteTextBoxNumber(number.mValue, hex);
}

// Shortens text to the editor's width and ends it with "...". The committed text stays whole; only
// the returned copy is cut.
std::string TextBox::EllipsizeToFit(const std::string& text)
{
    const juce::Font font = GetTextPart().GetFont();
    const float width = static_cast<float>(mEditor.getWidth());
    const juce::String full = TextBoxJuceText(text);
    const auto fits = [&](int length)
    { return std::ceil(font.getStringWidthFloat(full.substring(0, length))) <= width; };
    if (full.isEmpty() || fits(full.length()))
    {
        return text;
    }
    // The longest start that fits, found by halving: a start's width grows with its length, so
    // this is the cut that dropping one character at a time reaches, in log2(length) measures.
    int fitting = 0;
    // The loop keeps two facts: a start of length fitting fits, and one of length tooWide does
    // not, as the test above showed for the full length. With 10 characters of which 6 fit, it
    // tries 5, 7 and 6 and stops at 6 and 7.
    int tooWide = full.length();
    while (tooWide - fitting > 1)
    {
        const int middle = fitting + (tooWide - fitting) / 2;
        if (fits(middle))
        {
            fitting = middle;
        }
        else
        {
            tooWide = middle;
        }
    }
    // Three characters make way for the dots, so a fitting "abcdef" becomes "abc...". If three or
    // fewer fit, only the dots remain.
    const juce::String shown = full.substring(0, fitting).dropLastCharacters(3) + "...";
    mTextWasShortened = true;
    return shown.toStdString();
}

// The hint is kept in mEmptyText as well, so SetTextColour can build it again in a new colour.
void TextBox::SetEmptyText(const std::string& text)
{
    mEmptyText = text;
    mEditor.setTextToShowWhenEmpty(TextBoxJuceText(text),
                                   GetTextPart().GetColour().withAlpha(kEmptyTextAlpha));
}

// Keeps the installed filter, which acts on typing, and the fields FilterInputText uses for text
// set by code in step. Changing one without the other would make the two accept different text.
void TextBox::SetInputRestrictions(int32_t maxLength, const juce::String& allowedCharacters)
{
    mFilterCharacters = allowedCharacters;
    mFilterRemoves = false;
    mFilterMaxLength = maxLength;
    TextInputFilter::Install(mEditor, maxLength, allowedCharacters);
}

// Switching editing off first commits what is in the editor and deactivates the box, so typed text
// is not lost. The colours are refreshed last, since they depend on mEditable.
void TextBox::SetEditable(bool editable)
{
    mUserEdit = false;
    if (!editable)
    {
        CommitText();
        SetActive(false);
    }
    mUserEdit = true;
    mEditor.setEnabled(editable);
    mEditable = editable;
    enablementChanged();
}

// Switches the look and the visible part, then sends CurrentlyEditing with 1 or 0, also when the
// state is the same as before. It does not commit text itself, so callers that end an edit call
// CommitText first.
void TextBox::SetActive(bool active)
{
    mActive = active;
    ApplyStateColours(active);
    if (mHideEditorIfNotFocused)
    {
        const bool empty = mEditor.isEmpty();
        ShowEditorOrDrawable(active || empty);
        // The editor of an empty box stays visible for the hint, so its focus must be given up
        // explicitly, or the caret would remain in an inactive box.
        if (!active && empty && mEditor.hasKeyboardFocus(true))
        {
            mEditor.giveAwayKeyboardFocus();
        }
    }
    if (active && mSelectAllOnActivate)
    {
        GrabFocusAndSelectAll();
    }
    EmitOwn("CurrentlyEditing", mCurrentlyEditing, active ? 1 : 0);
}

// Changes colours only and leaves mActive alone, so focusOfChildComponentChanged can follow the
// focus without starting or ending an edit.
void TextBox::ApplyStateColours(bool active)
{
    if (active)
    {
        SetBorderColour(mFocusedBorderColour);
        // With no focus colour set, the caret takes the text colour; the unset colour would make
        // it invisible.
        const bool set = mFocusedBorderColour.getARGB() != kTextBoxUnsetColour;
        mEditor.setColour(juce::CaretComponent::caretColourId,
                          set ? mFocusedBorderColour : GetTextPart().GetColour());
    }
    else
    {
        SetBorderColour(mNormalBorderColour);
    }
    repaint();
}

// Tells listeners about the focus before taking it, and gives up if one of them deletes the box.
// Then it focuses the editor and selects its whole text.
void TextBox::GrabFocusAndSelectAll()
{
    const juce::Component::BailOutChecker checker(this);
    if (!NotifyListeners("onSmartComponentFocusGained",
                         [this](DeclarativeUI::ISmartComponentListener& listener)
                         { listener.onSmartComponentFocusGained(this); }) ||
        checker.shouldBailOut())
    {
        return;
    }
    UpdateAccessibleTitle();
    // The editor normally refuses focus, so this is lifted for the grab and put back afterwards. A
    // disabled editor ends up refusing it in any case.
    const bool wanted = mEditor.getWantsKeyboardFocus();
    mEditor.setWantsKeyboardFocus(true);
    mEditor.grabKeyboardFocus();
    mEditor.setWantsKeyboardFocus(wanted && mEditor.isEnabled());
    // Puts the caret at the start without a selection, then extends the selection to the end,
    // which selects everything.
    mEditor.setCaretPosition(0);
    mEditor.moveCaretToEnd(true);
}

void TextBox::MoveCaretToEnd()
{
    if (TakesInput())
    {
        mEditor.moveCaretToEnd(false);
        repaint();
    }
}

// Commits and reports a changed edit after a click outside. True means that this was done and the
// box may be gone; false leaves the rest to the caller.
bool TextBox::EndEditOnOutsideClick()
{
    if (!mEndEditOnFocusLoss || !mEditor.isEnabled() || !mEditStartText.has_value())
    {
        return false;
    }
    const bool changed = *mEditStartText != EditorText();
    // Cleared before committing, so that a focus loss caused by SetActive finds no open edit and
    // does not report the same text again.
    mEditStartText.reset();
    if (!changed)
    {
        return false;
    }
    const juce::Component::BailOutChecker checker(this);
    CommitText();
    SetActive(false);
    if (checker.shouldBailOut())
    {
        return true;
    }
    NotifyTextValidated(true);
    return true;
}

// Without focus in the editor there is nothing to commit, so only the caret moves. Neither case
// reports the text as validated.
void TextBox::CommitAndDeactivate()
{
    if (mEditor.hasKeyboardFocus(true))
    {
        CommitText();
        SetActive(false);
        return;
    }
    mEditor.moveCaretToEnd(false);
}

void TextBox::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    GuardCallback("mouseDown",
                  [this, &event]
                  {
                      if (!TakesInput())
                      {
                          return;
                      }
                      // With mDontEditOnSimpleClick set, a single click does not open the box but
                      // still works inside one that a double click has opened.
                      const bool activates = !mDontEditOnSimpleClick || mActive;
                      // A box that a single click does not open leaves the focus alone, so
                      // that typing does not go into a box that is not editing.
                      if (activates && isShowing())
                      {
                          GrabFocusAndSelectAll();
                      }
                      // Brings back the whole text before the click is passed on, so the caret
                      // lands in the text to be edited. It comes after the focus grab because
                      // ApplyText shortens the text again unless the editor has the focus.
                      if (GetTextPart().GetEllipsize() && mTextWasShortened)
                      {
                          ApplyText(mFullText);
                      }
                      SetActive(activates);
                      // The editor does not receive clicks itself, so the event is handed over in
                      // the editor's coordinates to place the caret.
                      mEditor.mouseDown(event.getEventRelativeTo(&mEditor));
                      repaint();
                  });
}

void TextBox::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    GuardCallback("mouseDrag",
                  [this, &event]
                  {
                      if (TakesInput() && !mEditor.isReadOnly() && mEditor.isCaretVisible() &&
                          mEditor.isEnabled() && mEditor.getParentComponent() != nullptr &&
                          mEditor.getParentComponent()->isShowing())
                      {
                          mEditor.mouseDrag(event.getEventRelativeTo(&mEditor));
                      }
                  });
}

// Opens the box even when single clicks do not, setting the active state by hand instead of
// through SetActive.
void TextBox::mouseDoubleClick(const juce::MouseEvent& event)
{
    SmartComponent::mouseDoubleClick(event);
    GuardCallback("mouseDoubleClick",
                  [this]
                  {
                      if (!TakesInput())
                      {
                          return;
                      }
                      mActive = true;
                      ApplyStateColours(true);
                      if (mHideEditorIfNotFocused)
                      {
                          ShowEditorOrDrawable(true);
                      }
                      if (mSelectAllOnActivate)
                      {
                          GrabFocusAndSelectAll();
                      }
                      EmitOwn("CurrentlyEditing", mCurrentlyEditing, 1);
                      // Selects from the start of the caret's line to the end of the text, which
                      // is everything in a single-line box.
                      mEditor.moveCaretToStartOfLine(false);
                      mEditor.moveCaretToEnd(true);
                      repaint();
                  });
}

void TextBox::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // A component that does not use a wheel event passes it to its parent, here this box. The
    // guard stops that return trip from going round endlessly.
    if (mWheelGuard)
    {
        return;
    }
    juce::Component::mouseWheelMove(event, wheel);
    if (mShowScrollbar)
    {
        mWheelGuard = true;
        mEditor.mouseWheelMove(event.getEventRelativeTo(&mEditor), wheel);
        mWheelGuard = false;
    }
}

void TextBox::enablementChanged()
{
    GuardCallback(
        "enablementChanged",
        [this]
        {
            // The exact opposite of TakesInput: the overlay shows whenever the box refuses input.
            const bool disabled = !mEditable || (!isEnabled() && !GetReactToMouseWhenDisabled());
            SetBackgroundColour(disabled ? GetDisabledOverlayColour() : mBackgroundColour);
        });
    SmartComponent::enablementChanged();
}

// When the box itself gets the focus, for example by keyboard, it starts an edit and hands the
// focus to the editor.
void TextBox::focusGained(FocusChangeType cause)
{
    GuardCallback("focusGained",
                  [this]
                  {
                      if (!mActivateOnFocus)
                      {
                          return;
                      }
                      if (mHideEditorIfNotFocused && isVisible() && mEditor.hasKeyboardFocus(true))
                      {
                          GrabFocusAndSelectAll();
                          return;
                      }
                      mActive = true;
                      EmitOwn("CurrentlyEditing", mCurrentlyEditing, 1);
                      // The editor has to be visible before the grab, because JUCE gives no focus
                      // to a hidden component.
                      ShowEditorOrDrawable(true);
                      GrabFocusAndSelectAll();
                  });
    SmartComponent::focusGained(cause);
}

void TextBox::focusOfChildComponentChanged(FocusChangeType)
{
    GuardCallback("focusOfChildComponentChanged",
                  [this]
                  {
                      if (TakesInput() && mEditor.hasKeyboardFocus(true))
                      {
                          ApplyStateColours(true);
                          return;
                      }
                      ApplyStateColours(false);
                      // Setting the caret to the place it already has drops the selection, so no
                      // highlighted text stays behind in an unfocused box.
                      mEditor.setCaretPosition(mEditor.getCaretPosition());
                  });
}

std::unique_ptr<juce::AccessibilityHandler> TextBox::createAccessibilityHandler()
{
    return std::make_unique<TextBoxAH>(*this);
}

// Runs for typing and for the setText calls that pass true, but not for ApplyText, which passes
// false.
void TextBox::textEditorTextChanged(juce::TextEditor&)
{
    GuardCallback("textEditorTextChanged",
                  [this]
                  {
                      // The committed text before the first key of an edit: what Escape gives
                      // back and what tells a focus loss whether anything was typed.
                      if (mEndEditOnFocusLoss && !mEditStartText.has_value())
                      {
                          mEditStartText = GetBoxText();
                      }
                      // Keeps the full text current during typing, so a later click on a shortened
                      // text brings back this one and not an older one.
                      if (mImmediateTextUpdate || GetTextPart().GetEllipsize())
                      {
                          mFullText = EditorText();
                      }
                      // Commits each key as it is typed. Without immediate update the text waits
                      // in the editor until Return, a focus loss or another commit.
                      if (mImmediateTextUpdate)
                      {
                          CommitText();
                      }
                  });
}

bool TextBox::keyPressed(const juce::KeyPress& key)
{
    // The editor passes Return on after its listener has handled it. Returning false lets the
    // parents see the key while the base class does not act on it a second time.
    const bool editorAnswers = key.getKeyCode() == juce::KeyPress::returnKey &&
                               mEditor.hasKeyboardFocus(false) && mEditor.isEnabled() &&
                               !mEditor.getReturnKeyStartsNewLine();
    if (editorAnswers)
    {
        return false;
    }
    return SmartComponent::keyPressed(key);
}

void TextBox::textEditorReturnKeyPressed(juce::TextEditor&)
{
    GuardCallback("textEditorReturnKeyPressed",
                  [this]
                  {
                      // In a box where Return starts a new line, the key belongs to the text and
                      // ends nothing.
                      if (!mEditor.isEnabled() || mEditor.getReturnKeyStartsNewLine())
                      {
                          return;
                      }
                      if (mForceEmptyText && mEditor.isEmpty())
                      {
                          // An emptied box takes the hint as its real text, which the commit below
                          // then stores.
                          mEditor.setText(TextBoxJuceText(mEmptyText), true);
                      }
                      const juce::Component::BailOutChecker checker(this);
                      // Cleared before the commit and the deactivation, so that a focus loss they
                      // cause does not report this edit again.
                      mEditStartText.reset();
                      CommitText();
                      SetActive(false);
                      // The order is fixed: the text change, CurrentlyEditing 0, this signal, the
                      // end of the edit, and last the Return listeners. The checker is asked
                      // between them because each may delete the box.
                      EmitOwn("ReturnKeyPressed", mReturnKeyPressed);
                      if (checker.shouldBailOut())
                      {
                          return;
                      }
                      NotifyTextValidated(true);
                      if (checker.shouldBailOut())
                      {
                          return;
                      }
                      NotifyListeners("onSmartComponentReturnKey",
                                      [this](DeclarativeUI::ISmartComponentListener& listener)
                                      { listener.onSmartComponentReturnKey(this); });
                  });
}

void TextBox::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    GuardCallback("textEditorEscapeKeyPressed",
                  [this]
                  {
                      if (!mEditor.isEnabled())
                      {
                          return;
                      }
                      const juce::Component::BailOutChecker checker(this);
                      if (mEditStartText.has_value())
                      {
                          // Typing committed each key: Escape brings back the text before them.
                          const std::string before = *mEditStartText;
                          // Copied and cleared first, because ApplyText calls listeners and the
                          // edit must count as over by then.
                          mEditStartText.reset();
                          ApplyText(before);
                      }
                      // Also covers an edit without a remembered start: typing that was never
                      // committed is replaced by the committed text.
                      mEditor.setText(TextBoxJuceText(GetBoxText()), false);
                      OnTextApplied();
                      if (checker.shouldBailOut())
                      {
                          return;
                      }
                      SetActive(false);
                      EmitOwn("EscapeKeyPressed", mEscapeKeyPressed);
                      if (checker.shouldBailOut())
                      {
                          return;
                      }
                      NotifyTextValidated(false);
                  });
}

void TextBox::textEditorFocusLost(juce::TextEditor&)
{
    GuardCallback("textEditorFocusLost",
                  [this]
                  {
                      const juce::Component::BailOutChecker checker(this);
                      juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
                      // Focus that moves to the box itself or to another of its children has not
                      // left the box. If nothing has the focus, it has left.
                      const bool left = focused != this && !isParentOf(focused);
                      // Must be worked out before the hint is filled in and the text committed, as
                      // both can change the editor's text.
                      const bool edited = mEditor.isEnabled() && mEditStartText.has_value() &&
                                          *mEditStartText != EditorText();
                      if (left)
                      {
                          // Set before CommitText, since ApplyText swaps a hidden editor for the
                          // drawn text only when the box is not active.
                          mActive = false;
                          EmitOwn("CurrentlyEditing", mCurrentlyEditing, 0);
                          if (checker.shouldBailOut())
                          {
                              return;
                          }
                      }
                      if (mForceEmptyText && mEditor.isEmpty())
                      {
                          mEditor.setText(TextBoxJuceText(mEmptyText), true);
                      }
                      CommitText();
                      if (checker.shouldBailOut())
                      {
                          return;
                      }
                      // When the focus stays inside the box the edit goes on, so the start text is
                      // kept for Escape.
                      if (left)
                      {
                          mEditStartText.reset();
                      }
                      // Reports the text if a caller asked for it through the flag, or if the user
                      // left after a real change: a start of "5" and an editor holding "7" is
                      // reported, "5" and "5" is not. The flag works once and is cleared after the
                      // report.
                      if (mCommitOnFocusLost || (mEndEditOnFocusLoss && left && edited))
                      {
                          NotifyTextValidated(true);
                          if (checker.shouldBailOut())
                          {
                              return;
                          }
                          mCommitOnFocusLost = false;
                      }
                      EmitOwn("TextEditorFocusLost", mTextEditorFocusLost);
                  });
}

bool TextBox::CreateSlotOnDemand(const std::string& name)
{
    // A slot's failure is logged; the box keeps its state.
    const auto guarded = [this, name](auto body)
    {
        // Captures name and body by value, because the slot is called long after this method has
        // returned.
        return [this, name, body](auto... args)
        {
            try
            {
                body(args...);
            }
            catch (const std::exception& error)
            {
                CLog::Log("gui", LogLevel::Error, "[TextBox] ", getName().toStdString(), ": slot ",
                          name, " failed: ", error.what());
            }
        };
    };
    if (name == "SetTextBoxText")
    {
        RegisterSlot<void(const std::string&)>(
            name, guarded([this](const std::string& text) { SetText(text); }));
        return true;
    }
    if (name == "SetEditable")
    {
        RegisterSlot<void(int)>(name, guarded([this](int value) { SetEditable(value != 0); }));
        return true;
    }
    // Any non-zero value opens the box and 0 closes it, through SetActive.
    if (name == "OpenEditor")
    {
        RegisterSlot<void(int)>(name, guarded([this](int value) { SetActive(value != 0); }));
        return true;
    }
    return SmartComponent::CreateSlotOnDemand(name);
}

bool TextBox::CreateSignalOnDemand(const std::string& name)
{
    const auto make = [this, &name](auto& holder)
    {
        // An existing signal is kept, so asking for the same name twice does not drop earlier
        // connections.
        if (holder == nullptr)
        {
            holder = std::make_unique<typename std::decay_t<decltype(holder)>::element_type>();
        }
        // The registry gets a plain pointer while the holder member keeps ownership.
        RegisterSignal(name, holder.get());
        return true;
    };
    if (name == "ReturnKeyPressed")
    {
        return make(mReturnKeyPressed);
    }
    if (name == "EscapeKeyPressed")
    {
        return make(mEscapeKeyPressed);
    }
    if (name == "TextEditorFocusLost")
    {
        return make(mTextEditorFocusLost);
    }
    if (name == "CurrentlyEditing")
    {
        return make(mCurrentlyEditing);
    }
    return SmartComponent::CreateSignalOnDemand(name);
}

const AttributeList& TextBox::GetClassAttributeList()
{
    // Built once, on first use, from a copy of the base class's list, and shared by all text
    // boxes. The accessors therefore take the box as a parameter and capture nothing.
    static const AttributeList table = []
    {
        using T = TextBox;
        AttributeList list = SmartComponent::GetClassAttributeList();
        list.SetName("textbox");
        // The getter and the setter look at different things: a disabled box can read as not
        // editable although mEditable is true, while the setter compares with mEditable itself.
        list.AddBoolAccessors<T>(
            "editable", false, [](const T& t) { return t.TakesInput(); },
            [](T& t, bool value)
            {
                if (t.mEditable != value)
                {
                    t.SetEditable(value);
                }
            });
        list.AddBoolAccessors<T>(
            "show-scrollbar", false, [](const T& t) { return t.mShowScrollbar; },
            [](T& t, bool value)
            {
                t.mShowScrollbar = value;
                t.mEditor.setScrollbarsShown(value);
            });
        list.AddColourAccessors<T>(
            "highlight-color",
            [](const T& t) { return t.mEditor.findColour(juce::TextEditor::highlightColourId); },
            [](T& t, juce::Colour value)
            { t.mEditor.setColour(juce::TextEditor::highlightColourId, value); });
        list.AddColourAccessors<T>(
            "highlighted-text-color",
            [](const T& t)
            { return t.mEditor.findColour(juce::TextEditor::highlightedTextColourId); },
            [](T& t, juce::Colour value)
            { t.mEditor.setColour(juce::TextEditor::highlightedTextColourId, value); });
        list.AddColourAccessors<T>(
            "focused-border-color", [](const T& t) { return t.mFocusedBorderColour; },
            [](T& t, juce::Colour value)
            {
                if (t.mFocusedBorderColour != value)
                {
                    t.mFocusedBorderColour = value;
                    // Applies the colour at once, so a box that is being edited changes its border
                    // without waiting for the next focus change.
                    t.ApplyStateColours(t.mActive);
                }
            });
        // The second argument is word wrap, which is switched together with multi-line mode, as in
        // the constructor.
        list.AddBoolAccessors<T>(
            "multiline", false, [](const T& t) { return t.mEditor.isMultiLine(); },
            [](T& t, bool value) { t.mEditor.setMultiLine(value, value); });
        list.AddBoolAccessors<T>(
            "return-starts-new-line", false,
            [](const T& t) { return t.mEditor.getReturnKeyStartsNewLine(); },
            [](T& t, bool value) { t.mEditor.setReturnKeyStartsNewLine(value); });
        list.AddBoolAccessors<T>(
            "immediate-text-update", true, [](const T& t) { return t.mImmediateTextUpdate; },
            [](T& t, bool value) { t.mImmediateTextUpdate = value; });
        list.AddStringAccessors<T>(
            "empty-text", "", [](const T& t) -> const std::string& { return t.mEmptyText; },
            [](T& t, std::string_view value)
            {
                if (t.mEmptyText != value)
                {
                    t.SetEmptyText(std::string(value));
                    t.repaint();
                }
            });
        list.AddIntAccessors<T>(
            "discrete-offset", 0, [](const T& t) { return t.mDiscreteOffset; },
            [](T& t, int32_t value) { t.mDiscreteOffset = value; });
        return list;
    }();
    return table;
}

const AttributeList& TextBox::GetAttributeList() const
{
    return GetClassAttributeList();
}
} // namespace Kestavo::JuceKestavoLib
