/*
 * Keeps the OpenGL state that components share while a frame is drawn. Clip rectangles are pushed
 * in component pixels, scaled and intersected, and BindState then hands the tops of the stacks to
 * OpenGL. Shader programs are compiled on first use and cached by name, with the current name used
 * to skip repeated binds. UpdateCachedImage has to provide an image before CaptureFrameBuffer can
 * read pixels back into it.
 */
#include "graphics/GLRenderContext.h"

#include "CLog.h"
#include "Resources.h"
#include "lookandfeel/JuceText.h"

#include <algorithm>
#include <fstream>
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>
#include <sstream>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** The file's lines joined with line feeds (carriage returns dropped); empty when unreadable. */
std::string ReadShaderSource(const std::string& path)
{
    if (path.empty())
    {
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    std::string result;
    std::string line;
    bool first = true;
    // A file that cannot be opened fails the first read and gives an empty text. The line feed
    // goes before each line but the first, so "a\r\nb\r\n" becomes "a\nb" without a final one.
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        if (!first)
        {
            result += '\n';
        }
        result += line;
        first = false;
    }
    return result;
}

constexpr const char* kDefaultProgram = "common/Default";
} // namespace

GLRenderContext::GLRenderContext() = default;

// The programs are OpenGL objects: ReleaseShaderPrograms, with the context current, deletes them
// on the OpenGL side; here only the wrappers go.
GLRenderContext::~GLRenderContext() = default;

void GLRenderContext::UseShaderProgram(const std::string& name)
{
    using namespace juce::gl;
    // The comparison trusts the stored name, not OpenGL. After other code has bound a program,
    // ResetCurrentProgram must run first, or this return leaves the foreign program bound.
    if (name.empty() || name == mCurrentProgram)
    {
        return;
    }
    if (name == kDefaultProgram)
    {
        glUseProgram(0);
        mCurrentProgram = name;
        return;
    }
    auto found = mPrograms.find(name);
    if (found == mPrograms.end())
    {
        const juce::OpenGLContext* context = juce::OpenGLContext::getCurrentContext();
        // Nothing is stored on this path, so a later call with a context current tries again.
        if (context == nullptr)
        {
            CLog::Log("gui", LogLevel::Error,
                      "[GLRenderContext] no current OpenGL context for "
                      "shader program ",
                      name);
            return;
        }
        auto program = std::make_unique<juce::OpenGLShaderProgram>(*context);
        const std::string vertex = ReadShaderSource(GetShaderPath(name, "vertex.glsl"));
        const std::string fragment = ReadShaderSource(GetShaderPath(name, "fragment.glsl"));
        // GLSL 1.20 with the compatibility built-ins, as written: JUCE's translation to 1.50
        // would leave gl_Vertex and the fixed matrices undeclared.
        const bool compiled = program->addShader(ToJuceString(vertex), GL_VERTEX_SHADER) &&
                              program->addShader(ToJuceString(fragment), GL_FRAGMENT_SHADER);
        const bool linked = compiled && program->link();
        // The compiler may leave messages even when linking succeeds; these are logged too, but
        // only an unlinked program is marked as failed below.
        if (!linked || program->getLastError().isNotEmpty())
        {
            CLog::Log("gui", LogLevel::Error, "[GLRenderContext] shader program ", name,
                      " failed: ", program->getLastError().toStdString());
        }
        if (!linked)
        {
            mFailedPrograms[name] = true;
        }
        // Failed programs are stored as well, so the next use finds the entry and neither reads
        // the files nor compiles again.
        found = mPrograms.emplace(name, std::move(program)).first;
    }
    glUseProgram(mFailedPrograms.count(name) != 0 ? 0 : found->second->getProgramID());
    // The name is recorded even when program 0 was bound for a failed program, which keeps later
    // calls for it cheap.
    mCurrentProgram = name;
}

juce::OpenGLShaderProgram* GLRenderContext::GetShaderProgram(const std::string& name) const
{
    const auto found = mPrograms.find(name);
    return found != mPrograms.end() && mFailedPrograms.count(name) == 0 ? found->second.get()
                                                                        : nullptr;
}

