/*
 * Reads and writes one parameter through the process-wide descriptor table, holding just the
 * parameter id and a raw listener pointer. Getters fetch the descriptor afresh through
 * Descriptor(), so a change made through the table or another controller shows at the next read.
 * Both setters hand over to the table, which stores the value and tells the listeners.
 * Construction, SetParamId and destruction keep the listener registered under the id currently
 * held.
 */
#include "basics/BasicParameterController.h"

#include "DeclarativeUI/components/IViewControlled.h"
#include "basics/BasicParametersDescriptors.h"

#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
BasicParametersDescriptors& Table()
{
    return BasicParametersDescriptors::GetInstance();
}

// "High" with unit "dB" gives "High dB"; an empty unit adds no trailing blank.
std::string WithUnit(std::string text, const std::string& unit)
{
    return unit.empty() ? text : text + " " + unit;
}
} // namespace

BasicParameterController::BasicParameterController(std::int32_t id,
                                                   DeclarativeUI::IViewControlled* listener)
    : mId(id)
    , mListener(listener)
{
    // The table ignores this when the id has no descriptor yet, and a descriptor added later does
    // not pick the listener up by itself.
    Table().AddListener(static_cast<std::uint32_t>(mId), mListener);
}

BasicParameterController::~BasicParameterController()
{
    // The descriptor's set holds a raw pointer, so the entry is taken out while mId still names
    // the descriptor it was added to.
    Table().RemoveListener(static_cast<std::uint32_t>(mId), mListener);
}

void BasicParameterController::SetParamId(std::int32_t id)
{
    // This must run before mId changes, or the entry would stay behind on the old descriptor.
    Table().RemoveListener(static_cast<std::uint32_t>(mId), mListener);
    mId = id;
    Table().AddListener(static_cast<std::uint32_t>(mId), mListener);
}

const BasicParameterDescriptor& BasicParameterController::Descriptor() const
{
    // The cast turns a negative id into a large key: -1 looks up 4294967295.
    return Table().Get(static_cast<std::uint32_t>(mId));
}

size_t BasicParameterController::GetItemCount() const
{
    return Descriptor().mValueNames.size();
}

size_t BasicParameterController::GetItemIndex() const
{
    const size_t count = GetItemCount();
    const float value = Descriptor().mValue;
    // Leaving here for a count of 0 also keeps count - 1 below from wrapping around.
    if (count < 1 || !(value > 0.0f))
    {
        return 0; // NaN and values at or below 0 read the first step
    }
    // Four names at 0.6 give 2.4, hence step 2; at 1.0 they give 4, which is held at step 3. The
    // limit is tested before the cast because converting infinity or an oversized double to size_t
    // is undefined.
    const double scaled = std::floor(static_cast<double>(count) * static_cast<double>(value));
    return scaled >= static_cast<double>(count - 1) ? count - 1 : static_cast<size_t>(scaled);
}

std::vector<std::string> BasicParameterController::GetItemNames() const
{
    return Descriptor().mValueNames;
}

std::string BasicParameterController::GetName() const
{
    return Descriptor().mName;
}

std::string BasicParameterController::GetValueText() const
{
    const BasicParameterDescriptor& descriptor = Descriptor();
    const size_t index = GetItemIndex();
    // Without value names the index is 0 and the list size is 0, so the test fails and the
    // listener supplies the text.
    if (index < descriptor.mValueNames.size())
    {
        return WithUnit(descriptor.mValueNames[index], descriptor.mUnit);
    }
    if (mListener == nullptr)
    {
        return {};
    }
    return WithUnit(mListener->GetWidgetValueText(mId), descriptor.mUnit);
}

float BasicParameterController::GetValue() const
{
    return Descriptor().mValue;
}

bool BasicParameterController::IsDiscrete() const
{
    return Descriptor().mDiscrete;
}

float BasicParameterController::GetDefaultValue() const
{
    return Descriptor().mDefaultValue;
}

std::string BasicParameterController::GetModelName() const
{
    return Descriptor().mSecondName;
}

std::int32_t BasicParameterController::GetDataLength() const
{
    // The length is capped at the largest int32 instead of turning negative in the cast.
    const size_t size = Descriptor().mData.size();
    return size > static_cast<size_t>(std::numeric_limits<std::int32_t>::max())
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(size);
}

bool BasicParameterController::IsData() const
{
    return Descriptor().mDataSet;
}

void BasicParameterController::SetValue(float normalized, bool notify)
{
    Table().SetValue(static_cast<std::uint32_t>(mId), normalized, notify);
}

void BasicParameterController::SetValueFromData(const std::uint8_t* data, size_t length,
                                                bool notify)
{
    Table().SetData(static_cast<std::uint32_t>(mId), data, length, notify);
}

std::string BasicParameterController::GetUnit() const
{
    return Descriptor().mUnit;
}

float BasicParameterController::GetPlainValue() const
{
    const BasicParameterDescriptor& descriptor = Descriptor();
    if (descriptor.mDiscrete)
    {
        return static_cast<float>(GetItemIndex());
    }
    return descriptor.mValueRange.FromNormalized(descriptor.mValue);
}

std::int32_t BasicParameterController::GetStepCount() const
{
    return GetValueCount();
}

bool BasicParameterController::HasName() const
{
    return !Descriptor().mName.empty();
}

const std::uint8_t* BasicParameterController::GetData(size_t& size) const
{
    const BasicParameterDescriptor& descriptor = Descriptor();
    size = descriptor.mData.size();
    // The pointer leads into the table's own vector, so it holds only until the data or the
    // descriptor is next replaced.
    return descriptor.mData.empty() ? nullptr : descriptor.mData.data();
}

std::string BasicParameterController::GetDataAsString() const
{
    const std::vector<std::uint8_t>& data = Descriptor().mData;
    return std::string(data.begin(), data.end());
}

std::string BasicParameterController::GetTextValue() const
{
    return Descriptor().mTextValue;
}

const MappingTools::ValueRange& BasicParameterController::GetValueRange() const
{
    return Descriptor().mValueRange;
}
} // namespace Kestavo::JuceKestavoLib
