#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlledWithParamList.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "xml_tools.h"

#include <array>
#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

class Button;
class Highlightable;
class HighlightOverlay;

/**
 * A sound-design highlight around one control and its label ("highlightcontainer"). Four
 * parameter roles: "highlight-on" (E0), "highlight-edit" (E1, the edit mode), "highlight-hover"
 * (E2, the menu's preview) and "highlighted-region" (E3, a data parameter of two native float32,
 * lower then upper bound, (-1, -1) for none; with the "knob" method it is the control's own region
 * parameter). While highlights are active and the control holds a region, the control shows it
 * (its own region drawing, or a border in "highlight-color") and the label changes colour, toggles
 * or opens; the overlay leaves a hole over the container. In edit mode an Edit button (a pencil)
 * shows over the hovered container and adds or removes the region.
 *
 * "HasHighlight" (int 0 or 1, sent on changes only) and "RemoveHighlight" exist once something
 * asks for them. The control and the label are watched through safe pointers; the container stops
 * listening to the desktop, its descendants and the overlay when deleted.
 * @thread message
 */
class HighlightContainer : public DeclarativeUI::SmartComponent,
                           public DeclarativeUI::IViewControlledWithParamList,
                           public DeclarativeUI::ISmartComponentListener
{
public:
    enum Role : size_t
    {
        kOn = 0,
        kEdit = 1,
        kHover = 2,
        kRegion = 3,
        kRoleCount = 4,
    };

    enum class Method : int32_t
    {
        Knob = 0,
        Border = 1,
        None = 2,
    };

    enum class LabelMethod : int32_t
    {
        TextColour = 0,
        Toggle = 1,
        OpenClose = 2,
    };

    static const std::vector<std::string>& RoleNames();

    static constexpr uint32_t kDefaultHighlightColour = 0xFFFFFF00u;
    static constexpr uint32_t kDefaultHighlightedBackground = 0x90000000u;
    /** The pencil of the symbol font, UTF-8 of U+E97D. */
    static constexpr const char* kEditGlyph = "\xEE\xA5\xBD";
    static constexpr std::array<int32_t, 4> kDefaultEditBounds{6, 6, 24, 34};

    HighlightContainer(const std::string& name,
                       DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<std::string>& titles, const std::vector<int32_t>& ids,
                       std::string compName, std::string labelName);
    ~HighlightContainer() override;

    /** The parameter list from the node's multiple_params, else its style's (neither throws
        "HighlightContainer: " + name + " needs multiple_params, on the element or its predefined
        style"); then the attributes. Throws CException (see ReadAttributes). */
    static std::unique_ptr<HighlightContainer> Create(const XmlNode* node, const std::string& name,
                                                      DeclarativeUI::SShared& shared);

    /** Background and corners for E2 and the region. */
    virtual void UpdateLook();
    /** Pointer over the container or a descendant; listens to the desktop while hovered. */
    virtual void SetHovered(bool hovered);
    /** Visible exactly while active, in edit mode and either holding a region or hovered. */
    virtual void UpdateEditButton();
    /**
     * The colours, methods, "hover-only" and "enable-x/y/w/h", then registers with the overlay.
     * Throws name + ": highlight-method unknown: " + value for either method attribute, and
     * "highlightcontainer: can't find component \"Highlight Overlay\"" or
     * "highlightcontainer: component \"Highlight Overlay\" doesn't have the right type.".
     */
    virtual void ReadAttributes(const XmlNode* node, const XmlNode* style, const std::string& name,
                                DeclarativeUI::SShared& shared);

    /** Writes (-1, -1) into E3 (notified); the slot "RemoveHighlight". */
    void ClearHighlight();

    bool IsActive();
    /** E3 holds a region: a bound other than -1 (NaN counts as -1); (0, 0), the bytes of a
        region never written, is none, as for the sliders that own regions. */
    bool IsRegionSet();

    bool IsShown() { return IsActive() && IsRegionSet(); }

    bool GetHovered() const { return mHovered; }

    bool GetHasHighlight() const { return mHasHighlight; }

    Button* GetEditButton() const { return mEditButton; }

    DeclarativeUI::SmartComponent* GetComp() const { return mComp.getComponent(); }

    DeclarativeUI::SmartComponent* GetLabel() const { return mLabel.getComponent(); }

    const std::string& GetCompName() const { return mCompName; }

    const std::string& GetLabelName() const { return mLabelName; }

    Method GetHighlightMethod() const { return mHighlightMethod; }

    LabelMethod GetLabelHighlightMethod() const { return mLabelHighlightMethod; }

    juce::Colour GetHighlightColour() const { return juce::Colour(mHighlightColour); }

    bool IsHoverOnly() const { return mHoverOnly; }

    /** The Edit button's bounds as laid out (defaults in place of -1). */
    juce::Rectangle<int> GetEditButtonBounds() const;

    /** Places the Edit button and its glyph; nothing while the container is empty. */
    void LayoutEditButton();

    // JUCE mouse handlers of the container's own events.
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event,
                        const juce::MouseWheelDetails& wheel) override;
    /** The overlay's hole follows the container's visibility and place. */
    void visibilityChanged() override;
    void moved() override;

    // SmartComponent.
    /** Finds the control ("HighlightContainer: can't find component '" + name + "'"), binds the
        knob's region ("HighlightContainer: comp '" + name + "' is not highlightable."), checks
        that the region is a data of 8 bytes, prepares the border and the Edit button, and
        listens to every descendant. */
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    bool CreateSignalOnDemand(const std::string& name) override;
    bool CreateSlotOnDemand(const std::string& name) override;

    // IViewControlled.
    void UpdateViewFromModel(int32_t id) override;

    // ISmartComponentListener: the descendants.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component,
                                    const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;

