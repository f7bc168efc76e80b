#pragma once

#include "Params/ParamInterface.h"
#include "Params/ParamItemList.h"

namespace Kestavo
{
class ParameterNotifier;

// Keeps a parameter's current value and notifies its listeners. @thread message
class BaseParameter : public ParamInterface
{
public:
    // How SetValue notifies.
    enum NotifyMode : int
    {
        kDoNotNotify = 0,
        kAlwaysNotify = 1,
        kNotifyIfChanged = 2,
    };

    // itemList and notifier are not owned (null for none); the value starts as the float 0.0.
    BaseParameter(ParamId id, std::string name, bool isList, const ParamItemList* itemList,
                  std::string unit, float defaultValue, ParameterNotifier* notifier);

    const ParamValue& GetValue() const override { return mValue; }

    const std::string& GetName() const override { return mName; }

    ParamId GetId() const override { return mId; }

    float GetDefaultValue() const override { return mDefaultValue; }

    bool IsList() const override { return mIsList; }

    size_t GetItemCount() const override { return GetItemList().GetCount(); }

    void SetName(const std::string& name) override { mName = name; }

    void SetDefaultValue(float value) override { mDefaultValue = value; }

    void NotifyListeners(const ParamValue& value, int32_t source) override;

    // Stores the value, applies it to the concrete parameter, then notifies as the mode says.
    // A data value always counts as changed.
    void SetValue(ParamValue value, int32_t source, int notifyMode);

    const std::string& GetUnit() const { return mUnit; }

    virtual void SetUnit(const std::string& unit) { mUnit = unit; }

    const ParamItemList& GetItemList() const
    {
        return mItemList != nullptr ? *mItemList : ParamItemList::Empty();
    }

    ParameterNotifier* GetNotifier() const { return mNotifier; }

    bool IsChanged() const { return mChanged; }

    /** The carry-over of a preset load hands the flag from one parameter set to the other. */
    void SetChanged(bool changed) { mChanged = changed; }

protected:
    ParamValue mValue;
    std::string mName;
    std::string mUnit;
    const ParamItemList* mItemList;
    ParameterNotifier* mNotifier;
    ParamId mId;
    float mDefaultValue;
    bool mIsList;
    bool mChanged = false; // a stored value differed from the previous one, not yet notified
};
} // namespace Kestavo
