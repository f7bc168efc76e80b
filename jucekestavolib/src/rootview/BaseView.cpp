/*
 * Ties a root component to a UI builder and carries the view through GUI rebuilds. StartRebuild
 * copies the listed XML files, notifies the root and arms a timer; the timer callback then resets
 * the view and restores the debug window and keyboard focus. The XML copying works only in debug
 * mode, from a list of source and destination pairs. If the GUI could not be built, an error
 * screen is painted over the children. Root and builder may both be null.
 */
#include "rootview/BaseView.h"

#include "CLog.h"
#include "ConfinedLibraryPath.h"
#include "DeclarativeUI/builder/DebugWindow.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "Preset/SafeFileWrite.h"
#include "Resources.h"
#include "lookandfeel/JuceText.h"
#include "rootview/ViewComp.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
constexpr const char* kXmlCopyList = "xml_files.txt";

// The comparison is case-sensitive, so "a.XML" is refused, and a file named just ".xml" counts as
// having no extension.
bool HasXmlExtension(const std::filesystem::path& path)
{
    return path.extension() == ".xml";
}

/** The checked copy of one pair; an error text when it is refused or fails. */
std::string CopyXmlFile(const std::string& source, const std::string& destination)
{
    std::error_code error;
    // canonical needs an existing file and resolves links, so the checks below apply to the real
    // file: a link "a.xml" that leads to "b.txt" is refused.
    const std::filesystem::path sourcePath = std::filesystem::canonical(source, error);
    if (error || !std::filesystem::is_regular_file(sourcePath, error) ||
        !HasXmlExtension(sourcePath))
    {
        return "the source is no regular .xml file";
    }
    const std::string resources = Resources::GetInstance().GetResourcesFolder();
    if (resources.empty())
    {
        return "no resources folder";
    }
    const std::filesystem::path folder = std::filesystem::canonical(resources, error);
    if (error)
    {
        return "the resources folder does not exist";
    }
    // The destination may not exist yet, which canonical would reject. The weak form resolves the
    // existing part and normalises the rest, so ".." steps are worked out before the path is
    // compared with the equally resolved folder.
    const std::filesystem::path target = std::filesystem::weakly_canonical(destination, error);
    if (error || !HasXmlExtension(target) || !ConfinedLibraryPath::IsBelow(folder, target))
    {
        return "the destination is no .xml file inside the resources folder";
    }
    std::ifstream in(sourcePath, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // A failed open leaves the fail bit without end of file and is refused here. An empty source
    // sets the fail bit on bytes and not on in, so it passes this check.
    if (!in.good() && !in.eof())
    {
        return "the source cannot be read";
    }
    SafeFileWrite write(target);
    std::string message;
    // Commit runs only after a successful Write, and the message returned comes from whichever of
    // the two failed.
    if (!write.Write(bytes.str(), message) || !write.Commit(message))
    {
        return message;
    }
    return {};
}
} // namespace

BaseView::RebuildHelper::~RebuildHelper()
{
    stopTimer();
}

void BaseView::RebuildHelper::timerCallback()
{
    // JUCE timers repeat until stopped, so this makes the rebuild happen once per StartRebuild.
    stopTimer();
    BaseView* view = mView;
    if (view == nullptr)
    {
        return;
    }
    UIBuilder* builder = view->GetBuilder();
    juce::Rectangle<int> debugBounds;
    const bool debugWindowWasOpen = builder != nullptr && builder->GetDebugWindow() != nullptr;
    if (debugWindowWasOpen)
    {
        // The bounds are read before the window is closed, so that the one opened after the reset
        // can take the same place.
        debugBounds = builder->GetDebugWindow()->getBounds();
        builder->SetDebugListener(nullptr);
        builder->CloseDebugWindow();
    }
    view->ResetBrowserState();
    // Fetched again because the reset may have changed the view's builder through SetBuilder; the
    // earlier pointer must not be used past this point.
    builder = view->GetBuilder();
    if (debugWindowWasOpen && builder != nullptr)
    {
        builder->OpenDebugWindow(false);
        if (juce::Component* window = builder->GetDebugWindow())
        {
            window->setBounds(debugBounds);
        }
    }
    // JUCE expects a component to be showing when it grabs the focus.
    if (view->isShowing())
    {
        view->grabKeyboardFocus();
    }
}

