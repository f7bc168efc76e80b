// ContentLoader: the parameters every instrument gets, and the final check of the families that
// must come complete.

#include "CLog.h"
#include "KestavoProcessor/description/ContentLoader.h"
#include "Params/HostType.h"
#include "Params/InstrumentParamDesc.h"
#include "Params/InstrumentParamDescArray.h"
#include "Params/ProcessorDescriptors.h"

#include <array>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// One helper is made per controller number and channel, so a primary instrument gets 16 * 130 =
// 2080 of them. The channel bindings further down use the same numbering, with 128 and 129 for the
// two messages that are not control changes.
constexpr int kMidiHelperControllers = 130; // 0 to 127, 128 aftertouch, 129 pitch bend

// Clears the state and preset flags but leaves savedinpreffile alone. Callers that care about the
// preference file set or clear that flag themselves.
void SetNotSaved(ParameterDescriptors& d)
{
    d.SetFlag(ParamFlag::savedinstate, false);
    d.SetFlag(ParamFlag::savedinpreset, false);
}

// The common start of every added parameter: not transmitted, not MIDI-assignable.
ParameterDescriptors MakeReserved(const std::string& name)
{
    // What is not set here keeps the default of ParameterDescriptors. That includes mVstFlags, so
    // each caller has to choose the host flags itself.
    ParameterDescriptors d;
    d.name = name;
    d.mTransmission = ParamTransmission::NotTransmitted;
    d.SetFlag(ParamFlag::midiassignable, false);
    return d;
}

// The default is held in two places, the typed value and the reset value. Setting both here keeps
// them equal; a later call replaces both.
void SetFloatDefault(ParameterDescriptors& d, float value)
{
    d.mDefaultValue.SetFloat(value);
    d.resetvalnorm = value;
}

// Each text gets its own position as processor value, so {"None", "Hook", "Scale"} becomes 0, 1,
// 2. The order of the texts is therefore part of the behaviour: inserting one in the middle
// renumbers those after it.
void SetList(ParameterDescriptors& d, InstrumentParamDesc& target,
             const std::vector<std::string>& texts)
{
    ParamItemList* list = target.AttachNewItemList(d);
    d.mIsList = true;
    list->mTexts = texts;
    list->mProcessorValues.reserve(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
    {
        list->mProcessorValues.push_back(static_cast<int32_t>(i));
    }
}

// With a non-empty first text the result has count + 1 entries and the position equals the number:
// ("All", "", 16) gives 17 entries with "5" at position 5. With an empty first text it has count
// entries and number n sits at position n - 1.
std::vector<std::string> NumberedTexts(const std::string& first, const std::string& prefix,
                                       int count)
{
    std::vector<std::string> texts;
    texts.reserve(static_cast<size_t>(count) + 1);
    if (!first.empty())
    {
        texts.push_back(first);
    }
    for (int i = 1; i <= count; ++i)
    {
        texts.push_back(prefix + std::to_string(i));
    }
    return texts;
}

// Returns the first processor whose instance name matches, as a reference into the
// ProcessorDescriptors singleton. When none matches it throws, so callers can use the result
// without a check.
const ProcessorDescriptor& RequireMainProcessor(const std::string& instanceName)
{
    const ProcessorDescriptors& processors = ProcessorDescriptors::GetInstance();
    for (size_t index = 0; index < processors.GetCount(); ++index)
    {
        const ProcessorDescriptor& descriptor = processors.GetByIndex(static_cast<int32_t>(index));
        // An empty requested name matches nothing, not even a processor whose own name is empty,
        // and so ends in the throw below.
        if (!instanceName.empty() && descriptor.mInstanceName == instanceName)
        {
            return descriptor;
        }
    }
    KESTAVO_THROW("No main processor !");
}

// Checks that the 128 descriptors from familyName + "1" on are numbered 1 to 128 in order.
bool IsFamilyComplete(const InstrumentParamDesc& target, const std::string& familyName)
{
    // The family is optional: without a member numbered 1 there is nothing to check and the result
    // is true. A family that starts at a higher number is thus treated as absent.
    const std::optional<uint32_t> first = target.GetValueIndexByName(familyName + "1");
    if (!first)
    {
        return true;
    }
    // The internal bit in the id tells which of the two lists the family lives in, and the bound
    // must come from that same list.
    const uint32_t listSize =
        static_cast<uint32_t>((*first & kInternalParamBit) != 0 ? target.GetInternalParamCount()
                                                                : target.GetVstParamCount());
    // Relies on ids that follow one another within a list. The bound is tested before the
    // descriptor is fetched, so a family near the end is never read past it: with the first at
    // index 300 in a list of 400, i = 100 gives false. The names run from suffix 1 at i = 0 to 128
    // at i = 127.
    for (uint32_t i = 0; i < 128; ++i)
    {
        if (GetParamListIndex(*first) + i >= listSize ||
            target.GetDescriptor(*first + i).name != familyName + std::to_string(i + 1))
        {
            return false;
        }
    }
    return true;
}

// Changes the flags in place and does nothing if the id has no descriptor. The save and load lists
// are not updated here, so the caller must rebuild them afterwards.
void MakeUnsavedAndIgnored(InstrumentParamDesc& target, uint32_t localId)
{
    if (ParameterDescriptors* d = target.GetMutableDescriptor(localId))
    {
        SetNotSaved(*d);
        d->SetFlag(ParamFlag::ignoreonload);
    }
}
} // namespace

