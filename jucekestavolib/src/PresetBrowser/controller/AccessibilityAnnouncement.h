#pragma once

#include <string>

namespace Kestavo::JuceKestavoLib
{
/** Turns the screen-reader announcements of the plug-in on or off (the plug-in controller does,
    from its accessibility setting); off at start. @thread any */
void SetAccessibilityAnnouncementsEnabled(bool enabled);
bool AreAccessibilityAnnouncementsEnabled();

/** Hands the text to a running screen reader through JUCE, when announcements are on; gives
    whether it was handed on. @thread message */
bool PostAccessibilityAnnouncement(const std::string& text);
} // namespace Kestavo::JuceKestavoLib
