/*
 * Checks how parameter descriptors are stored, numbered, found and grouped into derived lists,
 * first on single InstrumentParamDesc sets and then through the process-wide
 * InstrumentParamDescArray. Small helpers build descriptors and append them at the next free id,
 * so the order of the Add calls fixes the ids that the assertions expect. LogCapture objects
 * record the log from their construction on, which is why they are created just before the failing
 * calls. The last two tests empty the shared array before and after themselves, because they
 * depend on how full it is.
 */
#include "CException.h"
#include "LogCapture.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/InstrumentParamDescProxy.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>

using namespace Kestavo;
using Kestavo::TestSupport::LogCapture;

namespace
{
// Fills in only the two names. Everything else keeps the descriptor's defaults, which several
// tests rely on, such as the default value 0.5 and the kCanAutomate flag.
ParameterDescriptors Named(const std::string& name)
{
    ParameterDescriptors descriptor;
    descriptor.name = name;
    descriptor.display_name = name;
    return descriptor;
}

// Asks the set for its next id because AddDescriptor refuses any id that is not the new entry's
// position. The descriptor is taken by value, so the caller's object stays usable after the call.
void AddVst(InstrumentParamDesc& set, ParameterDescriptors descriptor)
{
    set.AddDescriptor(ParamListKind::Vst, std::move(descriptor),
                      set.GetNextLocalId(ParamListKind::Vst));
}

void AddInternal(InstrumentParamDesc& set, ParameterDescriptors descriptor)
{
    set.AddDescriptor(ParamListKind::Internal, std::move(descriptor),
                      set.GetNextLocalId(ParamListKind::Internal));
}

// Each test takes its own instrument id: the process-wide array has no removal.
int32_t FreshInstrument()
{
    // The first id handed out is 1001, clear of the fixed ids used by the other tests, such as 7,
    // 100 to 499, 424242 and 987654.
    static int32_t next = 1000;
    const int32_t id = ++next;
    InstrumentParamDescArray::Create(id);
    return id;
}

TEST(ParamIdsTest, HostExposedAndInternalIds)
{
    // The slot counts in millions: 2 * 1000000 + 7.
    EXPECT_EQ(MakeVstParamId(2, 7), 2000007u);
    const ParamId internal = MakeInternalParamId(2, 3);
    EXPECT_EQ(internal, 0x80000000u | 2000003u);
    EXPECT_EQ(GetSlotOfParamId(internal), 2u);
    // The slot is removed but the internal bit stays, so a local id still tells which list it
    // belongs to.
    EXPECT_EQ(GetLocalParamId(internal), 0x80000003u);
    EXPECT_EQ(GetLocalParamId(MakeVstParamId(1, 42)), 42u);

    const InstrumentParamDescProxy proxy;
    // Starts at a value that no look-up here produces, so the check below proves that the call
    // wrote it.
    uint32_t slot = 99;
    EXPECT_TRUE(proxy.GetSlotIdFromParamId(internal, slot));
    EXPECT_EQ(slot, 2u);

    LogCapture capture;
    // The slot is written even though the call returns false. Valid slots run from 0 to 2, as
    // mSlotNb is 3.
    EXPECT_FALSE(proxy.GetSlotIdFromParamId(MakeVstParamId(3, 0), slot));
    EXPECT_EQ(slot, 3u) << "a descriptor look-up for slot 3 is out of range";
    EXPECT_TRUE(capture.Contains("internal", LogLevel::Error, "out of range slot id "));
    EXPECT_TRUE(capture.Contains("[LOG] ## outSlotId = 3"));
    EXPECT_TRUE(capture.Contains("[LOG] ## mSlotNb = 3"));
}

TEST(InstrumentParamDescTest, DuplicateNamesAbortWithTheName)
{
    InstrumentParamDesc set;
    AddVst(set, Named("Cutoff"));
    // "Cutoff" exists only in the Vst list, so the second pass shows that names must be unique
    // across both lists.
    for (const auto list : {ParamListKind::Vst, ParamListKind::Internal})
    {
        try
        {
            set.AddDescriptor(list, Named("Cutoff"), set.GetNextLocalId(list));
            // Reached only when nothing was thrown; FAIL then leaves the test at once.
            FAIL();
        }
        catch (const CException& exception)
        {
            // rfind with position 0 compares only the start of the message, since more text
            // follows the opening bracket.
            EXPECT_EQ(std::string(exception.what()).rfind("Cutoff: duplicate parameter name.(", 0),
                      0u);
        }
    }
    // A refused descriptor leaves both lists as they were.
    EXPECT_EQ(set.GetVstParamCount(), 1u);
    EXPECT_EQ(set.GetInternalParamCount(), 0u);
}

TEST(InstrumentParamDescTest, LocalIdMustBeThePosition)
{
    InstrumentParamDesc set;
    // The list is empty, so the only id accepted would be 0.
    EXPECT_THROW(set.AddDescriptor(ParamListKind::Vst, Named("A"), 3), CException);
    // Position 0 of the internal list has to be written with the internal bit set.
    EXPECT_THROW(set.AddDescriptor(ParamListKind::Internal, Named("A"), 0), CException);
    // Accepting "A" here also shows that the two refused calls did not reserve the name.
    EXPECT_NO_THROW(set.AddDescriptor(ParamListKind::Internal, Named("A"), kInternalParamBit));
    EXPECT_EQ(set.GetValueIndexByName("A"), kInternalParamBit);
}

TEST(InstrumentParamDescTest, OutOfRangeLookUpsGiveTheDefaultDescriptorAndLog)
{
    InstrumentParamDesc set;
    for (int i = 0; i < 5; ++i)
    {
        AddVst(set, Named("P" + std::to_string(i)));
    }
    LogCapture capture;
    // Ids 0 to 4 exist, so 5 is the first one past the end. The call does not throw but returns a
    // reference to a descriptor with an empty name and default settings.
    const ParameterDescriptors& missing = set.GetDescriptor(5);
    EXPECT_TRUE(missing.name.empty());
    EXPECT_EQ(missing.mDefaultValue.GetFloat(), 0.5f);
    EXPECT_EQ(missing.mVstFlags, VstParamFlags::kCanAutomate);
    EXPECT_TRUE(capture.Contains("internal", LogLevel::Error, "out of range vst param id "));
    EXPECT_TRUE(capture.Contains("[LOG] ## inId = 5\n[LOG] ## mVstParamDescriptors.size() = 5"));

    // The internal list of this set is empty; the message gives the index within that list.
    EXPECT_TRUE(set.GetDescriptor(kInternalParamBit | 1).name.empty());
    EXPECT_TRUE(capture.Contains("out of range internal param idx "));
    // This look-up throws for a missing id instead of falling back to a default descriptor.
    EXPECT_THROW(set.GetDescriptorForKestavoMandatoryParameter(9), CException);
    EXPECT_EQ(set.GetDescriptorForKestavoMandatoryParameter(4).name, "P4");
}

TEST(InstrumentParamDescTest, ControllerWithAllSixteenChannelCopies)
{
    InstrumentParamDesc set;
    AddVst(set, Named("ModWheel"));
    // "ModWheel" has id 0, so the copy for channel n gets id n.
    for (int channel = 1; channel <= 16; ++channel)
    {
        AddVst(set, Named("Channel" + std::to_string(channel) + "_ModWheel"));
    }
    LogCapture capture;
    set.BindMidiControllerParams("ModWheel", 1);
    // The entries are indexed by channel, with the common parameter at 0 and channels 1 to 16
    // behind it.
    const auto& entries = set.GetControllerTable().at(1);
    ASSERT_EQ(entries.size(), 17u);
    EXPECT_EQ(entries[0], 0u);
    EXPECT_EQ(entries[16], 16u);
    EXPECT_EQ(capture.Count("A MIDI channel VST3 param is missing"), 0u);
    // Binding changes the common parameter and the channel copies alike: the automation flag they
    // started with is gone and they are marked as channel parameters.
    for (uint32_t id = 0; id <= 16; ++id)
    {
        const ParameterDescriptors& descriptor = set.GetDescriptor(id);
        EXPECT_EQ(descriptor.mVstFlags, 0u);
        EXPECT_FALSE(descriptor.HasFlag(ParamFlag::midiassignable));
        EXPECT_TRUE(descriptor.mIsMidiChannelParam);
    }
}

TEST(InstrumentParamDescTest, ControllerWithEightChannelCopiesFallsBackToTheCommonEntry)
{
    const int32_t instrument = FreshInstrument();
    InstrumentParamDesc& set = InstrumentParamDescArray::Find(instrument);
    AddVst(set, Named("Expression"));
    for (int channel = 1; channel <= 8; ++channel)
    {
        AddVst(set, Named("Channel" + std::to_string(channel) + "_Expression"));
    }
    LogCapture capture;
    set.BindMidiControllerParams("Expression", 11);
    EXPECT_EQ(set.GetControllerTable().at(11).size(), 9u);
    // The search ends at the first gap: channel 9 is reported once, and channels 10 to 16 are not
    // mentioned.
    EXPECT_EQ(capture.Count("A MIDI channel VST3 param is missing: "), 1u);
    EXPECT_TRUE(capture.Contains("parameters", LogLevel::Error,
                                 "A MIDI channel VST3 param is missing: Channel9_Expression"));

    // The last argument counts channels from 0, one less than the entry index. Channel 12 would
    // need entry 13, but only entries 0 to 8 exist, so the common parameter 0 is returned.
    EXPECT_EQ(GetMidiControllerParam(instrument, 11, 12), 0u);
    // Channel argument 2 selects entry 3, the parameter "Channel3_Expression".
    EXPECT_EQ(GetMidiControllerParam(instrument, 11, 2), 3u);
    EXPECT_EQ(GetMidiControllerParam(instrument, 11, 17), 0u);
    EXPECT_EQ(GetMidiControllerParam(instrument, 11, -5), 0u);
    // The fallback needs a bound controller; one without a table entry gives no parameter.
    EXPECT_FALSE(GetMidiControllerParam(instrument, 12, 0).has_value());

    // A name that is not in the set must not leave an empty entry behind.
    set.BindMidiControllerParams("Unknown", 12);
    EXPECT_EQ(set.GetControllerTable().count(12), 0u);

    capture.Clear();
    InstrumentParamDesc lonely;
    AddVst(lonely, Named("Breath"));
    lonely.BindMidiControllerParams("Breath", 2);
    EXPECT_EQ(capture.Count("missing"), 0u) << "a missing channel-1 copy is silent";
}

TEST(InstrumentParamDescTest, ChannelControllerTable)
{
    const int32_t instrument = FreshInstrument();
    InstrumentParamDesc& set = InstrumentParamDescArray::Find(instrument);
    AddVst(set, Named("A"));
    AddVst(set, Named("B"));
    // Channel -1 is a key of its own, so the binding for channel 3 does not touch it.
    set.BindChannelControllerParam("A", -1, 7);
    set.BindChannelControllerParam("B", 3, 7);
    // Replaces the binding of "A", whose id is 0, with "B", whose id is 1.
    set.BindChannelControllerParam("B", -1, 7);
    uint32_t localId = 99;
    // The return value is a status, 0 for found and 1 for not found; the id comes back through the
    // last argument.
    EXPECT_EQ(GetChannelControllerParam(instrument, -1, 7, localId), 0);
    EXPECT_EQ(localId, 1u) << "an existing entry is overwritten";
    EXPECT_EQ(GetChannelControllerParam(instrument, 3, 7, localId), 0);
    EXPECT_EQ(GetChannelControllerParam(instrument, 4, 7, localId), 1);
    // An unknown instrument gives the same status as a missing binding and does not throw.
    EXPECT_EQ(GetChannelControllerParam(987654, 3, 7, localId), 1);
}

TEST(InstrumentParamDescTest, QualifiedNames)
{
    const int32_t instrument = FreshInstrument();
    InstrumentParamDesc& set = InstrumentParamDescArray::Find(instrument);
    // Takes id 0, so that "Volume" gets 1 and cannot be confused with a zero result.
    AddVst(set, Named("Zero"));
    AddVst(set, Named("Volume"));
    // This name and the next resemble a slot prefix, but one lacks the number and the other the
    // second underscore. Both have to be found as ordinary names.
    AddVst(set, Named("_Slot_Volume"));
    AddVst(set, Named("_Slot2Volume"));
    AddInternal(set, Named("Hidden"));

    // Slot 2 and local id 1 give 2 * 1000000 + 1.
    EXPECT_EQ(GetParamIdByQualifiedName(instrument, "_Slot2_Volume"), 2000001u);
    EXPECT_EQ(GetParamIdByQualifiedName(instrument, "Volume"), 1u);
    EXPECT_EQ(GetParamIdByQualifiedName(instrument, "_Slot_Volume"), 2u);
    EXPECT_EQ(GetParamIdByQualifiedName(instrument, "_Slot2Volume"), 3u);
    EXPECT_EQ(GetParamIdByQualifiedName(instrument, "_Slot1_Hidden"), MakeInternalParamId(1, 0));
    EXPECT_FALSE(GetParamIdByQualifiedName(instrument, "_Slot1_Nothing").has_value());
    // 4295 * 1000000 is 4295000000, just above the largest 32-bit value 4294967295. Wrapped, it
    // would come out as 32704 plus the local id and look like a parameter of slot 0.
    EXPECT_FALSE(GetParamIdByQualifiedName(instrument, "_Slot4295_Volume").has_value())
        << "a slot whose id would wrap names no parameter";
    // This number does not even fit 64 bits, so reading the digits must fail cleanly as well.
    EXPECT_EQ(GetParamIdByQualifiedName(instrument, "_Slot99999999999999999999_Volume"),
              std::nullopt);
    EXPECT_EQ(MakeSlotQualifiedName(2, "Volume"), "_Slot2_Volume");
    // Slot 0 carries no prefix, which matches the look-up of plain "Volume" above.
    EXPECT_EQ(MakeSlotQualifiedName(0, "Volume"), "Volume");
}

TEST(InstrumentParamDescTest, EngineBinding)
{
    const int32_t instrument = FreshInstrument();
    InstrumentParamDesc& set = InstrumentParamDescArray::Find(instrument);
    AddVst(set, Named("Cutoff"));
    AddInternal(set, Named("Shared"));

    // Binds an engine index alone; the next call also gives a pre-processor index.
    EXPECT_TRUE(set.SetDescriptorPlugInsBinding(0, std::nullopt, 12));
    EXPECT_TRUE(set.SetDescriptorPlugInsBinding(kInternalParamBit, 40u, 13));
    EXPECT_EQ(set.GetDescriptor(0).mEngineParamIndex, 12);
    EXPECT_EQ(set.GetDescriptor(kInternalParamBit).mPreProcessorParamIndex, 40u);

    // Engine index 12 belongs to local id 0, which in slot 1 becomes 1000000.
    const auto vst = GetParamIdFromEngineIndex(instrument, 1, 12);
    EXPECT_TRUE(vst.mOk);
    EXPECT_EQ(vst.mId, 1000000u);
    // 40 is the pre-processor index of "Shared", not its engine index 13, so the reverse look-up
    // has to consider both numbers.
    const auto pre = GetParamIdFromEngineIndex(instrument, 2, 40);
    EXPECT_TRUE(pre.mOk);
    EXPECT_EQ(pre.mId, MakeInternalParamId(2, 0));
    EXPECT_FALSE(GetParamIdFromEngineIndex(instrument, 0, 99).mOk);
    // The unknown instrument is reported through mOk, not by an exception.
    EXPECT_FALSE(GetParamIdFromEngineIndex(987654, 0, 12).mOk);

    LogCapture capture;
    EXPECT_FALSE(set.SetDescriptorPlugInsBinding(5, std::nullopt, 1));
    EXPECT_TRUE(capture.Contains("parameters", LogLevel::Error, "out of range vst param index "));
    EXPECT_TRUE(capture.Contains("[LOG] ## inParamId = 5"));
    EXPECT_FALSE(set.SetShouldBeSentToEngine(kInternalParamBit | 4));
    EXPECT_TRUE(capture.Contains("out of range internal param index "));
    // The index is logged without the internal bit.
    EXPECT_TRUE(capture.Contains("[LOG] ## param_index = 4"));

    EXPECT_TRUE(set.SetShouldBeSentToEngine(0));
    EXPECT_EQ(set.GetDescriptor(0).mTransmission, ParamTransmission::NotTransmitted);
}

TEST(InstrumentParamDescTest, DerivedListsFollowTheFlags)
{
    InstrumentParamDesc set;
    ParameterDescriptors stateOnly = Named("StateOnly");
    // Only preset saving is switched off; state saving stays on by default, which makes this a
    // state-only parameter.
    stateOnly.SetFlag(ParamFlag::savedinpreset, false);
    AddVst(set, stateOnly);

    ParameterDescriptors unsaved = Named("Unsaved");
    unsaved.SetFlag(ParamFlag::savedinpreset, false);
    unsaved.SetFlag(ParamFlag::savedinstate, false);
    unsaved.SetFlag(ParamFlag::savedinpreffile);
    unsaved.SetFlag(ParamFlag::optimizeload);
    unsaved.stream = 4;
    AddVst(set, unsaved);

    ParameterDescriptors listener = Named("Listener");
    listener.enginelistener = true;
    listener.SetRole(MappingRole::mappable);
    // Leaves the saving flags on, so that ignoreonload alone must keep this parameter out of the
    // save lists.
    listener.SetFlag(ParamFlag::ignoreonload);
    AddInternal(set, listener);

    ParameterDescriptors sample = Named("Sample");
    const uint8_t bytes[3] = {1, 2, 3};
    // A data default, as opposed to a float, is what files this parameter under InternalData
    // below.
    sample.mDefaultValue.SetData(bytes, 3);
    sample.SetFlag(ParamFlag::is_audio_sample_path);
    sample.SetFlag(ParamFlag::ignoreonload);
    sample.SetFlag(ParamFlag::savedinstate, false);
    sample.SetFlag(ParamFlag::savedinpreset, false);
    // Added newest first on purpose: the check below expects version 1.5.0 at the front, so the
    // entries must end up in ascending order.
    sample.AddVersionedEntry({{2, 0, 0}, nullptr, {}});
    sample.AddVersionedEntry({{1, 5, 0}, nullptr, {}});
    AddInternal(set, sample);

    EXPECT_EQ(set.GetStateOnlyParams(), std::vector<uint32_t>{0});
    // Derived lists of ids keep the internal bit: "Sample" is at position 1 of the internal list.
    EXPECT_EQ(set.GetUnsavedParams(), (std::vector<uint32_t>{1, kInternalParamBit | 1}));
    EXPECT_EQ(set.GetPrefFileParams().size(), 1u);
    EXPECT_EQ(set.GetPrefFileParams()[0].mDescriptor->name, "Unsaved");
    EXPECT_EQ(set.GetOptimizedLoadParams(), std::vector<uint32_t>{1});
    EXPECT_EQ(set.GetStreamIds(), std::set<uint32_t>{1});
    ASSERT_EQ(set.GetEngineListeners().size(), 1u);
    EXPECT_EQ(set.GetEngineListeners()[0].mId, kInternalParamBit);
    EXPECT_EQ(set.GetMappingRoleParams().size(), 1u);
    ASSERT_EQ(set.GetVersionedParams().size(), 1u);
    EXPECT_EQ(set.GetVersionedParams()[0]->mVersionedEntries[0].mVersion, (ParamVersion{1, 5, 0}));

    // "StateOnly" is the one entry here; "Unsaved" has both saving flags cleared.
    EXPECT_EQ(set.GetStateSaveList(ParamSaveKind::Vst).size(), 1u);
    EXPECT_EQ(set.GetPresetSaveList(ParamSaveKind::Vst).size(), 0u);
    EXPECT_EQ(set.GetStateSaveList(ParamSaveKind::InternalFloat).size(), 0u)
        << "ignoreonload keeps a parameter out of the save lists";
    // "Sample" stands in both InternalData lists although its saving flags are cleared and
    // ignoreonload is set, and it counts as unsaved at the same time.
    ASSERT_EQ(set.GetStateSaveList(ParamSaveKind::InternalData).size(), 1u);
    EXPECT_EQ(set.GetStateSaveList(ParamSaveKind::InternalData)[0].mId, 1u)
        << "save entries hold the index without the internal bit";
    EXPECT_EQ(set.GetPresetSaveList(ParamSaveKind::InternalData).size(), 1u);
}

TEST(InstrumentParamDescTest, DescriptorsNeverMoveOnceListed)
{
    InstrumentParamDesc set;
    ParameterDescriptors first = Named("First");
    first.SetFlag(ParamFlag::savedinpreffile);
    AddVst(set, first);
    // Taken before the set grows, as the derived lists hold plain pointers to descriptors.
    const ParameterDescriptors* listed = set.GetPrefFileParams()[0].mDescriptor;
    // Enough additions to make a container that keeps its elements in one block move them.
    for (int i = 0; i < 5000; ++i)
    {
        AddVst(set, Named("P" + std::to_string(i)));
    }
    // Compares addresses, since an equal copy elsewhere would not prove that the pointer is still
    // good.
    EXPECT_EQ(listed, &set.GetDescriptor(0));
    EXPECT_EQ(listed->name, "First");
}

TEST(InstrumentParamDescTest, ItemListsAndCustomMappingsAreOwnedByTheSet)
{
    InstrumentParamDesc set;
    ParameterDescriptors descriptor = Named("Mode");
    // Without a list of its own a descriptor refers to one shared empty list, so the addresses are
    // equal.
    EXPECT_EQ(&descriptor.GetItemList(), &ParamItemList::Empty());
    // The pointer does not own the list. Texts set through it show up in the descriptor, which
    // refers to the same object.
    ParamItemList* items = set.AttachNewItemList(descriptor);
    EXPECT_TRUE(items->mAutoValues);
    items->mTexts = {"Off", "On"};
    EXPECT_EQ(descriptor.GetItemList().GetCount(), 2u);

    // Ownership moves into the set, which hands back a plain pointer for later look-ups.
    auto table = std::make_unique<MappingTools::TablePotardMapping>(std::vector<float>{0, 1, 4});
    const auto* stored = set.AddCustomMapping("Quad", std::move(table));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(set.FindCustomMapping("Quad"), stored);
    // A name can be taken only once; the second mapping is refused with a null pointer.
    EXPECT_EQ(set.AddCustomMapping("Quad", std::make_unique<MappingTools::TablePotardMapping>(
                                               std::vector<float>{0, 1})),
              nullptr);
    EXPECT_EQ(set.FindCustomMapping("Other"), nullptr);
}

TEST(InstrumentParamDescArrayTest, UnknownInstruments)
{
    // The free function returns null for an unknown id, whereas Find throws.
    EXPECT_EQ(FindInstrumentParamDesc(0), nullptr);
    EXPECT_EQ(FindInstrumentParamDesc(424242), nullptr);
    EXPECT_FALSE(InstrumentParamDescArray::Contains(424242));
    try
    {
        InstrumentParamDescArray::Find(424242);
        FAIL();
    }
    catch (const std::out_of_range& error)
    {
        EXPECT_STREQ(error.what(), "invalid unordered_map<K, T> key");
    }
    EXPECT_EQ(GetInstrumentParamCount(424242), 0u);
    EXPECT_EQ(GetParamDescriptorCount(424242), 0u);
    // -1 stands for an unknown instrument; a known one without a helper index gives kUnsetIndex
    // instead.
    EXPECT_EQ(GetFirstMIDICCHelperVstIndexForInstrument(424242), -1);
    EXPECT_FALSE(GetParamValueIndexByName(424242, "A").has_value());
    EXPECT_TRUE(IsParamIndexOutOfRange(424242, 0, true));

    const InstrumentParamDescProxy proxy;
    // The same object is expected, not merely an equal one, hence the comparison of addresses.
    EXPECT_EQ(&GetInstrumentParamDescriptor(proxy, 424242, 0), &proxy.GetDefaultDescriptor());
}

TEST(InstrumentParamDescArrayTest, CountsHelpersAndProxyLookUps)
{
    const int32_t instrument = FreshInstrument();
    // Creating an id that already exists must do no harm: the set is filled and read normally
    // below.
    InstrumentParamDescArray::Create(instrument);
    InstrumentParamDesc& set = InstrumentParamDescArray::Find(instrument);
    AddVst(set, Named("A"));
    AddVst(set, Named("B"));
    AddInternal(set, Named("C"));
    // Counts the Vst list only, while the next call gives the size of the internal list.
    EXPECT_EQ(GetInstrumentParamCount(instrument), 2u);
    EXPECT_EQ(GetParamDescriptorCount(instrument), 1u);

    LogCapture capture;
    EXPECT_EQ(GetFirstMIDICCHelperVstIndexForInstrument(instrument), int64_t{kUnsetIndex});
    EXPECT_TRUE(capture.Contains("First midi helper index is not initialized "));
    EXPECT_TRUE(capture.Contains("mFirstMIDIHelper != static_cast<uint32_t>(~0)"));
    set.SetFirstMIDICCHelperVstIndex(100);
    EXPECT_EQ(GetFirstMIDICCHelperVstIndexForInstrument(instrument), 100);

    // The helpers cover 16 channels of 130 controllers each, 2080 ids from 100 to 2179. The three
    // checks take the id before the first, the last one and the id after it.
    EXPECT_FALSE(IsMIDICCHelperIndex(100, 99));
    EXPECT_TRUE(IsMIDICCHelperIndex(100, 100 + 15 * 130 + 129));
    EXPECT_FALSE(IsMIDICCHelperIndex(100, 100 + 2080));

    // The last argument selects the list: true for Vst, which has two entries, and false for
    // internal, which has one. Index 1 is therefore valid in the first and out of range in the
    // second.
    EXPECT_TRUE(IsParamIndexOutOfRange(instrument, 2, true));
    EXPECT_TRUE(capture.Contains("InstrumentParamDescProxy: out of range vst param index "));
    EXPECT_TRUE(IsParamIndexOutOfRange(instrument, 1, false));
    EXPECT_TRUE(capture.Contains("InstrumentParamDescProxy: out of range internal param index "));
    EXPECT_FALSE(IsParamIndexOutOfRange(instrument, 1, true));

    const InstrumentParamDescProxy proxy;
    EXPECT_EQ(proxy.GetDescriptor(MakeVstParamId(2, 1), instrument).name, "B");
    EXPECT_EQ(proxy.GetDescriptor(MakeInternalParamId(1, 0), instrument).name, "C");
    // Slot 3 is out of range, so local id 1 is not used even though "B" exists there.
    EXPECT_EQ(&proxy.GetDescriptor(MakeVstParamId(3, 1), instrument),
              &proxy.GetDefaultDescriptor());
    EXPECT_TRUE(capture.Contains("out of range param id 3000001. Deduced slot id :3"));
}
} // namespace

