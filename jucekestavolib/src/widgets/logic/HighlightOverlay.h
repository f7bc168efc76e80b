#pragma once

#include "widgets/frame/OpenGLRenderedSmartComponent.h"
#include "xml_tools.h"

#include <cstddef>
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

class HighlightContainer;

/**
 * The sound-design tips overlay ("highlight_overlay", exactly one, named "Highlight Overlay"):
 * laid over the editor, it fills its area with its colour except over every registered highlight
 * container that shows and holds a region, and over every LED of "leds" that shows, so that the
 * highlighted controls stand out. Shown on top of its siblings.
 *
 * Containers register themselves while the GUI is built and unregister when deleted; LEDs are
 * watched through safe pointers, so a rebuilt panel leaves nothing dangling here.
 * @thread message
 */
class HighlightOverlay : public OpenGLRenderedSmartComponent
{
public:
    static constexpr const char* kName = "Highlight Overlay";
    static constexpr size_t kReservedContainers = 300;

    HighlightOverlay(const std::string& name, std::vector<std::string> ledNames);
    ~HighlightOverlay() override;

    /** Throws "highlight_overlay: must be named Highlight Overlay" for any other name. */
    static std::unique_ptr<HighlightOverlay> Create(const XmlNode* node, const std::string& name,
                                                    DeclarativeUI::SShared& shared);

    /** Not owned; a container registered twice is kept once. */
    void RegisterContainer(HighlightContainer* container);
    void UnregisterContainer(HighlightContainer* container);

    /** Removes from the area the containers with a region that show, then the LEDs that show
        (overlay coordinates). */
    virtual void SubtractHighlights(juce::RectangleList<int>& area);

    /** The fill colour in place of the drawable's; transparent white gives it back. */
    void SetOverlayColour(juce::Colour colour);

    /** Its own colour, else its background drawable's, else transparent black. */
    juce::Colour GetFillColour() const;

    const std::vector<HighlightContainer*>& GetContainers() const { return mContainers; }

    const std::vector<std::string>& GetLedNames() const { return mLedNames; }

    size_t GetLedCount() const { return mLeds.size(); }

    /** Each LED name through SShared::GetRequiredComponent (context "highlight_overlay"). */
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;
    void PaintSmartComponent(juce::Graphics& g) override;
    /** Always-on-top on, then shown. */
    void ShowComponent() override;
    /** Always-on-top off, then hidden. */
    void HideComponent() override;

private:
    std::vector<HighlightContainer*> mContainers;
    std::vector<juce::Component::SafePointer<juce::Component>> mLeds;
    std::vector<std::string> mLedNames;
    juce::Colour mOverlayColour{0x00FFFFFFu};
};
} // namespace Kestavo::JuceKestavoLib
