#pragma once

// What the sources of the sound-design controller (SoundDesignerModeController and the parts it
// is split into) share: the texts they report failures with and a character test.

namespace Kestavo::JuceKestavoLib::SoundDesignManager::ControllerCommon
{
inline constexpr const char* kOpenError = "Error when trying to open file";
inline constexpr const char* kBusy = "A task is running. Wait or cancel it";

inline bool IsAsciiUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}
} // namespace Kestavo::JuceKestavoLib::SoundDesignManager::ControllerCommon
