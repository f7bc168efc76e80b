/*
 * Gates screen-reader announcements behind one shared switch that starts off; posting reads it and
 * hands non-empty text to JUCE while it is on.
 */
#include "PresetBrowser/controller/AccessibilityAnnouncement.h"

#include "lookandfeel/JuceText.h"

#include <atomic>
#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Atomic, so one thread can set it while another posts.
std::atomic<bool> sAnnouncementsEnabled{false};
} // namespace

void SetAccessibilityAnnouncementsEnabled(bool enabled)
{
    sAnnouncementsEnabled.store(enabled);
}

bool AreAccessibilityAnnouncementsEnabled()
{
    return sAnnouncementsEnabled.load();
}

bool PostAccessibilityAnnouncement(const std::string& text)
{
    if (!sAnnouncementsEnabled.load() || text.empty())
        return false;
    juce::AccessibilityHandler::postAnnouncement(
        ToJuceString(text), juce::AccessibilityHandler::AnnouncementPriority::medium);
    return true;
}
} // namespace Kestavo::JuceKestavoLib
