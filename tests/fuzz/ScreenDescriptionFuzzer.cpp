// A keyboard's screen description (a file the user may edit): any bytes built as one under a
// root, with the tags the plug-in itself registers. Whatever the input, the build ends with an
// answer or a refusal, and the half-built tree and its context are released whole.

#include "FuzzSupport.h"
#include "Midi/Controllers/SysexComponent.h"
#include "Midi/Controllers/SysexShared.h"
#include "Midi/Controllers/SysexUIBuilder.h"
#include "Midi/OutputHWManager.h"

#include <juce_events/juce_events.h>
#include <string>

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Veltrane::Fuzz::DropLogMessages();
    // The components' timers need a message manager, for the whole process.
    static juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    OutputHWManager manager(nullptr, nullptr);
    SysexComponent root("Keyboard");
    {
        // The context goes first, as the manager releases them.
        SysexShared shared(&manager, nullptr, &root);
        try
        {
            SysexUIBuilder::BuildSysexBrowserFromXML(
                shared, std::string(reinterpret_cast<const char*>(data), size), "fuzz");
        }
        catch (const std::exception&)
        {
        }
        VELTRANE_FUZZ_CHECK(shared.GetComponents().size() <=
                            static_cast<size_t>(SysexUIBuilder::kMaxExpansions));
    }
    return 0;
}
