// The text slider's data: construction, attribute reading, the shown text, the numeric items, the
// typing states with the inline editor, the mouse and the slots. Its painting is in
// TextSliderPaint.cpp, its attribute table in TextSliderAttributeList.cpp.

#include "widgets/sliders/views/TextSlider.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/SmartComponentDispatch.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/AFont.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/TextInputFilter.h"
#include "math/FloatToString.h"
#include "widgets/sliders/SliderColours.h"
#include "widgets/sliders/views/ViewAttributeReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Shared by the lookup and the error texts in SetViewAttributes. The walk over repeated attributes
// passes its data and size separately, so no terminator is relied on there.
constexpr std::string_view kTextForValue = "text-for-value";
/** U+EA4A of the symbol font, in UTF-8: the default arrow glyph. */
constexpr const char* kArrowGlyph = "\xEE\xA9\x8A";

/** A number as a typed or item text holds it, read in the C locale from its start (the rest is
    ignored); std::invalid_argument when no number starts it, std::out_of_range when it does not
    fit a float. */
float ParseLeadingNumber(std::string_view text)
{
    // Parsed as a double first, so a number too large for a float is still seen as a number:
    // "1e39" fits a double but is reported as out of range, while "-" alone is an invalid
    // argument.
    double value = 0.0;
    // from_chars ignores the locale and skips neither leading spaces nor a "+". It stops at the
    // first character that can't continue the number, so "12-34" yields 12.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range ||
        (error == std::errc() && std::fabs(value) > std::numeric_limits<float>::max()))
    {
        throw std::out_of_range("std::out_of_range");
    }
    if (error != std::errc())
    {
        throw std::invalid_argument("std::invalid_argument");
    }
    return static_cast<float>(value);
}

/** The value of an item name made only of number characters; none when it reads as no number. */
std::optional<float> ItemNumber(const std::string& name)
{
    // An empty name passes this test, since it holds no foreign character. The parser below then
    // rejects it, so it still ends as no number.
    if (name.find_first_not_of(TextSlider::kNumericCharacters) != std::string::npos)
    {
        return std::nullopt;
    }
    try
    {
        return ParseLeadingNumber(name);
    }
    catch (const std::exception&)
    {
        // A name such as "-" or "." has permitted characters but no value. The exception becomes
        // an empty result, so callers can test a whole item list without handling errors.
        return std::nullopt;
    }
}
} // namespace

// The editor exists from construction on, as a hidden child that takes neither clicks nor focus.
// It can still be handed keys by keyPressed, and its listener calls then drive the change to
// editing. The password character 0 leaves typed text readable.
TextSlider::TextSlider(const std::string& name, const ISliderAttribute& attributes,
                       DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<int32_t>& paramIds)
    : ISlider(name, attributes, generator, paramIds)
    , mEditor(std::make_unique<juce::TextEditor>(juce::String(), juce::juce_wchar(0)))
{
    // A text slider's parameter tooltip pops up only when "param-tooltip-popup" asks for it.
    SetTooltipAsPopup(false);
    setWantsKeyboardFocus(true);
    mEditor->addListener(this);
    mEditor->setVisible(false);
    mEditor->setInterceptsMouseClicks(false, false);
    mEditor->setWantsKeyboardFocus(false);
    mEditor->setCaretVisible(false);
    addChildComponent(*mEditor);
    // The callback captures this, so it must not be reachable once the view is gone; the
    // destructor unregisters the listener for that reason.
    mDesktopListener.mOnDown = [this](const juce::MouseEvent& event) { OnDesktopMouseDown(event); };
}

TextSlider::~TextSlider()
{
    // The desktop keeps a plain pointer to mDesktopListener, a member. It has to be removed before
    // the members are destroyed, or the next press anywhere would call into freed memory.
    StopListening();
    mEditor->removeListener(this);
}

// Attributes.

