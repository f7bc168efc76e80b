/*
 * Draws a five-point envelope and lets the mouse drag its points, with the bound parameters as the
 * source of the values. Parameter values are read into stage times and levels, the times are
 * summed into x positions, and painting and hit testing both work from those positions. A press
 * picks the nearest point and remembers its values, a drag writes new values computed from that
 * press and reads them back, and a release ends the edits. Model changes and layouts reread all
 * points. Entries with id -1 are skipped for reading, writing and edit gestures alike.
 */
#include "widgets/curves/EnvelopeEditor.h"

#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ALookAndFeel.h"
#include "lookandfeel/ColourText.h"
#include "widgets/curves/BoundCurveSupport.h"

#include <cmath>

namespace Kestavo::JuceKestavoLib
{
using BoundCurveSupport::Unit;

// The entry count is checked while the base class is being initialised, so a list that is too
// short throws before any member is built and mIds can be indexed up to kEntryCount - 1 from then
// on.
EnvelopeEditor::EnvelopeEditor(const std::string& name, const EnvelopeEditorAttributes& attributes,
                               DeclarativeUI::IParameterControllerGenerator* generator,
                               const std::vector<int32_t>& ids)
    : SmartComponent(name)
    , IViewControlled(generator, BoundCurveSupport::RequireEntries(name, ids, kEntryCount), this)
    , mIds(ids)
    , mAttributes(attributes)
    , mDivisor(attributes.mPrecision)
{
    SetPressClick(true);
    // Runs in the body because it needs mIds and the controller binding, which exist only after
    // the initialiser list. Unresolved entries keep the zeros the arrays start with.
    RefreshAll();
    repaint();
}

EnvelopeEditor::~EnvelopeEditor() = default;

EnvelopeEditorAttributes EnvelopeEditor::ReadAttributes(const XmlNode* node,
                                                        DeclarativeUI::SShared& shared,
                                                        const std::string& name)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    EnvelopeEditorAttributes attributes;
    attributes.mPrecision =
        BoundCurveSupport::ReadPrecision("mouse-precision", node, style, -1, name);
    attributes.mFinePrecision =
        BoundCurveSupport::ReadPrecision("mouse-precision-finetune", node, style, -5, name);
    // The struct's defaults stand when neither the node nor its style has the attribute: the last
    // level is unlocked and the line colour is fully transparent.
    if (const XmlAttribute* locked = GetAttributeFromNodeOrStyle("y5-locked", node, style))
    {
        attributes.mLastLevelLocked = GetAttributeAsBool(locked, node->name());
    }
    if (const XmlAttribute* colour = GetAttributeFromNodeOrStyle("line-color", node, style))
    {
        attributes.mLineColour = ParseColourAttribute(colour, shared);
    }
    return attributes;
}

std::unique_ptr<EnvelopeEditor> EnvelopeEditor::Create(const XmlNode* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    // The parameter ids are read first because the constructor needs them; the rest of the binding
    // is applied only once the editor exists.
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const EnvelopeEditorAttributes attributes = ReadAttributes(node, shared, name);
    auto editor = std::make_unique<EnvelopeEditor>(
        name, attributes, shared.GetParameterControllerGenerator(), params.mIds);
    DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *editor, false);
    DeclarativeUI::RegisterParamTooltip(editor.get(), *editor, shared.GetParamTooltipManager(),
                                        params);
    return editor;
}

std::vector<size_t> EnvelopeEditor::EntriesOf(size_t k) const
{
    if (k == 0)
    {
        return {0};
    }
    // Point 1 gives entries 1 and 2, point 4 gives 7 and 8. Entries 9 and 10 belong to no point
    // here, so a drag opens no edit for them.
    return {2 * k - 1, 2 * k};
}

// The caller passes the value it holds now, which comes back unchanged for an unresolved entry.
// Assigning the result is therefore harmless in both cases.
float EnvelopeEditor::Read(size_t entry, float current)
{
    // GetController(-1) would answer the first entry's parameter.
    const int32_t id = mIds[entry];
    return id == -1 ? current : GetController(id).GetValue();
}

