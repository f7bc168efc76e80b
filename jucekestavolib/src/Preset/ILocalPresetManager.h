#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Kestavo::JuceKestavoLib
{
class LocalPresetGuiHandler;

/**
 * A manager of per-component XML presets, as the widgets it is linked to see it: its factory
 * presets by index, loaded into one target (an envelope, an oscillator...) of the widget's
 * parameters.
 * @thread message
 */
class ILocalPresetManager
{
public:
    virtual ~ILocalPresetManager() = default;

    /** Loads preset `preset` (factory presets first, then the user's) into the parameters of
        target `target`; false when a load is already under way or the load failed
        (GetErrorText then tells why). */
    virtual bool LoadPreset(size_t preset, int32_t target) = 0;

    /** The text of the last error (ErrorText of its code). */
    virtual std::string GetErrorText() const = 0;

    virtual size_t GetFactoryPresetCount() const = 0;

    /** A linked widget is going: the manager forgets it. A manager that links widgets clears
        their mManager when it goes first. */
    virtual void ForgetHandler(LocalPresetGuiHandler* /*handler*/) {}

    /** The user's text of an error code; empty for an unknown code. */
    static const char* ErrorText(int32_t code)
    {
        static constexpr const char* kTexts[] = {
            "No error.",
            "Could not load/save parameters.",
            "File not found.",
            "Could not open file.",
            "Corrupted file.",
            "Could not read file.",
            "Preset already existing. Please choose another name.",
            "Could not create file.",
            "Invalid file name.",
            "Could not write in file.",
            "Removing factory presets is not allowed."};
        constexpr auto kCount = static_cast<int32_t>(sizeof(kTexts) / sizeof(kTexts[0]));
        return code >= 0 && code < kCount ? kTexts[code] : "";
    }
};

/**
 * The base of widgets a local preset manager is linked to: the manager sets the pointer when
 * the widget's name is among its handlers, and tells the widget when a target's current preset
 * name changes.
 * @thread message
 */
class LocalPresetGuiHandler
{
public:
    virtual ~LocalPresetGuiHandler()
    {
        if (mManager != nullptr)
        {
            mManager->ForgetHandler(this);
        }
    }

    /** The current preset name of target `target` changed (its name parameter was written);
        nothing by default. */
    virtual void OnPresetNameChanged(int32_t /*target*/, const std::string& /*presetName*/) {}

    /** Null until a manager links itself; not owned. */
    ILocalPresetManager* mManager = nullptr;
};
} // namespace Kestavo::JuceKestavoLib
