#pragma once

#include "Preset/ISamplesManager.h"
#include "actions/ActionFileParsingHelper.h"
#include "actions/FilePathIndexer.h"
#include "actions/IActionController.h"
#include "actions/IParamAction.h"
#include "actions/SampleLists.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
// "samplesmanager": looks after the samples of an instrument that plays sample files. Each sample
// is a data parameter holding an AudioSample record (relative to an indexed folder whenever
// possible; what presets keep) and a path parameter holding the absolute path the engine loads.
// The manager keeps the two in step in both directions, resolves records against the folders of
// its indexer (the instrument's samples folder in slot 0, a user sample folder when one is
// given), reports missing samples and tells its listeners every outcome.
// Only instruments of the samples set (UsesSamples) may have one; this plug-in's own product is
// not in it. @thread message
class SamplesManager : public JuceKestavoLib::ISamplesManager, public IParamAction
{
public:
    // Attributes: "extension", "ignore-export-ext", "ignore-export-folders" (";" lists),
    // "full-inapp-export" (an integer, true above 0); children "sample" with "param",
    // "processor_param" and optionally "export-subfolder". Every error is CException, except a
    // missing browser controller (std::runtime_error) and an unknown id (std::out_of_range).
    static std::unique_ptr<SamplesManager> Create(const XmlNode* element,
                                                  const ParamIdResolver& resolver,
                                                  IActionController& controller, SShared& shared,
                                                  uint32_t productId);

    ~SamplesManager() override;

    bool AddIndexedPath(const std::string& folder, int32_t& slot) override;
    SampleStatus ResolveSamplePath(const AudioSample& sample, std::string& path) override;
    bool SetIndexedPath(int32_t slot, const std::string& folder) override;
    SampleStatus SetSample(const AudioSample& sample, uint32_t sampleParamId, bool writeData,
                           std::string& path) override;
    SampleStatus SetSampleFromPath(const std::string& path, uint32_t sampleParamId,
                                   bool writePath) override;
    SampleStatus SetPathParameter(const std::string& path, uint32_t paramId) override;

    std::string GetSamplesFolder() const override { return mSamplesFolder; }

    AudioSample GetAudioSample(uint32_t sampleParamId) const override;

    const std::vector<uint32_t>& GetSampleParameterIds() const override { return mSampleParamIds; }

    const std::vector<std::string>& GetExtensions() const override { return mExtensions; }

    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t source) override;

    // Resolves every sample again, logs "Missing sample: " + path + ": " + status text
    // (category "preset") for one that cannot be found, and tells the listeners. The preset
    // manager calls it after the second step of every preset load.
    void RefreshAllSamples() override;

    // Puts the user sample folder into the indexer (a slot of its own, replaced on later calls).
    void SetUserSamplesFolder(const std::string& folder);

    // The lists with parameter names, for the sample export code.
    SampleLists GetSampleLists() const;

    const std::vector<uint32_t>& GetPathParameterIds() const { return mPathParamIds; }

    const FilePathIndexer& GetIndexer() const { return *mIndexer; }

    int32_t GetUserFolderSlot() const { return mUserFolderSlot; }

    uint32_t GetInstrumentId() const { return mInstrumentId; }

private:
    SamplesManager(std::vector<uint32_t> sampleParamIds, std::vector<uint32_t> pathParamIds,
                   std::string samplesFolder, IActionController& controller, uint32_t productId);

    // Sets the busy guard while it lives and gives the guard its earlier value back, on every way
    // out (exceptions included).
    class BusyScope
    {
    public:
        explicit BusyScope(bool& busy)
            : mBusy(busy)
            , mWas(busy)
        {
            mBusy = true;
        }

        ~BusyScope() { mBusy = mWas; }

        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        bool& mBusy;
        bool mWas;
    };

    std::optional<size_t> FindSample(uint32_t sampleParamId) const;
    void WriteBytes(uint32_t id, const void* bytes, size_t count);
    // The slot whose folder begins the path at a separator, and the rest after it.
    std::pair<int32_t, std::string> SplitFullPath(const std::string& fullPath) const;
    void LogIfMissing(SampleStatus status, const std::string& path) const;

    IActionController& mController;
    int32_t mSourceId = 0;
    std::unique_ptr<FilePathIndexer> mIndexer;
    std::vector<uint32_t> mSampleParamIds;
    std::vector<uint32_t> mPathParamIds;
    std::vector<std::string> mExtensions;
    std::vector<std::string> mExportSubfolders;
    std::vector<std::string> mIgnoreExportExtensions;
    std::vector<std::string> mIgnoreExportFolders;
    bool mFullInAppExport = false;
    std::string mSamplesFolder; // "/" separators
    int32_t mUserFolderSlot = -1;
    uint32_t mInstrumentId = 0;
    bool mBusy = false;
};
} // namespace Kestavo::ZuzevuvEda
