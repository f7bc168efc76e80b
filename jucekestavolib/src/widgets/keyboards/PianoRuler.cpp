/*
 * Draws the note rows of a keyboard strip and turns mouse drags on it into scrolling or zooming of
 * a separate view. SetAttributes fixes the note range and colours, then InitAfterAllGUILoaded
 * resolves the view by the name read there, so the two must run in that order. A drag goes from
 * mouseDown through mouseDrag to ScrollBy or Zoom, with the last screen position as the state
 * shared between events. Painting reads the same range plus the hovered note, which arrives
 * through a slot, and whatever changes those pictures asks for a repaint.
 */
#include "widgets/keyboards/PianoRuler.h"

#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"
#include "lookandfeel/JuceText.h"
#include "widgets/keyboards/IKeyboard.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr int32_t kRulerIntMax = std::numeric_limits<int32_t>::max();
constexpr float kRulerLargestFloat = std::numeric_limits<float>::max();
/** The hovered note's label is written at this alpha of the text colour. */
constexpr uint8_t kHoveredAlpha = 204;

// Truncates towards zero and saturates at the int32_t limits, because casting an out-of-range
// double to an integer is undefined. For example 120.5 gives 120 and 3e9 gives 2147483647.
int32_t Trunc(double value)
{
    // The negated comparison also catches NaN, which compares false with everything and so ends at
    // the minimum.
    if (!(value > -2147483648.0))
    {
        return std::numeric_limits<int32_t>::min();
    }
    return value < 2147483647.0 ? static_cast<int32_t>(value) : kRulerIntMax;
}
} // namespace

PianoRuler::PianoRuler(const std::string& name)
    : DeclarativeUI::SmartComponent(name)
{
}

std::unique_ptr<PianoRuler> PianoRuler::Create(const XmlNode*, const std::string& name,
                                               DeclarativeUI::SShared&)
{
    auto ruler = std::make_unique<PianoRuler>(name);
    ruler->setMouseCursor(juce::MouseCursor::DraggingHandCursor);
    return ruler;
}

void PianoRuler::SetAttributes(const XmlNode* node, const XmlNode* style,
                               DeclarativeUI::SShared& shared)
{
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    if (const XmlAttribute* zoomable = GetAttributeFromNodeOrStyle("zoomable-comp", node, style))
    {
        mZoomableName = shared.ResolveConstant(AttributeText(zoomable));
    }
    const int32_t minimum = ReadOptionalNumberAttribute<int32_t>(
        "minimum-midi-note", node, style, mMinimumNote, kRulerIntMax, &constants);
    const int32_t count = ReadOptionalNumberAttribute<int32_t>("nb-notes", node, style, mNoteCount,
                                                               kRulerIntMax, &constants);
    // The range is checked on locals, so a throw leaves the previous first note and row count in
    // place. With 21 and 88 the sum is 109 and the rows cover notes 21 to 108; 100 and 40 give 140
    // and are refused.
    if (count < 1 || count > 128 || minimum < 0 || minimum + count > 128)
    {
        KESTAVO_THROW("PianoRuler " + getName().toStdString() + ": bad note range");
    }
    mMinimumNote = minimum;
    mNoteCount = count;
    mMaxZoom = ReadOptionalNumberAttribute<float>("max-zoom", node, style, mMaxZoom,
                                                  kRulerLargestFloat, &constants);
    mBlackKeysColour =
        ReadColourAttributeOrDefault("black-keys-color", node, style, mBlackKeysColour, shared);
    mWhiteKeysColour =
        ReadColourAttributeOrDefault("white-keys-color", node, style, mWhiteKeysColour, shared);
}

void PianoRuler::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    mZoomable = &shared.GetRequiredComponentAs<ZoomableComponent>(mZoomableName, "", "");
}

void PianoRuler::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    // Row height is the component's height divided by the note count, so a new size moves the rows
    // and labels.
    repaint();
}

bool PianoRuler::CreateSlotOnDemand(const std::string& name)
{
    if (name == "SetHoveredNote")
    {
        RegisterSlot<void(int)>(name, [this](int note) { SetHoveredNote(note); });
        return true;
    }
    return SmartComponent::CreateSlotOnDemand(name);
}

