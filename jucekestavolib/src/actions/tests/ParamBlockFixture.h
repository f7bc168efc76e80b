#pragma once

#include "UiActionsFixture.h"
#include "math/FloatToString.h"

#include <string>
#include <vector>

namespace Kestavo::UiActionsTest
{
using Strings = std::vector<std::string>;

// The parameter model of the block actions, beside the fixture's: three oscillator blocks of five
// at 100 (Osc<b>Level resettable with default 0.3, Osc<b>Pitch, Osc<b>Wave resettable data of
// three bytes, Osc<b>Shape, Osc<b>Tail), three envelope blocks of two at 200 (Env<b>Attack,
// Env<b>Release) and three lettered blocks of two at 300 (Lfo<A..C>Rate, Lfo<A..C>Depth). Every
// number starts at its id / 1000, every data parameter at the bytes {b, k, 7}.
class ParamBlockFixture : public UiActionsFixture
{
protected:
    ParamBlockFixture()
    {
        const char* oscillator[] = {"Level", "Pitch", "Wave", "Shape", "Tail"};
        for (int32_t b = 0; b < 3; ++b)
        {
            for (int32_t k = 0; k < 5; ++k)
            {
                const int32_t id = 100 + 5 * b + k;
                TestSupport::TestParameter& parameter =
                    mModel.AddParameter(id, "Osc" + std::to_string(b + 1) + oscillator[k]);
                parameter.mValue = static_cast<float>(id) / 1000.0f;
                if (k == 0)
                {
                    parameter.mResetable = true;
                    parameter.mDefault = 0.3f;
                }
                if (k == 2)
                {
                    parameter.mIsData = true;
                    parameter.mResetable = true;
                    parameter.mData = {static_cast<uint8_t>(b), static_cast<uint8_t>(k), 7};
                    parameter.mDataLength = 3;
                }
            }
            const char* envelope[] = {"Attack", "Release"};
            for (int32_t k = 0; k < 2; ++k)
            {
                const int32_t id = 200 + 2 * b + k;
                mModel.AddParameter(id, "Env" + std::to_string(b + 1) + envelope[k]).mValue =
                    static_cast<float>(id) / 1000.0f;
                const int32_t lfo = 300 + 2 * b + k;
                mModel
                    .AddParameter(lfo, std::string("Lfo") + static_cast<char>('A' + b) +
                                           (k == 0 ? "Rate" : "Depth"))
                    .mValue = static_cast<float>(lfo) / 1000.0f;
            }
        }
    }

    // The model's writes since the last call ("SetValue 105 0.100000 notify",
    // "SetValueFromData 107 [00 02 07] notify"), without the controllers' creations.
    Strings Writes()
    {
        Strings writes;
        for (const std::string& call : mModel.mCalls)
        {
            if (call.rfind("SetValue", 0) == 0)
            {
                writes.push_back(call);
            }
        }
        mModel.mCalls.clear();
        return writes;
    }

    static std::string Value(int32_t id, float value, bool notify = true)
    {
        return "SetValue " + std::to_string(id) + " " + FormatFixed(value, 6) +
               (notify ? " notify" : "");
    }

    bool BlockIndexDefined() const
    {
        const auto& constants = mBuilder->GetShared().GetStringConstants();
        return constants.find("BLOCK_IDX") != constants.end();
    }

    TestSupport::LogCapture mLog;
};
} // namespace Kestavo::UiActionsTest
