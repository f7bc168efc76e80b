#pragma once
// Renders a timeline through the plug-in's processor host instead of straight into the engine:
// the instrument description, the processor slots with their parameter binding, the process-data
// manager and the mixer, in host blocks of any size (longer ones are split). The same notes as
// Renderer::Render come out one engine block (32 frames) later.
//
// One HostRenderer per process at a time: it registers the description's processors anew. An
// instrument id is loaded once per process; a later Open with the same id uses that description
// again (and must name the same engine module).

#include "EventTimeline.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
class PlugInsManager;
class PlugInsMixer;
class ProcessDataManager;
} // namespace Kestavo::ZuzevuvEda

namespace Veltrane::Render
{

class HostRendererController;

class HostRenderer
{
public:
    struct Options
    {
        std::string mEnginePath;      // the DSP module the description's processor names
        std::string mDescriptionPath; // the instrument description (XML)
        double mSampleRate = 48000.0;
        std::int32_t mInstrumentId = 12;
        std::int32_t mBlockFrames = 512; // host block; more than 4096 is split
        // Engine parameters by engine name (normalized engine values), applied before binding.
        std::vector<std::pair<std::string, float>> mSettings;
        // Start from the engine's own initial values (so that a rendering compares with the
        // engine driven directly) rather than from the description's defaults.
        bool mStartFromEngineValues = true;
        // A preset's values by parameter name, applied over the description's defaults before
        // the settings (the plug-in's state); implies starting from the description's defaults.
        std::map<std::string, float> mPresetValues;
    };

    HostRenderer();
    ~HostRenderer();

    HostRenderer(const HostRenderer&) = delete;
    HostRenderer& operator=(const HostRenderer&) = delete;

    // Reads the description and sets the host up. A description that cannot be read or an
    // unknown setting fails with a message; a module that cannot be loaded does not: the host
    // then plays silence (HasEngine tells).
    bool Open(const Options& options, std::string& error);

    bool HasEngine() const;

    // The sample rates the engine takes, {lowest, highest} in hertz, as the plug-in reads them
    // from the engine's information; none without an engine.
    std::optional<std::pair<double, double>> SupportedSampleRates() const;

    // The host parameters (ids and normalized values) that make the engine reach engine values
    // given by engine parameter name, as --set gives them; false with a message for a name no
    // host parameter drives.
    bool ResolveHostSettings(const std::vector<std::pair<std::string, float>>& settings,
                             std::vector<std::pair<std::uint32_t, float>>& hostValues,
                             std::string& error);

    // The host parameter id of a description name, or -1.
    std::int64_t FindHostParameter(const std::string& name) const;

    // Renders `seconds` (rounded up to whole host blocks) into left and right.
    void Render(const EventTimeline& timeline, double seconds, std::vector<float>& left,
                std::vector<float>& right);

    Kestavo::ZuzevuvEda::PlugInsManager& Manager() { return *mManager; }

    Kestavo::ZuzevuvEda::PlugInsMixer& Mixer() { return *mMixer; }

    Kestavo::ZuzevuvEda::ProcessDataManager& Data() { return *mData; }

private:
    class HostLists;

    bool LoadDescription(const Options& options, std::string& error);

    Options mOptions;
    std::string mTemporaryFolder;
    std::unique_ptr<HostRendererController> mController;
    std::unique_ptr<Kestavo::ZuzevuvEda::PlugInsManager> mManager;
    std::unique_ptr<Kestavo::ZuzevuvEda::ProcessDataManager> mData;
    std::unique_ptr<Kestavo::ZuzevuvEda::PlugInsMixer> mMixer;
    std::unique_ptr<HostLists> mLists;
};

} // namespace Veltrane::Render
