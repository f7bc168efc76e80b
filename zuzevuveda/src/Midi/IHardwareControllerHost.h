#pragma once

#include "Params/ParamIds.h"
#include "Params/ParameterDescriptors.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace Kestavo
{
class IParamListener;
class ParamInterface;
} // namespace Kestavo

namespace Kestavo::ZuzevuvEda
{
/**
 * What the output MIDI manager asks of the plug-in controller that owns it, so that the MIDI
 * library does not depend on the plug-in's. @thread message
 */
class IHardwareControllerHost
{
public:
    virtual ~IHardwareControllerHost() = default;

    /** The text saved under `key` in the preferences of a processor slot; false when absent. */
    virtual bool GetPreferenceString(const std::string& key, std::string& value,
                                     uint32_t slot) const = 0;

    /** The descriptor of a parameter (its value names); a default descriptor when unknown. */
    virtual const ParameterDescriptors& GetParamDescriptor(ParamId /*id*/) const
    {
        static const ParameterDescriptors kDefault;
        return kDefault;
    }

    /** The parameter being edited by a gesture now; 0xFFFFFFFF (-1) when none. */
    virtual ParamId GetParamIdAutomation() const { return static_cast<ParamId>(-1); }

    /** The live parameter; std::out_of_range "ParamInterface <id> not found" when none. */
    virtual const ParamInterface& GetParamInterface(ParamId id) const
    {
        throw std::out_of_range("ParamInterface " + std::to_string(id) + " not found");
    }

    /** Keeps `value` under `key` in the preferences of a processor slot. */
    virtual void SetPreferenceString(const std::string& /*key*/, const std::string& /*value*/,
                                     uint32_t /*slot*/)
    {
    }

    /** Registers a listener of one parameter's changes. */
    virtual void AddParamListener(ParamId /*id*/, IParamListener* /*listener*/) {}

    /** Runs `action` on the message thread once the editor exists. @thread any */
    virtual void QueueGuiAction(std::function<void()> /*action*/) {}

    /** The current hardware controller is about to change (its on_close actions have run). */
    virtual void OnHardwareControllerAboutToChange() {}

    /** The hardware controller's connection: 0 when the change found no device to open. */
    virtual void ReportControllerConnectionState(int32_t /*state*/) {}

    /** The shared port's state (0 or 1) as its library last told it: the hardware lock. */
    virtual void OnHardwarePortState(int32_t /*state*/) {}

    /**
     * The preset browser hears of a controller change: the filter item chosen from the
     * hardware is dropped. Throws std::runtime_error "The preset Browser Controller hasn't
     * been created yet" when there is a preset manager without its browser controller.
     */
    virtual void DropBrowserHardwareFilterItem() {}

    /** The preset browser keeps the current hardware controller's name; throws as above. */
    virtual void SetBrowserControllerName(const std::string& /*name*/) {}

    /** The browser page's missing-files message; nothing without a page. */
    virtual void ShowMissingFilesMessage() {}

    /** A controller's port could not be opened: `text` tells the user what to do. */
    virtual void ReportMidiPortFailure(const std::string& /*port*/, const std::string& /*text*/) {}
};
} // namespace Kestavo::ZuzevuvEda
