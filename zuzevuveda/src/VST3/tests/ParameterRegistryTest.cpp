/*
 * Checks how the controller resolves parameter ids, names and reserved indexes to parameters, and
 * how changes to those parameters reach registered listeners. The tests work on the fixture's
 * controller, where slot 0 holds the plug-in's own instrument; slots 1 to 3 serve as the empty or
 * refillable cases. Look-ups are compared with the instrument's descriptor set or with ids found
 * by name. Listener tests change a value or resend a slot, then count what a recording listener
 * heard. The last test also gives up message-thread access for a while, so that a request posted
 * from another thread can run.
 */
#include "ControllerFixture.h"
#include "VST3/InternalParamNames.h"

#include <stdexcept>
#include <thread>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using namespace Steinberg;
using TestSupport::RecordingListener;

class ParameterRegistryTest : public TestSupport::ControllerFixture
{
};
} // namespace

TEST_F(ParameterRegistryTest, EveryHostParameterIsReachedByItsIndex)
{
    const InstrumentParamDesc& set =
        InstrumentParamDescArray::Find(BaseController::kOwnInstrumentId);
    // Stops the test on a mismatch, because the loop uses one index for both the controller and
    // the descriptor array.
    ASSERT_EQ(static_cast<size_t>(mController->getParameterCount()), set.GetVstParamCount());
    for (uint32_t i = 0; i < set.GetVstParamCount(); ++i)
    {
        Vst::ParameterInfo info{};
        ASSERT_EQ(mController->getParameterInfo(static_cast<int32>(i), info), kResultOk);
        // In slot 0 a host parameter's id equals its index, which is why i serves as an id in the
        // look-ups below.
        ASSERT_EQ(info.id, i);
        const ParamInterface* parameter = mController->FindParamOrNull(i);
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(mController->GetParamName(i), set.GetVstDescriptors()[i].name);
    }
    // Indexes start at 0, so count - 1 is the last valid one: its id must be found and the next id
    // must not. The set needs at least one internal parameter, or the subtraction wraps.
    const ParamId lastInternal =
        MakeInternalParamId(0, static_cast<uint32_t>(set.GetInternalParamCount() - 1));
    EXPECT_NE(mController->FindInternalParamRecord(lastInternal), nullptr);
    EXPECT_EQ(mController->FindInternalParamRecord(lastInternal + 1), nullptr);
}

TEST_F(ParameterRegistryTest, TwoThreadsLookTheHostParametersUpAtOnce)
{
    // As the preset loader's thread does while the editor paints on the message thread: a look-up
    // changes nothing of the parameter it finds (ThreadSanitizer sees any write).
    const uint32_t count = static_cast<uint32_t>(mController->getParameterCount());
    // With no parameters both totals would be 0 and match 20 * 0 without a single look-up.
    ASSERT_GT(count, 0u);
    const auto lookUps = [this, count]
    {
        // The counter is local to each call, so the two threads share only the controller and a
        // reported race can't come from the test's own counting.
        uint32_t found = 0;
        for (int round = 0; round < 20; ++round)
        {
            for (uint32_t i = 0; i < count; ++i)
            {
                found += mController->FindParamOrNull(i) != nullptr ? 1 : 0;
            }
        }
        return found;
    };
    uint32_t foundThere = 0;
    std::thread loader([&] { foundThere = lookUps(); });
    const uint32_t foundHere = lookUps();
    // The join must come before foundThere is read: it ends the other thread's write and keeps the
    // captured locals alive until then.
    loader.join();
    EXPECT_EQ(foundHere, 20 * count);
    EXPECT_EQ(foundThere, 20 * count);
}

TEST_F(ParameterRegistryTest, UnknownIdsResolveToNothing)
{
    struct Row
    {
        ParamId id;
        const char* why;
    };

    // Valid host ids run from 0 to count - 1, so the count itself is the first id past the list.
    const uint32_t hostCount = static_cast<uint32_t>(mController->getParameterCount());
    for (const Row& row :
         {Row{MakeVstParamId(3, 0), "slot 3"}, Row{hostCount, "past the host list"},
          Row{MakeVstParamId(1, 0), "empty slot 1"},
          Row{MakeInternalParamId(0, 100000), "past the internal list"}})
    {
        // Without clearing, the error logged for an earlier row would satisfy the log check of a
        // later one.
        mCapture.Clear();
        EXPECT_EQ(mController->FindParamOrNull(row.id), nullptr) << row.why;
        // An unknown id gives three different answers: null from the find, -1 as the value, and an
        // exception from GetParamInterface. Callers have to handle the one they use.
        EXPECT_EQ(mController->GetParamValue(row.id), -1.0f) << row.why;
        EXPECT_THROW(mController->GetParamInterface(row.id), std::out_of_range) << row.why;
        EXPECT_TRUE(mCapture.Contains("internal", LogLevel::Error, "Param not found (wrong id) "))
            << row.why;
    }
    EXPECT_EQ(mController->FindParamOrNull(BaseController::kNoParam), nullptr);
    // Slot 3 has no instrument: its descriptor is the proxy's default one.
    EXPECT_EQ(&mController->GetParamDescriptor(MakeVstParamId(3, 0)),
              &mController->GetParamDescriptor(BaseController::kNoParam));
}

