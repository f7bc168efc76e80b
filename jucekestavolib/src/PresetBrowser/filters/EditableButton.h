#pragma once

#include "DeclarativeUI/mouseentergroup/MouseEnterGroup.h"
#include "widgets/basic/TextBox.h"
#include "widgets/frame/buttons/Button.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * A toggle button whose label can be edited in place ("editablebutton"): when editable, a click
 * opens a TextBox (named name + "_textEditor", made on first use) over the label; Return or
 * focus lost writes the typed text into the label, Escape restores it; each ends with the toggle
 * switched off. It can shorten a long label in the middle (the ellipsis length counts
 * characters, never bytes) and carry a delete button (name + " delete") at its right end that
 * leaves its clicks to this button. Hover is that of the button and its children as one group.
 * @thread message
 */
class EditableButton : public Button, public MouseEnterGroup, public juce::TextEditor::Listener
{
public:
    /** The delete glyph of the symbol font; its icon is drawn at 0.6 of the others' size. */
    static constexpr juce::juce_wchar kDeleteGlyph = 0xE905;
    static constexpr int32_t kEditMaxLength = 32;

    EditableButton(const std::string& name, bool editable);
    ~EditableButton() override;

    /** The "editablebutton" element. Failures are CException (the readers', the style
        look-up's). */
    static std::unique_ptr<EditableButton> Create(const XmlNode* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    /** Stored; an open editor is committed and closed when editing is switched off. */
    void SetEditable(bool editable);

    bool IsEditable() const { return mEditable; }

    /** Made once per button; a later call shows it again (a list that hid the button's
        children while the button was out of use) and changes nothing else. */
    void CreateDeleteButton(const std::string& iconText);

    /** Label back (or emptied with keep text display and a look without text), editor hidden,
        emptied and inactive. */
    void CloseEditor();

    void SetEditRestriction(int32_t maxLength, const juce::String& allowedCharacters);

    void SetKeepTextDisplay(bool keep) { mKeepTextDisplay = keep; }

    bool GetKeepTextDisplay() const { return mKeepTextDisplay; }

    /** Characters; 0 or less: no shortening. From 1 to 4 the label shows "..." and the last
        four characters. */
    void SetEllipsisLength(int32_t length);

    int32_t GetEllipsisLength() const { return mEllipsisLength; }

    /** Pixels; -1: three quarters of the height. */
    void SetIconSize(int32_t size) { mIconSize = size; }

    void SetExtraIconSize(int32_t size) { mExtraIconSize = size; }

    /** The explicitly set text colour; kUnsetButtonColour ("not set") when none was set, the
        look's colour then being the one painted. */
    juce::Colour GetTextColour() const { return mTextColour; }

    void SetTextColour(juce::Colour colour) override;

    /** Null until first used / created. */
    TextBox* GetEditor() const { return mEditor.get(); }

    Button* GetDeleteButton() const { return mDeleteButton.get(); }

    /** The delete button's icon size as a ratio of its own width. */
    float GetDeleteIconRatio() const { return mDeleteIconRatio; }

    /** The label size ratio (2 / width once a delete button exists). */
    float GetLabelSizeRatio() const { return mLabelSizeRatio; }

    bool IsEditorOpen() const { return mEditor != nullptr && mEditor->isVisible(); }

    /** The middle-shortened form of a text: the first max(0, length - 4) characters, "..." and
        the last four, counted in code points; the text itself when it is not longer. */
    static std::string Ellipsize(std::string_view text, int32_t length);

    // ADrawable text, shortened in the middle.
    void SetText(std::string_view text) override;
    std::string GetText() const override;

    // JUCE.
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    // SmartComponent.
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;

    // MouseEnterGroup.
    void OnMouseEnterGroup(const juce::MouseEvent& event) override;
    void OnMouseExitGroup(const juce::MouseEvent& event) override;

    // juce::TextEditor::Listener.
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

private:
    void OpenEditor();
    void CreateEditor();
    /** Label from the editor (when asked), close, toggle off; false when deleted meanwhile. */
    void FinishEdit(bool takeText);
    int LabelX() const;

    std::unique_ptr<TextBox> mEditor;
    std::unique_ptr<Button> mDeleteButton;
    bool mEditable;
    bool mKeepTextDisplay = false;
    int32_t mEditMaxLength = kEditMaxLength;
    juce::String mEditAllowed{TextBox::kLimitedCharacters};
    int32_t mEllipsisLength = 0;
    std::string mFullText;
    bool mSettingText = false;
    int32_t mIconSize = -1;
    int32_t mExtraIconSize = -1;
    juce::Colour mTextColour{kUnsetButtonColour};
    float mLabelSizeRatio = 0.0f;
    float mDeleteIconRatio = 0.0f;
    /** The look's text display before the editor hid the label. */
    bool mLabelShown = true;
    bool mHoverLabelShown = true;
    /** Set while the editor closes: its focus loss then is no edit end. */
    bool mClosing = false;
};
} // namespace Kestavo::JuceKestavoLib