void TextSlider::SetViewAttributes(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const std::string title = getName().toStdString();
    const ViewAttributeReader read(node, shared, title);
    // Kept so that the "SetArrowsColor" slot can later resolve colour texts with the same context
    // as the attributes.
    mShared = &shared;

    read.Bool("display-mapping", mDisplayMapping);
    // With the mapping off, the unit and precision entries are not read and keep their current
    // values. Switching the mapping on later through the "DisplayMapping" slot doesn't read them
    // either.
    if (mDisplayMapping)
    {
        read.Bool("display-unit", mDisplayUnit);
        read.Text("unit", mUnit);
        read.Bool("adapt-precision", mAdaptPrecision);
    }
    read.Bool("display-param-text", mDisplayParamText);
    read.Bool("display-tooltip", mDisplayTooltip, false);
    int32_t precision = 3;
    read.Int("precision-displayed", precision);
    mPrecision = precision;

    // Every occurrence on the element, from the first one found (on the element, else on its
    // style) on, in document order.
    for (const XmlAttribute* entry = read.Find(kTextForValue); entry != nullptr;
         entry = entry->next_attribute(kTextForValue.data(), kTextForValue.size()))
    {
        const std::string value = AttributeText(entry);
        // The first ";" splits the entry, so the text may hold further ones: "0.5;a;b" maps 0.5 to
        // "a;b". Constants are resolved in both halves, but the split comes first.
        const size_t split = value.find(';');
        if (split == std::string::npos)
        {
            KESTAVO_THROW(std::string(kTextForValue) + " attribute malformed in " + title +
                          ". Should be 'value_in_float;text'.");
        }
        const std::string key = shared.ResolveConstant(value.substr(0, split));
        const double number = shared.EvaluateExpression(key);
        // The number becomes a key of an ordered map. A NaN has no place in that order and would
        // break lookups, so it is refused before the insertion.
        if (!std::isfinite(number))
        {
            KESTAVO_THROW(title + ": attribute " + std::string(kTextForValue) +
                          " is not a finite number: " + key);
        }
        // A later entry for the same number replaces the earlier text. The key is narrowed to
        // float because BuildText looks it up with the float view value, by exact match.
        mTextForValue[static_cast<float>(number)] = shared.ResolveConstant(value.substr(split + 1));
    }

    read.Real("span-height", mSpanHeight);
    read.Bool("rounded-span", mRoundedSpan, false);
    read.Bool("bipolar-span-equal-thickness", mBipolarSpanEqualThickness, false);
    read.Bool("value-marker", mValueMarker, false);
    read.Bool("fuzzy-marker-span", mFuzzyMarkerSpan);
    read.Bool("kbd-editable", mKbdEditable);
    // Without "kbd-editable" the view also stops asking for the keyboard focus, which undoes the
    // setting made in the constructor.
    setWantsKeyboardFocus(mKbdEditable);

    bool arrows = false;
    read.Bool("display-arrows", arrows);
    if (arrows)
    {
        mDisplayArrows = true;
        mArrowsColour = ReadColourAttribute("arrows-color", node, read.GetStyle(), shared, "");
        mArrowsHoverColour = juce::Colour(kUnsetColour);
        read.Colour("arrows-hover-color", mArrowsHoverColour);
        // An unset hover colour means no separate hover state for the arrows, so no repaint on
        // mouse activity is requested for them.
        if (mArrowsHoverColour.getARGB() != kUnsetColour)
        {
            SetRepaintsOnMouseActivity(true);
        }
        mArrowIcon = kArrowGlyph;
        read.Text("arrow-icon", mArrowIcon);
        // A negative size is the marker for "as tall as the component", which ArrowsHeight
        // resolves when asked, so it follows later size changes.
        mArrowsSize = -1.0f;
        read.Real("arrows-size", mArrowsSize);
        std::string font = "Kestavo.ttf";
        read.Text("arrows-font", font);
        mArrowsFont = AFont::GetInstance().GetFont(font);
    }
    read.Text("text-prefix", mTextPrefix);
    read.Bool("show-text-editor-on-click", mShowTextEditorOnClick, false);
    LayoutTextForArrows();
}

