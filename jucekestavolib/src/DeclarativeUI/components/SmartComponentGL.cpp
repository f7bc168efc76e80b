#include "DeclarativeUI/components/SmartComponent.h"
#include "graphics/GLRenderContext.h"

#include <algorithm>
#include <juce_opengl/juce_opengl.h>

// The OpenGL pass of SmartComponent: rendering the OpenGL children, snapshots with their OpenGL
// content, and the context notifications. Runs on the OpenGL render thread while the renderer
// holds the message-manager lock (the notifications: where the root view gets them).

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
using namespace juce::gl;

namespace
{
void EnableBlending()
{
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
}

void PrepareGL()
{
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    EnableBlending();
}

void PopProjection()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
}

/** The captured frame (bottom row first) under the image's clip, drawn upright onto it. */
void DrawCapturedUpright(juce::Graphics& target, const juce::Image& captured)
{
    juce::Rectangle<int> clip = target.getClipBounds();
    clip.setTop(std::max(0, clip.getY()));
    clip = clip.getIntersection(captured.getBounds());
    if (clip.isEmpty())
    {
        return;
    }
    const juce::Image part = captured.getClippedImage(clip);
    target.drawImageTransformed(part, juce::AffineTransform(1.0f, 0.0f, 0.0f, 0.0f, -1.0f,
                                                            static_cast<float>(clip.getHeight())));
}

/** The scissor test, scissor box and viewport as they were, put back after a snapshot drew
    through the frame buffer in the middle of the renderer's frame. */
class SavedGLFrameState
{
public:
    SavedGLFrameState()
        : mScissorTest(glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE)
    {
        glGetIntegerv(GL_SCISSOR_BOX, mScissorBox);
        glGetIntegerv(GL_VIEWPORT, mViewport);
    }

    void Restore() const
    {
        glViewport(mViewport[0], mViewport[1], mViewport[2], mViewport[3]);
        glScissor(mScissorBox[0], mScissorBox[1], mScissorBox[2], mScissorBox[3]);
        if (mScissorTest)
        {
            glEnable(GL_SCISSOR_TEST);
        }
        else
        {
            glDisable(GL_SCISSOR_TEST);
        }
    }

private:
    bool mScissorTest;
    GLint mScissorBox[4] = {0, 0, 0, 0};
    GLint mViewport[4] = {0, 0, 0, 0};
};

thread_local int tSnapshotDepth = 0;
thread_local SmartComponent::GLWalk tGLWalk = SmartComponent::GLWalk::kAll;
thread_local const SmartComponent* tGLWalkTarget = nullptr;

/** Marks the calling thread as painting a snapshot while it lives. */
class ScopedSnapshotPainting
{
public:
    ScopedSnapshotPainting() { ++tSnapshotDepth; }

    ~ScopedSnapshotPainting() { --tSnapshotDepth; }

    ScopedSnapshotPainting(const ScopedSnapshotPainting&) = delete;
    ScopedSnapshotPainting& operator=(const ScopedSnapshotPainting&) = delete;
};

std::vector<SmartComponent*> VisibleSmartChildren(juce::Component& component)
{
    std::vector<SmartComponent*> children;
    for (juce::Component* child : component.getChildren())
    {
        if (auto* smart = dynamic_cast<SmartComponent*>(child);
            smart != nullptr && smart->isVisible())
        {
            children.push_back(smart);
        }
    }
    return children;
}
} // namespace

void SmartComponent::RenderGLChildren(juce::Point<int> origin)
{
    UpdateAncestorFrozen();
    GLRenderContext* context = GetGLContext();
    if (mFrozen || mAncestorFrozen || context == nullptr)
    {
        return;
    }
    const GLWalk walk = tGLWalk;
    const bool textured = IsDrawnThroughTexture();
    if (walk == GLWalk::kOutsideTextures && textured)
    {
        return;
    }
    if (walk == GLWalk::kTexturedOnly && !textured)
    {
        // Only the textured components below: this one was drawn under the root's texture.
        RenderGLChildrenOf(origin, *context);
        return;
    }
    if (walk == GLWalk::kTexturedOnly)
    {
        if (tGLWalkTarget != nullptr && tGLWalkTarget != this)
        {
            return;
        }
        // A textured component's subtree is drawn whole, over its texture.
        tGLWalk = GLWalk::kAll;
    }
    if (NeedsGLRepaint())
    {
        RenderOpenGL();
    }
    RenderGLChildrenOf(origin, *context);
    tGLWalk = walk;
}

void SmartComponent::SetGLWalk(GLWalk walk, const SmartComponent* target)
{
    tGLWalk = walk;
    tGLWalkTarget = target;
}

