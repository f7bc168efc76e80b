/*
 * Checks the clip stack, transform, desktop scale and cached image of a GLRenderContext without an
 * OpenGL window. Clip rectangles go in as logical units and come back in frame buffer pixels,
 * rewritten in the caller's own variable. The cached image follows the owner component's size
 * times the same frame buffer scale.
 */
#include "graphics/GLRenderContext.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

using Kestavo::JuceKestavoLib::GLRenderContext;

TEST(GLRenderContextTest, ClipsAreScaledAndIntersected)
{
    GLRenderContext context;
    context.SetFrameBufferScale(1.5f);
    juce::Rectangle<int> outer(0, 0, 100, 50);
    context.PushClipRect(outer);
    EXPECT_EQ(outer, juce::Rectangle<int>(0, 0, 150, 75));
    EXPECT_EQ(context.GetCurrentClip(), outer);

    // At scale 1.5 this becomes (210, 105, 30, 30), beyond the 150 by 75 outer clip. The viewport
    // keeps the full rectangle while the clip becomes empty.
    juce::Rectangle<int> outside(140, 70, 20, 20);
    context.PushClipRect(outside);
    EXPECT_EQ(context.GetCurrentViewport(), juce::Rectangle<int>(210, 105, 30, 30));
    EXPECT_EQ(context.GetCurrentClip(), juce::Rectangle<int>(0, 0, 0, 0));

    // The left edge 3 * 1.5 = 4.5 goes down to 4 and the right edge is 6 * 1.5 = 9, hence width 5.
    // The clip stays empty because the rectangle below it on the stack already emptied it.
    juce::Rectangle<int> small(3, 3, 3, 3);
    context.PushClipRect(small);
    EXPECT_EQ(small, juce::Rectangle<int>(4, 4, 5, 5));
    EXPECT_EQ(context.GetCurrentClip(), juce::Rectangle<int>(0, 0, 0, 0));
    EXPECT_EQ(context.GetClipDepth(), 3u);

    context.PopClipRect();
    context.PopClipRect();
    // Scaled to (15, 15, 300, 30), then cut at the outer right edge: 150 - 15 = 135.
    juce::Rectangle<int> inner(10, 10, 200, 20);
    context.PushClipRect(inner);
    EXPECT_EQ(context.GetCurrentClip(), juce::Rectangle<int>(15, 15, 135, 30));
    context.PopClipRect();
    context.PopClipRect();
    context.PopClipRect();
    EXPECT_EQ(context.GetClipDepth(), 0u);
    EXPECT_TRUE(context.GetCurrentViewport().isEmpty());
    // Empty stacks: nothing to pop or bind (no OpenGL call is made, none is needed).
    context.PopClipRect();
    context.BindState();
    EXPECT_EQ(context.GetClipDepth(), 0u);
}

TEST(GLRenderContextTest, TransformsConcatenateAndUndo)
{
    GLRenderContext context;
    const auto move = juce::AffineTransform::translation(10.0f, 5.0f);
    const auto grow = juce::AffineTransform::scale(2.0f);
    context.ConcatTransform(move);
    context.ConcatTransform(grow);
    EXPECT_EQ(context.GetTransform(), move.followedBy(grow));
    // Undo runs in reverse order; undoing the move first would leave a leftover translation.
    context.ConcatTransform(grow.inverted());
    context.ConcatTransform(move.inverted());
    EXPECT_TRUE(context.GetTransform().isIdentity());

    context.SetDesktopScale(0.0f);
    EXPECT_EQ(context.GetDesktopScale(), 1.0f);
    context.SetDesktopScale(2.0f);
    EXPECT_EQ(context.GetDesktopScale(), 2.0f);
}

TEST(GLRenderContextTest, TheCachedImageGrowsButNeverShrinks)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Component owner;
    owner.setBounds(0, 0, 100, 50);
    GLRenderContext context;
    context.SetOwner(&owner);
    context.SetFrameBufferScale(1.5f);
    context.UpdateCachedImage();
    EXPECT_FALSE(context.GetCachedImage().isValid()) << "nothing draws through OpenGL yet";

    context.MarkDirty();
    context.UpdateCachedImage();
    EXPECT_EQ(context.GetCachedImage().getBounds(), juce::Rectangle<int>(0, 0, 150, 75));
    EXPECT_NE(context.GetCachedPixels(), nullptr);

    // 50 * 1.5 = 75 pixels still fit into the 150 wide image, so it is kept.
    owner.setSize(50, 20);
    context.UpdateCachedImage();
    EXPECT_EQ(context.GetCachedImage().getWidth(), 150);
    owner.setSize(200, 20);
    context.UpdateCachedImage();
    EXPECT_EQ(context.GetCachedImage().getBounds(), juce::Rectangle<int>(0, 0, 300, 30))
        << "too narrow: made again at the needed size";

    owner.setSize(0, 20);
    context.UpdateCachedImage();
    EXPECT_EQ(context.GetCachedImage().getWidth(), 300) << "an empty owner changes nothing";
}
