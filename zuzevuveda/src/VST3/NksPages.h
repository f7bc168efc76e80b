#pragma once

#include "DeclarativeUI/components/MenuChooser.h"
#include "Params/ParamIds.h"
#include "VST3/NKSHostNotifier.h"
#include "VST3/NksMetadata.h"

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/ibstream.h>
#include <string>
#include <utility>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
class ControllerServices;

/**
 * The NKS pages of slot 0's parameters, one topic of the controller: the knob page of the small
 * keyboard's configuration, the metadata document an NKS host reads through the component, the
 * host's NKS requests and the developers' text export of the pages with its menu. It holds the
 * host's NKS interface, the notifier that speaks to it, and how the export shows its menu; the
 * controller's methods of the same names forward here. @thread message, unless said otherwise
 */
class NksPages
{
public:
    using Knob = std::pair<ParamId, std::string>;

    /** Reads the controller's MIDI configurations, descriptors, sections and slot 0. */
    explicit NksPages(ControllerServices& services);
    ~NksPages();

    NksPages(const NksPages&) = delete;
    NksPages& operator=(const NksPages&) = delete;

    /** Keeps the host's NKS interface (null: the host has none; a reference is taken over) and
        points the notifier at it; the interface held before is released. */
    void AttachHost(Steinberg::FUnknown* host);
    /** The notifier stops speaking to the host, whose interface is released. */
    void ReleaseHost();

    /** Whether the host gave an NKS interface. */
    bool HasHost() const { return mHost != nullptr; }

    NKSHostNotifier& GetNotifier() { return mNotifier; }

    /** The eight knobs of the factory configuration "Pellino 3" that it assigns. */
    std::vector<Knob> GetKnobParameters() const;
    /** The performance page (the knobs) and the controller's sections as NKS groups. */
    NksMetadata::Navigation BuildNavigation() const;
    /** The MessagePack document in one write; kResultFalse when it cannot be made or stored
        whole. @thread any */
    Steinberg::tresult WriteMetadata(Steinberg::IBStream* stream);
    /** The host's NKS request, answered by the notifier. */
    Steinberg::TPtrInt HandleRequest(Steinberg::int32 selector, Steinberg::TPtrInt value,
                                     void* data);
    /** The pages as text on the desktop, and as a menu. */
    void ExportText();

    void SetMenuChooser(JuceKestavoLib::DeclarativeUI::MenuChooser chooser)
    {
        mMenuChooser = std::move(chooser);
    }

private:
    ControllerServices& mServices;
    Steinberg::FUnknown* mHost = nullptr; // the host's NKS callback interface, when it has one
    NKSHostNotifier mNotifier;
    JuceKestavoLib::DeclarativeUI::MenuChooser mMenuChooser;
};
} // namespace Kestavo::ZuzevuvEda
