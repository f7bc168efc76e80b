/*
 * Builds a piano roll from GUI XML on a test model and gives the tests ways to feed it, paint it
 * and read back what it did. The model's parameters are declared first and the roll is built after
 * them, since the XML binds slots to parameters by name. Values then enter through the roll's
 * controllers, and results come out as model calls, recorded signals, pixels or the state exposed
 * by PianoRollTestAccess. The model and the builder come from the base fixture, and the helpers
 * look the roll up again on each use.
 */
#pragma once

#include "KeyboardsFixture.h"
#include "LogCapture.h"
#include "SignalRecorder.h"
#include "math/FloatToString.h"
#include "widgets/keyboards/PianoRoll.h"
#include "widgets/keyboards/PianoRollTestAccess.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::KeyboardsTest
{
using JuceKestavoLib::PianoRoll;
using JuceKestavoLib::PianoRollTestAccess;

// The roll's parameters in the test model, by slot, and their variants.
inline constexpr int32_t kRun = 300;
// The ids also appear as text in expected calls, such as "SetValue 316", so renumbering one breaks
// the tests that compare those strings.
inline constexpr int32_t kCurrentStep = 301;
inline constexpr int32_t kInStep = 302;
inline constexpr int32_t kState = 303;
inline constexpr int32_t kParam1 = 304;
inline constexpr int32_t kParam2 = 305;
inline constexpr int32_t kLength = 306;
inline constexpr int32_t kPoly = 307;
inline constexpr int32_t kOn = 308;
inline constexpr int32_t kCurrentStepScalar = 311;
inline constexpr int32_t kInStepScalar = 312;
inline constexpr int32_t kStateShort = 313;
inline constexpr int32_t kLengthScalar = 316;
inline constexpr int32_t kLengthShort = 317;

// The note, inactive, track line and playhead colours repeat the values in kPianoRollColours and
// must change together with it. No attribute in the tests sets the two greys: they are the band
// colours the pictures expect from the roll itself.
inline constexpr uint32_t kNoteColour = 0xFF102030u;
inline constexpr uint32_t kDark = 0xFF4C4C4Cu;
inline constexpr uint32_t kLight = 0xFF545454u;
inline constexpr uint32_t kInactive = 0xFF0000C0u;
inline constexpr uint32_t kTrackLine = 0xFF00C000u;
inline constexpr uint32_t kPlayhead = 0xFFC00000u;

inline std::vector<uint8_t> Bytes(const std::vector<float>& values)
{
    std::vector<uint8_t> bytes(values.size() * sizeof(float));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// A byte count that is no multiple of four loses its tail: 10 bytes give two floats.
inline std::vector<float> Floats(const std::vector<uint8_t>& bytes)
{
    std::vector<float> values(bytes.size() / sizeof(float));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
    return values;
}

/**
 * Rolls "R" built from inline GUI XML on the test model, whose parameters are declared for the
 * roll's size: data parameters of the right sizes for every slot (grids of rows x steps floats,
 * per-row blobs of rows floats), scalar and discrete variants of the positions and the length,
 * and data parameters of wrong sizes.
 */
class PianoRollTest : public KeyboardsFixture
{
public:
    // Must run before the build, because the roll compares the sizes of bound blobs with its own
    // counts. For 4 rows and 8 steps a grid takes 128 bytes and a per-row blob 16.
    void Declare(uint32_t rows, uint32_t steps)
    {
        const auto data = [this](int32_t id, const std::string& name, size_t bytes)
        {
            TestSupport::TestParameter& parameter = mModel.AddParameter(id, name);
            parameter.mDataLength = static_cast<int32_t>(bytes);
            parameter.mIsData = true;
            parameter.mData.assign(bytes, 0);
        };
        // The product starts as size_t so that it is computed in that width and not in 32 bits.
        const size_t grid = size_t{rows} * steps * 4;
        const size_t row = size_t{rows} * 4;
        mModel.AddParameter(kRun, "Run");
        data(kCurrentStep, "CurrentStep", row);
        data(kInStep, "InStep", row);
        data(kState, "State", grid);
        data(kParam1, "Param1", grid);
        data(kParam2, "Param2", grid);
        data(kLength, "Length", row);
        mModel.AddParameter(kPoly, "Poly");
        mModel.AddParameter(kOn, "On").mValue = 1.0f;
        mModel.AddParameter(kCurrentStepScalar, "CurrentStepScalar");
        mModel.AddParameter(kInStepScalar, "InStepScalar");
        // 100 bytes differ from the 128 of a 4 x 8 grid, and the 8 bytes of LengthShort from the
        // 16 of four rows, so both serve as wrong sizes there.
        data(kStateShort, "StateShort", 100);
        // One item per possible length, so item i stands for i + 1 steps: with 8 steps, item 3 is
        // "4".
        std::vector<std::string> items;
        for (uint32_t i = 1; i <= steps; ++i)
        {
            items.push_back(std::to_string(i));
        }
        mModel.AddParameter(kLengthScalar, "LengthScalar").mItems = items;
        data(kLengthShort, "LengthShort", 8);
    }

    /** The slots 0 to 3 on data positions. */
    static std::map<std::string, std::string> Mandatory()
    {
        return {{"IsRunning", "Run"},
                {"PositionPointerCurrentStep", "CurrentStep"},
                {"PositionPointerInStep", "InStep"},
                {"SequencerState", "State"}};
    }

    /** Every slot bound to its data parameter. */
    static std::map<std::string, std::string> All()
    {
        auto slots = Mandatory();
        slots["SequencerParam1State"] = "Param1";
        slots["SequencerParam2State"] = "Param2";
        slots["TrackLength"] = "Length";
        slots["SequencerPolyrhythm"] = "Poly";
        slots["OnOff"] = "On";
        return slots;
    }

    // The slots come out sorted by name, as the map holds them. The attributes are pasted in as
    // they are, so they must already be valid XML.
    static std::string RollXml(const std::map<std::string, std::string>& slots, uint32_t rows,
                               uint32_t steps, const std::string& attributes = {}, int width = 160,
                               int height = 40)
    {
        std::string xml = R"(<pianoroll title="R" x="0" y="0" w=")" + std::to_string(width) +
                          R"(" h=")" + std::to_string(height) + R"(" rows-count=")" +
                          std::to_string(rows) + R"(" steps-count=")" + std::to_string(steps) +
                          "\" " + attributes + ">";
        for (const auto& [slot, parameter] : slots)
        {
            xml += R"(<multiple_params title=")" + slot + R"(" param=")" + parameter + R"("/>)";
        }
        return xml + "</pianoroll>";
    }

    // For rolls that are expected to build: after a refusal R() finds nothing and throws. A test
    // that has to alter the model between declaring and building calls the two steps itself.
    PianoRoll& BuildRoll(const std::map<std::string, std::string>& slots, uint32_t rows = 4,
                         uint32_t steps = 8, const std::string& attributes = {}, int width = 160,
                         int height = 40)
    {
        Declare(rows, steps);
        Build(RollXml(slots, rows, steps, attributes, width, height));
        return R();
    }

    // The cast gives null both for a missing component and for one of another type. The throw ends
    // the test there, before a null pointer can be dereferenced.
    PianoRoll& R()
    {
        auto* roll = dynamic_cast<PianoRoll*>(mBuilder.Find("R"));
        if (roll == nullptr)
        {
            throw std::runtime_error("no roll R");
        }
        return *roll;
    }

    /** A new blob for the parameter, told to the roll as the model tells it. */
    void SetBlob(int32_t id, const std::vector<float>& values)
    {
        const std::vector<uint8_t> bytes = Bytes(values);
        R().GetController(id).SetValueFromData(bytes.data(), bytes.size(), true);
    }

    void SetNumber(int32_t id, float value) { R().GetController(id).SetValue(value, true); }

    /** The floats the parameter holds now. */
    std::vector<float> Held(int32_t id) { return Floats(mModel.Parameter(id).mData); }

    /** A grid of the roll's size with the given cells set. */
    std::vector<float> Grid(const std::map<std::pair<int, int>, float>& cells)
    {
        std::vector<float> grid(
            size_t{PianoRollTestAccess::GetRows(R())} * PianoRollTestAccess::GetSteps(R()), 0.0f);
        for (const auto& [cell, value] : cells)
        {
            // Cells lie row by row: on 8 steps, cell {2, 3} is float 2 x 8 + 3 = 19. They are not
            // checked against the grid, so a test must name cells inside it.
            grid[size_t(cell.first) * PianoRollTestAccess::GetSteps(R()) + size_t(cell.second)] =
                value;
        }
        return grid;
    }

    // Paints straight into a cleared image of the roll's own size, so the pixel coordinates in the
    // tests are the roll's local ones.
    juce::Image Paint()
    {
        juce::Image image(juce::Image::ARGB, R().getWidth(), R().getHeight(), true);
        juce::Graphics g(image);
        R().PaintSmartComponent(g);
        return image;
    }

    /** The model's writes of data since the last call, as "id bytes". */
    std::vector<std::string> TakeWrites()
    {
        std::vector<std::string> writes;
        for (const std::string& call : TakeCalls())
        {
            // Gestures are kept beside the writes, so a test that expects one single write also
            // proves that no edit was begun or ended around it.
            if (call.rfind("SetValueFromData ", 0) == 0 || call.rfind("SetValue ", 0) == 0 ||
                call.rfind("BeginEdit", 0) == 0 || call.rfind("EndEdit", 0) == 0)
            {
                const size_t bracket = call.find(" [");
                writes.push_back(bracket == std::string::npos ? call : call.substr(0, bracket));
            }
        }
        return writes;
    }

    /** Records every signal of the roll, doubles with six decimals. */
    void Record()
    {
        mRecorder.Connect(R(), {}, {"CurrentEditedNoteOn", "CurrentStepChanged"},
                          {"CurrentEditedStepInfo"});
        for (const char* name :
             {"CurrentEditedLength", "CurrentEditedParam1", "CurrentEditedParam2"})
        {
            // The doubles need their own formatting to compare as text: 0.125 becomes
            // "CurrentEditedLength(0.125000)". They go into the same list as the other signals,
            // which keeps the order of emission across all of them.
            TestSupport::SignalOf<void(double)>(R(), name)->connect(
                [this, name](double value) {
                    mRecorder.mFired.push_back(std::string(name) + "(" + FormatFixed(value, 6) +
                                               ")");
                });
        }
    }

    std::vector<std::string> TakeFired()
    {
        std::vector<std::string> fired;
        // The swap leaves the recorder empty, so the next call returns only what fired after this
        // one.
        fired.swap(mRecorder.mFired);
        return fired;
    }

    TestSupport::SignalRecorder mRecorder;
};
} // namespace Kestavo::KeyboardsTest
