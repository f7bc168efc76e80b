#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/displays/KestavoViewport.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class Button;
class ZoomableHeader;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * A "zoomablecomponent": a frame that shows one of its children (the attached component, named by
 * "attached_comp") through a viewport, with optional scroll bars, drag-to-scroll, zooming by a
 * Ctrl drag or the "h_zoom_in" / "h_zoom_out" buttons, edge auto-scroll while a child is dragged,
 * content stretched to the frame's width, and a frame that takes its content's height (or width).
 * "IsScrolling" is 1 while the view moves and 0 half a second after it stopped. Headers
 * ("zoomableheader" children) stay on one edge and follow the scrolling along the other axis.
 * @thread message
 */
class ZoomableComponent : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::ISmartComponentListener,
                          public juce::MultiTimer,
                          public KestavoViewport::IListener
{
public:
    /** The end-of-scrolling timer and the auto-scroll timer. */
    static constexpr int kScrollEndTimer = 0;
    static constexpr int kAutoScrollTimer = 1;
    static constexpr int kScrollEndMs = 500;
    static constexpr int kAutoScrollFirstMs = 500;
    static constexpr int kAutoScrollMs = 20;
    /** Zoom by the buttons, as single-precision factors. */
    static constexpr float kZoomIn = 1.1f;
    static constexpr float kZoomOut = 0.9f;

    ZoomableComponent(const std::string& name, const std::string& attachedName, bool zooming,
                      bool stretchWidth, bool buttonCombos, bool useKeyboard);
    ~ZoomableComponent() override;

    /** Throws CException for "controller_comp", both adaptations and the readers' faults. */
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    void ReadAttributes(const XmlNode* node, DeclarativeUI::SShared& shared);

    static const AttributeList& GetClassAttributeList();
    const AttributeList& GetAttributeList() const override;

    /** Axis 0 vertical, 1 horizontal: moves the content, kept inside the frame. */
    void ScrollBy(int axis, int delta);
    /** juce::Viewport::autoScroll towards a point in content coordinates; a frame that fills
        its content lazily does so first. */
    virtual void AutoScrollTo(int x, int y, int border, int speed);
    /** Scales the content on one axis around the anchor (frame coordinates); never smaller than
        the frame. */
    void ZoomAround(int axis, float factor, juce::Point<int> anchor);
    /** Pixels; 0 or below is the look-and-feel's thickness. Stores width / render scale. */
    void SetScrollBarWidth(int width);
    int GetScrollBarWidth() const;
    /** The frame takes its content's height (or width); 0 when nothing changed. */
    int FitToContent();
    /** Edge auto-scroll while a child is dragged at y (frame coordinates). */
    void OnChildDraggedY(int y);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void LayoutChildren() override;
    void NotifyChildrenUpdated() override;
    void setVisible(bool shouldBeVisible) override;
    void NotifyShowingChanged(bool showing) override;
    void RenderGLChildren(juce::Point<int> origin) override;
    void NewOpenGLContextCreated() override;
    void OpenGLContextClosing() override;

    void VisibleAreaChanged(const juce::Rectangle<int>& visibleArea) override;
    void timerCallback(int timerId) override;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    /** Called by a header that joins (or leaves) the viewport. */
    void AddHeader(ZoomableHeader* header);
    void RemoveHeader(ZoomableHeader* header);

    KestavoViewport& GetViewport() { return mViewport; }

    /** The "attached_comp" name: the child this frame shows. */
    const std::string& GetAttachedName() const { return mAttachedName; }

    /** The component shown through the viewport (null before the children are loaded). */
    juce::Component* GetAttached() const { return mViewport.getViewedComponent(); }

    float GetScrollProportionX() const { return mScrollProportionX; }

    float GetScrollProportionY() const { return mScrollProportionY; }

    bool IsShowingVerticalBar() const { return mShowVertical; }

    bool IsShowingHorizontalBar() const { return mShowHorizontal; }

    void SetAutoScrollMode(int mode) { mAutoScrollMode = mode; }

    int GetAutoScrollStep() const { return mAutoScrollStep; }

    bool IsScrolling() const { return mScrolling; }

    // Table attributes.
    bool mZooming;
    bool mStretchWidth;
    bool mAdaptToChildrenHeight = false;
    bool mAdaptToChildrenWidth = false;
    bool mScrollXOnDrag = true;

private:
    void ApplyScrollBars();
    /** The bars make room for the headers on their edges; the headers take their places. */
    void ApplyHeaderSpans();
    void StoreProportions();
    void SetBarColours(juce::Colour thumb, juce::Colour background);

    KestavoViewport mViewport;
    std::string mAttachedName;
    bool mZoomDrag = false;
    juce::Point<int> mPressScreen;
    juce::Point<int> mLastDrag{-1, -1};
    juce::Point<int> mDefaultScroll;
    float mScrollProportionX = 0.0f;
    float mScrollProportionY = 0.0f;
    bool mResizeOnlyOnScaleChange = false;
    float mLastRenderScale = 0.0f;
    int mAutoScrollStep = 0;
    int mAutoScrollMode = 1;
    Button* mZoomInButton = nullptr;
    Button* mZoomOutButton = nullptr;
    bool mButtonCombos;
    bool mUseKeyboard;
    bool mForceScrollToEnd = false;
    double mStretchRatio = -1.0;
    double mLastContentRatio = -1.0;
    /** Design units. */
    double mScrollBarWidth = 5.0;
    bool mScrolling = false;
    int mMaxHeight = 0;
    int mMaxWidth = 0;
    bool mShowVertical = true;
    bool mShowHorizontal = true;
    bool mScrollWithoutBar = true;
    int mAppliedThickness = -1;
    boost::signals2::signal<void(int)> mIsScrolling;
    std::vector<ZoomableHeader*> mHeaders;
};
} // namespace Kestavo::JuceKestavoLib
