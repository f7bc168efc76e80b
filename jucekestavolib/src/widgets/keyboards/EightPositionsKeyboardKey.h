#pragma once

#include "widgets/keyboards/KeyboardKey.h"

#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * One key (or the upper or lower part of a white key) of an eight-position keyboard: a toggle
 * button bound to the key's parameter, lit while the parameter is above 0, that shows one of up
 * to eight pictures. The shown position is its state (1 when lit) + 2 when the black key just
 * below is pressed + 4 when the white key below is (white keys only get the two flags).
 *
 * A keyboard key (KeyboardKey): presses reach its listeners on mouse down, a click never toggles
 * it nor writes its parameter, the keyboard that listens to it does (SendVelocity, logged as
 * "EightPositionsKeyboard key clicked"). It hits where its picture's alpha is at least 64 (without
 * a picture, where its fill colour is not transparent) and paints its picture over its bounds. The
 * keyboard places it.
 * @thread message
 */
class EightPositionsKeyboardKey : public KeyboardKey
{
public:
    /** Throws CException when the parameter is discrete: the upper part of the key would play
        velocities below 0.5, which a discrete parameter reads as off. */
    EightPositionsKeyboardKey(const std::string& name, int32_t midiNote,
                              DeclarativeUI::IParameterControllerGenerator* generator,
                              int32_t parameterId);
    ~EightPositionsKeyboardKey() override;

    bool hitTest(int x, int y) override;
    void PaintSmartComponent(juce::Graphics& g) override;

    /** The picture path of a position (0 .. 7), "__SIZE__" replaced by the image manager's size
        folder; empty (and logged on "internal") past the positions the key has. */
    std::string GetKeyPositionImagePath(int index) const;

    /** Loads the picture of the current position and repaints. */
    void UpdateImage();

    /** The position the state and the neighbour flags give. */
    int32_t ComputePosition();

    /** Takes the position the state and the flags give; the picture is loaded again when it
        changed or when the key has none. */
    void RefreshPosition();

    /** Appends a position's picture path (with "__SIZE__"). */
    void AddPositionPath(const std::string& path) { mPositionPaths.push_back(path); }

    int32_t GetPosition() const { return mPosition; }

    bool GetLeftWhitePressed() const { return mLeftWhitePressed; }

    void SetLeftWhitePressed(bool pressed) { mLeftWhitePressed = pressed; }

    bool GetLeftBlackPressed() const { return mLeftBlackPressed; }

    void SetLeftBlackPressed(bool pressed) { mLeftBlackPressed = pressed; }

    const std::vector<std::string>& GetPositionPaths() const { return mPositionPaths; }

    /** The picture of the current position; null when there is none. */
    const juce::Image& GetKeyImage() const { return mImage; }

private:
    int32_t mPosition = 0;
    bool mLeftWhitePressed = false;
    bool mLeftBlackPressed = false;
    std::vector<std::string> mPositionPaths;
    juce::Image mImage;
};
} // namespace Kestavo::JuceKestavoLib
