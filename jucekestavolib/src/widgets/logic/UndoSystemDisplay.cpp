/*
 * Keeps two buttons in step with the undo history and turns clicks on them into moves of that
 * history. UpdateAfterChildrenLoading registers the panel with the history and with the buttons it
 * finds by name; until then it hears nothing. Every refresh goes through OnUndoSystemChanged,
 * which reads the history afresh instead of keeping a copy of its state. The click handler only
 * moves the history and resets the button, leaving the texts to the notification. Button pointers
 * are not owned and become null when their component is deleted.
 */
#include "widgets/logic/UndoSystemDisplay.h"

#include "DeclarativeUI/core/SShared.h"
#include "Preset/IPresetManager.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/JuceText.h"
#include "widgets/frame/buttons/Button.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kUndoName = "Undo";
constexpr const char* kRedoName = "Redo";
constexpr const char* kHistoryName = "ShowHistory";

// "<word> \"<description>\"": the word alone when that way is closed or the button shows only
// its name.
std::string ButtonText(const char* word, bool open, Button* button,
                       const std::function<std::string()>& description)
{
    // The description is a callback so that it is asked for only past this test. With no history
    // "open" is false, and the callers' lambdas never use their null pointer.
    if (!open || (button != nullptr && button->GetTooltip().mShowOnlyParamName))
    {
        return word;
    }
    return std::string(word) + " \"" + description() + "\"";
}
} // namespace

UndoSystemDisplay::UndoSystemDisplay(const std::string& name, IUndoSystemGetter* undo)
    : SmartComponent(name)
    , ISmartComponentListener(name + "_Listener")
    , mUndo(undo)
{
}

UndoSystemDisplay::~UndoSystemDisplay()
{
    // Before the bases go: a history that notifies later must not reach a half-destroyed panel.
    if (mUndo != nullptr && mListening)
    {
        mUndo->RemoveUndoListener(this);
    }
}

std::unique_ptr<UndoSystemDisplay> UndoSystemDisplay::Create(const XmlNode* node,
                                                             const std::string& name,
                                                             DeclarativeUI::SShared& shared,
                                                             IPresetManager* presets)
{
    IUndoSystemGetter* undo = presets != nullptr ? presets->GetUndoSystemGetter() : nullptr;
    auto panel = std::make_unique<UndoSystemDisplay>(name, undo);
    const int32_t maximum = GetIntAttributeInRange(
        "tooltip-max-length", node, shared.GetPredefinedStyle(node),
        static_cast<int32_t>(kDefaultMaxTooltipLength), std::numeric_limits<int32_t>::max());
    panel->SetMaxTooltipLength(maximum < 0 ? 0 : static_cast<size_t>(maximum));
    return panel;
}

// The default of 150 gives a cut length of 147, so 147 characters and the three of the ellipsis
// make 150 again.
void UndoSystemDisplay::SetMaxTooltipLength(size_t maximum)
{
    // Counted in characters, as CutTooltip counts the text.
    const size_t ellipsis = ToJuceString(mEllipsis).length();
    mMaxTooltipLength = maximum;
    if (maximum < ellipsis)
    {
        // The largest value stands for no cut, because CutTooltip takes the smaller of it and the
        // text's length.
        mCutLength = std::numeric_limits<size_t>::max();
    }
    else if (maximum < 2 * ellipsis)
    {
        mCutLength = ellipsis;
    }
    else
    {
        mCutLength = maximum - ellipsis;
    }
}

std::string UndoSystemDisplay::CutTooltip(const std::string& text) const
{
    // Characters, not bytes: the cut never splits a UTF-8 sequence; broken sequences are U+FFFD.
    const juce::String whole = ToJuceString(text);
    const auto length = static_cast<size_t>(whole.length());
    // A text of exactly the maximum length is cut as well: with 150, one of 149 characters stays
    // whole and one of 150 keeps 147 before the ellipsis.
    if (length < mMaxTooltipLength)
    {
        return whole.toStdString();
    }
    // Never more than the length, which came from an int, so the cast back to int below cannot
    // overflow.
    const size_t kept = std::min(length, mCutLength);
    return (whole.substring(0, static_cast<int>(kept)) + ToJuceString(mEllipsis)).toStdString();
}