void TextSlider::SetAttributes(const XmlNode* node, const XmlNode* style,
                               DeclarativeUI::SShared& shared)
{
    ISlider::SetAttributes(node, style, shared);
    // A hover text colour that already differs from the normal one is kept, and "text-color-hover"
    // isn't looked up at all.
    if (GetHoverLook().GetTextPart().GetColour() != GetTextPart().GetColour())
    {
        return;
    }
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle("text-color-hover", node, style);
    if (attribute == nullptr)
    {
        return;
    }
    const juce::Colour colour = ParseColourAttribute(attribute, shared);
    if (colour.getARGB() != kUnsetColour)
    {
        GetHoverLook().SetTextColour(colour);
        SetRepaintsOnMouseActivity(true);
    }
}

void TextSlider::UpdateAfterChildrenLoading()
{
    // The flag keeps the slots from being registered again should this method run more than once;
    // the rest of the method is repeated each time.
    if (!mSlotsRegistered)
    {
        mSlotsRegistered = true;
        RegisterSlot<void(int)>("DisplayMapping",
                                [this](int on)
                                {
                                    mDisplayMapping = on > 0;
                                    // NaN compares unequal to every value, itself included.
                                    // Passing it as the previous value therefore forces the text
                                    // to be rebuilt although the parameter hasn't moved.
                                    RefreshText(GetPaintedParamId(),
                                                std::numeric_limits<float>::quiet_NaN());
                                });
        RegisterSlot<void(const std::string&)>(
            "SetArrowsColor",
            [this](const std::string& text)
            {
                // A colour slot runs from a GUI action: a bad text keeps the colour.
                try
                {
                    mArrowsColour = mShared != nullptr ? ParseColourValue(*mShared, text)
                                                       : ParseColourTextOrThrow(text);
                }
                catch (const std::exception& error)
                {
                    CLog::Log(kGui, LogLevel::Error, getName().toStdString(),
                              ": SetArrowsColor: ", error.what());
                    return;
                }
                repaint();
            });
    }
    UpdateCursor();
    // Brings the view to the idle state whatever came before: the editor is hidden and emptied,
    // the text is shown and the selection is dropped.
    SetEditing(false);

    const juce::Colour text = GetTextPart().GetColour();
    TextInputFilter::Install(*mEditor, kEditorMaxLength, kNumericCharacters);
    mEditor->setColour(juce::TextEditor::backgroundColourId, juce::Colour(kUnsetColour));
    mEditor->setColour(juce::TextEditor::textColourId, text);
    mEditor->setColour(juce::TextEditor::highlightColourId, text);
    mEditor->setColour(juce::CaretComponent::caretColourId, text);
    mEditor->setColour(juce::TextEditor::outlineColourId, text);
    mEditor->setColour(juce::TextEditor::focusedOutlineColourId, text);
    // The selection is drawn inverted: its highlight has the text's colour, so the selected
    // characters take the background's colour to stay readable.
    mEditor->setColour(juce::TextEditor::highlightedTextColourId, GetBackground().GetColour());
    mEditor->setColour(juce::TextEditor::shadowColourId, juce::Colour(kUnsetColour));
    const int justification = GetTextPart().GetJustification();
    if (mEditor->getJustificationType().getFlags() != justification)
    {
        mEditor->setJustification(juce::Justification(justification));
    }
    // The editor is empty at this point. The second argument also makes this the font for text
    // entered later.
    mEditor->applyFontToAllText(GetTextPart().GetFont(), true);

    DetectNumericItems();
    if (mValueMarker)
    {
        const juce::Rectangle<float> area = GetTextPart().GetRelativeBounds();
        // The half height is rounded up: a view 25 high gives the text 13, one 24 high gives 12.
        // It is taken from the component and not from the old area, so repeating the step doesn't
        // shrink the text further.
        GetTextPart().SetRelativeBounds(
            area.withHeight(static_cast<float>(std::max(0, (getHeight() + 1) / 2))));
    }
    LayoutTextForArrows();
    // The attribute pass reads the look after the slider was made, which drops the text shown
    // then.
    RefreshText(GetPaintedParamId(), std::numeric_limits<float>::quiet_NaN());
}