// The old builder is unlinked only while it still points to this view, so one that another view
// has taken over keeps its link. Passing the current builder again unlinks and relinks it; null
// just detaches.
void BaseView::SetBuilder(UIBuilder* builder)
{
    if (mBuilder != nullptr && mBuilder->GetBaseView() == this)
    {
        mBuilder->SetBaseView(nullptr);
    }
    mBuilder = builder;
    if (mBuilder != nullptr)
    {
        mBuilder->SetBaseView(this);
    }
}

BaseView::BaseView(UIBuilder* builder, ViewComp* root, bool guiBuilt)
    : SmartComponent(kComponentName)
    , mRoot(root)
    , mBuilder(builder)
    , mGuiBuilt(guiBuilt)
{
    CLog::Log(kGui, LogLevel::Notice, "CTOR BaseView");
    if (mBuilder != nullptr)
    {
        mBuilder->SetBaseView(this);
    }
    if (UIBuilder::HasModeFile("debug"))
    {
        LoadXmlCopyList();
    }
}

// Detaches without deleting: root and builder live on. The GL context is released while the root
// is still a child, and back pointers are cleared only where they still name this view. Finally
// the helper loses its timer and its view, so no pending rebuild can reach this object.
BaseView::~BaseView()
{
    if (mRoot != nullptr)
    {
        mRoot->ReleaseGLContext();
        if (mRoot->GetBaseView() == this)
        {
            mRoot->SetBaseView(nullptr);
        }
        removeChildComponent(mRoot);
    }
    if (mBuilder != nullptr && mBuilder->GetBaseView() == this)
    {
        mBuilder->SetBaseView(nullptr);
    }
    CLog::Log(kGui, LogLevel::Notice, "DTOR BaseView");
    mRebuildHelper.stopTimer();
    mRebuildHelper.SetView(nullptr);
}

std::string BaseView::GetXmlCopyListPath()
{
    const std::string folder = Resources::GetInstance().GetUserDataFolder();
    // "tmp/" is appended directly, so the user data folder has to end with a separator. An empty
    // result means there is no list.
    return folder.empty() ? std::string() : folder + "tmp/" + kXmlCopyList;
}

void BaseView::LoadXmlCopyList()
{
    for (auto& [source, destinations] : ReadXmlCopyList())
    {
        // Merges into the map: loading again adds new pairs but neither duplicates nor removes
        // existing ones.
        mXmlCopyMap[source].insert(destinations.begin(), destinations.end());
    }
}

// Each line holds "source;destination". Lines with the same source add up, so "a.xml;b.xml" and
// "a.xml;c.xml" give a.xml two destinations. A missing file yields an empty map, and after an
// error the pairs read so far are still returned.
std::unordered_map<std::string, std::set<std::string>> BaseView::ReadXmlCopyList()
{
    std::unordered_map<std::string, std::set<std::string>> copies;
    const std::string path = GetXmlCopyListPath();
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(path, error))
    {
        return copies;
    }
    try
    {
        std::ifstream in(path);
        if (!in)
        {
            throw std::runtime_error("cannot open " + path);
        }
        std::string line;
        while (std::getline(in, line))
        {
            // A list saved with Windows line ends would otherwise leave the carriage return on the
            // destination, whose extension would then no longer be ".xml".
            if (!line.empty() && line.back() == '\r')
            {
                line.pop_back();
            }
            const std::size_t separator = line.find(';');
            if (separator == std::string::npos)
            {
                if (!line.empty())
                {
                    CLog::Log(kGui, LogLevel::Warning,
                              "xml_files.txt: a line without ';' is skipped: ", line);
                }
                continue;
            }
            // Splits at the first ';', so any further one belongs to the destination.
            copies[line.substr(0, separator)].insert(line.substr(separator + 1));
        }
    }
    catch (const std::exception& exception)
    {
        CLog::Log(kGui, LogLevel::Error, "Error while reading xml_files.txt: ", exception.what());
    }
    return copies;
}