// Fills the caller's descriptor and returns that same object. It attaches the program list to the
// helper's target but does not add the parameter; that is left to the caller.
ParameterDescriptors& ContentLoader::CreateProgramChangeParam(ParameterDescriptors& descriptor,
                                                              ParametersParsingHelper& helper,
                                                              int channel)
{
    // Starts from a blank descriptor, so whatever the caller had put in it is lost.
    descriptor = ParameterDescriptors();
    descriptor.mDefaultValue.SetFloat(0.0f);
    descriptor.mVstFlags = VstParamFlags::kProgramChange;
    descriptor.mTransmission = ParamTransmission::NotTransmitted;
    SetNotSaved(descriptor);
    descriptor.SetFlag(ParamFlag::midiassignable, false);
    descriptor.SetFlag(ParamFlag::ignoreonload);
    descriptor.mIsList = true;
    ParamItemList* list = helper.GetTarget().AttachNewItemList(descriptor);
    // The texts are the zero-based program numbers "0" to "127". Unlike SetList, this sets no
    // processor values.
    list->mTexts.reserve(128);
    for (int program = 0; program < 128; ++program)
    {
        list->mTexts.push_back(std::to_string(program));
    }
    // The channel is zero-based in the name: the caller's loop produces VST_ProgramChange_0 to
    // VST_ProgramChange_15.
    descriptor.display_name = "VST_ProgramChange_" + std::to_string(channel);
    descriptor.name = descriptor.display_name;
    return descriptor;
}

