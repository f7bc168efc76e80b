#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/ReferencePosition.h"
#include "widgets/frame/OpenGLRenderedSmartComponent.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * The base of every panel, popup and window that opens over the rest of the editor. It opens and
 * closes on demand, may darken its parent with a backdrop that covers it, centres itself or
 * follows a reference position, takes the keyboard focus while open and hands it back when
 * closed (to the first focusable widget of the accessibility layers when the widget that had it is
 * gone), and closes on Escape or on a click on the backdrop when its flags say so.
 *
 * The backdrop is a child of the parent (not of this component), added when the children are
 * loaded and shown only while this component is open.
 *
 * While open, the panel can step aside (the slot "StepAside") so that the user reaches what it
 * covers: its backdrop goes, clicks reach the parent, and it moves to "aside-x", "aside-y" (in the
 * units of its own x and y) when the element gives them. "StepBack", and closing, put it back.
 * @thread message
 */
class ATopLevelComponent : public OpenGLRenderedSmartComponent,
                           public DeclarativeUI::ISmartComponentListener,
                           public DeclarativeUI::ReferencePositionHandler
{
public:
    enum Flags : uint8_t
    {
        kCloseOnClick = 1,
        kCloseOnEscape = 2,
        kDarkeningParent = 8,
        kCenterOnOpening = 16,
        kCaptureAllKeys = 32,
    };

    using VoidSignal = boost::signals2::signal<void()>;

    static constexpr uint32_t kDefaultDarkening = 0x80000000u;
    /** The backdrop's overlay colour without darkening: transparent white. */
    static constexpr uint32_t kNoDarkening = 0x00FFFFFFu;

    ATopLevelComponent(const std::string& name, uint8_t initialFlags);
    ~ATopLevelComponent() override;

    /** The "toplevel" element: a panel centred on opening, then ReadAttributes. */
    static std::unique_ptr<ATopLevelComponent> Create(const XmlNode* node, const std::string& name,
                                                      DeclarativeUI::SShared& shared);

    bool keyPressed(const juce::KeyPress& key) override;
    /** Ties the panel to its parent and hides it until it opens. Throws "The parent component
        of toplevel " + name + " should be a smartcomponent". */
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void LayoutChildren() override;

    void ShowComponent() override { OpenComponent(); }

    void HideComponent() override { CloseComponent(); }

    bool CreateSignalOnDemand(const std::string& name) override;
    bool CreateSlotOnDemand(const std::string& name) override;

    virtual void OpenComponent();
    void CloseComponent() override;
    /** The flag attributes, the darkening colour, the reference position and the overlay
        switch, each on the element or its predefined style. */
    virtual void ReadAttributes(const XmlNode* node, const std::string& name,
                                DeclarativeUI::SShared& shared);

    void UpdatePosition();

    /** The panel leaves what it covers to the user, as the class comment says; nothing while
        closed. */
    void StepAside();
    /** The panel takes its place again, with its backdrop. */
    void StepBack();

    bool IsAside() const { return mAside; }

    // Listener side: the backdrop, the parent and the focus host.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    uint8_t GetFlags() const { return mFlags; }

    bool HasFlag(uint8_t flag) const { return (mFlags & flag) != 0; }

    /** Replaces the flag attributes (a popup that must stay open while work runs clears the
        closing ones). */
    void SetFlags(uint8_t newFlags) { mFlags = newFlags; }

    juce::Colour GetDarkeningColour() const { return mDarkeningColour; }

    bool IsOverlayDisabled() const { return mOverlayDisabled; }

    DeclarativeUI::SmartComponent& GetBackdrop() { return mBackdrop; }

    DeclarativeUI::SmartComponent* GetTopLevelParent() const { return mParent; }

    DeclarativeUI::SmartComponent* GetFocusHost() const { return mFocusHost; }

    const DeclarativeUI::ReferencePosition& GetDeclaredPosition() const
    {
        return mDeclaredPosition;
    }

    const DeclarativeUI::ReferencePosition& GetWorkingPosition() const
    {
        return mReferencePosition;
    }

protected:
    /** The component that holds the keyboard focus now; JUCE's answer. */
    virtual juce::Component* GetFocusedComponent() const
    {
        return juce::Component::getCurrentlyFocusedComponent();
    }

private:
    void SetFocusHost(DeclarativeUI::SmartComponent* host);
    void SetReferencePosition(const std::string& reference);
    /** A declared position (the units of the element's x and y) at the panel's current scale. */
    juce::Point<int> ScaledPosition(double x, double y) const;

    std::unique_ptr<VoidSignal> mOpenFinished;
    DeclarativeUI::SmartComponent mBackdrop;
    DeclarativeUI::SmartComponent* mParent = nullptr;
    DeclarativeUI::SmartComponent* mFocusHost = nullptr;
    uint8_t mFlags;
    juce::Colour mDarkeningColour{kDefaultDarkening};
    bool mOverlayDisabled = false;
    DeclarativeUI::ReferencePosition mDeclaredPosition;
    bool mOpening = false;
    bool mAside = false;
    std::optional<juce::Point<double>> mAsidePosition;
    juce::Point<int> mPositionBeforeAside;
};
} // namespace Kestavo::JuceKestavoLib