void BaseView::CopyXmlFiles()
{
    if (!UIBuilder::HasModeFile("debug"))
    {
        return;
    }
    for (const auto& [source, destinations] : mXmlCopyMap)
    {
        for (const std::string& destination : destinations)
        {
            // Caught per pair, so one failing copy is logged and the remaining ones still run.
            try
            {
                const std::string problem = CopyXmlFile(source, destination);
                if (!problem.empty())
                {
                    CLog::Log(kGui, LogLevel::Error, "Error while copying xml file ", source,
                              " to ", destination, ": ", problem);
                }
            }
            catch (const std::exception& exception)
            {
                CLog::Log(kGui, LogLevel::Error, "Error while copying xml file ", source, " to ",
                          destination, ": ", exception.what());
            }
        }
    }
}

void BaseView::StartRebuild()
{
    // Copied first, so that the files are in place before the delayed rebuild starts.
    CopyXmlFiles();
    if (mRoot != nullptr)
    {
        mRoot->GetGuiWillRebuild()();
    }
    mRebuildHelper.SetView(this);
    // The rebuild runs from the timer and not inside the caller. Starting a running JUCE timer
    // restarts its count, so several calls within the delay end in one rebuild.
    mRebuildHelper.startTimer(kRebuildDelayMs);
}

void BaseView::NotifyChildrenUpdated()
{
    SmartComponent::NotifyChildrenUpdated();
    if (mBuilder == nullptr)
    {
        return;
    }
    mBuilder->UpdateImageSizeFolder();
    if (mRoot != nullptr)
    {
        mRoot->NotifyChildrenUpdated();
    }
    repaint();
}

bool BaseView::IsSoftwarePainted() const
{
    // Without a root, or before its first rendered frame, the view counts as painted in software.
    return mRoot == nullptr || !mRoot->HasRenderedFrame();
}

void BaseView::paintOverChildren(juce::Graphics& g)
{
    SmartComponent::paintOverChildren(g);
    if (!mGuiBuilt)
    {
        GuardCallback("paintOverChildren", [this, &g] { PaintErrorScreen(g); });
    }
    // The end of the frame's repaint of the components, when JUCE's OpenGL frame paints them.
    if (mRoot != nullptr)
    {
        mRoot->EndComponentPaint();
    }
}

// Works in fractions of the view. At 800 x 600 the box is 400 x 300 at (200, 150), the title fills
// its top 75 pixels, and the detail text starts at (250, 225) with a width of 300.
void BaseView::PaintErrorScreen(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    g.setColour(juce::Colours::black.withAlpha(static_cast<juce::uint8>(128)));
    g.fillRect(0, 0, w, h);
    const juce::Rectangle<int> box(w / 4, h / 4, w / 2, h / 2);
    g.setColour(juce::Colours::black);
    g.fillRect(box);
    g.setColour(juce::Colours::white);
    g.drawRect(box, 1);
    g.drawText("Unexpected error on gui loading", juce::Rectangle<int>(w / 4, h / 4, w / 2, h / 8),
               juce::Justification::centred, false);
    const std::string detail =
        mBuilder != nullptr ? WithoutSourceLocations(mBuilder->GetErrorText()) : "Unkwown error";
    const int x = w / 4 + w / 16;
    // Skips the text layout when there is nothing to show or the text would start right of the
    // area being repainted.
    if (detail.empty() || x >= g.getClipBounds().getRight())
    {
        return;
    }
    juce::GlyphArrangement text;
    text.addJustifiedText(g.getCurrentFont(), ToJuceString(detail), static_cast<float>(x),
                          static_cast<float>(h / 4 + h / 8),
                          static_cast<float>(w / 2 - (2 * w) / 16), juce::Justification::left);
    text.draw(g);
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
