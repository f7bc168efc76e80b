// Runtime services: selecting a MIDI controller by name, reporting a MIDI port that cannot be
// opened, and the state dump files written while the "state" category logs at debug level.
#include "AtomicFile.h"
#include "CLog.h"
#include "Midi/OutputMidiManager.h"
#include "Preset/IPresetManager.h"
#include "PresetBrowser/controller/IPresetBrowserView.h"
#include "PresetBrowser/controller/PresetBrowserController.h"
#include "Resources.h"
#include "VST3/BaseController.h"
#include "VST3/InternalParamNames.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <pluginterfaces/base/ibstream.h>
#include <regex>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// Passed as the source of every parameter write in this file and with the stored controller name.
constexpr int32_t kControllerSource = 2;

std::string ToUpper(std::string text)
{
    // Works byte by byte. The lambda takes unsigned char because std::toupper is undefined for
    // negative values, which a plain char above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

/** Where the dump files go: the per-user folder (the install folder may be read-only). */
std::string DumpPath(const std::string& name)
{
    // The name is appended without a separator, so the folder string has to end in one. An empty
    // folder gives an empty path, which both dump methods take as a reason to write nothing.
    const std::string folder = Resources::GetInstance().GetUserDataFolder();
    return folder.empty() ? std::string() : folder + name;
}

/** Writes the bytes through a temporary file beside the target (its folder made first); false
    when anything failed. */
bool WriteDumpFile(const std::string& path, std::string_view bytes)
{
    // The error_code overload reports a failure without throwing. The code is not read here: the
    // result comes from the write that follows.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    return WriteFileAtomically(path, bytes);
}
} // namespace

// Returns the normalized selector value of the first entry that matches regardless of case, or
// nullopt when none does, which includes an empty list. The value is the index divided by the last
// index: a match at index 2 of 5 names gives 2 / 4 = 0.5.
std::optional<float> BaseController::FindMidiControllerValue(const std::vector<std::string>& names,
                                                             const std::string& name)
{
    // "Keyboard 49 Mk2" and "Keyboard Mk2" name the same controller family.
    static const std::regex kSizeGroup("( [1-9][1-9] )");
    // Strips a size group from the wanted name, so "Keyboard 49 Mk2" is searched as "KEYBOARD
    // MK2". The pattern needs a space on both sides and two digits from 1 to 9, so "Keyboard 49"
    // and "Keyboard 60 Mk2" stay whole. The list entries are only upper-cased, not stripped.
    const std::string wanted = ToUpper(std::regex_replace(name, kSizeGroup, " "));
    for (size_t index = 0; index < names.size(); ++index)
    {
        if (ToUpper(names[index]) == wanted)
        {
            // With one name the last index is 0, so the division is avoided and the value is 0.
            return names.size() > 1
                       ? static_cast<float>(index) / static_cast<float>(names.size() - 1)
                       : 0.0f;
        }
    }
    return std::nullopt;
}

// Sets the selector parameter from a name, then tells the preset browser. Without the reserved
// parameter it returns early, and the browser is not told either.
void BaseController::SelectMidiController(const std::string& name)
{
    const auto id = GetReservedInternalParamId(InternalParamNames::kSystemMidiController, 0);
    if (!id)
    {
        return;
    }
    // Written before the search, so an unknown name leaves the selector at its first item and not
    // at the previously selected controller.
    SetParamValue(kControllerSource, *id, ParamValue(0.0f));
    if (const auto value =
            FindMidiControllerValue(GetParamDescriptor(*id).GetItemList().mTexts, name))
    {
        SetParamValue(kControllerSource, *id, ParamValue(*value));
    }
    else
    {
        // The selector stays at its first item; the state keeps the name it was given (a
        // restored state reads back as it was written).
        StoreMidiControllerName(name, kControllerSource);
    }
    // The browser keeps the name as given, size group and all. A state restored before the
    // catalogue exists has no browser to tell.
    if (mPresetManager != nullptr)
    {
        // The browser can be absent even when the manager exists, hence the second null check.
        if (JuceKestavoLib::PresetBrowserController* browser =
                mPresetManager->GetPresetBrowserController())
        {
            browser->SetControllerName(name);
        }
    }
}

