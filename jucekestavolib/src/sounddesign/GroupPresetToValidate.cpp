/*
 * Shows the issues of one kind as a collapsible list and turns clicks into selections, loads and
 * repairs through the controller. The constructor settles whether fixes are offered and how high
 * the group is, resized places the parts, and Toggle switches between the full height and the bare
 * title. Repairs rebuild the tab's groups, so the repair methods work on local copies and do not
 * touch members afterwards. Exceptions from loads and repairs are caught here and end up on the
 * information bar.
 */
#include "sounddesign/GroupPresetToValidate.h"

#include "CLog.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "lookandfeel/JuceText.h"
#include "sounddesign/BottomInfoBar.h"
#include "sounddesign/LinePresetToValidate.h"
#include "sounddesign/SoundDesignerModeController.h"
#include "sounddesign/TabPresetValidator.h"

#include <filesystem>
#include <stdexcept>
#include <utility>

namespace Kestavo::JuceKestavoLib::SoundDesignManager
{
namespace
{
using Controller = SoundDesignerModeController;

constexpr float kTitleFontHeight = 20.0f;
constexpr int kStepSmall = 20;
/** The list below the title is this much shorter than the group. */
constexpr int kListRoom = 30;

/** Shows an error of a JUCE callback on the bar instead of letting it out. */
void ShowError(Controller* controller, const std::exception& error)
{
    CLog::Log("preset", LogLevel::Error, "[SoundDesign] ", error.what());
    if (controller != nullptr)
    {
        controller->SetStatus(Controller::kError, error.what());
        // The bar's timer stops after its fade, so a new status becomes visible only when a
        // refresh starts it again.
        controller->RefreshInfoBar();
    }
}
} // namespace

std::optional<std::string> GroupPresetToValidate::FixDescription(PresetIssueKind kind)
{
    // Asked first, so a library text wins over the switch below.
    if (const std::optional<std::string> bulk = GetPresetIssueFixText(kind))
    {
        return bulk;
    }
    switch (kind)
    {
        case 0:
            return "Capitalise the first letter of the comment.";
        case 1:
            return "Remove the blanks at the end of the comment and end it with '.'.";
        case 2:
            return "Replace \"( \" by \"(\" in the name (the preset is renamed).";
        case 3:
            return "Replace \" )\" by \")\" in the name (the preset is renamed).";
        case 4:
            return "Replace each \"_\" of the name by a blank (the preset is renamed).";
        case 5:
            return "Capitalise each word of the name but the small words (the preset is "
                   "renamed); a word in brackets is left to Fix.";
        case 6:
            return "Replace each \"_\" of the bank name by a blank and trim it (the preset "
                   "moves to that bank).";
        case 7:
            return "Reset the first invalid instrument variation (one part a fix).";
        case 8:
            return "Mark the preset as a factory preset (it moves into the factory tree).";
        case 9:
            return "Clear the favourite flag.";
        case 15:
            return "Remove the reserved state data parameters.";
        case 16:
            return "Remove the custom control panel assignments.";
        default:
            // Without a description the constructor leaves the help text empty, and the mouse
            // handlers then do nothing.
            return std::nullopt;
    }
}

std::string GroupPresetToValidate::KindName(PresetIssueKind kind)
{
    try
    {
        return GetPresetIssueTitle(kind);
    }
    catch (const std::out_of_range&)
    {
        // A kind without a title is no error here: with three issues the heading simply reads "
        // (3) ".
        return {};
    }
}

GroupPresetToValidate::GroupPresetToValidate(PresetIssueKind kind, std::vector<PresetIssue> issues,
                                             bool canFix, SoundDesignerModeController* controller,
                                             float width, float height, TabPresetValidator* tab)
    : mTab(tab)
    , mCanFix(canFix)
    , mController(controller)
    , mIssues(std::move(issues))
    , mKind(kind)
{
    // The list asks this object for its rows, so the model is set only once mIssues has been
    // filled.
    mList.setModel(this);

    const IPresetManager* manager =
        controller != nullptr ? controller->GetPresetManager() : nullptr;
    if (const std::optional<std::string> help = FixDescription(kind))
    {
        // The save road of sound-design mode files every stored preset as a factory one.
        mHelpText = "[HELP] " + *help;
        if (manager != nullptr && manager->IsSoundDesignMode())
        {
            // The switch texts all end with a full stop, so this test matters for the library's
            // bulk texts. Reading the last character needs no check for an empty string, as the
            // "[HELP] " prefix is already there.
            mHelpText += mHelpText.back() == '.' ? "" : ".";
            mHelpText += kFactoryTreeNote;
        }
    }

    // Has to be settled before the list makes its lines: refreshComponentForRow hands mCanFix to a
    // line when creating it and does not pass it again on reuse.
    mCanFix = mCanFix && manager != nullptr && manager->IsSoundDesignMarkerPresent();
    const std::string name = KindName(kind);
    if (mCanFix && !mIssues.empty())
    {
        mFixAll.addListener(this);
        // Lets mouseEnter and mouseExit of the group hear the pointer over the button; false
        // leaves out the button's nested children.
        mFixAll.addMouseListener(this, false);
        mFixAll.setName(ToJuceString(name));
        mFixAll.setButtonText("Fix All");
        mFixAll.setColour(juce::TextButton::buttonColourId, juce::Colour(kFixAllColour));
        mFixAll.setColour(juce::TextButton::textColourOffId, juce::Colours::white);
        mFixAll.setColour(juce::TextButton::textColourOnId, juce::Colours::white);
        mFixAll.setLookAndFeel(&mLookAndFeel);
        addAndMakeVisible(mFixAll);
    }

    mToggle.setLookAndFeel(&mLookAndFeel);
    mToggle.addListener(this);
    addAndMakeVisible(mToggle);
    mTitle.setFont(juce::Font(kTitleFontHeight));
    mTitle.setColour(juce::Label::textColourId, juce::Colours::white);
    mTitle.setText(ToJuceString(name + " (" + std::to_string(mIssues.size()) + ") "),
                   juce::dontSendNotification);
    addAndMakeVisible(mTitle);

    mList.setColour(juce::ListBox::outlineColourId, juce::Colour(kOutlineColour));
    mList.setOutlineThickness(1);
    mList.setColour(juce::ListBox::backgroundColourId, juce::Colour(kListColour));
    mList.setMultipleSelectionEnabled(false);
    mList.setRowHeight(kRowHeight);
    mList.getViewport()->setSingleStepSizes(kStepSmall, kRowHeight);
    mList.getViewport()->setScrollBarThickness(kScrollBarThickness);
    mList.setLookAndFeel(&mLookAndFeel);
    addAndMakeVisible(mList);
    mList.updateContent();

    const int rows = static_cast<int>(mIssues.size()) * kRowHeight;
    // With a given height of 400, 3 issues make 75 + 25 = 100. 20 issues would need 500, so the
    // group gets 5 + 200 = 205 and the list scrolls.
    const int groupHeight = static_cast<float>(rows) >= height
                                ? kMargin + static_cast<int>(height / 2.0f)
                                : rows + kRowHeight;
    // Comes last because setting the size runs resized, which places the children set up above.
    setSize(static_cast<int>(width) - 20, groupHeight);
}

GroupPresetToValidate::~GroupPresetToValidate()
{
    mFixAll.removeMouseListener(this);
    mFixAll.removeListener(this);
    mToggle.removeListener(this);
    mFixAll.setLookAndFeel(nullptr);
    mToggle.setLookAndFeel(nullptr);
    mList.setLookAndFeel(nullptr);
    // The list is a member and outlives this body, so it is detached while the group can still
    // answer its calls.
    mList.setModel(nullptr);
}

void GroupPresetToValidate::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    mToggle.setBounds(0, 4, kToggleSize, kToggleSize);
    mFixAll.setBounds(width - kFixAllWidth, 0, kFixAllWidth, kTitleHeight);
    mTitle.setBounds(kToggleSize, 0, width - 2 * kFixAllWidth, kTitleHeight);
    // A collapsed list keeps the empty bounds Toggle gave it.
    if (mList.isVisible())
    {
        const int rows = getNumRows() * kRowHeight;
        // The two extra pixels hold the outline above and below the rows: 3 rows in a group 100
        // high take 77, while rows that do not fit get the whole room under the title.
        const int listHeight = rows < height - kTitleHeight ? rows + 2 : height - kTitleHeight;
        mList.setBounds(kToggleSize, kTitleHeight, width - kToggleSize, listHeight);
    }
}

