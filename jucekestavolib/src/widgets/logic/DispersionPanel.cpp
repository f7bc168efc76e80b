/*
 * Edits one block of floats per target parameter, with one slider per voice and a combo box that
 * selects the target. A slider change goes through WriteSlidersToTarget and WriteTargetBlock to
 * the parameter; in the other direction UpdateViewFromModel reads the selected block into the
 * sliders, with mUpdating raised so that they do not write it back. Selection item i stands for
 * parameter entry i + 1, and mEditedEntry holds the entry whose edit gesture is open. The
 * constructor builds the child widgets, but they join the panel only in
 * UpdateAfterChildrenLoading. Export and import work on the targets' blocks as text, one line per
 * target.
 */
#include "widgets/logic/DispersionPanel.h"

#include "AtomicFile.h"
#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "RegularFile.h"
#include "Utils/XMLUtils.h"
#include "widgets/basic/Combobox.h"
#include "widgets/frame/buttons/Button.h"
#include "widgets/keyboards/Led.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kDispersionPanelSource =
    "Kestavo::JuceKestavoLib::DispersionPanel::DispersionPanel";
// The two separators define the text format that ExportToFile writes and ImportLine reads: the
// name, then the values, as in "X : 0.500000, -0.250000". Changing either makes files exported
// earlier unreadable.
constexpr const char* kValueSeparator = ", ";
constexpr const char* kNameSeparator = " : ";

const juce::Colour kBlack(0xFF000000u);
const juce::Colour kWhite(0xFFFFFFFFu);
const juce::Colour kRed(0xFFFF0000u);
const juce::Colour kBarGrey(0xFF555555u);

// printf's "%f" of the value, whatever the process's locale.
std::string SixDecimals(float value)
{
    // The largest double has 309 digits before the point, so with a sign, the point and six
    // decimals it still fits, and to_chars cannot run out of room.
    char text[400];
    const std::to_chars_result result = std::to_chars(
        text, text + sizeof(text), static_cast<double>(value), std::chars_format::fixed, 6);
    return std::string(text, result.ptr);
}

// A whole piece as a finite float in the C locale, spaces around it allowed.
bool ParseFloat(std::string_view piece, float& value)
{
    const size_t first = piece.find_first_not_of(" \t");
    if (first == std::string_view::npos)
    {
        return false;
    }
    piece = piece.substr(first, piece.find_last_not_of(" \t") - first + 1);
    // from_chars accepts a leading minus but neither a plus nor blanks, so these are removed
    // beforehand: " +0.25 " parses as 0.25.
    if (!piece.empty() && piece.front() == '+')
    {
        piece.remove_prefix(1);
    }
    const std::from_chars_result result =
        std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // The end pointer must reach the end of the piece, which refuses "1.5x". The isfinite test
    // refuses "inf" and "nan", which from_chars itself accepts.
    return result.ec == std::errc() && result.ptr == piece.data() + piece.size() &&
           std::isfinite(value);
}

std::unique_ptr<Button> MakeButton(const std::string& name, const std::string& text,
                                   juce::Rectangle<int> bounds)
{
    auto button = std::make_unique<Button>(name, false);
    // Both states get the same text and colours, so these buttons look alike whether active or
    // not.
    button->SetTextInactive(text);
    button->SetTextActive(text);
    button->SetBackgroundColourInactive(kBlack);
    button->SetBackgroundColourActive(kBlack);
    button->SetTextColourInactive(kWhite);
    button->SetTextColourActive(kWhite);
    button->setBounds(bounds);
    return button;
}
} // namespace

DispersionSlider::DispersionSlider(const std::string& name, DispersionPanel* panel)
    : IUncontrolledSlider(name)
    , mPanel(panel)
{
}

// Every change of a slider passes through here, whether from the mouse, a reset or the model. Only
// while the panel is loading values from the model is the write to the target left out. Without a
// panel the slider just keeps and shows its value.
void DispersionSlider::SetValue(float value)
{
    mValue = value;
    SetText(SixDecimals(value));
    repaint();
    if (mPanel != nullptr && !mPanel->IsUpdating())
    {
        mPanel->WriteSlidersToTarget();
    }
}

void DispersionSlider::mouseDown(const juce::MouseEvent& event)
{
    IUncontrolledSlider::mouseDown(event);
    // mInGesture pairs one begin with one end, even if a second press arrives before the release.
    if (mPanel != nullptr && !mInGesture)
    {
        mInGesture = true;
        mPanel->EditSelectedTarget(true);
    }
}

