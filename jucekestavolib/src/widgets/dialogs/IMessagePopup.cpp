/*
 * Runs a message popup whose parts are child components found by name. InitFromChildren has to
 * come first: it looks up the parts, records the height that does not belong to the message and
 * puts the popup into its default state. For a new message, Prepare resets everything through
 * SetType, sets the texts and lets SetMessage fit the popup's height; SetDetails can then enlarge
 * it. A click goes through HandleButtonClick, which runs the button's callback and closes the
 * popup if the slot and the answer allow it.
 */
#include "widgets/dialogs/IMessagePopup.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "lookandfeel/JuceText.h"
#include "widgets/frame/buttons/IButton.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::SmartComponent;

namespace
{
// Appended to the popup's own name to find the buttons; the position here is the slot index in
// mButtons. Each of the kButtonCount entries needs a string, because InitFromChildren uses them
// all.
const char* const kButtonSuffixes[IMessagePopup::kButtonCount] = {" Buttons 1", " Buttons 2",
                                                                  " Buttons 3"};

// Heights beyond this are not laid out (a message that long is not readable anyway).
constexpr float kMaximumTextHeight = 1.0e8f;

// Converts to a whole number without leaving the int32_t range, where the cast would be undefined.
// The fraction is cut off, so 12.7 gives 12.
int32_t ClampedHeight(float height)
{
    // Written as a negation so that NaN, for which every comparison is false, also gives 0.
    if (!(height > 0.0f))
    {
        return 0;
    }
    return height >= 2147483647.0f ? std::numeric_limits<int32_t>::max()
                                   : static_cast<int32_t>(height);
}
} // namespace

// Searches depth first and returns the first match, or null. The root itself is not tested, only
// what lies below it.
IMessagePopup* IMessagePopup::FindSharedPopup(juce::Component& root)
{
    for (juce::Component* child : root.getChildren())
    {
        if (child->getName() == kSharedPopupName)
        {
            if (auto* popup = dynamic_cast<IMessagePopup*>(child))
            {
                return popup;
            }
        }
        // Also reached when a child has the right name but is not an IMessagePopup, so its own
        // children are still searched.
        if (IMessagePopup* found = FindSharedPopup(*child))
        {
            return found;
        }
    }
    return nullptr;
}

std::pair<std::string, std::string> IMessagePopup::GetTypeTitleAndGlyph(int32_t type)
{
    switch (type)
    {
        case kTypeSave:
            return {"Save", kSaveGlyph};
        case kTypeDelete:
            return {"Delete", kDeleteGlyph};
        case kTypeError:
            return {"Error", kNoticeGlyph};
        case kTypeWarning:
            return {"Warning", kNoticeGlyph};
        // Covers the info type and any unknown value, so there is always a title and a glyph.
        default:
            return {"Info", kNoticeGlyph};
    }
}

// Needs the children to be in place already. Only the title and the message are mandatory; every
// other part may stay null, which is why the other methods test the pointers before use.
void IMessagePopup::InitFromChildren()
{
    SmartComponent& popup = GetComponent();
    const std::string name = popup.getName().toStdString();
    const std::string typeWord = GetTypeName();
    if (name.rfind(typeWord) == std::string::npos)
    {
        KESTAVO_THROW("Popup title must have the format \"<some optional string> " + typeWord +
                      "\"");
    }
    mTitle = popup.FindChildByName(name + " Title", true);
    mTitleIcon = popup.FindChildByName(name + " Title Icon", true);
    mMessage = popup.FindChildByName(name + " Message", true);
    mSeparator = popup.FindChildByName(name + " Separator", true);
    mDetails = popup.FindChildByName(name + kDetailsSuffix, true);
    if (mTitle == nullptr || mMessage == nullptr)
    {
        KESTAVO_THROW("Missing mandatory component in IMessagePopup");
    }
    // The height of everything except the message: a popup of 200 with a message of 80 gives 120.
    // It has to be taken before SetType below, which calls SetMessage, and that both uses this
    // value and changes the two heights.
    mFixedHeight = popup.getHeight() - mMessage->getHeight();
    mCheckboxContainer = popup.FindChildByName(name + " Checkbox Container", true);
    if (mCheckboxContainer != nullptr)
    {
        mCheckbox = dynamic_cast<IButton*>(popup.FindChildByName(name + " Checkbox", true));
        mCheckboxText = popup.FindChildByName(name + " Checkbox Text", true);
    }
    auto* listener = dynamic_cast<DeclarativeUI::ISmartComponentListener*>(&popup);
    for (size_t i = 0; i < kButtonCount; ++i)
    {
        // A child that is missing or is not an IButton leaves a null slot, which the loops over
        // mButtons skip.
        mButtons[i].mButton =
            dynamic_cast<IButton*>(popup.FindChildByName(name + kButtonSuffixes[i], true));
        if (mButtons[i].mButton != nullptr && listener != nullptr)
        {
            mButtons[i].mButton->AddListener(listener);
        }
    }
    SetType(kTypeInfo);
}

