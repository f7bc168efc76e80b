/*
 * Packs an editable function into the bytes of one data parameter and rebuilds the function from
 * them. CommitFunction takes the points to the parameter; UpdateViewFromModel takes the bytes
 * through ReadRecords back to the points, and both mirror the result in mRecords and mCount. The
 * flag mUpdatingFromModel ties the two directions together: while it is set a commit returns at
 * once, so a view being rebuilt does not write a half-built function back. The byte helpers fix
 * the byte order, so the stored data does not depend on the machine.
 */
#include "widgets/curves/ParamDataFunctionEditor.h"

#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kestavo::JuceKestavoLib
{
namespace
{
static_assert(ParamDataFunctionEditor::kDataSize == 868);

// Writes the low byte first whatever the machine's own order: 72 becomes 48 00 00 00 in
// hexadecimal.
void PutU32(uint8_t* out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        out[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

uint32_t GetU32(const uint8_t* in)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
    {
        // The cast comes before the shift: a plain byte would be promoted to signed int, where a
        // top byte of 128 or more shifted by 24 does not fit.
        value |= static_cast<uint32_t>(in[i]) << (8 * i);
    }
    return value;
}

void PutF32(uint8_t* out, float value)
{
    uint32_t bits = 0;
    // Copying the bits is the defined way to see a float as an integer: 1.0f is 3F800000 and is
    // stored as 00 00 80 3F.
    std::memcpy(&bits, &value, sizeof(bits));
    PutU32(out, bits);
}

float GetF32(const uint8_t* in)
{
    const uint32_t bits = GetU32(in);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// A value of the function's data within [0, 1]; one that is no number is 0.
float DataUnit(float value, bool& limited)
{
    if (!std::isfinite(value))
    {
        limited = true;
        return 0.0f;
    }
    const float unit = std::clamp(value, 0.0f, 1.0f);
    // The flag is only raised here, never lowered, so one flag can serve a whole series: 1.2 gives
    // 1 and raises it, a later 0.5 leaves it raised.
    limited = limited || unit != value;
    return unit;
}
} // namespace

ParamDataFunctionEditor::ParamDataFunctionEditor(const std::string& name, const XmlNode* node,
                                                 DeclarativeUI::SShared& shared,
                                                 const std::vector<std::string>& titles,
                                                 const std::vector<int32_t>& ids)
    : FunctionEditor(name, node, shared, RoleNames(), titles, ids)
{
}

ParamDataFunctionEditor::~ParamDataFunctionEditor() = default;

std::unique_ptr<DeclarativeUI::SmartComponent>
ParamDataFunctionEditor::Create(const XmlNode* node, const std::string& name,
                                DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    return std::make_unique<ParamDataFunctionEditor>(name, node, shared, params.mTitles,
                                                     params.mIds);
}

void ParamDataFunctionEditor::CommitFunction()
{
    if (mUpdatingFromModel || !IsBound(kFunctionData))
    {
        return;
    }
    const int32_t id = RoleId(kFunctionData);
    const auto size = static_cast<size_t>(std::max<int32_t>(0, GetController(id).GetDataLength()));
    // Clears all three fields, so unused records do not keep the struct's default curve of 0.5.
    mRecords.fill(Record{0.0f, 0.0f, 0.0f});
    mCount = static_cast<uint32_t>(std::min<size_t>(mPoints.size(), kMaximumPoints));
    for (uint32_t i = 0; i < mCount; ++i)
    {
        const FunctionPoint& element = mPoints[i];
        mRecords[i] = {element.mValueX, element.mValueY, element.mCurve};
    }
    // The parameter's size in bytes, zero past the blob.
    std::vector<uint8_t> bytes(size, 0);
    // The blob has its full 868 bytes whatever the parameter's size, so each record has room; the
    // copy below takes the smaller of the two sizes. A parameter of 1000 bytes gets the 868 and
    // then 132 zeros.
    std::vector<uint8_t> blob(kDataSize, 0);
    PutU32(blob.data(), mCount);
    for (uint32_t i = 0; i < mCount; ++i)
    {
        uint8_t* record = blob.data() + 4 + sizeof(Record) * i;
        PutF32(record, mRecords[i].mX);
        PutF32(record + 4, mRecords[i].mY);
        PutF32(record + 8, mRecords[i].mCurve);
    }
    std::copy_n(blob.begin(), std::min(size, kDataSize), bytes.begin());
    SetValueFromData(id, bytes.data(), bytes.size(), false);
}

std::vector<FunctionPointValues> ParamDataFunctionEditor::ReadRecords(const uint8_t* data,
                                                                      size_t size)
{
    std::vector<FunctionPointValues> values;
    const std::string name = getName().toStdString();
    // Fewer than 4 bytes hold no count, and size - 4 below would wrap around. The empty result
    // makes the caller load the default function.
    if (data == nullptr || size < 4)
    {
        return values;
    }
    if (size > kDataSize)
    {
        CLog::Log("gui", LogLevel::Error, "[FunctionEditor] ", name, ": function data of ", size,
                  " bytes, more than ", kDataSize);
    }
    const uint32_t count = GetU32(data);
    // The stored count is checked against the bytes present: 64 bytes have room for (64 - 4) / 12
    // = 5 records, so a count of 10 reads 5 and is logged. The cap at kMaximumPoints also keeps
    // the caller's index into mRecords in range.
    const size_t available = std::min<size_t>((size - 4) / sizeof(Record), kMaximumPoints);
    const size_t read = std::min<size_t>(count, available);
    if (read < count)
    {
        CLog::Log("gui", LogLevel::Error, "[FunctionEditor] ", name, ": function data counts ",
                  count, " points, ", read, " read");
    }
    bool limited = false;
    for (size_t i = 0; i < read; ++i)
    {
        const uint8_t* record = data + 4 + sizeof(Record) * i;
        values.push_back({DataUnit(GetF32(record), limited), DataUnit(GetF32(record + 4), limited),
                          DataUnit(GetF32(record + 8), limited)});
    }
    if (limited)
    {
        CLog::Log("gui", LogLevel::Error, "[FunctionEditor] ", name,
                  ": function data values outside [0, 1] limited to it");
    }
    const auto byX = [](const FunctionPointValues& a, const FunctionPointValues& b)
    { return a.mX < b.mX; };
    if (!std::is_sorted(values.begin(), values.end(), byX))
    {
        CLog::Log("gui", LogLevel::Error, "[FunctionEditor] ", name,
                  ": function data points out of x order sorted");
        // Stable, so points that share an x keep their stored order. DataUnit has already turned
        // NaN into 0, which matters because NaN would break the ordering that sorting relies on.
        std::stable_sort(values.begin(), values.end(), byX);
    }
    return values;
}

void ParamDataFunctionEditor::UpdateViewFromModel(int32_t id)
{
    if (id == -1 || id != RoleId(kFunctionData))
    {
        FunctionEditor::UpdateViewFromModel(id);
        return;
    }
    // The former value comes back at the end, so a call nested in an outer update does not lower
    // the outer one's flag.
    const bool updating = mUpdatingFromModel;
    mUpdatingFromModel = true;
    ResetFunction(false);
    mSelectedPoints.clear();
    mSelectedSegments.clear();
    size_t size = 0;
    const uint8_t* data = GetController(id).GetData(size);
    const std::vector<FunctionPointValues> values = ReadRecords(data, size);
    mRecords.fill(Record{0.0f, 0.0f, 0.0f});
    mCount = static_cast<uint32_t>(values.size());
    for (size_t i = 0; i < values.size(); ++i)
    {
        mRecords[i] = {values[i].mX, values[i].mY, values[i].mCurve};
    }
    if (!values.empty())
    {
        AdoptHandles(mPoints.BuildFromValues(values, this, this));
        RefreshPointColours();
        mCurveDirty = true;
    }
    else
    {
        ResetFunction(true);
        // Lowered just for this commit, which would otherwise return early and leave the default
        // function out of the parameter. The commit also refills mRecords and mCount from the new
        // points.
        mUpdatingFromModel = false;
        CommitFunction();
        mUpdatingFromModel = true;
    }
    mPoints.UpdateWrapSegmentVisibility();
    ReadLoopIndexFromParam(kSustainPoint);
    ReadLoopIndexFromParam(kLoopStartPoint);
    mCurveDirty = true;
    mUpdatingFromModel = updating;
}
} // namespace Kestavo::JuceKestavoLib