void UndoSystemDisplay::UpdateAfterChildrenLoading()
{
    SmartComponent::UpdateAfterChildrenLoading();
    if (mUndo != nullptr)
    {
        mUndo->AddUndoListener(this);
        // Tells the destructor that there is a registration to take back; a panel destroyed before
        // its loading has none.
        mListening = true;
    }
    // A missing child and one that is not a Button both give null, so each later use tests the
    // pointer.
    mUndoButton = dynamic_cast<Button*>(FindChildByName(kUndoName, false));
    mRedoButton = dynamic_cast<Button*>(FindChildByName(kRedoName, false));
    mHistoryButton = dynamic_cast<Button*>(FindChildByName(kHistoryName, false));
    for (Button* button : {mUndoButton, mRedoButton, mHistoryButton})
    {
        if (button != nullptr)
        {
            button->AddListener(this);
        }
    }
    // Sets the first state, which would otherwise wait for a change of the history or for the
    // pointer.
    OnUndoSystemChanged();
}

void UndoSystemDisplay::OnUndoSystemChanged()
{
    // Looked up anew at each refresh; a missing history leaves both directions closed.
    IUndoSystem* history = mUndo != nullptr ? &mUndo->GetUndoSystem() : nullptr;
    const bool canUndo = history != nullptr && history->CanUndo();
    const bool canRedo = history != nullptr && history->CanRedo();
    if (mUndoButton != nullptr)
    {
        mUndoButton->setEnabled(canUndo);
        // The description at an index belongs to the change that led to that state. At index 3,
        // Undo names description 3, the change it takes back, and Redo names description 4, the
        // one it makes again.
        mUndoButton->GetTooltip().mText = CutTooltip(
            ButtonText(kUndoName, canUndo, mUndoButton,
                       [history] { return history->GetDescription(history->GetCurrentIndex()); }));
    }
    if (mRedoButton != nullptr)
    {
        mRedoButton->setEnabled(canRedo);
        mRedoButton->GetTooltip().mText = CutTooltip(ButtonText(
            kRedoName, canRedo, mRedoButton,
            [history] { return history->GetDescription(history->GetCurrentIndex() + 1); }));
    }
}

void UndoSystemDisplay::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                const juce::MouseEvent& /*event*/)
{
    if (mUndo == nullptr || component == nullptr)
    {
        return;
    }
    // The move may close the editor (its listeners run first): the buttons are reached again
    // only while they still exist.
    const juce::Component::SafePointer<DeclarativeUI::SmartComponent> clicked(component);
    // The null test above matters here: a missing button is null too and would otherwise match a
    // null component.
    if (component == mUndoButton)
    {
        mUndo->GetUndoSystem().Undo();
    }
    else if (component == mRedoButton)
    {
        mUndo->GetUndoSystem().Redo();
    }
    else
    {
        // Other components, the history button among them, leave before the toggle reset below.
        return;
    }
    // If the button was deleted during the move the SafePointer gives null, the cast passes it on
    // and nothing is touched.
    if (auto* button = dynamic_cast<Button*>(clicked.getComponent()))
    {
        button->SetToggleState(false);
    }
}

void UndoSystemDisplay::onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* /*component*/,
                                                   const juce::MouseEvent& /*event*/)
{
    OnUndoSystemChanged();
}

void UndoSystemDisplay::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    // Loops over the addresses of the members so that the members themselves are cleared. The
    // dying component is only compared, never used; a pointer left behind would be reached by the
    // next refresh.
    for (Button** button : {&mUndoButton, &mRedoButton, &mHistoryButton})
    {
        if (*button == component)
        {
            *button = nullptr;
        }
    }
}
} // namespace Kestavo::JuceKestavoLib