// Call it after SetMessage, which works out the popup's height afresh; the growth here is added to
// whatever height the popup has now. Empty text hides the box and leaves the layout alone.
void IMessagePopup::SetDetails(std::string_view text)
{
    if (mDetails == nullptr)
    {
        return;
    }
    mDetails->SetText(std::string(text));
    mDetails->setVisible(!text.empty());
    if (text.empty() || !mAutoResize || mMessage == nullptr)
    {
        return;
    }
    // Below the message, which SetMessage sized: the popup grows by the box and its gap, and
    // the buttons move down with its bottom edge.
    constexpr int32_t kGap = 8;
    SmartComponent& popup = GetComponent();
    const int32_t top = mMessage->getBottom() + kGap;
    // With a box 60 high this is 68: a popup of 200 becomes 268 and a button at y 160 moves to
    // 228, still 40 above the bottom edge.
    const int32_t grow = kGap + mDetails->getHeight();
    mLayingOut = true;
    mDetails->setTopLeftPosition(mDetails->getX(), top);
    mDetails->StoreBoundsInParent();
    popup.SetHeight(popup.getHeight() + grow);
    popup.StoreBoundsInParent();
    popup.UpdateDrawableBounds();
    for (const ButtonSlot& slot : mButtons)
    {
        if (IButton* button = slot.mButton)
        {
            button->setBounds(button->getX(), button->getY() + grow, button->getWidth(),
                              button->getHeight());
            button->StoreBoundsInParent();
        }
    }
    mLayingOut = false;
    popup.repaint();
}

// Resets the popup completely, dropping earlier texts, callbacks and checkbox settings, so
// anything specific to one message has to be set afterwards.
void IMessagePopup::SetType(int32_t type)
{
    const auto [title, glyph] = GetTypeTitleAndGlyph(type);
    if (mTitle != nullptr)
    {
        mTitle->SetText(title);
    }
    if (mTitleIcon != nullptr)
    {
        mTitleIcon->SetText(glyph);
    }
    if (mMessage != nullptr)
    {
        mMessage->setVisible(false);
        // The text is cleared here because SetMessage only sizes the popup, and does nothing at
        // all without automatic resizing.
        mMessage->SetText("");
    }
    SetMessage("");
    SetDetails("");
    for (size_t i = 0; i < kButtonCount; ++i)
    {
        ButtonSlot& slot = mButtons[i];
        if (slot.mButton == nullptr)
        {
            continue;
        }
        slot.mButton->SetText(i == 0 ? "Ok" : "");
        slot.mButton->ShowComponent();
        slot.mButton->setVisible(true);
        // Together with mCloses this makes a plain click close the popup until another callback is
        // set.
        slot.mCallback = [] { return true; };
        slot.mCloses = true;
    }
    mCheckboxInUse = false;
    if (mCheckboxContainer != nullptr)
    {
        mCheckboxContainer->setVisible(false);
    }
    if (mCheckboxText != nullptr)
    {
        mCheckboxText->SetText("");
    }
    mCheckboxCallback = [] {};
    mCheckboxButtonIndices.clear();
    // All buttons were shown above; now only the first one that exists stays, and the later ones
    // are hidden.
    bool firstSeen = false;
    for (ButtonSlot& slot : mButtons)
    {
        if (slot.mButton == nullptr)
        {
            continue;
        }
        if (firstSeen)
        {
            slot.mButton->HideComponent();
        }
        firstSeen = true;
    }
}

// Lays the text out with the message's font and current width, wrapping at words, and returns the
// height that takes. Nothing on screen changes.
float IMessagePopup::MeasureMessage(std::string_view text) const
{
    if (mMessage == nullptr || text.empty())
    {
        return 0.0f;
    }
    const TextDrawable& part = mMessage->GetTextPart();
    int32_t justification = part.GetJustification();
    if (justification == 0)
    {
        justification = juce::Justification::centred;
    }
    juce::AttributedString attributed;
    attributed.setJustification(juce::Justification(justification));
    attributed.setWordWrap(juce::AttributedString::byWord);
    attributed.append(ToJuceString(text), part.GetFont());
    juce::TextLayout layout;
    // The width is at least 1, so a message that has no size yet still gets a usable layout width.
    layout.createLayout(attributed, static_cast<float>(std::max(1, mMessage->getWidth())));
    return std::min(layout.getHeight(), kMaximumTextHeight);
}

