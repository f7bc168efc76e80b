#pragma once

#include "AAX.h"

#include <memory>
#include <string>
#include <vector>

/** What a parameter's value is: a two-state switch or a number. */
enum class AAX_EParameterValueType : int32_t
{
    Bool = 0,
    Float = 1,
};

/** How the host steps through a parameter's values. */
enum AAX_EParameterType : int32_t
{
    AAX_eParameterType_Discrete = 0,
    AAX_eParameterType_Continuous = 1,
};

/**
 * One parameter of an effect: its identity, taper and display, and its current value, kept
 * normalized (0 to 1). Setting the value here stores it only; asking the host to change it goes
 * through the effect's SetParameterNormalizedValue.
 * @thread host's non-real-time side
 */
class AAX_CParameter
{
public:
    /** A switch: the two-state taper, false below 0.5, and its two display texts. */
    static std::unique_ptr<AAX_CParameter> MakeSwitch(std::string identifier, std::string name,
                                                      bool defaultValue, std::string falseText,
                                                      std::string trueText, bool automatable);

    /** A number: a linear taper from `minimum` to `maximum`, shown with `decimals` places. */
    static std::unique_ptr<AAX_CParameter> MakeLinear(std::string identifier, std::string name,
                                                      double defaultValue, double minimum,
                                                      double maximum, bool snapping,
                                                      int32_t decimals, bool automatable);

    const std::string& Identifier() const { return mIdentifier; }

    const std::string& Name() const { return mName; }

    void SetName(std::string name) { mName = std::move(name); }

    AAX_EParameterValueType ValueType() const { return mValueType; }

    bool Automatable() const { return mAutomatable; }

    int32_t GetNumberOfSteps() const { return mSteps; }

    void SetNumberOfSteps(int32_t steps) { mSteps = steps < 2 ? 2 : steps; }

    AAX_EParameterType GetType() const { return mType; }

    void SetType(AAX_EParameterType type) { mType = type; }

    double GetNormalizedDefault() const { return mNormalizedDefault; }

    double GetNormalizedValue() const { return mNormalized; }

    /** Stores the value, clamped to 0..1; a NaN is refused (false, nothing stored). */
    bool SetNormalizedValue(double normalized);

    /** The value in the taper's own units (for a switch 0 or 1). */
    double GetRealValue() const;

    bool Snapping() const { return mSnapping; }

    /** What the host shows for the current value. */
    std::string GetValueString() const;

private:
    AAX_CParameter() = default;

    std::string mIdentifier;
    std::string mName;
    AAX_EParameterValueType mValueType = AAX_EParameterValueType::Float;
    bool mAutomatable = true;
    int32_t mSteps = 2;
    AAX_EParameterType mType = AAX_eParameterType_Continuous;
    double mMinimum = 0.0;
    double mMaximum = 1.0;
    bool mSnapping = false;
    int32_t mDecimals = 2;
    std::string mFalseText;
    std::string mTrueText;
    double mNormalizedDefault = 0.0;
    double mNormalized = 0.0;
};

/** The parameters of one effect instance, in the order they were added. */
class AAX_CParameterManager
{
public:
    /** False (and the parameter dropped) when its identifier is empty or already taken. */
    bool AddParameter(std::unique_ptr<AAX_CParameter> parameter);

    /** Null when no parameter has this identifier. */
    AAX_CParameter* GetParameterByID(const char* identifier) const;

    int32_t NumParameters() const { return static_cast<int32_t>(mParameters.size()); }

    AAX_CParameter* GetParameter(int32_t index) const;

private:
    std::vector<std::unique_ptr<AAX_CParameter>> mParameters;
};

class AAX_IController;

/**
 * Sends parameter values into the algorithm context: a packet registered for a field is fed by one
 * parameter and posted through the controller when that parameter is marked dirty. A switch travels
 * as a 32-bit integer, a number as a 32-bit float of its real value.
 */
class AAX_CPacketDispatcher
{
public:
    void Initialize(AAX_IController* controller, const AAX_CParameterManager* manager);

    AAX_Result RegisterPacket(const char* identifier, AAX_CFieldIndex field);

    /** Posts the packets fed by the parameter; success when none is registered for it. */
    AAX_Result SetDirty(const char* identifier);

private:
    struct Packet
    {
        std::string mIdentifier;
        AAX_CFieldIndex mField;
    };

    AAX_IController* mController = nullptr;
    const AAX_CParameterManager* mManager = nullptr;
    std::vector<Packet> mPackets;
};
