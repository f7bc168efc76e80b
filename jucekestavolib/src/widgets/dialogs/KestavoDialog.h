#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

class TempDialog;

/** Tears the window of a non-modal dialog down on a later turn of the message loop. */
class CloseNonModalMessage : public juce::Message
{
};

/**
 * A small form in a native window of its own, above the host: a description text at the top, a
 * column of labelled text fields and a row of action buttons at the bottom. Built by code or from
 * GUI XML ("dialog"), shown modally (ShowModal answers the index of the button that ended the run,
 * or -1 for the window's close button and CloseComponent) or not; either way the texts of the
 * fields are collected when it closes, and GetAttributeValue reads them by field name.
 *
 * While shown, the dialog is the content of a TempDialog window it owns, and a backdrop child of
 * its parent (named name + "_TransparentPanel") covers the parent. Between shows it belongs to no
 * window and stays hidden.
 * @thread message
 */
class KestavoDialog : public DeclarativeUI::SmartComponent,
                      public juce::ComboBox::Listener,
                      public juce::TextEditor::Listener,
                      public juce::Button::Listener,
                      public juce::ComponentListener,
                      public juce::MessageListener
{
public:
    /** A button's or a field's callback; a button's answer true ends a modal run. */
    using Callback = std::function<bool(KestavoDialog&)>;

    static constexpr int32_t kMargin = 10;
    static constexpr int32_t kButtonGap = 20;
    static constexpr int32_t kFieldInset = 100;
    static constexpr int32_t kVerticalMargin = 5;
    static constexpr int32_t kButtonRowHeight = 32;
    static constexpr int32_t kButtonWidth = 80;
    static constexpr int32_t kTextLengthLimit = 128;
    static constexpr uint32_t kModalBackground = 0xFF27272Du;
    static constexpr uint32_t kDarkBackdrop = 0x80000000u;
    static constexpr uint32_t kClearBackdrop = 0x00FFFFFFu;
    /** The result of a run ended by the window's close button or CloseComponent. */
    static constexpr int kClosedResult = -1;

    /** anchor (not owned, may be null): the window is centred around it, else on the screen. */
    KestavoDialog(const std::string& name, int32_t width, int32_t height, juce::Component* anchor,
                  bool alwaysOnTop);
    ~KestavoDialog() override;

    /**
     * The "dialog" element: "window-title" (required: "Attribute (window-title) required not
     * defined"), "padding-w" and "edit-length" (leading digits, as atoi), "darkening-parent" and
     * "modal" (booleans), all on the element itself. The anchor is the builder's root component.
     */
    static std::unique_ptr<KestavoDialog> Create(const XmlNode* node, const std::string& name,
                                                 DeclarativeUI::SShared& shared);

    /** Appends an action button to the bottom row, named and labelled `text`. */
    void AddButton(const std::string& text, Callback callback);
    /** Appends a labelled text field of `height`, at most `maxLength` characters; the text
        length limit becomes `maxLength`. The callback hears text changes, Return and Escape. */
    void AddTextEditor(const std::string& name, const std::string& labelText,
                       const std::string& initialText, int32_t height, int32_t maxLength,
                       Callback callback);

    /** The description text at (10, 5), `height` high (-1: all the height the fields and the
        button row leave, at every layout); an empty text shrinks the description to nothing. */
    virtual void SetDescription(const std::string& text, int32_t height);
    /** A description that takes the height left (-1) and needs more for its text makes the
        dialog that much higher; the dialog never shrinks. */
    void GrowToShowDescription();
    /** The text in place of the description, bold and red, 30 high. okEnabled: for dialogs
        with an Ok button (the base has none and ignores it). */
    virtual void SetErrorMessage(const std::string& text, int32_t okEnabled);

    /** Shows the dialog in a modal window and waits: the index of the button that ended the
        run, -1 for the close button, CloseComponent or the dialog's deletion during the run. */
    int ShowModal();
    /** Shows the dialog in a window that stays above the others, and returns. */
    void ShowNonModal();

    /** The text of the field of that name when the dialog last closed; "" (logged on "gui")
        for a name it does not hold. */
    std::string GetAttributeValue(const std::string& name) const;

    /** ShowModal when modal, else ShowNonModal. */
    virtual void OpenComponent();
    /** Emits "ButtonClosePressed" and ends the show: a modal run with -1. */
    void CloseComponent() override;

    void ShowComponent() override { OpenComponent(); }

    void HideComponent() override { CloseComponent(); }

    void LayoutChildren() override;
    /** Ties the dialog to its smart parent, where its backdrop waits hidden. Throws "The parent
        component of toplevel " + name + " should be a smartcomponent". */
    void UpdateAfterChildrenLoading() override;
    void setVisible(bool shouldBeVisible) override;

    // Toolkit listeners.
    void comboBoxChanged(juce::ComboBox*) override {}

    void buttonClicked(juce::Button* button) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void componentVisibilityChanged(juce::Component& component) override;
    void handleMessage(const juce::Message& message) override;

    const std::string& GetTitle() const { return mTitle; }

    void SetTitle(std::string title) { mTitle = std::move(title); }

    bool IsModal() const { return mModal; }

    void SetModal(bool modal) { mModal = modal; }

    bool IsAlwaysOnTop() const { return mAlwaysOnTop; }

    int32_t GetFieldInset() const { return mFieldInset; }

    void SetFieldInset(int32_t inset) { mFieldInset = inset; }

    int32_t GetTextLengthLimit() const { return mTextLengthLimit; }

    void SetTextLengthLimit(int32_t limit) { mTextLengthLimit = limit; }

    juce::Component* GetAnchor() const { return mAnchor.getComponent(); }

    juce::Label& GetDescription() { return *mDescription; }

    size_t GetButtonCount() const { return mButtons.size(); }

    juce::TextButton& GetButton(size_t index) { return *mButtons.at(index).mButton; }

    size_t GetTextFieldCount() const { return mTextFields.size(); }

    juce::TextEditor& GetTextField(size_t index) { return *mTextFields.at(index).mEditor; }

    juce::Label& GetFieldLabel(size_t index) { return *mLabels.at(index); }

    DeclarativeUI::SmartComponent& GetBackdrop() { return mBackdrop; }

    DeclarativeUI::SmartComponent* GetDialogParent() const { return mParent.getComponent(); }

    /** The window while the dialog is shown; null otherwise. */
    TempDialog* GetWindow() const { return mWindow.get(); }

    /** Every field's whole text under the field's name, for GetAttributeValue (a button's
        callback reads the fields so while the dialog is open). */
    void CollectValues();

protected:
    /** A field's callback: text changes, Return and Escape (the answer is ignored). */
    void CallFieldCallback(juce::TextEditor& editor);
    /** The index of an action button; -1 for any other. */
    int IndexOfButton(const juce::Button* button) const;

private:
    /** The height a description set with -1 takes: what the fields and the buttons leave. */
    int32_t FilledDescriptionHeight() const;
    /** The width the label attached to a stacked field takes at its text; 0 without one. */
    int LabelWidthFor(const juce::Component& field) const;

    struct ActionButton
    {
        std::unique_ptr<juce::TextButton> mButton;
        Callback mCallback;
    };

    struct TextField
    {
        std::unique_ptr<juce::TextEditor> mEditor;
        Callback mCallback;
    };

    /** Steps shared by both shows: the backdrop, the window around the dialog, centred. */
    void OpenWindow(juce::Colour background, bool alwaysOnTop);
    /** Takes the dialog out of the window, hides it and its backdrop, deletes the window. */
    void CloseWindow();
    /** Fires one of the dialog's visibility signals, whatever its visibility did. */
    void EmitVisibilitySignal(const std::string& name);
    /** Ends the modal state of the window the dialog is in; nothing when not modal. */
    void EndModalRun(int result);

    int32_t mMargin = kMargin;
    int32_t mButtonGap = kButtonGap;
    int32_t mFieldInset = kFieldInset;
    int32_t mVerticalMargin = kVerticalMargin;
    int32_t mButtonRowHeight = kButtonRowHeight;
    bool mModal = true;
    std::string mTitle;
    std::vector<ActionButton> mButtons;
    std::unique_ptr<juce::Label> mDescription;
    /** The description was set with the height -1. */
    bool mDescriptionFills = false;
    int32_t mTextLengthLimit = kTextLengthLimit;
    std::vector<TextField> mTextFields;
    std::vector<std::unique_ptr<juce::Label>> mLabels;
    std::vector<juce::Component*> mStackedComponents;
    juce::Component::SafePointer<juce::Component> mAnchor;
    std::map<std::string, std::string> mValues;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mParent;
    DeclarativeUI::SmartComponent mBackdrop;
    bool mAlwaysOnTop;
    boost::signals2::signal<void()> mButtonClosePressed;
    /** While set, the dialog's own visibility changes fire no signals: the show and the
        teardown emit "IsVisible" and "IsNotVisible" once each themselves. */
    bool mQuietVisibility = false;
    /** Set while ShowModal runs its loop. */
    bool mRunningModally = false;
    /** Declared last: deleted first, while the dialog it holds is still whole. */
    std::unique_ptr<TempDialog> mWindow;
};
} // namespace Kestavo::JuceKestavoLib
