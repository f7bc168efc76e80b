#pragma once

namespace Kestavo::ZuzevuvEda
{
/**
 * Serves the events that Xlib has already read from JUCE's X connection but JUCE has not yet
 * handled. JUCE handles its connection's events only when the connection's socket turns
 * readable; any request that waits for the server's answer (a pointer query while a widget
 * paints its hover, an OpenGL swap) reads the events that arrived meanwhile into Xlib's queue,
 * where the socket no longer shows them. Left there they wait for the next event from the server:
 * a mouse-up that the user makes after the last motion would never reach the editor, and the
 * gesture it ends would stay open. Returns whether there were any. @thread message
 */
bool ServeQueuedX11Events();

/**
 * Whether a window of this module is on the desktop; without an X connection there is none, and
 * none is opened to find out. @thread message
 */
bool HasWindowsOnTheDesktop();
} // namespace Kestavo::ZuzevuvEda
