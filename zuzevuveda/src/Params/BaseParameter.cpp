/*
 * Stores a parameter's value, applies it and then tells listeners through a notifier that may be
 * null.
 */
#include "Params/BaseParameter.h"

#include "Params/ParameterNotifier.h"

namespace Kestavo
{
BaseParameter::BaseParameter(ParamId id, std::string name, bool isList,
                             const ParamItemList* itemList, std::string unit, float defaultValue,
                             ParameterNotifier* notifier)
    : mName(std::move(name))
    , mUnit(std::move(unit))
    , mItemList(itemList)
    , mNotifier(notifier)
    , mId(id)
    , mDefaultValue(defaultValue)
    , mIsList(isList)
{
}

void BaseParameter::NotifyListeners(const ParamValue& value, int32_t source)
{
    if (mNotifier != nullptr)
    {
        mNotifier->NotifyListeners(mId, value, source);
    }
}

void BaseParameter::SetValue(ParamValue value, int32_t source, int notifyMode)
{
    // The flag stays set until a notification goes out, so a change made silently is reported by
    // the next kNotifyIfChanged call, even with an equal value. Data values always count as
    // changed.
    mChanged = mChanged || value.IsData() || !(value == mValue);
    mValue = std::move(value);
    ApplyValue(mValue, source);

    const bool notify = notifyMode == kAlwaysNotify || (notifyMode == kNotifyIfChanged && mChanged);
    if (notify)
    {
        mChanged = false;
        NotifyListeners(mValue, source);
    }
}
} // namespace Kestavo