void GroupPresetToValidate::Toggle()
{
    if (mList.isVisible())
    {
        // Must be read before setSize shrinks the group, as opening it again returns to this
        // height.
        mSavedHeight = getHeight();
        mList.setVisible(false);
        mList.setBounds(kToggleSize, kTitleHeight, 0, 0);
        setSize(getWidth(), kTitleHeight);
    }
    else
    {
        mList.setVisible(true);
        const int rows = getNumRows() * kRowHeight;
        setSize(getWidth(), rows < getHeight() - kListRoom ? rows + kListRoom : mSavedHeight);
        resized();
    }
    // Called after either branch, when the new height is already set, so the tab can lay out by
    // it.
    if (mOnResize)
    {
        mOnResize();
    }
    repaint();
}

void GroupPresetToValidate::buttonClicked(juce::Button* button)
{
    if (button == &mToggle)
    {
        Toggle();
        return;
    }
    if (button != &mFixAll || mController == nullptr)
    {
        return;
    }
    // The fixes rebuild the lists, this group with them: nothing of it is read afterwards.
    Controller* controller = mController;
    std::vector<PresetIssue> issues = mIssues;
    try
    {
        controller->FixPresets(std::move(issues));
    }
    catch (const std::exception& error)
    {
        ShowError(controller, error);
    }
}