void EnvelopeEditor::Write(size_t entry, float value)
{
    const int32_t id = mIds[entry];
    if (id != -1)
    {
        SetValue(id, value, false);
    }
}

// Rereads one point, then recomputes the x positions of all five, because a stage time shifts the
// points after it as well.
void EnvelopeEditor::RefreshPoint(size_t k)
{
    switch (k)
    {
        case 0:
            mLevel[0] = Read(0, mLevel[0]);
            break;
        case 4:
            // The switch must be read before the time, as it selects the entry the time comes
            // from. Truncation means a normalized 0.99 still counts as off and 1.0 as on.
            mSwitch = static_cast<int32_t>(std::trunc(Read(10, static_cast<float>(mSwitch))));
            mTime[4] = mSwitch != 0 ? Read(9, mTime[4]) : Read(7, mTime[4]);
            mLevel[4] = Read(8, mLevel[4]);
            break;
        default:
            mTime[k] = Read(2 * k - 1, mTime[k]);
            mLevel[k] = Read(2 * k, mLevel[k]);
            break;
    }
    // Positions are running sums. Times 0.5, 0.25, 0.25 and 0.5 give x = 0, 0.5, 0.75, 1.0 and
    // 1.7, the last including the 0.2 sustain. With all times at 1 the end is 4.2, still inside
    // the right edge at 4.24.
    mX[0] = 0.0f;
    mX[1] = mTime[1];
    mX[2] = mX[1] + mTime[2];
    mX[3] = mX[2] + mTime[3];
    mX[4] = mX[3] + kSustain + mTime[4];
}

void EnvelopeEditor::RefreshAll()
{
    for (size_t k = 0; k < kPointCount; ++k)
    {
        RefreshPoint(k);
    }
}

void EnvelopeEditor::UpdateViewFromModel(int32_t)
{
    // The id is ignored: one changed time moves several points, so everything is reread.
    // LayoutChildren relies on this when it passes -1.
    RefreshAll();
    repaint();
}

void EnvelopeEditor::LayoutChildren()
{
    mHandleSize = static_cast<int32_t>(std::trunc(0.05f * static_cast<float>(getHeight())));
    UpdateViewFromModel(-1);
}

// Adding 0.5 before truncating rounds to the nearest pixel for positions inside the window. At a
// width of 430, x = 0 gives 0.05 / 4.29 * 429 + 0.5 = 5.5, hence pixel 5. The level is subtracted
// from kTop because pixels grow downwards.
juce::Point<int> EnvelopeEditor::ToPixel(float x, float y) const
{
    const auto width = static_cast<float>(getWidth() - 1);
    const auto height = static_cast<float>(getHeight() - 1);
    return {static_cast<int>(std::trunc((x - kLeft) / kSpanX * width + 0.5f)),
            static_cast<int>(std::trunc((kTop - y) / kSpanY * height + 0.5f))};
}

// Divides by the component's size, so callers must rule out a zero width or height first, as both
// mouse handlers do.
juce::Point<float> EnvelopeEditor::FromPointer(juce::Point<float> pointer) const
{
    return {pointer.x / static_cast<float>(getWidth()) * kSpanX + kLeft,
            kTop - pointer.y / static_cast<float>(getHeight()) * kSpanY};
}

juce::Path EnvelopeEditor::MakeOutline() const
{
    std::array<juce::Point<float>, kPointCount> p;
    for (size_t k = 0; k < kPointCount; ++k)
    {
        p[k] = ToPixel(mX[k], mLevel[k]).toFloat();
    }
    // The release bends toward point 4's level early.
    const juce::Point<float> control(p[3].x + 0.3f * std::abs(p[4].x - p[3].x),
                                     p[3].y + 0.92f * (p[4].y - p[3].y));
    juce::Path outline;
    outline.startNewSubPath(p[0]);
    outline.lineTo(p[1]);
    outline.lineTo(p[2]);
    outline.lineTo(p[3]);
    outline.quadraticTo(control, p[4]);
    return outline;
}