TEST_F(ParameterRegistryTest, SpecialParametersAreFoundByIndex)
{
    EXPECT_EQ(mController->GetReservedInternalParamId(InternalParamNames::kSystemMidiChannel, 0),
              Id("MIDI Channel"));
    EXPECT_EQ(mController->GetMandatoryParamId(InternalParamNames::kPresetLoading, 0),
              Id("PresetLoading"));
    EXPECT_EQ(mController->GetMandatoryParamId(InternalParamNames::kGuiSize, 0), Id("GUI Size"));
    // No "FirstPlayableNote" in this instrument.
    EXPECT_FALSE(mController->GetMandatoryParamId(InternalParamNames::kFirstPlayableNote, 0));
    // An index with no parameter behind it, and below an index in a slot without an instrument,
    // both give a result that tests false instead of throwing.
    EXPECT_FALSE(mController->GetMandatoryParamId(69, 0));
    EXPECT_FALSE(mController->GetReservedInternalParamId(5, 3));
    // The mandatory look-up reports a missing parameter as null, while the reserved one below
    // throws.
    EXPECT_EQ(mController->GetMandatoryParamInterface(InternalParamNames::kFirstPlayableNote, 0),
              nullptr);
    EXPECT_NE(mController->GetMandatoryParamInterface(InternalParamNames::kPresetLoading, 0),
              nullptr);
    // A try block instead of EXPECT_THROW, so that the message can be compared too. The text names
    // the reserved parameter even though slot 1 is empty.
    try
    {
        // Slot 1 holds no instrument.
        mController->GetReservedVstParamInterface(20, 1);
        FAIL() << "no exception";
    }
    catch (const std::out_of_range& error)
    {
        EXPECT_STREQ(error.what(),
                     "ParamInterface for reserved vst Select TessaroMk2 Filter not found");
    }
    EXPECT_NO_THROW(
        mController->GetReservedInternalParamInterface(InternalParamNames::kSystemMidiChannel, 0));
    EXPECT_TRUE(mController->HasReservedInternalParam(InternalParamNames::kSystemMidiChannel, 0));
    EXPECT_TRUE(mController->HasReservedVstParam(20, 0));
    EXPECT_FALSE(mController->HasReservedVstParam(20, 1));
}

TEST_F(ParameterRegistryTest, ValuesOfFloatAndDataParameters)
{
    const ParamId data = Id("ParamIdMidiAssignmentChanged");
    // The parameter exists, yet its float value is -1, the same as for an unknown id. So -1 alone
    // doesn't prove that an id is wrong; GetParamDataView tells the two apart through mFound.
    EXPECT_EQ(mController->GetParamValue(data), -1.0f);
    const BaseController::ParamData bytes = mController->GetParamDataView(data);
    EXPECT_TRUE(bytes.mFound);
    EXPECT_EQ(bytes.mSize, 24u);
    EXPECT_FALSE(mController->GetParamDataView(Id("VelGain")).mFound);
    EXPECT_FLOAT_EQ(mController->GetParamValue(Id("VelGain")), 0.3f);
    EXPECT_EQ(mController->getParamNormalized(data), 0.0); // a data value reads as 0

    uint8_t flags = 0;
    size_t names = 0;
    std::string name;
    // The outputs are read only after success; the call for "MidiCh" below returns false, so its
    // outputs are not looked at.
    ASSERT_TRUE(mController->GetHostParamDisplayInfo(Id("PolyMode"), flags, names, name));
    EXPECT_EQ(names, 2u);
    EXPECT_EQ(name, "Poly Crescendo");
    EXPECT_FALSE(mController->GetHostParamDisplayInfo(Id("MidiCh"), flags, names, name));
}