void DispersionSlider::mouseUp(const juce::MouseEvent& event)
{
    IUncontrolledSlider::mouseUp(event);
    if (mPanel != nullptr && mInGesture)
    {
        mInGesture = false;
        mPanel->EditSelectedTarget(false);
    }
}

void DispersionSlider::mouseDoubleClick(const juce::MouseEvent&)
{
    if (mPanel == nullptr)
    {
        // With no panel there is no parameter to open a gesture on.
        SetValue(0.0f);
        return;
    }
    // One gesture of its own, unless the press's gesture is still open.
    const bool own = !mInGesture;
    if (own)
    {
        mPanel->EditSelectedTarget(true);
    }
    SetValue(0.0f);
    if (own)
    {
        mPanel->EditSelectedTarget(false);
    }
}

DispersionPanel::DispersionPanel(const std::string& name, int32_t voiceCount,
                                 const std::vector<int32_t>& ids,
                                 DeclarativeUI::IParameterControllerGenerator* generator)
    : SmartComponent(name)
    , IViewControlled(generator, ids, this)
    , ISmartComponentListener(name + "_Listener")
    , mParamIds(ids)
{
    bool found = false;
    for (size_t i = 0; i < GetEntryCount(); ++i)
    {
        const ControllerEntry& entry = GetEntry(i);
        // An entry without a controller still adds an empty name, so that an index means the same
        // entry in mParamNames and mParamIds.
        mParamNames.push_back(entry.mController != nullptr ? entry.mController->GetName()
                                                           : std::string());
        // The first discrete parameter with the selection's name wins; a later one of that name is
        // treated like any other entry.
        if (!found && mParamNames.back() == kSelectionName && entry.mController != nullptr &&
            entry.mController->IsDiscrete())
        {
            found = true;
            mSelectionIndex = i;
        }
    }
    if (!found)
    {
        throw CException("[DispersionPanel] Dispersion panel must define a discrete parameter "
                         "named Dispersion_ParameterSelection",
                         kDispersionPanelSource, __LINE__);
    }
    mTargetCount = GetEntry(mSelectionIndex).mController->GetItemCount();
    // A negative count is raised to zero before the cast, which would otherwise turn it into a
    // huge size.
    const size_t voices = static_cast<size_t>(std::max(voiceCount, 0));
    const size_t size = mParamIds.size();
    // With 3 selectable targets and 8 voices, the list must hold 4 ids (the selection and the
    // targets) or 12 (the same and one LED per voice).
    if (size != mTargetCount + 1 && size != mTargetCount + 1 + voices)
    {
        throw CException(
            "[DispersionPanel] Dispersion panel must define as many parameter as the number of "
            "discrete value of Dispersion_ParameterSelection + 1. It can also defines nb-voices "
            "extra parameters for voice led feedbacks",
            kDispersionPanelSource, __LINE__);
    }
    // With no voices both accepted sizes are equal, so the voice count is tested as well.
    const bool withLeds = voices > 0 && size == mTargetCount + 1 + voices;

    mSelector = std::make_unique<Combobox>(name + "_ParameterSelection", generator,
                                           mParamIds[mSelectionIndex]);
    mSelector->setBounds(0, 0, 300, 75);
    mSelector->GetTextPart().SetFontSize(30.0f);
    mSelector->SetTextColour(kWhite);
    mResetButton = MakeButton(name + "_ResetButton", "RST", {0, 120, 100, 70});
    mExportButton = MakeButton(name + "_ExportButton", "EXP", {100, 120, 100, 70});
    mImportButton = MakeButton(name + "_ImportButton", "IMP", {200, 120, 100, 70});
    for (size_t j = 0; j < voices; ++j)
    {
        // Each voice has a column of its own, 90 pixels apart: voice 0 at 320, voice 1 at 410. The
        // LED sits below the slider in the same column.
        const int x = 320 + 90 * static_cast<int>(j);
        if (withLeds)
        {
            // The LED parameters follow the targets: with 3 targets, voice 0 uses id index 4 and
            // voice 1 index 5.
            auto led = std::make_unique<Led>(name + "_VoiceLed_" + std::to_string(j), generator,
                                             mParamIds[mTargetCount + 1 + j]);
            led->setBounds(x, 120, 70, 70);
            led->GetBackground().SetColour(kBlack);
            led->GetForeground().SetColour(kRed);
            mLeds.push_back(std::move(led));
        }
        auto slider =
            std::make_unique<DispersionSlider>("Dispersion_Voice_" + std::to_string(j), this);
        slider->setBounds(x, 0, 70, 100);
        slider->GetBackground().SetColour(kBlack);
        slider->SetBarColour(kBarGrey);
        slider->GetTextPart().SetColour(kWhite);
        slider->GetTextPart().SetFontSize(25.0f);
        slider->SetOrientation(1);
        slider->SetBipolar(true);
        slider->setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
        mSliders.push_back(std::move(slider));
    }
    for (Button* button : {mResetButton.get(), mExportButton.get(), mImportButton.get()})
    {
        button->AddListener(this);
    }
}

