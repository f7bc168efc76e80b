/*
 * Connects a sample loader control to the samples manager. A path enters through LoadSample, goes
 * to the manager first, and then reaches the signals, the short name parameter and OnSampleLoaded.
 * SampleResolved and UpdateAfterChildrenLoading report samples the manager already holds through
 * the same OnSampleLoaded. The clear methods compare a given path with the stored one and, on a
 * match, call LoadSample with an empty path. The two name signals and the clear slots are made
 * only when asked for by name.
 */
#include "Samples/SampleLoader.h"

#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "PathTools.h"
#include "Utf8Text.h"
#include "Utils/XMLUtils.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Where the platform does not treat a backslash as a separator, std::filesystem would take
// "a\b\c.wav" as a single element, so paths are converted before they are split.
std::string Slashed(std::string_view path)
{
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

/** The elements of a "/" path: the root "/" first for an absolute one, empty elements dropped
    (repeated and trailing separators). */
std::vector<std::string> ElementsOf(std::string_view path)
{
    std::vector<std::string> elements;
    for (const std::filesystem::path& element : std::filesystem::path(std::string(path)))
    {
        if (!element.empty())
        {
            elements.push_back(element.string());
        }
    }
    return elements;
}
} // namespace

// Titles and ids are paired by index. Only the sample parameter is required. The short name is
// optional, and later code tests its id against -1 before using it.
SampleLoader::SampleLoader(const std::string& name, bool toggle, ISamplesManager* manager,
                           DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<std::string>& titles, const std::vector<int32_t>& ids)
    : ISampleLoader(name, toggle, manager)
    , IViewControlledWithParamList(generator, this, {"sample-object", "sample-short-name"}, 2,
                                   titles, ids)
{
    CheckRequiredParam(kSampleObject);
}

SampleLoader::~SampleLoader() = default;

std::unique_ptr<SampleLoader> SampleLoader::Create(const XmlNode* node, const std::string& name,
                                                   DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    std::vector<std::string> titles = params.mTitles;
    std::vector<int32_t> ids = params.mIds;
    // Makes both lists equally long, so that an index is valid in both: three titles with two ids
    // get -1 as the third id, and surplus ids are dropped.
    ids.resize(titles.size(), -1);
    // Only a "param" attribute of its own names the sample (without one, the reader's main
    // parameter is the list's first, whatever its title).
    if (!params.mMainParamName.empty() && params.mMainParamId != -1 &&
        (titles.empty() || titles.front() != "sample-object"))
    {
        // Both inserts go to the front to keep the pairs together: titles {"x"} with ids {5} and
        // main id 9 become {"sample-object", "x"} and {9, 5}.
        titles.insert(titles.begin(), "sample-object");
        ids.insert(ids.begin(), params.mMainParamId);
    }
    const ToggleAttributes toggle = GetToggleAttribute(node, shared);
    auto loader =
        std::make_unique<SampleLoader>(name, toggle.mToggle, shared.GetSamplesManager(),
                                       shared.GetParameterControllerGenerator(), titles, ids);
    loader->SetToggleAttributes(toggle);
    const XmlNode* style = shared.GetPredefinedStyle(node);
    if (ReadBoolAttribute("is-icon", node, style, false, shared.GetDoubleConstants()))
    {
        loader->SetIconAttributes(GetIconAttribute(node, shared));
    }
    loader->ReadLoaderAttributes(node, shared);
    return loader;
}

void SampleLoader::LoadFile(const std::string& path)
{
    LoadSample(path, static_cast<uint32_t>(GetSampleParamId()));
}

// Takes the parameter id as an argument because ClearIfMatchAny also comes through here, for ids
// other than the loader's own.
void SampleLoader::LoadSample(const std::string& path, uint32_t sampleParamId)
{
    ISamplesManager* manager = GetSamplesManager();
    if (manager == nullptr || !IsUsablePath(path, "load"))
    {
        return;
    }
    // The manager handles the path before any signal goes out, so a handler that asks the manager
    // does not find the state from before the call. The signals are emitted whatever the status
    // is.
    const SampleStatus status = manager->SetSampleFromPath(path, sampleParamId, true);
    const std::string name = FileNameOf(path);
    // Null until CreateSignalOnDemand was asked for this signal.
    if (mSampleNameLoaded)
    {
        (*mSampleNameLoaded)(name);
    }
    if (mSampleNameLoadedNoExt)
    {
        (*mSampleNameLoadedNoExt)(RemoveExtension(name));
    }
    EmitSampleLoaded();
    // Written only on success, so a failed load leaves the previous short name in place.
    if (GetShortNameParamId() != -1 && status == SampleStatus::Success)
    {
        WriteShortName(path);
    }
    OnSampleLoaded(status, path);
}

