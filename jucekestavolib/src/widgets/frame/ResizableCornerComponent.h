#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "widgets/frame/CornerSizeConstrainer.h"
#include "xml_tools.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * A bottom-right grip that resizes its parent freely, uniformly (keeping the aspect ratio of the
 * press) or in one direction only, within limits given in unscaled pixels. The corner follows
 * the parent's bottom-right corner.
 * @thread message
 */
class ResizableCornerComponent : public DeclarativeUI::SmartComponent,
                                 public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr int32_t kDefaultMaximumHeight = 1073741823;

    explicit ResizableCornerComponent(const std::string& name);
    ~ResizableCornerComponent() override;

    /** "resizablecornercomponent": "attached_comp", "mode" and the three limits. */
    static std::unique_ptr<ResizableCornerComponent>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    void UpdateAfterChildrenLoading() override;
    void PaintSmartComponent(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;

    const CornerSizeConstrainer& GetConstrainer() const { return mConstrainer; }

    bool IsUniform() const { return mUniform; }

    bool IsVerticalOnly() const { return mVerticalOnly; }

    bool IsHorizontalOnly() const { return mHorizontalOnly; }

    const std::string& GetAttachedComponentName() const { return mAttachedComponent; }

private:
    DeclarativeUI::SmartComponent* GetSmartParent() const;
    void UpdateCursor();

    CornerSizeConstrainer mConstrainer;
    std::string mAttachedComponent;
    bool mUniform = false;
    bool mVerticalOnly = false;
    bool mHorizontalOnly = false;
    int32_t mMinimumWidth = 0;
    int32_t mMinimumHeight = 0;
    int32_t mMaximumHeight = kDefaultMaximumHeight;
    juce::Rectangle<int> mStartBounds;
    int32_t mLoadedParentWidth = 0;
};

/** Keeps a corner of that size at the bottom-right of its parent. */
void PlaceAtParentCorner(juce::Component& corner);
} // namespace Kestavo::JuceKestavoLib