// Hands the mode to the browser and mirrors it in the lock parameter: mode 2 sets the lock to 1,
// modes 0 and 1 set it to 0.
void BaseController::SetBrowserMode(int32_t mode)
{
    if (mPresetManager != nullptr)
    {
        mPresetManager->GetPresetBrowserControllerOrThrow().SetBrowserMode(mode);
    }
    // Any other mode has already gone to the browser by now, but leaves the lock parameter as it
    // was.
    if (mode != 0 && mode != 1 && mode != 2)
    {
        return;
    }
    const auto& names = InternalParamNames::kGeneral;
    // The parameter is found by its text, and its position in the list is the index
    // GetMandatoryParamId expects. Renaming the entry would make this method skip the lock without
    // a message.
    const auto found = std::find(names.begin(), names.end(), "MIDI Controller Lock");
    if (found == names.end())
    {
        return;
    }
    if (const auto lock = GetMandatoryParamId(static_cast<uint32_t>(found - names.begin()), 0))
    {
        SetParamValue(kControllerSource, *lock, ParamValue(mode == 2 ? 1.0f : 0.0f));
    }
}

// Logs the failure at once and leaves the popup to a queued action. That action owns a copy of the
// text because it can run after this call has returned. It also holds this, so it must not run
// once the controller is gone.
void BaseController::ReportMidiPortFailure(const std::string& port, const std::string& text)
{
    // Hosts of kinds 7 and 11 report unavailable ports themselves.
    if (mHostKind == 7 || mHostKind == 11)
    {
        return;
    }
    CLog::Log("midi", LogLevel::Error, "Information : ", port, ": ", text);
    // Shown by the editor when it exists (it runs the queued actions when it opens).
    QueueGuiAction([this, text] { ShowInformationPopup("Information", text); });
}

void BaseController::ShowInformationPopup(const std::string& title, const std::string& text)
{
    CLog::Log("gui", LogLevel::Notice, title, " : ", text);
}

// Copies the stream from its current position to its end into the named dump file, then puts the
// position back, so it can be called in the middle of a load or save.
void BaseController::DumpStateStream(Steinberg::IBStream* stream, const std::string& name)
{
    // Checked before the stream is touched, so with debug logging off the dump costs no stream
    // calls.
    if (stream == nullptr || !CLog::IsEnabled("state", LogLevel::Debug))
    {
        return;
    }
    const std::string path = DumpPath(name);
    if (path.empty())
    {
        return;
    }
    Steinberg::int64 start = 0;
    Steinberg::int64 end = 0;
    // The seek reports the end position, which is the total size, while start keeps the place to
    // return to.
    if (stream->tell(&start) != Steinberg::kResultOk ||
        stream->seek(0, Steinberg::IBStream::kIBSeekEnd, &end) != Steinberg::kResultOk)
    {
        return;
    }
    Steinberg::int64 ignored = 0;
    // A stream with no bytes at all is logged as an error and gives no file. A stream that has
    // content but already stands at its end passes this check and gives an empty file.
    if (end == 0)
    {
        CLog::Log("state", LogLevel::Error, "Error when writing file to stream");
        stream->seek(start, Steinberg::IBStream::kIBSeekSet, &ignored);
        return;
    }
    stream->seek(start, Steinberg::IBStream::kIBSeekSet, &ignored);
    std::vector<char> bytes;
    if (end > start)
    {
        // Only the part after the current position is taken: start 16 and end 100 make room for 84
        // bytes.
        bytes.resize(static_cast<size_t>(end - start));
        Steinberg::int32 read = 0;
        stream->read(bytes.data(), static_cast<Steinberg::int32>(bytes.size()), &read);
        // Cuts the buffer to what was really delivered. The clamp keeps a negative count from
        // turning into a huge size_t.
        bytes.resize(static_cast<size_t>(std::max<Steinberg::int32>(read, 0)));
    }
    // The caller reads the stream as if nothing happened.
    stream->seek(start, Steinberg::IBStream::kIBSeekSet, &ignored);
    WriteDumpFile(path, std::string_view(bytes.data(), bytes.size()));
}