void SampleLoader::SampleResolved(uint32_t sampleParamId, SampleStatus status,
                                  const std::string& path)
{
    // Reports about other parameters' samples are ignored. The cast brings the id back to the
    // signed form that GetSampleParamId is compared in.
    if (static_cast<int32_t>(sampleParamId) != GetSampleParamId())
    {
        return;
    }
    Guarded("SampleResolved",
            [&]
            {
                OnSampleLoaded(status, path);
                // The manager already has this sample, so nothing is sent back to it. Unlike in
                // LoadSample, the short name is written whatever the status is.
                if (GetShortNameParamId() != -1)
                {
                    WriteShortName(path);
                }
            });
}

void SampleLoader::UpdateAfterChildrenLoading()
{
    ISamplesManager* manager = GetSamplesManager();
    if (manager == nullptr)
    {
        return;
    }
    ISampleLoader::UpdateAfterChildrenLoading();
    const AudioSample stored = manager->GetAudioSample(static_cast<uint32_t>(GetSampleParamId()));
    // Without a stored path there is nothing to report, and OnSampleLoaded is not called.
    if (StoredPath(stored).empty())
    {
        return;
    }
    std::string resolved;
    // Only the status is used. The path passed on is the stored one, even when the file was found
    // elsewhere. No short name is written here.
    const SampleStatus status = manager->ResolveSamplePath(stored, resolved);
    OnSampleLoaded(status, StoredPath(stored));
}

void SampleLoader::WriteShortName(const std::string& path)
{
    const int32_t id = GetShortNameParamId();
    size_t length = 0;
    // The current data is fetched only for its length, since the new name must fill the
    // parameter's size exactly.
    GetController(id).GetData(length);
    if (length == 0)
    {
        return;
    }
    const std::string bytes = ShortNameBytes(path, length);
    SetValueFromData(id, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false);
}

// Gives exactly `length` bytes: "/a/kick.wav" with 8 gives "kick" and four zero bytes, with 3 it
// gives "kic" and no terminating zero.
std::string SampleLoader::ShortNameBytes(std::string_view path, size_t length)
{
    // Without this a path that ends in a separator would have an empty file name; "/a/loops/"
    // gives "loops".
    while (!path.empty() && (path.back() == '/' || path.back() == '\\'))
    {
        path.remove_suffix(1);
    }
    std::string name = RemoveExtension(FileNameOf(path));
    name.resize(length, '\0');
    return name;
}

