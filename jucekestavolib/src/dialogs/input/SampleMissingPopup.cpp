/*
 * Lists samples that could not be loaded, one row each, and lets the user choose a file in their
 * place. Samples managers report through SampleResolved, which adds, updates or removes rows and
 * opens or closes the popup. A click on a row's button posts a message; its handler runs the file
 * chooser and gives the new path to the managers concerned. mEntries, mRowTextBoxes and
 * mRowButtons belong together by index and must change together. Sizes and fonts follow the
 * popup's width through ratios taken when the children are loaded.
 */
#include "dialogs/input/SampleMissingPopup.h"

#include "CException.h"
#include "CLog.h"
#include "ConfinedLibraryPath.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/SafeFileWrite.h"
#include "RegularFile.h"
#include "Utf8Text.h"
#include "Utils/SharedTexts.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/AFont.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/JuceText.h"
#include "widgets/basic/TextBox.h"
#include "widgets/frame/buttons/ButtonBase.h"
#include "widgets/frame/buttons/IButton.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kSample = "sample";

// Lets paths written with either separator be split and compared alike: "C:\a\b.wav" becomes
// "C:/a/b.wav".
std::string Slashed(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

/** The typeface's height-to-points factor of a font (1 for a font of no height). */
float PointsFactor(const juce::Font& font)
{
    return font.getHeight() > 0.0f ? font.getHeightInPoints() / font.getHeight() : 1.0f;
}

/** The last element of a path, "/" and "\" both separators. */
std::string LastElement(const std::string& path)
{
    // A path that ends in a separator gives an empty text.
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

} // namespace

// With ";" and the items ".wav" and ".aif" the result is "*.wav;*.aif"; no items give an empty
// text.
std::string JoinWildcardPatterns(const std::string& separator,
                                 const std::vector<std::string>& items)
{
    std::string joined;
    for (size_t i = 0; i < items.size(); ++i)
    {
        joined += (i == 0 ? std::string() : separator) + "*" + items[i];
    }
    return joined;
}

SampleMissingPopup::SampleMissingPopup(const std::string& name)
    : ATopLevelComponent(name, kDefaultFlags)
{
}

SampleMissingPopup::~SampleMissingPopup()
{
    // The managers are not owned and may live on, so they must not keep a pointer to this popup.
    // Those that were destroyed or replaced have left the list through ForgetManager and are not
    // touched here.
    for (const ManagerRecord& record : mManagers)
    {
        record.mManager->RemoveListener(this);
    }
    mManagers.clear();
    for (const std::unique_ptr<IButton>& button : mRowButtons)
    {
        button->RemoveListener(this);
    }
    if (mOkButton != nullptr)
    {
        mOkButton->RemoveListener(this);
    }
}

std::unique_ptr<SampleMissingPopup> SampleMissingPopup::Create(const XmlNode* node,
                                                               const std::string& name,
                                                               DeclarativeUI::SShared& shared)
{
    // The title is fixed, and any other is refused before a popup is made.
    if (name != SharedTexts::kSampleMissingPopupTitle)
    {
        KESTAVO_THROW("sample-missing-popup must have title=\"SampleMissingPopup\".");
    }
    auto popup = std::make_unique<SampleMissingPopup>(name);
    popup->ReadAttributes(node, name, shared);
    popup->ReadSettings(node, shared);
    return popup;
}

void SampleMissingPopup::ReadSettings(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    // An attribute found neither on the node nor in its style gives a fully transparent colour.
    const auto colour = [&](const char* attribute)
    {
        const XmlAttribute* found = GetAttributeFromNodeOrStyle(attribute, node, style);
        return found != nullptr ? ParseColourValue(shared, AttributeText(found))
                                : juce::Colour(0x00000000u);
    };
    mTextColour = colour("sample-text-color");
    mFillColour = colour("sample-bg-color");
    mHoverColour = colour("sample-button-hover");
    // The two font sizes are read only together with a font name; without one both fonts stay as
    // they were.
    if (const XmlAttribute* font = GetAttributeFromNodeOrStyle("sample-font", node, style))
    {
        const std::string fontName = shared.ResolveConstant(AttributeText(font));
        const double maximum = std::numeric_limits<double>::max();
        const auto textBoxSize = static_cast<float>(ReadAttributeWithMax(
            "sample-textbox-fontsize", node, style, "", maximum, shared.GetDoubleConstants()));
        const auto buttonSize = static_cast<float>(ReadAttributeWithMax(
            "sample-button-fontsize", node, style, "", maximum, shared.GetDoubleConstants()));
        const juce::Font base = AFont::GetInstance().GetFont(fontName);
        // The sizes are given in points while withHeight takes a font height, hence the division:
        // with a factor of 0.75, 15 points need a height of 20.
        const float factor = PointsFactor(base);
        mTextBoxFont = base.withHeight(textBoxSize / factor);
        mButtonFont = base.withHeight(buttonSize / factor);
    }
    const std::string nodeName(node->name(), node->name_size());
    // Read from the node itself, unlike the colours and fonts, which may come from its style.
    // Without the attribute the member keeps its value.
    if (const XmlAttribute* copy = node->first_attribute("copy-no-relocate"))
    {
        mCopyOnLocate = GetAttributeAsBool(copy, nodeName);
    }
}

void SampleMissingPopup::UpdateAfterChildrenLoading()
{
    ATopLevelComponent::UpdateAfterChildrenLoading();
    // Both parts are required because the rows are placed between them and their heights enter the
    // popup's own.
    mTop = FindChildByName(kTopName, true);
    mBottom = FindChildByName(kBottomName, true);
    if (mTop == nullptr || mBottom == nullptr)
    {
        KESTAVO_THROW("Missing mandatory Top and/or Bottom part in SampleMissingPopup");
    }
    mOkButton = dynamic_cast<ButtonBase*>(FindChildByName(kOkName, true));
    if (mOkButton == nullptr)
    {
        KESTAVO_THROW("Missing mandatory Ok Button in SampleMissingPopup");
    }
    mOkButton->AddListener(this);
    const auto width = static_cast<float>(getWidth());
    // A popup without a width keeps its ratios as they were, which avoids a division by zero.
    if (width > 0.0f)
    {
        // Taken once, at the width the popup was loaded with. At 800 wide, a top part of 120 gives
        // 0.15, and a row, 100 high at that width, gives 0.125.
        mTopRatio = static_cast<float>(mTop->getHeight()) / width;
        mBottomRatio = static_cast<float>(mBottom->getHeight()) / width;
        mRowRatio = 100.0f / width;
        // The font ratios are points per unit of width; ApplyFonts turns them back into heights.
        mTextBoxFontRatio = mTextBoxFont.getHeight() * PointsFactor(mTextBoxFont) / width;
        mButtonFontRatio = mButtonFont.getHeight() * PointsFactor(mButtonFont) / width;
    }
    LayoutChildren();
}

// Top and bottom are rounded down separately, just as LayoutChildren does it, so the parts fit the
// sum. At a width of 800 with ratios of 0.15, 0.1 and 0.125, three entries need 300 + 80 + 120 =
// 500.
int SampleMissingPopup::ComputeHeight() const
{
    const auto w = static_cast<float>(getWidth());
    return static_cast<int>(static_cast<float>(mEntries.size()) * mRowRatio * w) +
           static_cast<int>(w * mBottomRatio) + static_cast<int>(w * mTopRatio);
}

void SampleMissingPopup::LayoutChildren()
{
    ATopLevelComponent::LayoutChildren();
    // Stops the nested call that setSize causes below, and any layout that comes before the two
    // parts have been found.
    if (mInLayout || mTop == nullptr || mBottom == nullptr)
    {
        return;
    }
    const int w = getWidth();
    const int height = ComputeHeight();
    if (height != getHeight())
    {
        // The new height comes back here through the resize: this pass does the rest.
        const juce::ScopedValueSetter<bool> guard(mInLayout, true);
        setSize(w, height);
    }
    const auto wf = static_cast<float>(w);
    const int topHeight = static_cast<int>(wf * mTopRatio);
    const int bottomHeight = static_cast<int>(wf * mBottomRatio);
    mTop->setBounds(mTop->getX(), 0, mTop->getWidth(), topHeight);
    mBottom->setBounds(mBottom->getX(), getHeight() - bottomHeight, mBottom->getWidth(),
                       bottomHeight);
    // A pitch of 100 gives a gap of 10 above and below and a row 80 high. At a width of 800 the
    // margin is 23, the text box spans 23 to 663, and the button starts at 686 and is 91 wide.
    const int pitch = static_cast<int>(wf * mRowRatio);
    const int gap = pitch / 10;
    const int rowHeight = pitch - 2 * gap;
    const int margin = w * 70 / 2400;
    // Runs over the entries but indexes the row vectors, so each entry must have its text box and
    // button by the time a layout runs.
    for (size_t i = 0; i < mEntries.size(); ++i)
    {
        const int y = mTop->getBottom() + static_cast<int>(i) * pitch + gap;
        mRowTextBoxes[i]->setBounds(margin, y, w * 4 / 5, rowHeight);
        const int x = mRowTextBoxes[i]->getRight() + margin;
        mRowButtons[i]->setBounds(x, y, w - x - margin, rowHeight);
    }
    ApplyFonts();
}

// The width times the ratio gives points, and the division by the factor gives the height. A font
// of height 20 and factor 0.75, loaded at a width of 800, has 15 points; at 1600 it gets 30
// points, a height of 40.
void SampleMissingPopup::ApplyFonts()
{
    const auto w = static_cast<float>(getWidth());
    for (size_t i = 0; i < mEntries.size(); ++i)
    {
        mRowTextBoxes[i]->SetFont(
            mTextBoxFont.withHeight(w * mTextBoxFontRatio / PointsFactor(mTextBoxFont)), true);
        mRowButtons[i]->SetFont(
            mButtonFont.withHeight(w * mButtonFontRatio / PointsFactor(mButtonFont)), true);
    }
}

void SampleMissingPopup::RegisterManager(ISamplesManager* manager)
{
    // Null and a manager already in the list are ignored, so a manager has one record and this
    // popup is added once as its listener.
    if (manager == nullptr ||
        std::any_of(mManagers.begin(), mManagers.end(),
                    [manager](const ManagerRecord& record) { return record.mManager == manager; }))
    {
        return;
    }
    ManagerRecord record;
    record.mManager = manager;
    // The ids are a snapshot taken now: ManagerOf finds a manager by these and does not ask it
    // again.
    for (const uint32_t id : manager->GetSampleParameterIds())
    {
        record.mParamIds.push_back(static_cast<int32_t>(id));
    }
    mManagers.push_back(std::move(record));
    manager->AddListener(this);
}

void SampleMissingPopup::SampleResolved(uint32_t sampleParamId, SampleStatus status,
                                        const std::string& path)
{
    // Tells LocateSample that the manager has answered through its listeners.
    mNotified = true;
    const auto id = static_cast<int32_t>(sampleParamId);
    // These three outcomes take the row away, and the popup closes with its last row. Any other
    // status adds a row or refreshes the one there is.
    if (status == SampleStatus::Success || status == SampleStatus::InvalidFileName ||
        status == SampleStatus::EmptySample)
    {
        RemoveEntry(id);
        if (mEntries.empty() && isVisible())
        {
            CloseComponent();
        }
        return;
    }
    // The row is made before the popup opens, so it opens at its new height.
    AddOrUpdateEntry(id, path);
    if (!isVisible())
    {
        OpenComponent();
    }
}

void SampleMissingPopup::SamplesManagerDestroyed(ISamplesManager* manager)
{
    ForgetManager(manager);
}

void SampleMissingPopup::SamplesManagerReplaced(ISamplesManager* manager)
{
    if (manager == nullptr)
    {
        return;
    }
    std::vector<int32_t> ids;
    for (const uint32_t id : manager->GetSampleParameterIds())
    {
        ids.push_back(static_cast<int32_t>(id));
    }
    // The previous manager moved its listeners away and is told nothing more: it may be gone.
    const auto previous =
        std::find_if(mManagers.begin(), mManagers.end(),
                     [&](const ManagerRecord& record)
                     { return record.mManager != manager && record.mParamIds == ids; });
    if (previous != mManagers.end())
    {
        ForgetManager(previous->mManager);
    }
    RegisterManager(manager);
}

// The pointer is compared and never followed, so this also works for a manager that no longer
// exists. That is why RemoveListener is not called here.
void SampleMissingPopup::ForgetManager(ISamplesManager* manager)
{
    const auto found =
        std::find_if(mManagers.begin(), mManagers.end(),
                     [manager](const ManagerRecord& record) { return record.mManager == manager; });
    if (found == mManagers.end())
    {
        return;
    }
    // Copied because the erase below ends the life of the record that holds the ids.
    const std::vector<int32_t> ids = found->mParamIds;
    mManagers.erase(found);
    for (const int32_t id : ids)
    {
        RemoveEntry(id);
    }
    if (mEntries.empty() && isVisible())
    {
        CloseComponent();
    }
}

void SampleMissingPopup::AddOrUpdateEntry(int32_t paramId, const std::string& path)
{
    for (size_t i = 0; i < mEntries.size(); ++i)
    {
        // A parameter has one row at most. A second report changes the path in place, and the row
        // keeps its position.
        if (mEntries[i].mParamId == paramId)
        {
            mEntries[i].mPath = path;
            mRowTextBoxes[i]->SetText(MakeValidUtf8(path));
            return;
        }
    }
    // The entry is now one ahead of the row vectors. No layout may run until the button and the
    // box have been pushed, which is why the resize comes last.
    mEntries.push_back({paramId, path});

    auto button = std::make_unique<IButton>(std::string());
    button->SetText(mCopyOnLocate ? "Reimport" : "Locate");
    button->SetFont(mButtonFont, true);
    button->SetTextColour(mTextColour);
    button->SetBackgroundColour(mFillColour);
    button->SetHoverColour(mHoverColour);
    button->AddListener(this);

    TextBoxAttributes settings;
    auto box = std::make_unique<TextBox>(std::string(), settings);
    // Plain text; bytes that are no UTF-8 show as U+FFFD.
    box->SetText(MakeValidUtf8(path));
    box->SetFont(mTextBoxFont, true);
    box->SetTextColour(mTextColour);
    box->SetBackgroundColour(mFillColour);
    box->setEnabled(true);
    box->SetTextDisplay(false);
    box->setInterceptsMouseClicks(true, true);

    button->setVisible(true);
    box->setVisible(true);
    addAndMakeVisible(*box);
    addAndMakeVisible(*button);
    mRowButtons.push_back(std::move(button));
    mRowTextBoxes.push_back(std::move(box));
    setSize(getWidth(), ComputeHeight());
    // Called as well as setSize, which causes no layout when the size stays the same.
    LayoutChildren();
}

void SampleMissingPopup::RemoveEntry(int32_t paramId)
{
    const auto found =
        std::find_if(mEntries.begin(), mEntries.end(),
                     [paramId](const Entry& entry) { return entry.mParamId == paramId; });
    // The normal case for a sample that loaded at once and never had a row.
    if (found == mEntries.end())
    {
        return;
    }
    // The index is worked out before the erase makes the iterator invalid; the row vectors need it
    // afterwards.
    const auto index = static_cast<size_t>(found - mEntries.begin());
    mEntries.erase(found);
    mRowButtons[index]->RemoveListener(this);
    mRowButtons.erase(mRowButtons.begin() + static_cast<std::ptrdiff_t>(index));
    mRowTextBoxes.erase(mRowTextBoxes.begin() + static_cast<std::ptrdiff_t>(index));
    setSize(getWidth(), ComputeHeight());
    LayoutChildren();
}

void SampleMissingPopup::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                                 const juce::MouseEvent& event)
{
    // The button is null until the children are loaded, so a null component must not count as a
    // match.
    if (component != nullptr && component == mOkButton)
    {
        CloseComponent();
        return;
    }
    for (size_t i = 0; i < mRowButtons.size(); ++i)
    {
        // The message carries the parameter id and the path instead of the index, because rows may
        // go or move before it is handled. Posting also keeps RemoveEntry from destroying the
        // button in the middle of its own click.
        if (component == mRowButtons[i].get())
        {
            // The dialog runs once the click has been handled.
            postMessage(new LocateMessage(mEntries[i].mParamId, mEntries[i].mPath));
            return;
        }
    }
    ATopLevelComponent::onSmartComponentClicked(component, event);
}

