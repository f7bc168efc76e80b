// The text box's numbers and commits: any bytes as what a user types or pastes. The number reader
// of decimal and hexadecimal boxes must give a number that its writer writes and reads back the
// same; the input committed in text boxes of every data type, built through the real UI builder,
// must leave a box text that is valid UTF-8, and in a number box a number as written; the input
// pasted as JUCE pastes another client's text must reach the box as valid UTF-8.

#include "CException.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "FuzzSupport.h"
#include "PathTools.h"
#include "TestParameterController.h"
#include "TestUiBuilder.h"
#include "Utf8Text.h"
#include "lookandfeel/JuceText.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/basic/TextBox.h"
#include "widgets/frame/FrameWidgets.h"

#include <algorithm>
#include <juce_gui_basics/juce_gui_basics.h>
#include <string>

using namespace Kestavo;
using namespace Kestavo::JuceKestavoLib;

namespace
{
struct Box
{
    const char* mName;
    const char* mType;
};

constexpr Box kBoxes[] = {{"Dec", "dec"},
                          {"Hex", "hex"},
                          {"String", "string"},
                          {"Filename", "filename"},
                          {"Limited", "limited-string"}};

struct Process
{
    Process()
        : mBuilder(mRoot)
    {
        mRoot.setBounds(0, 0, 300, 300);
        RegisterFrameWidgets(mBuilder.GetCreatorCatalogue());
        RegisterBasicWidgets(mBuilder.GetCreatorCatalogue());
        mBuilder.SetParameterControllerGenerator(&mParameters);
        std::string xml = "<gui>";
        int y = 0;
        for (const Box& box : kBoxes)
        {
            xml += std::string("<textbox title=\"") + box.mName + "\" x=\"0\" y=\"" +
                   std::to_string(y) + "\" w=\"200\" h=\"30\" editable=\"1\" " +
                   "immediate-text-update=\"0\" max-length=\"40\" data-type=\"" + box.mType +
                   "\"/>";
            y += 40;
        }
        mBuilder.Build(xml + "</gui>");
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TestParameterControllerGenerator mParameters;
    DeclarativeUI::SmartComponent mRoot{"Root"};
    TestSupport::TestUiBuilder mBuilder;
};

Process* gProcess = nullptr;

void CheckNumber(std::string_view text, bool hex)
{
    const TextBoxNumber read = ReadTextBoxNumber(text, hex);
    if (!read.mHasDigits)
    {
        return;
    }
    const std::string written = WriteTextBoxNumber(read.mValue, hex);
    const TextBoxNumber again = ReadTextBoxNumber(written, hex);
    VELTRANE_FUZZ_CHECK(again.mHasDigits && !again.mTooBig && again.mValue == read.mValue);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Veltrane::Fuzz::DropLogMessages();
    Veltrane::Fuzz::UseScratchDataRoot();
    gProcess = new Process();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckNumber(text, false);
    CheckNumber(text, true);
    for (const Box& box : kBoxes)
    {
        auto* found = dynamic_cast<TextBox*>(gProcess->mBuilder.Find(box.mName));
        VELTRANE_FUZZ_CHECK(found != nullptr);
        // Typed into the editor and committed, as Return does; then set by the program.
        found->GetEditor().setText(ToJuceString(text), false);
        found->CommitText();
        const std::string committed = found->GetBoxText();
        VELTRANE_FUZZ_CHECK(IsValidUtf8(committed));
        const bool number =
            std::string_view(box.mType) == "dec" || std::string_view(box.mType) == "hex";
        if (number && !committed.empty())
        {
            const bool hex = std::string_view(box.mType) == "hex";
            const TextBoxNumber read = ReadTextBoxNumber(committed, hex);
            VELTRANE_FUZZ_CHECK(read.mHasDigits &&
                                WriteTextBoxNumber(read.mValue, hex) == committed);
        }
        found->SetText(text);
        VELTRANE_FUZZ_CHECK(IsValidUtf8(found->GetBoxText()));
        // Pasted from another X client: JUCE reads the clipboard's UTF8_STRING with
        // fromUTF8(data, n), which keeps the bytes as they are, and inserts it through the box's
        // input filter, which must make it valid before JUCE's own operations run on it.
        found->GetEditor().setText({}, false);
        found->GetEditor().insertTextAtCaret(juce::String::fromUTF8(
            text.data(), static_cast<int>(std::min<std::size_t>(text.size(), 1u << 20))));
        VELTRANE_FUZZ_CHECK(IsValidUtf8(found->GetEditor().getText().toStdString()));
        found->CommitText();
        VELTRANE_FUZZ_CHECK(IsValidUtf8(found->GetBoxText()));
    }
    return 0;
}
