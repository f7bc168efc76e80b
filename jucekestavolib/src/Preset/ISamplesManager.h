#pragma once

#include "Preset/AudioSample.h"
#include "Preset/SampleStatus.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** Whether instruments of this product id may play sample files (and so have a samples manager). */
bool UsesSamples(std::uint32_t productId);

/** The samples of one instrument as the editor and the preset code see them: every sample is a
    pair of parameters, a data parameter holding an AudioSample record (what presets keep) and a
    path parameter holding the absolute path the engine loads. Implemented by the parameter
    actions' SamplesManager. Paths are UTF-8 with "/" separators.
    @thread message */
class ISamplesManager
{
public:
    using AudioSample = JuceKestavoLib::AudioSample;

    /** Told the outcome of every resolution; the sample loaders of the editor implement it. */
    class IListener
    {
    public:
        virtual ~IListener() = default;

        virtual void SampleResolved(std::uint32_t sampleParamId, SampleStatus status,
                                    const std::string& path) = 0;

        /** The manager is going away; a listener holding it must forget it. */
        virtual void SamplesManagerDestroyed(ISamplesManager* manager) = 0;

        /** Another manager serves the listener now (never called by a manager itself). */
        virtual void SamplesManagerReplaced(ISamplesManager* manager) = 0;
    };

    ISamplesManager() = default;
    ISamplesManager(const ISamplesManager&) = delete;
    ISamplesManager& operator=(const ISamplesManager&) = delete;

    /** Tells every listener SamplesManagerDestroyed. */
    virtual ~ISamplesManager();

    /** Puts a folder into the first free slot of the folder table, or finds the slot holding it. */
    virtual bool AddIndexedPath(const std::string& folder, std::int32_t& slot) = 0;

    /** The absolute path of a record's file (the last path tried on failure). */
    virtual SampleStatus ResolveSamplePath(const AudioSample& sample, std::string& path) = 0;

    /** Replaces (or, with an empty text, empties) one slot of the folder table. */
    virtual bool SetIndexedPath(std::int32_t slot, const std::string& folder) = 0;

    /** Resolves the record into the path parameter of the sample; writeData also stores the
        record in the data parameter. */
    virtual SampleStatus SetSample(const AudioSample& sample, std::uint32_t sampleParamId,
                                   bool writeData, std::string& path) = 0;

    /** Stores the record of a file path in the data parameter; writePath also writes the path
        parameter. */
    virtual SampleStatus SetSampleFromPath(const std::string& path, std::uint32_t sampleParamId,
                                           bool writePath) = 0;

    /** Writes a path text (with its NUL) into any data parameter. */
    virtual SampleStatus SetPathParameter(const std::string& path, std::uint32_t paramId) = 0;

    virtual std::string GetSamplesFolder() const = 0;

    /** The record a sample data parameter holds; the empty record for any other id. */
    virtual AudioSample GetAudioSample(std::uint32_t sampleParamId) const = 0;

    virtual const std::vector<std::uint32_t>& GetSampleParameterIds() const = 0;

    /** Accepted sample file extensions, with the dot. */
    virtual const std::vector<std::string>& GetExtensions() const = 0;

    /** Resolves every sample again and tells the listeners each outcome (what the editor's
        popup of missing samples shows at once); a manager without samples does nothing. */
    virtual void RefreshAllSamples() {}

    /** Not owned; a listener removes itself before it goes. */
    void AddListener(IListener* listener) { mListeners.insert(listener); }

    void RemoveListener(IListener* listener) { mListeners.erase(listener); }

    /**
     * Every listener goes to `other` (told SamplesManagerReplaced); this one keeps none. Used when
     * a preset load replaces the manager of a slot that keeps its instrument.
     */
    void MoveRegistrationsTo(ISamplesManager& other);

protected:
    /** Calls SampleResolved on a copy of the listener set (a listener may remove itself). */
    void NotifySampleResolved(std::uint32_t sampleParamId, SampleStatus status,
                              const std::string& path) const;

private:
    std::set<IListener*> mListeners;
};
} // namespace Kestavo::JuceKestavoLib
