#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/MenuChooser.h"
#include "Tutorials/TutoZone.h"
#include "widgets/frame/OpenGLRenderedSmartComponent.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

class ZoomableComponent;

/**
 * The zone editor the tutorial editor lays over the editor's main zoomable viewport while it
 * edits a step's zones: everything outside the zones is dimmed (black at alpha 125), the zones
 * get 3-pixel red edges and those with an id a red square with the id in black at their corner.
 * A left drag away from every zone draws a new zone; a press on a zone's body moves it, one on
 * an edge (5 pixels either side) resizes that edge; the right button on a body offers "Delete"
 * and "Zone ID" ("None", "1" to "9").
 *
 * The zones are the editor's copy of a step's zones, read and replaced as a whole (GetZones,
 * SetZones). Their displayed rectangles (mScaledRectangle) are in the viewport content's pixels
 * and shown shifted up by its vertical scroll position; a new zone's file rectangle
 * (mRectangle) is the displayed one divided by the render scale.
 *
 * Under an OpenGL context the dimming and edges are drawn in the underlay of the widget's
 * texture, which holds the id squares; without one (or with textures off) they are painted in
 * software. The edited zone is an index checked on every mouse event, so replacing the zones
 * during a drag or while the menu is open ends the edit.
 * @thread message (RenderOpenGLUnderlay: the OpenGL render thread)
 */
class TutoZoneSelection : public OpenGLRenderedSmartComponent,
                          public DeclarativeUI::ISmartComponentListener
{
public:
    /** What a press on a zone started. */
    enum class DragMode : int32_t
    {
        kNone = 0,
        kMove = 1,
        kRightEdge = 2,
        kBottomEdge = 3,
        kTopEdge = 4,
        kLeftEdge = 5,
    };

    /** The parts of a zone the mouse finds. */
    enum class ZoneArea
    {
        kBody,
        kRightEdge,
        kBottomEdge,
        kTopEdge,
        kLeftEdge,
    };

    // Item ids of a zone's menu; the ids 1 to 9 are kMenuFirstId to kMenuFirstId + 8.
    static constexpr int kMenuDelete = 1;
    static constexpr int kMenuNoId = 2;
    static constexpr int kMenuFirstId = 3;

    /** What the OpenGL pass (or the software painting) draws, in the widget's coordinates and
        clipped to its bounds. */
    struct Picture
    {
        int32_t mWidth = 0;
        int32_t mHeight = 0;
        std::vector<juce::Rectangle<int>> mDimmed;
        // Each edge as the 3-pixel band centred on it.
        std::vector<juce::Rectangle<int>> mEdges;
    };

    explicit TutoZoneSelection(const std::string& name);

    TutoZoneSelection(const TutoZoneSelection&) = delete;
    TutoZoneSelection& operator=(const TutoZoneSelection&) = delete;

    /**
     * "viewport" (element or predefined style, constants substituted): the zoomable it lies
     * over, whose "IsScrolling" it follows. Empty: none. A component of another kind leaves it
     * without one and logs "The main viewport of this plugin is not a zoomable component." on
     * "common"; a name that finds nothing or a connection that fails throws (FollowTutoViewport).
     */
    static std::unique_ptr<TutoZoneSelection> Create(const XmlNode* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared);

    const std::vector<TutoZone>& GetZones() const { return mZones; }

    /** Replaces the zones; a press, drag or menu under way ends without effect. */
    void SetZones(std::vector<TutoZone> zones);

    /** The viewport it follows; null without one or once it is deleted. */
    ZoomableComponent* GetViewport() const;

    /** The viewport's vertical scroll position: the y of its visible area while it has its
        content, else 0. */
    int32_t GetScrollPosition() const;

    DragMode GetDragMode() const { return mDragMode; }

    /** Where the last press that hit no zone happened, until a release away from it. */
    std::optional<juce::Point<int>> GetAnchor() const { return mAnchor; }

    /** The zone of the press under way, as an index into GetZones. */
    std::optional<size_t> GetEditedZone() const { return mEditedZone; }

    /** The area of a zone with that displayed rectangle, on the widget at scroll position s:
        the body (x, y − s + 5, w, max(h − 10, 0)), the edges 10 pixels across. */
    static juce::Rectangle<int> GetZoneArea(juce::Rectangle<int> displayed, int32_t scroll,
                                            ZoneArea area);

    /** Whether the point lies in the area (left ≤ px < left + width, likewise vertically),
        computed without overflow for any rectangle. */
    static bool IsInZoneArea(juce::Rectangle<int> displayed, int32_t scroll, ZoneArea area,
                             juce::Point<int> point);

    /** The zone menu: 1 "Delete", then "Zone ID" with 2 "None" and 3 .. 11 "1" .. "9". */
    static juce::PopupMenu BuildZoneMenu();

    /** Shows the zone menu; by default modally at the mouse (ShowMenuModally). */
    void SetMenuChooser(DeclarativeUI::MenuChooser chooser) { mMenuChooser = std::move(chooser); }

    /** The dimmed rectangles and edge bands of the moment. @thread message, or a frame holding
        the message-manager lock */
    Picture ComputePicture() const;

    void mouseMove(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event,
                        const juce::MouseWheelDetails& wheel) override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void RenderOpenGLUnderlay() override;

private:
    void Press(const juce::MouseEvent& event);
    void Drag(const juce::MouseEvent& event);
    void Release(const juce::MouseEvent& event);
    /** Applies a menu choice to the zone; false for a dismissed menu. */
    bool ApplyMenuChoice(size_t zone, int chosen);
    void AddZone(juce::Point<int> releasePoint);
    void EndEdit();
    void ViewportScrolled();

    juce::Component::SafePointer<ZoomableComponent> mViewport;
    std::optional<juce::Point<int>> mAnchor;
    int32_t mLastDragX = 0;
    int32_t mLastDragY = 0;
    std::vector<TutoZone> mZones;
    // Counts SetZones calls: a menu that returns after the zones were replaced does nothing.
    uint64_t mZonesGeneration = 0;
    std::optional<size_t> mEditedZone;
    DragMode mDragMode = DragMode::kNone;
    DeclarativeUI::MenuChooser mMenuChooser;
    // Read from the zones in frames that hold the message-manager lock; the render thread's own.
    Picture mGLPicture;
};
} // namespace Kestavo::JuceKestavoLib
