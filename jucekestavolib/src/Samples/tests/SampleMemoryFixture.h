/*
 * Builds sample memories and viewers from GUI text over a test parameter model and lets a test
 * watch what they do. Build makes one fresh builder, gives it the shared section first and the
 * popup with the visible components second. A test then pushes a path in with SetPath and reads
 * the effect through Memory, PopupMessage, a RecordingListener or the strings that RecordHasSample
 * collects. The helpers share one builder, root and model, so Memory and PopupMessage need a Build
 * before them, and a reference obtained from the builder should not be used after the next Build.
 */
#pragma once

#include "DeclarativeUI/builder/ISampleMemory.h"
#include "SampleViewerFixture.h"
#include "Samples/MultiSampleMemory.h"
#include "Samples/SampleViewer.h"
#include "widgets/basic/BasicWidgets.h"
#include "widgets/dialogs/DialogWidgets.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/FrameWidgets.h"

#include <boost/any.hpp>

namespace Kestavo::SamplesTest
{
/** The sample widgets with the message popup's widgets; shared components built from text. */
class MemoryUiBuilder : public SampleUiBuilder
{
public:
    MemoryUiBuilder(JuceKestavoLib::DeclarativeUI::SmartComponent& root,
                    TestSupport::TestParameterControllerGenerator& model)
        : SampleUiBuilder(root, model)
    {
        // The base constructor has already put the sample widgets into this catalogue. These three
        // calls add the others before any text is built, because the fixture's popup text uses
        // message-popup, label and ibutton.
        JuceKestavoLib::RegisterFrameWidgets(GetCreatorCatalogue());
        JuceKestavoLib::RegisterBasicWidgets(GetCreatorCatalogue());
        JuceKestavoLib::RegisterDialogWidgets(GetCreatorCatalogue());
    }

    /** The elements of a "sharedcomponents" section; throws what the builder throws. */
    void BuildShared(const std::string& elements)
    {
        // The elements are wrapped so that the parsed document has one root node, which is the
        // node handed to the builder.
        mSharedDocuments.push_back(
            ParseXmlString("<sharedcomponents>" + elements + "</sharedcomponents>"));
        BuildSharedComponentsNode(mSharedDocuments.back()->mFirstNode);
    }

private:
    // Keeps the parsed text for as long as the builder lives. A document held by pointer also
    // keeps its address when a second BuildShared makes the vector grow.
    std::vector<std::unique_ptr<XmlDocument>> mSharedDocuments;
};

/** A listener that records what its memory tells it. */
struct RecordingListener : JuceKestavoLib::MultiSampleMemory::Listener
{
    using Listener::Listener;

    // Slots are kept in the order of arrival, repeats included, so a test can check both the order
    // and the number of notifications.
    void OnSampleChanged(int64_t slot) override { mChanged.push_back(slot); }

    void OnMemoryDeleted() override { ++mDeleted; }

    std::vector<int64_t> mChanged;
    int mDeleted = 0;
};

/**
 * Four data parameters PATH1 .. PATH4 (ids 11 .. 14, 1024 bytes), the numeric SEL (20) and NUM
 * (21), a message popup "MessagePopup" in the root, the memories and viewers built from text.
 */
class SampleMemoryFixture : public ::testing::Test
{
protected:
    static constexpr int32_t kSelectedId = 20;
    static constexpr int32_t kNumberId = 21;

    SampleMemoryFixture()
    {
        // Wide enough for the popup, which covers x 50 to 450 and y 50 to 250.
        mRoot.setSize(600, 400);
        for (int32_t i = 1; i <= 4; ++i)
        {
            TestSupport::TestParameter& path =
                mModel.AddParameter(10 + i, "PATH" + std::to_string(i));
            path.mIsData = true;
            path.mIsFilePath = true;
            path.mDataLength = 1024;
        }
        mModel.AddParameter(kSelectedId, "SEL");
        mModel.AddParameter(kNumberId, "NUM");
    }

    ~SampleMemoryFixture() override
    {
        // This body runs before the members are destroyed, so the builder and the widgets under
        // the root go while the model and the JUCE initialiser still exist.
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
    }

