#include "widgets/keyboards/RollShared.h"

#include "CException.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/core/SShared.h"
#include "lookandfeel/ColourText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
void ReadFreeRollGridColours(const XmlNode* node, const XmlNode* style,
                             DeclarativeUI::SShared& shared, FreeRollGridColours& colours)
{
    const auto read = [&](const char* attribute, juce::Colour& colour)
    { colour = ReadColourAttributeOrDefault(attribute, node, style, colour, shared); };
    read("bg-dark", colours.mBgDark);
    read("bg-light", colours.mBgLight);
    read("col-inactive-color", colours.mInactive);
    read("lines-color", colours.mLines);
    read("notes-color", colours.mNotes);
}

int32_t SaturatedTrunc(double value)
{
    if (!(value == value))
    {
        return 0;
    }
    const double truncated = std::trunc(value);
    if (truncated >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    {
        return std::numeric_limits<int32_t>::max();
    }
    if (truncated <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(truncated);
}

DeclarativeUI::IParameterController* ControllerOrNull(DeclarativeUI::IViewControlled& view,
                                                      int32_t id)
{
    if (id == -1)
    {
        return nullptr;
    }
    try
    {
        return &view.GetController(id);
    }
    catch (const CException&)
    {
        return nullptr;
    }
}

juce::Rectangle<int> PlaybackStrip(float position, float stepWidth, float scale, int height)
{
    return {static_cast<int>(position * stepWidth - 2.0f * scale), 0,
            static_cast<int>(10.0f * scale), height};
}

void FollowRunning(juce::Component& roll, float value, bool& playing, float position,
                   float stepWidth, float scale)
{
    const bool running = value >= 0.5f;
    if (running != playing)
    {
        playing = running;
        roll.repaint(PlaybackStrip(position, stepWidth, scale, roll.getHeight()));
    }
}

void FollowPosition(juce::Component& roll, float value, int32_t steps, float& position,
                    float stepWidth, float scale)
{
    const float reached = value * static_cast<float>(steps);
    if (reached != position)
    {
        roll.repaint(PlaybackStrip(position, stepWidth, scale, roll.getHeight()));
        position = reached;
        roll.repaint(PlaybackStrip(position, stepWidth, scale, roll.getHeight()));
    }
}

void FollowTrackLength(juce::Component& roll, int32_t length, int32_t& trackLength, float stepWidth,
                       float scale)
{
    if (length == trackLength)
    {
        return;
    }
    const int32_t old = trackLength;
    trackLength = length;
    const float from = static_cast<float>(std::min(old, length)) * stepWidth - 2.0f * scale;
    const float width = 10.0f * scale + static_cast<float>(std::abs(length - old)) * stepWidth;
    roll.repaint(static_cast<int>(from), 0, static_cast<int>(width), roll.getHeight());
}

void PaintTrackEndAndPlayback(juce::Graphics& g, const juce::Component& roll, int32_t trackLength,
                              float stepWidth, float scale, bool playing, float position,
                              const RollTrackColours& colours)
{
    float trackX = static_cast<float>(trackLength) * stepWidth;
    if (trackX == static_cast<float>(roll.getWidth()))
    {
        trackX -= 2.0f * scale;
    }
    const int trackLine = static_cast<int>(trackX);
    g.setColour(colours.mTrackLength);
    g.fillRect(trackLine, 0, 1, roll.getHeight());
    if (trackLine + 1 < roll.getWidth())
    {
        g.setColour(colours.mInactive);
        g.fillRect(trackLine + 1, 0, roll.getWidth() - trackLine - 1, roll.getHeight());
    }
    if (playing)
    {
        g.setColour(colours.mPlaybackLine);
        g.fillRect(static_cast<int>(stepWidth * position), 0, 1, roll.getHeight());
    }
}
} // namespace Kestavo::JuceKestavoLib
