// The exported entry of veltraneRenderPlugin.so: veltrane-render loads this module for --plugin
// so that JUCE's VST3 hosting (with its own JUCE and VST3 SDK) never shares symbols with the tool.

#include "PluginAtRestBench.h"
#include "PluginEditorWindow.h"
#include "PluginInstanceBench.h"
#include "PluginRenderRequest.h"
#include "PluginRenderer.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>

namespace
{
// Copies as much of the text as fits and ends it with a zero byte. With a size of 8, "incomplete
// request" becomes "incompl". A null buffer or a size of 0 means the caller wants no text, and the
// return code alone tells of the failure.
void CopyError(const std::string& text, char* error, std::size_t errorSize)
{
    if (error == nullptr || errorSize == 0)
    {
        return;
    }
    const std::size_t count = std::min(text.size(), errorSize - 1);
    std::memcpy(error, text.data(), count);
    error[count] = 0;
}
} // namespace

// Returns 0 when the samples were rendered and 1 otherwise; the error buffer is written only on
// failure. Both sample buffers need room for the request's mFrames values.
extern "C" __attribute__((visibility("default"))) int
VeltraneRenderThroughPlugin(const VeltranePluginRequest* request, float* left, float* right,
                            char* error, std::size_t errorSize)
{
    // Render appends the bundle path to an error text, so a null path has to be turned away before
    // it.
    if (request == nullptr || left == nullptr || right == nullptr || request->mBundle == nullptr)
    {
        CopyError("incomplete request", error, errorSize);
        return 1;
    }
    // Exceptions end here and become a message and a 1, so that none crosses the C interface into
    // the program that loaded the module.
    try
    {
        std::string message;
        if (Veltrane::Render::PluginRenderer::Render(*request, left, right, message))
        {
            return 0;
        }
        CopyError(message, error, errorSize);
    }
    catch (const std::exception& failure)
    {
        CopyError(failure.what(), error, errorSize);
    }
    catch (...)
    {
        CopyError("the plug-in host failed", error, errorSize);
    }
    return 1;
}

extern "C" __attribute__((visibility("default"))) int
VeltraneShootPluginEditor(const VeltranePluginEditorRequest* request, char* error,
                          std::size_t errorSize)
{
    // At least one of the two output paths is needed. An array may be null only while its count is
    // 0: with mClickCount 0 a null mClicks passes, with 1 it is an incomplete request.
    if (request == nullptr || request->mBundle == nullptr ||
        (request->mImagePath == nullptr && request->mScreenPath == nullptr) ||
        (request->mSetCount > 0 &&
         (request->mSetIds == nullptr || request->mSetValues == nullptr)) ||
        (request->mClickCount > 0 && request->mClicks == nullptr) ||
        (request->mStepCount > 0 && request->mSteps == nullptr))
    {
        CopyError("incomplete request", error, errorSize);
        return 1;
    }
    try
    {
        std::string message;
        if (Veltrane::Render::PluginEditorWindow::ShootBundle(*request, message))
        {
            return 0;
        }
        CopyError(message, error, errorSize);
    }
    catch (const std::exception& failure)
    {
        CopyError(failure.what(), error, errorSize);
    }
    catch (...)
    {
        // Something thrown that is not a std::exception carries no text to pass on, so a fixed one
        // stands in.
        CopyError("the plug-in host failed", error, errorSize);
    }
    return 1;
}

extern "C" __attribute__((visibility("default"))) int
VeltraneBenchPluginInstances(const VeltranePluginInstancesRequest* request,
                             VeltranePluginInstanceFigures* figures, char* error,
                             std::size_t errorSize)
{
    // The figures are the result of this call, so a missing destination is refused before any
    // plug-in is loaded.
    if (request == nullptr || figures == nullptr || request->mBundle == nullptr)
    {
        CopyError("incomplete request", error, errorSize);
        return 1;
    }
    try
    {
        std::string message;
        if (Veltrane::Render::PluginInstanceBench::Run(*request, figures, message))
        {
            return 0;
        }
        // Reached when the bench returned false; control then falls through to the same return of
        // 1 that the exception paths use.
        CopyError(message, error, errorSize);
    }
    catch (const std::exception& failure)
    {
        CopyError(failure.what(), error, errorSize);
    }
    catch (...)
    {
        CopyError("the plug-in host failed", error, errorSize);
    }
    return 1;
}

extern "C" __attribute__((visibility("default"))) int
VeltraneBenchPluginAtRest(const VeltranePluginAtRestRequest* request,
                          VeltranePluginAtRestFigures* figures, char* error, std::size_t errorSize)
{
    // The figures pointer is dereferenced for the call below, which takes a reference, so the null
    // check must come first.
    if (request == nullptr || figures == nullptr || request->mBundle == nullptr)
    {
        CopyError("incomplete request", error, errorSize);
        return 1;
    }
    try
    {
        std::string message;
        if (Veltrane::Render::PluginAtRestBench::Run(*request, *figures, message))
        {
            return 0;
        }
        // The message lives only inside the try block, so its text is copied to the caller's
        // buffer before leaving it.
        CopyError(message, error, errorSize);
    }
    catch (const std::exception& failure)
    {
        CopyError(failure.what(), error, errorSize);
    }
    catch (...)
    {
        CopyError("the plug-in host failed", error, errorSize);
    }
    return 1;
}