namespace
{
// Another controller may load its description (and create its set) while this one looks its own
// set up: a look-up must never miss a set that exists.
TEST(InstrumentParamDescArrayTest, LookUpsWhileOtherInstrumentsAreCreated)
{
    // Starts from an empty array, so sets made by earlier tests take no room from the 401 created
    // here.
    InstrumentParamDescArray::ReleaseInstance();
    ASSERT_TRUE(InstrumentParamDescArray::Create(7));
    const InstrumentParamDesc* seven = &InstrumentParamDescArray::Find(7);
    // 0 means that nothing has been created yet, and the loop below skips the check for it.
    std::atomic<int32_t> lastCreated{0};
    std::atomic<bool> done{false};
    std::thread creator(
        [&]
        {
            for (int32_t id = 100; id < 500; ++id)
            {
                InstrumentParamDescArray::Create(id);
                // Stored only after Create has returned. Together with the acquire load in the
                // loop, a visible id means that its set must be found.
                lastCreated.store(id, std::memory_order_release);
            }
            done.store(true, std::memory_order_release);
        });
    long misses = 0;
    long lookUps = 0;
    // The second condition forces at least one pass when the creator finishes before the loop
    // begins.
    while (!done.load(std::memory_order_acquire) || lookUps == 0)
    {
        // Misses are counted rather than asserted: a fatal assertion would leave the test with the
        // thread still joinable, which ends the process.
        misses += FindInstrumentParamDesc(7) != seven ? 1 : 0;
        const int32_t last = lastCreated.load(std::memory_order_acquire);
        misses += last != 0 && !InstrumentParamDescArray::Contains(last) ? 1 : 0;
        ++lookUps;
    }
    creator.join();
    EXPECT_EQ(misses, 0) << "of " << lookUps;
    for (int32_t id = 100; id < 500; ++id)
    {
        EXPECT_NE(FindInstrumentParamDesc(id), nullptr) << id;
    }
    InstrumentParamDescArray::ReleaseInstance();
}

TEST(InstrumentParamDescArrayTest, RefusesInstrumentsBeyondItsCapacity)
{
    InstrumentParamDescArray::ReleaseInstance();
    for (int32_t id = 1; id <= static_cast<int32_t>(InstrumentParamDescArray::kCapacity); ++id)
    {
        // Negative multiples of 7919 give distinct, widely spread ids, and none of them equals the
        // 5 tried below.
        ASSERT_TRUE(InstrumentParamDescArray::Create(-id * 7919)) << id;
    }
    LogCapture capture;
    EXPECT_FALSE(InstrumentParamDescArray::Create(5));
    EXPECT_TRUE(capture.Contains("no room for another instrument"));
    EXPECT_FALSE(InstrumentParamDescArray::Contains(5));
    // Creating an existing id succeeds even when the array is full, since it needs no new room.
    EXPECT_TRUE(InstrumentParamDescArray::Create(-7919)) << "an existing set is still there";
    // Found only if the loop reached 512, so this also requires kCapacity to be at least that.
    EXPECT_NE(FindInstrumentParamDesc(-7919 * 512), nullptr);
    InstrumentParamDescArray::ReleaseInstance();
}
} // namespace
