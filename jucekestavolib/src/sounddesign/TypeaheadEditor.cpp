#include "sounddesign/TypeaheadEditor.h"

#include "CLog.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "lookandfeel/JuceText.h"
#include "sounddesign/SoundDesignerModeController.h"
#include "sounddesign/TypeaheadPopupMenu.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
namespace
{
/** The bytes of each name counted to find the rare ones. */
constexpr std::size_t kSampledBytes = 256;

/** A to Z lower-cased, every other byte kept: the same whatever locale the host set. */
std::string LowerAscii(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

/** Whether `part` lies in `text`: the C library's byte scan looks for the part's byte at
    `anchor` (its rarest among the names), and only there are the two compared. */
bool Contains(const std::string& text, const std::string& part, std::size_t anchor)
{
    if (part.empty())
    {
        return true;
    }
    if (part.size() > text.size())
    {
        return false;
    }
    const char* first = text.data() + anchor;
    const char* last = text.data() + text.size() - part.size() + anchor;
    for (const char* at = first; at <= last; ++at)
    {
        at = static_cast<const char*>(
            std::memchr(at, part[anchor], static_cast<std::size_t>(last - at) + 1));
        if (at == nullptr)
        {
            return false;
        }
        if (std::memcmp(at - anchor, part.data(), part.size()) == 0)
        {
            return true;
        }
    }
    return false;
}
} // namespace

TypeaheadEditor::TypeaheadEditor(SoundDesignerModeController* controller)
    : mController(controller)
{
    mTextField.addListener(this);
    mTextField.addMouseListener(this, true);
    mTextField.addKeyListener(this);
    mTextField.setTextToShowWhenEmpty("Parameters", juce::Colour(0xFFFFFFFF));
    addAndMakeVisible(mTextField);
    if (mController != nullptr)
    {
        mController->AddObserver(this);
    }
}

TypeaheadEditor::~TypeaheadEditor()
{
    stopTimer();
    if (mListeningToDesktop)
    {
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
    }
    mTextField.removeMouseListener(this);
    mTextField.removeKeyListener(this);
    mTextField.removeListener(this);
}

void TypeaheadEditor::ClosePopup()
{
    if (mPopup != nullptr)
    {
        const bool hadFocus = mPopup->hasKeyboardFocus(true);
        // Hidden now; its window goes with it at the next message, after the event that may be
        // closing it from inside that window has returned.
        mPopup->setVisible(false);
        mPopup->removeKeyListener(this);
        mClosedPopups.push_back(std::move(mPopup));
        juce::MessageManager::callAsync(
            [editor = juce::Component::SafePointer<TypeaheadEditor>(this)]
            {
                if (editor != nullptr)
                {
                    editor->mClosedPopups.clear();
                }
            });
        if (hadFocus)
        {
            // The user was choosing in the popup: the typing goes on in the field.
            mTextField.grabKeyboardFocus();
        }
    }
    stopTimer();
    if (mListeningToDesktop)
    {
        juce::Desktop::getInstance().removeGlobalMouseListener(this);
        mListeningToDesktop = false;
    }
}

bool TypeaheadEditor::IsInsidePopup(const juce::Component* component) const
{
    const auto holds = [component](const std::unique_ptr<TypeaheadPopupMenu>& popup)
    { return popup != nullptr && (component == popup.get() || popup->isParentOf(component)); };
    return component != nullptr &&
           (holds(mPopup) || std::any_of(mClosedPopups.begin(), mClosedPopups.end(), holds));
}

void TypeaheadEditor::ReadNames()
{
    if (mController != nullptr && mController->AllSameInstrument())
    {
        mController->SetStatus(SoundDesignerModeController::kWarning, "Retrieving parameters");
        std::vector<std::string> names;
        if (const IPresetManager* manager = mController->GetPresetManager())
        {
            for (const std::uint32_t id : manager->GetSlotParamIds(kSlotIndex))
            {
                names.push_back(manager->GetParamName(id));
            }
        }
        SetNames(std::move(names));
        UpdateMatches();
        return;
    }
    SetNames({mCheckMessage});
    if (mController != nullptr)
    {
        mController->SetStatus(SoundDesignerModeController::kError, mCheckMessage);
        mController->RefreshInfoBar();
    }
}

void TypeaheadEditor::SetNames(std::vector<std::string> names)
{
    // A press reads the same names again until the instrument changes: their lower-cased
    // forms are kept.
    if (names == mNames && mLowerNames.size() == mNames.size())
    {
        return;
    }
    mNames = std::move(names);
    mLowerNames.clear();
    mLowerNames.reserve(mNames.size());
    mByteCounts.fill(0);
    for (const std::string& name : mNames)
    {
        mLowerNames.push_back(LowerAscii(name));
        // The start of each name is sample enough to tell the rare bytes from the common ones.
        const std::string& lower = mLowerNames.back();
        const std::size_t sampled = std::min(lower.size(), kSampledBytes);
        for (std::size_t i = 0; i < sampled; ++i)
        {
            ++mByteCounts[static_cast<unsigned char>(lower[i])];
        }
    }
}

void TypeaheadEditor::mouseDown(const juce::MouseEvent& event)
{
    // A press in the popup is the popup's own (a row, its scroll bar).
    if (IsInsidePopup(event.eventComponent))
    {
        return;
    }
    ReadNames();
    if (!isParentOf(event.eventComponent) && event.eventComponent != this)
    {
        ClosePopup();
    }
}

void TypeaheadEditor::focusLost(FocusChangeType /*cause*/)
{
    if (!IsInsidePopup(juce::Component::getCurrentlyFocusedComponent()))
    {
        ClosePopup();
    }
}

void TypeaheadEditor::resized()
{
    mTextField.setBounds(getLocalBounds());
}

void TypeaheadEditor::textEditorTextChanged(juce::TextEditor& /*editor*/)
{
    UpdateMatches();
}

void TypeaheadEditor::UpdateMatches()
{
    mMatches.clear();
    // Names are lower-cased once when read; a keystroke only scans them for the typed text's
    // rarest byte, so long names cost little more than their length in memory reads.
    const std::string typed = LowerAscii(mTextField.getText().toStdString());
    std::size_t anchor = 0;
    for (std::size_t i = 1; i < typed.size(); ++i)
    {
        if (mByteCounts[static_cast<unsigned char>(typed[i])] <
            mByteCounts[static_cast<unsigned char>(typed[anchor])])
        {
            anchor = i;
        }
    }
    for (std::size_t i = 0; i < mNames.size(); ++i)
    {
        if (Contains(mLowerNames[i], typed, anchor))
        {
            mMatches.push_back(mNames[i]);
        }
    }
    if (mMatches.empty())
    {
        ClosePopup();
        return;
    }
    if (mPopup == nullptr)
    {
        mPopup = std::make_unique<TypeaheadPopupMenu>(mCheckMessage);
        mPopup->addToDesktop(juce::ComponentPeer::windowIsTemporary);
        mPopup->setVisible(true);
        mPopup->SetChoiceCallback([this](const std::string& name) { Choose(name); });
        mPopup->addKeyListener(this);
        if (!mListeningToDesktop)
        {
            juce::Desktop::getInstance().addGlobalMouseListener(this);
            mListeningToDesktop = true;
        }
        startTimer(kCheckPeriodMs);
    }
    const juce::Point<int> corner = getScreenPosition();
    const int rows = std::min(static_cast<int>(mMatches.size()), kMaxVisibleRows);
    mPopup->setBounds(corner.x, corner.y + getHeight(),
                      static_cast<int>(static_cast<double>(getWidth()) * 2.5),
                      mPopup->GetList().getRowHeight() * rows);
    mPopup->SetRows(mMatches);
}

void TypeaheadEditor::Choose(const std::string& name)
{
    mTextField.setText(ToJuceString(name), juce::dontSendNotification);
    ClosePopup();
}

bool TypeaheadEditor::keyPressed(const juce::KeyPress& key, juce::Component* origin)
{
    if (origin == &mTextField || mTextField.isParentOf(origin))
    {
        const juce::ModifierKeys modifiers = key.getModifiers();
        if (key.getKeyCode() != juce::KeyPress::downKey || modifiers.isShiftDown() ||
            modifiers.isCtrlDown() || modifiers.isAltDown())
        {
            return false;
        }
        if (mPopup != nullptr)
        {
            mPopup->toFront(true);
            mPopup->GetList().grabKeyboardFocus();
            mPopup->GetList().selectRow(0);
        }
        return true;
    }
    if (IsInsidePopup(origin))
    {
        mTextField.toFront(true);
        mTextField.grabKeyboardFocus();
        return mTextField.keyPressed(key);
    }
    return false;
}

void TypeaheadEditor::timerCallback()
{
    if (!juce::Process::isForegroundProcess())
    {
        ClosePopup();
        return;
    }
    const juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused != this && !isParentOf(focused) && !IsInsidePopup(focused))
    {
        ClosePopup();
    }
}

void TypeaheadEditor::OnTaskFinished(const std::int32_t& currentTab)
{
    if (mController == nullptr || currentTab != SoundDesignerModeController::kUtilitiesTab ||
        !mController->AllSameInstrument())
    {
        return;
    }
    // Told from the information bar's tick: what the controller throws becomes the status.
    try
    {
        const std::vector<PresetDataId> presets = mController->GetPresetsToProcess();
        IPresetManager* manager = mController->GetPresetManager();
        if (presets.empty() || manager == nullptr)
        {
            return;
        }
        PresetBrowserController& browser = manager->GetPresetBrowserControllerOrThrow();
        const std::string path = browser.FindPresetFilePath(presets.front(), true);
        const PresetData* current = manager->GetCurrentPreset();
        if (current == nullptr || current->id.name != presets.front().name)
        {
            browser.LoadPresetFromPath(0, 0, path, 3);
        }
    }
    catch (const std::exception& error)
    {
        CLog::Log("preset", LogLevel::Error, "[SoundDesign] ", error.what());
        mController->SetStatus(SoundDesignerModeController::kError, error.what());
        mController->RefreshInfoBar();
    }
}
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
