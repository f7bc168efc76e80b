/*
 * Reads controller descriptions from XML, makes one of them current, opens its MIDI output and
 * sends it parameter changes and forwarded notes. LoadMIDIControllers fills mControllers;
 * SetCurrentController runs the old controller's closing actions, drops its port and has the new
 * one opened and initialized. ParamChangedNotification filters changes into mPending, which
 * timerCallback empties through ExecuteAction. A separate worker thread drains the output rings
 * and sends the notes itself. Both sides use mPort, so sending and replacing it happen under the
 * send lock.
 */
#include "Midi/OutputMidiManager.h"

#include "CLog.h"
#include "Midi/ControllerActionsReader.h"
#include "Midi/JuceMidiOutputPortFactory.h"
#include "Midi/MidiConfigManager.h"
#include "Midi/MidiXmlReading.h"
#include "Midi/SingleMidiOutputPortFactory.h"
#include "Params/ParamInterface.h"
#include "PathTools.h"
#include "Resources.h"
#include "StringTools.h"
#include "Vocabulary/ProductTable.h"
#include "math/FloatToString.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <juce_audio_devices/juce_audio_devices.h>
#include <system_error>

namespace Kestavo::ZuzevuvEda
{
namespace
{
constexpr uint32_t kOwnInstrumentId = 12;
constexpr int32_t kSourceControlChange = 5; // a change that came from a MIDI control change
constexpr int32_t kSourceOwnQueues = 6;     // a change that came back through the output queues
constexpr int32_t kSourceRpn = 12;          // a change that came from an RPN or NRPN
// 50 ms, compared with the difference of two mSteadyNow readings in ParamChangedNotification.
constexpr int64_t kCCEchoWindowNanoseconds = 50'000'000;

/**
 * The "rootnode" of a description file; null (logged) when the file is missing, empty, too large
 * or has no such element. A malformed file throws the XML reader's error.
 */
XmlNode* OpenDescription(const std::string& path, XmlDoc& document, std::string& buffer)
{
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    // A size that cannot be read is no reason to stop here: the file then goes on to
    // OpenXmlRootNode, which deals with a missing one. A file of exactly the maximum size is still
    // accepted.
    if (!error && size > OutputMidiManager::kMaxDescriptionBytes)
    {
        CLog::Log(kMidiCategory, LogLevel::Error, "Controller description too large (", size,
                  " bytes, at most ", OutputMidiManager::kMaxDescriptionBytes, "): ", path);
        return nullptr;
    }
    // The node returned lives in the caller's document, so document and buffer have to outlive its
    // use.
    return OpenXmlRootNode(path, document, buffer);
}

std::string AttributeText(const XmlAttribute* attribute)
{
    // Copied by length, so the text does not depend on a terminating zero and may outlive the
    // document.
    return std::string(attribute->value(), attribute->value_size());
}

bool IsNamed(const XmlAttribute* attribute, std::string_view name)
{
    return std::string_view(attribute->name(), attribute->name_size()) == name;
}

/** Every attribute of that name, in document order. */
std::vector<std::string> AllValues(const XmlNode* node, std::string_view name)
{
    std::vector<std::string> values;
    // A plain lookup by name would give one attribute only, whereas a controller node may repeat
    // midiname or inputname to list several ports.
    for (const XmlAttribute* attribute = node->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
    {
        if (IsNamed(attribute, name))
        {
            values.push_back(AttributeText(attribute));
        }
    }
    return values;
}

void ReadControllerFlag(const XmlNode* node, const char* name, const char* nodeName, bool& value)
{
    // An absent attribute leaves value as it was, so the default set in the description stays in
    // force.
    if (const XmlAttribute* attribute = FindAttribute(node, name))
    {
        value = GetAttributeAsBool(attribute, nodeName);
    }
}

std::vector<std::string> ReadList(const XmlNode* node, const char* name)
{
    // A missing node and a missing attribute both give an empty list.
    const XmlAttribute* attribute = node != nullptr ? FindAttribute(node, name) : nullptr;
    return attribute != nullptr ? SplitString(AttributeText(attribute), ",")
                                : std::vector<std::string>();
}

void AppendNew(std::vector<std::string>& list, const std::vector<std::string>& more)
{
    // Keeps the order of first appearance: a, b followed by b, c gives a, b, c.
    for (const auto& name : more)
    {
        if (std::find(list.begin(), list.end(), name) == list.end())
        {
            list.push_back(name);
        }
    }
}

std::string CanonicalPath(const std::string& path)
{
    std::error_code error;
    // Makes different spellings of one path equal, which the cycle check in ScanNames needs.
    // weakly_canonical also accepts a path whose last parts do not exist; on an error the path is
    // used as it was given.
    const auto canonical = std::filesystem::weakly_canonical(path, error);
    return error ? path : canonical.string();
}

std::vector<std::string> ScanNames(const std::string& path, bool topLevel, int depth,
                                   std::vector<std::string>& reading)
{
    XmlDoc document;
    std::string buffer;
    // Only names are collected here, by recursion through the include nodes; no description is
    // built and the manager's own list is not touched.
    const XmlNode* root = OpenDescription(path, document, buffer);
    if (root == nullptr)
    {
        CLog::Log(kMidiCategory, LogLevel::Error, " Error on opening XML file : ", path);
        return {};
    }
    if (!HasChild(root, "controller"))
    {
        CLog::Log(kMidiCategory, LogLevel::Info, path, ": no MIDI controller.");
        return {};
    }
    std::vector<std::string> names;
    const XmlNode* defaultNode = FindChildElement(root, "defaultcontroller");
    // The top-level file has to name a default controller, and the macro fails if it does not. In
    // an included file the node is optional, but if it is there it needs its name.
    if (topLevel || defaultNode != nullptr)
    {
        defaultNode = KESTAVO_REQUIRE_CHILD_NODE(root, "defaultcontroller", path);
        names.push_back(KESTAVO_REQUIRE_ATTRIBUTE(defaultNode, "name", path));
    }
    for (const XmlNode* node = root->first_node("controller"); node != nullptr;
         node = node->next_sibling("controller"))
    {
        names.push_back(KESTAVO_REQUIRE_ATTRIBUTE(node, "name", path));
    }

    // Each included file is read relative to the folder of the file that names it; a file
    // already being read (a cycle) or one nested too deep is refused.
    const auto scanIncluded = [&](const std::string& included)
    {
        const std::string canonical = CanonicalPath(included);
        // reading holds the chain of files being read at this moment, not every file seen so far.
        // Two files may therefore include the same third one; only a file that leads back to
        // itself is refused.
        if (std::find(reading.begin(), reading.end(), canonical) != reading.end())
        {
            CLog::Log(kMidiCategory, LogLevel::Error,
                      "Controller description include refused, it includes itself: ", included);
            return;
        }
        // The top-level file has depth 0 and its direct includes depth 1, so kMaxIncludeDepth
        // counts levels of inclusion.
        if (depth + 1 > OutputMidiManager::kMaxIncludeDepth)
        {
            CLog::Log(kMidiCategory, LogLevel::Error,
                      "Controller description include refused, more than ",
                      OutputMidiManager::kMaxIncludeDepth, " levels deep: ", included);
            return;
        }
        reading.push_back(canonical);
        const std::vector<std::string> more = ScanNames(included, false, depth + 1, reading);
        // Taken off again once the file is done, so that a later sibling may include it too.
        reading.pop_back();
        AppendNew(names, more);
    };
    for (const XmlNode* node = root->first_node("include"); node != nullptr;
         node = node->next_sibling("include"))
    {
        scanIncluded(GetFolderOfPath(path) + "/" +
                     KESTAVO_REQUIRE_ATTRIBUTE(node, "controllers", path));
    }
    if (topLevel)
    {
        // The instrument's own description is added by the top level only; otherwise each included
        // file would scan it again.
        const std::string own = OutputMidiManager::GetInstrumentDescriptionPath();
        if (!own.empty() && PathExists(own))
        {
            scanIncluded(own);
        }
    }
    return names;
}
} // namespace

OutputMidiManager::OutputMidiManager(IHardwareControllerHost* controller,
                                     std::unique_ptr<IMidiOutputPortFactory> portFactory)
    : mController(controller)
    , mPortFactory(std::move(portFactory))
    , mDeviceNames(
          []
          {
              std::vector<std::string> names;
              for (const auto& device : juce::MidiOutput::getAvailableDevices())
              {
                  names.push_back(device.name.toStdString());
              }
              return names;
          })
    , mSteadyNow(
          []
          {
              return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                              std::chrono::steady_clock::now().time_since_epoch())
                                              .count());
          })
{
    if (mPortFactory == nullptr)
    {
        CreateDefaultPortFactory();
    }
    // Started last, when the port factory and the members the worker uses are ready, since the
    // thread runs at once.
    mWorker = std::thread([this] { WaitAndSendQueueDataToOutput(); });
}

