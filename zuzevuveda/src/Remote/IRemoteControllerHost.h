#pragma once

#include "Params/ParamIds.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IPlaylistController;
class IPresetManager;

namespace Performance
{
class IPerformanceManager;
}
} // namespace Kestavo::JuceKestavoLib

namespace Kestavo
{
class IParamManager;
class ParamInterface;
} // namespace Kestavo

namespace Kestavo::ZuzevuvEda
{
class EngineCache;
class IStandaloneHostListener;
class JucedUIBuilder;
class JucedViewComp;
class ParamMappingMgr;
class PlugInsManager;

/**
 * What the remote console reads of the controller that owns it. The controller implements it;
 * the console's commands reach everything else through these. Pointers may be null where the
 * controller does not have the part (yet). @thread message
 */
class IRemoteControllerHost
{
public:
    virtual ~IRemoteControllerHost() = default;

    /** Absent before initialize and after terminate. */
    virtual JuceKestavoLib::IPresetManager* GetPresetManager() const = 0;

    /** The processor host: absent until processing is set up. */
    virtual PlugInsManager* GetPlugInsManager() const = 0;

    /** The main slot's engine cache action of the actions XML, when it declares one. */
    virtual const EngineCache* GetMainEngineCache() const = 0;

    /** The editor's root view, while an editor is open. */
    virtual JucedViewComp* GetRootViewComp() const = 0;

    /** Made with the controller. */
    virtual JuceKestavoLib::Performance::IPerformanceManager& GetPerformanceManager() const = 0;

    /** Absent when the preset browser (and so its playlists) is not set up. */
    virtual JuceKestavoLib::IPlaylistController* GetPlaylistController() const = 0;

    /** The instruments the controller can load, as decimal ids ("12"). */
    virtual std::vector<std::string> GetInstrumentKeys() const = 0;

    /**
     * The instrument loaded in processor slot 0 to 3 (1 and 2 are Part 1 and Part 2): from the set
     * the calling thread works on, so a preset loader's worker sees the instrument it prepares.
     */
    virtual int32_t GetSlotInstrumentId(uint32_t slot) const = 0;

    /** Descriptors and edits of every slot's parameters. */
    virtual IParamManager& GetParamManager() = 0;

    /** The current normalized value. */
    virtual float GetParamValue(ParamId id) const = 0;

    /** The parameter of an id, null when there is none. */
    virtual ParamInterface* FindParamOrNull(ParamId id) const = 0;

    /** Null before initialize and after terminate. */
    virtual ParamMappingMgr* GetParamMappingMgr() const = 0;

    /** The standalone application, only while the controller runs inside it. */
    virtual IStandaloneHostListener* GetStandaloneApplication() const = 0;

    /** The main slot's UI builder, while the editor is built. */
    virtual JucedUIBuilder* GetMainUIBuilder() const = 0;
};
} // namespace Kestavo::ZuzevuvEda
