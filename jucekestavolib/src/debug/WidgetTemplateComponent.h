#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"

#include <memory>

namespace Kestavo::JuceKestavoLib
{
class IPresetManager;

namespace Debug
{
class WidgetPreviewer;
struct TemplateEntry;

/**
 * A tile of the template catalog: a rounded, bordered square with a light gradient, the entry's
 * title at its top (capitals, the condensed face) and a live preview of its template; clicks go
 * through title and preview to the tile. Hovering brightens the gradient.
 * @thread message
 */
class WidgetTemplateComponent : public DeclarativeUI::SmartComponent
{
public:
    static constexpr const char* kComponentName = "Widget Template Component";
    static constexpr juce::uint32 kFillArgb = 0x553C3A45u;
    static constexpr juce::uint32 kOverlayArgb = 0x22FFFFFFu;
    static constexpr juce::uint32 kBorderArgb = 0x33CCCCCCu;
    static constexpr float kHoverBrightening = 0.4f;
    static constexpr const char* kTitleFont = "DejaVuSansCondensed.ttf";

    /** The entry owns the tile. */
    explicit WidgetTemplateComponent(TemplateEntry& entry);
    ~WidgetTemplateComponent() override;

    /** Title and preview children and the tile's look. */
    void CreateChildren();

    /** The title's look and the preview's previewer. */
    void SetUpTitleAndPreview(IPresetManager* presetManager);

    /** Previews the template, shows the title and lays both out over the tile. */
    void RefreshPreview();

    /** The hover look, or the normal one. */
    void ApplyLook(bool hovered);

    TemplateEntry& GetEntry() const { return mEntry; }

    DeclarativeUI::SmartComponent* GetTitle() const { return mTitle; }

    DeclarativeUI::SmartComponent* GetPreview() const { return mPreview; }

    WidgetPreviewer* GetPreviewer() const { return mPreviewer.get(); }

private:
    class HoverListener : public DeclarativeUI::ISmartComponentListener
    {
    public:
        explicit HoverListener(WidgetTemplateComponent& owner);
        void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent*,
                                        const juce::MouseEvent&) override;
        void onSmartComponentMouseExit(DeclarativeUI::SmartComponent*,
                                       const juce::MouseEvent&) override;

    private:
        WidgetTemplateComponent& mOwner;
    };

    TemplateEntry& mEntry;
    std::unique_ptr<HoverListener> mListener;
    std::unique_ptr<WidgetPreviewer> mPreviewer;
    /** Owned as the tile's smart children. */
    DeclarativeUI::SmartComponent* mTitle = nullptr;
    DeclarativeUI::SmartComponent* mPreview = nullptr;
};
} // namespace Debug
} // namespace Kestavo::JuceKestavoLib
