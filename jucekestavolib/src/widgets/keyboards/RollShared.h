#pragma once

#include "xml_tools.h"

#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

// What the piano rolls and their velocity lanes do alike: integer conversion of their geometry,
// the playback line and the track's end, which the free roll and its velocity lane follow and
// paint the same way.

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class IParameterController;
class IViewControlled;
class SShared;
} // namespace DeclarativeUI

/** The grid colours the free roll and its velocity lane share, at their defaults. */
struct FreeRollGridColours
{
    juce::Colour mBgDark{0xff4c4c4cu};
    juce::Colour mBgLight{0xff545454u};
    juce::Colour mInactive{0xff404040u};
    juce::Colour mLines{0xff404040u};
    juce::Colour mNotes{0xff202020u};
};

/** "bg-dark", "bg-light", "col-inactive-color", "lines-color" and "notes-color" read from the node
    or its style; a colour not given keeps its value. */
void ReadFreeRollGridColours(const XmlNode* node, const XmlNode* style,
                             DeclarativeUI::SShared& shared, FreeRollGridColours& colours);

/** Truncated toward zero, saturated to the int range; 0 for no number. */
int32_t SaturatedTrunc(double value);

/** The bound controller of an id; null for -1 or an id the roll cannot reach. */
DeclarativeUI::IParameterController* ControllerOrNull(DeclarativeUI::IViewControlled& view,
                                                      int32_t id);

/** The strip a roll repaints around its playback line at position (in steps). */
juce::Rectangle<int> PlaybackStrip(float position, float stepWidth, float scale, int height);

/** "IsRunning" (playing at 0.5 and above): the line's strip repaints when it starts or stops. */
void FollowRunning(juce::Component& roll, float value, bool& playing, float position,
                   float stepWidth, float scale);

/** "CurentPosition" (normalized x steps): the strips the line leaves and reaches repaint. */
void FollowPosition(juce::Component& roll, float value, int32_t steps, float& position,
                    float stepWidth, float scale);

/** A new track length (steps): the steps between the old and the new end repaint. */
void FollowTrackLength(juce::Component& roll, int32_t length, int32_t& trackLength, float stepWidth,
                       float scale);

/** The colours of a roll's track end and playback line. */
struct RollTrackColours
{
    juce::Colour mTrackLength;
    juce::Colour mInactive;
    juce::Colour mPlaybackLine;
};

/** The track's end line, the inactive steps after it and, while playing, the playback line at
    position (in steps). */
void PaintTrackEndAndPlayback(juce::Graphics& g, const juce::Component& roll, int32_t trackLength,
                              float stepWidth, float scale, bool playing, float position,
                              const RollTrackColours& colours);
} // namespace Kestavo::JuceKestavoLib