std::string SampleLoader::FileNameOf(std::string_view path)
{
    // Whichever separator comes last counts, so paths of both styles work. A path without one is
    // returned whole.
    const size_t separator = path.find_last_of("/\\");
    return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

std::string SampleLoader::StoredPath(const AudioSample& sample)
{
    // The recorded length is capped at the array's size, and strnlen stops at an earlier zero
    // byte, so the read stays inside the array even when the path fills it without a terminator.
    const size_t limit =
        static_cast<size_t>(std::min<std::uint64_t>(sample.pathLength, AudioSample::kPathBytes));
    return std::string(sample.path, strnlen(sample.path, limit));
}

// True when one path is the beginning of the other, counted in whole elements. "/a/b" matches
// "/a/b/c.wav" but not "/a/bc", which a comparison of characters would accept. Either argument may
// be the shorter one, and case matters.
bool SampleLoader::PathsMatch(std::string_view a, std::string_view b)
{
    const std::vector<std::string> left = ElementsOf(a);
    const std::vector<std::string> right = ElementsOf(b);
    // With no elements the comparison below would cover nothing and succeed, so an empty path
    // would match every other.
    if (left.empty() || right.empty())
    {
        return false;
    }
    const size_t common = std::min(left.size(), right.size());
    return std::equal(left.begin(), left.begin() + static_cast<std::ptrdiff_t>(common),
                      right.begin());
}

void SampleLoader::ClearIfPathMatches(const std::string& path, bool folder, uint32_t sampleParamId)
{
    ISamplesManager* manager = GetSamplesManager();
    if (manager == nullptr || !IsUsablePath(path, "clear"))
    {
        return;
    }
    const AudioSample record = manager->GetAudioSample(sampleParamId);
    std::string stored = StoredPath(record);
    if (record.folderIndex >= 0 && !stored.empty())
    {
        // Kept relative to one of the manager's folders: compared where it lies (the place it
        // was looked for when it is missing), since the given paths are whole ones.
        std::string resolved;
        manager->ResolveSamplePath(record, resolved);
        if (!resolved.empty())
        {
            stored = resolved;
        }
    }
    // Checked after the resolving step, so it covers whichever of the two texts is compared below.
    if (!IsValidUtf8(stored))
    {
        CLog::Log(kGui, LogLevel::Error, "[SAMPLE LOADER] ", getName().toStdString(),
                  ": the stored sample path is not UTF-8 text; nothing cleared");
        return;
    }
    std::string current = Slashed(stored);
    // For a folder request the sample's folder is compared: "/s/drums/kick.wav" becomes
    // "/s/drums". As PathsMatch accepts a beginning, a given "/s" matches it too.
    if (folder && !current.empty())
    {
        current = std::filesystem::path(current).parent_path().string();
    }
    const std::string given = Slashed(path);
    // An empty sample is not cleared again; an empty given path names nothing.
    if (current.empty() || given.empty() || !PathsMatch(given, current))
    {
        return;
    }
    // The empty path is the request to clear. It takes the same way as a load, signals included.
    LoadSample({}, sampleParamId);
}

void SampleLoader::ClearIfMatchAny(const std::string& path, bool folder)
{
    ISamplesManager* manager = GetSamplesManager();
    if (manager == nullptr)
    {
        return;
    }
    // A copy: a load may lead the manager to change its list.
    const std::vector<uint32_t> ids = manager->GetSampleParameterIds();
    for (const uint32_t id : ids)
    {
        ClearIfPathMatches(path, folder, id);
    }
}

bool SampleLoader::CreateSignalOnDemand(const std::string& name)
{
    // The loader owns the signal through the holder member, and the registry gets only a plain
    // pointer, so the holder must keep the object for as long as it is registered.
    const auto make = [this, &name](std::unique_ptr<TextSignal>& holder)
    {
        holder = std::make_unique<TextSignal>();
        RegisterSignal(name, holder.get());
        return true;
    };
    if (name == "SampleNameLoaded")
    {
        return make(mSampleNameLoaded);
    }
    if (name == "SampleNameLoadedNoExt")
    {
        return make(mSampleNameLoadedNoExt);
    }
    // Names not handled here belong to the base class.
    return ISampleLoader::CreateSignalOnDemand(name);
}

bool SampleLoader::CreateSlotOnDemand(const std::string& name)
{
    using Text = const std::string&;
    // One maker serves the four clear slots: `any` goes through all of the manager's sample
    // parameters instead of the loader's own, and `folder` compares the sample's folder instead of
    // its file.
    const auto clearSlot = [this, &name](bool any, bool folder)
    {
        // The inner lambda copies the name and both flags because it runs long after this call,
        // when the references held by the outer one are gone. The loader's parameter id is read at
        // each call of the slot, not at registration.
        RegisterSlot<void(Text)>(name,
                                 [this, name, any, folder](Text path)
                                 {
                                     Guarded(name,
                                             [&]
                                             {
                                                 if (any)
                                                 {
                                                     ClearIfMatchAny(path, folder);
                                                 }
                                                 else
                                                 {
                                                     ClearIfPathMatches(
                                                         path, folder,
                                                         static_cast<uint32_t>(GetSampleParamId()));
                                                 }
                                             });
                                 });
        return true;
    };
    if (name == "ClearIfMatchCurrent")
    {
        return clearSlot(false, false);
    }
    if (name == "ClearIfMatchCurrentFolder")
    {
        return clearSlot(false, true);
    }
    if (name == "ClearIfMatchAny")
    {
        return clearSlot(true, false);
    }
    if (name == "ClearIfMatchAnyFolder")
    {
        return clearSlot(true, true);
    }
    return ISampleLoader::CreateSlotOnDemand(name);
}
} // namespace Kestavo::JuceKestavoLib