void PianoRuler::SetHoveredNote(int32_t note)
{
    mHoveredNote = note;
    repaint();
}

void PianoRuler::mouseDown(const juce::MouseEvent& event)
{
    // Screen coordinates keep the differences between events independent of where the ruler itself
    // lies.
    const juce::Point<int> at = event.getScreenPosition();
    mLastMouseX = at.x;
    mLastMouseY = at.y;
}

void PianoRuler::mouseDrag(const juce::MouseEvent& event)
{
    GuardCallback(
        "mouseDrag",
        [this, &event]
        {
            const juce::Point<int> at = event.getScreenPosition();
            // Widened to 64 bits so the subtraction cannot overflow; the clamps below bring the
            // result back into int range. dy is positive downwards, dxLeft positive to the left.
            const int64_t dy = static_cast<int64_t>(at.y) - mLastMouseY;
            const int64_t dxLeft = static_cast<int64_t>(mLastMouseX) - at.x;
            // Stored before the view is looked up, so each event carries just its own step and the
            // position stays current even without a view.
            mLastMouseX = at.x;
            mLastMouseY = at.y;
            ZoomableComponent* zoomable = mZoomable.getComponent();
            if (zoomable == nullptr)
            {
                return;
            }
            // Ties scroll. A step of 2 down and 3 right has dy = 2 and dxLeft = -3, so it zooms,
            // by a factor of 1.03 before the limits.
            if (std::abs(dy) >= std::abs(dxLeft))
            {
                zoomable->ScrollBy(
                    0, static_cast<int>(std::clamp<int64_t>(dy, -kRulerIntMax, kRulerIntMax)));
            }
            else
            {
                Zoom(static_cast<int32_t>(std::clamp<int64_t>(dxLeft, -kRulerIntMax, kRulerIntMax)),
                     event.position.y);
            }
        });
}

void PianoRuler::Zoom(int32_t dxLeft, float y)
{
    ZoomableComponent* zoomable = mZoomable.getComponent();
    juce::Component* content = zoomable != nullptr ? zoomable->GetAttached() : nullptr;
    // A content without height has nothing to scale, and no factor to reach the limit.
    if (content == nullptr || content->getHeight() <= 0)
    {
        return;
    }
    const double height = content->getHeight();
    auto* smart = dynamic_cast<DeclarativeUI::SmartComponent*>(content);
    const double declared = smart != nullptr && smart->GetDeclaredBounds().getHeight() > 0
                                ? smart->GetDeclaredBounds().getHeight()
                                : height;
    // The factor that would bring the content to its largest permitted height. At render scale 1,
    // declared height 400, maximum zoom 4 and current height 800 it is 1600 / 800 = 2; at height
    // 1600 it is 1, and dragging right no longer enlarges.
    const double limit = static_cast<double>(GetRenderScale()) * declared * mMaxZoom / height;
    double factor = std::min(1.0 - static_cast<double>(dxLeft) * 0.01, limit);
    // Below the view's height the content no longer covers it: a long drag to the left stops
    // there instead of turning the factor negative.
    factor = std::max(factor, static_cast<double>(zoomable->getHeight()) / height);
    // A view of zero height gives a floor of 0, so a long leftward drag can still arrive here with
    // no usable factor.
    if (!std::isfinite(factor) || factor <= 0.0)
    {
        return;
    }
    // ZoomAround keeps its anchor (frame coordinates) in place: with the anchor this far below
    // the content's top, the top moves by trunc(y x (f - 1)).
    const int32_t anchorY = Trunc(static_cast<double>(content->getY()) + y);
    zoomable->ZoomAround(0, static_cast<float>(factor), {0, anchorY});
    // A zoom out near an end would uncover the view: the content is kept covering it.
    zoomable->ScrollBy(0, 0);
}

