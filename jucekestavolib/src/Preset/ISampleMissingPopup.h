#pragma once

namespace Kestavo::JuceKestavoLib
{
class ISamplesManager;

/**
 * The editor's popup of the samples that are not on disk, as the plug-in controller reaches it
 * through the GUI builder (which lies below the popup's library). @thread message
 */
class ISampleMissingPopup
{
public:
    virtual ~ISampleMissingPopup() = default;

    /** Listens to the manager (not owned) and records the sample parameters it serves; a manager
        already known is ignored. */
    virtual void RegisterManager(ISamplesManager* manager) = 0;
};
} // namespace Kestavo::JuceKestavoLib
