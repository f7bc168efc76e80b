/*
 * Gives MIDI tests a parameter host backed by two maps: one from id to descriptor, value names and
 * live parameter, the other from name to id. Add must come first, since it fills both maps;
 * SetValue and Describe then change an entry by id. Code reading a controller file resolves names
 * through Lookup, and later questions about an id are answered from the same entry. Unknown names
 * give -1 and unknown ids go to the base class.
 */
#pragma once

#include "Midi/ControllerDescription.h"
#include "Midi/IHardwareControllerHost.h"
#include "Params/ParamInterface.h"
#include "Params/ParamItemList.h"
#include "Params/ParameterDescriptors.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::TestSupport
{
/** A live parameter as the reader asks it: discrete or not, and how many value names. */
class DescribedParameter : public ParamInterface
{
public:
    DescribedParameter(ParamId id, std::string name, size_t itemCount)
        : mId(id)
        , mName(std::move(name))
        , mItemCount(itemCount)
    {
    }

    const ParamValue& GetValue() const override { return mValue; }

    const std::string& GetName() const override { return mName; }

    ParamId GetId() const override { return mId; }

    float GetDefaultValue() const override { return 0.0f; }

    bool IsList() const override { return mItemCount > 0; }

    size_t GetItemCount() const override { return mItemCount; }

    void SetName(const std::string& name) override { mName = name; }

    // The default stays 0 whatever is passed, and NotifyListeners below tells nobody, so a change
    // here reaches the code under test only when a test reports it.
    void SetDefaultValue(float) override {}

    void NotifyListeners(const ParamValue&, int32_t) override {}

    void ApplyValue(const ParamValue& value, int32_t) override { mValue = value; }

private:
    ParamId mId;
    std::string mName;
    size_t mItemCount;
    ParamValue mValue;
};

/**
 * A plug-in controller with a small parameter table: names, ids and value names, answered as
 * descriptors and live parameters.
 */
class DescribedParams : public ZuzevuvEda::IHardwareControllerHost
{
public:
    void Add(const std::string& name, ParamId id, std::vector<std::string> valueNames = {})
    {
        // Adding an id again reuses its entry: value names, list flag and live parameter are
        // replaced, but other descriptor fields keep what Describe set, and an earlier name still
        // resolves to the id.
        auto& entry = mEntries[id];
        entry.mItems.mTexts = std::move(valueNames);
        entry.mDescriptor.name = name;
        entry.mDescriptor.mIsList = !entry.mItems.mTexts.empty();
        // Points into the same map node. A std::map does not move its nodes, so the pointer holds
        // while further parameters are added; a vector of entries would break it.
        entry.mDescriptor.mItemList = &entry.mItems;
        entry.mParameter =
            std::make_unique<DescribedParameter>(id, name, entry.mItems.mTexts.size());
        mIds[name] = id;
    }

    /** The descriptor of an added parameter, to set its unit, range or flags. */
    ParameterDescriptors& Describe(ParamId id) { return mEntries.at(id).mDescriptor; }

    /** The live value GetParamInterface answers. */
    void SetValue(ParamId id, const ParamValue& value)
    {
        // The id must have been added: at() throws std::out_of_range otherwise, as it does in
        // Describe.
        mEntries.at(id).mParameter->ApplyValue(value, 0);
    }

    // The returned function captures this object rather than a copy of the names, so it sees later
    // additions and must not outlive the object.
    ZuzevuvEda::ParamNameLookup Lookup() const
    {
        return [this](const std::string& name) -> int32_t
        {
            const auto found = mIds.find(name);
            return found == mIds.end() ? -1 : static_cast<int32_t>(found->second);
        };
    }

    ParamId GetParamIdAutomation() const override { return mParamIdAutomation; }

    ParamId mParamIdAutomation = static_cast<ParamId>(-1); // the parameter a gesture edits

    bool GetPreferenceString(const std::string&, std::string&, uint32_t) const override
    {
        // Reports no preference and leaves the output string untouched.
        return false;
    }

    const ParameterDescriptors& GetParamDescriptor(ParamId id) const override
    {
        const auto found = mEntries.find(id);
        return found == mEntries.end() ? ZuzevuvEda::IHardwareControllerHost::GetParamDescriptor(id)
                                       : found->second.mDescriptor;
    }

    const ParamInterface& GetParamInterface(ParamId id) const override
    {
        const auto found = mEntries.find(id);
        if (found == mEntries.end())
        {
            return ZuzevuvEda::IHardwareControllerHost::GetParamInterface(id);
        }
        return *found->second.mParameter;
    }

private:
    struct Entry
    {
        ParamItemList mItems;
        ParameterDescriptors mDescriptor;
        std::unique_ptr<DescribedParameter> mParameter;
    };

    std::map<ParamId, Entry> mEntries;
    std::map<std::string, ParamId> mIds;
};
} // namespace Kestavo::TestSupport
