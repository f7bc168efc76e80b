/*
 * Runs the in-place editing of a button's label: a click reaches mouseUp, which opens a text box
 * over the label, and Return, Escape or a focus loss leads through FinishEdit and CloseEditor back
 * to the plain label. The box is built at the first opening, so input limits set earlier wait in
 * members until then. With an ellipsis length the base class holds the shortened label and
 * mFullText the whole one, which GetText and the editor use. Ending an edit switches the toggle
 * off as its last step.
 */
#include "PresetBrowser/filters/EditableButton.h"

#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/AFont.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** A boolean of the node or its style, read as GetAttributeAsBool reads it; the fallback when
    neither has it. */
bool ReadNodeOrStyleBool(const char* name, const XmlNode* node, const XmlNode* style, bool fallback)
{
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, style);
    if (attribute == nullptr)
    {
        return fallback;
    }
    const std::string element = node != nullptr ? std::string(node->name(), node->name_size()) : "";
    return GetAttributeAsBool(attribute, element);
}
} // namespace

EditableButton::EditableButton(const std::string& name, bool editable)
    : Button(name, true)
    , MouseEnterGroup(this)
    , mEditable(editable)
{
}

EditableButton::~EditableButton()
{
    mDeleteButton.reset();
    if (mEditor != nullptr)
    {
        // Unregistered first, so a focus loss raised while the box is destroyed can't call back
        // into a button that is already being torn down.
        mEditor->GetEditor().removeListener(this);
        mEditor.reset();
    }
}

std::unique_ptr<EditableButton> EditableButton::Create(const XmlNode* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const ToggleAttributes toggle = Button::GetToggleAttribute(node, shared);
    const XmlNode* style = DeclarativeUI::FindStyleNode(FindAttribute(node, "predefined-style"),
                                                        shared.GetPredefinedStyles());
    const bool editable = ReadNodeOrStyleBool("editable", node, style, false);
    auto button = std::make_unique<EditableButton>(name, editable);
    button->SetEditable(editable);
    button->SetToggleAttributes(toggle);
    button->SetTextColour(juce::Colour(kUnsetButtonColour));
    button->SetEditRestriction(kEditMaxLength, TextBox::kLimitedCharacters);
    button->SetKeepTextDisplay(ReadNodeOrStyleBool("respect-text-display", node, style, false));
    return button;
}

void EditableButton::SetEditable(bool editable)
{
    if (mEditor != nullptr)
    {
        // Switching off commits what is typed and leaves the editing state first.
        mEditor->SetEditable(editable);
        mEditor->setEnabled(editable);
        if (!editable && mEditor->isVisible())
        {
            CloseEditor();
        }
    }
    mEditable = editable;
}

void EditableButton::SetEditRestriction(int32_t maxLength, const juce::String& allowedCharacters)
{
    mEditMaxLength = maxLength;
    mEditAllowed = allowedCharacters;
    if (mEditor != nullptr)
    {
        mEditor->SetInputRestrictions(maxLength, allowedCharacters);
    }
}

void EditableButton::SetTextColour(juce::Colour colour)
{
    mTextColour = colour;
    // Transparent white means "not set": the look's colour stays the one painted.
    if (colour != juce::Colour(kUnsetButtonColour))
    {
        Button::SetTextColour(colour);
    }
}

void EditableButton::SetEllipsisLength(int32_t length)
{
    // Read before the length changes: GetText picks its source by mEllipsisLength, so after going
    // from 0 to 10 it would return an mFullText that may never have been filled.
    const std::string full = GetText();
    mEllipsisLength = length;
    SetText(full);
}

