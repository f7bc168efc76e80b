// A text for a keyboard's screen (a preset or bank name, a value text of an output action): the
// input's bytes through every builder and executor that puts a text into a system-exclusive
// message. Whatever the text, each message is one F0 .. F7 with no byte of 0x80 or more between:
// the port ends a message at the first F7 and would play what follows as commands of their own.

#include "FuzzSupport.h"
#include "Midi/HardwareScreenEncoding.h"
#include "Midi/OutputActionExecutors.h"
#include "Midi/OutputMidiManager.h"
#include "RecordingMidiPort.h"

#include <juce_events/juce_events.h>
#include <memory>
#include <string>
#include <vector>

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;

namespace
{
/** One message of the hardware: F0, then bytes below 0x80, then F7. */
void CheckMessage(const MidiBytes& bytes)
{
    VELTRANE_FUZZ_CHECK(bytes.size() >= 2 && bytes.front() == 0xF0 && bytes.back() == 0xF7);
    for (std::size_t index = 1; index + 1 < bytes.size(); ++index)
        VELTRANE_FUZZ_CHECK(bytes[index] < 0x80);
}

/** A payload a text builder made: every byte below 0x80. */
void CheckPayload(const MidiBytes& bytes)
{
    for (const uint8_t byte : bytes)
        VELTRANE_FUZZ_CHECK(byte < 0x80);
}

struct Process
{
    Process()
    {
        Veltrane::Fuzz::UseScratchDataRoot();
        ::setenv("XDG_DATA_DIRS", Veltrane::Fuzz::ScratchFolder().c_str(), 1);
        mManager = std::make_unique<OutputMidiManager>(nullptr);
        mPort = mFactory.OpenPortByIndex(0);
    }

    juce::ScopedJuceInitialiser_GUI mJuce;
    TestSupport::RecordingMidiOutputPortFactory mFactory;
    std::unique_ptr<OutputMidiManager> mManager;
    std::unique_ptr<IMidiOutputPort> mPort;
};

Process* gProcess = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Veltrane::Fuzz::DropLogMessages();
    gProcess = new Process();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckMessage(BuildTextMessage(0x16, text, 1, 3));
    CheckMessage(BuildTextMessage(0x60, text, 1, -1));
    CheckMessage(BuildColorMessage(text, 3, 1));
    CheckPayload(EncodeTitledText(1, text));
    CheckPayload(EncodeButtonLabels({{{text, 1, 2}, {text, 3, 4}, {text, 5, 6}, {text, 7, 8}}}));
    for (const char character : CenterText(text, 16))
        VELTRANE_FUZZ_CHECK(static_cast<unsigned char>(character) < 0x80);

    // The executors, as a controller's output actions run them: the screen's text, the colour
    // texts in both forms and the third protocol's text.
    OutputAction action;
    action.mItemId = 3;
    action.mValueTexts = {text};
    const ParamValue value(data, size);
    gProcess->mFactory.Clear();
    OutputActionExecutors::DisplayString(*gProcess->mPort, action, value, *gProcess->mManager);
    OutputActionExecutors::LcdText(*gProcess->mPort, action, value, *gProcess->mManager);
    OutputActionExecutors::SetLedColorStringText(*gProcess->mPort, action, ParamValue(0.0f),
                                                 *gProcess->mManager);
    OutputActionExecutors::SetLedColorStringColour(*gProcess->mPort, action, ParamValue(0.0f),
                                                   *gProcess->mManager);
    for (const std::vector<uint8_t>& message : gProcess->mFactory.SentMessages())
        CheckMessage(message);
    return 0;
}