// SetType has to run first, as it would wipe the title and message set here. An empty title keeps
// the one of the type. Afterwards all buttons are blank and invisible, so the caller has to give
// text and visibility to those it wants.
void IMessagePopup::Prepare(int32_t type, const std::string& title, const std::string& message)
{
    SetType(type);
    if (!title.empty() && mTitle != nullptr)
    {
        mTitle->SetText(title);
    }
    if (mMessage != nullptr)
    {
        mMessage->setVisible(!message.empty());
        mMessage->SetText(message);
    }
    SetMessage(message);
    for (ButtonSlot& slot : mButtons)
    {
        if (slot.mButton != nullptr)
        {
            slot.mButton->SetText("");
            slot.mButton->setVisible(false);
        }
        slot.mCallback = [] { return true; };
        slot.mCloses = true;
    }
}

// Fits the heights to the text but does not set it; the callers do that themselves. With a fixed
// height of 120 and text 40 high, the message gets 0.15 * 120 + 40 = 58 and the popup 58 + 120 =
// 178.
void IMessagePopup::SetMessage(std::string_view text)
{
    if (!mAutoResize || mMessage == nullptr)
    {
        return;
    }
    SmartComponent& popup = GetComponent();
    mLayingOut = true;
    const float textHeight = MeasureMessage(text);
    const int32_t messageHeight =
        ClampedHeight(0.15f * static_cast<float>(mFixedHeight) + textHeight);
    mMessage->SetHeight(messageHeight);
    // Its own font again at its own size: the font's height in points is not the size the text
    // part keeps, and taking it would shrink the text at every message.
    const float fontSize = mMessage->GetTextPart().GetFontSize();
    mMessage->SetFont(mMessage->GetTextPart().GetFont(), false);
    mMessage->GetTextPart().SetFontSize(fontSize);

    // Distances from the popup's bottom edge, read before its height changes. A button at y 160 in
    // a popup of 200 has distance 40 and moves to 138 when the popup shrinks to 178.
    std::array<int32_t, kButtonCount> distances{};
    for (size_t i = 0; i < kButtonCount; ++i)
    {
        if (mButtons[i].mButton != nullptr)
        {
            distances[i] = popup.getHeight() - mButtons[i].mButton->getY();
        }
    }
    // Added in 64 bits so that the sum cannot overflow. The clamp also catches a negative sum,
    // possible when the message was taller than the popup at the start.
    const int64_t wanted = static_cast<int64_t>(messageHeight) + mFixedHeight;
    const int32_t popupHeight =
        static_cast<int32_t>(std::clamp<int64_t>(wanted, 0, std::numeric_limits<int32_t>::max()));
    popup.SetHeight(popupHeight);
    popup.StoreBoundsInParent();
    popup.UpdateDrawableBounds();
    for (SmartComponent* child : {mTitle, mSeparator, mMessage})
    {
        if (child != nullptr)
        {
            child->StoreBoundsInParent();
        }
    }
    for (size_t i = 0; i < kButtonCount; ++i)
    {
        if (IButton* button = mButtons[i].mButton)
        {
            button->setBounds(button->getX(), popupHeight - distances[i], button->getWidth(),
                              button->getHeight());
            button->StoreBoundsInParent();
        }
    }
    mLayingOut = false;
    popup.repaint();
}

// Clicks from components that are not one of the buttons are ignored. The order is fixed: button
// callback, checkbox callback, then closing.
void IMessagePopup::HandleButtonClick(SmartComponent* component)
{
    size_t index = kButtonCount;
    for (size_t i = 0; i < kButtonCount; ++i)
    {
        if (mButtons[i].mButton != nullptr && mButtons[i].mButton == component)
        {
            index = i;
            break;
        }
    }
    if (index == kButtonCount)
    {
        return;
    }
    ButtonSlot& slot = mButtons[index];
    bool answer = false;
    try
    {
        // A slot without a callback counts as a yes. If the callback throws, the error is logged
        // and the method returns, so the popup stays open and the checkbox callback does not run.
        answer = slot.mCallback ? slot.mCallback() : true;
    }
    catch (const std::exception& error)
    {
        CLog::Log("gui", LogLevel::Error, "[IMessagePopup] ",
                  GetComponent().getName().toStdString(),
                  ": button callback failed: ", error.what());
        return;
    }
    catch (...)
    {
        CLog::Log("gui", LogLevel::Error, "[IMessagePopup] ",
                  GetComponent().getName().toStdString(),
                  ": button callback failed: unknown exception");
        return;
    }
    // Decided before the checkbox callback runs, so nothing that callback changes in the slot
    // affects the closing.
    const bool close = slot.mCloses && answer;
    const bool listed = std::find(mCheckboxButtonIndices.begin(), mCheckboxButtonIndices.end(),
                                  static_cast<int32_t>(index)) != mCheckboxButtonIndices.end();
    // Runs only with the box ticked and this button's index in the list, but does not depend on
    // the answer: it also runs when the popup stays open.
    if (mCheckboxInUse && mCheckbox != nullptr && mCheckbox->GetToggleState() && listed &&
        mCheckboxCallback)
    {
        mCheckboxCallback();
    }
    if (close)
    {
        ClosePopup();
    }
}
} // namespace Kestavo::JuceKestavoLib
