#pragma once

namespace Kestavo::TestSupport
{
/**
 * Prepares Xlib as hosts do for a plug-in: thread-safe, and an X error handler that reports and
 * goes on. Without one, Xlib's default handler ends the process on the first error (a bare Xvfb
 * has no window manager, so JUCE's window hints name atoms that do not exist). Idempotent; it must
 * come before any X connection is opened: every test program's main calls it first (TestMain.cpp),
 * and a program of its own (a fuzz harness) calls it before its first window.
 */
bool PrepareTestDisplay();

/** Whether the X server that DISPLAY names accepts a connection (opened and closed at once). */
bool CanOpenTestDisplay();

/**
 * The X errors the handler has reported on the calling thread, the one that read each from its
 * connection (the unknown atoms of window-manager hints, which it passes over, not counted).
 */
int ReportedXErrorsOnThisThread();
} // namespace Kestavo::TestSupport
