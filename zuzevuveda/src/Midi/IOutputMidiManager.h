#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
/**
 * The description of one hardware controller, as its XML description gives it: the flag word
 * of its boolean attributes and the MIDI ports it is reached through.
 */
struct MidiControllerDescription
{
    // Bits of mFlags, one per boolean attribute of the description.
    static constexpr uint32_t kDisplayValues = 1u << 0;           // "display_values"
    static constexpr uint32_t kCanSelectFilteringMode = 1u << 1;  // "can_select_filtering_mode"
    static constexpr uint32_t kFixBrowsingParams = 1u << 2;       // "fix_browsing_params"
    static constexpr uint32_t kLockInCategory = 1u << 3;          // "lock_in_category"
    static constexpr uint32_t kAddBackButtonInCategory = 1u << 4; // "add_back_button_in_category"
    // "select_first_preset_on_category_change"
    static constexpr uint32_t kSelectFirstPresetOnCategoryChange = 1u << 5;
    static constexpr uint32_t kDontDisplayLikeAnimation = 1u << 6; // "dont_display_like_animation"
    static constexpr uint32_t kIncludeAllTypeSubtype = 1u << 7;    // "include_all_type_subtype"
    // "include_all_type_subtype_only_on_controller"
    static constexpr uint32_t kIncludeAllTypeSubtypeOnlyOnController = 1u << 8;
    static constexpr uint32_t kSingleInstanceLink = 1u << 9; // "singleinstance_link"

    std::string mName;
    uint32_t mFlags = 0;
    std::vector<std::string> mInputNames;
    std::vector<std::string> mOutputNames;

    bool Has(uint32_t flag) const { return (mFlags & flag) != 0; }
};

/**
 * The settings a standalone host follows when it opens MIDI ports (the "standalone" node of the
 * hardware-controller description).
 */
struct StandaloneMidiSettings
{
    bool mOpenAllInputs = false;  // "openallinputs" (or "openallports")
    bool mOpenAllOutputs = false; // "openalloutputs" (or "openallports")
    bool mMidiOutputEnabled = false;
    std::vector<std::string> mInputNames; // "midiinputs": ports to open
    std::vector<std::string> mOutputNames;
    std::vector<std::string> mExcludedInputNames; // "excludedmidiinputs"
    std::vector<std::string> mExcludedOutputNames;
};

/** The link between this plug-in instance and the connected hardware device. */
class IMidiDeviceLink
{
public:
    virtual ~IMidiDeviceLink() = default;

    /** 1 while the device is connected. */
    virtual int32_t GetState() const = 0;
    /** Whether this instance holds the device. */
    virtual bool IsLinked() const = 0;
    /** Gives the device back. */
    virtual void Release() = 0;
};

/**
 * What the plug-in controller asks of the manager of the hardware MIDI controllers and the MIDI
 * output: the controller in use, the descriptions of the known controllers and the link to the
 * connected device. The controller owns the one its CreateOutputMidiManager makes (the
 * OutputMidiManager). @thread message
 */
class IOutputMidiManager
{
public:
    virtual ~IOutputMidiManager() = default;

    /** The name of the hardware controller the manager drives now ("" when none). */
    virtual std::string GetCurrentControllerName() const = 0;
    /** Whether the named controller is the current one and its device's port is open: choosing
        it again would only close and reopen that port. */
    virtual bool IsConnectedTo(const std::string& name) const = 0;
    /** The description of the controller of that name; none when no controller has it. */
    virtual std::optional<MidiControllerDescription>
    FindController(const std::string& name) const = 0;
    /** The MIDI input and output ports the user configured for the current controller ("" when
        none: the description's first port names stand). */
    virtual std::string GetConfiguredInputPortName() const = 0;
    virtual std::string GetConfiguredOutputPortName() const = 0;
    virtual StandaloneMidiSettings GetStandaloneSettings() const = 0;
    /** The names of the known controllers, the items of "MIDI Controller", in order. */
    virtual std::vector<std::string> GetControllerNames() const = 0;

    /** Selects the controller whose device has that name; false when none has. */
    virtual bool SelectControllerByDeviceName(const std::string& deviceName) = 0;
    /** Runs the closing actions of the named controller. */
    virtual void CloseController(const std::string& name) = 0;
    /** Sends every assigned parameter value to the current controller again. */
    virtual void ResendAllToCurrentController() = 0;
    /** Keeps the controller selection on the named controller. */
    virtual void LockController(const std::string& name) = 0;
    /** Sends this instance's output to the named controller; `linkDevice` also links this
        instance to the controller's device (a controller that serves one instance at a time). */
    virtual void SelectForOutput(const std::string& name, bool linkDevice) = 0;

    /** The link to the connected device; null when there is none. */
    virtual IMidiDeviceLink* GetDeviceLink() const = 0;
};
} // namespace Kestavo::ZuzevuvEda
