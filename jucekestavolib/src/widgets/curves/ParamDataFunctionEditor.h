#pragma once

#include "widgets/curves/FunctionEditor.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * "paramdata-functioneditor": the function editor whose function lives in the data parameter
 * "function-data": a little-endian u32 count, then count records of f32 x, y and curve in point
 * order, zero-filled to the parameter's data size (at most 72 records, 868 bytes). A count of 0
 * loads the default function and writes it back. @thread message
 */
class ParamDataFunctionEditor : public FunctionEditor
{
public:
    struct Record
    {
        float mX = 0.0f;
        float mY = 0.0f;
        float mCurve = 0.5f;
    };

    /** The blob: the count and 72 records. */
    static constexpr size_t kDataSize = 4 + sizeof(Record) * kMaximumPoints;

    ParamDataFunctionEditor(const std::string& name, const XmlNode* node,
                            DeclarativeUI::SShared& shared, const std::vector<std::string>& titles,
                            const std::vector<int32_t>& ids);
    ~ParamDataFunctionEditor() override;

    /** The parameter list, then the editor. */
    static std::unique_ptr<DeclarativeUI::SmartComponent>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** Skipped while the view is updated from the model; without notification. */
    void CommitFunction() override;
    void UpdateViewFromModel(int32_t id) override;

    uint32_t GetCount() const { return mCount; }

    const std::array<Record, kMaximumPoints>& GetRecords() const { return mRecords; }

private:
    /** The records of the parameter's bytes, limited to [0, 1] and sorted by x (logged). */
    std::vector<FunctionPointValues> ReadRecords(const uint8_t* data, size_t size);

    uint32_t mCount = 0;
    std::array<Record, kMaximumPoints> mRecords{};
};
} // namespace Kestavo::JuceKestavoLib
