/*
 * Implements a button that creates a playlist, either empty, from the presets selected in the
 * browser, or from presets dropped on it. A click, the "NewPlaylistFromToolbar" slot and a drop
 * each gather a list of presets and pass it to ShowNewPlaylistPopup, which asks for a name. The
 * popup's OK action then calls CreatePlaylistWithPresets, where the playlist controller does the
 * work. During a drag, mDropHover and the text colour show that the button is the target, and a
 * drop counts only while that flag is set.
 */
#include "userpreset_views/NewPlaylistButton.h"

#include "CLog.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/IPresetBrowserView.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "Utils/XMLUtils.h"
#include "widgets/dialogs/ITextInputPopup.h"

#include <exception>
#include <filesystem>
#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Runs a handler and logs a failure instead of passing it to the caller. The body may throw only
// types derived from std::exception, since anything else would reach noexcept and end the process.
template <class Body> void GuardSlot(const char* slot, Body&& body) noexcept
{
    try
    {
        body();
    }
    catch (const std::exception& error)
    {
        CLog::Log("gui", LogLevel::Error, "[NewPlaylistButton] ", slot, " failed: ", error.what());
    }
}
} // namespace

NewPlaylistButton::NewPlaylistButton(const std::string& name, IPresetManager* presetManager,
                                     IPlaylistController* controller)
    : Button(name, false)
    , ISmartComponentListener(name + "_Listener")
    , mPresetManager(presetManager)
    , mController(controller)
{
    // The button listens to its own clicks, which is why the click handler compares the component
    // with this.
    AddListener(this);
    RegisterSlot<void()>("DragEnded",
                         [this]
                         {
                             mDropHover = false;
                             ShowNormalColour();
                         });
    RegisterSlot<void()>(
        "NewPlaylistFromToolbar",
        [this] { GuardSlot("NewPlaylistFromToolbar", [this] { CreateFromSelection(); }); });
}

NewPlaylistButton::~NewPlaylistButton()
{
    RemoveListener(this);
}

// Throws without a preset manager. The playlist controller stays owned by the browser controller
// and may be null, so the methods that use it check it first.
std::unique_ptr<NewPlaylistButton> NewPlaylistButton::Create(const XmlNode* node,
                                                             const std::string& name,
                                                             IPresetManager* presetManager,
                                                             DeclarativeUI::SShared& shared)
{
    if (presetManager == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    PresetBrowserController& browser = presetManager->GetPresetBrowserControllerOrThrow();
    auto button =
        std::make_unique<NewPlaylistButton>(name, presetManager, browser.mPlaylistController.get());
    button->SetToggleAttributes(GetToggleAttribute(node, shared));
    const XmlNode* style = shared.GetPredefinedStyle(node);
    if (ReadBoolAttribute("is-icon", node, style, false, shared.GetDoubleConstants()))
        button->SetIconAttributes(GetIconAttribute(node, shared));
    return button;
}

void NewPlaylistButton::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    // The base class and the popups are set up before the colours below are read from the looks.
    Button::InitAfterAllGUILoaded(shared);
    InitPopups(shared);
    setVisible(true);
    // The inactive colour is used if one is set, otherwise the colour of the text part. It has to
    // be saved here, because ShowHoverColour overwrites the normal look's text colour and this
    // copy is the way back.
    mNormalTextColour = GetTextColourInactive() != juce::Colour(kUnsetButtonColour)
                            ? GetTextColourInactive()
                            : GetTextPart().GetColour();
    mHoverTextColour = GetHoverLook().GetTextPart().GetColour();
}

void NewPlaylistButton::ShowHoverColour()
{
    GetNormalLook().SetTextColour(mHoverTextColour);
    repaint();
}

void NewPlaylistButton::ShowNormalColour()
{
    GetNormalLook().SetTextColour(mNormalTextColour);
    repaint();
}

// Takes the lowest free number, so gaps are filled: if the names ending in 1 and 3 exist, the one
// ending in 2 is proposed. Without a controller the name is empty.
std::string NewPlaylistButton::ProposeName() const
{
    if (mController == nullptr)
        return {};
    const std::string label = mController->GetPlaylistLabel(false);
    for (std::size_t n = 1;; ++n)
    {
        std::string name = label + " " + std::to_string(n);
        if (!mController->PlaylistExists(name))
            return name;
    }
}

void NewPlaylistButton::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                const juce::MouseEvent& /*event*/)
{
    // A plain click passes no presets, which leads to a playlist with one new song.
    if (component == this)
        GuardSlot("click", [this] { ShowNewPlaylistPopup({}); });
}

void NewPlaylistButton::ShowNewPlaylistPopup(std::vector<PlaylistPresetToAdd> presets)
{
    if (mController == nullptr)
        return;
    ITextInputPopup* popup = GetTextInputPopup();
    if (popup == nullptr)
    {
        CLog::Log("gui", LogLevel::Error,
                  "[NewPlaylistButton::ShowNewPlaylistPopup] The GUI has no TextInputPopup");
        return;
    }
    // The title, text and actions are set afresh on every call, and the message and cancel action
    // are cleared, so that nothing set on the popup before shows up here.
    popup->SetTitle("New " + mController->GetPlaylistLabel(false));
    popup->SetIcon(kPlusGlyph);
    popup->SetMessage({});
    popup->SetText(ProposeName());
    popup->SetTextRestrictions(kNameLength, kNameCharacters);
    // The OK action can run after the button has been deleted; the pointer is then null and the
    // action returns true without doing anything.
    const juce::Component::SafePointer<NewPlaylistButton> self(this);
    popup->SetOkAction(
        [self, presets = std::move(presets)](ITextInputPopup& input)
        { return self == nullptr || self->CreatePlaylistWithPresets(input.GetText(), presets); });
    popup->ClearCancelAction();
    popup->Show();
}

