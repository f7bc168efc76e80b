#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Kestavo::JuceKestavoLib
{
/** What kind of MIDI message a controller reference names. An RPN table index is kind - 1. */
enum class ControllerKind : int32_t
{
    CC = 0,
    RPN = 1,
    NRPN = 2,
};

/** How a parameter follows a hardware control; see MidiTakeover. */
enum TakeoverMode : int32_t
{
    kTakeoverNone = 0,
    kTakeoverHook = 1,
    kTakeoverScale = 2,
    kTakeoverLegacyRelative = 3,
    kTakeoverKnob = 4,
    kTakeoverGlobal = 5,
};

/** One control-change slot. The range is in steps of 1/127. */
struct CCAssignment
{
    /** -1: a slot with no parameter. */
    int32_t paramId = -1;
    /** 1: a relative controller. */
    uint8_t relative = 0;
    uint8_t min = 0;
    uint8_t max = 127;
    int32_t takeover = kTakeoverNone;
    bool ignore = false;
    /** A slot the user may reassign (hardware layouts). */
    bool editable = false;
    bool onlyIfChanged = false;
    bool nonExclusive = false;
};

/** One RPN or NRPN slot. The range is in steps of 1/16383. */
struct RPNAssignment
{
    /** Kept for the hardware output ("sendrpnbyaction"); no operation here reads it. */
    bool sendByAction = false;
    int32_t paramId = -1;
    uint16_t min = 0;
    uint16_t max = 16383;
    bool editable = false;
    bool nonExclusive = false;
};

/** A controller that moves a parameter: controller or RPN/NRPN number, channel and kind. */
struct ControllerRef
{
    int32_t number = -1;
    int32_t channel = -1;
    ControllerKind kind = ControllerKind::CC;

    bool operator==(const ControllerRef&) const = default;
};

/** A configuration is found in a list by its name and factory flag together. */
struct MidiConfigKey
{
    std::string name;
    bool factory = false;
};

/** What one controller does now. */
struct MidiAssignmentInfo
{
    int32_t paramId = 0;
    bool found = false;
    float min = 0.0f;
    float max = 1.0f;
    int32_t takeover = kTakeoverNone;
    bool relative = false;
    bool ignore = false;
    bool onlyIfChanged = false;
};

/**
 * One named MIDI configuration: control-change, RPN and NRPN assignments per channel, a reverse
 * index from parameter to controllers, and three flags. A value type: copies share nothing.
 *
 * Controllers are 0 to 127 (control changes), 128 (channel aftertouch) and 129 (pitch bend) on
 * channels 0 to 15. A configuration file may also hold slots without a controller (-1) or without
 * a channel (-1); they are kept under keys of their own, below zero, so they never stand for a
 * real controller (a controller of -1 on channel c is not the pitch bend of channel c - 1). Any
 * other number is refused: the operations below then do nothing and find nothing.
 *
 * @thread message (the audio thread reads MidiAssignmentSnapshot instead)
 */
class MidiAssignmentConfig
{
public:
    static constexpr int32_t kNbControllersPerChannel = 130;
    static constexpr int32_t kNbChannels = 16;
    static constexpr int32_t kNbAssignableControllers = kNbControllersPerChannel * kNbChannels;
    static constexpr int32_t kAftertouchController = 128;
    static constexpr int32_t kPitchBendController = 129;
    static constexpr int32_t kNbRpnNumbers = 16384;
    /** Names are cut to this many bytes whenever they are stored (whole UTF-8 characters). */
    static constexpr size_t kMaxNameLength = 127;

    using CCTable = std::unordered_map<int32_t, CCAssignment>;
    using RPNTable = std::unordered_map<int32_t, RPNAssignment>;
    using ControllersByParam = std::unordered_multimap<int32_t, ControllerRef>;

    /**
     * The key of a control change: cc + 130 x channel (0 to 2079) for a real controller; a key
     * below zero for a slot whose controller or channel is -1; nothing for any other number.
     */
    static std::optional<int32_t> CCKey(int32_t cc, int32_t channel);

    /** Controller and channel of a key made by CCKey. */
    static void DecodeCCKey(int32_t key, int32_t& cc, int32_t& channel);

    /** number + 16384 x channel, for numbers 0 to 16383 and channels -1 to 15; else nothing. */
    static std::optional<int32_t> RPNKey(int32_t number, int32_t channel);

    /** Number and channel of a key made by RPNKey. */
    static void DecodeRPNKey(int32_t key, int32_t& number, int32_t& channel);

    /** The first kMaxNameLength bytes of `name`, never ending inside a UTF-8 character. */
    static std::string CutName(std::string_view name);

    void SetName(std::string_view name) { mName = CutName(name); }

    const std::string& GetName() const { return mName; }

    void AddCCAssignment(int32_t cc, int32_t channel, int32_t paramId, bool ignore,
                         bool onlyIfChanged);
    void RemoveCCAssignment(int32_t cc, int32_t channel);
    bool HasCCAssignment(int32_t cc, int32_t channel) const;
    /** -1 when there is no entry. */
    int32_t GetParamIdForCC(int32_t cc, int32_t channel) const;
    /** min / 127; 0 when absent. */
    float GetCCMin(int32_t cc, int32_t channel) const;
    /** max / 127; 1 when absent. */
    float GetCCMax(int32_t cc, int32_t channel) const;
    /** Nearest steps of 1/127, each value clamped to 0..1 first; nothing without an entry. */
    void SetCCMinMax(int32_t cc, int32_t channel, float min, float max);
    void SetCCRelative(int32_t cc, int32_t channel, uint8_t value);
    bool IsCCRelative(int32_t cc, int32_t channel) const;
    void SetCCTakeover(int32_t cc, int32_t channel, int32_t mode);
    /** Whether the entry exists. */
    bool SetCCEditable(int32_t cc, int32_t channel, bool value);
    bool IsCCEditable(int32_t cc, int32_t channel) const;
    void SetCCNonExclusive(int32_t cc, int32_t channel, bool value);
    bool IsCCNonExclusive(int32_t cc, int32_t channel) const;
    MidiAssignmentInfo GetAssignmentInfo(int32_t cc, int32_t channel) const;

    void AddRPNAssignment(int32_t number, int32_t channel, int32_t paramId, bool sendByAction,
                          bool isNrpn);
    void RemoveRPNAssignment(int32_t number, int32_t channel, bool isNrpn);
    bool GetParamIdForRPN(int32_t number, int32_t channel, int32_t& paramId) const;
    bool GetParamIdForNRPN(int32_t number, int32_t channel, int32_t& paramId) const;
    /** {min, max} / 16383; {0, 1} when absent. */
    std::pair<float, float> GetRPNMinMax(int32_t number, int32_t channel, bool isNrpn) const;
    /** Nearest steps of 1/16383, each value clamped to 0..1 first; nothing without an entry. */
    void SetRPNMinMax(int32_t number, int32_t channel, float min, float max, bool isNrpn);
    void SetRPNEditable(int32_t number, int32_t channel, bool value, bool isNrpn);
    void SetRPNNonExclusive(int32_t number, int32_t channel, bool value, bool isNrpn);
    bool IsRPNNonExclusive(int32_t number, int32_t channel, bool isNrpn) const;

    /** Refreshes the editable slots of this configuration from `source`. */
    void MergeEditableValuesFrom(const MidiAssignmentConfig& source);

    /** Reserves room for that many entries (bounded, so a file cannot make it allocate much). */
    void Reserve(size_t ccCount, size_t rpnCount, size_t nrpnCount);

    /** Same control-change table, entry by entry (onlyIfChanged and RPN/NRPN not compared). */
    bool HasSameControlChanges(const MidiAssignmentConfig& other) const;

    const CCTable& GetCCAssignments() const { return mCCAssignments; }

    const RPNTable& GetRPNTable(bool isNrpn) const
    {
        return isNrpn ? mNRPNAssignments : mRPNAssignments;
    }

    const ControllersByParam& GetControllersByParam() const { return mControllersByParam; }

    std::string mName;
    bool mModified = false;
    bool mReadOnly = true;
    bool mFactory = false;

private:
    RPNTable& RPNTableFor(bool isNrpn) { return isNrpn ? mNRPNAssignments : mRPNAssignments; }

    const CCAssignment* FindCC(int32_t cc, int32_t channel) const;
    CCAssignment* FindCC(int32_t cc, int32_t channel);
    const RPNAssignment* FindRPN(int32_t number, int32_t channel, bool isNrpn) const;
    RPNAssignment* FindRPN(int32_t number, int32_t channel, bool isNrpn);

    /** Whether the entry that `ref` names exists and is non-exclusive. */
    bool IsRefNonExclusive(const ControllerRef& ref) const;

    /** A parameter is moved by one controller unless controllers say otherwise. */
    void EnforceExclusivity(int32_t paramId, const ControllerRef& newRef);

    /** Erases the first reference under paramId of that kind whose key equals `key`. */
    void EraseReference(int32_t paramId, ControllerKind kind, int32_t key);

    CCTable mCCAssignments;
    RPNTable mRPNAssignments;
    RPNTable mNRPNAssignments;
    ControllersByParam mControllersByParam;
};
} // namespace Kestavo::JuceKestavoLib
