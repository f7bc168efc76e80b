// The sample memories built from GUI XML over the test model's data parameters: the slot scan
// and its errors, files written with libsndfile loaded into the slots (duration limit, the
// shortest kept length, missing, corrupt and odd files), the listeners and "HasSampleInSlot",
// the swappable kind's selected slot and the listen-slot reader.
#include "SampleMemoryFixture.h"

#include <fstream>
#include <gmock/gmock.h>
#include <sys/stat.h>

namespace Kestavo::SamplesTest
{
namespace
{
using JuceKestavoLib::MultiSampleMemory;
using JuceKestavoLib::SampleRecord;
using JuceKestavoLib::SwappableSampleMemory;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The opening tag is left without its closing bracket so that a test can append further
// attributes, such as max-duration.
constexpr const char* kMulti = R"(<multi_sample_memory title="Mem" memory-index="3")";
constexpr const char* kSwap = R"(<swappable_sample_memory title="Swap" memory-index="4")";
// The end of the message for files that cannot be opened; the tests put the fixed beginning and
// the path in front.
const std::string kUnreadable = ". The file may be missing or is not a valid audio file.";

using MultiSampleMemoryTest = SampleMemoryFixture;

// The scan wants the next number each time: path 1 fits, "other" is passed over, path 3 comes
// while 2 is due and is dropped, then path 2 fits. Two slots remain, holding parameters 11 and 12.
TEST_F(MultiSampleMemoryTest, SlotsFollowTheNumbersInDeclarationOrder)
{
    Build(std::string(kMulti) + R"(>)"
                                R"(<multiple_params title="sample-path-1" param="PATH1"/>)"
                                R"(<multiple_params title="other" param="NUM"/>)"
                                R"(<multiple_params title="sample-path-3" param="PATH3"/>)"
                                R"(<multiple_params title="sample-path-2" param="PATH2"/>)"
                                R"(</multi_sample_memory>)");
    MultiSampleMemory& memory = Memory();
    EXPECT_THAT(memory.GetSlotIds(), ElementsAre(11, 12));
    EXPECT_EQ(memory.GetMemoryName(), "Mem");
    EXPECT_EQ(memory.GetMemoryIndex(), 3);
    // The limit when max-duration is not given: one minute.
    EXPECT_EQ(memory.GetMaxDurationMs(), 60000u);
    EXPECT_EQ(memory.GetMemorySignals(), &mBuilder->GetShared().GetSignalsByName("Mem"));
    EXPECT_TRUE(memory.IsSlotEmpty(1));
    // An index beyond the slots is not reported as empty, so a caller cannot use IsSlotEmpty alone
    // as a range check; GetSample gives null and GetSamplePath an empty string.
    EXPECT_FALSE(memory.IsSlotEmpty(2)) << "out of range";
    EXPECT_EQ(memory.GetSample(2), nullptr);
    EXPECT_EQ(memory.GetSamplePath(7), "");
    // An empty slot still has a record, with a default rate.
    EXPECT_EQ(memory.GetSample(0)->mSampleRate, 44100.0f);
}

// Each declaration breaks one rule, and the build must fail with a text that names the rule. The
// index 2147483648 is one above the largest 32-bit signed value, and "one" fails as an expression
// because the attribute is evaluated, not merely parsed as digits.
TEST_F(MultiSampleMemoryTest, DeclarationErrorsFailTheBuildWithTheirTexts)
{
    struct Case
    {
        std::string mShared;
        std::string mError;
    };

    const std::string slot = Slots(1);
    const std::vector<Case> cases{
        {std::string(kMulti) +
             R"(><multiple_params title="x" param="PATH1"/></multi_sample_memory>)",
         "MultiSampleMemory : multi_sample_memory must declare at least one sample with a "
         "multiple_params titled sample-path-N."},
        {std::string(kSwap) + R"(><multiple_params title="selected-slot" param="SEL"/>)"
                              R"(</swappable_sample_memory>)",
         "SwappableSampleMemory : swappable_sample_memory must declare at least one sample with a "
         "multiple_params titled sample-path-N."},
        {std::string(kSwap) + ">" + slot + "</swappable_sample_memory>",
         "SwappableSampleMemory : swappable_sample_memory must declare one selected slot param "
         "titled selected-slot."},
        {std::string(kMulti) + R"(><multiple_params title="sample-path-1" param="NUM"/>)"
                               R"(</multi_sample_memory>)",
         "MultiSampleMemory : sample path parameters should all be data."},
        {R"(<multi_sample_memory memory-index="1">)" + slot + "</multi_sample_memory>",
         "multi_sample_memory: Attribute (title) required not defined"},
        {R"(<multi_sample_memory title="M">)" + slot + "</multi_sample_memory>",
         "multi_sample_memory: Attribute (memory-index) required not defined"},
        {R"(<multi_sample_memory title="M" memory-index="2147483648">)" + slot +
             "</multi_sample_memory>",
         "multi_sample_memory: attribute memory-index too big: 2147483648 (max 2147483647)"},
        {R"(<multi_sample_memory title="M" memory-index="one">)" + slot + "</multi_sample_memory>",
         "in expression"},
        {R"(<multi_sample_memory title="M" memory-index="1" max-duration="-5">)" + slot +
             "</multi_sample_memory>",
         "attribute max-duration out of range"},
    };
    for (const Case& c : cases)
    {
        // Only part of the text is compared, so the builder may add context around it.
        EXPECT_THAT(BuildError(c.mShared), HasSubstr(c.mError)) << c.mShared;
    }
    // An empty error text means that the build succeeded.
    EXPECT_EQ(BuildError(std::string(kMulti) + R"( max-duration="1000000000000000">)" + slot +
                         "</multi_sample_memory>"),
              "")
        << "no upper bound: the frame cap bounds memory";
}

// 120 seconds at 8000 Hz are 960000 frames; the default limit of 60000 ms keeps 480000 of them in
// each channel.
TEST_F(MultiSampleMemoryTest, TwoMinutesOfStereoKeepSixtySecondsInBothChannels)
{
    Build(std::string(kMulti) + ">" + Slots(1) + "</multi_sample_memory>");
    MultiSampleMemory& memory = Memory();
    const std::string path =
        Tone("long.wav", 2, 8000 * 120, 8000, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    RecordHasSample(memory);
    SetPath(memory, 11, path);
    const SampleRecord* record = memory.GetSample(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->mChannels, 2);
    EXPECT_EQ(record->mSampleRate, 8000.0f);
    EXPECT_EQ(record->mFrames, 8000 * 60);
    EXPECT_EQ(record->mData[0].size(), 8000u * 60u);
    EXPECT_EQ(record->mData[1].size(), 8000u * 60u);
    // A sample of the second channel is compared with the expected tone, which would expose
    // swapped or mixed channels. The tolerance covers the 16-bit rounding of the file.
    EXPECT_NEAR(record->mData[1][100], -0.25f * std::sin(5.0f), 1e-3f);
    EXPECT_EQ(memory.GetSamplePath(0), path);
    // Entries read as slot, colon, 1 for a sample or 0 for none.
    EXPECT_THAT(mHasSample, ElementsAre("0:1"));
}

// The file holds one second, 8000 frames. 500 ms keeps 4000 of them, while "2 * 1000" shows that
// the attribute is an expression and allows 16000, more than the file has, so all 8000 stay.
TEST_F(MultiSampleMemoryTest, TheDurationLimitBoundsTheKeptFrames)
{
    struct Case
    {
        std::string mLimit;
        int64_t mFrames; // 0: refused as too short
    };

    // 1 ms keeps 8 frames, which count as 999.99994 / 8000 x 8 ms: just under the shortest.
    for (const Case& c : std::vector<Case>{
             {"500", 4000}, {"1", 0}, {"2 * 1000", 8000}, {"1000000000000000", 8000}, {"0", 0}})
    {
        SCOPED_TRACE(c.mLimit);
        Build(std::string(kMulti) + R"( max-duration=")" + c.mLimit + R"(">)" + Slots(1) +
              "</multi_sample_memory>");
        const std::string path = Tone("second.wav", 1, 8000, 8000);
        SetPath(Memory(), 11, path);
        // Refusal leaves the slot empty, since nothing was loaded before, and the popup gives the
        // reason.
        if (c.mFrames == 0)
        {
            EXPECT_TRUE(Memory().IsSlotEmpty(0));
            EXPECT_EQ(PopupMessage(), path + " length is less than 1ms.");
            continue;
        }
        EXPECT_EQ(Memory().GetSample(0)->mFrames, c.mFrames);
        EXPECT_EQ(Memory().GetSample(0)->mData[0].size(), static_cast<size_t>(c.mFrames));
    }
}

// Runs good and bad files through one slot to check what replaces the stored sample, what leaves
// it alone and which message appears.
TEST_F(MultiSampleMemoryTest, FilesAreKeptOrRefusedWithTheirMessagesInThePopup)
{
    Build(std::string(kMulti) + ">" + Slots(1) + "</multi_sample_memory>");
    MultiSampleMemory& memory = Memory();
    // 45 frames at 44100 Hz last 1.02 ms, just over the limit of 1 ms; the 40 frames of short.wav
    // last 0.91 ms and are refused.
    const std::string kept = Tone("kept.wav", 1, 45, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16);

    // A truncated copy: its header promises more than the file holds.
    std::string bytes;
    {
        // The block closes the stream as soon as its bytes are copied.
        const std::string full = Tone("full.wav", 2, 4000);
        std::ifstream in(full, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string truncated = mFolder.Write("truncated.wav", bytes.substr(0, bytes.size() / 2));
    // A header whose sample rate is 0.
    std::string zeroRate = bytes;
    // In the usual WAV layout bytes 24 .. 27 hold the sample rate and 28 .. 31 the bytes per
    // second; both become 0.
    for (size_t i = 24; i < 32; ++i)
    {
        zeroRate[i] = '\0';
    }

    struct Case
    {
        std::string mPath;
        std::string mMessage; // empty: kept
        int32_t mChannels;
    };

    const std::vector<Case> cases{
        {Tone("short.wav", 1, 40, 44100, SF_FORMAT_WAV | SF_FORMAT_PCM_16),
         " length is less than 1ms.", 0},
        {kept, "", 1},
        {Tone("stereo.wav", 2, 45), "", 2},
        {Tone("three.wav", 3, 4410), " length is less than 1ms.", 0},
        {mFolder.File("missing.wav"), kUnreadable, 0},
        {mFolder.Write("garbage.wav", std::string(4096, '\x5a')), kUnreadable, 0},
        {mFolder.Write("zero.wav", zeroRate), kUnreadable, 0},
        {mFolder.Path().string(), kUnreadable, 0},
        {truncated, "", 2},
    };
    for (const Case& c : cases)
    {
        // Each case starts from the kept mono sample.
        SetPath(memory, 11, kept);
        ASSERT_EQ(memory.GetSample(0)->mChannels, 1);
        // Hidden again so that a visible popup can only come from the path set next.
        Popup(true).HideComponent();
        SetPath(memory, 11, c.mPath);
        const SampleRecord& record = *memory.GetSample(0);
        if (c.mMessage.empty())
        {
            EXPECT_EQ(record.mChannels, c.mChannels) << c.mPath;
            // For the truncated file this ties the frame count to the data really stored, not to
            // the promise in the header.
            EXPECT_EQ(record.mData[0].size(), static_cast<size_t>(record.mFrames)) << c.mPath;
            EXPECT_FALSE(Popup(true).isVisible()) << c.mPath;
            continue;
        }
        // An unreadable file gets a full sentence around its path, while a short one gets the path
        // followed by the reason.
        const std::string expected =
            c.mMessage == kUnreadable
                ? "An error occured when trying to load the sample " + c.mPath + kUnreadable
                : c.mPath + c.mMessage;
        EXPECT_EQ(PopupMessage(), expected);
        EXPECT_TRUE(Popup(true).isVisible()) << c.mPath;
        EXPECT_EQ(Popup(true).GetTitle()->GetText(), "Error") << c.mPath;
        // The sample and the path part ways after a refusal: the record is still the 45-frame mono
        // one, but the path is already that of the refused file.
        EXPECT_EQ(record.mChannels, 1) << "the slot keeps its previous sample: " << c.mPath;
        EXPECT_EQ(record.mFrames, 45) << c.mPath;
        EXPECT_EQ(memory.GetSamplePath(0), c.mPath);
    }
    EXPECT_TRUE(mLog.Contains("length is less than 1ms."));
}

// The byte C3 opens a two-byte UTF-8 sequence and 28 cannot continue it. The value must be dropped
// before it is stored, so the path stays empty, no signal goes out and only the log tells of it.
TEST_F(MultiSampleMemoryTest, APathThatIsNotUtf8IsRefusedAndLogged)
{
    Build(std::string(kMulti) + ">" + Slots(1) + "</multi_sample_memory>");
    MultiSampleMemory& memory = Memory();
    RecordHasSample(memory);
    SetPath(memory, 11, mFolder.File("bad\xC3\x28.wav"));
    EXPECT_TRUE(memory.IsSlotEmpty(0));
    EXPECT_EQ(memory.GetSamplePath(0), "");
    EXPECT_TRUE(mHasSample.empty());
    EXPECT_TRUE(mLog.Contains("gui", LogLevel::Error, "is not valid UTF-8"));
}

TEST_F(MultiSampleMemoryTest, ListenersHearTheirSlotsAndEmptyValuesStillReport)
{
    Build(std::string(kMulti) + ">" + Slots(3) + "</multi_sample_memory>");
    MultiSampleMemory& memory = Memory();
    RecordHasSample(memory);
    RecordingListener second(1, &memory);
    // Index -1 subscribes to every slot, and index 5 lies beyond the three slots and hears
    // nothing.
    RecordingListener all(-1, &memory);
    RecordingListener beyond(5, &memory);
    // Slot 0 has only the listener for all slots, slot 1 has that one and its own.
    EXPECT_EQ(memory.GetListenerCount(0), 1u);
    EXPECT_EQ(memory.GetListenerCount(1), 2u);

    // An empty value over an empty path changes nothing but is still reported.
    SetPath(memory, 12, "");
    EXPECT_TRUE(second.mChanged.empty());
    EXPECT_THAT(mHasSample, ElementsAre("1:0"));

    // The same file may fill several slots; each one is loaded and reported separately.
    const std::string a = Tone("a.wav", 1, 441);
    SetPath(memory, 11, a);
    SetPath(memory, 12, a);
    SetPath(memory, 13, a);
    EXPECT_THAT(second.mChanged, ElementsAre(1));
    EXPECT_THAT(all.mChanged, ElementsAre(0, 1, 2));
    EXPECT_TRUE(beyond.mChanged.empty());

    // Clearing a loaded slot tells its listeners.
    SetPath(memory, 12, std::string(8, '\0'));
    EXPECT_TRUE(memory.IsSlotEmpty(1));
    EXPECT_THAT(second.mChanged, ElementsAre(1, 1));
    // HasSampleInSlot reports each of the five path changes, including the first, for which no
    // listener was called.
    EXPECT_THAT(mHasSample, ElementsAre("1:0", "0:1", "1:1", "2:1", "1:0"));
}

// A memory can go before those who listen to it, so it must clear their pointer to it on its way
// out.
TEST_F(MultiSampleMemoryTest, ADeletedMemoryLeavesItsListenersWithoutMemory)
{
    Build(
        std::string(kMulti) + ">" + Slots(2) + "</multi_sample_memory>",
        R"(<sampleviewer title="V" x="0" y="0" w="200" h="100" memory-index="3" listen-slot="1"/>)");
    auto* viewer = dynamic_cast<JuceKestavoLib::SampleViewer*>(mBuilder->Find("V"));
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->GetMemory(), &Memory());
    // Registered for all slots, so it is stored once per slot; the check below expects a single
    // notice all the same.
    auto listener = std::make_unique<RecordingListener>(-1, &Memory());
    // The builder holds the last share of the memory.
    mBuilder.reset();
    EXPECT_EQ(viewer->GetMemory(), nullptr);
    EXPECT_EQ(listener->GetMemory(), nullptr);
    EXPECT_EQ(listener->mDeleted, 1) << "told once, though it sits in every slot's set";
    // Destroyed after its memory, so unregistering must cope with having none.
    listener.reset();
    // The viewer goes later and touches nothing (AddressSanitizer watches).
    mRoot.DeleteAllSmartChildren();
}

TEST_F(MultiSampleMemoryTest, TheSwappableKindHoldsOnlyItsSelectedSlot)
{
    // Set before the build so that the memory starts with slot 0 selected.
    mModel.Parameter(kSelectedId).mPlainValue = 0.0f;
    Build(std::string(kSwap) + ">" + Slots(3) +
          R"(<multiple_params title="selected-slot" param="SEL"/></swappable_sample_memory>)");
    auto& memory = dynamic_cast<SwappableSampleMemory&>(Memory());
    RecordHasSample(memory);
    RecordingListener third(2, &memory);
    RecordingListener first(0, &memory);
    const std::string a = Tone("a.wav", 1, 441);
    const std::string b = Tone("b.wav", 2, 882);
    // Slot 0 is selected and loads at once; slot 2 only remembers its path and reports 0.
    SetPath(memory, 11, a);
    SetPath(memory, 13, b);
    EXPECT_EQ(memory.GetSample(0)->mChannels, 1);
    EXPECT_EQ(memory.GetSample(2), nullptr) << "not selected";
    EXPECT_TRUE(memory.IsSlotEmpty(2));
    EXPECT_EQ(memory.GetSamplePath(2), b) << "the path is kept for a later swap";
    EXPECT_THAT(mHasSample, ElementsAre("0:1", "2:0"));
    EXPECT_TRUE(third.mChanged.empty());

    // Drops the notice of the first load so that the later check sees only what the swap causes.
    first.mChanged.clear();
    const auto select = [&](float plain)
    {
        mModel.Parameter(kSelectedId).mPlainValue = plain;
        // The value passed is 0.5 each time, yet different slots result: the choice comes from the
        // parameter's plain value, which must therefore be written first.
        memory.SetValue(kSelectedId, 0.5f, true);
    };
    // The fraction is cut off, so 2.7 selects slot 2; rounding would give 3, which does not exist.
    select(2.7f);
    EXPECT_EQ(memory.GetSelectedSlot(), 2u);
    ASSERT_NE(memory.GetSample(2), nullptr);
    EXPECT_EQ(memory.GetSample(2)->mChannels, 2);
    EXPECT_EQ(memory.GetSample(2)->mFrames, 882);
    // Only one slot holds audio at a time, so slot 0 is emptied by the swap although its path
    // stays.
    EXPECT_EQ(memory.GetSample(0), nullptr);
    EXPECT_THAT(third.mChanged, ElementsAre(2));
    EXPECT_TRUE(first.mChanged.empty()) << "the old slot's listeners are not told of the clear";
    EXPECT_THAT(mHasSample, ElementsAre("0:1", "2:0")) << "a swap emits nothing";

    // With three slots the valid values are 0 .. 2. 3 is the first beyond them, and 7.5, -1 and
    // NaN must leave the selection alone as well.
    for (const float ignored : {3.0f, 7.5f, -1.0f, std::nanf("")})
    {
        select(ignored);
        EXPECT_EQ(memory.GetSelectedSlot(), 2u) << ignored;
    }
    // A slot without a path: emptied, and no error.
    select(1.0f);
    EXPECT_EQ(memory.GetSelectedSlot(), 1u);
    EXPECT_TRUE(memory.IsSlotEmpty(1));
    // An empty path is no failed load, so no message may appear.
    EXPECT_FALSE(Popup(true).isVisible());
    // Back to slot 0: its stored path loads again.
    select(0.2f);
    EXPECT_EQ(memory.GetSample(0)->mChannels, 1);
    EXPECT_EQ(memory.GetSample(2), nullptr);
}

// "all" becomes index -1, other texts are evaluated, so "1+1" listens to slot 2. Both listen-slot
// and memory-index are required.
TEST_F(MultiSampleMemoryTest, TheListenSlotIsAllOrAnExpression)
{
    const std::string memory = std::string(kMulti) + ">" + Slots(3) + "</multi_sample_memory>";

    struct Case
    {
        std::string mSlot;
        int64_t mIndex;
    };

    for (const Case& c : std::vector<Case>{{"all", -1}, {"1+1", 2}, {"0", 0}})
    {
        Build(memory, R"(<discretesampleviewer title="D" x="0" y="0" w="100" h="50" )"
                      R"(memory-index="3" listen-slot=")" +
                          c.mSlot + R"("/>)");
        auto* viewer = dynamic_cast<JuceKestavoLib::DiscreteSampleViewer*>(mBuilder->Find("D"));
        ASSERT_NE(viewer, nullptr) << c.mSlot;
        EXPECT_EQ(viewer->GetListenIndex(), c.mIndex) << c.mSlot;
    }
    // Here the attribute is absent altogether, which must fail the build and not fall back to a
    // default slot.
    EXPECT_THAT(
        BuildError(memory,
                   R"(<sampleviewer title="V" x="0" y="0" w="10" h="10" memory-index="3"/>)"),
        HasSubstr("Attribute (listen-slot) required not defined"));
    EXPECT_THAT(
        BuildError(memory,
                   R"(<sampleviewer title="V" x="0" y="0" w="10" h="10" listen-slot="0"/>)"),
        HasSubstr("Attribute (memory-index) required not defined"));
    // An unknown index builds a viewer without memory.
    Build(memory, R"(<sampleviewer title="V" x="0" y="0" w="10" h="10" memory-index="9" )"
                  R"(listen-slot="0"/>)");
    auto* viewer = dynamic_cast<JuceKestavoLib::SampleViewer*>(mBuilder->Find("V"));
    ASSERT_NE(viewer, nullptr);
    // Index 9 belongs to no declared memory, as the only one has index 3; the viewer is still
    // built and must work with a null memory.
    EXPECT_EQ(viewer->GetMemory(), nullptr);
}
} // namespace
} // namespace Kestavo::SamplesTest
