/*
 * Implements a parameter model in memory: the generator owns the table of parameters, the call log
 * and the list of live controllers, and a controller holds little more than an id that it looks up
 * again on each call. Reads of an id missing from the table give a neutral answer, while writes
 * create the entry. A write is logged, stored, then announced to the controller's own view, to
 * mOnChange and to the other views, in that order. The generator must outlive its controllers,
 * since their destructors still use its log and list.
 */
#include "TestParameterController.h"

#include "DeclarativeUI/components/IViewControlled.h"
#include "math/FloatToString.h"

#include <algorithm>
#include <cstdio>

namespace Kestavo::TestSupport
{
TestParameterController::TestParameterController(
    TestParameterControllerGenerator& generator, int32_t id,
    JuceKestavoLib::DeclarativeUI::IViewControlled* view)
    : mGenerator(generator)
    , mId(id)
    , mView(view)
{
    // The list holds plain pointers, so the destructor has to take this one out again;
    // NotifyOtherViews relies on that to tell which controllers still exist.
    mGenerator.mLive.push_back(this);
}

TestParameterController::~TestParameterController()
{
    mGenerator.mCalls.push_back("Delete " + std::to_string(mId));
    auto& live = mGenerator.mLive;
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

const TestParameter* TestParameterController::Find() const
{
    return mGenerator.FindParameter(mId);
}

size_t TestParameterController::GetItemCount() const
{
    const TestParameter* parameter = Find();
    return parameter != nullptr ? parameter->mItems.size() : 0;
}

size_t TestParameterController::GetItemIndex() const
{
    const size_t count = GetItemCount();
    if (count == 0)
    {
        return 0;
    }
    // The normalized value is split into equal steps, one for each item. With 4 items, 0.5 gives
    // 2; 1.0 gives 4, which the next line caps at 3. Negative values count as 0.
    const auto index = static_cast<size_t>(std::max(0.0f, GetValue()) * static_cast<float>(count));
    return std::min(index, count - 1);
}

std::vector<std::string> TestParameterController::GetItemNames() const
{
    const TestParameter* parameter = Find();
    return parameter != nullptr ? parameter->mItems : std::vector<std::string>();
}

std::string TestParameterController::GetName() const
{
    const TestParameter* parameter = Find();
    return parameter != nullptr ? parameter->mName : std::string();
}

std::string TestParameterController::GetDisplayName() const
{
    const TestParameter* parameter = Find();
    if (parameter == nullptr)
    {
        return {};
    }
    return parameter->mDisplayName.empty() ? parameter->mName : parameter->mDisplayName;
}

std::string TestParameterController::GetValueText() const
{
    const TestParameter* parameter = Find();
    // A fixed text wins over the item name, and the item name over the number. The index used
    // below is in range because GetItemIndex caps it to the same list.
    if (parameter != nullptr && !parameter->mValueText.empty())
    {
        return parameter->mValueText;
    }
    const std::vector<std::string> items = GetItemNames();
    if (!items.empty())
    {
        return items[GetItemIndex()];
    }
    return FormatFixed(GetValue(), 2);
}

float TestParameterController::GetValue() const
{
    const TestParameter* parameter = Find();
    return parameter != nullptr ? parameter->mValue : 0.0f;
}

float TestParameterController::GetPlainValue() const
{
    const TestParameter* parameter = Find();
    if (parameter != nullptr && parameter->mPlainValue)
    {
        return *parameter->mPlainValue;
    }
    return GetValue();
}

bool TestParameterController::IsDiscrete() const
{
    return GetItemCount() != 0;
}

float TestParameterController::GetDefaultValue() const
{
    const TestParameter* parameter = Find();
    return parameter != nullptr ? parameter->mDefault : 0.0f;
}

int32_t TestParameterController::GetEngineParamIndex() const
{
    const TestParameter* parameter = Find();
    return parameter != nullptr ? parameter->mEngineIndex : -1;
}

std::string TestParameterController::GetModelName() const
{
    return "Model " + GetName();
}

std::string TestParameterController::GetDescription() const
{
    const TestParameter* parameter = Find();
    return parameter != nullptr ? parameter->mDescription : std::string();
}

int32_t TestParameterController::GetDataLength() const
{
    const TestParameter* parameter = Find();
    return parameter != nullptr ? parameter->mDataLength : 0;
}

bool TestParameterController::IsData() const
{
    const TestParameter* parameter = Find();
    return parameter != nullptr && parameter->mIsData;
}

bool TestParameterController::IsFilePath() const
{
    const TestParameter* parameter = Find();
    return parameter != nullptr && parameter->mIsFilePath;
}

bool TestParameterController::IsPresetLoadingParam() const
{
    const TestParameter* parameter = Find();
    // The mask keeps bits 0, 1 and 3 and ignores bit 2. Flags 0x8 and 0xC both leave 0x8 and
    // answer false; 0x9 leaves 0x9 and answers true. An unknown id answers true as well.
    return parameter == nullptr || (parameter->mFlags & 0xBu) != 0x8u;
}

bool TestParameterController::IsBypassParam() const
{
    const TestParameter* parameter = Find();
    return parameter != nullptr && parameter->mBypass;
}

const uint8_t* TestParameterController::GetData(size_t& size) const
{
    const TestParameter* parameter = Find();
    if (parameter == nullptr || parameter->mData.empty())
    {
        // The size is set on this path too, so a caller need not initialise it.
        size = 0;
        return nullptr;
    }
    size = parameter->mData.size();
    return parameter->mData.data();
}

std::string TestParameterController::GetDataAsString() const
{
    size_t size = 0;
    const uint8_t* data = GetData(size);
    // The explicit size keeps zero bytes inside the string; building it from the pointer alone
    // would stop at the first one.
    return data != nullptr ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
}

bool TestParameterController::HasTextValue() const
{
    const TestParameter* parameter = Find();
    // Decided by the declared length, not by the bytes held, so a text parameter that is still
    // empty answers true.
    return parameter != nullptr && parameter->mDataLength > 0;
}

std::string TestParameterController::GetTextValue() const
{
    std::string text = GetDataAsString();
    // Bytes 61 62 00 63 give "ab"; without a zero byte the whole content is the text.
    const size_t end = text.find('\0');
    if (end != std::string::npos)
    {
        text.erase(end);
    }
    return text;
}

void TestParameterController::SelectForAssignment(bool deselect, bool flag)
{
    mGenerator.mCalls.push_back("Select " + std::to_string(mId) +
                                " deselect=" + std::to_string(int(deselect)) +
                                " flag=" + std::to_string(int(flag)));
}

void TestParameterController::SetValue(float normalized, bool notify)
{
    // Logged before the id is checked, so a write through an unbound controller (id -1) still
    // shows in the log but adds no entry to the table.
    mGenerator.mCalls.push_back("SetValue " + std::to_string(mId) + " " +
                                FormatFixed(normalized, 6) + (notify ? " notify" : ""));
    if (mId == -1)
    {
        return;
    }
    // Parameter() adds a missing id, so a write never fails for want of an entry. The value is
    // stored as given, without clamping to 0 .. 1.
    mGenerator.Parameter(mId).mValue = normalized;
    // The views told below may delete this controller: what follows uses copies.
    TestParameterControllerGenerator& generator = mGenerator;
    const int32_t id = mId;
    if (notify && mView != nullptr)
    {
        mView->UpdateViewFromModel(id);
    }
    if (generator.mOnChange)
    {
        generator.mOnChange(id);
    }
    // `this` may already be gone here; it is passed only as an address to compare with.
    generator.NotifyOtherViews(this, id);
}

void TestParameterController::SetValueFromData(const uint8_t* data, size_t length, bool notify)
{
    std::string bytes;
    for (size_t i = 0; i < length; ++i)
    {
        // Room for two digits, the terminating zero and one spare. Bytes 0x61 0x00 are logged as
        // "[61 00]", and a length of 0 as "[]".
        char hex[4];
        std::snprintf(hex, sizeof(hex), "%02x", data[i]);
        bytes += (i == 0 ? "" : " ") + std::string(hex);
    }
    mGenerator.mCalls.push_back("SetValueFromData " + std::to_string(mId) + " [" + bytes + "]" +
                                (notify ? " notify" : ""));
    if (mId == -1)
    {
        return;
    }
    // Replaces the earlier bytes entirely. The declared mDataLength and the normalized mValue stay
    // as they were, so the three can differ.
    mGenerator.Parameter(mId).mData.assign(data, data + length);
    // The views told below may delete this controller: what follows uses copies.
    TestParameterControllerGenerator& generator = mGenerator;
    const int32_t id = mId;
    if (notify && mView != nullptr)
    {
        mView->UpdateViewFromModel(id);
    }
    if (generator.mOnChange)
    {
        generator.mOnChange(id);
    }
    generator.NotifyOtherViews(this, id);
}

bool TestParameterController::IsMidiAssignable() const
{
    const TestParameter* parameter = Find();
    return parameter != nullptr && parameter->mMidiAssignable;
}

bool TestParameterController::IsMacroSelectable() const
{
    const TestParameter* parameter = Find();
    return parameter != nullptr && parameter->mMacroSelectable;
}

bool TestParameterController::IsMacroAssignable() const
{
    const TestParameter* parameter = Find();
    return parameter != nullptr && parameter->mMacroAssignable;
}

bool TestParameterController::IsMappable() const
{
    const TestParameter* parameter = Find();
    return parameter != nullptr && parameter->mMappable;
}

const MappingTools::ValueRange& TestParameterController::GetValueRange() const
{
    const TestParameter* parameter = Find();
    // Gives a reference into the table, not a copy. A std::map entry does not move when others are
    // added, so it stays valid as long as the entry does.
    return parameter != nullptr ? parameter->mRange
                                : JuceKestavoLib::DeclarativeUI::DefaultValueRange();
}

bool TestParameterController::AllowsReset() const
{
    const TestParameter* parameter = Find();
    return parameter != nullptr && parameter->mResetable;
}

bool TestParameterController::IsBusy() const
{
    // One flag for the whole generator, so the answer does not depend on the id.
    return mGenerator.mBusy;
}

JuceKestavoLib::FeedbackStreamBuffer* TestParameterController::GetFeedbackStream() const
{
    const TestParameter* parameter = Find();
    return parameter != nullptr ? parameter->mStream : nullptr;
}

std::string TestParameterController::GetUnit() const
{
    const TestParameter* parameter = Find();
    return parameter != nullptr ? parameter->mUnit : std::string();
}

bool TestParameterController::NotifyTouched(bool, bool)
{
    // Without this check the lookup below would create an entry for id -1.
    if (mId == -1)
    {
        return false;
    }
    TestParameter& parameter = mGenerator.Parameter(mId);
    ++parameter.mTouches;
    return parameter.mTakesTouch;
}

bool TestParameterController::BeginEdit(int32_t)
{
    mGenerator.mCalls.push_back("BeginEdit " + std::to_string(mId));
    return true;
}

bool TestParameterController::EndEdit(int32_t)
{
    mGenerator.mCalls.push_back("EndEdit " + std::to_string(mId));
    return true;
}

void TestParameterControllerGenerator::NotifyOtherViews(const TestParameterController* writer,
                                                        int32_t id)
{
    if (!mNotifyOtherViews)
    {
        return;
    }
    // A view told of the change may create, rebind or delete controllers: each one is looked up
    // again before its view is told.
    const std::vector<TestParameterController*> snapshot = mLive;
    // Walking the copy keeps the loop valid while views change mLive. Controllers created during
    // the loop are not in the copy and are not told.
    for (TestParameterController* controller : snapshot)
    {
        // The order of these tests matters: the pointer is followed only after it was found in
        // mLive. The id is read at this moment, so a controller rebound by an earlier view is
        // judged by its new id.
        if (controller == writer ||
            std::find(mLive.begin(), mLive.end(), controller) == mLive.end() ||
            controller->GetParamId() != id || controller->GetView() == nullptr)
        {
            continue;
        }
        controller->GetView()->UpdateViewFromModel(id);
    }
}

TestParameter& TestParameterControllerGenerator::Parameter(int32_t id)
{
    // Only a new entry gets the default name; an existing one comes back untouched. References
    // handed out earlier stay valid, because adding to a std::map moves nothing.
    auto [found, inserted] = mParameters.try_emplace(id);
    if (inserted)
    {
        found->second.mName = "P" + std::to_string(id);
    }
    return found->second;
}

TestParameter& TestParameterControllerGenerator::AddParameter(int32_t id, const std::string& name)
{
    TestParameter& parameter = Parameter(id);
    parameter.mName = name;
    return parameter;
}

uint32_t TestParameterControllerGenerator::Lookup(std::string_view name) const
{
    // The walk goes by ascending id, so if two parameters share a name the lowest id is the
    // answer.
    for (const auto& [id, parameter] : mParameters)
    {
        if (parameter.mName == name)
        {
            return static_cast<uint32_t>(id);
        }
    }
    return 0xFFFFFFFFu;
}

const TestParameter* TestParameterControllerGenerator::FindParameter(int32_t id) const
{
    const auto found = mParameters.find(id);
    return found != mParameters.end() ? &found->second : nullptr;
}

bool TestParameterControllerGenerator::ParameterExists(uint32_t parameterId) const
{
    return FindParameter(static_cast<int32_t>(parameterId)) != nullptr;
}

std::vector<uint32_t> TestParameterControllerGenerator::ExistingParameterIds(uint32_t first,
                                                                             uint32_t last) const
{
    std::vector<uint32_t> ids;
    for (const auto& entry : mParameters)
    {
        const auto id = static_cast<uint32_t>(entry.first);
        if (id >= first && id <= last)
        {
            ids.push_back(id);
        }
    }
    // The map orders ids as signed numbers, the result as unsigned ones. Ids -2 and 5 are
    // collected as 0xFFFFFFFE, 5 and come out as 5, 0xFFFFFFFE. Both bounds are inclusive.
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::unique_ptr<JuceKestavoLib::DeclarativeUI::IParameterController>
TestParameterControllerGenerator::CreateParameterController(uint32_t parameterId)
{
    // A controller made this way has no view, so its notified writes reach only mOnChange and the
    // other views. Id 0xFFFFFFFF becomes -1, the unbound id.
    return CreateParameterController(static_cast<int32_t>(parameterId), nullptr, nullptr);
}

std::unique_ptr<JuceKestavoLib::DeclarativeUI::IParameterController>
TestParameterControllerGenerator::CreateParameterController(
    int32_t parameterId, JuceKestavoLib::DeclarativeUI::SmartComponent*,
    JuceKestavoLib::DeclarativeUI::IViewControlled* view)
{
    mCalls.push_back("Create " + std::to_string(parameterId));
    return std::make_unique<TestParameterController>(*this, parameterId, view);
}

void TestParameterControllerGenerator::RebindParameterController(
    JuceKestavoLib::DeclarativeUI::IParameterController& controller, int32_t parameterId,
    JuceKestavoLib::DeclarativeUI::IViewControlled*)
{
    // The cast gives null for a controller of another class, which is left alone. Rebinding to the
    // same id is not logged.
    auto* test = dynamic_cast<TestParameterController*>(&controller);
    if (test == nullptr || test->GetParamId() == parameterId)
    {
        return;
    }
    // Logged before the change, while the controller still knows its old id.
    mCalls.push_back("Rebind " + std::to_string(test->GetParamId()) + " -> " +
                     std::to_string(parameterId));
    // Only the id changes: the controller keeps the view it was created with, whatever view the
    // caller passes.
    test->Rebind(parameterId);
}
} // namespace Kestavo::TestSupport