DispersionPanel::~DispersionPanel()
{
    // Deleted mid-drag: the host's gesture still ends, while the controllers exist.
    EditSelectedTarget(false);
    // The children belong to this class's unique_ptrs. They are taken out of the panel before they
    // are destroyed, so that the base class destructors, which run later, find no pointers to dead
    // widgets.
    for (SmartComponent* child : BuiltChildren())
    {
        ReleaseSmartChild(child);
        removeChildComponent(child);
    }
    for (Button* button : {mResetButton.get(), mExportButton.get(), mImportButton.get()})
    {
        // Has to happen while the buttons still exist, so before the resets below.
        button->RemoveListener(this);
    }
    mResetButton.reset();
    mExportButton.reset();
    mImportButton.reset();
    mSelector.reset();
    mSliders.clear();
    mLeds.clear();
}

std::unique_ptr<DispersionPanel> DispersionPanel::Create(const XmlNode* node,
                                                         const std::string& name,
                                                         DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const int32_t voices = ReadRequiredNumberAttribute<int32_t>(
        "nb-voices", node, nullptr, name, kMaxVoices, &shared.GetDoubleConstants());
    if (voices < 0)
    {
        throw CException(name + ": attribute nb-voices out of range: " + std::to_string(voices),
                         kDispersionPanelSource, __LINE__);
    }
    std::vector<int32_t> ids = params.mIds;
    // A single parameter is passed on as a list of one and still has to meet the constructor's
    // check on the number of ids.
    if (ids.empty() && params.mMainParamId != -1)
    {
        ids.push_back(params.mMainParamId);
    }
    return std::make_unique<DispersionPanel>(name, voices, ids,
                                             shared.GetParameterControllerGenerator());
}

// Adding and releasing both walk this one list, so a new widget has to be entered here to be shown
// and to be detached in the destructor. The pointers are not owned.
std::vector<DeclarativeUI::SmartComponent*> DispersionPanel::BuiltChildren() const
{
    std::vector<SmartComponent*> children{mSelector.get(), mResetButton.get(), mExportButton.get(),
                                          mImportButton.get()};
    for (const std::unique_ptr<DispersionSlider>& slider : mSliders)
    {
        children.push_back(slider.get());
    }
    for (const std::unique_ptr<Led>& led : mLeds)
    {
        children.push_back(led.get());
    }
    return children;
}

void DispersionPanel::UpdateAfterChildrenLoading()
{
    // A second call must not add the same children again.
    if (mChildrenAdded)
    {
        return;
    }
    mChildrenAdded = true;
    GLRenderContext* context = FindRenderContext();
    for (SmartComponent* child : BuiltChildren())
    {
        addAndMakeVisible(child);
        AddSmartChild(child);
        child->SetGLContext(context);
    }
    // Fills the sliders with the selected block at once, instead of at the first change of a
    // parameter. The id passed is ignored.
    UpdateViewFromModel(-1);
}

// Returns the selected item counted from 0, or -1 when there is no controller, no target or an
// item out of range. Callers add 1 to get the parameter entry.
int32_t DispersionPanel::GetSelectedTarget()
{
    // The selection parameter's own item: the combo box may hear of a change after the panel.
    const ControllerEntry& entry = GetEntry(mSelectionIndex);
    if (entry.mController == nullptr || mTargetCount == 0)
    {
        return -1;
    }
    const size_t item = entry.mController->GetItemIndex();
    return item < mTargetCount ? static_cast<int32_t>(item) : -1;
}

// The target is an entry index from 1 to mTargetCount. A target out of range, or one without data,
// gives an empty list.
std::vector<float> DispersionPanel::ReadTargetBlock(size_t target)
{
    std::vector<float> values;
    if (target < 1 || target > mTargetCount || target >= mParamIds.size())
    {
        return values;
    }
    size_t size = 0;
    const uint8_t* data = GetControllerChecked(target).GetData(size);
    if (data == nullptr)
    {
        return values;
    }
    // Only whole floats are taken: 32 bytes give 8 values, and 34 bytes also give 8. The bytes are
    // copied because the data need not be aligned for float.
    values.resize(size / sizeof(float));
    if (!values.empty())
    {
        std::memcpy(values.data(), data, values.size() * sizeof(float));
    }
    return values;
}