void EnvelopeEditor::PaintSmartComponent(juce::Graphics& g)
{
    const auto width = static_cast<float>(getWidth());
    const auto height = static_cast<float>(getHeight());
    const juce::Colour colour = mAttributes.mLineColour;
    const juce::Path outline = MakeOutline();
    const juce::Point<float> first = ToPixel(mX[0], mLevel[0]).toFloat();
    const juce::Point<float> last = ToPixel(mX[4], mLevel[4]).toFloat();

    // The fill follows the outline from the left edge to the right one, down to the bottom.
    juce::Path closed;
    closed.startNewSubPath(0.0f, height);
    closed.lineTo(0.0f, first.y);
    {
        // Walks the finished outline instead of rebuilding it, so the fill's edge cannot drift
        // from the stroked line.
        juce::Path::Iterator element(outline);
        while (element.next())
        {
            switch (element.elementType)
            {
                // The outline's opening move becomes a line. Starting a new sub-path here would
                // cut the fill off from its left edge and bottom corner.
                case juce::Path::Iterator::startNewSubPath:
                case juce::Path::Iterator::lineTo:
                    closed.lineTo(element.x1, element.y1);
                    break;
                case juce::Path::Iterator::quadraticTo:
                    closed.quadraticTo(element.x1, element.y1, element.x2, element.y2);
                    break;
                // MakeOutline produces only a start, lines and one quadratic. If it gains another
                // element type, that type needs a case above or the fill will leave it out.
                default:
                    break;
            }
        }
    }
    closed.lineTo(width, last.y);
    closed.lineTo(width, height);
    closed.closeSubPath();

    ALookAndFeel::GetInstance().StrokePathWithGlow(g, outline, 0.007f * height, 0.03f * height,
                                                   colour);
    // Fades from alpha 33 of 255 at the top edge to 0 at the bottom. The gradient spans the
    // component, not the curve, so a low envelope gets a fainter fill.
    g.setGradientFill(juce::ColourGradient(colour.withAlpha(static_cast<uint8_t>(33)), 0.0f, 0.0f,
                                           colour.withAlpha(static_cast<uint8_t>(0)), 0.0f, height,
                                           false));
    g.fillPath(closed);

    const int s = mHandleSize;
    for (size_t k = 0; k < kPointCount; ++k)
    {
        const juce::Point<int> at = ToPixel(mX[k], mLevel[k]);
        // Centres the handle on its point; with a size of 10 the ellipse starts 5 pixels left of
        // and above it.
        const auto x = static_cast<float>(at.x - s / 2);
        const auto y = static_cast<float>(at.y - s / 2);
        g.setColour(colour);
        g.drawEllipse(x, y, static_cast<float>(s), static_cast<float>(s), 0.005f * height);
        g.setColour(colour.withAlpha(static_cast<uint8_t>(128)));
        // The half-transparent disc is inset by one pixel on every side, hence the size reduced by
        // 2.
        g.fillEllipse(x + 1.0f, y + 1.0f, static_cast<float>(s - 2), static_cast<float>(s - 2));
    }
}

