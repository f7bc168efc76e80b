#pragma once

#include "Preset/ISamplesManager.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace Kestavo::TestSupport
{
/**
 * A samples manager that keeps its records in memory, for the editor parts that load samples.
 * It answers as the parameter actions' manager does: SetSampleFromPath stores an absolute record
 * (folder index -1; a stored record of another index is relative to the samples folder) for a
 * served id, and with writePath tells its listeners the resolution (0 for a regular file that
 * exists, 6 for any other, 9 for the empty record) and returns 0, 9 for an empty path, 10 above 259
 * bytes, or 1 for an id it does not serve. Every store is recorded in mStores as (id, path).
 * @thread message
 */
class MemorySamplesManager : public JuceKestavoLib::ISamplesManager
{
public:
    explicit MemorySamplesManager(std::vector<std::uint32_t> ids, std::string folder = {})
        : mIds(std::move(ids))
        , mFolder(std::move(folder))
    {
    }

    bool AddIndexedPath(const std::string&, std::int32_t& slot) override
    {
        slot = -1;
        return false;
    }

    JuceKestavoLib::SampleStatus ResolveSamplePath(const AudioSample& sample,
                                                   std::string& path) override
    {
        path = std::string(sample.GetPath());
        if (path.empty())
        {
            return JuceKestavoLib::SampleStatus::EmptySample;
        }
        if (sample.folderIndex >= 0 && !mFolder.empty())
        {
            path = mFolder + "/" + path; // relative to the samples folder
        }
        std::error_code error;
        return std::filesystem::is_regular_file(path, error)
                   ? JuceKestavoLib::SampleStatus::Success
                   : JuceKestavoLib::SampleStatus::FileNotFound;
    }

    bool SetIndexedPath(std::int32_t, const std::string&) override { return false; }

    JuceKestavoLib::SampleStatus SetSample(const AudioSample& sample, std::uint32_t id,
                                           bool writeData, std::string& path) override
    {
        if (!Serves(id))
        {
            return JuceKestavoLib::SampleStatus::InternalError;
        }
        if (writeData)
        {
            mRecords[id] = sample;
        }
        const JuceKestavoLib::SampleStatus status = ResolveSamplePath(sample, path);
        NotifySampleResolved(id, status, path);
        return status;
    }

    JuceKestavoLib::SampleStatus SetSampleFromPath(const std::string& path, std::uint32_t id,
                                                   bool writePath) override
    {
        if (mThrowOnStore)
        {
            throw std::runtime_error("the store failed");
        }
        AudioSample record;
        record.SetPath(path);
        record.kind = path.empty() ? -1 : 0;
        if (Serves(id))
        {
            mRecords[id] = record;
            mStores.emplace_back(id, path);
            if (writePath)
            {
                std::string resolved;
                const JuceKestavoLib::SampleStatus status = ResolveSamplePath(record, resolved);
                NotifySampleResolved(id, status, resolved);
            }
        }
        if (!writePath)
        {
            return JuceKestavoLib::SampleStatus::Success;
        }
        if (!Serves(id))
        {
            return JuceKestavoLib::SampleStatus::InternalError;
        }
        if (path.empty())
        {
            return JuceKestavoLib::SampleStatus::EmptySample;
        }
        return path.size() > 259 ? JuceKestavoLib::SampleStatus::PathTooLong
                                 : JuceKestavoLib::SampleStatus::Success;
    }

    JuceKestavoLib::SampleStatus SetPathParameter(const std::string&, std::uint32_t) override
    {
        return JuceKestavoLib::SampleStatus::InternalError;
    }

    std::string GetSamplesFolder() const override { return mFolder; }

    AudioSample GetAudioSample(std::uint32_t id) const override
    {
        const auto found = mRecords.find(id);
        return Serves(id) && found != mRecords.end() ? found->second : AudioSample{};
    }

    const std::vector<std::uint32_t>& GetSampleParameterIds() const override { return mIds; }

    const std::vector<std::string>& GetExtensions() const override { return mExtensions; }

    /** Every served sample's resolution told to the listeners, in the list's order. */
    void RefreshAllSamples() override
    {
        for (const std::uint32_t id : mIds)
        {
            if (!Serves(id))
            {
                continue;
            }
            std::string path;
            const JuceKestavoLib::SampleStatus status = ResolveSamplePath(GetAudioSample(id), path);
            NotifySampleResolved(id, status, path);
        }
    }

    /** A record as a preset load leaves it, without telling anyone. */
    void Store(std::uint32_t id, const AudioSample& record) { mRecords[id] = record; }

    void Store(std::uint32_t id, const std::string& path)
    {
        AudioSample record;
        record.SetPath(path);
        record.kind = 0;
        Store(id, record);
    }

    /** Tells the listeners an answer, as a refresh of every sample does. */
    void Report(std::uint32_t id, JuceKestavoLib::SampleStatus status, const std::string& path)
    {
        NotifySampleResolved(id, status, path);
    }

    /** Ids listed by the manager that it does not store (a list it does not serve). */
    std::vector<std::uint32_t> mUnserved;
    std::vector<std::pair<std::uint32_t, std::string>> mStores;
    std::vector<std::string> mExtensions{".wav"};
    /** SetSampleFromPath throws std::runtime_error (a manager that failed). */
    bool mThrowOnStore = false;

private:
    bool Serves(std::uint32_t id) const
    {
        for (const std::uint32_t unserved : mUnserved)
        {
            if (unserved == id)
            {
                return false;
            }
        }
        for (const std::uint32_t served : mIds)
        {
            if (served == id)
            {
                return true;
            }
        }
        return false;
    }

    std::vector<std::uint32_t> mIds;
    std::string mFolder;
    std::map<std::uint32_t, AudioSample> mRecords;
};
} // namespace Kestavo::TestSupport
