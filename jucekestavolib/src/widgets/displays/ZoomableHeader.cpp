/*
 * Keeps a band on one edge of a zoomable component's viewport while it follows the scrolled
 * content along the other axis. Create validates the edge, InitAfterAllGUILoaded stores the
 * declared bounds as unscaled design values and joins the viewport, and VisibleAreaChanged then
 * recomputes the bounds from those values on each call. The header and the zoomable component hold
 * plain pointers to each other, so the one that goes first has to tell the other.
 */
#include "widgets/displays/ZoomableHeader.h"

#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "widgets/displays/ZoomableComponent.h"

#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
ZoomableHeader::ZoomableHeader(const std::string& name, int fixedEdge)
    : SmartComponent(name)
    , mFixedEdge(fixedEdge)
{
}

ZoomableHeader::~ZoomableHeader()
{
    // The viewport and the zoomable must not call a header that is gone.
    if (mZoomable != nullptr)
    {
        mZoomable->RemoveHeader(this);
    }
}

std::unique_ptr<DeclarativeUI::SmartComponent>
ZoomableHeader::Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared)
{
    const XmlAttribute* edgeAttribute = FindAttribute(node, "fixed-edge");
    if (edgeAttribute == nullptr)
    {
        KESTAVO_THROW(name + " : A zoomable header must have fixed-edge attribute.");
    }
    // The text goes through ResolveConstant before the comparison, which is exact and
    // case-sensitive: "Top" ends in the throw below.
    const std::string edge = shared.ResolveConstant(AttributeText(edgeAttribute));
    int fixedEdge = 0;
    if (edge == "top")
    {
        fixedEdge = kTop;
    }
    else if (edge == "bottom")
    {
        fixedEdge = kBottom;
    }
    else if (edge == "left")
    {
        fixedEdge = kLeft;
    }
    else if (edge == "right")
    {
        fixedEdge = kRight;
    }
    else
    {
        KESTAVO_THROW(name + " : zoomable header fixed-edge attribute should be one of \"top\", "
                             "\"bottom\", \"left\", \"right\".");
    }
    return std::make_unique<ZoomableHeader>(name, fixedEdge);
}

void ZoomableHeader::InitAfterAllGUILoaded(DeclarativeUI::SShared&)
{
    auto* zoomable = dynamic_cast<ZoomableComponent*>(getParentComponent());
    if (zoomable == nullptr)
    {
        throw std::runtime_error("Parent of ZoomableHeader should be a ZoomableComponent");
    }
    // Position and size stay in design units, and each layout scales them afresh, so rounding does
    // not add up over repeated zooms.
    const juce::Rectangle<int> declared = GetDeclaredBounds();
    mDesignPosition = declared.getPosition();
    mDesignSize = {declared.getWidth(), declared.getHeight()};
    // Has to be set before the VisibleAreaChanged call below, which returns at once while the
    // pointer is null.
    mZoomable = zoomable;
    setVisible(true);
    KestavoViewport& viewport = zoomable->GetViewport();
    viewport.addAndMakeVisible(this);
    viewport.AddListener(this);
    zoomable->AddHeader(this);
    // Lays the header out straight away instead of waiting for the first scroll.
    VisibleAreaChanged(viewport.getViewArea());
}

void ZoomableHeader::VisibleAreaChanged(const juce::Rectangle<int>&)
{
    if (mZoomable == nullptr)
    {
        return;
    }
    KestavoViewport& viewport = mZoomable->GetViewport();
    const double scale = GetRenderScale();
    const int thickness = viewport.getScrollBarThickness();
    const juce::Point<int> view = viewport.getViewPosition();
    const bool horizontalBar = viewport.getHorizontalScrollBar().isVisible();
    const bool verticalBar = viewport.getVerticalScrollBar().isVisible();
    const int scaledX = static_cast<int>(mDesignPosition.x * scale);
    const int scaledY = static_cast<int>(mDesignPosition.y * scale);
    int x = scaledX;
    int y = scaledY;
    switch (mFixedEdge)
    {
        case kTop:
            x = scaledX - view.x;
            // A bar at the top replaces the design y by the bar's thickness; without one the
            // scaled design y holds. The bottom edge differs: there the thickness is subtracted,
            // so a scaled y of 180 with a bar of 8 gives 172.
            y = horizontalBar && !viewport.isHorizontalScrollbarAtBottom() ? thickness : scaledY;
            break;
        case kBottom:
            x = scaledX - view.x;
            y = scaledY -
                (horizontalBar && viewport.isHorizontalScrollbarAtBottom() ? thickness : 0);
            break;
        case kLeft:
            x = verticalBar && !viewport.isVerticalScrollbarOnTheRight() ? thickness : scaledX;
            y = scaledY - view.y;
            break;
        case kRight:
            x = scaledX - (verticalBar && viewport.isVerticalScrollbarOnTheRight() ? thickness : 0);
            y = scaledY - view.y;
            break;
        // The constructor takes any int, and a value outside the four edges leaves the header at
        // its scaled design position, unmoved by scrolling.
        default:
            break;
    }
    // The casts cut towards zero: a design width of 101 at scale 1.5 becomes 151.
    setBounds(x, y, static_cast<int>(mDesignSize.x * scale),
              static_cast<int>(mDesignSize.y * scale));
}
} // namespace Kestavo::JuceKestavoLib