// Computes the width from the component's size and the text's left edge, never from the old width,
// so it can run repeatedly with the same result. SetViewAttributes and UpdateAfterChildrenLoading
// both call it.
void TextSlider::LayoutTextForArrows()
{
    // Without a size yet the text keeps its area: the layout after loading the children places
    // it.
    if (!mDisplayArrows || getWidth() <= 0 || getHeight() <= 0)
    {
        return;
    }
    const float a = ArrowsHeight();
    const juce::Rectangle<float> area = GetTextPart().GetRelativeBounds();
    // With a view 100 wide and 20 high, no "arrows-size" and a text starting at x = 4, half the
    // glyph is 10 and the text gets 100 - 10 - 4 = 86. The lower bound of 0 covers a glyph or left
    // edge that leaves no room.
    const float width =
        std::max(0.0f, static_cast<float>(getWidth() - static_cast<int>(a * 0.5f)) - area.getX());
    GetTextPart().SetRelativeBounds(area.withWidth(width));
}

float TextSlider::ArrowsHeight() const
{
    // A given "arrows-size" is multiplied by the render scale; the component's own height is used
    // as it is.
    return mArrowsSize < 0.0f ? static_cast<float>(getHeight()) : GetRenderScale() * mArrowsSize;
}

// The shown text.

void TextSlider::UpdateViewFromModel(int32_t id)
{
    // Taken before the base class refreshes, because that refresh may change the shown value.
    // RefreshText needs the old one to tell whether the text has to be rebuilt.
    const float previous = GetShownViewValue();
    ISlider::UpdateViewFromModel(id);
    RefreshText(id, previous);
}

void TextSlider::SetParamToPaint(size_t index)
{
    // The base class switches the painted parameter first, since the steps below ask for its id.
    // An index past the entries leaves text and item flags untouched.
    ISlider::SetParamToPaint(index);
    if (index >= GetEntryCount())
    {
        return;
    }
    // The new parameter's text even when its value equals the one shown before.
    const int32_t id = GetPaintedParamId();
    RefreshText(id, std::numeric_limits<float>::quiet_NaN());
    // The item flags describe the painted parameter, and ApplyTyped relies on them, so they have
    // to be worked out again after the switch.
    DetectNumericItems();
    RefreshText(id, std::numeric_limits<float>::quiet_NaN());
}

void TextSlider::RefreshText(int32_t paramId, float previous)
{
    // Updates for parameters other than the painted one are ignored; they would otherwise
    // overwrite the shown text.
    if (GetEntryCount() == 0 || paramId != GetPaintedParamId())
    {
        return;
    }
    const float value = GetViewValue(paramId);
    // An unchanged value is skipped unless the text is empty, as it can be before the first build.
    // A NaN in either place fails the comparison and always rebuilds.
    if (value == previous && !GetTextPart().GetText().empty())
    {
        return;
    }
    // In this mode the controller's info record supplies the whole text: prefix, unit and fixed
    // texts play no part. When no record carries the id, the text stays as it was.
    if (mDisplayTooltip)
    {
        mParamInfos.clear();
        GetControlledParamsInfo(mParamInfos);
        for (const DeclarativeUI::ControlledParamInfo& record : mParamInfos)
        {
            if (record.mParamId == paramId)
            {
                SetText(record.mValueText);
                break;
            }
        }
        return;
    }
    SetText(BuildText(paramId, value));
    repaint();
}