// Hands the helper 16 program changes, 29 hardware controls and 49 MPE parameters, 94 in total,
// and for a primary instrument the 2080 MIDI helpers after them. Inserting a parameter moves the
// place of those that follow. A missing main processor surfaces as an exception, not as a false
// result.
bool ContentLoader::AddReservedVstParameters(ParametersParsingHelper& helper, bool isPrimary)
{
    InstrumentParamDesc& target = helper.GetTarget();
    for (int channel = 0; channel < 16; ++channel)
    {
        ParameterDescriptors descriptor;
        helper.AddDescriptor(CreateProgramChangeParam(descriptor, helper, channel));
    }

    // A null display name leaves display_name at its default, so only the internal name is set for
    // that row.
    struct HardwareControl
    {
        const char* mName;
        const char* mDisplayName;
        bool mMidiAssignable;
    };

    // The order of the rows matters beyond the order of adding: the default value below is chosen
    // by row number, so a row inserted among the first eleven pushes the eleventh to the other
    // default.
    static const HardwareControl kHardwareControls[] = {
        {"Select Preset Timeout", nullptr, false},
        {"Browse Preset", "Navigate through presets", true},
        {"Validate Preset", "Select Preset", true},
        {"Browse Filter", "Navigate through filters", true},
        {"Validate Filter", "Add/Remove selected filter", true},
        {"Select Multi Filter", nullptr, false},
        {"Clear Filters", nullptr, false},
        {"Active Filter Preset", nullptr, false},
        {"Active Filter Category", nullptr, false},
        {"Browse Back", nullptr, false},
        {"SendValuesToMIDIController", nullptr, false},
        {"Previous Preset", nullptr, true},
        {"Next Preset", nullptr, true},
        {"HW Controller Shift", nullptr, false},
        {"Select TessaroMk2 Filter", nullptr, false},
        {"Oct Minus", nullptr, false},
        {"Oct Plus", nullptr, false},
        {"HardwareSaveControl", "Saves the current preset", true},
        {"HardwareUndoControl", "Undo the last action", true},
        {"HardwareRedoControl", "Redo the last action", true},
        {"HardwareDisplayControl1", nullptr, false},
        {"HardwareDisplayControl2", nullptr, false},
        {"HardwareDisplayControl3", nullptr, false},
        {"HardwareDisplayControl4", nullptr, false},
        {"HardwareDisplayControl5", nullptr, false},
        {"HardwareDisplayControl6", nullptr, false},
        {"HardwareDisplayControl7", nullptr, false},
        {"HardwareDisplayControl8", nullptr, false},
        {"HardwareBackControl", nullptr, false},
    };
    int row = 0;
    for (const HardwareControl& control : kHardwareControls)
    {
        ParameterDescriptors d = MakeReserved(control.mName);
        if (control.mDisplayName != nullptr)
        {
            d.display_name = control.mDisplayName;
        }
        d.mVstFlags = VstParamFlags::kReadOnly;
        SetNotSaved(d);
        d.SetFlag(ParamFlag::ignoreonload);
        // Has to come after MakeReserved, which switched MIDI assignment off for every row.
        d.SetFlag(ParamFlag::midiassignable, control.mMidiAssignable);
        // Rows 0 to 10, up to SendValuesToMIDIController, start at 0.5; from row 11, Previous
        // Preset, on they start at 0.
        SetFloatDefault(d, row < 11 ? 0.5f : 0.0f);
        helper.AddDescriptor(std::move(d));
        ++row;
    }

    const ProcessorDescriptor& main =
        RequireMainProcessor(helper.GetSectionOptions().mDefaultProcessorInstance);
    // One string serves as parameter name, display name, name on the processor side and key of the
    // controller binding, so these four cannot drift apart. The channel is passed separately and
    // must agree with the number in the name.
    const auto addMpe = [&](const std::string& name, float min, int32_t channel, int32_t controller)
    {
        ParameterDescriptors d = MakeReserved(name);
        d.display_name = name;
        d.processor_paramname = name;
        // Replaces the NotTransmitted set by MakeReserved: these values go to the main processor,
        // which is addressed by its index.
        d.mTransmission = ParamTransmission::Processor;
        d.mProcessorIndex = main.mIndex;
        d.mVstFlags = VstParamFlags::kMidiHelper;
        // Only the lower end varies: pitch bend passes -1 because it moves both ways, aftertouch
        // and brightness pass 0.
        d.mapping = MappingTools::ValueRange(min, 1.0f, 1, 1.0f);
        SetNotSaved(d);
        d.SetFlag(ParamFlag::ignoreonload);
        SetFloatDefault(d, 0.5f);
        helper.AddDescriptor(std::move(d));
        target.BindChannelControllerParam(name, channel, controller);
    };
    // Channels count from 0 here, in the names as well as in the bindings, while the MIDI CC
    // helpers below count from 1.
    for (int32_t channel = 0; channel < 16; ++channel)
    {
        addMpe("MPE_PitchBend_" + std::to_string(channel), -1.0f, channel, 129);
    }
    for (int32_t channel = 0; channel < 16; ++channel)
    {
        addMpe("MPE_Aftertouch_" + std::to_string(channel), 0.0f, channel, 128);
    }
    // Controller 74 is the one MPE uses for its third dimension, commonly called brightness or
    // timbre.
    for (int32_t channel = 0; channel < 16; ++channel)
    {
        addMpe("MPE_Brightness_" + std::to_string(channel), 0.0f, channel, 74);
    }
    // Passes -1 instead of a channel from 0 to 15, as this parameter belongs to no single channel.
    addMpe("MPE_GlobalBrightness", 0.0f, -1, 74);
    // These two lines only bind: no descriptor named VST3_PitchBend or VST3_AfterTouch is created
    // in this method.
    target.BindChannelControllerParam("VST3_PitchBend", -1, 129);
    target.BindChannelControllerParam("VST3_AfterTouch", -1, 128);

    if (isPrimary)
    {
        // Must come before the loop, so that the mark falls on the first helper and not on a later
        // one.
        helper.MarkFirstMidiHelper();
        // The helpers lie channel by channel in a fixed pattern: controller n of channel c comes
        // (c - 1) * 130 + n places after the first. Controller 7 of channel 2, for example, is 130
        // + 7 = 137 places on. Swapping the two loops would break this layout.
        for (int channel = 1; channel <= 16; ++channel)
        {
            for (int controller = 0; controller < kMidiHelperControllers; ++controller)
            {
                ParameterDescriptors d =
                    MakeReserved("MIDI CC helper " + std::to_string(controller) + " [" +
                                 std::to_string(channel) + "]");
                d.display_name = d.name;
                SetFloatDefault(d, -1.0f);
                d.mVstFlags = VstParamFlags::kMidiHelper;
                SetNotSaved(d);
                helper.AddDescriptor(std::move(d));
            }
        }
    }
    return true;
}

