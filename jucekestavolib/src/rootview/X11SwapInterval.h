#pragma once

namespace juce
{
class OpenGLContext;
}

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/**
 * Sets the swap interval of `context`, current on the calling thread, and reads the X server's
 * answers to it before any other thread can. A driver that cannot set the interval itself (Mesa's
 * software renderer) passes the request to the server, which refuses it with an error that comes
 * back later, to whichever thread reads JUCE's X connection next. Xlib calls its error handler
 * only once it holds the connection's lock, which the render thread holds while it swaps and
 * waits for an answer that the reading thread is to hand it: a message thread that read the error
 * then would wait for the render thread for ever, and the render thread for it. So the connection
 * stays locked on this thread from the request until the server has answered everything sent.
 * @thread render (the context's)
 */
void SetSwapIntervalAndSync(juce::OpenGLContext& context, int frames);
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
