/*
 * Runs a dialog that is the content of a TempDialog window it owns. OpenWindow builds that window
 * for both kinds of show and CloseWindow takes it down. A modal show waits in ShowModal, where
 * EndModalRun supplies the result and the teardown follows the loop. A non-modal show ends when
 * its window is hidden: componentVisibilityChanged collects the field texts and posts a message,
 * and handleMessage closes the window on a later turn. Signal slots and button callbacks may
 * delete the dialog, so code that goes on after them checks a SafePointer first.
 */
#include "widgets/dialogs/KestavoDialog.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/AColour.h"
#include "lookandfeel/JuceText.h"
#include "lookandfeel/TextInputFilter.h"
#include "widgets/dialogs/TempDialog.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::SmartComponent;

namespace
{
using VoidSignal = boost::signals2::signal<void()>;

constexpr const char* kButtonClosePressed = "ButtonClosePressed";
// Unlike "ButtonClosePressed", which the constructor registers, these two are looked up with
// GetSignal at each emission.
constexpr const char* kIsVisible = "IsVisible";
constexpr const char* kIsNotVisible = "IsNotVisible";
constexpr int32_t kErrorHeight = 30;
constexpr uint32_t kErrorColour = 0xFFFF0000u;

/** The leading integer of a text as atoi reads it in the C locale (blanks, a sign, digits), held
    to the range of int32; 0 when the text starts with none. */
int32_t LeadingInteger(const std::string& text)
{
    size_t position = 0;
    // The range '\t' to '\r' also covers line feed, vertical tab and form feed.
    while (position < text.size() &&
           (text[position] == ' ' || (text[position] >= '\t' && text[position] <= '\r')))
    {
        ++position;
    }
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-'))
    {
        negative = text[position] == '-';
        ++position;
    }
    int64_t value = 0;
    // One above the int32 maximum, so that the magnitude of the lowest int32, 2147483648, survives
    // until the sign is applied. Without a minus sign the last line of the function brings it down
    // to 2147483647.
    constexpr int64_t kLimit = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
    for (; position < text.size() && text[position] >= '0' && text[position] <= '9'; ++position)
    {
        // Clamping after each digit keeps the product far inside int64 however many digits follow.
        // "12px" gives 1, then 12, and stops at the 'p'.
        value = std::min(value * 10 + (text[position] - '0'), kLimit);
    }
    if (negative)
    {
        return static_cast<int32_t>(-value);
    }
    return static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}
} // namespace

// The name doubles as the window title until SetTitle or Create replaces it. Negative sizes are
// held to 0.
KestavoDialog::KestavoDialog(const std::string& name, int32_t width, int32_t height,
                             juce::Component* anchor, bool alwaysOnTop)
    : SmartComponent(name)
    , mTitle(name)
    , mDescription(std::make_unique<juce::Label>("DialogDescription", juce::String()))
    , mAnchor(anchor)
    , mBackdrop(name + "_TransparentPanel")
    , mAlwaysOnTop(alwaysOnTop)
{
    addAndMakeVisible(*mDescription);
    mBackdrop.setVisible(false);
    RegisterSignal(kButtonClosePressed, &mButtonClosePressed);
    setSize(std::max(0, width), std::max(0, height));
}

KestavoDialog::~KestavoDialog()
{
    if (mWindow != nullptr)
    {
        mWindow->removeComponentListener(this);
        mWindow->clearContentComponent();
        // Deleting a modal window ends its run: a ShowModal below on the stack returns -1.
        mWindow.reset();
    }
    // The backdrop is a member of the dialog but a child of the smart parent, so the parent must
    // let go of it before it is destroyed.
    if (juce::Component* holder = mBackdrop.getParentComponent())
    {
        holder->removeChildComponent(&mBackdrop);
    }
    for (ActionButton& button : mButtons)
    {
        button.mButton->removeListener(this);
    }
    for (TextField& field : mTextFields)
    {
        field.mEditor->removeListener(this);
    }
    // These are raw pointers to the editors in mTextFields, so they are dropped before their
    // owners.
    mStackedComponents.clear();
    mButtons.clear();
    mTextFields.clear();
    mLabels.clear();
}

