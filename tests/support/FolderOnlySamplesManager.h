#pragma once

#include "Preset/ISamplesManager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::TestSupport
{
/**
 * A samples manager that has a folder and nothing else: no indexed paths, no sample parameters,
 * every resolution refused. For the editor parts that only ask the folder. @thread message
 */
class FolderOnlySamplesManager : public JuceKestavoLib::ISamplesManager
{
public:
    explicit FolderOnlySamplesManager(std::string folder)
        : mFolder(std::move(folder))
    {
    }

    bool AddIndexedPath(const std::string&, std::int32_t&) override { return false; }

    JuceKestavoLib::SampleStatus ResolveSamplePath(const AudioSample&, std::string&) override
    {
        return {};
    }

    bool SetIndexedPath(std::int32_t, const std::string&) override { return false; }

    JuceKestavoLib::SampleStatus SetSample(const AudioSample&, std::uint32_t, bool,
                                           std::string&) override
    {
        return {};
    }

    JuceKestavoLib::SampleStatus SetSampleFromPath(const std::string&, std::uint32_t, bool) override
    {
        return {};
    }

    JuceKestavoLib::SampleStatus SetPathParameter(const std::string&, std::uint32_t) override
    {
        return {};
    }

    std::string GetSamplesFolder() const override { return mFolder; }

    AudioSample GetAudioSample(std::uint32_t) const override { return {}; }

    const std::vector<std::uint32_t>& GetSampleParameterIds() const override { return mIds; }

    const std::vector<std::string>& GetExtensions() const override { return mExtensions; }

private:
    std::string mFolder;
    std::vector<std::uint32_t> mIds;
    std::vector<std::string> mExtensions;
};
} // namespace Kestavo::TestSupport