namespace
{
// Adds the internal parameters every instrument gets, in the order that gives them their ids,
// with what they share: their common start, the main processor and the usual lists.
class MandatoryParams
{
public:
    // Keeps references to the helper, its target and the main processor, so the object must not
    // outlive them. The processor lookup can throw, which then happens before any internal
    // parameter is added.
    explicit MandatoryParams(ContentLoader::ParametersParsingHelper& helper)
        : mHelper(helper)
        , mTarget(helper.GetTarget())
        , mMain(RequireMainProcessor(helper.GetSectionOptions().mDefaultProcessorInstance))
    {
    }

    // Not transmitted, not MIDI-assignable, no host flags, default 0.
    static ParameterDescriptors Make(const std::string& name)
    {
        ParameterDescriptors d = MakeReserved(name);
        d.mVstFlags = 0;
        SetFloatDefault(d, 0.0f);
        return d;
    }

    // Leaves savedinpreffile and ignoreonload untouched; parameters that need a particular value
    // there set it after this call.
    static void NotSavedNotModified(ParameterDescriptors& d)
    {
        SetNotSaved(d);
        d.SetFlag(ParamFlag::notsetmodified);
    }

    // Saved with the state and in the preference file, not in presets.
    static void SavedAsPreference(ParameterDescriptors& d)
    {
        d.SetFlag(ParamFlag::savedinstate);
        d.SetFlag(ParamFlag::savedinpreset, false);
        d.SetFlag(ParamFlag::savedinpreffile);
        d.SetFlag(ParamFlag::notsetmodified);
    }

    // Sent to the main processor under its own name.
    void ToMain(ParameterDescriptors& d) const
    {
        // Undoes the NotTransmitted from Make. The name is read at the time of the call, so d.name
        // must already be final.
        d.mTransmission = ParamTransmission::Processor;
        d.mProcessorIndex = mMain.mIndex;
        d.processor_paramname = d.name;
    }

    // Attaches the list to the target this object was built for, so d should then be added through
    // the same object.
    void List(ParameterDescriptors& d, const std::vector<std::string>& texts)
    {
        SetList(d, mTarget, texts);
    }

    // Takes the descriptor by value and moves it on. Callers pass theirs with std::move and must
    // not use it afterwards.
    void Add(ParameterDescriptors d) { mHelper.AddDescriptor(std::move(d)); }

    // For the parameters a description used to declare itself: a declared one stays as it is.
    void AddUnlessDeclared(ParameterDescriptors d)
    {
        // The match is by name alone. If the name is taken, the descriptor built here is dropped,
        // and the declared one keeps its own flags, list and default. Only the five parameters of
        // AddMidiLearnParams take this path.
        if (mTarget.GetValueIndexByName(d.name))
        {
            CLog::Log("description", LogLevel::Warning, "Internal parameter ", d.name,
                      " is automatically added on the ContentLoader - please remove it from the "
                      "param xml file");
            return;
        }
        Add(std::move(d));
    }

