/*
 * Builds a screen tree and its context from a file as one owned pair, and hands the pair over only
 * when the whole build has succeeded.
 */
#include "Midi/Controllers/SysexScreenDescription.h"

#include "Midi/Controllers/SysexComponent.h"
#include "Midi/Controllers/SysexShared.h"
#include "Midi/Controllers/SysexUIBuilder.h"

#include <utility>

namespace Kestavo::ZuzevuvEda
{
SysexScreenDescription::SysexScreenDescription(std::unique_ptr<SysexComponent> root,
                                               std::unique_ptr<SysexShared> context)
    : mRoot(std::move(root))
    , mContext(std::move(context))
{
}

SysexScreenDescription::~SysexScreenDescription()
{
    mContext.reset();
    mRoot.reset();
}

const std::string& SysexScreenDescription::GetName() const
{
    return mRoot->GetName();
}

bool BuildScreenDescription(OutputHWManager& manager, const std::string& name,
                            const std::string& path, std::unique_ptr<ScreenDescription>& out,
                            BaseController* controller, const ParamNameLookup& lookup)
{
    // The context keeps a plain pointer to the root, so the root is made first; moving its
    // unique_ptr below leaves that pointer valid.
    auto root = std::make_unique<SysexComponent>(name);
    auto context = std::make_unique<SysexShared>(&manager, controller, root.get());
    context->SetParamNameLookup(lookup);
    // Owned together from the start: a throwing build releases both in the right order.
    auto description =
        std::make_unique<SysexScreenDescription>(std::move(root), std::move(context));
    // False comes from a file that cannot be read or text without a rootnode. out then keeps what
    // it held, and the local pair is released on return.
    if (!SysexUIBuilder::BuildSysexBrowserFromFile(description->GetContext(), path))
    {
        return false;
    }
    out = std::move(description);
    return true;
}
} // namespace Kestavo::ZuzevuvEda
