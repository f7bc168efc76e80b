#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/components/SmartComponentAH.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/** What a text box lets the user type, and how committed numbers are normalised. */
enum class TextBoxDataType : int32_t
{
    kString = 0,
    kFilename = 1,
    kLimitedString = 2,
    kDec = 3,
    kHex = 4,
};

/** Whether a text box of the type holds a number (decimal or hexadecimal). */
inline bool IsNumberType(TextBoxDataType type)
{
    return type == TextBoxDataType::kDec || type == TextBoxDataType::kHex;
}

/** The attributes of a "textbox" element (and of the widgets that derive from it). */
struct TextBoxAttributes
{
    TextBoxDataType mDataType = TextBoxDataType::kString;
    bool mEditable = false;
    bool mUseIBeamCursor = false;
    bool mShowScrollbar = false;
    /** -1: the editor's own thickness. */
    int32_t mScrollbarWidth = -1;
    bool mMultiline = false;
    bool mReturnStartsNewLine = false;
    bool mImmediateTextUpdate = true;
    /** 0: none. Always one UTF-16 unit. */
    juce::juce_wchar mPasswordChar = 0;
    /** 0 or negative: no limit. */
    int32_t mMaxLength = 0;
    /** 0x00FFFFFF: not set. */
    juce::Colour mHighlightColour{0x00FFFFFFu};
    juce::Colour mHighlightedTextColour{0x00FFFFFFu};
    juce::Colour mFocusedBorderColour{0x00FFFFFFu};
    std::string mEmptyText;
    bool mForceEmptyText = false;
    int32_t mDiscreteOffset = 0;
    bool mJustifyTextEditor = false;
    bool mHideEditorIfNotFocused = false;
    bool mDontEditOnSimpleClick = false;
    bool mFitToText = false;
};

class TextBox;

/** Ends a text box's edit when the user releases the mouse anywhere outside the box. */
class GlobalMouseHandler : public juce::MouseListener
{
public:
    explicit GlobalMouseHandler(TextBox* box)
        : mBox(box)
    {
    }

    void mouseUp(const juce::MouseEvent& event) override;

    /** Null: inert. */
    TextBox* mBox;
};

/**
 * The text field of GUI XML ("textbox"): its look is its drawable, and a juce::TextEditor child
 * (named name + " TextEditor") does the editing. The editor takes neither clicks nor focus by
 * itself: the box hands it its mouse events. The text the box holds is its drawable's; the editor
 * shows it, or what the user is typing. A data type restricts what can be typed and normalises
 * committed numbers (read and written in the C locale). Active (editing) and inactive states have
 * their own border and caret colours. Exceptions never leave a JUCE callback.
 * @thread message
 */
class TextBox : public DeclarativeUI::SmartComponent, public juce::TextEditor::Listener
{
public:
    using StringSignal = boost::signals2::signal<void(const std::string&)>;
    using VoidSignal = boost::signals2::signal<void()>;
    using IntSignal = boost::signals2::signal<void(int)>;

    /** The characters the "filename" type removes. */
    static constexpr const char* kFilenameRemoved = "\\/:*?\"<>|";
    static constexpr const char* kLimitedCharacters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- (){}[]&'";
    static constexpr const char* kDecCharacters = "0123456789";
    static constexpr const char* kHexCharacters = "0123456789ABCDEFabcdefx";

    /** The editor's text shown when empty takes this alpha (70 %). */
    static constexpr juce::uint8 kEmptyTextAlpha = 178;

    class TextBoxAH : public DeclarativeUI::SmartComponentAH
    {
    public:
        explicit TextBoxAH(TextBox& owner)
            : DeclarativeUI::SmartComponentAH(owner, juce::AccessibilityRole::editableText)
        {
        }
    };

    TextBox(const std::string& name, const TextBoxAttributes& attributes);
    ~TextBox() override;

    /**
     * The "textbox" element: a TextBoxControlled when the node or its style has "param", else a
     * TextBox. Failures are CException.
     */
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /**
     * The attributes of the node (then of its predefined style). Throws CException with the
     * element's name for an unknown "data-type", a "password-char" that is not one UTF-16 unit,
     * a colour given as transparent white, "discrete-offset" above 2147483647, and the number
     * readers' errors.
     */
    static TextBoxAttributes GetTextBoxAttribute(const XmlNode* node,
                                                 DeclarativeUI::SShared& shared);

