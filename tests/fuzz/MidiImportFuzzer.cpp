// The free piano roll's "loadfile": any bytes as a Standard MIDI File on disk, imported into a
// roll of 32 steps over the rows 36 .. 83 under a GUI with its shared message popup. Whatever the
// file, the import ends with the notes it read within the roll's limits (at most 1024, sorted by
// start, inside the steps and rows, velocities 1 .. 127) and written as they are, or with the
// notes it had and an Error in the popup.

#include "CException.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "FuzzSupport.h"
#include "TestParameterController.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "widgets/dialogs/DialogWidgets.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/keyboards/FreePianoRoll.h"
#include "widgets/keyboards/KeyboardWidgets.h"

#include <cstring>
#include <juce_gui_basics/juce_gui_basics.h>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;

namespace
{
// The id is repeated as param="3" in the markup below, which is plain text, so the two must be
// changed together.
constexpr int32_t kNotes = 3;
constexpr int kSteps = 32;
constexpr int kLowest = 36;
// The top is exclusive: 36 plus the 48 rows of the markup gives 84, so 83 is the highest row a
// note may be drawn on.
constexpr int kTop = 84;

constexpr const char* kWidgets = R"(<gui>
  <freepianoroll title="Roll" x="0" y="0" w="320" h="240" rows-count="48" min-midi-note="36"
      track-max-length="32"><multiple_params param="3" title="Data"/></freepianoroll>
  <message-popup title="MessagePopup" x="0" y="0" w="300" h="200">
    <smartcomponent title="MessagePopup Title" x="40" y="0" w="200" h="30"/>
    <smartcomponent title="MessagePopup Message" x="20" y="50" w="260" h="40"/>
  </message-popup></gui>)";

struct Process
{
    // The parameter, the widget creators and the generator are in place before Build runs, because
    // the markup refers to them.
    Process()
    {
        TestSupport::TestParameter& notes = mParameters.AddParameter(kNotes, "Notes");
        notes.mDataLength = static_cast<int32_t>(FreePianoRoll1024::kImageSize);
        notes.mIsData = true;
        mRoot.setBounds(0, 0, 400, 300);
        RegisterKeyboardWidgets(mBuilder.GetCreatorCatalogue());
        RegisterDialogWidgets(mBuilder.GetCreatorCatalogue());
        mBuilder.SetParameterControllerGenerator(&mParameters);
        mBuilder.Build(kWidgets);
        mRoll = dynamic_cast<FreePianoRoll1024*>(mBuilder.Find("Roll"));
        mPopup = dynamic_cast<MessagePopup*>(mBuilder.Find("MessagePopup"));
        VELTRANE_FUZZ_CHECK(mRoll != nullptr && mPopup != nullptr);
    }

    // Members are built in this order and destroyed in reverse, so JUCE is up before the first
    // component exists and outlives the last. The builder holds on to the root, which therefore
    // precedes it.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TestParameterControllerGenerator mParameters;
    DeclarativeUI::SmartComponent mRoot{"Root"};
    TestSupport::TestUiBuilder mBuilder{mRoot};
    FreePianoRoll1024* mRoll = nullptr;
    MessagePopup* mPopup = nullptr;
};

// One widget tree serves all inputs, so what one import leaves behind is still there for the next;
// each run first resets the notes and the popup.
Process* gProcess = nullptr;

// Reads the note count from the first four bytes of the parameter's data, in the machine's byte
// order: 02 00 00 00 is 2 on a little-endian one. Data shorter than that counts as 0.
uint32_t WrittenCount()
{
    const std::vector<uint8_t>& image = gProcess->mParameters.Parameter(kNotes).mData;
    uint32_t count = 0;
    if (image.size() >= 4)
    {
        std::memcpy(&count, image.data(), sizeof count);
    }
    return count;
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
    FreePianoRoll1024& roll = *gProcess->mRoll;
    // One note to lose or keep.
    FreePianoRollNoteTable& held = roll.GetCurrentNotes();
    // This is a reference to the table the roll hands out, so the edits happen in place. Entries
    // from index 1 on keep what an earlier import put there; the count of 1 excludes them.
    held.count = 1;
    held.notes[0] = PianoRollNote{};
    held.notes[0].start = 1.0f;
    held.notes[0].length = 1.0f;
    held.notes[0].pitch = held.notes[0].drawnPitch = 60;
    held.notes[0].velocity = 100;
    roll.SetNotes(held);
    // Visibility is the sign of a refused import further down, so a popup left open by the
    // previous input would be mistaken for a new refusal.
    gProcess->mPopup->setVisible(false);

    const std::string path = Veltrane::Fuzz::WriteScratchFile("input.mid", data, size);
    roll.LoadMidiFile(path);

    const FreePianoRollNoteTable& notes = roll.GetCurrentNotes();
    VELTRANE_FUZZ_CHECK(notes.count <= 1024);
    if (gProcess->mPopup->isVisible())
    {
        // An import that emptied or partly filled the roll before failing is caught here, since
        // the held note at pitch 60 must be the sole one left.
        VELTRANE_FUZZ_CHECK(notes.count == 1 && notes.notes[0].pitch == 60);
        VELTRANE_FUZZ_CHECK(gProcess->mPopup->GetTitle()->GetText() == "Error");
        return 0;
    }
    // Compares the count in the parameter's data with the roll's, so an import that changed the
    // roll without writing it out is noticed unless both counts agree.
    VELTRANE_FUZZ_CHECK(WrittenCount() == notes.count);
    for (std::size_t index = 0; index < notes.GetUsedCount(); ++index)
    {
        const PianoRollNote& note = notes.notes[index];
        VELTRANE_FUZZ_CHECK(note.start >= 0.0f && note.length > 0.0f);
        // A note may end exactly on the last step: start 31.5 with length 0.5 gives 32 and passes,
        // length 1 gives 32.5 and fails. NaN fails as well, because comparisons with it are false.
        VELTRANE_FUZZ_CHECK(note.start + note.length <= static_cast<float>(kSteps));
        VELTRANE_FUZZ_CHECK(note.drawnPitch >= kLowest && note.drawnPitch < kTop);
        VELTRANE_FUZZ_CHECK(note.velocity >= 1 && note.velocity <= 127);
        VELTRANE_FUZZ_CHECK(note.channel >= 1 && note.channel <= 16);
        // The test for index 0 comes first so that index - 1 cannot wrap around. Equal starts
        // pass, as the notes of a chord have them.
        VELTRANE_FUZZ_CHECK(index == 0 || notes.notes[index - 1].start <= note.start);
    }
    return 0;
}