// Picks the first source that applies: the raw value with the mapping off, then a fixed text, the
// parameter's own text, the current item's name and at last the mapped number. The prefix goes
// before whichever is chosen.
std::string TextSlider::BuildText(int32_t paramId, float value)
{
    // A negative precision counts as no decimals.
    const int decimals = std::max(0, mPrecision);
    if (!mDisplayMapping)
    {
        return mTextPrefix + FormatFixed(static_cast<double>(value), decimals);
    }
    DeclarativeUI::IParameterController& controller = GetController(paramId);
    std::string text;
    bool ownText = false;
    // The match is exact, with no tolerance: an entry for 0.5 is used at 0.5 and not at 0.501. It
    // takes precedence over the parameter's own text and its item names.
    if (const auto fixed = mTextForValue.find(value); fixed != mTextForValue.end())
    {
        text = fixed->second;
        ownText = true;
    }
    else if (mDisplayParamText)
    {
        text = controller.GetValueText();
        ownText = true;
    }
    else if (controller.IsDiscrete() && controller.GetValueCount() > 0)
    {
        const std::vector<std::string> items = controller.GetItemNames();
        const size_t item = controller.GetItemIndex();
        // An item index beyond the names gives an empty text instead of reading past the end.
        text = item < items.size() ? items[item] : std::string();
    }
    else
    {
        text = FormatFixed(static_cast<double>(GetDisplayedValue(paramId)), decimals);
    }
    // Fixed texts and the parameter's own text are shown as they come. The unit is added to item
    // names and mapped numbers, so "-6.0" with the unit "dB" reads "-6.0 dB". A "unit" attribute
    // takes precedence over the controller's unit.
    if (mDisplayUnit && !ownText)
    {
        const std::string unit = mUnit.empty() ? controller.GetUnit() : mUnit;
        if (!unit.empty())
        {
            text += " " + unit;
        }
    }
    return mTextPrefix + text;
}

void TextSlider::DetectNumericItems()
{
    // Both flags are cleared first, so each early return below leaves the parameter marked as
    // having no numeric items. One name that isn't a number is enough for that.
    mItemsOrder = 0;
    mItemsNumeric = false;
    if (GetEntryCount() == 0)
    {
        return;
    }
    DeclarativeUI::IParameterController& controller = GetController(GetPaintedParamId());
    if (!controller.IsDiscrete())
    {
        return;
    }
    const std::vector<std::string> items = controller.GetItemNames();
    if (items.empty())
    {
        return;
    }
    std::vector<float> values;
    for (const std::string& item : items)
    {
        const std::optional<float> number = ItemNumber(item);
        if (!number)
        {
            return;
        }
        values.push_back(*number);
    }
    mItemsNumeric = true;
    // Both tests are strict. 1, 2, 4 gives order 1, and 4, 2, 1 gives order 2; 1, 4, 2 or a
    // repeated value gives 0, for which ApplyTyped accepts exact matches alone. A single item
    // passes both tests and counts as rising.
    bool rising = true;
    bool falling = true;
    for (size_t i = 1; i < values.size(); ++i)
    {
        rising = rising && values[i] > values[i - 1];
        falling = falling && values[i] < values[i - 1];
    }
    mItemsOrder = rising ? 1 : (falling ? 2 : 0);
}

// Typing.

void TextSlider::SetEditing(bool on)
{
    mEditing = on;
    SetTextDisplay(!on);
    mEditor->setWantsKeyboardFocus(on);
    mEditor->setVisible(on);
    mEditor->setInterceptsMouseClicks(on, on);
    mEditor->setCaretVisible(on);
    if (on)
    {
        // The focus is asked for last, because JUCE gives it to a component that is showing and
        // wants it, and the lines above establish both.
        mEditor->grabKeyboardFocus();
    }
    else
    {
        // Whatever was typed is thrown away here, so a caller that wants it applied must read it
        // before closing.
        mEditor->clear();
        StopListening();
        // Hiding an editor that holds the focus may pass the focus to this view, whose focusGained
        // selects it again. Clearing the flag after the hiding keeps the view idle.
        mSelected = false;
    }
    repaint();
}