    /** The data type of a "data-type" keyword; empty for an unknown one. */
    static std::optional<TextBoxDataType> DataTypeFromKeyword(std::string_view keyword);

    // JUCE.
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event,
                        const juce::MouseWheelDetails& wheel) override;
    void enablementChanged() override;
    void focusGained(FocusChangeType cause) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // SmartComponent.
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;
    void SetAccessibilityTexts(const std::string& title, const std::string& description,
                               const std::string& help, bool notify) override;
    /** Table "textbox". */
    static const AttributeList& GetClassAttributeList();
    const AttributeList& GetAttributeList() const override;
    void SetTextColour(juce::Colour colour) override;
    void SetFont(const juce::Font& font, bool setSize) override;
    bool CreateSlotOnDemand(const std::string& name) override;
    bool CreateSignalOnDemand(const std::string& name) override;

    /**
     * The editor answers Return itself (`textEditorReturnKeyPressed`) and then lets the key go
     * on to the parents; the box passes it on without announcing it a second time.
     */
    bool keyPressed(const juce::KeyPress& key) override;

    // juce::TextEditor::Listener.
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

    /** Applies the text as if committed, puts the caret at the start of its line and makes the
        text the tooltip. */
    void SetText(std::string_view text) override;

    virtual void SetCommitOnFocusLost(bool commit) { mCommitOnFocusLost = commit; }

    /** With `end` on, an edit that the focus leaves (Tab, a click elsewhere) ends as Return ends
        it: committed and reported accepted to the listeners; Escape alone still cancels. */
    void SetEndEditOnFocusLoss(bool end) { mEndEditOnFocusLoss = end; }

    /** With SetEndEditOnFocusLoss: a typed text is committed and reported accepted (a click
        outside the box that took no focus); true when it was. */
    bool EndEditOnOutsideClick();

    /** The editor holds the focus and a typed text that is not committed yet. */
    bool HasPendingEdit() const
    {
        return mEditStartText.has_value() && *mEditStartText != EditorText() &&
               mEditor.hasKeyboardFocus(true);
    }

    /** With SetEndEditOnFocusLoss: a typed text is not committed yet, whether the editor still
        holds the focus or lost it a moment ago (the toolkit tells the loss later, from the
        message loop: a click's release can come first). */
    bool HasUncommittedEdit() const
    {
        return mEndEditOnFocusLoss && mEditStartText.has_value() && *mEditStartText != EditorText();
    }

    /** Listeners' text-edit-ended operation; "TextValidatedSuccessfully" when validated. */
    virtual void NotifyTextValidated(bool validated);
    virtual void UpdateAccessibleTitle();
    /** The commit of a text: filtered into the drawable, shown in the editor. */
    virtual void ApplyText(const std::string& text);
    /** Listeners' text-changed operation. */
    virtual void OnTextApplied();

    void CommitText();
    void SetActive(bool active);
    void ApplyStateColours(bool active);
    void GrabFocusAndSelectAll();
    void MoveCaretToEnd();
    void CommitAndDeactivate();
    void SetEditable(bool editable);
    void SetEmptyText(const std::string& text);
    /** A length-and-character restriction in place of the editor's filter. */
    void SetInputRestrictions(int32_t maxLength, const juce::String& allowedCharacters);

    /** With `only` on, the restriction holds for what the user types or pastes alone: a text
        given to the box (SetText) or already in it is committed as it stands, so a stored name
        outside the restriction is neither cut nor stripped when another edit commits it. */
    void SetRestrictTypedTextOnly(bool only) { mRestrictTypedTextOnly = only; }

    /** The committed form of a text: strings through the input filter (unless it restricts
        typed text only), numbers normalised (errors logged, never thrown). */
    std::string FilterInputText(const std::string& text, TextBoxDataType dataType);
    /** The text cut, with "...", to the editor's width; sets the shortened flag. */
    std::string EllipsizeToFit(const std::string& text);

    /** Editable, and enabled or reacting to the mouse while disabled. */
    bool TakesInput() const;

    /** The drawable's text. */
    std::string GetBoxText() const { return ADrawable::GetText(); }

    juce::TextEditor& GetEditor() { return mEditor; }

    const juce::TextEditor& GetEditor() const { return mEditor; }

    TextBoxDataType GetDataType() const { return mDataType; }

    bool IsEditable() const { return mEditable; }

    bool IsActive() const { return mActive; }

    bool WasTextShortened() const { return mTextWasShortened; }

    const std::string& GetFullText() const { return mFullText; }

    const std::string& GetEmptyText() const { return mEmptyText; }

    int32_t GetDiscreteOffset() const { return mDiscreteOffset; }

    bool GetForceEmptyText() const { return mForceEmptyText; }

    bool GetImmediateTextUpdate() const { return mImmediateTextUpdate; }

    bool GetHideEditorIfNotFocused() const { return mHideEditorIfNotFocused; }

    bool GetCommitOnFocusLost() const { return mCommitOnFocusLost; }

    bool IsUserEdit() const { return mUserEdit; }

    juce::Colour GetFocusedBorderColour() const { return mFocusedBorderColour; }

    juce::Colour GetNormalBorderColour() const { return mNormalBorderColour; }

    juce::Colour GetStoredBackgroundColour() const { return mBackgroundColour; }

    void SetSelectAllOnActivate(bool select) { mSelectAllOnActivate = select; }

    void SetActivateOnFocus(bool activate) { mActivateOnFocus = activate; }