void OutputMidiManager::CreateDefaultPortFactory()
{
    bool found = true;
    try
    {
        // The library may call from any thread: the state reaches the controller on the
        // message thread, while the manager lives.
        const std::weak_ptr<bool> alive = mAliveToken;
        // The state callback may outlive the manager. It therefore carries a weak reference to
        // mAliveToken, and the queued call tests that reference before it touches any member
        // through this.
        mPortFactory = std::make_unique<SingleMidiOutputPortFactory>(
            [this, alive](int32_t state)
            {
                juce::MessageManager::callAsync(
                    [this, alive, state]
                    {
                        if (!alive.expired() && mController != nullptr)
                        {
                            mController->OnHardwarePortState(state);
                        }
                    });
            });
        return;
    }
    catch (const SingleMidiOutLibraryNotFound&)
    {
        found = false;
    }
    catch (const std::exception&)
    {
        found = true;
    }
    mPortFactory = std::make_unique<JuceMidiOutputPortFactory>();
    // From here on two cases are told apart by found: false means the library is absent and gives
    // a notice, true means it failed in another way and gives an error plus a message to the user.
    mJuceFallback = true;
    // No install ships the library, so its absence is the normal start and no error: only one
    // that is there but cannot be used is an error, and worth a word to the user.
    CLog::Log(kMidiCategory, found ? LogLevel::Error : LogLevel::Notice,
              "singlemidiout.so not found !");
    if (found && mController != nullptr)
    {
        // The queued action captures the controller pointer and not this, so it does not depend on
        // the manager still being there.
        IHardwareControllerHost* controller = mController;
        controller->QueueGuiAction([controller] { controller->ShowMissingFilesMessage(); });
    }
}

OutputMidiManager::~OutputMidiManager()
{
    stopTimer();
    // The order matters: the quit flag is set before the worker is woken, so that it finds the
    // flag when it tests its loop condition again.
    mQuit.exchange(true);
    {
        // Taking the mutex keeps the flag from changing between the worker's test of mWake and its
        // going to sleep, which would lose the notification and leave join waiting.
        std::lock_guard<std::mutex> lock(mQueueMutex);
        mWake.exchange(true);
        mWakeCondition.notify_all();
    }
    // Joined before the port goes, because MIDIForward may still be sending through it. The port
    // in turn goes before the factory that opened it.
    mWorker.join();
    mPort.reset();
    mPortFactory.reset();
}

void OutputMidiManager::TakeSendLock() noexcept
{
    // A spin lock that yields while another thread holds it. It is not recursive: code that
    // already holds it must not call ClosePort, SetMidiOutput or ExecuteAction, or it would wait
    // for itself for ever.
    while (mSendLock.exchange(1, std::memory_order_acquire) == 1)
    {
        std::this_thread::yield();
    }
}

void OutputMidiManager::ReleaseSendLock() noexcept
{
    mSendLock.store(0, std::memory_order_release);
}

void OutputMidiManager::ClosePort()
{
    TakeSendLock();
    // Only the pointer is moved under the lock. The port itself is destroyed when the method
    // returns, after the release, so a slow close does not hold up the worker.
    std::unique_ptr<IMidiOutputPort> closing = std::move(mPort);
    ReleaseSendLock();
}