void SmartComponent::RenderGLChildrenOf(juce::Point<int> origin, GLRenderContext& context)
{
    juce::Component* owner = context.GetOwner();
    if (owner == nullptr)
    {
        for (SmartComponent* child : VisibleSmartChildren(*this))
        {
            child->RenderGLChildren(origin + child->getPosition());
        }
        return;
    }
    const int ownerHeight = owner->getHeight();
    for (SmartComponent* child : VisibleSmartChildren(*this))
    {
        juce::Rectangle<float> bounds = child->getBounds().toFloat();
        if (child->isTransformed())
        {
            bounds = bounds.transformedBy(child->getTransform());
        }
        bounds = bounds.transformedBy(context.GetTransform());
        const int rx = juce::roundToInt(bounds.getX());
        const int ry = juce::roundToInt(bounds.getY());
        const int rw = juce::roundToInt(bounds.getWidth());
        const int rh = juce::roundToInt(bounds.getHeight());
        juce::Rectangle<int> clip(origin.x + rx, ownerHeight - (origin.y + ry) - rh, rw, rh);
        context.PushClipRect(clip);

        const juce::AffineTransform childTransform = child->getTransform();
        const bool transformed = child->isTransformed() && !childTransform.isIdentity();
        bool pushedModelView = false;
        juce::AffineTransform applied;
        if (transformed)
        {
            if (child->GetRotation() != 0.0f)
            {
                glMatrixMode(GL_MODELVIEW);
                glPushMatrix();
                glTranslatef(static_cast<float>(rw) / 2.0f, static_cast<float>(rh) / 2.0f, 0.0f);
                glRotatef(-child->GetRotation(), 0.0f, 0.0f, 1.0f);
                glTranslatef(childTransform.getTranslationX() - static_cast<float>(rw) / 2.0f,
                             childTransform.getTranslationY() - static_cast<float>(rh) / 2.0f,
                             0.0f);
                pushedModelView = true;
                applied = childTransform;
            }
            else
            {
                applied = juce::AffineTransform(childTransform.mat00, childTransform.mat01, 0.0f,
                                                childTransform.mat10, childTransform.mat11, 0.0f);
            }
            context.ConcatTransform(applied);
        }

        const juce::Rectangle<int> top = context.GetCurrentClip();
        if (context.GetClipDepth() == 0 || (top.getWidth() > 0 && top.getHeight() > 0))
        {
            if (child->NeedsGLRepaint())
            {
                context.BindState();
                glEnable(GL_LINE_SMOOTH);
                glMatrixMode(GL_PROJECTION);
                EnableBlending();
                glLoadIdentity();
            }
            child->RenderGLChildren({origin.x + rx, origin.y + ry});
        }

        if (transformed)
        {
            if (pushedModelView)
            {
                glMatrixMode(GL_MODELVIEW);
                glPopMatrix();
            }
            if (!applied.isSingularity())
            {
                context.ConcatTransform(applied.inverted());
            }
        }
        context.PopClipRect();
        if (child->NeedsGLRepaint())
        {
            context.BindState();
        }
    }
    if (mGLOverlayColour.getAlpha() != 0 && tGLWalk != GLWalk::kTexturedOnly)
    {
        context.BindState();
        DrawGLOverlay();
    }
}

void SmartComponent::DrawGLOverlay()
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, getWidth(), 0.0, getHeight(), -1.0, 1.0);
    EnableBlending();
    glColor4f(mGLOverlayColour.getFloatRed(), mGLOverlayColour.getFloatGreen(),
              mGLOverlayColour.getFloatBlue(), mGLOverlayColour.getFloatAlpha());
    glBegin(GL_QUADS);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(0.0f, static_cast<float>(getHeight()));
    glVertex2f(static_cast<float>(getWidth()), static_cast<float>(getHeight()));
    glVertex2f(static_cast<float>(getWidth()), 0.0f);
    glEnd();
    glPopMatrix();
}

juce::Image SmartComponent::PaintSnapshot(juce::Rectangle<int> area, float scale)
{
    const int width = std::max(1, juce::roundToInt(scale * static_cast<float>(area.getWidth())));
    const int height = std::max(1, juce::roundToInt(scale * static_cast<float>(area.getHeight())));
    // Always with alpha: an opaque component's picture may reach beyond its opaque body.
    juce::Image image(juce::Image::ARGB, width, height, true, juce::NativeImageType());
    juce::Graphics g(image);
    if (width != area.getWidth() || height != area.getHeight())
    {
        g.addTransform(juce::AffineTransform::scale(
            static_cast<float>(width) / static_cast<float>(std::max(1, area.getWidth())),
            static_cast<float>(height) / static_cast<float>(std::max(1, area.getHeight()))));
    }
    g.setOrigin(-area.getPosition());
    // Painted as the top of its own tree, the component is not clipped to its bounds: its paint
    // and paintOverChildren give what it and its paint-bounds siblings show together.
    const ScopedSnapshotPainting painting;
    paintEntireComponent(g, true);
    return image;
}

bool SmartComponent::IsPaintingSnapshot()
{
    return tSnapshotDepth > 0;
}