std::unique_ptr<KestavoDialog> KestavoDialog::Create(const XmlNode* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared)
{
    std::string title = shared.GetRequiredAttribute("window-title", node, nullptr, "");
    DeclarativeUI::UIBuilder* builder = shared.GetBuilder();
    juce::Component* anchor = builder != nullptr ? builder->GetRootComponent() : nullptr;
    // The always-on-top setting is the inverse of the shared dialog flag, and the size starts at 0
    // by 0. Without a builder the anchor is null.
    auto dialog = std::make_unique<KestavoDialog>(name, 0, 0, anchor, !shared.GetDialogFlag());
    dialog->mTitle = std::move(title);
    // An optional attribute replaces its default only when it is present; a text without leading
    // digits then gives 0, not the default.
    if (const XmlAttribute* inset = FindAttribute(node, "padding-w"))
    {
        dialog->mFieldInset = LeadingInteger(AttributeText(inset));
    }
    if (const XmlAttribute* limit = FindAttribute(node, "edit-length"))
    {
        dialog->mTextLengthLimit = LeadingInteger(AttributeText(limit));
    }
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    // Without this attribute the backdrop keeps the overlay colour it was built with.
    if (FindAttribute(node, "darkening-parent") != nullptr)
    {
        const bool darkening =
            ReadBoolAttribute("darkening-parent", node, nullptr, false, constants);
        dialog->mBackdrop.SetGLOverlayColour(
            juce::Colour(darkening ? kDarkBackdrop : kClearBackdrop));
    }
    if (FindAttribute(node, "modal") != nullptr)
    {
        dialog->mModal = ReadBoolAttribute("modal", node, nullptr, dialog->mModal, constants);
    }
    return dialog;
}

// The order of the calls fixes each button's index, which is what ShowModal returns. The row is
// aligned to the right, so the layout must run again to move the earlier buttons left.
void KestavoDialog::AddButton(const std::string& text, Callback callback)
{
    auto button = std::make_unique<juce::TextButton>(ToJuceString(text));
    button->addListener(this);
    addAndMakeVisible(*button);
    mButtons.push_back({std::move(button), std::move(callback)});
    LayoutChildren();
}

void KestavoDialog::AddTextEditor(const std::string& name, const std::string& labelText,
                                  const std::string& initialText, int32_t height, int32_t maxLength,
                                  Callback callback)
{
    auto editor = std::make_unique<juce::TextEditor>(ToJuceString(name));
    addAndMakeVisible(*editor);
    editor->setWantsKeyboardFocus(true);
    editor->setSelectAllWhenFocused(true);
    mTextLengthLimit = maxLength;
    // JUCE counts characters as it decodes the text; no limit at 0 or below.
    TextInputFilter::Install(*editor, std::max(0, maxLength), {});
    // The listener is in place before the text is set with a change notification, so a non-empty
    // initial text reaches the field's callback too.
    editor->addListener(this);
    editor->setText(ToJuceString(initialText), true);
    // Only the height lasts: LayoutChildren works out the width again and reads the height back
    // from the editor.
    editor->setSize(std::max(0, getWidth() - 2 * mFieldInset), std::max(0, height));

    const juce::String labelName = ToJuceString(labelText);
    auto label = std::make_unique<juce::Label>(labelName, labelName);
    // The label sits to the left of the editor and follows it. LabelWidthFor later finds the label
    // through this attachment.
    label->attachToComponent(editor.get(), true);
    addAndMakeVisible(*label);
    mLabels.push_back(std::move(label));

    mStackedComponents.push_back(editor.get());
    mTextFields.push_back({std::move(editor), std::move(callback)});
    LayoutChildren();
}

void KestavoDialog::SetDescription(const std::string& text, int32_t height)
{
    mDescription->setText(ToJuceString(text), juce::dontSendNotification);
    // Here -1 only sets the flag; the bounds below get a height of 0, and LayoutChildren then
    // gives the description its real height. An empty text never fills.
    mDescriptionFills = height == -1 && !text.empty();
    mDescription->setBounds(mMargin, mVerticalMargin, std::max(0, getWidth() - 2 * mMargin),
                            std::max(0, height));
    if (text.empty())
    {
        mDescription->setSize(0, 0);
    }
    LayoutChildren();
}

