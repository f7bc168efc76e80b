#pragma once

#include "DeclarativeUI/components/IMotionBlurTarget.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"

#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>
#include <memory>
#include <string>

namespace Kestavo::JuceKestavoLib
{
/**
 * A container that a mover (the sliding tabbed group) can show blurred along its motion: the
 * first blurred step asks for a snapshot of the container, which the next frame takes before it
 * hides the smart children; every OpenGL frame then draws that snapshot through the one-axis
 * blur program "common/BlurX" or "common/BlurY" until the motion ends, when the children show
 * again. While blurred it takes no clicks and lets none reach its children.
 * @thread message (RenderOpenGL, PrepareFrame, OpenGLContextClosing: the OpenGL render thread,
 * the last two while it holds the message-manager lock)
 */
class BlurableComponent : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::IMotionBlurTarget
{
public:
    enum BlurMode : int32_t
    {
        kBlurNone = 0,
        kBlurHorizontal = 1,
        kBlurVertical = 2,
    };

    /** Blur size in pixels per unit of motion amount and pixel of the component's extent. */
    static constexpr float kBlurPerAmount = 0.04f;

    explicit BlurableComponent(const std::string& name);
    ~BlurableComponent() override;

    /** The "blurable-component" element: a plain container. */
    static std::unique_ptr<BlurableComponent> Create(const XmlNode* node, const std::string& name,
                                                     DeclarativeUI::SShared& shared);

    /** Starts or changes the blur: the size is 0.04 x amount x the extent along the axis (a
        negative or non-finite amount gives 0); from no blur it asks for a new snapshot. */
    void SetMotionBlur(float amount, bool horizontal) override;

    /** Ends the blur: the mouse flags of before, the children shown. */
    void ClearMotionBlur() override;

    void PrepareFrame() override;
    void RenderOpenGL() override;
    void OpenGLContextClosing() override;

    /** Without smart children its own flag, otherwise whether any child is dirty. */
    bool IsAnyGLDirty() override;

    int32_t GetBlurMode() const { return mBlurMode; }

    float GetBlurSize() const { return mBlurSize; }

    bool IsCaptureRequested() const { return mCaptureRequested; }

    bool IsTextureReady() const { return mTextureReady; }

    /** Snapshots taken so far. */
    int32_t GetSnapshotCount() const { return mSnapshotCount; }

    /** The program of the last blurred frame; empty before one. */
    const std::string& GetLastProgram() const { return mLastProgram; }

    bool HasTexture() const { return mTexture != nullptr; }

private:
    void ReleaseTexture();

    bool mRedrawRequested = false;
    bool mTextureReady = false;
    bool mSavedInterceptsClicks = true;
    bool mSavedAllowsChildClicks = true;
    std::unique_ptr<juce::OpenGLTexture> mTexture;
    juce::OpenGLContext* mTextureContext = nullptr;
    bool mCaptureRequested = false;
    juce::Image mSnapshot;
    float mBlurSize = 0.0f;
    int32_t mBlurMode = kBlurNone;
    int32_t mSnapshotCount = 0;
    std::string mLastProgram;
};
} // namespace Kestavo::JuceKestavoLib
