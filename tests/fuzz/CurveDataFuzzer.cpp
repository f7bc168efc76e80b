// The curve view's and the curve editor's data parameters: any bytes as what the engine publishes.
// The input is cut into the tracking value (4 bytes, a float), the quantization item (1 byte),
// the active switch (1 byte), the share of the rest that is the curve (1 byte, of 255) and the
// rest: the curve data, then the remanence data. Both widgets are built on that data through the
// real UI builder, told of every parameter, painted, told again after the curve shrinks to half
// and painted again. Whatever the data, they end with a picture and a curve path inside them.

#include "CException.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "FuzzSupport.h"
#include "TestParameterController.h"
#include "TestUiBuilder.h"
#include "widgets/frame/CurveEditor.h"
#include "widgets/frame/CurveSmallView.h"
#include "widgets/frame/FrameWidgets.h"

#include <cstring>
#include <juce_gui_basics/juce_gui_basics.h>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;

namespace
{
enum CurveParam : int32_t
{
    kCurve = 1,
    kTracking = 2,
    kRemanence = 3,
    kQuantization = 4,
    kActive = 5,
};

constexpr const char* kWidgets = R"(<gui>
  <curve-small-view title="View" x="0" y="0" w="96" h="60" color="0xFF204060">
    <multiple_params title="Curve" param="1"/><multiple_params title="Tracking" param="2"/>
    <multiple_params title="Remanence" param="3"/><multiple_params title="Quantization" param="4"/>
    <multiple_params title="Active" param="5"/></curve-small-view>
  <curve-editor title="Editor" x="0" y="70" w="96" h="60">
    <multiple_params title="Curve" param="1"/><multiple_params title="Tracking" param="2"/>
    <multiple_params title="Remanence" param="3"/><multiple_params title="Quantization" param="4"/>
    <multiple_params title="Active" param="5"/></curve-editor></gui>)";

struct Process
{
    Process()
    {
        mParameters.AddParameter(kCurve, "Shape Curve");
        mParameters.AddParameter(kTracking, "Shape Tracking");
        mParameters.AddParameter(kRemanence, "Shape Remanence");
        mParameters.AddParameter(kQuantization, "Shape Quantization").mItems = {
            "Off", "16", "12", "8", "6", "4", "3", "2"};
        mParameters.AddParameter(kActive, "Shape Active");
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TestParameterControllerGenerator mParameters;
};

Process* gProcess = nullptr;

void Paint(juce::Component& component)
{
    juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true,
                      juce::SoftwareImageType());
    juce::Graphics g(image);
    component.paintEntireComponent(g, true);
}

void CheckInside(const CurveSmallView& view)
{
    const juce::Rectangle<float> path = view.GetCurvePath().getBounds();
    if (!path.isEmpty())
    {
        // A pixel of line width either side is allowed.
        VELTRANE_FUZZ_CHECK(path.getY() >= -2.0f &&
                            path.getBottom() <= static_cast<float>(view.getHeight()) + 2.0f);
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Veltrane::Fuzz::DropLogMessages();
    gProcess = new Process();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TestSupport::TestParameterControllerGenerator& parameters = gProcess->mParameters;
    std::size_t at = 0;
    float tracking = 0.0f;
    if (size >= 4)
    {
        std::memcpy(&tracking, data, sizeof tracking);
        at = 4;
    }
    const auto byte = [&](std::uint8_t fallback) { return at < size ? data[at++] : fallback; };
    parameters.Parameter(kTracking).mValue = tracking;
    const std::uint8_t item = byte(0);
    parameters.Parameter(kQuantization).mValue = static_cast<float>(item) / 7.0f;
    parameters.Parameter(kActive).mValue = (byte(1) & 1) != 0 ? 1.0f : 0.0f;
    const std::size_t share = byte(255);
    const std::size_t rest = size - at;
    const std::size_t curveBytes = rest * share / 255;
    parameters.Parameter(kCurve).mData.assign(data + at, data + at + curveBytes);
    parameters.Parameter(kRemanence).mData.assign(data + at + curveBytes, data + size);

    DeclarativeUI::SmartComponent root{"Root"};
    root.setBounds(0, 0, 100, 140);
    TestSupport::TestUiBuilder builder{root};
    RegisterFrameWidgets(builder.GetCreatorCatalogue());
    builder.SetParameterControllerGenerator(&parameters);
    try
    {
        builder.Build(kWidgets);
    }
    catch (const CException&)
    {
        // Curve data the widgets refuse at load (logged): nothing is left half built.
        return 0;
    }
    for (const char* name : {"View", "Editor"})
    {
        auto* view = dynamic_cast<CurveSmallView*>(builder.Find(name));
        VELTRANE_FUZZ_CHECK(view != nullptr);
        for (int32_t id = kCurve; id <= kActive; ++id)
        {
            view->UpdateViewFromModel(id);
        }
        Paint(*view);
        CheckInside(*view);
    }
    // The engine publishes a shorter curve than the one loaded.
    std::vector<std::uint8_t>& curve = parameters.Parameter(kCurve).mData;
    curve.resize(curve.size() / 2);
    for (const char* name : {"View", "Editor"})
    {
        auto* view = dynamic_cast<CurveSmallView*>(builder.Find(name));
        view->UpdateViewFromModel(kCurve);
        view->UpdateViewFromModel(kRemanence);
        Paint(*view);
        CheckInside(*view);
    }
    return 0;
}
