#pragma once

namespace Kestavo::ZuzevuvEda
{
class NKSHostNotifier;

/**
 * What the VST 2 wrapper asks of the controller it wraps beyond the VST3 interfaces: the NKS
 * messages to the host, and whether an editor can be made without making one. The controller
 * implements it; the wrapper finds it on the component it created. @thread message
 */
class IVst2WrappedController
{
public:
    virtual ~IVst2WrappedController() = default;

    /** The NKS messages to the host and its queries. */
    virtual NKSHostNotifier& GetNksNotifier() = 0;

    /** Whether the controller would show an editor: its GUI description was found. */
    virtual bool CanCreateEditorView() const = 0;
};
} // namespace Kestavo::ZuzevuvEda