// The margin above the description and one for each stacked field are taken off. A dialog 200 high
// with two fields of 24 gives 200 - 32 - 5 - 2 * 29 = 105. The last field then ends at 168,
// exactly where the button row starts.
int32_t KestavoDialog::FilledDescriptionHeight() const
{
    int height = getHeight() - mButtonRowHeight - mVerticalMargin;
    for (const juce::Component* component : mStackedComponents)
    {
        height -= component->getHeight() + mVerticalMargin;
    }
    return std::max(0, height);
}

// The text is measured at the label's current width, so SetDescription has to come first. A
// description with a fixed height is left alone.
void KestavoDialog::GrowToShowDescription()
{
    if (!mDescriptionFills)
    {
        return;
    }
    // The lines the label breaks its text into at its width, as it draws them.
    juce::LookAndFeel& look = mDescription->getLookAndFeel();
    const juce::BorderSize<int> border = look.getLabelBorderSize(*mDescription);
    const juce::Font font = look.getLabelFont(*mDescription);
    juce::GlyphArrangement lines;
    // The first line's baseline at its ascent: the lines start at 0.
    lines.addJustifiedText(font, mDescription->getText(), 0.0f, font.getAscent(),
                           static_cast<float>(mDescription->getWidth() - border.getLeftAndRight()),
                           juce::Justification::left);
    const int needed = static_cast<int>(std::ceil(lines.getBoundingBox(0, -1, true).getBottom())) +
                       border.getTopAndBottom();
    if (needed > mDescription->getHeight())
    {
        // The fields and the button row keep their heights, so the next layout gives the
        // description every added pixel. If it has 105 and needs 140, the dialog grows by 35.
        setSize(getWidth(), getHeight() + needed - mDescription->getHeight());
    }
}

// The fixed height also ends any filling set by an earlier description, so GrowToShowDescription
// does nothing for an error text.
void KestavoDialog::SetErrorMessage(const std::string& text, int32_t)
{
    SetDescription(text, kErrorHeight);
    mDescription->setFont(mDescription->getFont().boldened());
    mDescription->setColour(juce::Label::textColourId, juce::Colour(kErrorColour));
    mDescription->setVisible(true);
}

// Places the children from the dialog's current size, then centres the dialog in its parent. The
// button row hangs from the bottom edge, while the description and the fields stack down from the
// top.
void KestavoDialog::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    const int width = getWidth();
    const int height = getHeight();

    const int count = static_cast<int>(mButtons.size());
    if (count > 0)
    {
        int buttonWidth = kButtonWidth;
        // Buttons shrink when the row is too narrow for their full width. Three buttons need 300;
        // in a width of 250 each gets 250 / 3 - 20 = 63. They start at 1, 84 and 167, which leaves
        // the usual gap of 20 at the right edge.
        if ((mButtonGap + kButtonWidth) * count > width)
        {
            buttonWidth = std::max(0, width / count - mButtonGap);
        }
        const int buttonHeight = std::max(0, mButtonRowHeight - 2 * mVerticalMargin);
        const int y = height - mButtonRowHeight + mVerticalMargin;
        for (int i = 0; i < count; ++i)
        {
            mButtons[static_cast<size_t>(i)].mButton->setBounds(
                width - (buttonWidth + mButtonGap) * (count - i), y, buttonWidth, buttonHeight);
        }
    }

    // This has to happen before the stack's start is computed, because the first field goes below
    // the description's new bottom edge.
    if (mDescriptionFills)
    {
        mDescription->setSize(mDescription->getWidth(), FilledDescriptionHeight());
    }
    int y = mDescription->getY() + mDescription->getHeight() + mVerticalMargin;
    for (juce::Component* component : mStackedComponents)
    {
        // A field's label sits to its left in the space the field leaves: the field moves right
        // of the field inset when the label's text needs more, so the label is never cut.
        const int left = std::max(mFieldInset, LabelWidthFor(*component) + mMargin);
        // The right inset stays the same, so a field pushed right gets narrower. In a width of
        // 400, a label of 130 puts the field at 140 and leaves it 400 - 140 - 100 = 160.
        component->setBounds(left, y, std::max(0, width - left - mFieldInset),
                             component->getHeight());
        y += component->getHeight() + mVerticalMargin;
    }

    juce::Component* parent = getParentComponent();
    // With no parent, the centre is taken relative to the screen.
    if (parent == nullptr)
    {
        setCentreRelative(0.5f, 0.5f);
        return;
    }
    juce::Rectangle<int> area = parent->getLocalBounds();
    if (mWindow != nullptr && parent == mWindow.get())
    {
        // In its window the dialog fills the area under the title bar: centring it in the whole
        // window would slide it under the title bar.
        area = mWindow->getContentComponentBorder().subtractedFrom(area);
    }
    setCentrePosition(area.getX() + juce::roundToInt(static_cast<float>(area.getWidth()) * 0.5f),
                      area.getY() + juce::roundToInt(static_cast<float>(area.getHeight()) * 0.5f));
}