bool TextSlider::keyPressed(const juce::KeyPress& key)
{
    bool used = false;
    // Kept apart from the editor's answer: a key the editor was given but didn't use must not
    // reach the base class as well.
    bool forwarded = false;
    GuardCallback("keyPressed",
                  [this, &key, &used, &forwarded]
                  {
                      // While editing, the focused editor receives its keys directly; a key that
                      // arrives here then goes to the base class, as it does when nothing is
                      // selected.
                      if (!mKbdEditable || !mSelected || mEditing)
                      {
                          return;
                      }
                      const juce::juce_wchar character = key.getTextCharacter();
                      // A key that yields no character reports 0, which is excluded before the
                      // character list is searched.
                      const bool numeric = character != 0 &&
                                           juce::String(kNumericCharacters).containsChar(character);
                      const juce::ModifierKeys mods = key.getModifiers();
                      const bool plainReturn = key.getKeyCode() == juce::KeyPress::returnKey &&
                                               !mods.isShiftDown() && !mods.isCtrlDown() &&
                                               !mods.isAltDown();
                      if (numeric || key.getKeyCode() == juce::KeyPress::escapeKey || plainReturn)
                      {
                          forwarded = true;
                          // The editor is still hidden here. A digit changes its text, which leads
                          // through textEditorTextChanged to opening it; Escape comes back through
                          // textEditorEscapeKeyPressed and ends the selection.
                          used = mEditor->keyPressed(key);
                          return;
                      }
                      SetEditing(false);
                  });
    if (forwarded)
    {
        return used;
    }
    return ISlider::keyPressed(key);
}

void TextSlider::textEditorTextChanged(juce::TextEditor&)
{
    // Clearing the editor tells of a change too, later: an empty editor opens nothing.
    GuardCallback("textEditorTextChanged",
                  [this]
                  {
                      // The editing test makes the first character open the editor; later
                      // characters change the text without placing and opening it again.
                      if (mSelected && !mEditing && !mEditor->isEmpty())
                      {
                          OpenEditorOverText();
                      }
                  });
}

void TextSlider::OpenEditorOverText()
{
    const juce::Rectangle<int> area = GetTextPart().GetRelativeBounds().toNearestInt();
    mEditor->setBounds(area);
    const juce::Font font = GetTextPart().GetFont();
    // The font is limited to the editor's height plus 2 and never enlarged: a 20 high font over an
    // area 12 high becomes 14, while a 10 high one stays 10.
    mEditor->applyFontToAllText(
        font.withHeight(std::min(static_cast<float>(mEditor->getHeight() + 2), font.getHeight())),
        true);
    SetEditing(true);
}

void TextSlider::textEditorReturnKeyPressed(juce::TextEditor&)
{
    GuardCallback("textEditorReturnKeyPressed",
                  [this]
                  {
                      // A plain Return on a selected view is forwarded to the editor too, but with
                      // nothing being edited there is no number to apply.
                      if (!mEditing)
                      {
                          return;
                      }
                      const std::string typed = mEditor->getText().toStdString();
                      // Setting the parameter runs code outside this class that may delete the
                      // view. The checker is created beforehand so that the editor isn't touched
                      // afterwards in that case.
                      const juce::Component::BailOutChecker checker(this);
                      bool applied = false;
                      try
                      {
                          applied = ApplyTyped(typed);
                      }
                      catch (const std::out_of_range& error)
                      {
                          CLog::Log(kGui, LogLevel::Error, getName().toStdString(), ": typed '",
                                    typed, "' not applied: ", error.what());
                      }
                      catch (const std::invalid_argument& error)
                      {
                          CLog::Log(kGui, LogLevel::Error, getName().toStdString(), ": typed '",
                                    typed, "' not applied: ", error.what());
                      }
                      if (applied && !checker.shouldBailOut())
                      {
                          SetEditing(false);
                      }
                  });
}

