#pragma once

#include "DeclarativeUI/components/IViewControlledWithParamList.h"
#include "Samples/ISampleLoader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * "sampleloader": the sample loader bound to its sample parameter ("sample-object", required)
 * and optionally to a fixed-length data parameter that receives the file's short name
 * ("sample-short-name"). Loads go through the samples manager (SetSampleFromPath), which stores
 * the record and tells its listeners; the loader follows the manager's answers for its own
 * sample, not the parameter.
 *
 * Signals besides the base's: "SampleNameLoaded" (the file name) and "SampleNameLoadedNoExt"
 * (without its extension), at every load. Slots besides the base's: "ClearIfMatchCurrent",
 * "ClearIfMatchCurrentFolder" (the loader's own sample), "ClearIfMatchAny",
 * "ClearIfMatchAnyFolder" (every sample of the manager, in its order), each with a path text:
 * a sample whose file (or folder) is that path, or lies inside it, or is a folder holding it, is
 * cleared. Paths compare by whole elements, case-sensitive, "\" read as "/"; an empty given path
 * or an empty sample is left alone.
 * @thread message
 */
class SampleLoader : public ISampleLoader, public DeclarativeUI::IViewControlledWithParamList
{
public:
    using TextSignal = boost::signals2::signal<void(const std::string&)>;

    static constexpr size_t kSampleObject = 0;
    static constexpr size_t kShortName = 1;

    SampleLoader(const std::string& name, bool toggle, ISamplesManager* manager,
                 DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<std::string>& titles, const std::vector<int32_t>& ids);
    ~SampleLoader() override;

    /**
     * The element: its parameter list (a single "param" is "sample-object"), the build context's
     * samples manager (none throws "[SAMPLE LOADER] Unable to find samples manager"), the button's
     * toggle and icon attributes, then the loader's. Failures are CException.
     */
    static std::unique_ptr<SampleLoader> Create(const XmlNode* node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    /** Stores path (may be empty) in a sample parameter, then the signals, the short name (on
        success) and the error state. Nothing without a manager. */
    void LoadSample(const std::string& path, uint32_t sampleParamId);

    /** Clears that sample when its path (or its folder, in folder mode) matches path; a record
        relative to one of the manager's folders is compared where the manager resolves it. */
    void ClearIfPathMatches(const std::string& path, bool folder, uint32_t sampleParamId);

    /** Whether two "/" paths are one, or one lies inside the other (by whole elements). */
    static bool PathsMatch(std::string_view a, std::string_view b);

    /** The stored path of a record: its path bytes up to its length, at most the record's 256
        bytes and never past a NUL. */
    static std::string StoredPath(const AudioSample& sample);

    /** The file name part of a path ("/" or "\" separated). */
    static std::string FileNameOf(std::string_view path);

    /** The short-name parameter's bytes for a path: the name without trailing separators and
        extension, cut or padded with zero bytes to length. */
    static std::string ShortNameBytes(std::string_view path, size_t length);

    int32_t GetSampleParamId() const { return mParamList[kSampleObject]; }

    int32_t GetShortNameParamId() const { return mParamList[kShortName]; }

    // ISampleLoader.
    void LoadFile(const std::string& path) override;

    // ISamplesManager::IListener.
    void SampleResolved(uint32_t sampleParamId, SampleStatus status,
                        const std::string& path) override;

    // IViewControlled: the manager tells the loader of changes, not the parameter.
    void UpdateViewFromModel(int32_t) override {}

    // SmartComponent.
    /** Puts the error state of a sample stored before the editor opened. */
    void UpdateAfterChildrenLoading() override;
    bool CreateSignalOnDemand(const std::string& name) override;
    bool CreateSlotOnDemand(const std::string& name) override;

private:
    void WriteShortName(const std::string& path);
    void ClearIfMatchAny(const std::string& path, bool folder);

    std::unique_ptr<TextSignal> mSampleNameLoaded;
    std::unique_ptr<TextSignal> mSampleNameLoadedNoExt;
};
} // namespace Kestavo::JuceKestavoLib