// Null for no name, for "common/Default" and for a failed program, so callers need a null check
// before setting uniforms, even right after UseShaderProgram.
juce::OpenGLShaderProgram* GLRenderContext::GetCurrentShaderProgram() const
{
    return GetShaderProgram(mCurrentProgram);
}

void GLRenderContext::ReleaseShaderPrograms()
{
    mPrograms.clear();
    mFailedPrograms.clear();
    // Without this, asking for the same name again would return early and never compile it anew.
    mCurrentProgram.clear();
}

void GLRenderContext::BindState()
{
    using namespace juce::gl;
    if (mClipStack.empty() || mViewportStack.empty())
    {
        return;
    }
    const juce::Rectangle<int>& clip = mClipStack.back();
    const juce::Rectangle<int>& viewport = mViewportStack.back();
    glEnable(GL_SCISSOR_TEST);
    glScissor(clip.getX(), clip.getY(), clip.getWidth(), clip.getHeight());
    // The viewport is the whole pushed rectangle, not its clipped part: a half-hidden component is
    // cut off by the scissor instead of being squeezed into the visible half.
    glViewport(viewport.getX(), viewport.getY(), viewport.getWidth(), viewport.getHeight());
}

void GLRenderContext::CaptureFrameBuffer()
{
    using namespace juce::gl;
    if (!mCachedImage.isValid() || mCachedPixels == nullptr)
    {
        return;
    }
    mCachedImage.clear(mCachedImage.getBounds());
    // Alignment 1 and row length 0 make OpenGL write the rows back to back, with no padding left
    // over from earlier pack settings.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, mCachedImage.getWidth(), mCachedImage.getHeight(), GL_BGRA_EXT,
                 GL_UNSIGNED_BYTE, mCachedPixels);
}

std::string GLRenderContext::GetShaderPath(const std::string& name, const std::string& file)
{
    const std::string relative = "shaders/" + name + "/" + file;
    std::string folder;
    if (!Resources::GetInstance().FindFile(relative, folder, false))
    {
        return {};
    }
    // The two parts are joined as they are, so the folder has to bring its own trailing separator.
    return folder + relative;
}

void GLRenderContext::SetDesktopScale(float scale)
{
    // Zero, negative and NaN values all fail this test and leave the previous scale in place.
    if (scale > 0.0f)
    {
        mDesktopScale = scale;
    }
}

void GLRenderContext::ConcatTransform(const juce::AffineTransform& transform)
{
    // Nested transforms must be undone in reverse order, each by its own inverse.
    mTransform = mTransform.followedBy(transform);
}

void GLRenderContext::PushClipRect(juce::Rectangle<int>& rectangle)
{
    const float s = mFrameBufferScale;
    // At scale 1.5, (1, 1, 3, 3) becomes (1.5, 1.5, 4.5, 4.5) and is widened to (1, 1, 5, 5).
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
    // With (0, 0, 100, 100) on top, pushing (80, 90, 50, 50) gives the clip (80, 90, 20, 10).
    // Rectangles that merely touch give a zero side, which keeps its position but is just as
    // empty.
    mClipStack.push_back(width < 0 || height < 0
                             ? juce::Rectangle<int>()
                             : juce::Rectangle<int>(left, upper, width, height));
}

// PushClipRect adds one entry to each stack, so one call here undoes exactly one push.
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
    // An empty result can also come from pushed rectangles that do not overlap; GetClipDepth tells
    // the two cases apart.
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
        // The pointer refers to the image's memory, so both are dropped together.
        mCachedImage = {};
        mCachedPixels = nullptr;
        return;
    }
    if (mOwner == nullptr || mOwner->getWidth() <= 0 || mOwner->getHeight() <= 0)
    {
        return;
    }
    const auto bounds = mOwner->getBounds().toFloat();
    // The position is scaled too because it affects rounding: at scale 1.5, x = 1 and width 2 span
    // 1.5 to 4.5 and need 4 pixels, not 3.
    const juce::Rectangle<int> needed =
        bounds.withPosition(bounds.getX() * mFrameBufferScale, bounds.getY() * mFrameBufferScale)
            .withSize(bounds.getWidth() * mFrameBufferScale, bounds.getHeight() * mFrameBufferScale)
            .getSmallestIntegerContainer();
    // Both sides must fit for the image to be kept; otherwise a new, cleared one of exactly the
    // needed size replaces it, and its old content is gone.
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
