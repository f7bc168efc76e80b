#pragma once

#include <cstdint>

namespace Kestavo::ZuzevuvEda
{
/**
 * What the controller tells the remote console (the text command server other programs reach
 * the plug-in through): the notes the engine reports held, which the console keeps as its
 * 128-bit held-note mask, and the processor switches that make a slot's parameter names stale.
 * The controller owns it; none exists until the standalone application asks for it.
 */
class IRemoteConsole
{
public:
    virtual ~IRemoteConsole() = default;

    /** Note 0 to 127 held (true) or released; other numbers are ignored. @thread message */
    virtual void SetNoteHeld(int32_t note, bool held) = 0;

    /**
     * The processor of slot 0, 1 or 2 was switched: the names the console completes for that
     * slot are made again at their next use. @thread any (the preset loader's worker too)
     */
    virtual void ClearParamNameSet(uint32_t /*slot*/) {}
};
} // namespace Kestavo::ZuzevuvEda
