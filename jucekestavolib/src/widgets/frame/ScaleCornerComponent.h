#pragma once

#include "DeclarativeUI/buildercore/ResolutionEntry.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/frame/CornerSizeConstrainer.h"
#include "xml_tools.h"

#include <cstddef>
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
class IWindowResizer;

/** What a scale corner needs of the UI builder that built it. @thread message */
class IScaleCornerBuilder
{
public:
    virtual ~IScaleCornerBuilder() = default;

    /** The GUI's sizes in document order. */
    virtual const std::vector<DeclarativeUI::ResolutionEntry>& GetResolutions() const = 0;
    /** Switches the editor to the size of that index. */
    virtual void SetResolution(size_t index) = 0;
    /** The root of the built tree; null before there is one. */
    virtual DeclarativeUI::SmartComponent* GetRootComponent() = 0;
};

/**
 * The bottom-right grip that scales the whole editor: a drag resizes the parent at its aspect
 * ratio between min-scale and scale 1 (or the screen's bottom), and the release snaps to the
 * nearest of the builder's resolutions. The corner follows the parent's bottom-right corner.
 * @thread message
 */
class ScaleCornerComponent : public DeclarativeUI::SmartComponent,
                             public DeclarativeUI::ISmartComponentListener
{
public:
    ScaleCornerComponent(const std::string& name, IScaleCornerBuilder* builder);
    ~ScaleCornerComponent() override;

    /** "scalecornercomponent": "resizers" (comma-separated names) and "min-scale" (above 0). */
    static std::unique_ptr<ScaleCornerComponent> Create(const XmlNode* node,
                                                        const std::string& name,
                                                        DeclarativeUI::SShared& shared,
                                                        IScaleCornerBuilder* builder);

    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;

    /** Keeps the builder the corner was made with alive as long as the corner. */
    void KeepBuilder(std::unique_ptr<IScaleCornerBuilder> builder)
    {
        mBuilder = builder.get();
        mOwnedBuilder = std::move(builder);
    }

    const CornerSizeConstrainer& GetConstrainer() const { return mConstrainer; }

    const std::vector<IWindowResizer*>& GetResizers() const { return mResizers; }

    float GetMinScale() const { return mMinScale; }

    float GetReferenceWidth() const { return mReferenceWidth; }

    /** Index of the resolution nearest to the parent's width; empty list: none. */
    std::optional<size_t> FindNearestResolution() const;

private:
    DeclarativeUI::SmartComponent* GetSmartParent() const;

    CornerSizeConstrainer mConstrainer;
    std::vector<std::string> mResizerNames;
    std::vector<IWindowResizer*> mResizers;
    IScaleCornerBuilder* mBuilder;
    std::unique_ptr<IScaleCornerBuilder> mOwnedBuilder;
    juce::Rectangle<float> mStartBounds;
    float mReferenceWidth = 0.0f;
    float mMinScale = 0.25f;
};

/** The room below a component's top on the screens: the bottom of the union of the displays
    minus the component's top in screen coordinates. */
int32_t ScreenRoomBelow(const juce::Component& component);
} // namespace Kestavo::JuceKestavoLib
