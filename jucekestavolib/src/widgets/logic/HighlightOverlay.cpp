/*
 * Paints a colour over the whole component and leaves holes where highlighted controls lie.
 * Containers enter and leave a list of plain pointers through RegisterContainer and
 * UnregisterContainer, while LEDs are resolved from their names once the GUI is loaded. Each paint
 * starts from the full bounds, lets SubtractHighlights cut out what currently shows, and fills the
 * rest, so no hole positions are stored between paints.
 */
#include "widgets/logic/HighlightOverlay.h"

#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "StringTools.h"
#include "Utils/XMLUtils.h"
#include "widgets/logic/HighlightContainer.h"

#include <algorithm>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// Marks "no colour set" and must equal the initial value of mOverlayColour. The comparison is on
// the exact ARGB value, so transparent black, 0x00000000, counts as a colour that was set.
constexpr uint32_t kHighlightOverlayUnsetColour = 0x00FFFFFFu;
} // namespace

HighlightOverlay::HighlightOverlay(const std::string& name, std::vector<std::string> ledNames)
    : OpenGLRenderedSmartComponent(name)
    , mLedNames(std::move(ledNames))
{
    // Only avoids reallocations while containers register; the list can grow beyond it.
    mContainers.reserve(kReservedContainers);
    // The tips lie over the controls without taking their clicks.
    setInterceptsMouseClicks(false, false);
}

HighlightOverlay::~HighlightOverlay() = default;

std::unique_ptr<HighlightOverlay> HighlightOverlay::Create(const XmlNode* node,
                                                           const std::string& name,
                                                           DeclarativeUI::SShared& shared)
{
    if (name != kName)
    {
        KESTAVO_THROW(std::string("highlight_overlay: must be named ") + kName);
    }
    std::vector<std::string> leds;
    if (const XmlAttribute* attribute = FindAttribute(node, "leds"))
    {
        // Constants are replaced before the split, so one constant may expand to several
        // comma-separated names.
        leds = SplitString(shared.SubstituteConstants(AttributeText(attribute)), ",");
    }
    return std::make_unique<HighlightOverlay>(name, std::move(leds));
}

void HighlightOverlay::RegisterContainer(HighlightContainer* container)
{
    if (container != nullptr &&
        std::find(mContainers.begin(), mContainers.end(), container) == mContainers.end())
    {
        mContainers.push_back(container);
    }
}

void HighlightOverlay::UnregisterContainer(HighlightContainer* container)
{
    // The list does not own its entries, so a container has to be taken out before it dies. An
    // unknown pointer removes nothing, and the repaint closes the hole left behind.
    mContainers.erase(std::remove(mContainers.begin(), mContainers.end(), container),
                      mContainers.end());
    repaint();
}

void HighlightOverlay::InitAfterAllGUILoaded(DeclarativeUI::SShared& shared)
{
    OpenGLRenderedSmartComponent::InitAfterAllGUILoaded(shared);
    // Cleared first, so a repeated call does not add the LEDs twice.
    mLeds.clear();
    for (const std::string& name : mLedNames)
    {
        mLeds.emplace_back(&shared.GetRequiredComponent(name, "highlight_overlay", ""));
    }
}

void HighlightOverlay::SubtractHighlights(juce::RectangleList<int>& area)
{
    for (HighlightContainer* container : mContainers)
    {
        if (container->IsRegionSet() && container->isShowing())
        {
            // getLocalArea converts between the two components, which need not share a parent: a
            // 100 by 30 container lying 40 right of and 20 below the overlay's corner cuts out
            // (40, 20, 100, 30). isShowing is also false when a parent is hidden.
            area.subtract(getLocalArea(container, container->getLocalBounds()));
        }
    }
    for (const juce::Component::SafePointer<juce::Component>& led : mLeds)
    {
        if (led != nullptr && led->isShowing())
        {
            area.subtract(getLocalArea(led.getComponent(), led->getLocalBounds()));
        }
    }
}

void HighlightOverlay::SetOverlayColour(juce::Colour colour)
{
    if (colour != mOverlayColour)
    {
        mOverlayColour = colour;
        repaint();
    }
}

juce::Colour HighlightOverlay::GetFillColour() const
{
    // Order of choice: the colour set by SetOverlayColour, then the background drawable's, then
    // transparent black, with which the fill leaves no trace.
    if (mOverlayColour.getARGB() != kHighlightOverlayUnsetColour)
    {
        return mOverlayColour;
    }
    const juce::Colour drawable = GetBackground().GetColour();
    return drawable.getARGB() != kHighlightOverlayUnsetColour ? drawable
                                                              : juce::Colour(0x00000000u);
}

void HighlightOverlay::PaintSmartComponent(juce::Graphics& g)
{
    // The overlay's own area, wherever it sits in its parent.
    if (getWidth() <= 0 || getHeight() <= 0)
    {
        return;
    }
    // Starts at (0, 0) in the overlay's own coordinates, the same system SubtractHighlights cuts
    // in.
    juce::RectangleList<int> area(getLocalBounds());
    SubtractHighlights(area);
    g.setColour(GetFillColour());
    g.fillRectList(area);
}

void HighlightOverlay::ShowComponent()
{
    setAlwaysOnTop(true);
    OpenGLRenderedSmartComponent::ShowComponent();
}

void HighlightOverlay::HideComponent()
{
    setAlwaysOnTop(false);
    OpenGLRenderedSmartComponent::HideComponent();
}
} // namespace Kestavo::JuceKestavoLib