    const std::vector<std::string> mOffOn = {"Off", "On"};
    // Position 0 is "All" and position n is channel n, 17 entries in total. Both input channel
    // parameters share this list, so their values mean the same thing.
    const std::vector<std::string> mChannels = NumberedTexts("All", "", 16);

private:
    ContentLoader::ParametersParsingHelper& mHelper;
    InstrumentParamDesc& mTarget;
    const ProcessorDescriptor& mMain;
};

// The CPU meter, the input MIDI channel and the MIDI learn state.
void AddMidiLearnParams(MandatoryParams& params)
{
    {
        ParameterDescriptors d = MandatoryParams::Make("CPU");
        MandatoryParams::NotSavedNotModified(d);
        params.AddUnlessDeclared(std::move(d));
    }
    {
        ParameterDescriptors d = MandatoryParams::Make("MIDI Channel");
        params.List(d, params.mChannels);
        MandatoryParams::SavedAsPreference(d);
        d.text_desc = "Defines the instrument input MIDI channel";
        params.AddUnlessDeclared(std::move(d));
    }
    {
        ParameterDescriptors d = MandatoryParams::Make("MIDI Assign");
        params.List(d, params.mOffOn);
        MandatoryParams::NotSavedNotModified(d);
        d.SetFlag(ParamFlag::ignoreonload);
        d.text_desc = "Enables the MIDI learn mode";
        params.AddUnlessDeclared(std::move(d));
    }
    {
        ParameterDescriptors d = MandatoryParams::Make("ParamIdMidiAssignmentChanged");
        // Replaces the float default from Make with a 24-byte data block, for which no initial
        // content is given.
        d.mDefaultValue.SetData(nullptr, 24);
        MandatoryParams::NotSavedNotModified(d);
        d.SetFlag(ParamFlag::ignoreonload);
        params.AddUnlessDeclared(std::move(d));
    }
    {
        ParameterDescriptors d = MandatoryParams::Make("CurrentParamIdSelectedForMidiCCAssignment");
        SetFloatDefault(d, -1.0f);
        MandatoryParams::NotSavedNotModified(d);
        d.SetFlag(ParamFlag::ignoreonload);
        params.AddUnlessDeclared(std::move(d));
    }
}

// The macro and hardware mapping slots: 20 of each, saved with state and presets.
void AddMappingSlotParams(MandatoryParams& params)
{
    // Makes 40 parameters: __Mapped__0 to __Mapped__19 first, then __HW_Mapped__0 to
    // __HW_Mapped__19.
    for (const char* prefix : {"__Mapped__", "__HW_Mapped__"})
    {
        for (int i = 0; i < 20; ++i)
        {
            ParameterDescriptors d = MandatoryParams::Make(prefix + std::to_string(i));
            const int32_t allOnes = -1;
            // The default is a block of 4 bytes with every bit set, not a float. SetData replaces
            // the 0 that Make stored.
            d.mDefaultValue.SetData(&allOnes, sizeof(allOnes));
            d.SetFlag(ParamFlag::savedinstate);
            d.SetFlag(ParamFlag::savedinpreset);
            d.SetRole(MappingRole::is_mapping_param);
            params.Add(std::move(d));
        }
    }
}

// The hardware controller: its type and name, its display, the preview mode, the filter pages of
// the keyboards with a screen and the pick-up mode of their faders.
void AddHardwareControllerParams(MandatoryParams& params,
                                 const std::vector<std::string>& controllerNames)
{
    {
        ParameterDescriptors d = MandatoryParams::Make("MIDI Controller");
        // Without known controllers the list still gets one entry, so it is never empty.
        params.List(d,
                    controllerNames.empty() ? std::vector<std::string>{"None"} : controllerNames);
        SetFloatDefault(d, 0.5f);
        SetNotSaved(d);
        d.SetFlag(ParamFlag::ignoreonload);
        d.mVstFlags = VstParamFlags::kReadOnly;
        d.text_desc = "Sets the MIDI Controller type for the MIDI mapping";
        params.Add(std::move(d));
    }
    {
        ParameterDescriptors d = MandatoryParams::Make("MidiControllerName");
        d.mDefaultValue.SetData(nullptr, 32);
        // Close to SavedAsPreference, but savedinpreffile is not set here.
        d.SetFlag(ParamFlag::savedinstate);
        d.SetFlag(ParamFlag::savedinpreset, false);
        d.SetFlag(ParamFlag::notsetmodified);
        d.mVstFlags = VstParamFlags::kReadOnly;
        params.Add(std::move(d));
    }
    {
        ParameterDescriptors d = MandatoryParams::Make("Hardware Display");
        d.mDefaultValue.SetData(nullptr, 1024);
        MandatoryParams::NotSavedNotModified(d);
        params.Add(std::move(d));
    }
    {
        ParameterDescriptors d = MandatoryParams::Make("Preview Mode");
        MandatoryParams::NotSavedNotModified(d);
        params.Add(std::move(d));
    }
    {
        ParameterDescriptors d = MandatoryParams::Make("Hardware TessaroMk2 Filter Display");
        // Ten entries: "Off" at 0, then "Btn1" to "Btn9" at 1 to 9.
        params.List(d, NumberedTexts("Off", "Btn", 9));
        MandatoryParams::NotSavedNotModified(d);
        // Needed as a separate step because NotSavedNotModified does not touch the preference file
        // flag.
        d.SetFlag(ParamFlag::savedinpreffile, false);
        params.Add(std::move(d));
    }
    {
        ParameterDescriptors d = MandatoryParams::Make("Hardware TessaroMk2 Filter Mode");
        params.List(d, {"Category", "Preset"});
        MandatoryParams::NotSavedNotModified(d);
        d.SetFlag(ParamFlag::savedinpreffile, false);
        params.Add(std::move(d));
    }
    {
        ParameterDescriptors d = MandatoryParams::Make("MIDITakeOverMode");
        params.List(d, {"None", "Hook", "Scale"});
        SetFloatDefault(d, 1.0f);
        SetNotSaved(d);
        // With state and presets cleared just above, the preference file is what keeps this
        // setting. SavedAsPreference would not do, since it also saves with the state.
        d.SetFlag(ParamFlag::savedinpreffile);
        d.SetFlag(ParamFlag::notsetmodified);
        d.display_name = "Fader Pick-Up Mode";
        params.Add(std::move(d));
    }
}

// What the main processor learns of its host: whether the editor shows, the host type, and the
// polyphony limits.
void AddHostAndPolyphonyParams(MandatoryParams& params)
{
    {
        ParameterDescriptors d = MandatoryParams::Make("GUI Visible");
        params.List(d, params.mOffOn);
        MandatoryParams::NotSavedNotModified(d);
        params.ToMain(d);
        params.Add(std::move(d));
    }
    {
        ParameterDescriptors d = MandatoryParams::Make("PluginHostType");
        // The values follow the order of kHostTypeNames, so reordering that array changes what
        // each value means.
        params.List(d, std::vector<std::string>(kHostTypeNames.begin(), kHostTypeNames.end()));
        MandatoryParams::NotSavedNotModified(d);
        // Sets the processor-side name without calling ToMain, so the parameter stays
        // NotTransmitted.
        d.processor_paramname = d.name;
        params.Add(std::move(d));
    }
    {
        ParameterDescriptors d = MandatoryParams::Make("PolyLimiter");
        // 513 entries, with the position equal to the limit: 0 is "None" and 64 is "64".
        // PolyBudget below works the same way up to 1000.
        params.List(d, NumberedTexts("None", "", 512));
        MandatoryParams::NotSavedNotModified(d);
        params.ToMain(d);
        params.Add(std::move(d));
    }
    {
        ParameterDescriptors d = MandatoryParams::Make("PolyBudget");
        params.List(d, NumberedTexts("None", "", 1000));
        MandatoryParams::NotSavedNotModified(d);
        params.ToMain(d);
        params.Add(std::move(d));
    }
    {
        ParameterDescriptors d = MandatoryParams::Make("PolyMaxAllowedCPU");
        MandatoryParams::NotSavedNotModified(d);
        params.ToMain(d);
        params.Add(std::move(d));
    }
}

// The rest of the session: mapping changes, accessibility, the hardware's soft connection, the
// safety clip warning and the global input channel.
void AddSessionParams(MandatoryParams& params)
{
    {
        ParameterDescriptors d = MandatoryParams::Make("HardwareMappingChanged");
        params.List(d, params.mOffOn);
        // The reverse of SavedAsPreference: this one travels with presets and not with the state.
        d.SetFlag(ParamFlag::savedinstate, false);
        d.SetFlag(ParamFlag::savedinpreset);
        params.Add(std::move(d));
    }
    {
        ParameterDescriptors d = MandatoryParams::Make("EnableAccessibility");
        params.List(d, params.mOffOn);
        MandatoryParams::NotSavedNotModified(d);
        d.SetFlag(ParamFlag::ignoreonload);
        d.processor_paramname = d.name;
        params.Add(std::move(d));
    }
    for (const auto& [name, displayName] :
         {std::pair<const char*, const char*>{"HardwareReceiveSoftConnect",
                                              "Hardware Receive Soft Connect"},
          std::pair<const char*, const char*>{"HardwareSendSoftConnect",
                                              "Hardware Send Soft Connect"}})
    {
        ParameterDescriptors d = MandatoryParams::Make(name);
        params.List(d, params.mOffOn);
        // With two entries the top of the range and position 1 are both "On", so soft connect
        // starts enabled in both directions.
        SetFloatDefault(d, 1.0f);
        MandatoryParams::NotSavedNotModified(d);
        d.SetFlag(ParamFlag::ignoreonload);
        d.display_name = displayName;
        d.mVstFlags = VstParamFlags::kReadOnly;
        params.Add(std::move(d));
    }
    {
        ParameterDescriptors d = MandatoryParams::Make("WarnSafetyClip");
        MandatoryParams::NotSavedNotModified(d);
        params.Add(std::move(d));
    }
    {
        ParameterDescriptors d = MandatoryParams::Make("GlobalInputMidiChannel");
        params.List(d, params.mChannels);
        MandatoryParams::SavedAsPreference(d);
        d.text_desc = "Defines the global input MIDI channel";
        params.Add(std::move(d));
    }
}
} // namespace