void GroupPresetToValidate::mouseEnter(const juce::MouseEvent& event)
{
    // The group receives its own mouse events here too, so the source has to be compared with the
    // button.
    if (event.eventComponent != &mFixAll || mHelpText.empty() || mController == nullptr)
    {
        return;
    }
    if (BottomInfoBar* bar = mController->GetInfoBar())
    {
        bar->ShowHelp(mHelpText);
    }
}

void GroupPresetToValidate::mouseExit(const juce::MouseEvent& event)
{
    if (event.eventComponent != &mFixAll || mHelpText.empty() || mController == nullptr)
    {
        return;
    }
    BottomInfoBar* bar = mController->GetInfoBar();
    // HideHelp puts back whatever was saved last; without a help text on show that would replace
    // the current status with an old one.
    if (bar != nullptr && bar->IsHelpShown())
    {
        bar->HideHelp();
    }
}

void GroupPresetToValidate::SelectRow(int row, juce::ModifierKeys modifiers)
{
    // The label covers the row, so the press is passed on by hand; false marks it as a press, not
    // a release.
    mList.selectRowsBasedOnModifierKeys(row, modifiers, false);
}

void GroupPresetToValidate::DeselectAll()
{
    mList.deselectAllRows();
}

void GroupPresetToValidate::LoadPreset(const std::string& path)
{
    Controller* controller = mController;
    try
    {
        if (controller == nullptr || controller->GetPresetManager() == nullptr)
        {
            // Caught below in this method. With no controller at all, ShowError only writes the
            // log.
            throw std::runtime_error("The preset Browser Controller hasn't been created yet");
        }
        IPresetManager& manager = *controller->GetPresetManager();
        PresetBrowserController& browser = manager.GetPresetBrowserControllerOrThrow();
        // The load runs at once: the preset manager's current file tells whether it stood.
        if (!browser.LoadPresetFromPath(0, 0, path, 3) ||
            manager.GetCurrentPresetFilePath() != path)
        {
            CLog::Log("preset", LogLevel::Error, "[SoundDesign] The preset was not loaded: ", path);
            std::error_code error;
            // The error_code overload does not throw on a file system error; it returns false, so
            // such a path is reported as not found.
            const bool gone = !std::filesystem::exists(path, error);
            controller->SetStatus(Controller::kError, gone ? "The preset can't be found."
                                                           : "The preset could not be loaded.");
            controller->RefreshInfoBar();
        }
    }
    catch (const std::exception& error)
    {
        ShowError(controller, error);
    }
}

// Takes the issue by value, because the line it came from goes away when the lists are rebuilt.
void GroupPresetToValidate::FixIssue(PresetIssue issue)
{
    Controller* controller = mController;
    // While the controller reports itself busy, the click is dropped and nothing is repaired.
    if (controller == nullptr || controller->ReportBusy())
    {
        return;
    }
    try
    {
        // Stored even when the repair reports a failure: the designer asked for this one.
        controller->ApplyFixes(issue);
        // Must follow ApplyFixes, since this call stores what the repair changed.
        controller->FixPreset(issue, true);
    }
    catch (const std::exception& error)
    {
        ShowError(controller, error);
    }
}

int GroupPresetToValidate::getNumRows()
{
    return static_cast<int>(mIssues.size());
}

void GroupPresetToValidate::paintListBoxItem(int /*row*/, juce::Graphics& g, int /*width*/,
                                             int /*height*/, bool selected)
{
    if (selected)
    {
        g.fillAll(juce::Colours::white);
    }
}

juce::Component* GroupPresetToValidate::refreshComponentForRow(int row, bool selected,
                                                               juce::Component* existing)
{
    // JUCE also asks for rows past the end of the data. The existing component belongs to this
    // method, which must either return it or delete it.
    if (row < 0 || row >= getNumRows())
    {
        delete existing;
        return nullptr;
    }
    const PresetIssue& issue = mIssues[static_cast<std::size_t>(row)];
    // The cast gives null both for no component and for one of another type; deleting a null
    // pointer is harmless, so one branch serves both.
    auto* line = dynamic_cast<LinePresetToValidate*>(existing);
    if (line == nullptr)
    {
        delete existing;
        line = new LinePresetToValidate(issue, this, mCanFix, row);
    }
    else
    {
        // Scrolling hands a line over to another row, so its issue and row number are replaced
        // together.
        line->SetIssue(issue, row);
    }
    line->SetSelected(selected);
    return line;
}

void GroupPresetToValidate::selectedRowsChanged(int lastRowSelected)
{
    // Clearing a selection also lands here, with -1. Ignoring it keeps a group that was just
    // deselected from clearing the group whose row was chosen.
    if (lastRowSelected >= 0 && mTab != nullptr)
    {
        mTab->DeselectOtherGroups(this);
    }
}
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager
