// The NKS pages of slot 0's parameters: the knob page of the small keyboard's configuration, the
// metadata document an NKS host reads through the component, the host's NKS requests, and the
// developers' text export of the pages with its menu.
#include "CLog.h"
#include "PathTools.h"
#include "Preset/SafeFileWrite.h"
#include "VST3/BaseController.h"
#include "VST3/NksPages.h"
#include "VST3/controller/ControllerServices.h"
#include "Vocabulary/ProductTable.h"

#include <array>
#include <limits>

namespace Kestavo::ZuzevuvEda
{
namespace
{
using Steinberg::kResultFalse;
using Steinberg::kResultOk;
using Steinberg::tresult;

/** The knobs of "Pellino 3" as an NKS host pages them. */
constexpr std::array<int32_t, 8> kKnobControllers = {74, 71, 76, 77, 93, 18, 19, 16};
// The knob list stops at this many entries, whatever the length of the controller table above.
constexpr size_t kKnobCount = 8;
constexpr const char* kKnobConfiguration = "Pellino 3";
/** Product ids from here on have no name in the product table. */
constexpr int32_t kFirstUnnamedProduct = 105;
} // namespace

NksPages::NksPages(ControllerServices& services)
    : mServices(services)
{
}

// Gives back the host reference that AttachHost took over.
NksPages::~NksPages()
{
    ReleaseHost();
}

// Takes over one reference to the host: it is released here on the next attach, or by ReleaseHost,
// and no reference is added. The caller must therefore pass a pointer it has already counted and
// not release it itself.
void NksPages::AttachHost(Steinberg::FUnknown* host)
{
    if (mHost != nullptr)
    {
        mHost->release();
    }
    mHost = host;
    // Asked for by the vendor-call interface's id: the pointer is that interface.
    mNotifier.SetVst3Interface(reinterpret_cast<INKSHostVendorCall*>(host));
}

void NksPages::ReleaseHost()
{
    // The notifier loses its pointer before the release, because that release may be the one that
    // destroys the host object.
    mNotifier.SetVst3Interface(nullptr);
    if (mHost != nullptr)
    {
        mHost->release();
        mHost = nullptr;
    }
}

// Asks the configuration which parameter each controller drives, in the order of the table.
// Controllers without a parameter leave no gap: if 76 is unassigned, the parameter of 77 becomes
// the third knob. The result can thus be shorter than eight, or empty.
std::vector<NksPages::Knob> NksPages::GetKnobParameters() const
{
    const JuceKestavoLib::MidiAssignmentConfig config =
        mServices.GetMidiConfig({kKnobConfiguration, true});
    std::vector<Knob> knobs;
    for (const int32_t cc : kKnobControllers)
    {
        if (knobs.size() >= kKnobCount)
        {
            break;
        }
        const int32_t assigned = config.GetParamIdForCC(cc, 0);
        if (assigned < 0)
        {
            continue;
        }
        const auto id = static_cast<ParamId>(assigned);
        const ParameterDescriptors& descriptor = mServices.GetParamDescriptor(id);
        knobs.emplace_back(id, descriptor.short_display_name.empty()
                                   ? descriptor.display_name
                                   : descriptor.short_display_name);
    }
    return knobs;
}

// Builds the pages from the knobs and the controller's sections, with the names as the controller
// gives them. WriteMetadata shortens toggle names in its own copy, so the text export and its menu
// keep the full ones.
NksMetadata::Navigation NksPages::BuildNavigation() const
{
    NksMetadata::Navigation navigation;
    for (const auto& [id, name] : GetKnobParameters())
    {
        navigation.mPerformance.emplace_back(id, name);
    }
    // The controller's sections are the NKS groups, their groups the NKS sections.
    for (const NksSection& section : mServices.BuildNksSections())
    {
        NksMetadata::Group group{section.mName, {}};
        for (const NksGroup& inner : section.mGroups)
        {
            NksMetadata::Section nksSection{inner.mName, {}};
            for (const auto& [id, name] : inner.mParameters)
            {
                nksSection.mParameters.emplace_back(id, name);
            }
            group.mSections.push_back(std::move(nksSection));
        }
        navigation.mGroups.push_back(std::move(group));
    }
    return navigation;
}

// Builds the pages, describes the host parameters, packs both into one document and writes it in a
// single call. Standard exceptions are caught and logged, so that they end as kResultFalse instead
// of passing into the host.
tresult NksPages::WriteMetadata(Steinberg::IBStream* stream)
{
    if (stream == nullptr)
    {
        return kResultFalse;
    }
    try
    {
        NksMetadata::Navigation navigation = BuildNavigation();
        for (const auto& [id, name] : navigation.mPerformance)
        {
            CLog::Log("parameters", LogLevel::Info, "[NKS] Performance: ", name);
        }
        for (NksMetadata::Group& group : navigation.mGroups)
        {
            for (NksMetadata::Section& section : group.mSections)
            {
                for (auto& [id, name] : section.mParameters)
                {
                    // The name is bound by reference, so this changes the navigation that is
                    // packed below. It has to happen before PackDocument. Names on the performance
                    // page are packed unshortened.
                    name = NksMetadata::ShortenToggleName(name);
                    CLog::Log("parameters", LogLevel::Info, "[NKS] Group: ", group.mName,
                              " Section:", section.mName, " Parameter:", name);
                }
            }
        }
        NksMetadata::AttributeMap attributes;
        // Host parameters are addressed by the ids 0 to count - 1. One for which DescribeParameter
        // returns nothing gets no entry in the document.
        const size_t count = mServices.GetHostParameterCount();
        for (size_t i = 0; i < count; ++i)
        {
            const auto id = static_cast<ParamId>(i);
            if (auto record = NksMetadata::DescribeParameter(mServices.GetParamDescriptor(id)))
            {
                attributes.emplace(id, std::move(*record));
            }
        }
        const std::string bytes = NksMetadata::PackDocument(attributes, navigation);
        // The stream counts bytes in a signed 32-bit number. A larger document has to be refused
        // before the cast below, which could turn its size negative.
        if (bytes.size() > static_cast<size_t>(std::numeric_limits<Steinberg::int32>::max()))
        {
            CLog::Log("parameters", LogLevel::Error, "[NKS] Failed to write");
            return kResultFalse;
        }
        const auto size = static_cast<Steinberg::int32>(bytes.size());
        Steinberg::int32 written = 0;
        // The VST3 stream interface takes a non-const buffer even for writing, which is the reason
        // for the const_cast.
        const tresult result = stream->write(const_cast<char*>(bytes.data()), size, &written);
        // A stream that takes less than the whole document has not stored it.
        if (result != kResultOk || written != size)
        {
            CLog::Log("parameters", LogLevel::Error, "[NKS] Failed to write");
            return kResultFalse;
        }
        return kResultOk;
    }
    catch (const std::exception& error)
    {
        CLog::Log("parameters", LogLevel::Error, "[NKS] Failed to write: ", error.what());
        return kResultFalse;
    }
}

// Hands the request to the static handler, with the address of the notifier as its context. A
// standard exception is logged and answered with 0 so that it does not reach the host.
Steinberg::TPtrInt NksPages::HandleRequest(Steinberg::int32 selector, Steinberg::TPtrInt value,
                                           void* data)
{
    try
    {
        return static_cast<Steinberg::TPtrInt>(
            NKSHostNotifier::HandleHostRequest(&mNotifier, selector, value, data));
    }
    catch (const std::exception& error)
    {
        CLog::Log("parameters", LogLevel::Error, "[NKS] Request failed: ", error.what());
        return 0;
    }
}

// Writes the pages to a text file on the desktop, then shows them as a menu. The menu also tells
// how the write went: it is empty if the desktop folder was not found or the file could not be
// written.
void NksPages::ExportText()
{
    const NksMetadata::Navigation navigation = BuildNavigation();
    bool written = false;
    std::string desktop;
    if (GetKnownFolderPath(KnownFolder::Desktop, desktop))
    {
        const int32_t instrumentId = mServices.GetMainInstrumentId();
        // Only ids 0 to 104 are looked up in the product table. For any other id the name stays
        // empty and the file is called "_NKS2.txt".
        const std::string instrument =
            instrumentId >= 0 && instrumentId < kFirstUnnamedProduct
                ? JuceKestavoLib::GetInstrumentName(static_cast<uint32_t>(instrumentId), true)
                : std::string();
        const std::string path = desktop + "/" + instrument + "_NKS2.txt";
        std::string error;
        // u8path reads the narrow string as UTF-8. A plain path constructor would use the system's
        // code page on Windows and could garble a folder name with accents.
        written = JuceKestavoLib::SafeFileWrite::WriteWhole(
            std::filesystem::u8path(path), NksMetadata::NavigationText(navigation), error);
        if (!written)
        {
            CLog::Log("parameters", LogLevel::Warning, "[NKS] Text not written to ", path, ": ",
                      error);
        }
    }
    const juce::PopupMenu menu =
        written ? NksMetadata::NavigationMenu(navigation) : juce::PopupMenu();
    // A chooser that has been set receives the menu in place of the screen, so this path needs no
    // display.
    if (mMenuChooser)
    {
        mMenuChooser(menu);
    }
    else if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
    {
        // JUCE places a menu on the display under the mouse: without one it would not return.
        JuceKestavoLib::DeclarativeUI::ShowMenuModally(menu, nullptr);
    }
    else
    {
        CLog::Log("parameters", LogLevel::Warning, "[NKS] No display to show the menu on");
    }
}

// The controller's methods of the topic.

std::vector<BaseController::NksKnob> BaseController::GetNKSKnobParameters() const
{
    return mNksPages.GetKnobParameters();
}

NksMetadata::Navigation BaseController::BuildNKSNavigation() const
{
    return mNksPages.BuildNavigation();
}

// Failures arrive as a result code, since WriteMetadata has already caught the standard
// exceptions.
tresult PLUGIN_API BaseController::WriteNKSMetadata(Steinberg::IBStream* stream)
{
    return mNksPages.WriteMetadata(stream);
}

Steinberg::TPtrInt PLUGIN_API BaseController::HandleNKSRequest(Steinberg::int32 selector,
                                                               Steinberg::TPtrInt value, void* data)
{
    return mNksPages.HandleRequest(selector, value, data);
}

void BaseController::ExportNKSText()
{
    mNksPages.ExportText();
}
} // namespace Kestavo::ZuzevuvEda