// Replaces the leading floats of the block and keeps the rest. With 8 sliders on a block of 16
// floats, floats 8 to 15 are written back unchanged.
void DispersionPanel::WriteTargetBlock(size_t target, const std::vector<float>& values)
{
    if (target < 1 || target > mTargetCount || target >= mParamIds.size())
    {
        return;
    }
    DeclarativeUI::IParameterController& controller = GetControllerChecked(target);
    size_t size = 0;
    const uint8_t* data = controller.GetData(size);
    const int32_t fixed = controller.GetDataLength();
    // Works on a copy of the present bytes; a null pointer gives an empty one.
    std::vector<uint8_t> bytes(data, data == nullptr ? data : data + size);
    // A parameter of fixed length gets exactly that many bytes, padded with zeros or cut.
    // Otherwise the block keeps its present length, and values beyond it are dropped below.
    if (fixed > 0)
    {
        bytes.resize(static_cast<size_t>(fixed), 0);
    }
    const size_t count = std::min(values.size(), bytes.size() / sizeof(float));
    if (count > 0)
    {
        std::memcpy(bytes.data(), values.data(), count * sizeof(float));
    }
    SetValueFromData(mParamIds[target], bytes.data(), bytes.size(), true);
}

// The id is ignored because a change of the selection and a change of the selected block need the
// same refresh.
void DispersionPanel::UpdateViewFromModel(int32_t)
{
    const int32_t selected = GetSelectedTarget();
    if (selected < 0)
    {
        return;
    }
    const std::vector<float> values = ReadTargetBlock(static_cast<size_t>(selected) + 1);
    // Without this flag, setting the first slider would write the whole row to the target,
    // including the old values of the sliders not yet loaded, over the block being shown.
    mUpdating = true;
    // If the block is shorter than the row, the remaining sliders keep what they showed before.
    for (size_t k = 0; k < values.size() && k < mSliders.size(); ++k)
    {
        mSliders[k]->SetValue(values[k]);
    }
    mUpdating = false;
}

void DispersionPanel::WriteSlidersToTarget()
{
    const int32_t selected = GetSelectedTarget();
    if (selected < 0)
    {
        return;
    }
    std::vector<float> values;
    values.reserve(mSliders.size());
    for (const std::unique_ptr<DispersionSlider>& slider : mSliders)
    {
        values.push_back(slider->GetValue());
    }
    // The whole row is written even when one slider moved, since the parameter holds the voices as
    // one block.
    WriteTargetBlock(static_cast<size_t>(selected) + 1, values);
}

void DispersionPanel::EditSelectedTarget(bool begin)
{
    if (!begin)
    {
        if (mEditedEntry >= 0)
        {
            // The end goes to the entry remembered at the start, so a selection changed in
            // mid-drag cannot leave the first parameter's gesture open. The entry is cleared
            // before EndEdit, and an end without a begin does nothing, which the destructor relies
            // on.
            const auto entry = static_cast<size_t>(std::exchange(mEditedEntry, -1));
            GetControllerChecked(entry).EndEdit(0);
        }
        return;
    }
    const int32_t selected = GetSelectedTarget();
    // One gesture at a time: a begin while another is open is ignored, as is one with no target
    // selected.
    if (selected < 0 || mEditedEntry >= 0)
    {
        return;
    }
    mEditedEntry = selected + 1;
    GetControllerChecked(static_cast<size_t>(mEditedEntry)).BeginEdit(0);
}

void DispersionPanel::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                              const juce::MouseEvent&)
{
    if (component == mResetButton.get())
    {
        ResetValues();
    }
    else if (component == mExportButton.get())
    {
        ExportValues();
    }
    else if (component == mImportButton.get())
    {
        ImportValues();
    }
}

void DispersionPanel::ResetValues()
{
    for (const std::unique_ptr<DispersionSlider>& slider : mSliders)
    {
        // Each call writes the whole row, so the voices reach zero in the target one after
        // another. Floats beyond the sliders are kept, and other targets are not touched.
        slider->SetValue(0.0f);
    }
}