TEST_F(ParameterRegistryTest, RegistrationKeepsOrRebuildsTheSlot)
{
    // The address is kept to show that registering the instrument a slot already holds leaves its
    // parameter objects in place.
    const ParamInterface* before = mController->FindParamOrNull(Id("VelGain"));
    EXPECT_TRUE(mController->RegisterSlotParameters(0, BaseController::kOwnInstrumentId));
    EXPECT_EQ(mController->FindParamOrNull(Id("VelGain")), before);

    // Instrument 0 empties a slot; an unknown instrument is refused.
    EXPECT_TRUE(mController->RegisterSlotParameters(2, 0));
    EXPECT_EQ(mController->GetSlotInstrumentId(2), 0);
    EXPECT_FALSE(mController->RegisterSlotParameters(1, 987654));
    EXPECT_TRUE(mController->RegisterSlotParameters(1, BaseController::kOwnInstrumentId));
    EXPECT_NE(mController->FindParamOrNull(MakeVstParamId(1, 0)), nullptr);
    // Internal ids shift by the same slot offset as host ids: the id in slot 1 is the slot 0 id
    // plus the first id of slot 1.
    EXPECT_EQ(mController->GetReservedInternalParamId(InternalParamNames::kSystemMidiChannel, 1),
              MakeVstParamId(1, 0) + Id("MIDI Channel"));
    EXPECT_TRUE(mController->RegisterSlotParameters(1, 0));
}

TEST_F(ParameterRegistryTest, ControllersAndListenersAreRegisteredOnce)
{
    RecordingListener listener;
    const int32_t first = mController->RegisterController(BaseController::kNoParam, &listener);
    // Ids handed out here are 13 or more, so source 2, used further down, can't be mistaken for
    // this listener's own.
    EXPECT_GE(first, 13);
    const int32_t second = mController->RegisterController(Id("VelGain"), &listener);
    EXPECT_EQ(second, first + 1);
    mController->AddParamListener(Id("VelGain"), &listener); // again: no second registration
    EXPECT_THROW(mController->AddParamListener(MakeVstParamId(3, 0), &listener), std::out_of_range);

    // The source is the listener's own registration id and it still hears the change, so a
    // listener that must ignore its own edits has to compare the source. One entry also shows that
    // the repeated AddParamListener did not double the notification.
    mController->SetParamValue(second, Id("VelGain"), ParamValue(0.75f));
    ASSERT_EQ(listener.mHeard.size(), 1u);
    EXPECT_EQ(listener.mHeard[0].source, second);

    // Moves the registration instead of adding one: of the next two changes only the one to VelLpf
    // is heard, which takes the total from 1 to 2.
    mController->ChangeRegisteredController(&listener, Id("VelGain"), Id("VelLpf"));
    mController->SetParamValue(2, Id("VelGain"), ParamValue(0.5f));
    mController->SetParamValue(2, Id("VelLpf"), ParamValue(0.5f));
    ASSERT_EQ(listener.mHeard.size(), 2u);
    EXPECT_EQ(listener.mHeard[1].id, Id("VelLpf"));
    // The registration now sits under VelLpf, so it has to be removed by that id and not by the
    // VelGain id it began with. The kNoParam registration is separate and needs its own call.
    mController->UnregisterController(Id("VelLpf"), &listener);
    mController->UnregisterController(BaseController::kNoParam, &listener);
    EXPECT_EQ(listener.GetRegistrationCount(), 0u);
}

TEST_F(ParameterRegistryTest, ResendNotifiesTheSlotsParameters)
{
    RecordingListener listener;
    mController->AddParamListener(Id("VelGain"), &listener);
    mController->AddParamListener(Id("MidiCh"), &listener); // not saved in presets
    mController->ResendSlotParameters(0, 2);
    EXPECT_EQ(listener.mHeard.size(), 2u);

    listener.mHeard.clear();
    // With this source the resend skips MidiCh, which presets don't save, so one notification
    // arrives where source 2 gave two.
    mController->ResendSlotParameters(0, ChangeSource::kStoreQuietPreset);
    ASSERT_EQ(listener.mHeard.size(), 1u);
    EXPECT_EQ(listener.mHeard[0].id, Id("VelGain"));
    EXPECT_EQ(listener.mHeard[0].source, ChangeSource::kStoreQuietPreset);

    // From another thread the request is posted and runs on the message thread.
    listener.mHeard.clear();
    // This thread gives up its message-thread access before the queue is drained and takes it back
    // afterwards. The posting thread is joined first, so the request is already queued when
    // draining starts.
    mAccess.reset();
    std::thread([this] { mController->PostEngineEvent(3, 2, 0.0f); }).join();
    TestSupport::DrainMessageThread();
    mAccess = std::make_unique<ScopedMessageThreadAccess>();
    // Both parameters are heard again, MidiCh included, as in the direct resend with source 2.
    EXPECT_EQ(listener.mHeard.size(), 2u);
}
} // namespace Kestavo::ZuzevuvEda