void TextSlider::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    GuardCallback("textEditorEscapeKeyPressed", [this] { SetEditing(false); });
}

void TextSlider::textEditorFocusLost(juce::TextEditor&)
{
    // Losing the focus discards the typed text, just as Escape does; Return is the one way to
    // apply it.
    GuardCallback("textEditorFocusLost", [this] { SetEditing(false); });
}

bool TextSlider::ApplyTyped(const std::string& text)
{
    // Parsed before anything is changed: when this throws, the parameter still has its old value.
    const float x = ParseLeadingNumber(text);
    DeclarativeUI::IParameterController& painted = GetController(GetPaintedParamId());
    const int32_t count = painted.GetValueCount();
    float normalized = 0.0f;
    if (painted.IsDiscrete() && count > 0)
    {
        int32_t index = 0;
        if (mItemsNumeric)
        {
            const std::vector<std::string> items = painted.GetItemNames();
            std::optional<int32_t> chosen;
            for (size_t i = 0; i < items.size() && !chosen; ++i)
            {
                const std::optional<float> value = ItemNumber(items[i]);
                if (!value)
                {
                    continue;
                }
                // Picks the first item at or beyond the typed number in list order. For 1, 2, 4, 8
                // a typed 3 selects 4, index 2; for 8, 4, 2, 1 it selects 2, also index 2.
                const bool match = mItemsOrder == 1   ? *value >= x
                                   : mItemsOrder == 2 ? *value <= x
                                                      : *value == x;
                if (match)
                {
                    chosen = static_cast<int32_t>(i);
                }
            }
            if (!chosen && mItemsOrder == 0)
            {
                return false;
            }
            // In an ordered list no match means the number lies beyond the last item, so the last
            // one is taken: 9 typed for 1, 2, 4, 8 gives index 3.
            index = chosen ? *chosen : count - 1;
        }
        else
        {
            // For items that aren't numbers the typed number is a zero-based index. With five
            // items 2.7 gives 2, -1 gives 0 and 9 gives 4. Clamping happens before the conversion,
            // since converting a double outside the integer's range is undefined.
            const double whole = std::trunc(static_cast<double>(x));
            index = static_cast<int32_t>(std::clamp(whole, 0.0, static_cast<double>(count - 1)));
        }
        // Items are spread evenly over 0 to 1, so index 2 of five is 2 / 4 = 0.5. A single item
        // would divide by zero and gets 0 instead.
        normalized = count > 1 ? static_cast<float>(index) / static_cast<float>(count - 1) : 0.0f;
    }
    else
    {
        normalized = mValueRange.ToNormalized(x);
    }
    SetMainNormalizedValue(normalized);
    return true;
}

// Mouse and focus.

bool TextSlider::InterceptMouseEvent(int32_t type, const juce::MouseEvent&, int32_t&)
{
    if (type != kSliderMouseDown || !mKbdEditable)
    {
        return false;
    }
    // A press on a view already selected and focused changes nothing. The focus of a child, the
    // editor included, counts as well.
    if (mSelected && hasKeyboardFocus(true))
    {
        return false;
    }
    mEditor->clear();
    grabKeyboardFocus();
    // Set here as well as in focusGained, because a view that already holds the focus, but is no
    // longer selected, gets no new focusGained call.
    mSelected = true;
    repaint();
    return false;
}

bool TextSlider::FeaturesMayIntercept()
{
    return !mPressInText;
}