std::string EditableButton::Ellipsize(std::string_view text, int32_t length)
{
    // Counting in a juce::String keeps a multi-byte UTF-8 character whole when the text is cut.
    const juce::String characters = TextBoxJuceText(text);
    if (length <= 0 || characters.length() <= length)
    {
        return std::string(text);
    }
    // With length 10, the 16 characters of "Atmospheric Pads" give a head of 6 and become
    // "Atmosp...Pads", 13 characters. Lengths below 4 would make the head negative, so it is held
    // at 0.
    const int head = std::max(0, length - 4);
    const juce::String shortened =
        characters.substring(0, head) + "..." + characters.substring(characters.length() - 4);
    return shortened.toStdString();
}

void EditableButton::SetText(std::string_view text)
{
    if (mEllipsisLength <= 0)
    {
        Button::SetText(text);
        return;
    }
    // The whole text is stored before the base class gets the shortened one. While mSettingText is
    // set, GetText answers with the base's text, so code that reads the label during that call
    // sees what is displayed.
    mFullText = std::string(text);
    mSettingText = true;
    Button::SetText(Ellipsize(text, mEllipsisLength));
    mSettingText = false;
}

std::string EditableButton::GetText() const
{
    if (mEllipsisLength <= 0 || mSettingText)
    {
        return Button::GetText();
    }
    return mFullText;
}

int EditableButton::LabelX() const
{
    const juce::Rectangle<float> label = GetTextPart().FindBounds();
    return label.isEmpty() ? 0 : juce::roundToInt(label.getX());
}

void EditableButton::mouseUp(const juce::MouseEvent& event)
{
    const juce::Component::BailOutChecker checker(this);
    Button::mouseUp(event);
    // A listener of the toggle may have deleted the button.
    if (checker.shouldBailOut() || !mEditable)
    {
        return;
    }
    OpenEditor();
}

void EditableButton::CreateEditor()
{
    TextBoxAttributes settings;
    settings.mEditable = mEditable;
    // Escape must find the text from before the edit: the label takes the typed text only at
    // Return or focus lost.
    settings.mImmediateTextUpdate = false;
    mEditor = std::make_unique<TextBox>(getName().toStdString() + "_textEditor", settings);
    mEditor->setEnabled(false);
    mEditor->setVisible(false);
    // The editor shows the text; the box's look under it would paint it a second time.
    mEditor->SetTextDisplay(false);
    juce::TextEditor& editor = mEditor->GetEditor();
    const juce::Colour text = GetTextPart().GetColour();
    // The selection takes the active background; a transparent one would leave it invisible, so
    // the text colour at 0.4 alpha is used instead.
    editor.setColour(juce::TextEditor::highlightColourId, GetBackgroundActive().isTransparent()
                                                              ? text.withAlpha(0.4f)
                                                              : GetBackgroundActive());
    editor.setColour(juce::TextEditor::highlightedTextColourId, text.withAlpha(0.8f));
    mEditor->SetFont(GetTextPart().GetFont(), true);
    mEditor->SetTextColour(text);
    mEditor->SetInputRestrictions(mEditMaxLength, mEditAllowed);
    mEditor->SetEditable(mEditable);
    addChildComponent(mEditor.get());
    editor.addListener(this);
    LayoutChildren();
}

void EditableButton::OpenEditor()
{
    if (!mKeepTextDisplay)
    {
        // Saved before the label is hidden, for the normal and the hover look separately, so that
        // CloseEditor can restore each as it was.
        mLabelShown = GetTextDisplay();
        mHoverLabelShown = GetHoverLook().GetTextDisplay();
        SetTextDisplay(false);
        GetHoverLook().SetTextDisplay(false);
    }
    if (mEditor == nullptr)
    {
        CreateEditor();
    }
    mEditor->setEnabled(true);
    mEditor->setBounds(LabelX(), 0, getWidth() - LabelX(), getHeight());
    mEditor->setVisible(true);
    // GetText gives the whole label here, so a shortened one is edited in full and its dots are
    // not saved as part of the name.
    mEditor->SetText(GetText());
    mEditor->SetActive(true);
    mEditor->GetEditor().applyColourToAllText(GetTextPart().GetColour(), true);
    mEditor->GrabFocusAndSelectAll();
    repaint();
}

