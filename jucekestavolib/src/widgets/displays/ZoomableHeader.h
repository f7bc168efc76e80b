#pragma once

#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/displays/KestavoViewport.h"
#include "xml_tools.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
class ZoomableComponent;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * A "zoomableheader": a band (a ruler, column titles) of a zoomable component that sits in its
 * viewport on one edge ("fixed-edge": top, bottom, left or right) and follows the scrolling along
 * the other axis only. It joins the viewport once the whole GUI is loaded; its parent must be a
 * zoomable component. @thread message
 */
class ZoomableHeader : public DeclarativeUI::SmartComponent, public KestavoViewport::IListener
{
public:
    static constexpr int kTop = 1;
    static constexpr int kBottom = 2;
    static constexpr int kLeft = 4;
    static constexpr int kRight = 8;

    ZoomableHeader(const std::string& name, int fixedEdge);
    ~ZoomableHeader() override;

    /** Throws CException without a "fixed-edge" of the four. */
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** Throws std::runtime_error when the parent is not a zoomable component. */
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void VisibleAreaChanged(const juce::Rectangle<int>& visibleArea) override;

    int GetFixedEdge() const { return mFixedEdge; }

    ZoomableComponent* GetZoomable() const { return mZoomable; }

    /** The zoomable goes first: the header forgets it. */
    void DetachZoomable() { mZoomable = nullptr; }

private:
    ZoomableComponent* mZoomable = nullptr;
    int mFixedEdge;
    juce::Point<int> mDesignPosition;
    juce::Point<int> mDesignSize;
};
} // namespace Kestavo::JuceKestavoLib
