/*
 * Keeps descriptors in a map by id and passes changes on to the listeners stored in each
 * descriptor. Writers look the id up with Find and stop on null, while readers use Get and fall
 * back to the default descriptor, which therefore is not altered by a write. A change is stored
 * before Notify runs, so a listener reading back sees the new state.
 */
#include "basics/BasicParametersDescriptors.h"

#include "DeclarativeUI/components/IViewControlled.h"

#include <utility>

namespace Kestavo::JuceKestavoLib
{
void BasicParametersDescriptors::AddDescriptor(std::uint32_t id,
                                               BasicParameterDescriptor descriptor)
{
    const auto existing = mDescriptors.find(id);
    if (existing != mDescriptors.end())
    {
        // The old listeners are merged in before the assignment below overwrites them; otherwise
        // bound widgets would stop hearing of changes.
        descriptor.mListeners.insert(existing->second.mListeners.begin(),
                                     existing->second.mListeners.end());
    }
    mDescriptors[id] = std::move(descriptor);
}

const BasicParameterDescriptor& BasicParametersDescriptors::Get(std::uint32_t id) const
{
    const auto found = mDescriptors.find(id);
    return found != mDescriptors.end() ? found->second : mDefault;
}

BasicParameterDescriptor* BasicParametersDescriptors::Find(std::uint32_t id)
{
    const auto found = mDescriptors.find(id);
    return found != mDescriptors.end() ? &found->second : nullptr;
}

void BasicParametersDescriptors::Notify(std::uint32_t id,
                                        const BasicParameterDescriptor& descriptor) const
{
    // A copy: a listener may unbind itself while it is told.
    const std::set<DeclarativeUI::IViewControlled*> listeners = descriptor.mListeners;
    for (DeclarativeUI::IViewControlled* listener : listeners)
    {
        listener->UpdateViewFromModel(static_cast<std::int32_t>(id));
    }
}

void BasicParametersDescriptors::SetValue(std::uint32_t id, float value, bool notify)
{
    BasicParameterDescriptor* descriptor = Find(id);
    if (descriptor == nullptr)
    {
        return;
    }
    // The value is stored as given, without limiting it to 0 .. 1; readers must cope with 7.0 or
    // NaN.
    descriptor->mValue = value;
    if (notify)
    {
        Notify(id, *descriptor);
    }
}

bool BasicParametersDescriptors::SetData(std::uint32_t id, const std::uint8_t* data,
                                         std::size_t length, bool notify)
{
    BasicParameterDescriptor* descriptor = Find(id);
    // All checks come before the first change, so a refusal keeps the old bytes. A null pointer
    // passes only with length 0, which then empties the data yet still marks it as set.
    if (descriptor == nullptr || length > kMaxDataBytes || (data == nullptr && length != 0))
    {
        return false;
    }
    descriptor->mData.assign(data, data + length);
    descriptor->mDataSet = true;
    if (notify)
    {
        Notify(id, *descriptor);
    }
    return true;
}

void BasicParametersDescriptors::AddListener(std::uint32_t id,
                                             DeclarativeUI::IViewControlled* listener)
{
    BasicParameterDescriptor* descriptor = Find(id);
    if (descriptor != nullptr && listener != nullptr)
    {
        // The set keeps one entry per listener, however often it is added.
        descriptor->mListeners.insert(listener);
    }
}

void BasicParametersDescriptors::RemoveListener(std::uint32_t id,
                                                DeclarativeUI::IViewControlled* listener)
{
    BasicParameterDescriptor* descriptor = Find(id);
    if (descriptor != nullptr)
    {
        descriptor->mListeners.erase(listener);
    }
}
} // namespace Kestavo::JuceKestavoLib