// Writes the preset data as archive text under the same conditions as DumpStateStream: debug
// logging on and a user folder known.
void BaseController::DumpStateArchive(JuceKestavoLib::PresetData& data, const std::string& name)
{
    if (!CLog::IsEnabled("state", LogLevel::Debug))
    {
        return;
    }
    const std::string path = DumpPath(name);
    if (path.empty())
    {
        return;
    }
    // The dump is only a diagnostic, so a failure while serializing ends in the log and does not
    // reach the caller.
    try
    {
        std::ostringstream text;
        // SaveToArchiveStream is called on a copy, not on the caller's object.
        JuceKestavoLib::PresetData copy = data;
        copy.SaveToArchiveStream(text);
        const std::string archive = text.str();
        WriteDumpFile(path, archive);
    }
    catch (const std::exception& error)
    {
        CLog::Log("state", LogLevel::Error, "state dump not written: ", error.what());
    }
}

// SendOutputParamValues relies on this concrete type. If another implementation is created here,
// its cast yields null and no values are sent.
std::unique_ptr<IOutputMidiManager> BaseController::CreateOutputMidiManager()
{
    return std::make_unique<OutputMidiManager>(this);
}

// Sends parameter values out through the MIDI manager. A missing manager, or one that is not an
// OutputMidiManager, makes this a no-op.
void BaseController::SendOutputParamValues(int32_t controlNumber)
{
    auto* manager = dynamic_cast<OutputMidiManager*>(mOutputMidiManager.get());
    if (manager == nullptr)
    {
        return;
    }
    // Both notification methods below end in this call, so an exception is logged here and does
    // not escape from a notification.
    try
    {
        manager->SendParamValues(*this, controlNumber);
    }
    catch (const std::exception& error)
    {
        CLog::Log("midi", LogLevel::Error,
                  "The hardware controls were not re-bound: ", error.what());
    }
}

void BaseController::NotifyMidiConfigChanged()
{
    BasicMidiAssignmentManager::NotifyMidiConfigChanged();
    // No single control is behind a change of the whole configuration, so -1 takes the place of a
    // control number.
    SendOutputParamValues(-1);
}

void BaseController::NotifyMidiAssignmentChanged(int32_t paramId, int32_t cc, int32_t channel,
                                                 float min, float max, bool fallbackSet)
{
    BasicMidiAssignmentManager::NotifyMidiAssignmentChanged(paramId, cc, channel, min, max,
                                                            fallbackSet);
    SendOutputParamValues(cc);
}

void BaseController::SetPreferenceString(const std::string& key, const std::string& value,
                                         uint32_t slot)
{
    // A slot out of range is ignored, so Record is not asked for a slot that does not exist. The
    // false selects the main set, not the shadow one.
    if (slot < kSlotCount)
    {
        Record(slot, false).mPreferences.SetGuiString(key, value);
    }
}

void BaseController::ReportControllerConnectionState(int32_t state)
{
    SetMidiLockDisplay(state);
}

void BaseController::OnHardwarePortState(int32_t state)
{
    // Port state 1 is shown as 2 and any other state as 0, whereas ReportControllerConnectionState
    // passes its value through unchanged.
    SetMidiLockDisplay(state == 1 ? 2 : 0); // 2: linked
}

void BaseController::DropBrowserHardwareFilterItem()
{
    if (mPresetManager != nullptr)
    {
        static_cast<void>(mPresetManager->GetPresetBrowserControllerOrThrow());
    }
}

void BaseController::SetBrowserControllerName(const std::string& name)
{
    if (mPresetManager != nullptr)
    {
        mPresetManager->GetPresetBrowserControllerOrThrow().SetControllerName(name);
    }
}

// Needs the manager, the browser and an existing browser view. If one is missing the message is
// dropped, not kept for later.
void BaseController::ShowMissingFilesMessage()
{
    if (mPresetManager == nullptr)
    {
        return;
    }
    if (JuceKestavoLib::PresetBrowserController* browser =
            mPresetManager->GetPresetBrowserController())
    {
        if (JuceKestavoLib::IPresetBrowserView* view = browser->GetBrowserView())
        {
            view->ShowMissingFilesMessage();
        }
    }
}
} // namespace Kestavo::ZuzevuvEda