private:
    using IntSignal = boost::signals2::signal<void(int)>;

    /** The desktop's global listener while the container is hovered: the pointer's entries and
        exits anywhere end the hover once they leave the container; other events are ignored. */
    class DesktopListener : public juce::MouseListener
    {
    public:
        explicit DesktopListener(HighlightContainer& owner)
            : mOwner(owner)
        {
        }

        void mouseEnter(const juce::MouseEvent& event) override { mOwner.TrackEnter(event); }

        void mouseExit(const juce::MouseEvent& event) override { mOwner.TrackExit(event); }

    private:
        HighlightContainer& mOwner;
    };

    /** The hover after an entry or an exit seen by the container or by the desktop. */
    void TrackEnter(const juce::MouseEvent& event);
    void TrackExit(const juce::MouseEvent& event);

    int32_t RoleId(Role role) const { return mParamList[role]; }

    /** The role's value; 0 when unbound. */
    float RoleValue(Role role);
    void ApplyHighlight();
    void UpdateHasHighlight();
    void WriteRegion(float lower, float upper);
    void ApplyLabelColour(bool shown);
    void ListenToDescendants(juce::Component& component);
    /** The event is the container's own, not one of a descendant's passed on by JUCE. */
    bool IsOwnEvent(const juce::MouseEvent& event) const;
    /** (1 <= x < width - 1, 1 <= y < height - 1), false below 3 pixels. */
    bool IsInsideMargin(juce::Point<int> position) const;
    bool IsInside(juce::Point<int> position) const;

    std::string mCompName;
    std::string mLabelName;
    /** Held here until the children are loaded, then owned as the top smart child. */
    std::unique_ptr<Button> mPendingEditButton;
    Button* mEditButton = nullptr;
    uint32_t mHighlightColour = kDefaultHighlightColour;
    uint32_t mHighlightedBgColour = kDefaultHighlightedBackground;
    Method mHighlightMethod = Method::Knob;
    LabelMethod mLabelHighlightMethod = LabelMethod::TextColour;
    bool mHoverOnly = false;
    std::array<int32_t, 4> mEditBounds{-1, -1, -1, -1};
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mComp;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mLabel;
    Highlightable* mHighlightable = nullptr;
    juce::Component::SafePointer<HighlightOverlay> mOverlay;
    uint32_t mCompColour = 0x00FFFFFFu;
    uint32_t mLabelColour = 0x00FFFFFFu;
    /** A Button label's own active text colour. */
    uint32_t mLabelActiveColour = 0x00FFFFFFu;
    bool mHovered = false;
    DesktopListener mDesktopListener{*this};
    bool mListeningToDesktop = false;
    bool mHasHighlight = false;
    std::unique_ptr<IntSignal> mHasHighlightSignal;
    bool mRemoveHighlightSlot = false;
};
} // namespace Kestavo::JuceKestavoLib
