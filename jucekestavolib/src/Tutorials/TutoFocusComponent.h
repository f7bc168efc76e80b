#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "Tutorials/TutorialFocusArea.h"
#include "widgets/filterScreen/GLGeometry.h"
#include "widgets/frame/OpenGLRenderedSmartComponent.h"
#include "xml_tools.h"

#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

class ZoomableComponent;

/**
 * The overlay a running tutorial lays over the whole editor: everything is dimmed except the
 * holes (the step's zones and the components it names, the open popups and the side panel), the
 * holes get a 3-pixel outline with rounded corners, named zones a badge with their name, and the
 * zone under the mouse shows its labels. Clicks in a hole go to what lies beneath. Zones on the
 * main viewport's content follow its scrolling ("ViewportScrolled").
 *
 * Under an OpenGL context the dimming and outline are drawn in the underlay of the texture that
 * holds the badges and labels; without one (or with textures off) they are painted in software.
 * @thread message (RenderOpenGLUnderlay: the OpenGL render thread, message manager locked)
 */
class TutoFocusComponent : public OpenGLRenderedSmartComponent,
                           public DeclarativeUI::ISmartComponentListener
{
public:
    /** A step zone with its placement of the moment. */
    struct Zone
    {
        std::string mName;
        juce::Rectangle<int> mDesign;
        juce::Rectangle<int> mScaled;
        juce::Rectangle<int> mScreen;
        int32_t mOffsetY = 0;
        std::string mParentName;
        DeclarativeUI::SmartComponent* mParent = nullptr;
    };

    /** A label of a zone. */
    struct Label
    {
        juce::Rectangle<int> mDesign;
        juce::Rectangle<int> mRectangle;
        std::string mParentName;
        std::string mText;
        bool mNoCoordinates = false;
    };

    explicit TutoFocusComponent(const std::string& name);
    ~TutoFocusComponent() override;

    TutoFocusComponent(const TutoFocusComponent&) = delete;
    TutoFocusComponent& operator=(const TutoFocusComponent&) = delete;

    /** "focus-color" and "viewport"; a viewport naming nothing or whose "IsScrolling" cannot be
        connected throws. */
    static std::unique_ptr<TutoFocusComponent> Create(const XmlNode* node, const std::string& name,
                                                      DeclarativeUI::SShared& shared);

    void mouseWheelMove(const juce::MouseEvent& event,
                        const juce::MouseWheelDetails& wheel) override;
    void visibilityChanged() override;
    bool hitTest(int x, int y) override;
    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void LayoutChildren() override;
    void RenderOpenGLUnderlay() override;

    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentMoved(DeclarativeUI::SmartComponent* component) override;
    bool canSmartComponentChangeVisibility(DeclarativeUI::SmartComponent* component,
                                           bool visible) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    /** Every top-level component under the root, depth first; each is listened to. */
    void RegisterTopLevelComponents(DeclarativeUI::SmartComponent& root);
    /** The step's components (top-level ones dropped), listened to; then the layout. */
    void SetFocusComponents(const std::set<DeclarativeUI::SmartComponent*>& components);
    /** The step's zones and labels (scaled at the render scale), scroll reference 0, layout. */
    void SetStepZones(std::vector<Zone> zones, std::map<std::string, std::vector<Label>> labels);
    /** Zones and labels from the tutorial records; parents looked up under the root, else the
        viewport. */
    void SetStepZones(const std::vector<TutorialFocusArea>& zones,
                      const std::map<std::string, std::vector<TutorialFocusText>>& labels,
                      DeclarativeUI::SmartComponent* root);

    void UpdateFocusLayout();
    void RescaleZones();

    /** The hole of a rectangle in overlay coordinates, kept 4 pixels off the edges; empty for
        an empty rectangle. */
    juce::Rectangle<int> HoleOf(juce::Rectangle<int> rectangle) const;
    /** The clockwise outer boundary of every cluster of touching rectangles. */
    static juce::Path HolesOutline(const juce::RectangleList<int>& holes);

    const juce::RectangleList<int>& GetHoles() const { return mHoles; }

    const juce::RectangleList<int>& GetDimRegion() const { return mDimRegion; }

    const std::vector<std::vector<GLPoint>>& GetOutlinePolylines() const { return mOutline; }

    const std::vector<Zone>& GetZones() const { return mZones; }

    /** The top-level components RegisterTopLevelComponents found. */
    const std::set<DeclarativeUI::SmartComponent*>& GetTopLevelComponents() const
    {
        return mTopLevelComponents;
    }

    const std::map<std::string, std::vector<Label>>& GetLabels() const { return mLabels; }

    juce::Colour GetFocusColour() const { return mFocusColour; }

    juce::Colour GetLabelTextColour() const { return mLabelTextColour; }

    juce::Colour GetDimColour() const { return mDimColour; }

    float GetLabelSize() const { return mLabelSize; }

    bool GetShowLabels() const { return mShowLabels; }

    bool GetOnlyCurrentZone() const { return mOnlyCurrentZone; }

    const std::string& GetCurrentZoneName() const { return mCurrentZoneName; }

    int32_t GetScrollReference() const { return mScrollReference; }

    ZoomableComponent* GetViewport() const;

    bool IsDirty() const { return mDirty; }

    /** The zones that get a badge now, with the badge's rectangle: the label size high, as
        wide as the zone's name, beside the zone. */
    std::vector<std::pair<std::string, juce::Rectangle<float>>> GetBadges() const;

private:
    /** A named zone's badge: above the zone, or below it at the overlay's top. */
    juce::Rectangle<float> PlaceBadge(const Zone& zone) const;
    void ViewportScrolled();
    void AddHole(juce::Rectangle<int> rectangle);
    void PlaceZonesInContainers(std::vector<Zone>& zones, bool scrollShift);
    void PaintDimming(juce::Graphics& g) const;
    void ResetToDesign();
    DeclarativeUI::SmartComponent* FindContainer(DeclarativeUI::SmartComponent& component);
    juce::Rectangle<int> InOverlay(const juce::Component& component) const;
    int32_t ViewPositionY() const;
    bool IsSoftwareDimmed() const;

    juce::Colour mDimColour{juce::Colour::fromRGBA(0, 0, 0, 100)};
    juce::Colour mKeyboardColour;
    bool mDirty = false;
    std::set<DeclarativeUI::SmartComponent*> mFocusComponents;
    std::set<DeclarativeUI::SmartComponent*> mTopLevelComponents;
    juce::RectangleList<int> mHoles;
    juce::RectangleList<int> mDimRegion;
    std::vector<Zone> mZones;
    std::unordered_map<std::string, DeclarativeUI::SmartComponent*> mContainerCache;
    std::map<std::string, std::vector<Label>> mLabels;
    std::vector<std::vector<GLPoint>> mOutline;
    float mLastScale = 1.0f;
    juce::Colour mFocusColour{juce::Colour::fromRGBA(255, 255, 0, 255)};
    juce::Font mLabelFont;
    juce::Colour mLabelTextColour{juce::Colours::black};
    float mLabelSize = 40.0f;
    float mLabelTextHeight = 34.0f;
    bool mShowLabels = false;
    bool mOnlyCurrentZone = false;
    std::string mCurrentZoneName;
    int32_t mScrollReference = 0;
    DeclarativeUI::SmartComponent* mKeyboard = nullptr;
    DeclarativeUI::SmartComponent* mSidePanel = nullptr;
    // Another component of the GUI: it may go before the overlay.
    juce::Component::SafePointer<ZoomableComponent> mViewport;
    DeclarativeUI::SShared* mShared = nullptr;
};
} // namespace Kestavo::JuceKestavoLib