int KestavoDialog::LabelWidthFor(const juce::Component& field) const
{
    for (const auto& label : mLabels)
    {
        if (label->getAttachedComponent() == &field)
        {
            // As the label measures itself beside its field.
            juce::LookAndFeel& look = label->getLookAndFeel();
            const juce::Font font = look.getLabelFont(*label);
            return juce::roundToInt(font.getStringWidthFloat(label->getText()) + 0.5f) +
                   look.getLabelBorderSize(*label).getLeftAndRight();
        }
    }
    return 0;
}

void KestavoDialog::UpdateAfterChildrenLoading()
{
    auto* parent = dynamic_cast<SmartComponent*>(getParentComponent());
    if (parent == nullptr)
    {
        KESTAVO_THROW("The parent component of toplevel " + getName().toStdString() +
                      " should be a smartcomponent");
    }
    // Remembered here because opening the dialog makes the window its parent, while OpenWindow
    // still needs the smart parent to size the backdrop.
    mParent = parent;
    parent->addChildComponent(mBackdrop);
    mBackdrop.AttachToGLContext();
    // Built hidden: the builder shows every widget it attaches, a dialog waits until it opens.
    const juce::ScopedValueSetter<bool> quiet(mQuietVisibility, true);
    setVisible(false);
}

void KestavoDialog::setVisible(bool shouldBeVisible)
{
    // The window's own calls, such as making its content visible, arrive here too. While the flag
    // is set they go straight to the JUCE base and bypass SmartComponent's handling.
    if (mQuietVisibility)
    {
        juce::Component::setVisible(shouldBeVisible);
        return;
    }
    SmartComponent::setVisible(shouldBeVisible);
}

void KestavoDialog::OpenComponent()
{
    if (mModal)
    {
        ShowModal();
    }
    else
    {
        ShowNonModal();
    }
}

void KestavoDialog::OpenWindow(juce::Colour background, bool alwaysOnTop)
{
    // A dialog that was never tied to a smart parent, or whose parent is gone, opens without a
    // backdrop. The size is read at each opening, so it follows a parent resized between shows.
    if (SmartComponent* parent = mParent.getComponent())
    {
        mBackdrop.setBounds(mBackdrop.getX(), mBackdrop.getY(), parent->getWidth(),
                            parent->getHeight());
        mBackdrop.setVisible(true);
        mBackdrop.toFront(false);
    }
    // Opening again while a window exists replaces it. The listener is removed first, so the old
    // window's end is not taken for the close of a non-modal show.
    if (mWindow != nullptr)
    {
        std::unique_ptr<TempDialog> earlier = std::move(mWindow);
        earlier->removeComponentListener(this);
        earlier->clearContentComponent();
    }
    mWindow = std::make_unique<TempDialog>(*this, background);
    if (alwaysOnTop)
    {
        mWindow->setAlwaysOnTop(true);
    }
    mWindow->addComponentListener(this);
    {
        const juce::ScopedValueSetter<bool> quiet(mQuietVisibility, true);
        // Non-owned, since the dialog owns the window and not the other way round. The true makes
        // the window fit the dialog's size, which the centring below relies on.
        mWindow->setContentNonOwned(this, true);
    }
    mWindow->setName(ToJuceString(mTitle));
    mWindow->centreAroundComponent(mAnchor.getComponent(), mWindow->getWidth(),
                                   mWindow->getHeight());
    mWindow->addToDesktop(mWindow->getDesktopWindowStyleFlags());
}

