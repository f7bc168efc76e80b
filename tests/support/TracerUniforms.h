#pragma once

#include <juce_opengl/juce_opengl.h>

namespace Kestavo::TestSupport
{
/**
 * The uniforms of the function curve program "common/FunctionTracer" as the last frame left them,
 * read back inside a frame with the context current. Fields keep -1 until read.
 */
struct TracerUniforms
{
    int mLooped = -1;
    float mThickness = -1.0f;
    float mGlowSize = -1.0f;
    int mFillUnderCurve = -1;
    int mAlphaFill = -1;
    int mBipolar = -1;
    float mColour[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    int mCurveFeedback = -1;
    int mFillFeedback = -1;
    float mFeedbackWidth = -1.0f;
    float mFeedbackX0 = -1.0f;
    float mFeedbackX1 = -1.0f;
    float mFeedbackColour[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
    int mFeedbackType = -1;
    int mStereo = -1;
    float mMarginBottom = -1.0f;
    /** The program in use after the frame (GL_CURRENT_PROGRAM). */
    int mCurrentProgram = -1;
};

/** Reads the program's uniforms and the current program; nothing for a null program. */
inline void ReadTracerUniforms(juce::OpenGLShaderProgram* program, TracerUniforms& u)
{
    using namespace juce::gl;
    glGetIntegerv(GL_CURRENT_PROGRAM, &u.mCurrentProgram);
    if (program == nullptr)
    {
        return;
    }
    const GLuint id = program->getProgramID();
    const auto f = [id](const char* name, float* out)
    { glGetUniformfv(id, glGetUniformLocation(id, name), out); };
    const auto i = [id](const char* name, int* out)
    { glGetUniformiv(id, glGetUniformLocation(id, name), out); };
    i("looped", &u.mLooped);
    f("thickness", &u.mThickness);
    f("glow_size", &u.mGlowSize);
    i("fill_under_curve", &u.mFillUnderCurve);
    i("alpha_fill", &u.mAlphaFill);
    i("bipolar", &u.mBipolar);
    f("color", u.mColour);
    i("curve_feedback", &u.mCurveFeedback);
    i("fill_feedback", &u.mFillFeedback);
    f("feedback_width", &u.mFeedbackWidth);
    f("feedback_x0", &u.mFeedbackX0);
    f("feedback_x1", &u.mFeedbackX1);
    f("feedback_color", u.mFeedbackColour);
    i("feedback_type", &u.mFeedbackType);
    i("stereo", &u.mStereo);
    f("margin_bottom", &u.mMarginBottom);
}
} // namespace Kestavo::TestSupport