void EditableButton::CloseEditor()
{
    if (mKeepTextDisplay && !GetTextDisplay())
    {
        SetText("");
    }
    else if (!mKeepTextDisplay)
    {
        // Restored only when OpenEditor saved the two values; with the display kept they would
        // still be the initial ones or those of an earlier edit.
        SetTextDisplay(mLabelShown);
        GetHoverLook().SetTextDisplay(mHoverLabelShown);
    }
    if (mEditor != nullptr)
    {
        // Disabling or hiding the focused editor can raise a focus loss, which would start a
        // second FinishEdit inside this one. mClosing stops a call made during these steps; a
        // later one is stopped because IsEditorOpen is false by then.
        mClosing = true;
        mEditor->setEnabled(false);
        mEditor->setVisible(false);
        mEditor->SetText("");
        mEditor->SetActive(false);
        mClosing = false;
    }
    LayoutChildren();
    repaint();
}

void EditableButton::FinishEdit(bool takeText)
{
    // The text is taken before CloseEditor empties the editor, and the label is complete before
    // the toggle goes off, because EditableSmartFilledComponent reads GetText when it is told of
    // that change.
    if (takeText)
    {
        SetText(mEditor->GetEditor().getText().toStdString());
    }
    CloseEditor();
    // Last: a listener of the toggle may delete the button.
    SetToggleState(false);
}

// The editor's listeners are called last added first: the box's own handling is run here, before
// the button's; the box's later call finds its editor disabled and does nothing.
void EditableButton::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    if (!IsEditorOpen() || mClosing)
    {
        return;
    }
    // The box's handler may reach listeners that delete this button; after that, neither mEditor
    // nor any other member may be touched.
    const juce::Component::BailOutChecker checker(this);
    mEditor->textEditorReturnKeyPressed(editor);
    if (checker.shouldBailOut())
    {
        return;
    }
    FinishEdit(true);
}

void EditableButton::textEditorEscapeKeyPressed(juce::TextEditor& editor)
{
    if (!IsEditorOpen() || mClosing)
    {
        return;
    }
    const juce::Component::BailOutChecker checker(this);
    mEditor->textEditorEscapeKeyPressed(editor);
    if (checker.shouldBailOut())
    {
        return;
    }
    // The label was not changed while typing, so not taking the typed text is enough to bring back
    // the old one.
    FinishEdit(false);
}

void EditableButton::textEditorFocusLost(juce::TextEditor& editor)
{
    if (!IsEditorOpen() || mClosing)
    {
        return;
    }
    const juce::Component::BailOutChecker checker(this);
    mEditor->textEditorFocusLost(editor);
    if (checker.shouldBailOut())
    {
        return;
    }
    FinishEdit(true);
}

void EditableButton::UpdateAfterChildrenLoading()
{
    Button::UpdateAfterChildrenLoading();
    if (mEllipsisLength > 0)
    {
        // The base class's text is taken as the full one at this point, which fills mFullText and
        // leaves the shortened form in the label.
        SetText(Button::GetText());
    }
}

void EditableButton::LayoutChildren()
{
    Button::LayoutChildren();
    const int height = getHeight();
    const int width = getWidth();
    const int b =
        mIconSize == -1 ? static_cast<int>(0.75f * static_cast<float>(height)) : mIconSize;
    // For a button 200 wide and 24 high with size -1, b is 18 and e is 3, so the delete button
    // goes to x = 200 - 21 - 3 = 176 and y = 4. An icon taller than the button gets e = 0 instead
    // of a negative offset.
    const int e = std::max(0, (height - b) / 2);
    if (mEditor != nullptr)
    {
        mEditor->setBounds(LabelX(), 0, width - LabelX(), height);
    }
    if (mDeleteButton != nullptr)
    {
        mDeleteButton->setBounds(width - static_cast<int>(1.2 * b) - e, e + 1, b, b);
    }
    repaint();
}

