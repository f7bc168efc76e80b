// The editor's sample widgets over the parameter actions' real samples manager: the sample
// loader stores chosen files through it, the popup of missing samples shows what it cannot find
// and locates it, and the loader's clear slots empty what a removed folder held.

#include "Samples/SampleLoader.h"
#include "Samples/SampleWidgets.h"
#include "SamplesTestSupport.h"
#include "ScriptedFileChooser.h"
#include "SignalRecorder.h"
#include "TestParameterController.h"
#include "TestUiBuilder.h"
#include "TestXDisplay.h"
#include "dialogs/input/InputPopupWidgets.h"
#include "dialogs/input/SampleMissingPopup.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/dialogs/DialogWidgets.h"
#include "widgets/frame/FrameWidgets.h"
#include "widgets/frame/buttons/IButton.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace Kestavo::ZuzevuvEda::Testing
{
namespace
{
using JuceKestavoLib::SampleLoader;
using JuceKestavoLib::SampleMissingPopup;
using TestSupport::SlotOf;

class SamplesEditorTest : public SamplesTest
{
protected:
    void SetUp() override
    {
        SamplesTest::SetUp();
        ASSERT_EQ(ReadSamples(kTwoSamples), "");
        for (const char* name : {"Sample A", "Sample B"})
        {
            TestSupport::TestParameter& parameter =
                mModel.AddParameter(static_cast<int32_t>(SlotId(name)), name);
            parameter.mIsData = true;
        }
        mRoot.setBounds(0, 0, 1200, 800);
        mBuilder = std::make_unique<TestSupport::TestUiBuilder>(mRoot);
        JuceKestavoLib::RegisterFrameWidgets(mBuilder->GetCreatorCatalogue());
        JuceKestavoLib::RegisterBasicWidgets(mBuilder->GetCreatorCatalogue());
        JuceKestavoLib::RegisterDialogWidgets(mBuilder->GetCreatorCatalogue());
        JuceKestavoLib::RegisterSampleWidgets(mBuilder->GetCreatorCatalogue());
        JuceKestavoLib::RegisterInputPopupWidgets(mBuilder->GetCreatorCatalogue());
        mBuilder->SetParameterModel(mModel);
        mBuilder->GetShared().SetSamplesManager(Manager());
        mBuilder->Build(R"(<gui>
            <message-popup title="MessagePopup" x="50" y="50" w="400" h="200">
              <label title="MessagePopup Title" x="20" y="10" w="360" h="30"/>
              <label title="MessagePopup Message" x="20" y="50" w="360" h="30"/>
              <ibutton title="MessagePopup Buttons 1" x="280" y="150" w="100" h="30"/>
            </message-popup>
            <sampleloader title="Loader" x="0" y="0" w="100" h="30" param="Sample A"/>
            <sample-missing-popup title="SampleMissingPopup" x="0" y="0" w="1200" h="400">
              <component title="SampleMissingPopup Top" x="0" y="0" w="1200" h="120"/>
              <component title="SampleMissingPopup Bottom" x="0" y="160" w="1200" h="240"/>
              <ibutton title="SampleMissingPopup Ok Button" x="500" y="200" w="200" h="40"/>
            </sample-missing-popup></gui>)");
        Popup().SetFileChooserRunner(mChooser.Runner());
        mBuilder->GetSampleMissingPopup()->RegisterManager(Manager());
        Manager()->RefreshAllSamples();
    }

    void TearDown() override
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        SamplesTest::TearDown();
    }

    SampleLoader& Loader() { return dynamic_cast<SampleLoader&>(*mBuilder->Find("Loader")); }

    SampleMissingPopup& Popup()
    {
        return dynamic_cast<SampleMissingPopup&>(*mBuilder->Find("SampleMissingPopup"));
    }

    void Send(const std::string& slot, const std::string& text)
    {
        SlotOf<void(const std::string&)>(Loader(), slot)(text);
    }

    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TestParameterControllerGenerator mModel;
    JuceKestavoLib::DeclarativeUI::SmartComponent mRoot{"Root"};
    std::unique_ptr<TestSupport::TestUiBuilder> mBuilder;
    TestSupport::ScriptedFileChooser mChooser;
};

TEST_F(SamplesEditorTest, AChosenFileIsStoredTheMissingOneLocatedAndARemovedFolderCleared)
{
    EXPECT_FALSE(Popup().isVisible()) << "empty samples are not missing";

    // A file that exists: stored relative to the samples folder, nothing missing.
    const std::string pad = Sample("Pads/pad.wav");
    Send("FileSelected", pad);
    EXPECT_EQ(RecordOf("Sample A").GetPath(), "Pads/pad.wav");
    EXPECT_EQ(RecordOf("Sample A").folderIndex, 0);
    EXPECT_EQ(PathText("Path A"), pad);
    EXPECT_EQ(Loader().GetErrorText(), "");
    EXPECT_FALSE(Popup().isVisible());

    // A file that went away before it was chosen: stored, and reported missing at the next
    // refresh of every sample (as after a preset load), to the popup and the loader alike. The
    // manager tells its listeners nothing of its own stores.
    const std::string gone = (mSamples / "Pads" / "gone.wav").string();
    Send("FileSelected", gone);
    EXPECT_EQ(RecordOf("Sample A").GetPath(), "Pads/gone.wav");
    EXPECT_FALSE(Popup().isVisible());
    Manager()->RefreshAllSamples();
    EXPECT_EQ(Loader().GetErrorText(), "Error");
    EXPECT_TRUE(Popup().isVisible());
    ASSERT_EQ(Popup().GetEntries().size(), 1u);
    EXPECT_EQ(Popup().GetEntries()[0].mParamId, static_cast<int32_t>(SlotId("Sample A")));

    // Located through the popup's dialog: stored, the row gone, the popup closed.
    const std::string found = Sample("Strings/found.wav");
    mChooser.Answer({juce::File(found)});
    Popup().LocateSample(Popup().GetEntries()[0].mParamId, Popup().GetEntries()[0].mPath);
    ASSERT_EQ(mChooser.Requests().size(), 1u);
    EXPECT_EQ(mChooser.Requests()[0].title, "Locate Sample gone.wav");
    EXPECT_EQ(mChooser.Requests()[0].filter, "*.wav;*.aif");
    EXPECT_EQ(RecordOf("Sample A").GetPath(), "Strings/found.wav");
    EXPECT_TRUE(Popup().GetEntries().empty()) << "the popup reports the store itself";
    EXPECT_FALSE(Popup().isVisible());
    Manager()->RefreshAllSamples();
    EXPECT_EQ(Loader().GetErrorText(), "");

    // The folder removed elsewhere: the loader's clear slot empties the sample stored in it,
    // and leaves a neighbour folder's name alone.
    Send("ClearIfMatchAnyFolder", (mSamples / "String").string());
    EXPECT_EQ(RecordOf("Sample A").GetPath(), "Strings/found.wav");
    std::filesystem::remove_all(mSamples / "Strings");
    Send("ClearIfMatchAnyFolder", (mSamples / "Strings").string());
    EXPECT_EQ(RecordOf("Sample A").GetPath(), "");
    EXPECT_EQ(PathText("Path A"), "");
    EXPECT_EQ(Loader().GetErrorText(), "");
    EXPECT_FALSE(Popup().isVisible());
}
} // namespace
} // namespace Kestavo::ZuzevuvEda::Testing