// The order of the calls below fixes the order of the parameters, and with it their ids, so new
// parameters should not be slipped in between without regard for that.
bool ContentLoader::AddMandatoryInternalParameters(ParametersParsingHelper& helper)
{
    MandatoryParams params(helper);
    AddMidiLearnParams(params);
    // When this flag is set, the 40 mapping slots go in ahead of the hardware parameters and move
    // everything after them by 40 places.
    if (mCalvenorParams)
    {
        AddMappingSlotParams(params);
    }
    AddHardwareControllerParams(params, mHardwareControllerNames);
    AddHostAndPolyphonyParams(params);
    AddSessionParams(params);
    return true;
}

// Needs the complete parameter set, so it belongs after loading and adding. It stops at the first
// failed check and returns false; the derived lists are rebuilt only once every check has passed.
bool CheckKestavoMandatoryParameterDescriptors(const ContentLoader& loader)
{
    InstrumentParamDesc* target = FindInstrumentParamDesc(loader.GetInstrumentId());
    if (target == nullptr)
    {
        return false;
    }
    // This parameter is optional: if it is absent, the check simply goes on.
    if (const std::optional<uint32_t> presetLoading = target->GetValueIndexByName("PresetLoading"))
    {
        MakeUnsavedAndIgnored(*target, *presetLoading);
    }
    if (!IsFamilyComplete(*target, "KeyboardNote"))
    {
        CLog::Log("description", LogLevel::Error,
                  "[XML] One parameter KeyboardNote is defined - 128 need to be defined to handle "
                  "the keyboard gui automatically");
        return false;
    }
    if (!IsFamilyComplete(*target, "NoteColor"))
    {
        CLog::Log("description", LogLevel::Error,
                  "[XML] One parameter NoteColor is defined - 128 need to be defined to handle "
                  "the note colors automatically");
        return false;
    }
    // Only a primary instrument must have these two parameters; for others their absence is not
    // reported.
    if (loader.IsPrimary())
    {
        for (const char* name : {"VST3_CtrlAllSoundsOff", "VST3_CtrlAllNotesOff"})
        {
            const std::optional<uint32_t> id = target->GetValueIndexByName(name);
            if (!id)
            {
                CLog::Log("description", LogLevel::Error, "[XML] Cannot find mandatory parameter ",
                          name);
                return false;
            }
            MakeUnsavedAndIgnored(*target, *id);
        }
    }
    // The flags changed above decide the save and load lists: derive them again.
    target->RebuildDerivedLists();
    return true;
}
} // namespace Kestavo::ZuzevuvEda
