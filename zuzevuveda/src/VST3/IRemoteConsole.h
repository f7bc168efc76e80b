#pragma once

#include <cstdint>

namespace Kestavo::ZuzevuvEda
{
/**
 * What the controller tells the remote console (the text command server other programs reach
 * the plug-in through): the notes the engine reports held, which the console keeps as its
 * 128-bit held-note mask. The controller owns it; none exists until the console is started.
 * @thread message
 */
class IRemoteConsole
{
public:
    virtual ~IRemoteConsole() = default;

    /** Note 0 to 127 held (true) or released. */
    virtual void SetNoteHeld(int32_t note, bool held) = 0;
};
} // namespace Kestavo::ZuzevuvEda
