#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/displays/ZoomableComponent.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * "pianoruler": a vertical strip of note rows beside a zoomable view ("zoomable-comp"), one row
 * per note from "minimum-midi-note" up ("nb-notes" rows, the highest on top): black and white
 * keys shaded in its right half, the octave names at every C, a short line between E and F, and
 * the note another widget reports through the slot "SetHoveredNote" labelled. A drag on it
 * scrolls the view's content vertically (mostly vertical moves) or zooms it (1 % per pixel to the
 * right, out to the left), never beyond "max-zoom" times the content's declared height. It binds
 * no parameter. @thread message
 */
class PianoRuler : public DeclarativeUI::SmartComponent
{
public:
    explicit PianoRuler(const std::string& name);

    /** The ruler with its initial values and the dragging-hand cursor; the attributes come
        through SetAttributes. */
    static std::unique_ptr<PianoRuler> Create(const XmlNode* node, const std::string& name,
                                              DeclarativeUI::SShared& shared);

    /**
     * "zoomable-comp", "minimum-midi-note", "nb-notes", "max-zoom", "black-keys-color",
     * "white-keys-color". A row count outside 1 .. 128, a negative first note or notes past 127
     * throw CException "PianoRuler " + name + ": bad note range".
     */
    void SetAttributes(const XmlNode* node, const XmlNode* style,
                       DeclarativeUI::SShared& shared) override;

    /** Binds the zoomable view; throws the context's "Mandatory component" texts. */
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void LayoutChildren() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    bool CreateSlotOnDemand(const std::string& name) override;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;

    /** A negative note removes the label; repaints. */
    void SetHoveredNote(int32_t note);

private:
    friend class PianoRulerTestAccess;

    /** Vertical zoom of the view's content by a drag dxLeft pixels leftwards at y. */
    void Zoom(int32_t dxLeft, float y);
    /** The box a label of that text takes, ending one pixel above the line at y. */
    juce::Rectangle<int> LabelBox(const juce::Font& font, const std::string& text, int32_t y) const;

    /** Null until the GUI is loaded, and again once the view is gone. */
    juce::Component::SafePointer<ZoomableComponent> mZoomable;
    std::string mZoomableName;
    int32_t mMinimumNote = 0;
    int32_t mNoteCount = 128;
    int32_t mLastMouseX = 0;
    int32_t mLastMouseY = 0;
    float mMaxZoom = 4.0f;
    int32_t mHoveredNote = -1;
    juce::Colour mWhiteKeysColour{0xFFFFFFFFu};
    juce::Colour mBlackKeysColour{0xFF000000u};
};
} // namespace Kestavo::JuceKestavoLib