juce::Image SmartComponent::CreateSnapshot()
{
    const juce::Displays::Display* display = nullptr;
    const juce::Point<int> corner = getScreenPosition();
    for (const juce::Displays::Display& candidate :
         juce::Desktop::getInstance().getDisplays().displays)
    {
        if (candidate.totalArea.contains(corner))
        {
            display = &candidate;
            break;
        }
    }
    if (display == nullptr)
    {
        return {};
    }
    const juce::Rectangle<int> area = GetSnapshotArea();
    if (area.isEmpty())
    {
        return {};
    }
    const juce::Image software = PaintSnapshot(area, static_cast<float>(display->scale));
    juce::Image result(juce::Image::ARGB, software.getWidth(), software.getHeight(), true,
                       juce::NativeImageType());
    juce::Graphics target(result);

    GLRenderContext* context = GetGLContext();
    juce::OpenGLContext* openGL = context != nullptr ? context->GetOpenGLContext() : nullptr;
    if (context == nullptr || openGL == nullptr)
    {
        target.drawImageAt(software, 0, 0);
        return result;
    }
    const bool activated = juce::OpenGLContext::getCurrentContext() != openGL;
    if (activated && !openGL->makeActive())
    {
        target.drawImageAt(software, 0, 0);
        return result;
    }
    // The OpenGL content covers the component's own bounds; in the picture they start after the
    // margins of the painting area.
    const float scaleX =
        static_cast<float>(software.getWidth()) / static_cast<float>(std::max(1, area.getWidth()));
    const float scaleY = static_cast<float>(software.getHeight()) /
                         static_cast<float>(std::max(1, area.getHeight()));
    const juce::Rectangle<int> ownInPicture(
        juce::roundToInt(static_cast<float>(-area.getX()) * scaleX),
        juce::roundToInt(static_cast<float>(-area.getY()) * scaleY),
        juce::roundToInt(static_cast<float>(getWidth()) * scaleX),
        juce::roundToInt(static_cast<float>(getHeight()) * scaleY));
    const auto drawCaptured = [&target, &ownInPicture](const juce::Image& captured)
    {
        const juce::Graphics::ScopedSaveState state(target);
        target.setOrigin(ownInPicture.getPosition());
        if (target.reduceClipRegion(ownInPicture.withZeroOrigin()))
        {
            DrawCapturedUpright(target, captured);
        }
    };
    const SavedGLFrameState savedState;
    juce::Rectangle<int> own(0, 0, getWidth(), getHeight());
    context->PushClipRect(own);
    context->BindState();

    bool drewFrame = false;
    if (context->GetOwner() == this && context->IsDirty() && IsAnyGLDirty())
    {
        if (juce::OpenGLRenderer* background = GetGLBackgroundRenderer())
        {
            PrepareGL();
            background->renderOpenGL();
            PopProjection();
            context->CaptureFrameBuffer();
            drawCaptured(context->GetCachedImage());
            drewFrame = true;
        }
    }
    target.drawImageAt(software, 0, 0);
    if (context->IsDirty() && IsAnyGLDirty())
    {
        PrepareGL();
        if (isVisible())
        {
            const int ownerHeight =
                context->GetOwner() != nullptr ? context->GetOwner()->getHeight() : getHeight();
            RenderGLChildren({0, std::max(0, ownerHeight - getHeight())});
        }
        PopProjection();
        context->CaptureFrameBuffer();
        drawCaptured(context->GetCachedImage());
        drewFrame = true;
    }
    if (drewFrame)
    {
        // The frame being prepared starts from a clear buffer, not from the snapshot's drawing.
        context->BindState();
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    context->PopClipRect();
    savedState.Restore();
    if (activated)
    {
        juce::OpenGLContext::deactivateCurrentContext();
    }
    return result;
}

void SmartComponent::MarkForGLRedraw()
{
    GLRenderContext* context = FindGLContext();
    if (context == nullptr || !isShowing())
    {
        return;
    }
    juce::OpenGLContext* openGL = context->GetOpenGLContext();
    if (openGL == nullptr && context->GetOwner() != nullptr)
    {
        openGL = juce::OpenGLContext::getContextAttachedTo(*context->GetOwner());
    }
    if (openGL != nullptr)
    {
        openGL->triggerRepaint();
    }
}

void SmartComponent::NewOpenGLContextCreated()
{
    for (juce::Component* child : getChildren())
    {
        if (auto* smart = dynamic_cast<SmartComponent*>(child))
        {
            smart->NewOpenGLContextCreated();
        }
    }
}

void SmartComponent::OpenGLContextClosing()
{
    for (juce::Component* child : getChildren())
    {
        if (auto* smart = dynamic_cast<SmartComponent*>(child))
        {
            smart->OpenGLContextClosing();
        }
    }
}

void SmartComponent::AttachToGLContext()
{
    if (const SmartComponent* ancestor = FindSmartAncestor())
    {
        SetGLContext(ancestor->FindGLContext());
    }
    MarkGLDirty();
}

void SmartComponent::MarkGLDirty()
{
    if (GLRenderContext* context = GetGLContext(); context != nullptr && NeedsGLRepaint())
    {
        context->MarkDirty();
    }
}

bool SmartComponent::IsAnyGLDirty()
{
    if (NeedsGLRepaint())
    {
        return true;
    }
    return std::any_of(mChildren.begin(), mChildren.end(),
                       [](const SmartChildEntry& entry) {
                           return entry.mChild != nullptr && entry.mChild->isVisible() &&
                                  entry.mChild->IsAnyGLDirty();
                       });
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
