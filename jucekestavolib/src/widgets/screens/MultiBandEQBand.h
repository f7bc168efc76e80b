#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "math/mapping/ValueRange.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * One band of the multi-band EQ editor: a low shelf, high shelf or peak filter whose frequency,
 * gain, Q and on switch follow parameters, and its magnitude response (linear) at the EQ's pixel
 * frequencies. Not a component: the EQ draws it and owns its point. Frequencies in Hz, gains in
 * dB. @thread message
 */
class Band : public DeclarativeUI::IViewControlled
{
public:
    /** Told when the response changed (the EQ redraws the curve and moves the point). */
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void OnBandChanged(Band& band, unsigned index) = 0;
    };

    enum Type : int32_t
    {
        kLowShelf = 0,
        kHiShelf = 1,
        kPeak = 2,
    };

    /** The parameter roles, named "Freq", "Gain", "Q", "Active" and "FreqControl". */
    enum Role : size_t
    {
        kFreqRole = 0,
        kGainRole = 1,
        kQRole = 2,
        kActiveRole = 3,
        kFreqControlRole = 4,
        kRoleCount = 5,
    };

    /** What a gesture edits: the frequency and gain (a left drag) or the Q (a right drag). */
    enum class Gesture
    {
        kFrequencyAndGain,
        kQ,
    };

    /** The role names, in role order. */
    static const std::array<const char*, kRoleCount>& RoleNames();

    /**
     * The role ids from the ids and their names (names[i] names ids[i]; other names are
     * ignored); FreqControl defaults to Freq. Throws "[MultiBandEQ] Too many parameters for a
     * band." for more than five ids and "[MultiBandEQ] Unable to find mandatory parameter(s) :
     * Freq." (or ": Gain.") when a required role has none.
     */
    static std::array<int32_t, kRoleCount> ResolveRoles(const std::vector<int32_t>& ids,
                                                        const std::vector<std::string>& names);

    /**
     * Binds the roles' parameters through the generator (the component names the views in
     * messages) and reads their values. Ranges: with defaultFrequency exponential (k 6) over
     * 20 .. 20000 Hz, else FreqControl's own; with defaultGain linear -15 .. 15 dB, else Gain's;
     * with a Q parameter, with defaultQ linear 0.1 .. 2, else the Q parameter's. Throws as
     * ResolveRoles.
     */
    Band(int32_t type, Owner* owner, unsigned index,
         DeclarativeUI::IParameterControllerGenerator* generator,
         DeclarativeUI::SmartComponent* component, const std::vector<int32_t>& ids,
         const std::vector<std::string>& names, bool defaultFrequency, bool defaultGain,
         bool defaultQ);
    ~Band() override;

    /** The model changed: the roles of that id (every role for -1) are read again; a change
        recomputes the response and tells the owner. */
    void UpdateViewFromModel(int32_t id) override;

    /** Frequency and gain clamped to their ranges, written to FreqControl and Gain without
        notification; the response recomputed and the owner told. */
    void SetFrequencyAndGain(float frequency, float gain);

    /** With a Q parameter: its normalized value moved by delta (clamped to 0 .. 1), written
        without notification; the response recomputed and the owner told. */
    void ChangeQ(float delta);

    /** The frequencies of the EQ's pixel columns; the response is recomputed, the owner not
        told. */
    void SetFrequencies(const std::vector<float>& frequencies);

    /**
     * The magnitude at every frequency, in single precision: A = e^(gain * 0.057564627),
     * w = (f / F0)^2; shelves with g = A w / Q^2, P = (A - w)^2 + g, N = (1 - A w)^2 + g give
     * A sqrt(P / N) (low) or A sqrt(N / P) (high); the peak with g = w / Q^2, D = (1 - w)^2 gives
     * sqrt((A^2 g + D) / (g / A^2 + D)). Another type, a Q or F0 that is not above 0, or a
     * value that is not finite gives 1 everywhere. Then, with notify, the owner is told.
     */
    void ComputeResponse(bool notify);

    /** Opens an edit gesture on each parameter the kind edits that has none open yet; gives
        the ids it opened. */
    std::vector<int32_t> BeginGesture(Gesture gesture);
    /** Closes the gestures of those ids. */
    void EndGesture(const std::vector<int32_t>& ids);
    /** Closes every open gesture. */
    void EndGesture();

    int32_t GetType() const { return mType; }

    unsigned GetIndex() const { return mIndex; }

    float GetFrequency() const { return mFrequency; }

    float GetGain() const { return mGain; }

    float GetQ() const { return mQ; }

    bool IsActive() const { return mActive; }

    int32_t GetRoleId(Role role) const { return mIds[role]; }

    const MappingTools::ValueRange& GetFrequencyRange() const { return mFrequencyRange; }

    const MappingTools::ValueRange& GetGainRange() const { return mGainRange; }

    const MappingTools::ValueRange& GetQRange() const { return mQRange; }

    const std::vector<float>& GetFrequencies() const { return mFrequencies; }

    const std::vector<float>& GetResponse() const { return mResponse; }

private:
    /** The distinct bound ids, in role order. */
    static std::vector<int32_t> BoundIds(const std::array<int32_t, kRoleCount>& roles);
    float Normalized(int32_t id);
    /** Reads the role; true when its value changed. */
    bool ReadRole(Role role);

    Owner* mBandOwner;
    int32_t mType;
    unsigned mIndex;
    std::array<int32_t, kRoleCount> mIds;
    MappingTools::ValueRange mFrequencyRange;
    float mFrequency = 1000.0f;
    MappingTools::ValueRange mGainRange;
    float mGain = 0.0f;
    MappingTools::ValueRange mQRange;
    float mQ = 0.7f;
    bool mActive = true;
    std::vector<float> mFrequencies;
    std::vector<float> mResponse;
    std::vector<int32_t> mGestureIds;
};
} // namespace Kestavo::JuceKestavoLib