void TextSlider::mouseDown(const juce::MouseEvent& event)
{
    // Presses reported for another component are left alone; their position would not be in this
    // view's coordinates.
    if (event.eventComponent != nullptr && event.eventComponent != this)
    {
        return;
    }
    GuardCallback("mouseDown",
                  [this, &event]
                  {
                      const std::string& text = GetTextPart().GetText();
                      // Stored before the base class handles the press, so FeaturesMayIntercept
                      // already answers for this press and not the previous one.
                      mPressInText =
                          GetTextPart().GetTextBounds(text, true).contains(event.position);
                  });
    // The base handling may lead to the view's deletion. The safe pointer then turns null, and no
    // member is used after it.
    const juce::Component::SafePointer<TextSlider> alive(this);
    ISlider::mouseDown(event);
    if (alive != nullptr)
    {
        StartListeningAsync();
    }
}

void TextSlider::mouseUp(const juce::MouseEvent& event)
{
    if (event.eventComponent != nullptr && event.eventComponent != this)
    {
        return;
    }
    GuardCallback("mouseUp",
                  [this, &event]
                  {
                      // Opening needs a still press of more than 133 ms on a view that is selected
                      // and not yet editing: 200 ms opens the editor, 100 ms doesn't.
                      if (mShowTextEditorOnClick && mKbdEditable &&
                          !event.mouseWasDraggedSinceMouseDown() &&
                          event.getLengthOfMousePress() > kLongClickMs && mSelected && !mEditing)
                      {
                          OpenEditorOverText();
                      }
                  });
    ISlider::mouseUp(event);
}

void TextSlider::mouseMagnify(const juce::MouseEvent& event, float scaleFactor)
{
    if (juce::Component* parent = getParentComponent())
    {
        parent->mouseMagnify(event.getEventRelativeTo(parent), scaleFactor);
    }
}

void TextSlider::StartListeningAsync()
{
    // The call may run after the view is gone: it then does nothing.
    juce::MessageManager::callAsync(
        [alive = juce::Component::SafePointer<TextSlider>(this)]
        {
            if (TextSlider* view = alive.getComponent())
            {
                // Runs on a later message, after the press that posted it has been dispatched.
                // JUCE keeps a listener once however often it is added, so repeated presses don't
                // multiply the calls.
                juce::Desktop::getInstance().addGlobalMouseListener(&view->mDesktopListener);
                view->mListening = true;
            }
        });
}

void TextSlider::StopListening()
{
    // Removing a listener that was never added does nothing, so closing an editor that was never
    // opened may call this too.
    juce::Desktop::getInstance().removeGlobalMouseListener(&mDesktopListener);
    mListening = false;
}

void TextSlider::OnDesktopMouseDown(const juce::MouseEvent& event)
{
    GuardCallback("desktop mouseDown",
                  [this, &event]
                  {
                      juce::Component* pressed = event.eventComponent;
                      // The view's own presses are its own; the editor's are typing.
                      if (pressed == this || pressed == mEditor.get() ||
                          (pressed != nullptr && mEditor->isParentOf(pressed)))
                      {
                          return;
                      }
                      if (mKbdEditable)
                      {
                          SetEditing(false);
                      }
                  });
}

void TextSlider::focusGained(FocusChangeType cause)
{
    mSelected = true;
    repaint();
    ISlider::focusGained(cause);
}

void TextSlider::focusLost(FocusChangeType cause)
{
    // Opening the editor moves the focus to it and so brings this call. The selection flag drops,
    // but mEditing stays set and typing goes on.
    mSelected = false;
    repaint();
    ISlider::focusLost(cause);
}

bool TextSlider::IsActive() const
{
    // A disabled view that still reacts to the mouse counts as active and keeps the resize cursor.
    return isEnabled() || GetReactToMouseWhenDisabled();
}

void TextSlider::UpdateCursor()
{
    setMouseCursor(IsActive() ? juce::MouseCursor::UpDownResizeCursor
                              : juce::MouseCursor::NormalCursor);
}

void TextSlider::enablementChanged()
{
    // The cursor depends on the enabled state, so it has to be chosen again whenever that changes.
    UpdateCursor();
    ISlider::enablementChanged();
}

const AttributeList& TextSlider::GetAttributeList() const
{
    return GetClassAttributeList();
}
} // namespace Kestavo::JuceKestavoLib
