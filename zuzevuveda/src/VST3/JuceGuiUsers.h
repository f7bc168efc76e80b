#pragma once

#include <cstddef>

namespace Kestavo::ZuzevuvEda
{
/**
 * The controllers that use the JUCE GUI now (one token per initialised controller, identity
 * only). The first user starts the JUCE GUI (the editor's look-and-feel becomes JUCE's default);
 * when the list becomes empty the look-and-feel and then the editor's process-wide image cache
 * (KestavoImageManager) are deleted; the next editor builds fresh ones.
 * @thread the host's UI thread (initialize and terminate); no lock
 */
class JuceGuiUsers
{
public:
    /** Called by initialize. */
    static void AcquireJuceGui(const void* token);
    /** Called by terminate (also when it leaves through an exception). Removes the first
        occurrence of the token; nothing when it is absent. */
    static void ReleaseJuceGui(const void* token);

    static std::size_t GetUserCount();
    static bool IsUser(const void* token);
};
} // namespace Kestavo::ZuzevuvEda