void EnvelopeEditor::mouseDown(const juce::MouseEvent& event)
{
    if (BoundCurveSupport::IgnoresMouse(*this))
    {
        return;
    }
    GuardCallback("mouseDown",
                  [this, &event]
                  {
                      // FromPointer would divide by zero in a component without a size.
                      if (getWidth() <= 0 || getHeight() <= 0)
                      {
                          return;
                      }
                      const juce::Point<float> at =
                          FromPointer(event.getEventRelativeTo(this).position);
                      int32_t best = -1;
                      float nearest = 0.0f;
                      for (size_t k = 0; k < kPointCount; ++k)
                      {
                          const float dx = at.x - mX[k];
                          const float dy = at.y - mLevel[k];
                          const float distance = dx * dx + dy * dy;
                          // The first point is taken unconditionally, which is why nearest can
                          // start at 0. The strict comparison lets the lower index win a tie, so
                          // of two coinciding points the earlier one is grabbed.
                          if (best < 0 || distance < nearest)
                          {
                              best = static_cast<int32_t>(k);
                              nearest = distance;
                          }
                      }
                      // The distance is squared, so the limit of 0.01 is a radius of 0.1 envelope
                      // units. Written as a negation, the test also rejects a NaN distance.
                      if (!(nearest <= kReach))
                      {
                          return;
                      }
                      mGrabbed = best + 1;
                      const auto k = static_cast<size_t>(best);
                      // The edits open before any drag writes a value; mouseUp goes through the
                      // same entries with the same -1 test to close them.
                      for (const size_t entry : EntriesOf(k))
                      {
                          if (mIds[entry] != -1)
                          {
                              GetController(mIds[entry]).BeginEdit(0);
                          }
                      }
                      mPressTime = k == 0 ? 0.0f : mTime[k];
                      mPressLevel = mLevel[k];
                      // Chosen once per press: pressing or letting go of Ctrl during the drag does
                      // not change the precision.
                      mDivisor = event.mods.isCtrlDown() || event.mods.isRightButtonDown()
                                     ? mAttributes.mFinePrecision
                                     : mAttributes.mPrecision;
                      mPressAt = at;
                      repaint();
                  });
    // The base class gets the press even when no point was close enough to grab.
    SmartComponent::mouseDown(event);
}

void EnvelopeEditor::mouseDrag(const juce::MouseEvent& event)
{
    if (BoundCurveSupport::IgnoresMouse(*this))
    {
        return;
    }
    GuardCallback("mouseDrag",
                  [this, &event]
                  {
                      if (mGrabbed < 1 || getWidth() <= 0 || getHeight() <= 0)
                      {
                          return;
                      }
                      const auto k = static_cast<size_t>(mGrabbed - 1);
                      const juce::Point<float> at =
                          FromPointer(event.getEventRelativeTo(this).position);
                      const auto d = static_cast<float>(mDivisor);
                      // Measured from the press, not from the previous drag event, so steps do not
                      // accumulate rounding. From a time of 0.4, a move of 0.1 units to the right
                      // gives 0.5 with divisor -1 and 0.42 with -5, because the negative divisor
                      // cancels the minus sign.
                      const float time = Unit(mPressTime - (at.x - mPressAt.x) / d);
                      float level = Unit(mPressLevel - (at.y - mPressAt.y) / d);
                      if (k == 4 && mAttributes.mLastLevelLocked)
                      {
                          // The locked level is still written, with the value it had at the press.
                          level = mPressLevel;
                      }
                      if (k == 0)
                      {
                          // Point 0 is fixed at x = 0 and has no time entry; 2 * k - 1 would wrap
                          // around for it, as k is unsigned.
                          Write(0, level);
                      }
                      else
                      {
                          Write(2 * k - 1, time);
                          Write(2 * k, level);
                      }
                      // Takes the values back from the parameters, so the point shows what they
                      // hold rather than what the drag asked for. Later points move along with a
                      // changed time.
                      RefreshPoint(k);
                      repaint();
                  });
    SmartComponent::mouseDrag(event);
}

void EnvelopeEditor::mouseUp(const juce::MouseEvent& event)
{
    if (BoundCurveSupport::IgnoresMouse(*this))
    {
        return;
    }
    GuardCallback("mouseUp",
                  [this]
                  {
                      mPressAt = {};
                      if (mGrabbed < 1)
                      {
                          return;
                      }
                      const auto k = static_cast<size_t>(mGrabbed - 1);
                      // The index is copied first and the grab cleared before the edits end, so
                      // the editor no longer counts as dragging while EndEdit runs.
                      mGrabbed = -1;
                      for (const size_t entry : EntriesOf(k))
                      {
                          if (mIds[entry] != -1)
                          {
                              GetController(mIds[entry]).EndEdit(0);
                          }
                      }
                  });
    SmartComponent::mouseUp(event);
}
} // namespace Kestavo::JuceKestavoLib