void EditableButton::CreateDeleteButton(const std::string& iconText)
{
    if (mDeleteButton != nullptr)
    {
        mDeleteButton->setVisible(true);
        return;
    }
    mDeleteButton = std::make_unique<Button>(getName().toStdString() + " delete", true);
    // Its clicks are this button's.
    mDeleteButton->setInterceptsMouseClicks(false, false);
    // Held at 1 or more, as the delete button's width is below, because both are divisors and can
    // be 0 before the first layout.
    const float width = static_cast<float>(std::max(1, getWidth()));
    mLabelSizeRatio = 2.0f / width;
    const bool cross = TextBoxJuceText(iconText) == juce::String::charToString(kDeleteGlyph);
    const float f = cross ? 0.6f : 1.0f;
    // Gives the new button its size, from which the ratio and the icon's measures below are taken.
    LayoutChildren();
    const float deleteWidth = static_cast<float>(std::max(1, mDeleteButton->getWidth()));
    mDeleteIconRatio = mLabelSizeRatio * width * f / deleteWidth;

    // The glyph fills the delete button's square, f of its size; sizes are pixels here and
    // become fractions of the delete button once it converts them.
    IconAttributes icon;
    icon.mPresent = true;
    icon.mText = iconText;
    icon.mFontName = "Kestavo.ttf";
    // The ratio counts a size of 2 as the width squared (the label's 2 / width): f times the
    // delete button's size in pixels.
    icon.mFontSize = 0.5f * mDeleteIconRatio * deleteWidth * deleteWidth;
    icon.mAutomaticLayout = false;
    icon.mWidth = deleteWidth;
    icon.mHeight = static_cast<float>(std::max(1, mDeleteButton->getHeight()));
    const juce::Colour text = GetTextPart().GetColour();
    mDeleteButton->SetTextColour(text);
    mDeleteButton->SetIconAttributes(icon);
    // Converts the icon's pixels and takes the colours above as the off state's.
    mDeleteButton->UpdateAfterChildrenLoading();
    // These follow the conversion because it sets the off state's colours itself and would
    // overwrite them. The backgrounds are transparent so that this button's own shows through.
    mDeleteButton->SetBackgroundColour(juce::Colours::transparentBlack);
    mDeleteButton->SetHoverColour(juce::Colours::transparentBlack);
    mDeleteButton->SetTextColourInactive(text);
    mDeleteButton->SetTextColourActive(
        GetTextColourActive() == juce::Colour(kUnsetButtonColour) ? text : GetTextColourActive());
    mDeleteButton->SetBackgroundColourInactive(juce::Colours::transparentBlack);
    mDeleteButton->SetBackgroundColourActive(juce::Colours::transparentBlack);
    mDeleteButton->SetBackgroundColourHover(juce::Colours::transparentBlack);
    mDeleteButton->SetToggleState(GetToggleState());
    addAndMakeVisible(mDeleteButton.get());
    mDeleteButton->toFront(false);
    LayoutChildren();
    repaint();
}

void EditableButton::OnMouseEnterGroup(const juce::MouseEvent& event)
{
    if (mDeleteButton != nullptr)
    {
        repaint();
    }
    Button::mouseEnter(event);
}

void EditableButton::OnMouseExitGroup(const juce::MouseEvent& event)
{
    const bool state = GetToggleState();
    if (mDeleteButton != nullptr)
    {
        SetBackgroundColour(state ? GetBackgroundActive() : GetBackgroundInactive());
    }
    ApplyStateColours(state);
    repaint();
    Button::mouseExit(event);
}

void EditableButton::mouseExit(const juce::MouseEvent& event)
{
    // The pointer can leave the button itself for the editor or another child and still be inside
    // the group; the toggle state's colours are put back for that case too.
    if (IsReportedInside())
    {
        ApplyStateColours(GetToggleState());
        repaint();
    }
    Button::mouseExit(event);
}
} // namespace Kestavo::JuceKestavoLib
