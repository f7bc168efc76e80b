#pragma once

#include "widgets/screens/IFilterScreen.h"
#include "xml_tools.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * "filterscreen_formant": a vowel formant filter, four band-pass resonances whose frequencies,
 * levels and bandwidths are interpolated between neighbouring rows of a five-vowel table, shifted
 * by "FreqShift" and sharpened by "Q"; the sum of their magnitudes in dB plus 15. Horizontal
 * drags edit "FreqShift_Cont", vertical ones "Q_Cont".
 * @thread message; the response on the OpenGL render thread
 */
class FormantFilterScreen : public IFilterScreen
{
public:
    enum Role : size_t
    {
        kFreqShiftRole = kBaseRoleCount,
        kFreqShiftContRole,
        kQRole,
        kQContRole,
        kVowelRole,
    };

    static constexpr size_t kFormants = 4;
    static constexpr size_t kVowels = 5;

    /** One vowel: per formant its frequency (Hz), level (dB) and bandwidth (Hz). */
    struct Vowel
    {
        std::array<float, kFormants> mFrequencies;
        std::array<float, kFormants> mLevels;
        std::array<float, kFormants> mBandwidths;
    };

    static const std::array<Vowel, kVowels>& VowelTable();

    FormantFilterScreen(const std::string& name,
                        DeclarativeUI::IParameterControllerGenerator* generator,
                        const std::vector<std::string>& titles, const std::vector<int32_t>& ids);
    ~FormantFilterScreen() override;

    /** The parameters, then the filter screen's attributes; no attributes of its own. */
    static std::unique_ptr<FormantFilterScreen> Create(const XmlNode* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared);

    void ComputeResponse(const std::vector<float>& frequencies,
                         std::vector<float>& values) override;
    /** "FreqShift" and "Q" through the parameter's own range, "Vowel" as 4 times the
        normalized value; dirty only when the stored value changes. */
    void OnParameterChanged(int32_t id, bool& dirty) override;
    int32_t GetHorizontalDragParam() override;
    int32_t GetVerticalDragParam() override;

    float GetFrequencyShift() const { return mFrequencyShift; }

    float GetQFactor() const { return mQFactor; }

    float GetVowelPosition() const { return mVowelPosition; }

    /** The working values of the last response: centres (Hz, shifted), Q values, linear gains
        and the magnitudes at the last frequency. */
    const std::array<float, kFormants>& GetCentres() const { return mCentres; }

    const std::array<float, kFormants>& GetQValues() const { return mQValues; }

    const std::array<float, kFormants>& GetGains() const { return mGains; }

    const std::array<float, kFormants>& GetMagnitudes() const { return mMagnitudes; }

private:
    float mFrequencyShift = 0.0f;
    float mQFactor = 0.0f;
    float mVowelPosition = 0.0f;
    std::array<float, kFormants> mCentres{};
    std::array<float, kFormants> mQValues{};
    std::array<float, kFormants> mGains{};
    std::array<float, kFormants> mMagnitudes{};
};
} // namespace Kestavo::JuceKestavoLib