void KestavoDialog::CloseWindow()
{
    const juce::ScopedValueSetter<bool> quiet(mQuietVisibility, true);
    // Moving the window out first makes GetWindow answer null during the teardown. With no window,
    // the backdrop and the dialog are still hidden.
    std::unique_ptr<TempDialog> window = std::move(mWindow);
    if (window != nullptr)
    {
        window->removeComponentListener(this);
        window->removeFromDesktop();
        window->clearContentComponent();
    }
    mBackdrop.setVisible(false);
    setVisible(false);
    window.reset();
}

int KestavoDialog::ShowModal()
{
    const SafePointer<KestavoDialog> self(this);
    OpenWindow(juce::Colour(kModalBackground), mAlwaysOnTop);
    mWindow->enterModalState(true);
    EmitVisibilitySignal(kIsVisible);
    if (self == nullptr)
    {
        return kClosedResult;
    }
    if (!mTextFields.empty() && isShowing())
    {
        grabKeyboardFocus();
    }
    int result = kClosedResult;
    // A slot of "IsVisible" may already have ended the modal state or removed the window. The loop
    // is then skipped and the result stays -1.
    if (mWindow != nullptr && mWindow->isCurrentlyModal(false))
    {
        // The loop runs the message thread: the host may close the editor meanwhile and delete
        // this dialog, so nothing of it is touched before it is known to be alive (the flag is
        // not reset by a scope guard for that reason).
        mRunningModally = true;
        // Returns the number given to exitModalState: a button's index from buttonClicked, or -1
        // from CloseComponent.
        result = juce::ModalComponentManager::getInstance()->runEventLoopForCurrentComponent();
        if (self == nullptr)
        {
            return kClosedResult;
        }
        mRunningModally = false;
    }
    if (mWindow != nullptr)
    {
        mWindow->exitModalState(0);
    }
    // The values are collected before "IsNotVisible" goes out, so its slots can already read them
    // with GetAttributeValue. That signal may delete the dialog, so only the local result is used
    // after it.
    CollectValues();
    CloseWindow();
    EmitVisibilitySignal(kIsNotVisible);
    return result;
}

void KestavoDialog::ShowNonModal()
{
    const SafePointer<KestavoDialog> self(this);
    OpenWindow(AColour::GetInstance().GetColour("window-bg"), mAlwaysOnTop);
    mWindow->setVisible(true);
    mWindow->toFront(true);
    // Set whatever mAlwaysOnTop says; in a modal show that member alone decides.
    mWindow->setAlwaysOnTop(true);
    EmitVisibilitySignal(kIsVisible);
    if (self != nullptr && !mTextFields.empty() && isShowing())
    {
        grabKeyboardFocus();
    }
}

void KestavoDialog::CloseComponent()
{
    const SafePointer<KestavoDialog> self(this);
    // The signal goes out even when no window is open. A slot may delete the dialog, hence the
    // check that follows.
    DeclarativeUI::Signals::EmitCatching(getName().toStdString(), kButtonClosePressed,
                                         &mButtonClosePressed);
    if (self == nullptr)
    {
        return;
    }
    {
        const juce::ScopedValueSetter<bool> quiet(mQuietVisibility, true);
        setVisible(false);
    }
    if (mWindow == nullptr)
    {
        return;
    }
    // Only the loop is ended here. ShowModal is still on the stack and does the collecting and the
    // teardown once the loop returns.
    if (mRunningModally)
    {
        EndModalRun(kClosedResult);
        return;
    }
    // Hiding the window starts the non-modal teardown; its content, the dialog, is hidden.
    mWindow->setVisible(false);
}

// While shown, the dialog's parent is its window. If that window is not modal this has no effect,
// so a button whose callback answers true leaves a non-modal dialog open.
void KestavoDialog::EndModalRun(int result)
{
    if (juce::Component* window = getParentComponent())
    {
        window->exitModalState(result);
    }
}

