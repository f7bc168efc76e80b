#include "DeclarativeUI/components/SmartComponentMouseGroup.h"

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
SmartComponentMouseGroup::SmartComponentMouseGroup(const std::string& name)
    : SmartComponent(name)
    , MouseEnterGroup(this)
{
}

SmartComponentMouseGroup::~SmartComponentMouseGroup()
{
    mMouseIsOverGroup.reset();
    mMouseExitVoid.reset();
    mMouseEnterVoid.reset();
}

bool SmartComponentMouseGroup::CreateSignalOnDemand(const std::string& name)
{
    const auto create = [&](auto& signal)
    {
        if (signal == nullptr)
        {
            signal = std::make_unique<typename std::decay_t<decltype(signal)>::element_type>();
        }
        RegisterSignal(name, signal.get());
        return true;
    };
    if (name == "MouseEnterVoid")
    {
        return create(mMouseEnterVoid);
    }
    if (name == "MouseExitVoid")
    {
        return create(mMouseExitVoid);
    }
    if (name == "MouseIsOverGroup")
    {
        return create(mMouseIsOverGroup);
    }
    return SmartComponent::CreateSignalOnDemand(name);
}

bool SmartComponentMouseGroup::CreateSlotOnDemand(const std::string& name)
{
    if (name == "DisableMouseEvents")
    {
        RegisterSlot<void(int)>(name, [this](int value) { mMouseEventsEnabled = value == 0; });
        return true;
    }
    return SmartComponent::CreateSlotOnDemand(name);
}

void SmartComponentMouseGroup::OnMouseEnterGroup(const juce::MouseEvent&)
{
    if (!mMouseEventsEnabled)
    {
        return;
    }
    GuardCallback("MouseEnterGroup",
                  [this]
                  {
                      if (FireSignal(mMouseEnterVoid))
                      {
                          FireSignal(mMouseIsOverGroup, 1);
                      }
                  });
}

void SmartComponentMouseGroup::OnMouseExitGroup(const juce::MouseEvent&)
{
    if (!mMouseEventsEnabled)
    {
        return;
    }
    GuardCallback("MouseExitGroup",
                  [this]
                  {
                      if (FireSignal(mMouseExitVoid))
                      {
                          FireSignal(mMouseIsOverGroup, 0);
                      }
                  });
}

void SmartComponentMouseGroup::InitAfterAllGUILoaded(SShared& shared)
{
    SmartComponent::InitAfterAllGUILoaded(shared);
    FireSignal(mMouseIsOverGroup, 0);
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