    // Text for the first count slots of a memory, numbered from 1: Slots(2) binds sample-path-1 to
    // PATH1 and sample-path-2 to PATH2. The fixture's model holds PATH1 to PATH4, so a count above
    // 4 names parameters it has not added.
    static std::string Slots(int count)
    {
        std::string text;
        for (int i = 1; i <= count; ++i)
        {
            text += R"(<multiple_params title="sample-path-)" + std::to_string(i) +
                    R"(" param="PATH)" + std::to_string(i) + R"("/>)";
        }
        return text;
    }

    // The popup's parts carry titles that start with the popup's own title. One button is enough
    // for the tests' messages to be shown and read.
    static std::string Popup()
    {
        return R"(<message-popup title="MessagePopup" x="50" y="50" w="400" h="200">)"
               R"(<label title="MessagePopup Title" x="20" y="10" w="360" h="30"/>)"
               R"(<label title="MessagePopup Message" x="20" y="50" w="360" h="30"/>)"
               R"(<ibutton title="MessagePopup Buttons 1" x="280" y="150" w="100" h="30"/>)"
               R"(</message-popup>)";
    }

    /** A fresh builder: the shared elements, then the popup and the components. */
    void Build(const std::string& shared, const std::string& components = {})
    {
        mBuilder.reset();
        mRoot.DeleteAllSmartChildren();
        mBuilder = std::make_unique<MemoryUiBuilder>(mRoot, mModel);
        // The shared section has to come first: components such as the viewers refer to a memory
        // by its memory-index, and that memory is declared here.
        mBuilder->BuildShared(shared);
        mBuilder->Build("<gui>" + Popup() + components + "</gui>");
    }

    /** The text of what Build throws; empty when it builds. */
    std::string BuildError(const std::string& shared, const std::string& components = {})
    {
        // A failed Build leaves a half-filled builder behind; the next Build drops it together
        // with the root's children.
        try
        {
            Build(shared, components);
        }
        catch (const std::exception& error)
        {
            return error.what();
        }
        return {};
    }

    // The index is the position in the builder's list, starting at 0, and not the memory-index
    // written in the text. A wrong position or another kind of memory ends in an exception, which
    // fails the test with a reason instead of a crash.
    JuceKestavoLib::MultiSampleMemory& Memory(size_t index = 0)
    {
        const auto& memories = mBuilder->GetSampleMemories();
        if (index >= memories.size())
        {
            throw std::runtime_error("no memory");
        }
        auto* memory = dynamic_cast<JuceKestavoLib::MultiSampleMemory*>(memories[index].get());
        if (memory == nullptr)
        {
            throw std::runtime_error("not a sample memory");
        }
        return *memory;
    }

    // The unnamed bool is not read. It tells this overload apart from the static Popup(), which
    // returns the XML text. A widget of another type under that title makes the reference cast
    // throw std::bad_cast.
    JuceKestavoLib::MessagePopup& Popup(bool)
    {
        return dynamic_cast<JuceKestavoLib::MessagePopup&>(*mBuilder->Find("MessagePopup"));
    }

    std::string PopupMessage() { return Popup(true).GetMessage()->GetText(); }

    /** The path bytes written into the parameter, told to the memory as a parameter change. */
    static void SetPath(JuceKestavoLib::MultiSampleMemory& memory, int32_t id,
                        const std::string& bytes)
    {
        // The size is that of the string without its terminating zero, so an empty string arrives
        // as zero bytes.
        memory.SetValueFromData(id, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                true);
    }

    /** Records "HasSampleInSlot" as "slot:has". */
    void RecordHasSample(JuceKestavoLib::MultiSampleMemory& memory)
    {
        JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
        // ASSERT_TRUE leaves this helper but not the calling test, so a missing signal shows up as
        // a failure here and as an empty mHasSample later.
        ASSERT_TRUE(memory.GetSignal("HasSampleInSlot", entry));
        // The entry holds a pointer to the signal inside a boost::any. The cast must name exactly
        // the stored type; any other signature throws boost::bad_any_cast.
        boost::any_cast<boost::signals2::signal<void(int, int)>*>(entry.value)
            ->connect([this](int slot, int has)
                      { mHasSample.push_back(std::to_string(slot) + ":" + std::to_string(has)); });
    }

    std::string Tone(const std::string& name, int channels, int64_t frames, int rate = 44100,
                     int format = SF_FORMAT_WAV | SF_FORMAT_FLOAT)
    {
        // Channel 0 swings to 0.5 and the others to 0.25 with the sign turned round, so swapped or
        // mixed channels can be told apart. At 0.05 radians per frame one cycle takes about 126
        // frames.
        return WriteSound(mFolder, name, channels, frames, rate, format,
                          [](int64_t f, int c)
                          { return (c == 0 ? 0.5f : -0.25f) * std::sin(0.05f * f); });
    }

    // Declared first, so JUCE is initialised before the components below are made and shut down
    // after they are gone.
    juce::ScopedJuceInitialiser_GUI mGui;
    TestSupport::TestParameterControllerGenerator mModel;
    SmartTest::TestRootView mRoot;
    std::unique_ptr<MemoryUiBuilder> mBuilder;
    TestSupport::TempFolder mFolder;
    TestSupport::LogCapture mLog;
    std::vector<std::string> mHasSample;
};
} // namespace Kestavo::SamplesTest
