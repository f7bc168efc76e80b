// Widget attributes through the plug-in's own GUI builder (every widget library it registers),
// bound to a real controller on the shipped description. An input whose first byte is "<" is a
// whole GUI XML document; any other input is a tag on its first line and the attribute text of
// one element of that tag on the rest:
//
//     knob
//     param="Cutoff" origin="0.5" w="40"
//
// The element gets a title, a place and a size unless its attributes give them. Whatever the
// input, the build ends with the tree built or refused (logged), what was built paints, and then
// every smart component of it takes Return, as a user's key would reach it.

#include "ControllerTestSupport.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "FuzzSupport.h"
#include "GUI/JucedUIBuilder.h"
#include "ModalDismisser.h"
#include "PathTools.h"
#include "Resources.h"
#include "TestXDisplay.h"
#include "VST3/BaseController.h"
#include "VST3/JuceMessageThread.h"
#include "XmlDocument.h"

#include <cstdlib>
#include <filesystem>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Kestavo;
using namespace Kestavo::ZuzevuvEda;

namespace
{
struct Process
{
    Process()
    {
        // The harness acts as the message thread while it works, and lets the plug-in's own
        // message thread run between inputs (it must be free to stop at exit).
        const ScopedMessageThreadAccess access;
        mController = new BaseController("veltrane_vst3.so");
        if (mController->initialize(mHost.AsContext()) != Steinberg::kResultOk)
        {
            std::fprintf(stderr, "veltrane-fuzz: the controller did not initialise\n");
            std::abort();
        }
        mController->setComponentHandler(&mHost);
    }

    ZuzevuvEda::TestSupport::FakeHost mHost;
    BaseController* mController = nullptr;
};

Process* gProcess = nullptr;

/** Whether the attribute text sets `name` itself (not an attribute whose name ends with it). */
bool Given(std::string_view attributes, std::string_view name)
{
    const std::string wanted = std::string(name) + "=";
    for (size_t at = attributes.find(wanted); at != std::string_view::npos;
         at = attributes.find(wanted, at + 1))
    {
        if (at == 0 || attributes[at - 1] == ' ' || attributes[at - 1] == '\n' ||
            attributes[at - 1] == '\t')
            return true;
    }
    return false;
}

std::string Document(std::string_view input)
{
    if (!input.empty() && input.front() == '<')
    {
        return std::string(input);
    }
    const size_t end = input.find('\n');
    const std::string_view tag = input.substr(0, end);
    const std::string_view attributes =
        end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    std::string element = "<" + std::string(tag);
    if (!Given(attributes, "title"))
        element += " title=\"F\"";
    for (const auto& [name, value] :
         {std::pair<const char*, const char*>{"x", "10"}, {"y", "10"}, {"w", "120"}, {"h", "60"}})
    {
        if (!Given(attributes, name))
            element += std::string(" ") + name + "=\"" + value + "\"";
    }
    element += " ";
    element += attributes;
    element += "/>";
    return R"(<root syntax_version="2"><components x="0" y="0" w="400" h="300">)" + element +
           "</components></root>";
}

/** Return on each smart component below root (one that a click before deleted is skipped); the
    menus and dialogs a click opened are dismissed. */
void PressReturnOnEveryWidget(juce::Component& root)
{
    std::vector<juce::Component::SafePointer<juce::Component>> widgets;
    std::vector<juce::Component*> pending{&root};
    while (!pending.empty())
    {
        juce::Component* parent = pending.back();
        pending.pop_back();
        for (juce::Component* child : parent->getChildren())
        {
            if (dynamic_cast<JuceKestavoLib::DeclarativeUI::SmartComponent*>(child) != nullptr)
                widgets.emplace_back(child);
            pending.push_back(child);
        }
    }
    // A click may open a menu or a dialog and wait in its modal loop, which runs only on the
    // message thread itself; nobody answers it here.
    Kestavo::TestSupport::ModalDismisser::ClickOnMessageThread(
        [&widgets]
        {
            for (const auto& widget : widgets)
            {
                if (widget != nullptr)
                    widget->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
                Kestavo::TestSupport::ModalDismisser::DismissAll();
            }
        });
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A click may open a menu window: on a bare Xvfb its window-manager hints name atoms that do
    // not exist, and Xlib's default handler would end the process.
    Kestavo::TestSupport::PrepareTestDisplay();
    // The harness clicks real widgets, and JUCE's menus read the displays' areas: without a
    // server there is nothing to click on.
    if (!Kestavo::TestSupport::CanOpenTestDisplay())
    {
        std::fprintf(stderr, "veltrane-fuzz-widgets: no X server at DISPLAY=%s\n",
                     std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "");
        std::exit(2);
    }
    Veltrane::Fuzz::DropLogMessages();
    Veltrane::Fuzz::UseScratchDataRoot();
    // Return clicks: a widget with a link would start the user's browser. With an empty PATH the
    // launcher finds no opener and logs the refusal.
    const std::filesystem::path nothing = Veltrane::Fuzz::ScratchFolder() / "empty-path";
    std::filesystem::create_directories(nothing);
    ::setenv("PATH", nothing.c_str(), 1);
    Resources::GetInstance().AddNewResourcesPath(std::string(VELTRANE_BUNDLE_DIR) +
                                                 "/Contents/Resources");
    gProcess = new Process();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string document =
        Document(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string path = Veltrane::Fuzz::WriteScratchFile(
        "gui.xml", reinterpret_cast<const std::uint8_t*>(document.data()), document.size());
    std::optional<ScopedMessageThreadAccess> access(std::in_place);
    BaseController& controller = *gProcess->mController;
    JuceKestavoLib::DeclarativeUI::SmartComponent root{"root"};
    root.setBounds(0, 0, 400, 300);
    root.setVisible(true);
    {
        JucedUIBuilder builder(controller.GetPresetManager(), &controller, &root, 0, controller,
                               controller.GetActionController(), controller.GetMappingManager());
        const bool built = builder.BuildUI(path, std::string(), std::string(), false, nullptr);
        // VELTRANE_FUZZ_VERBOSE=1 prints why a document was refused (to write seeds that build).
        if (!built && std::getenv("VELTRANE_FUZZ_VERBOSE") != nullptr)
            std::fprintf(stderr, "refused: %s\n", builder.GetErrorText().c_str());
        if (built)
        {
            juce::Image image(juce::Image::ARGB, root.getWidth(), root.getHeight(), true,
                              juce::SoftwareImageType());
            juce::Graphics g(image);
            root.paintEntireComponent(g, true);
            // The clicks run on the message thread itself, which the access would keep waiting.
            access.reset();
            PressReturnOnEveryWidget(root);
            access.emplace();
        }
    }
    root.DeleteAllSmartChildren();
    return 0;
}