std::string OutputMidiManager::GetInstrumentDescriptionPath()
{
    std::string shared;
    try
    {
        shared = Resources::GetInstance().GetSharedFolder();
    }
    catch (const std::exception&)
    {
        // Without a shared folder the path is empty, and both callers take that as "no own
        // description".
        return {};
    }
    std::string path = shared + "controllers/" +
                       JuceKestavoLib::GetInstrumentName(kOwnInstrumentId, true) + ".xml";
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

void OutputMidiManager::ClearControllers()
{
    // Leaves no controller, no open port and no current name, so a load that fails afterwards does
    // not go on with the old device.
    mControllers.clear();
    ClosePort();
    mCurrentControllerName.clear();
}

bool OutputMidiManager::LoadMIDIControllers(const std::string& path, const ParamNameLookup& lookup)
{
    XmlDoc document;
    std::string buffer;
    const XmlNode* root = nullptr;
    try
    {
        root = OpenDescription(path, document, buffer);
    }
    catch (...)
    {
        // A malformed main description leaves no controller behind, as any other error does.
        ClearControllers();
        // The caller still sees the reader's error; only the state of the manager has been tidied
        // first.
        throw;
    }
    return LoadMIDIControllers(root, path, lookup);
}

bool OutputMidiManager::LoadMIDIControllers(const XmlNode* root, const std::string& path,
                                            const ParamNameLookup& lookup)
{
    // Done before the root is tested, so a missing file or one without controllers also ends the
    // old selection.
    ClearControllers();

    if (root == nullptr)
    {
        CLog::Log(kMidiCategory, LogLevel::Error, " Error on opening XML file : ", path);
        return false;
    }
    if (!HasChild(root, "controller"))
    {
        CLog::Log(kMidiCategory, LogLevel::Info, path, ": no output midi config.");
        return false;
    }

    const XmlNode* defaultNode = KESTAVO_REQUIRE_CHILD_NODE(root, "defaultcontroller", path);
    const std::string defaultName = KESTAVO_REQUIRE_ATTRIBUTE(defaultNode, "name", path);
    // The openallinputs setting can come from two nodes. The one on the default controller is read
    // first and may be overruled by the standalone node.
    ParseStandaloneNode(FindChildElement(root, "standalone"),
                        FindAttribute(defaultNode, "standaloneopenallinputs"));

    ParseControllerNodes(root, path, lookup);

    for (const XmlNode* node = root->first_node("include"); node != nullptr;
         node = node->next_sibling("include"))
    {
        const std::string included =
            GetFolderOfPath(path) + "/" + KESTAVO_REQUIRE_ATTRIBUTE(node, "controllers", path);
        // Each included file has a document of its own, which only has to last for its pass
        // through the loop. Only the main file's own include nodes are followed here.
        XmlDoc includedDocument;
        std::string includedBuffer;
        const XmlNode* includedRoot = OpenDescription(included, includedDocument, includedBuffer);
        if (includedRoot == nullptr)
        {
            CLog::Log(kMidiCategory, LogLevel::Warning,
                      "Included controller description not read: ", included);
            // An included file that cannot be opened costs only its own controllers; the others
            // are still read.
            continue;
        }
        ParseControllerNodes(includedRoot, path, lookup);
    }

    const std::string own = GetInstrumentDescriptionPath();
    if (!own.empty() && PathExists(own))
    {
        XmlDoc ownDocument;
        std::string ownBuffer;
        if (const XmlNode* ownRoot = OpenDescription(own, ownDocument, ownBuffer))
        {
            ParseControllerNodes(ownRoot, path, lookup);
        }
        else
        {
            CLog::Log(kMidiCategory, LogLevel::Warning,
                      "Instrument controller description not read: ", own);
        }
    }

    // The default name is always among the controllers, described or not.
    std::string name = defaultName;
    // Added after the includes and the own description have been read, since any of them may
    // describe the default controller.
    if (std::none_of(mControllers.begin(), mControllers.end(),
                     [&](const ControllerDescription& d) { return d.mName == name; }))
    {
        ControllerDescription added;
        added.mName = name;
        mControllers.push_back(std::move(added));
    }
    std::string stored;
    // A stored choice takes the place of the default name; an empty one is ignored.
    if (mController != nullptr && mController->GetPreferenceString("MidiController", stored, 0) &&
        !stored.empty())
    {
        name = stored;
    }
    try
    {
        static_cast<void>(SelectControllerByName(name));
    }
    catch (const std::runtime_error& error)
    {
        // The descriptions are read: a controller change the owner could not follow (no preset
        // browser yet) costs the start-up selection, never the controllers.
        CLog::Log(kMidiCategory, LogLevel::Error, "OutputMidiManager: the start-up controller ",
                  name, " was not selected: ", error.what());
    }
    return true;
}

void OutputMidiManager::ParseStandaloneNode(const XmlNode* node, const XmlAttribute* openAllInputs)
{
    // Reset first, so settings of a file loaded earlier do not survive when the node or an
    // attribute is absent.
    mStandalone = StandaloneMidiSettings();
    if (openAllInputs != nullptr)
    {
        mStandalone.mOpenAllInputs = GetAttributeAsBool(openAllInputs, "defaultcontroller");
    }
    if (node == nullptr)
    {
        return;
    }
    const XmlAttribute* enable = FindAttribute(node, "enablemidioutput");
    if (enable != nullptr)
    {
        mStandalone.mMidiOutputEnabled = GetAttributeAsBool(enable, "standalone");
    }
    const XmlAttribute* allPorts = FindAttribute(node, "openallports");
    const XmlAttribute* allInputs = FindAttribute(node, "openallinputs");
    const XmlAttribute* allOutputs = FindAttribute(node, "openalloutputs");
    if (allPorts == nullptr)
    {
        if (allInputs != nullptr)
        {
            mStandalone.mOpenAllInputs = GetAttributeAsBool(allInputs, "standalone");
        }
        if (allOutputs != nullptr)
        {
            mStandalone.mOpenAllOutputs = GetAttributeAsBool(allOutputs, "standalone");
        }
        // Opening all outputs implies MIDI output, so the flag is raised here. Only an explicit
        // enablemidioutput of 0 contradicts that and is refused; an absent attribute is not a
        // contradiction.
        if (mStandalone.mOpenAllOutputs)
        {
            if (enable != nullptr && !mStandalone.mMidiOutputEnabled)
            {
                KESTAVO_THROW("<standalone> node : openalloutputs=\"1\" and enablemidioutput=\"0\" "
                              "are incompatible.");
            }
            mStandalone.mMidiOutputEnabled = true;
        }
    }
    else
    {
        // openallports sets both directions at once, so giving one of the single settings beside
        // it is refused as ambiguous, even when the values agree.
        if (allInputs != nullptr || allOutputs != nullptr)
        {
            KESTAVO_THROW("<standalone> node : Can't use both openallports and (openallinputs or "
                          "openalloutputs)");
        }
        const bool all = GetAttributeAsBool(allPorts, "standalone");
        // This also overrules the value taken from the default controller: openallports of 0 sets
        // both flags to false.
        mStandalone.mOpenAllInputs = all;
        mStandalone.mOpenAllOutputs = all;
    }
    mStandalone.mInputNames = ReadList(node, "midiinputs");
    mStandalone.mOutputNames = ReadList(node, "midioutputs");
    mStandalone.mExcludedInputNames = ReadList(node, "excludedmidiinputs");
    mStandalone.mExcludedOutputNames = ReadList(node, "excludedmidioutputs");
}

void OutputMidiManager::ParseControllerNodes(const XmlNode* root, const std::string& path,
                                             const ParamNameLookup& lookup)
{
    for (const XmlNode* node = root->first_node("controller"); node != nullptr;
         node = node->next_sibling("controller"))
    {
        ControllerDescription description;
        description.mName = KESTAVO_REQUIRE_ATTRIBUTE(node, "name", path);
        const std::string context = path + ": " + description.mName;
        if (FindAttribute(node, "outputname") != nullptr)
        {
            KESTAVO_THROW(context + " : outputname is not supported on the main <controller> node. "
                                    "Please use one <device> node per inputname/outputname pair.");
        }
        ReadControllerFlag(node, "substr", "controller", description.mSubstr);
        if (const XmlAttribute* patch = FindAttribute(node, "patchid_setvalues"))
        {
            description.mPatchIdSetValues = ReadAutoBaseInt(AttributeText(patch));
        }
        if (const XmlAttribute* patch = FindAttribute(node, "patchid_global"))
        {
            description.mPatchIdGlobal = ReadAutoBaseInt(AttributeText(patch));
        }
        description.mOutputNames = AllValues(node, "midiname");
        if (FindAttribute(node, "inputname") == nullptr)
        {
            // Without input names the output names serve for both directions.
            description.mInputNames = description.mOutputNames;
        }
        else
        {
            description.mInputNames = AllValues(node, "inputname");
            // Inputs and outputs are paired by position, as SelectControllerForDevice relies on,
            // so the two lists have to be equally long.
            if (description.mInputNames.size() != description.mOutputNames.size())
            {
                KESTAVO_THROW(context + " : there must be as much midi input names as output "
                                        "names.(or don't give any input name to use the same as "
                                        "output).");
            }
        }

        for (const XmlNode* device = node->first_node("device"); device != nullptr;
             device = device->next_sibling("device"))
        {
            const std::vector<std::string> outputs = AllValues(device, "outputname");
            const std::vector<std::string> inputs = AllValues(device, "inputname");
            const std::vector<std::string> midis = AllValues(device, "midiname");
            const std::string combination =
                context + " : In device nodes, you must give both outputname and inputname, or "
                          "just midiname by itself.";
            // True when both outputname and midiname are given or when neither is. After this test
            // exactly one of the two lists has an entry, which is what makes front() below valid.
            if (outputs.empty() == midis.empty())
            {
                KESTAVO_THROW(combination);
            }
            const std::string& output = outputs.empty() ? midis.front() : outputs.front();
            if (output.empty())
            {
                KESTAVO_THROW(context + " : output name required in device node.");
            }
            // Refuses outputname without inputname, and also midiname together with inputname.
            // What is left is either a full pair or midiname alone.
            if (outputs.empty() != inputs.empty())
            {
                KESTAVO_THROW(combination);
            }
            if (outputs.size() > 1 || inputs.size() > 1 || midis.size() > 1)
            {
                KESTAVO_THROW(context + " : device node can have only 1 input name and 1 output "
                                        "name.");
            }
            // Both lists grow by one here, so they stay paired: a device with midiname alone adds
            // that name to each list.
            description.mOutputNames.push_back(output);
            description.mInputNames.push_back(inputs.empty() ? output : inputs.front());
        }

        if (description.mOutputNames.empty())
        {
            KESTAVO_THROW(context + " : You must give at least 1 output name (the prefered way is "
                                    "to have a <device> node for each outputname + inputname).");
        }

        ReadControllerFlag(node, "openoutput", "controller", description.mOpenOutput);
        ReadControllerFlag(node, "synth", "controller", description.mSynth);
        ReadControllerFlag(node, "sleep_between_messages", "controller",
                           description.mSleepBetweenMessages);
        if (const XmlAttribute* forward = FindAttribute(node, "midiforward"))
        {
            // The text is compared as a whole, so only the four listed values are accepted; an
            // absent attribute keeps the description's default.
            const std::string value = AttributeText(forward);
            if (value == "1" || value == "all")
            {
                description.mMidiForward = MidiForwardMode::All;
            }
            else if (value == "parts")
            {
                description.mMidiForward = MidiForwardMode::Parts;
            }
            else if (value == "0")
            {
                description.mMidiForward = MidiForwardMode::None;
            }
            else
            {
                KESTAVO_THROW(path + ": midiforward: expected (0/1/all/parts), got '" + value +
                              "'.");
            }
        }

        mControllers.push_back(std::move(description));
        // Called with the stored element, because the local description has been moved from. The
        // reference only holds until the next push_back may move the list.
        ParseControllerActions(*this, node, mControllers.back(), lookup);
    }
}

std::vector<std::string> OutputMidiManager::ParseControllerNames(const std::string& path,
                                                                 bool topLevel)
{
    // The starting file is put on the chain as well, so an include that leads back to it is
    // refused.
    std::vector<std::string> reading{CanonicalPath(path)};
    return ScanNames(path, topLevel, 0, reading);
}

bool OutputMidiManager::SelectControllerByName(const std::string& name)
{
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    // A host thread that holds the message manager's lock acts as the message thread.
    if (messages == nullptr || !messages->currentThreadHasLockedMessageManager())
    {
        // Selecting changes the timer, the pending list and the owner, so it is refused on a
        // thread that does not hold the message manager.
        return false;
    }
    std::string inputName;
    std::string outputName;
    // Only 0, a device that was found but could not be opened, counts as failure. The result 2,
    // with no output wanted or no matching device present, is a success here.
    return SetCurrentController(FindController(name), mDeviceNames(), inputName, outputName) != 0;
}

void OutputMidiManager::SelectForOutput(const std::string& name, bool linkDevice)
{
    // The failure is reported to the user only for a linked device, with the output name that
    // SetCurrentController last asked for.
    if (!SelectControllerByName(name) && linkDevice && mController != nullptr)
    {
        mController->ReportMidiPortFailure(
            mRequestedOutputName, mPortFactory->GetOpenFailureMessage(mRequestedOutputName));
    }
}

void OutputMidiManager::TellBrowserControllerName()
{
    if (mController != nullptr)
    {
        mController->SetBrowserControllerName(mCurrentControllerName);
    }
}

namespace
{
/** A device name matches a described name exactly, or containing it with substr. */
bool Matches(const std::string& device, const std::string& described, bool substr)
{
    // With substr, the described name "Keys" matches a device called "Keys MIDI 1"; without it
    // only "Keys" itself does.
    return device == described || (substr && device.find(described) != std::string::npos);
}

int32_t IndexOf(const std::vector<std::string>& names, const std::string& name)
{
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : static_cast<int32_t>(found - names.begin());
}
} // namespace

int32_t OutputMidiManager::SetCurrentController(ControllerDescription& description,
                                                const std::vector<std::string>& deviceNames,
                                                std::string& inputName, std::string& outputName)
{
    CLog::Log(kMidiCategory, LogLevel::Notice, "OutputMidiManager::SetCurrentController ",
              description.mName);
    // The current controller is selected again without device names, its port is open and its
    // device still present. The same pair is then kept, as a new search might settle on another
    // matching device.
    if (mPort != nullptr && description.mName == mCurrentControllerName && inputName.empty() &&
        outputName.empty() && IndexOf(deviceNames, mOutputDeviceName) != -1)
    {
        inputName = mInputDeviceName;
        outputName = mOutputDeviceName;
    }
    // Closing actions need the old port and the old current name, so they come before anything is
    // reset.
    RunOnCloseActions(FindController(mCurrentControllerName));
    if (mController != nullptr)
    {
        mController->OnHardwareControllerAboutToChange();
    }
    // Sends what the owner has queued in the call above while the old controller is still current.
    // A paced controller sends only one entry per run, and what is left is dropped by the clear
    // below.
    timerCallback();
    stopTimer();
    mPending.clear();
    // The new device has received nothing yet. Old entries would make actions with mOnlyIfChanged
    // hold back their first value.
    mLastSentValues.clear();

    mCurrentControllerName = description.mName;
    mInputDeviceName.clear();
    mOutputDeviceName.clear();
    ClosePort();
    mPatchIdGlobal = description.mPatchIdGlobal;
    mPatchIdSetValues = description.mPatchIdSetValues;

    // Results: 0 for a port that failed to open, 1 for an open port, 2 when no output is wanted or
    // no device was found.
    int32_t result = 2;
    if (description.mOpenOutput && !description.mOutputNames.empty())
    {
        int32_t deviceIndex = -1;
        if (!outputName.empty())
        {
            // A name given by the caller is looked up exactly and the description's names are not
            // used. If it is not present, the index stays -1.
            deviceIndex = IndexOf(deviceNames, outputName);
        }
        else
        {
            // The search does not stop at the first hit, so the last matching device wins: with
            // substr and the name "Keys", the devices "Keys 1" and "Keys 2" end with "Keys 2".
            // Input and output are matched separately against the same device list.
            for (const std::string& device : deviceNames)
            {
                CLog::Log(kMidiCategory, LogLevel::Notice,
                          "OutputMidiManager::SetCurrentController Device found: ", device);
                for (size_t i = 0; i < description.mOutputNames.size(); ++i)
                {
                    if (Matches(device, description.mOutputNames[i], description.mSubstr))
                    {
                        outputName = device;
                        deviceIndex = IndexOf(deviceNames, device);
                        if (description.mInputNames.empty())
                        {
                            inputName = device;
                        }
                    }
                    if (i < description.mInputNames.size() &&
                        Matches(device, description.mInputNames[i], description.mSubstr))
                    {
                        inputName = device;
                    }
                }
            }
        }
        // Kept apart from mOutputDeviceName, which stays empty if no device is found, so that
        // SelectForOutput can name the output in its report.
        mRequestedOutputName = outputName;
        result = SetMidiOutput(description, inputName, outputName, deviceIndex);
    }
    if (mController != nullptr)
    {
        // The choice is stored and announced whatever the result, so a controller that is not
        // plugged in is still remembered as the selected one.
        mController->SetPreferenceString("MidiController", description.mName, 0);
        mController->DropBrowserHardwareFilterItem();
        mController->OnControllerMadeCurrent(description.mName);
        TellBrowserControllerName();
    }
    return result;
}

int32_t OutputMidiManager::SetMidiOutput(const ControllerDescription& description,
                                         const std::string& inputName,
                                         const std::string& outputName, int32_t deviceIndex)
{
    // No matching device is an ordinary state: the owner is told 0 and the result is 2, not the 0
    // of a failed open.
    if (deviceIndex < 0)
    {
        if (mController != nullptr)
        {
            mController->ReportControllerConnectionState(0);
        }
        return 2;
    }
    if (mPort != nullptr)
    {
        static_cast<void>(mPort->UnlockPort());
    }
    mInputDeviceName = inputName;
    mOutputDeviceName = outputName;
    // The index is a position in the caller's list of device names and is passed on unchanged, so
    // the factory has to count devices in the same order. The opening itself happens outside the
    // send lock.
    std::unique_ptr<IMidiOutputPort> opened =
        mPortFactory != nullptr ? mPortFactory->OpenPortByIndex(deviceIndex) : nullptr;
    TakeSendLock();
    // Under the lock only pointers change hands, so the worker sees either the old port or the new
    // one. The old port is destroyed after the release.
    std::unique_ptr<IMidiOutputPort> replaced = std::move(mPort);
    mPort = std::move(opened);
    ReleaseSendLock();
    replaced.reset();
    if (mPort == nullptr)
    {
        CLog::Log(kMidiCategory, LogLevel::Error, "OutputMidiManager::SetMidiOutput ",
                  mOutputDeviceName, " Failed to open device");
        return 0;
    }
    CLog::Log(kMidiCategory, LogLevel::Notice, "OutputMidiManager::SetMidiOutput ",
              mOutputDeviceName, " open device");
    // Runs after the port is in place, because ExecuteAction does nothing without one.
    RunInitActions(description);
    TellBrowserControllerName();
    return 1;
}

void OutputMidiManager::FindMidiDevices(std::vector<const ControllerDescription*>& found) const
{
    const std::vector<std::string> devices = mDeviceNames();
    for (const std::string& device : devices)
    {
        CLog::Log(kMidiCategory, LogLevel::Notice, "Device found : ", device);
    }
    // Only output names are looked at. A description is added once for each matching pair of name
    // and device, so it can appear several times, and the pointers stay valid only while
    // mControllers is unchanged.
    for (const ControllerDescription& description : mControllers)
    {
        for (const std::string& output : description.mOutputNames)
        {
            for (const std::string& device : devices)
            {
                if (Matches(device, output, description.mSubstr))
                {
                    found.push_back(&description);
                }
            }
        }
    }
}

ControllerDescription& OutputMidiManager::FindController(const std::string& name)
{
    for (auto& description : mControllers)
    {
        if (description.mName == name)
        {
            return description;
        }
    }
    // An unknown name gives a shared empty description instead of a null, so most lookups need no
    // test. SendParamValues recognizes the case by comparing addresses. A found reference points
    // into mControllers and ends with the next load.
    return mEmptyDescription;
}

std::optional<MidiControllerDescription>
OutputMidiManager::FindController(const std::string& name) const
{
    for (const auto& description : mControllers)
    {
        if (description.mName == name)
        {
            // The const version gives a converted copy, which stays usable after the controllers
            // are loaded again.
            return description.ToMidiControllerDescription();
        }
    }
    return std::nullopt;
}

std::vector<std::string> OutputMidiManager::GetControllerNames() const
{
    std::vector<std::string> names;
    for (const auto& description : mControllers)
    {
        // Controllers of the same name, for instance from an included file, are listed once.
        AppendNew(names, {description.mName});
    }
    return names;
}

bool OutputMidiManager::SelectControllerByDeviceName(const std::string& deviceName)
{
    return SelectControllerForDevice(deviceName);
}

namespace
{
/** The position of the first input name the device matches; none when it matches none. */
std::optional<size_t> MatchingInput(const ControllerDescription& description,
                                    const std::string& device)
{
    for (size_t i = 0; i < description.mInputNames.size(); ++i)
    {
        if (Matches(device, description.mInputNames[i], description.mSubstr))
        {
            return i;
        }
    }
    return std::nullopt;
}
} // namespace

bool OutputMidiManager::SelectControllerForDevice(const std::string& inputDeviceName)
{
    for (ControllerDescription& description : mControllers)
    {
        // Controllers are tried in the order they were read, and the first one with a matching
        // input is taken.
        const std::optional<size_t> position = MatchingInput(description, inputDeviceName);
        if (!position)
        {
            continue;
        }
        const std::vector<std::string> devices = mDeviceNames();
        // The output at the same position belongs to the matched input.
        std::string output = *position < description.mOutputNames.size()
                                 ? description.mOutputNames[*position]
                                 : std::string();
        if (description.mSubstr)
        {
            // With substr the described output is only part of a name, so the full name is looked
            // up among the present outputs: "Keys" may give "Keys MIDI 1". If none contains it,
            // the input device's own name is tried.
            const auto contains = std::find_if(devices.begin(), devices.end(),
                                               [&](const std::string& device) {
                                                   return device.find(output) != std::string::npos;
                                               });
            output = contains != devices.end() ? *contains : inputDeviceName;
        }
        std::string input = inputDeviceName;
        static_cast<void>(SetCurrentController(description, devices, input, output));
        // True says that a controller described this device, even if its port could not be opened.
        return true;
    }
    return false;
}

void OutputMidiManager::OnDeviceRemoved(const std::string& inputDeviceName)
{
    for (const ControllerDescription& description : mControllers)
    {
        // Both tests are needed: another controller may describe the same device, but closing
        // actions are only run for the current one. The port stays open and the controller stays
        // selected.
        if (MatchingInput(description, inputDeviceName) &&
            description.mName == mCurrentControllerName)
        {
            RunOnCloseActions(description);
            return;
        }
    }
}

void OutputMidiManager::CloseController(const std::string& deviceName)
{
    OnDeviceRemoved(deviceName);
}

void OutputMidiManager::SendParamValues(JuceKestavoLib::MidiConfigManager& midiConfigs,
                                        int32_t controlNumber)
{
    ControllerDescription& description = FindController(mCurrentControllerName);
    // No controller is current, so there are no control actions to bind and the configuration is
    // left unchanged.
    if (&description == &mEmptyDescription)
    {
        return;
    }
    using JuceKestavoLib::MidiAssignmentConfig;
    MidiAssignmentConfig& config = midiConfigs.GetCurrentConfig(false);
    for (auto& [key, action] : description.mControlActions)
    {
        // A control number of -1 stands for all controls; another value restricts the update to
        // the action with that key.
        if (controlNumber != -1 && key != controlNumber)
        {
            continue;
        }
        // The key stands for the controller number as it is; a key of another channel names
        // no controller, and the configuration then writes no takeover.
        const auto& assignments = config.GetCCAssignments();
        const auto found = assignments.find(key);
        const bool assigned = found != assignments.end() && found->second.paramId != -1;
        // This id ties the control action to a parameter: ParamChangedNotification and
        // timerCallback find the action by it. An unassigned control gets -1, which also makes a
        // resend skip it.
        action.mParamId = assigned ? found->second.paramId : -1;
        // The takeover mode is written for each channel, and is taken back in the same way when
        // the control has lost its assignment.
        for (int32_t channel = 0; channel < MidiAssignmentConfig::kNbChannels; ++channel)
        {
            config.SetCCTakeover(key, channel,
                                 assigned ? JuceKestavoLib::kTakeoverKnob
                                          : JuceKestavoLib::kTakeoverNone);
        }
        if (assigned)
        {
            // Without this the manager would not be told of changes to a parameter that no
            // description mentions.
            Listen(action.mParamId);
        }
    }
    // Published once after the loop, so the audio side gets the takeovers together and not one by
    // one.
    midiConfigs.PublishAudioSnapshot();
}

void OutputMidiManager::AddRpnFeedbackActions(
    ControllerDescription& description, const JuceKestavoLib::MidiAssignmentConfig::RPNTable& table,
    bool isNRPN)
{
    for (const auto& [key, assignment] : table)
    {
        // An action already present for the parameter is kept, so one from the description goes
        // before the table, and of two table entries for one parameter the first wins.
        if (!assignment.sendByAction ||
            description.mParamActions.find(assignment.paramId) != description.mParamActions.end())
        {
            continue;
        }
        OutputAction action;
        action.mType = isNRPN ? OutputActionType::Nrpn : OutputActionType::Rpn;
        action.mVersion = 1;
        action.mParamId = assignment.paramId;
        action.mItemId = key;
        action.mOnValue = -1;
        // A change that came from a control change is then not sent back; ParamChangedNotification
        // only notes its time and value.
        action.mTransmitFromCC = false;
        description.mParamActions.emplace(assignment.paramId, std::move(action));
    }
}

void OutputMidiManager::Listen(int32_t paramId)
{
    // Each parameter is registered once, so repeated calls from the descriptions and from
    // SendParamValues do not add the listener twice.
    if (mController == nullptr || mListenedParams.count(paramId) != 0)
    {
        return;
    }
    try
    {
        mController->AddParamListener(static_cast<ParamId>(paramId), this);
        // Noted only after the registration has succeeded. An unknown parameter throws before this
        // line and can be tried again later.
        mListenedParams.insert(paramId);
    }
    catch (const std::out_of_range& error)
    {
        CLog::Log(kMidiCategory, LogLevel::Error,
                  "OutputMidiManager: not listening: ", error.what());
    }
}

void OutputMidiManager::ListenToDescribedParams()
{
    // Covers the parameter actions of all controllers and not only the current one, so selecting
    // another needs no new registration. The control actions follow in SendParamValues.
    for (const ControllerDescription& description : mControllers)
    {
        for (const auto& [paramId, action] : description.mParamActions)
        {
            Listen(paramId);
        }
    }
}

namespace
{
/** The full-queue line, in the source-location form, at most once a second. */
void LogFullQueue(RealtimeLogLimiter& limiter, int line, const char* function,
                  const char* text) noexcept
{
    // A refused line is not lost without a trace: the next one that is allowed carries the number
    // of those suppressed.
    if (!limiter.Allow())
    {
        return;
    }
    RealtimeLogLine log;
    log.Add("OutputMidiManager.cpp:", line, " [", function, "] ", text);
    log.AddSuppressed(limiter.TakeSuppressed());
    log.Send("parameters", LogLevel::Error);
}

bool PushNote(OutputRing<uint32_t>& ring, uint32_t message, RealtimeLogLimiter& limiter, int line,
              const char* function) noexcept
{
    if (ring.Push(message))
    {
        return true;
    }
    LogFullQueue(limiter, line, function, "No more space available in the midi notes outputqueue");
    return false;
}
} // namespace

bool OutputMidiManager::AddParameterPacketOnAudioMidiOutputQueue(
    const Processor::OutputParameterChange& packet) noexcept
{
    // A full ring never blocks the caller: the packet is dropped, a limited log line is written
    // and false is returned.
    if (mParameterOutputQueue.Push(packet))
    {
        return true;
    }
    LogFullQueue(mParameterQueueFullLog, __LINE__, "AddParameterPacketOnAudioMidiOutputQueue",
                 "No more space available in the parameter outputqueue");
    return false;
}

bool OutputMidiManager::AddMidiNoteOnAudioMidiOutputQueue(uint8_t note, uint8_t velocity,
                                                          uint8_t isNoteOn, uint8_t,
                                                          uint8_t channel) noexcept
{
    // isNoteOn has to be 0 or 1: 1 + 8 gives the status 0x90 for note on, 0 + 8 gives 0x80 for
    // note off, and the channel fills the low four bits.
    const uint32_t status =
        ((static_cast<uint32_t>(isNoteOn + 8) << 4) & 0xFFu) | (channel & 0x0Fu);
    // The three MIDI bytes are packed from the lowest up. Note 60 with velocity 100, switched on
    // at channel index 2, gives 0x92, 0x3C and 0x64, thus 0x643C92. MIDIForward takes them apart
    // in the same order.
    const uint32_t message = status | ((note & 0x7Fu) << 8) | ((velocity & 0x7Fu) << 16);
    return PushNote(mMidiNotesOutputQueue, message, mNotesQueueFullLog, __LINE__,
                    "AddMidiNoteOnAudioMidiOutputQueue");
}

bool OutputMidiManager::SendAllNotesOffOnAudioMidiOutputQueue(uint8_t channel) noexcept
{
    // 0x7BB0 is a control change (0xB0) of controller 0x7B, which is 123, All Notes Off, with
    // value 0. Channel index 2 gives 0x7BB2.
    return PushNote(mMidiNotesOutputQueue, (channel & 0x0Fu) | 0x7BB0u, mNotesQueueFullLog,
                    __LINE__, "SendAllNotesOffOnAudioMidiOutputQueue");
}

int32_t OutputMidiManager::GetAudioNoteForwarding() const noexcept
{
    return 0;
}

void OutputMidiManager::WakeOutputWorkerIfQueued() noexcept
{
    // Meant to follow the Add and Send calls, which only fill the rings: without this call the
    // entries wait until something else wakes the worker.
    if (!mParameterOutputQueue.IsEmpty() || !mMidiNotesOutputQueue.IsEmpty())
    {
        mWake.exchange(true);
        mWakeCondition.notify_one();
    }
}

void OutputMidiManager::WaitAndSendQueueDataToOutput()
{
    SetCurrentThreadName("OutputMidiMgr");
    std::unique_lock<std::mutex> lock(mQueueMutex);
    while (!mQuit.load())
    {
        // The flag and not the notification decides, so a spurious wake-up goes back to sleep, and
        // a wake requested while the worker was busy is seen at the next wait.
        mWakeCondition.wait(lock, [this] { return mWake.load(); });
        // Cleared before the rings are drained. An entry that arrives during the drain and sets
        // the flag again then causes another round.
        mWake.exchange(false);
        try
        {
            ProcessSecondaryParameterQueue();
            ProcessParameterOutputQueue();
            MIDIForward();
        }
        catch (const std::exception&)
        {
            // Caught inside the loop, so one failing round is logged and the thread goes back to
            // waiting for the next.
            CLog::Log("message", LogLevel::Error, "OutputMidiManager.cpp:", __LINE__,
                      " [WaitAndSendQueueDataToOutput] OutputMidiManager::"
                      "WaitAndSendQueueDataToOutput working quit unexpectedly");
        }
    }
}

bool OutputMidiManager::ProcessSecondaryParameterQueue()
{
    SecondaryParameterEntry entry;
    while (mSecondaryParameterQueue.Pop(entry))
    {
        ParamChangedNotification(static_cast<ParamId>(entry.mParamId), ParamValue(entry.mValue),
                                 kSourceOwnQueues);
    }
    return false;
}

bool OutputMidiManager::ProcessParameterOutputQueue()
{
    Processor::OutputParameterChange packet{};
    while (mParameterOutputQueue.Pop(packet))
    {
        ParamChangedNotification(packet.mParameterId, ParamValue(packet.mValue), kSourceOwnQueues);
    }
    return false;
}

void OutputMidiManager::MIDIForward()
{
    uint32_t entry = 0;
    while (mMidiNotesOutputQueue.Pop(entry))
    {
        // Taken for each message and not for the whole drain, so the timer side can send in
        // between and a change of port waits for one message at most.
        TakeSendLock();
        if (mPort != nullptr)
        {
            // The masks undo the packing of the Add method: 0x643C92 becomes the bytes 0x92, 0x3C
            // and 0x64.
            const juce::MidiMessage message(static_cast<int>(entry & 0xFFu),
                                            static_cast<int>((entry >> 8) & 0x7Fu),
                                            static_cast<int>((entry >> 16) & 0x7Fu));
            if (CLog::IsEnabled(kMidiCategory, LogLevel::Debug))
            {
                CLog::Log(kMidiCategory, LogLevel::Debug, "[MIDIForward] Send ",
                          message.getDescription().toStdString());
            }
            static_cast<void>(mPort->SendMidiMessage(message));
        }
        else
        {
            CLog::Log(kMidiCategory, LogLevel::Error,
                      "Cannot send midi message. Output port seems closed.");
        }
        ReleaseSendLock();
    }
}

bool OutputMidiManager::IgnoresSource(int32_t source) const
{
    // Turned away are source 0, changes tagged by the two queue readers with kSourceOwnQueues, and
    // any change while the controller reports an automation parameter other than -1.
    return source == 0 || source == kSourceOwnQueues ||
           (mController != nullptr &&
            mController->GetParamIdAutomation() != static_cast<ParamId>(-1));
}

void OutputMidiManager::ParamChangedNotification(ParamId id, const ParamValue& value,
                                                 int32_t source)
{
    if (IgnoresSource(source) || mPort == nullptr)
    {
        return;
    }
    ControllerDescription& description = FindController(mCurrentControllerName);
    const auto paramId = static_cast<int32_t>(id);
    // Decides for one action whether the change goes out. A change can concern two actions, one
    // bound to the parameter and one bound to a control, and each is judged by its own flags.
    const auto handle = [&](OutputAction& action)
    {
        bool send = false;
        if (source == kSourceControlChange)
        {
            send = action.mTransmitFromCC;
            if (!send)
            {
                // The hardware has just been moved, and this time starts the echo window tested
                // further down.
                action.mLastCCChangeTime = mSteadyNow();
            }
        }
        else if (source == kSourceRpn)
        {
            send = action.mTransmitFromRPN;
        }
        else if (!action.mTransmitFromOther)
        {
            // Unlike a suppressed control change or RPN, this leaves the last value and the
            // pending list as they were, because the hardware does not know the new value.
            return;
        }
        else
        {
            send = true;
        }
        if (!send)
        {
            // The hardware sent this value itself, so it counts as the value the device already
            // has. A waiting asynchronous send is older than that move and is removed, or it would
            // set the hardware back.
            mLastSentValues.insert_or_assign(paramId, value);
            if (action.mAsync)
            {
                mPending.erase(std::remove_if(mPending.begin(), mPending.end(),
                                              [&](const PendingSend& pending)
                                              { return pending.mParamId == paramId; }),
                               mPending.end());
            }
            return;
        }
        // The hardware's own move comes back as a change of another source: not echoed.
        if (mSteadyNow() - action.mLastCCChangeTime <= kCCEchoWindowNanoseconds)
        {
            return;
        }
        // An asynchronous action needs only the latest value: 0.1, 0.2 and 0.3 arriving before the
        // timer fires leave one entry with 0.3. Other actions get three entries, sent in order.
        const auto queued = action.mAsync ? std::find_if(mPending.begin(), mPending.end(),
                                                         [&](const PendingSend& pending)
                                                         { return pending.mParamId == paramId; })
                                          : mPending.end();
        if (queued != mPending.end())
        {
            queued->mValue = value;
        }
        else
        {
            mPending.push_back({paramId, value});
        }
        // A running timer is not started again, so a steady stream of changes cannot keep pushing
        // the send back.
        if (!isTimerRunning())
        {
            startTimer(1);
        }
    };
    if (const auto found = description.mParamActions.find(paramId);
        found != description.mParamActions.end())
    {
        handle(found->second);
    }
    for (auto& [control, action] : description.mControlActions)
    {
        if (action.mParamId == paramId)
        {
            handle(action);
            // The first control bound to the parameter is enough; timerCallback stops at the first
            // one in the same way, so both pick the same action.
            break;
        }
    }
}

void OutputMidiManager::timerCallback()
{
    // Each start serves for one run. Besides the timer, SetCurrentController and RunOnCloseActions
    // call this directly to send what is waiting.
    stopTimer();
    ControllerDescription& description = FindController(mCurrentControllerName);
    // An executed action may resend all and append to the list: walk it by index.
    for (size_t index = 0; index < mPending.size(); ++index)
    {
        // Copied, because an action may append to mPending and thereby move its elements while
        // this one is still in use.
        const PendingSend pending = mPending[index];
        bool paced = false;
        const auto run = [&](const OutputAction& action)
        {
            if (action.mOnlyIfChanged)
            {
                const auto last = mLastSentValues.find(pending.mParamId);
                // Skipped if the device already has this value, either sent earlier or moved there
                // by the hardware itself. A skipped action does not count as sent and so causes no
                // pause.
                if (last != mLastSentValues.end() && last->second == pending.mValue)
                {
                    return;
                }
            }
            ExecuteAction(action, pending.mValue);
            paced = paced || description.mSleepBetweenMessages;
        };
        if (const auto found = description.mParamActions.find(pending.mParamId);
            found != description.mParamActions.end())
        {
            run(found->second);
        }
        for (const auto& [control, action] : description.mControlActions)
        {
            if (action.mParamId == pending.mParamId)
            {
                run(action);
                break;
            }
        }
        // A controller with mSleepBetweenMessages gets the actions of one entry per run: the entry
        // is removed and the timer goes on with the rest, so three entries take three runs.
        if (paced)
        {
            if (CLog::IsEnabled(kMidiCategory, LogLevel::Info))
            {
                CLog::Log(kMidiCategory, LogLevel::Info, "[OutputMidi] Processing ASYNC param ",
                          pending.mParamId, " with value ",
                          pending.mValue.IsData() ? std::string("data")
                                                  : FormatFixed(pending.mValue.GetFloat(), 6));
            }
            mPending.erase(mPending.begin() + static_cast<std::ptrdiff_t>(index));
            startTimer(1);
            return;
        }
    }
    // Reached when no action asked for a pause. The loop tests the size each time, so entries
    // appended on the way have been handled too.
    mPending.clear();
}

void OutputMidiManager::ExecuteAction(const OutputAction& action, const ParamValue& value)
{
    if (mPort == nullptr)
    {
        return;
    }
    // Version and type are both tested before an executor is looked up, so a value outside the
    // known range is logged and goes no further.
    if (action.mVersion < 1 || action.mVersion > kMaxProtocolVersion)
    {
        CLog::Log(kMidiCategory, LogLevel::Error, "OutputMidiManager: Unknown protocol version '",
                  action.mVersion, "'");
        return;
    }
    if (static_cast<uint64_t>(action.mType) >= kOutputActionTypes.size())
    {
        CLog::Log(kMidiCategory, LogLevel::Error, "OutputMidiManager: Unknown action");
        return;
    }
    // Handled outside the send lock, because the resend calls this method again for each action
    // and the lock is not recursive.
    if (action.mType == OutputActionType::SendCurrentValues)
    {
        ResendAllToCurrentController();
    }
    else if (const OutputActionExecutor executor = mFindExecutor(action.mType, action.mVersion))
    {
        // Held during the whole executor, so a message made of several parts is not mixed with
        // notes from the worker.
        TakeSendLock();
        executor(*mPort, action, value, *this);
        ReleaseSendLock();
    }
    else
    {
        CLog::Log(kMidiCategory, LogLevel::Error, "OutputMidiManager: No action ",
                  GetOutputActionTypeRow(action.mType).mKeyword, " for protocol version ",
                  action.mVersion);
        return;
    }
    // Reached only after an executor or a resend has run; the error paths above return first, so a
    // value that was not sent is never noted as sent.
    mLastSentValues.insert_or_assign(action.mParamId, value);
}

void OutputMidiManager::RunInitActions(const ControllerDescription& description)
{
    for (const OutputAction& action : description.mInitActions)
    {
        // Actions without a parameter of their own still need a value: 1 stands for opening here,
        // and RunOnCloseActions passes 0.
        ExecuteAction(action, ParamValue(1.0f));
    }
}

void OutputMidiManager::RunOnCloseActions(const ControllerDescription& description)
{
    // Waiting values go out first, so that the closing actions come after them.
    timerCallback();
    for (const OutputAction& action : description.mOnCloseActions)
    {
        ExecuteAction(action, ParamValue(0.0f));
    }
}

std::optional<ParamValue> OutputMidiManager::GetLastSentValue(int32_t paramId) const
{
    const auto found = mLastSentValues.find(paramId);
    // Empty if nothing has been noted since the last change of controller. Besides sent values
    // this gives those the hardware set itself, which ParamChangedNotification also notes.
    return found == mLastSentValues.end() ? std::nullopt : std::optional<ParamValue>(found->second);
}

void OutputMidiManager::ResendAllToCurrentController()
{
    ControllerDescription& description = FindController(mCurrentControllerName);
    const auto resend = [&](const OutputAction& action)
    {
        const OutputActionType type = action.mType;
        // Only the actions that show a parameter's value take part. SendCurrentValues is not among
        // them, so a resend cannot start itself again.
        if (action.mParamId == -1 ||
            (type != OutputActionType::SetValue && type != OutputActionType::SetLed &&
             type != OutputActionType::SetValueWide && type != OutputActionType::SetProperty))
        {
            return;
        }
        if (mController == nullptr)
        {
            return; // no parameter values to read
        }
        ParamValue value;
        try
        {
            value =
                mController->GetParamInterface(static_cast<ParamId>(action.mParamId)).GetValue();
        }
        catch (const std::out_of_range& error)
        {
            CLog::Log(kMidiCategory, LogLevel::Error,
                      "OutputMidiManager: no value to resend: ", error.what());
            // An unknown parameter costs only its own action; the others are still sent.
            return;
        }
        if (description.mSleepBetweenMessages)
        {
            // For a paced controller the values only join the pending list. If timerCallback is
            // running this resend, its loop finds them there, and it applies mOnlyIfChanged to
            // them, which the direct call below does not.
            mPending.push_back({action.mParamId, std::move(value)});
        }
        else
        {
            ExecuteAction(action, value);
        }
    };
    for (const auto& [id, action] : description.mParamActions)
    {
        resend(action);
    }
    for (const auto& [control, action] : description.mControlActions)
    {
        resend(action);
    }
    if (description.mSleepBetweenMessages)
    {
        stopTimer();
        // Started after both loops have filled the list, so the first entry goes out one
        // millisecond later and the rest follow one by one.
        startTimer(1);
    }
}
} // namespace Kestavo::ZuzevuvEda