void SampleMissingPopup::handleMessage(const juce::Message& message)
{
    if (const auto* locate = dynamic_cast<const LocateMessage*>(&message))
    {
        // A failure is logged here so that no exception reaches the message loop.
        try
        {
            LocateSample(locate->mParamId, locate->mPath);
        }
        catch (const std::exception& error)
        {
            CLog::Log(kSample, LogLevel::Error, "[SampleMissingPopup] locating ", locate->mPath,
                      " failed: ", error.what());
        }
    }
}

// Null when no registered manager lists the id; if several do, the one registered first answers.
ISamplesManager* SampleMissingPopup::ManagerOf(int32_t paramId) const
{
    for (const ManagerRecord& record : mManagers)
    {
        if (std::find(record.mParamIds.begin(), record.mParamIds.end(), paramId) !=
            record.mParamIds.end())
        {
            return record.mManager;
        }
    }
    return nullptr;
}

void SampleMissingPopup::LocateSample(int32_t paramId, const std::string& missingPath)
{
    ISamplesManager* manager = ManagerOf(paramId);
    // Without a manager there are no extensions to filter by, and without a runner there is no
    // dialog to show.
    if (manager == nullptr || !mFileChooserRunner)
    {
        return;
    }
    DeclarativeUI::FileChooserRequest request;
    request.title = ToJuceString("Locate Sample " + LastElement(missingPath));
    const juce::String start = ToJuceString(Slashed(missingPath));
    // A relative or empty path leaves the start of the dialog at the request's default.
    if (juce::File::isAbsolutePath(start))
    {
        request.start = juce::File(start);
    }
    request.filter = ToJuceString(JoinWildcardPatterns(";", manager->GetExtensions()));
    request.flags =
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    const juce::Array<juce::File> results = mFileChooserRunner(request);
    if (results.isEmpty())
    {
        return; // cancelled
    }
    const std::string chosen = results.getReference(0).getFullPathName().toStdString();
    std::error_code error;
    // The overload with an error code returns false instead of throwing when the path cannot be
    // examined.
    if (chosen.empty() || !std::filesystem::is_regular_file(chosen, error))
    {
        CLog::Log(kSample, LogLevel::Error, "[SampleMissingPopup] not a file: ", chosen);
        return;
    }
    const std::string newPath =
        mCopyOnLocate ? CopyOnLocate(*manager, missingPath, chosen) : chosen;

    // A copy: the answers change the entries.
    const std::vector<Entry> entries = mEntries;
    for (const Entry& entry : entries)
    {
        // One choice serves each row that misses the same file: if parameters 4 and 9 both lack
        // "kick.wav", the user is asked once. The rows may belong to different managers, so the
        // owner is looked up for each.
        if (entry.mPath != missingPath)
        {
            continue;
        }
        ISamplesManager* owner = ManagerOf(entry.mParamId);
        if (owner == nullptr)
        {
            continue;
        }
        // Reset for each entry, so the check below concerns this call alone.
        mNotified = false;
        const SampleStatus status =
            owner->SetSampleFromPath(newPath, static_cast<uint32_t>(entry.mParamId), true);
        // A manager that did not report through its listeners has its returned status passed on
        // here, so the row is still removed or updated. After a failure the row shows the new
        // path.
        if (!mNotified)
        {
            SampleResolved(static_cast<uint32_t>(entry.mParamId), status, newPath);
        }
    }
}