// Values are keyed by the editor's name: if two fields share one, the later field wins. A new
// collection overwrites the texts from the previous one.
void KestavoDialog::CollectValues()
{
    for (const TextField& field : mTextFields)
    {
        mValues[field.mEditor->getName().toStdString()] = field.mEditor->getText().toStdString();
    }
}

std::string KestavoDialog::GetAttributeValue(const std::string& name) const
{
    const auto found = mValues.find(name);
    if (found != mValues.end())
    {
        return found->second;
    }
    // An unknown name and a field left empty both give an empty string; only the log entry tells
    // them apart. Until the first CollectValues every name is unknown.
    CLog::Log("gui", LogLevel::Warning, "Attribute ", name, " not found for dialog ",
              getName().toStdString());
    return {};
}

int KestavoDialog::IndexOfButton(const juce::Button* button) const
{
    for (size_t i = 0; i < mButtons.size(); ++i)
    {
        if (mButtons[i].mButton.get() == button)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void KestavoDialog::buttonClicked(juce::Button* button)
{
    GuardCallback("buttonClicked",
                  [this, button]
                  {
                      const int index = IndexOfButton(button);
                      if (index < 0)
                      {
                          return;
                      }
                      // A copy: the callback may add buttons or delete the dialog.
                      const Callback callback = mButtons[static_cast<size_t>(index)].mCallback;
                      const SafePointer<KestavoDialog> self(this);
                      // A button without a callback does nothing. When the third button's callback
                      // answers true, index 2 goes to EndModalRun and ShowModal returns 2.
                      const bool ends = callback && callback(*this);
                      if (ends && self != nullptr)
                      {
                          EndModalRun(index);
                      }
                  });
}

void KestavoDialog::CallFieldCallback(juce::TextEditor& editor)
{
    GuardCallback("textEditor",
                  [this, &editor]
                  {
                      for (const TextField& field : mTextFields)
                      {
                          if (field.mEditor.get() == &editor)
                          {
                              // A copy, so that the callable outlives the field if the callback
                              // deletes the dialog. The loop is left right after the call and
                              // touches no member again.
                              const Callback callback = field.mCallback;
                              if (callback)
                              {
                                  callback(*this);
                              }
                              return;
                          }
                      }
                  });
}

// The three editor events share one callback, which is not told which of them occurred.
void KestavoDialog::textEditorTextChanged(juce::TextEditor& editor)
{
    CallFieldCallback(editor);
}

void KestavoDialog::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    CallFieldCallback(editor);
}

void KestavoDialog::textEditorEscapeKeyPressed(juce::TextEditor& editor)
{
    CallFieldCallback(editor);
}

void KestavoDialog::componentVisibilityChanged(juce::Component& component)
{
    // Showing the window, or hiding it during a modal run, is ignored here, since ShowModal does
    // its own teardown.
    if (mWindow == nullptr || &component != mWindow.get() || mWindow->isVisible() ||
        mRunningModally)
    {
        return;
    }
    CollectValues();
    // The window is still notifying its listeners at this point, so deleting it now would destroy
    // the object that is making the call. Posting delays that until the call stack has unwound.
    postMessage(new CloseNonModalMessage());
}

void KestavoDialog::handleMessage(const juce::Message& message)
{
    GuardCallback("handleMessage",
                  [this, &message]
                  {
                      if (dynamic_cast<const CloseNonModalMessage*>(&message) == nullptr)
                      {
                          return;
                      }
                      // A window shown again since it was hidden stays.
                      if (mWindow == nullptr || mWindow->isVisible())
                      {
                          return;
                      }
                      CloseWindow();
                      EmitVisibilitySignal(kIsNotVisible);
                  });
}

void KestavoDialog::EmitVisibilitySignal(const std::string& name)
{
    DeclarativeUI::RegistryEntry entry;
    if (!GetSignal(name, entry))
    {
        return;
    }
    // The registry entry holds a pointer to the signal, so the cast yields a pointer to that
    // pointer. In this form any_cast gives null for another type instead of throwing, and nothing
    // is emitted.
    VoidSignal* const* signal = boost::any_cast<VoidSignal*>(&entry.value);
    if (signal != nullptr)
    {
        DeclarativeUI::Signals::EmitCatching(getName().toStdString(), name, *signal);
    }
}
} // namespace Kestavo::JuceKestavoLib
