#pragma once

#include "actions/ActionFileParsingHelper.h"
#include "actions/IActionController.h"
#include "actions/IParamAction.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
// "poly_limiter": per product the slot may hold, and per single and multi mode, a voice budget,
// CPU limits, the discrete parameters that choose polyphony and unison, and parameters preset
// when that product is loaded. SetPolyphony binds a product; from then on the limiter works out
// the number of voices that fits the budget, writes the watched parameters again when that
// outcome changes, and keeps a display parameter on the effective number of voices.
// @thread message (SetPolyphony also on the thread of the controller operation that calls it)
class PolyLimiter : public IParamAction
{
public:
    // The controller keeps one limiter per processor slot.
    static constexpr uint32_t kSlotCount = 3;

    // A parameter preset when its product is loaded: its plain value per mode.
    struct ScaledParam
    {
        std::string mName;
        float mScaledValue = 0.0f;
    };

    // The limits of one product in one mode.
    struct InstrumentLimits
    {
        std::string mPolyParam;
        std::string mPolyOnParam;
        std::string mUnisonParam;
        std::string mUnisonOnParam;
        std::string mOutputPolyParam;
        int32_t mMaxVoices = 0;
        int32_t mBudget = 0;
        float mMaxAllowedCpu = 0.0f;
        bool mInverted = false; // the poly-on name came from "poly_off_param"
        std::vector<ScaledParam> mScaledParams;
    };

    // Product id to its single (first) and multi (second) limits.
    using LimitsTable = std::map<uint32_t, std::pair<InstrumentLimits, InstrumentLimits>>;

    // "slot_id" (default: the slot of the actions file; 0 to 2), "poly_display_param" and the
    // "instrument" children.
    static std::unique_ptr<PolyLimiter> Create(const XmlNode* element, uint32_t fileSlot,
                                               IActionController& controller, SShared& shared);

    PolyLimiter(uint32_t slot, LimitsTable limits, IActionController& controller,
                const std::string& displayParamName);

    // Binds the product (0 unbinds) in single or multi mode; writes the reserved "PolyLimiter",
    // "PolyBudget" and "PolyMaxAllowedCPU" parameters and the preset values. Throws
    // "PolyLimiter must be used with internal parameters only param:" + name for a host-visible
    // polyphony parameter of slot 0.
    void SetPolyphony(uint32_t instrumentId, bool multi);

    void ParamChangedNotification(ParamId id, const ParamValue& value, int32_t source) override;

    uint32_t GetSlot() const { return mSlot; }

    uint32_t GetInstrumentId() const { return mInstrumentId; }

    const LimitsTable& GetLimits() const { return mLimits; }

    const std::vector<int32_t>& GetPolyVoices() const { return mPolyVoices; }

    float GetLastUnisonValue() const { return mLastUnisonValue; }

    float GetLastUnisonOnState() const { return mLastUnisonOnState; }

    float GetLastPolyValue() const { return mLastPolyValue; }

    // What the engine gets for a watched parameter (polyphony, unison, unison on) in place of
    // its stored value: the setting the voice budget allows. Nothing for any other id, and for
    // the polyphony before its first recomputation.
    std::optional<float> GetEngineValue(ParamId id) const;

private:
    struct BoundParam
    {
        ParamId mId = kNoParamId;
        bool mFound = false;
    };

    struct Resolved
    {
        BoundParam mParam;
        std::vector<int32_t> mVoices;
    };

    Resolved ResolveParam(uint32_t slot, const std::string& name, bool internalOnly, bool attach);
    void Update();
    void ResendParam(ParamId id);
    void UpdateDisplay(int32_t voices);
    void WriteReserved(uint32_t index, float value);

    uint32_t mSlot;
    BoundParam mDisplay;
    std::vector<int32_t> mDisplayVoices;
    int32_t mSourceId;
    IActionController& mController;
    LimitsTable mLimits;
    uint32_t mInstrumentId = 0;
    BoundParam mPoly;
    BoundParam mPolyOn;
    std::vector<int32_t> mPolyVoices;
    float mLastPolyValue = 0.0f;
    float mLastUnisonValue = 0.0f;
    float mLastUnisonOnState = 0.0f;
    bool mInverted = false;
    BoundParam mUnison;
    BoundParam mUnisonOn;
    BoundParam mOutput;
    std::vector<int32_t> mOutputVoices;
    std::vector<int32_t> mUnisonVoices;
    int32_t mMaxVoices = 0;
};
} // namespace Kestavo::ZuzevuvEda