protected:
    /** The editor's text as UTF-8. */
    std::string EditorText() const { return mEditor.getText().toStdString(); }

    /** Fires a signal the box owns, catching what its slots throw. */
    template <class Signal, class... Args>
    void EmitOwn(const char* name, const std::unique_ptr<Signal>& signal, Args&&... args)
    {
        DeclarativeUI::Signals::EmitCatching(getName().toStdString(), name, signal,
                                             std::forward<Args>(args)...);
    }

    /** The editor shows the drawable's text or hides behind it (hide editor if not focused). */
    void ShowEditorOrDrawable(bool editorShown);

    TextBoxDataType mDataType;
    juce::TextEditor mEditor;
    bool mEditable = false;
    bool mShowScrollbar = false;
    int32_t mScrollbarWidth = -1;
    bool mWheelGuard = false;
    std::string mEmptyText;
    bool mForceEmptyText = false;
    std::string mFullText;
    bool mImmediateTextUpdate = true;
    bool mSelectAllOnActivate = true;
    bool mActivateOnFocus = true;
    int32_t mDiscreteOffset = 0;
    bool mTextWasShortened = false;
    bool mJustifyTextEditor = false;
    bool mHideEditorIfNotFocused = false;
    bool mActive = false;
    bool mFitToText = false;
    bool mDontEditOnSimpleClick = false;
    bool mCommitOnFocusLost = false;
    bool mEndEditOnFocusLoss = false;
    /** With mEndEditOnFocusLoss: the committed text before the first key of the edit under
        way; none between edits. */
    std::optional<std::string> mEditStartText;
    bool mUserEdit = true;
    juce::Colour mFocusedBorderColour{0x00FFFFFFu};
    juce::Colour mNormalBorderColour{0x00FFFFFFu};
    juce::Colour mBackgroundColour;
    GlobalMouseHandler mGlobalMouseHandler;
    std::unique_ptr<VoidSignal> mReturnKeyPressed;
    std::unique_ptr<VoidSignal> mEscapeKeyPressed;
    std::unique_ptr<VoidSignal> mTextEditorFocusLost;
    std::unique_ptr<IntSignal> mCurrentlyEditing;
    StringSignal mTextValidatedSuccessfully;

private:
    /** The filter's settings, kept to filter committed text as if typed into an empty editor. */
    juce::String mFilterCharacters;
    bool mFilterRemoves = false;
    int32_t mFilterMaxLength = 0;
    bool mRestrictTypedTextOnly = false;
};

/**
 * Reads an unsigned 32-bit number as a text box commits it: decimal, or hexadecimal with an
 * optional "0x", up to the first character that is no digit, in the C locale.
 */
struct TextBoxNumber
{
    bool mHasDigits = false;
    bool mTooBig = false;
    /** 4294967295 when too big. */
    uint32_t mValue = 0;
};

TextBoxNumber ReadTextBoxNumber(std::string_view text, bool hex);

/** The number in decimal, or "0x" and lowercase hexadecimal digits. */
std::string WriteTextBoxNumber(uint64_t value, bool hex);

/** UTF-8 as a JUCE string: invalid sequences and NUL characters are dropped, never decoded as
    something else. */
juce::String TextBoxJuceText(std::string_view text);
} // namespace Kestavo::JuceKestavoLib