// Returns the path to load: the copy beside the expected place, or the chosen file itself after
// any of the failures logged below.
std::string SampleMissingPopup::CopyOnLocate(ISamplesManager& manager,
                                             const std::string& missingPath,
                                             const std::string& chosen) const
{
    // The expected place comes from a preset or the host's state: only inside the samples
    // folder may a folder be made or a file replaced.
    const std::string missing = Slashed(missingPath);
    const size_t separator = missing.find_last_of('/');
    // "Drums/kick.wav" gives "Drums" and "/kick.wav" gives "/", which would otherwise be cut down
    // to an empty path.
    const std::filesystem::path folder =
        separator == std::string::npos ? std::filesystem::path(missing)
        : separator == 0               ? std::filesystem::path("/")
                                       : std::filesystem::path(missing.substr(0, separator));
    const std::string samplesFolder = Slashed(manager.GetSamplesFolder());
    // An unknown samples folder counts as outside, so nothing is created or written then.
    if (samplesFolder.empty() || !ConfinedLibraryPath::IsAtOrBelow(samplesFolder, folder))
    {
        CLog::Log(kSample, LogLevel::Error, "[SampleMissingPopup] ", folder,
                  " is outside the samples folder ", std::filesystem::path(samplesFolder),
                  ": the chosen file is used where it is");
        return chosen;
    }
    std::error_code error;
    // A folder that exists already is no error.
    std::filesystem::create_directories(folder, error);
    if (error)
    {
        CLog::Log(kSample, LogLevel::Error, "[SampleMissingPopup] cannot create ", folder, ": ",
                  error.message());
        return chosen;
    }
    // The copy keeps the name of the chosen file: "snare.wav" chosen for "Drums/kick.wav" ends up
    // as "Drums/snare.wav".
    const std::filesystem::path target = folder / std::filesystem::path(chosen).filename();
    // Both paths are resolved before they are compared, so links and ".." do not hide that the
    // file is already in place. It would otherwise be written over itself. The weak form also
    // accepts a target that does not exist yet.
    const std::filesystem::path chosenPlace = std::filesystem::weakly_canonical(chosen, error);
    if (!error && chosenPlace == std::filesystem::weakly_canonical(target, error))
    {
        return target.string();
    }
    std::string bytes;
    // The file is read whole before the target is touched, so a failed read leaves an existing
    // target as it was.
    if (ReadRegularFile(chosen, bytes) != RegularFileStatus::Ok)
    {
        CLog::Log(kSample, LogLevel::Error, "[SampleMissingPopup] cannot read ", chosen);
        return chosen;
    }
    std::string writeError;
    if (!SafeFileWrite::WriteWhole(target, bytes, writeError))
    {
        CLog::Log(kSample, LogLevel::Error, "[SampleMissingPopup] cannot copy to ", target, ": ",
                  writeError);
        return chosen;
    }
    return target.string();
}
} // namespace Kestavo::JuceKestavoLib