// Returns false only if the playlist itself could not be created. The OK action keeps its presets,
// so it can be run again with another name.
bool NewPlaylistButton::CreatePlaylistWithPresets(const std::string& text,
                                                  const std::vector<PlaylistPresetToAdd>& presets)
{
    if (mController == nullptr)
        return true;
    std::string name = text;
    std::string error;
    if (!mController->CreatePlaylist(name, error, true, presets))
    {
        ShowInfoPopup("Error", error);
        return false;
    }
    // A playlist made without presets gets a first song, named with the song label and the number
    // 1.
    if (presets.empty())
    {
        const PlaylistRow* row = nullptr;
        for (const PlaylistRow& each : mController->playlists)
            if (each.name == name)
                row = &each;
        // The row is copied, so AddSong does not depend on a pointer into the controller's list.
        // If no row has the name, one with the name and -1 is passed instead.
        const PlaylistRow playlist = row != nullptr ? *row : PlaylistRow{name, -1};
        // A failure here is shown, but the method still returns true because the playlist already
        // exists by then.
        if (!mController->AddSong(playlist, mController->GetSongLabel(false) + " 1", error, true))
            ShowInfoPopup("Error", error);
    }
    return true;
}

// Uses the browser's selection only if it has more than one row; with none or one, the current
// preset is taken. The exceptions thrown here are logged by the GuardSlot around the slot.
void NewPlaylistButton::CreateFromSelection()
{
    if (mPresetManager == nullptr)
        throw std::runtime_error("The preset Browser Controller hasn't been created yet");
    PresetBrowserController& browser = mPresetManager->GetPresetBrowserControllerOrThrow();
    const std::vector<std::int32_t> rows = browser.mBrowserView != nullptr
                                               ? browser.mBrowserView->GetSelectedResultRows()
                                               : std::vector<std::int32_t>();
    std::vector<PlaylistPresetToAdd> presets;
    if (rows.size() > 1)
    {
        for (const std::string& path : browser.mModel.GetResultPaths(rows))
        {
            PlaylistPresetToAdd preset;
            preset.path = path;
            // Files that cannot be read are left out: three selected rows with one unreadable file
            // give two presets. If none can be read, the popup opens as it does for a plain click.
            if (PresetData::ReadPresetFile(preset.path, preset.preset, 0))
                presets.push_back(std::move(preset));
        }
    }
    else if (const PresetData* current = mPresetManager->GetCurrentPreset())
    {
        PlaylistPresetToAdd preset;
        preset.preset = *current;
        preset.path = browser.GetPresetFileOfId(current->id);
        presets.push_back(std::move(preset));
    }
    ShowNewPlaylistPopup(std::move(presets));
}

bool NewPlaylistButton::isInterestedInDragSource(const SourceDetails& details)
{
    // A source component that is already gone gives a null pointer, and the cast then yields
    // false.
    return dynamic_cast<IPresetDragSource*>(details.sourceComponent.get()) != nullptr;
}

void NewPlaylistButton::itemDragEnter(const SourceDetails& /*details*/)
{
    mDropHover = true;
    ShowHoverColour();
}

void NewPlaylistButton::itemDragMove(const SourceDetails& details)
{
    // Sets the flag and the colour again on each move, so they hold even if something reset them
    // while the drag was still over the button.
    itemDragEnter(details);
    if (juce::Component* source = details.sourceComponent.get())
        source->setMouseCursor(juce::MouseCursor::CopyingCursor);
}

void NewPlaylistButton::itemDragExit(const SourceDetails& details)
{
    if (juce::Component* source = details.sourceComponent.get())
        source->setMouseCursor(juce::MouseCursor::NormalCursor);
    mDropHover = false;
}

void NewPlaylistButton::itemDropped(const SourceDetails& details)
{
    if (mController == nullptr || mController->UsesFixedSlots())
        return;
    juce::Component* sourceComponent = details.sourceComponent.get();
    if (sourceComponent != nullptr)
        sourceComponent->setMouseCursor(juce::MouseCursor::NormalCursor);
    auto* source = dynamic_cast<IPresetDragSource*>(sourceComponent);
    if (mDropHover && source != nullptr)
    {
        std::vector<DraggedPreset> dragged;
        // Entries the source has already collected are moved out, and its flag is reset so that a
        // later drag cannot pick them up again. Otherwise the source is asked for its presets now.
        if (source->mDraggedEntriesFilled)
        {
            dragged = std::move(source->mDraggedEntries);
            source->mDraggedEntries.clear();
            source->mDraggedEntriesFilled = false;
        }
        else
            dragged = source->GetDraggedPresets();
        std::vector<PlaylistPresetToAdd> presets;
        presets.reserve(dragged.size());
        for (DraggedPreset& preset : dragged)
            presets.push_back({std::move(preset.mPreset), std::filesystem::path(preset.mPath)});
        // A drag that carries no readable preset makes no playlist.
        if (!presets.empty())
            GuardSlot("itemDropped",
                      [this, &presets] { ShowNewPlaylistPopup(std::move(presets)); });
    }
    // Reached even if opening the popup fails, because GuardSlot has caught and logged the
    // exception.
    mDropHover = false;
    ShowNormalColour();
}
} // namespace Kestavo::JuceKestavoLib
