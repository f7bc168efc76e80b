// The free piano roll and its velocity lane and range strip with attributes from the input (the
// text of the roll's element after its title, place and size, shared by its companions): what
// builds paints, however many steps "track-max-length" gives (up to 2^31 - 1), in time bounded
// by the widgets' pixels rather than by their steps.

#include "CException.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "FuzzSupport.h"
#include "TestParameterController.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "widgets/keyboards/FreePianoRoll.h"
#include "widgets/keyboards/KeyboardWidgets.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <string>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;

namespace
{
constexpr int32_t kNotes = 3;

struct Process
{
    Process()
    {
        TestSupport::TestParameter& notes = mParameters.AddParameter(kNotes, "Notes");
        notes.mDataLength = static_cast<int32_t>(FreePianoRoll1024::kImageSize);
        notes.mIsData = true;
        for (const int32_t id : {4, 5, 6})
        {
            mParameters.AddParameter(id, "Lane" + std::to_string(id));
        }
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TestParameterControllerGenerator mParameters;
};

Process* gProcess = nullptr;

/** The three widgets, each with the input's attributes. */
std::string Gui(const std::string& attributes)
{
    return R"(<gui>
  <freepianoroll-rangedisplay title="Strip" x="0" y="0" w="320" h="16" free-piano-roll="Roll" )" +
           attributes + R"(/>
  <freepianoroll title="Roll" x="0" y="16" w="320" h="160" )" +
           attributes +
           R"(><multiple_params param="3" title="Data"/></freepianoroll>
  <freevelocityroll title="Lane" x="0" y="180" w="320" h="60" free-piano-roll="Roll" )" +
           attributes + R"(>
    <multiple_params title="IsRunning" param="4"/>
    <multiple_params title="CurentPosition" param="5"/>
    <multiple_params title="TrackLength" param="6"/>
  </freevelocityroll></gui>)";
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    (void)TestSupport::PrepareTestDisplay();
    Veltrane::Fuzz::DropLogMessages();
    gProcess = new Process();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DeclarativeUI::SmartComponent root("Root");
    root.setBounds(0, 0, 320, 240);
    TestSupport::TestUiBuilder builder(root);
    RegisterKeyboardWidgets(builder.GetCreatorCatalogue());
    builder.SetParameterControllerGenerator(&gProcess->mParameters);
    try
    {
        builder.Build(Gui(std::string(reinterpret_cast<const char*>(data), size)));
    }
    catch (const std::exception&)
    {
        return 0;
    }
    juce::Image image(juce::Image::ARGB, 320, 240, true);
    juce::Graphics g(image);
    root.paintEntireComponent(g, false);
    return 0;
}