void DispersionPanel::ExportValues()
{
    juce::FileChooser chooser("Export", juce::File(), "*");
    // The argument makes JUCE ask before an existing file is overwritten. Cancelling the dialog
    // changes nothing.
    if (chooser.browseForFileToSave(true))
    {
        ExportToFile(chooser.getResult());
    }
}

void DispersionPanel::ImportValues()
{
    juce::FileChooser chooser("Import", juce::File(), "*");
    if (chooser.browseForFileToOpen())
    {
        ImportFromFile(chooser.getResult());
    }
}

bool DispersionPanel::ExportToFile(const juce::File& file)
{
    std::string text;
    // Exports every target, not just the selected one, and reads the parameters rather than the
    // sliders. Values beyond the number of sliders are therefore exported too.
    for (size_t target = 1; target <= mTargetCount && target < mParamIds.size(); ++target)
    {
        text += mParamNames[target] + kNameSeparator;
        const std::vector<float> values = ReadTargetBlock(target);
        for (size_t k = 0; k < values.size(); ++k)
        {
            text += (k == 0 ? "" : kValueSeparator) + SixDecimals(values[k]);
        }
        text += "\n";
    }
    // Written to a temporary file beside it, then renamed: a failed write leaves the old file.
    return WriteFileAtomically(file.getFullPathName().toStdString(), text);
}

bool DispersionPanel::ImportFromFile(const juce::File& file)
{
    const std::string path = file.getFullPathName().toStdString();
    std::string content;
    const RegularFileStatus status =
        ReadRegularFile(path, content, static_cast<std::uint64_t>(kMaxImportBytes));
    // An empty file counts as an import with nothing to do, not as an error.
    if (status == RegularFileStatus::Empty)
    {
        return true;
    }
    if (status != RegularFileStatus::Ok)
    {
        CLog::Log("gui", LogLevel::Error, "[DispersionPanel] ", getName().toStdString(),
                  ": import refused: ",
                  DescribeFileStatus(status, path, static_cast<std::uint64_t>(kMaxImportBytes)));
        return false;
    }
    size_t start = 0;
    // The last line needs no newline: end then becomes the content's size, and start moves one
    // past it, which ends the loop.
    while (start <= content.size())
    {
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
        {
            end = content.size();
        }
        std::string line = content.substr(start, end - start);
        // Drops the carriage return of files with Windows line ends, which would otherwise stick
        // to the last value and make it fail to parse.
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        ImportLine(line);
        start = end + 1;
    }
    // True means that the file was read. Lines that were skipped do not change the result, and the
    // lines that did parse stay applied.
    return true;
}

void DispersionPanel::ImportLine(const std::string& line)
{
    const size_t separator = line.find(kNameSeparator);
    // A line without the separator is taken as a bare name with no values.
    const std::string name = separator == std::string::npos ? line : line.substr(0, separator);
    const std::string values = separator == std::string::npos
                                   ? std::string()
                                   : line.substr(separator + std::strlen(kNameSeparator));
    // Only the targets are data blocks of voices: the selection and the LEDs are not imported.
    size_t target = 0;
    // The name must match exactly, and the first target that bears it is used. A line that names
    // no target is passed over silently, which also covers blank lines.
    for (size_t t = 1; t <= mTargetCount && t < mParamNames.size(); ++t)
    {
        if (mParamNames[t] == name)
        {
            target = t;
            break;
        }
    }
    if (target == 0)
    {
        return;
    }
    std::vector<float> floats;
    size_t start = 0;
    while (true)
    {
        const size_t end = values.find(kValueSeparator, start);
        const std::string_view piece(values.data() + start,
                                     (end == std::string::npos ? values.size() : end) - start);
        float value = 0.0f;
        // One bad piece drops the whole line before anything is written, so a target is never half
        // imported. "1,2" fails because the separator includes a space, "1, " because its last
        // piece is empty, and so does a line whose value list is empty.
        if (!ParseFloat(piece, value))
        {
            CLog::Log("gui", LogLevel::Warning, "[DispersionPanel] ", getName().toStdString(),
                      ": line of ", name, " skipped: a value is not a number");
            return;
        }
        floats.push_back(value);
        if (end == std::string::npos)
        {
            break;
        }
        start = end + std::strlen(kValueSeparator);
    }
    // A line with fewer values than the block holds replaces just the leading ones: "X : 0.5,
    // -0.25" sets floats 0 and 1 of a block of 8 and leaves the other six.
    WriteTargetBlock(target, floats);
}
} // namespace Kestavo::JuceKestavoLib
