#pragma once

#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/Signals/Slots.h"

#include <string>

namespace Kestavo::ZuzevuvEda
{
class SysexShared;

/** An object a screen description declares among its actions: named like a component, with
    signals and slots of its own, but no place in the component tree. @thread message */
class ISysexAction : public JuceKestavoLib::DeclarativeUI::Signals,
                     public JuceKestavoLib::DeclarativeUI::Slots
{
public:
    explicit ISysexAction(std::string name);
    ~ISysexAction() override;

    /** Actions are not components. */
    virtual bool IsComponent() const;

    /** Once the whole description is built. Nothing here. */
    virtual void OnBuildFinished(SysexShared& shared);

    const std::string& GetName() const { return mName; }

protected:
    const std::string mName;
};
} // namespace Kestavo::ZuzevuvEda
