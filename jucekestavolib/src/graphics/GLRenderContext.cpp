#include "graphics/GLRenderContext.h"

#include <algorithm>
#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestavo::JuceKestavoLib
{
void GLRenderContext::SetDesktopScale(float scale)
{
    if (scale > 0.0f)
    {
        mDesktopScale = scale;
    }
}

void GLRenderContext::ConcatTransform(const juce::AffineTransform& transform)
{
    mTransform = mTransform.followedBy(transform);
}

void GLRenderContext::PushClipRect(juce::Rectangle<int>& rectangle)
{
    const float s = mFrameBufferScale;
    rectangle = rectangle.toFloat()
                    .withPosition(rectangle.getX() * s, rectangle.getY() * s)
                    .withSize(rectangle.getWidth() * s, rectangle.getHeight() * s)
                    .getSmallestIntegerContainer();
    mViewportStack.push_back(rectangle);
    if (mClipStack.empty())
    {
        mClipStack.push_back(rectangle);
        return;
    }
    const juce::Rectangle<int>& top = mClipStack.back();
    const int left = std::max(rectangle.getX(), top.getX());
    const int width = std::min(top.getRight(), rectangle.getRight()) - left;
    const int upper = std::max(rectangle.getY(), top.getY());
    const int height = std::min(top.getBottom(), rectangle.getBottom()) - upper;
    mClipStack.push_back(width < 0 || height < 0
                             ? juce::Rectangle<int>()
                             : juce::Rectangle<int>(left, upper, width, height));
}

void GLRenderContext::PopClipRect()
{
    if (!mClipStack.empty())
    {
        mClipStack.pop_back();
    }
    if (!mViewportStack.empty())
    {
        mViewportStack.pop_back();
    }
}

juce::Rectangle<int> GLRenderContext::GetCurrentClip() const
{
    return mClipStack.empty() ? juce::Rectangle<int>() : mClipStack.back();
}

juce::Rectangle<int> GLRenderContext::GetCurrentViewport() const
{
    return mViewportStack.empty() ? juce::Rectangle<int>() : mViewportStack.back();
}

void GLRenderContext::UpdateCachedImage()
{
    if (!mDirty)
    {
        mCachedImage = {};
        mCachedPixels = nullptr;
        return;
    }
    if (mOwner == nullptr || mOwner->getWidth() <= 0 || mOwner->getHeight() <= 0)
    {
        return;
    }
    const auto bounds = mOwner->getBounds().toFloat();
    const juce::Rectangle<int> needed =
        bounds.withPosition(bounds.getX() * mFrameBufferScale, bounds.getY() * mFrameBufferScale)
            .withSize(bounds.getWidth() * mFrameBufferScale, bounds.getHeight() * mFrameBufferScale)
            .getSmallestIntegerContainer();
    if (mCachedImage.isValid() && mCachedImage.getWidth() >= needed.getWidth() &&
        mCachedImage.getHeight() >= needed.getHeight())
    {
        return;
    }
    mCachedImage = juce::Image(juce::Image::ARGB, needed.getWidth(), needed.getHeight(), true,
                               juce::NativeImageType());
    const juce::Image::BitmapData data(mCachedImage, 0, 0, 1, 1,
                                       juce::Image::BitmapData::readWrite);
    mCachedPixels = data.data;
}
} // namespace Kestavo::JuceKestavoLib
