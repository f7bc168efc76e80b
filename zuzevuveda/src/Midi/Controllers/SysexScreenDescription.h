#pragma once

#include "Midi/ControllerDescription.h"
#include "Midi/OutputHWManager.h"

#include <memory>
#include <string>

namespace Kestavo::ZuzevuvEda
{
class BaseController;
class SysexComponent;
class SysexShared;

/**
 * A built screen description as the hardware feedback manager keeps it: the root component
 * (named after the controller) and the build context, released context first, so the tab groups
 * go before the buttons they watch. @thread message
 */
class SysexScreenDescription : public ScreenDescription
{
public:
    SysexScreenDescription(std::unique_ptr<SysexComponent> root,
                           std::unique_ptr<SysexShared> context);
    ~SysexScreenDescription() override;

    const std::string& GetName() const override;

    SysexComponent& GetRoot() const { return *mRoot; }

    SysexShared& GetContext() const { return *mContext; }

private:
    std::unique_ptr<SysexComponent> mRoot;
    std::unique_ptr<SysexShared> mContext;
};

/**
 * The manager's builder (ScreenDescriptionBuilder): a root named `name` and a context holding the
 * manager, the plug-in controller (may be null) and the root, built from the file. True with `out`
 * set once built; a failed read answers false; build errors leave as exceptions with nothing kept.
 * `lookup` names the controller's parameters for the screens that need them (may be empty).
 */
bool BuildScreenDescription(OutputHWManager& manager, const std::string& name,
                            const std::string& path, std::unique_ptr<ScreenDescription>& out,
                            BaseController* controller, const ParamNameLookup& lookup);
} // namespace Kestavo::ZuzevuvEda