// Both boxes compared while painting start at x = 0, so for labels with some width the overlap
// depends on their vertical distance alone. With a font height of 12 and y = 100 the box spans 87
// to 99.
juce::Rectangle<int> PianoRuler::LabelBox(const juce::Font& font, const std::string& text,
                                          int32_t y) const
{
    const int32_t h = juce::roundToInt(font.getHeight());
    const int32_t w = juce::roundToInt(font.getStringWidthFloat(ToJuceString(text)));
    return {0, y - 1 - h, w, h};
}

void PianoRuler::PaintSmartComponent(juce::Graphics& g)
{
    SmartComponent::PaintSmartComponent(g);
    if (mNoteCount < 1)
    {
        return;
    }
    ADrawable& look = GetCurrentDrawable();
    const juce::Colour text = look.GetTextPart().GetColour();
    const juce::Font font = look.GetTextPart().GetFont();
    const juce::Colour border = look.GetBorderPart().GetColour();
    const int32_t width = getWidth();
    const int32_t half = width / 2;
    const float rowHeight = static_cast<float>(getHeight()) / static_cast<float>(mNoteCount);
    const int32_t h = juce::roundToInt(font.getHeight());
    g.setFont(font);

    for (int32_t i = 0; i < mNoteCount; ++i)
    {
        // Rows are painted from the top down, so i = 0 is the highest note: from 36 with 24 rows
        // it is 59, and i = 23 is 36.
        const int32_t note = mMinimumNote + mNoteCount - 1 - i;
        g.setColour(IsBlackKeyNote(note) ? mBlackKeysColour : mWhiteKeysColour);
        g.fillRect(juce::Rectangle<float>(static_cast<float>(half),
                                          static_cast<float>(i) * rowHeight,
                                          static_cast<float>(width), rowHeight));
    }

    // Stays empty when no note is hovered; the C labels below are tested against it.
    juce::Rectangle<int> hoveredBox;
    if (mHoveredNote >= 0)
    {
        // The lower edge of the hovered row, rounded by adding 0.5 before truncation. From note 36
        // with 24 rows of 10 pixels, note 48 gives (36 - 48 + 24) x 10 = 120.
        const int32_t y = Trunc(
            (static_cast<double>(mMinimumNote) - mHoveredNote + mNoteCount) * rowHeight + 0.5);
        const std::string label = MidiNoteName(mHoveredNote);
        hoveredBox = LabelBox(font, label, y);
        g.setColour(text.withAlpha(kHoveredAlpha));
        g.drawText(ToJuceString(label), juce::Rectangle<int>(0, y - (h + 1), half, h + 1),
                   juce::Justification::centredBottom, true);
        if (width > 0)
        {
            g.setColour(border);
            g.fillRect(0, y, width, 1);
        }
    }

    // This loop walks row edges, not rows, hence one more step than the shading loop. The note is
    // the one whose lower edge lies at y: the last step is the lowest note at the bottom of the
    // strip.
    for (int32_t i = 0; i <= mNoteCount; ++i)
    {
        const int32_t note = mMinimumNote + mNoteCount - i;
        const int32_t y = Trunc(static_cast<double>(i) * rowHeight + 0.5);
        // Remainder 5 is F, whose lower edge is the border with E; remainder 0 is C, whose lower
        // edge starts the octave.
        if (note % 12 == 5)
        {
            if (half < width)
            {
                g.setColour(border);
                g.fillRect(half, y, width - half, 1);
            }
        }
        else if (note % 12 == 0)
        {
            const std::string label = MidiNoteName(note);
            // The hovered label wins over a C label it would overlap, and the C keeps just the
            // right half of its line. A hovered C meets its own box here, so its name is not
            // written a second time over the translucent one.
            if (mHoveredNote >= 0 && LabelBox(font, label, y).intersects(hoveredBox))
            {
                g.setColour(border);
                g.fillRect(half, y, width - half, 1);
                continue;
            }
            g.setColour(text);
            g.drawText(ToJuceString(label), juce::Rectangle<int>(0, y - (h + 1), half, h + 1),
                       juce::Justification::centredBottom, true);
            if (width > 0)
            {
                g.setColour(border);
                g.fillRect(0, y, width, 1);
            }
        }
    }
}
} // namespace Kestavo::JuceKestavoLib
