#pragma once

#include "Midi/BasicMidiAssignmentManager.h"
#include "TempFolder.h"

#include <string>
#include <tuple>
#include <vector>

namespace MidiTests
{
/**
 * The manager as the plug-in controller will derive from it: learn mode and the selected
 * parameter are plain members, files live in a temporary folder (factory files in
 * "resources", user files in "user/tmp").
 */
class TestMidiManager : public Kestavo::JuceKestavoLib::BasicMidiAssignmentManager
{
public:
    explicit TestMidiManager(const Kestavo::TestSupport::TempFolder& folder)
    {
        SetConfigFolders(folder.File("resources"), folder.File("user"));
        SetInstrumentControllerFile({});
    }

    bool IsMidiLearnModeActive() const override { return mLearnMode; }

    int32_t GetSelectedParameterId() const override { return mSelected; }

    bool mLearnMode = false;
    int32_t mSelected = -1;
};

/** Records every assignment notification. */
class AssignmentRecorder : public Kestavo::JuceKestavoLib::MidiConfigManager::IListener
{
public:
    using Event = std::tuple<int32_t, int32_t, int32_t, float, float, bool>;

    void OnMidiAssignmentChanged(int32_t paramId, int32_t cc, int32_t channel, float min, float max,
                                 bool fallbackSet) override
    {
        mEvents.emplace_back(paramId, cc, channel, min, max, fallbackSet);
    }

    void OnMidiConfigChanged() override { ++mConfigChanges; }

    std::vector<Event> mEvents;
    int mConfigChanges = 0;
};

/** Factory configurations: the three layouts, parameter 100 on CC 1 in "Generic". */
inline constexpr const char* kFactoryFile = R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode>
	<midiconfig name="Default">
		<assignment controller="1" paramid="100" channel="0"/>
	</midiconfig>
	<midiconfig name="Pellino 3">
		<assignment controller="2" paramid="101" channel="0"/>
	</midiconfig>
	<midiconfig name="Tessaro">
		<assignment controller="3" paramid="102" channel="0"/>
	</midiconfig>
</rootnode>
)";

/** The user's configurations: "Mine" remembered for the Pellino 3. */
inline constexpr const char* kUserFile = R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode version="2">
	<defaultmidiconfig deprecated="1" name="Mine" factory="0"/>
	<defaultconfigcontrollers midicontrollername="Pellino 3" config="Mine"/>
	<midiconfig name="Mine" factory="0">
		<assignment controller="4" paramid="103" channel="0"/>
	</midiconfig>
</rootnode>
)";

/** The hardware layouts of two keyboards. */
inline constexpr const char* kControllerFile = R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode>
	<defaultmidiconfig name="Tessaro mk3"/>
	<midiconfig name="Tessaro mk3" readonly="1">
		<assignment controller="20" paramid="200" channel="0"/>
		<assignment controller="21" paramid="-1" channel="0" editable="1"/>
	</midiconfig>
	<midiconfig name="Pellino 3">
		<assignment controller="30" paramid="201" channel="0"/>
	</midiconfig>
</rootnode>
)";
} // namespace MidiTests
