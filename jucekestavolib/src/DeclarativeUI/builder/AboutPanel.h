#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"

#include <cstdint>
#include <string>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/**
 * The about box ("aboutpanel"): a panel that closes on a click on its content or on Escape and
 * opens centred in its parent. Once its children are in, its texts that GUI XML left empty get
 * the product's name, version, architecture and build time.
 * @thread message
 */
class AboutPanel : public SmartComponent, public ISmartComponentListener
{
public:
    // The top-level flag bits the panel is made with: close on click, close on Escape, darken
    // the parent, centre on opening.
    static constexpr uint8_t kFlags = 27;
    static constexpr uint8_t kCloseOnEscape = 2;
    static constexpr uint8_t kCenterOnOpening = 16;

    explicit AboutPanel(const std::string& name);
    ~AboutPanel() override;

    /** Fills the empty texts of the children named after the panel, then listens to the content
        ("AboutPanel_Content", a direct child) and the scrollable content
        ("AboutPanel_ScrollableContent", anywhere below). */
    void UpdateAfterChildrenLoading() override;

    /** Any click on the content or the scrollable content closes the panel. */
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event) override;

    /** Escape closes the panel. */
    bool keyPressed(const juce::KeyPress& key) override;

    /** Shows the panel in front, centred in its parent. */
    void OpenComponent();

    void ShowComponent() override { OpenComponent(); }

    uint8_t GetFlags() const { return mFlags; }

    SmartComponent* GetContent() const { return mContent; }

    SmartComponent* GetScrollableContent() const { return mScrollableContent; }

    /** The texts the panel fills in: "2.13.4.6366", "(x64)", and the build's number and time
        ("6366_Oct  8 2025-19:45:40"). */
    static std::string GetVersionText();
    static std::string GetArchitectureText();
    static std::string GetBuildTimeText();

private:
    uint8_t mFlags = kFlags;
    SmartComponent* mContent = nullptr;
    SmartComponent* mScrollableContent = nullptr;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
