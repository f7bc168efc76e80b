#include "widgets/displays/WebBrowser.h"

#include "CLog.h"
#include "DeclarativeUI/components/UrlLauncher.h"
#include "lookandfeel/JuceText.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <juce_gui_extra/juce_gui_extra.h>
#include <link.h>
#include <mutex>
#include <pthread.h>
#include <stdio_ext.h>
#include <unistd.h>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
std::mutex gLibrariesMutex;
WebBrowser::RuntimeLibraries gLibraries;

// Set while a view is being made on the message thread: JUCE forks the host there and runs GTK
// in the child without exec.
std::atomic<bool> gForkingView{false};

// The child of a fork JUCE makes for a view ends with exit() once GTK's loop returns. Running the
// host's exit handlers and static destructors in that copy would join threads that do not exist
// there and flush the host's buffered output a second time; the handler registered last runs
// first and ends the child at once.
void EndChildWithoutHostExitHandlers()
{
    ::_exit(0);
}

void OnForkChild()
{
    if (gForkingView.load())
    {
        // The host's buffered output belongs to the host: the child would write it again.
        ::__fpurge(stdout);
        ::__fpurge(stderr);
        std::atexit(EndChildWithoutHostExitHandlers);
    }
}

void InstallForkHandlerOnce()
{
    static const bool installed = ::pthread_atfork(nullptr, nullptr, OnForkChild) == 0;
    (void)installed;
}

/**
 * Keeps SIGPIPE from ending the host while JUCE writes to the view's child: when the child has
 * died, a command written to its pipe raises SIGPIPE on the writing thread. The signal is blocked
 * on this thread for the scope and one that became pending meanwhile is taken away.
 */
class ScopedSigpipeBlock
{
public:
    ScopedSigpipeBlock()
    {
        sigemptyset(&mPipe);
        sigaddset(&mPipe, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        mWasPending = ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
        mBlocked = ::pthread_sigmask(SIG_BLOCK, &mPipe, &mPrevious) == 0;
    }

    ~ScopedSigpipeBlock()
    {
        if (!mBlocked)
        {
            return;
        }
        if (!mWasPending)
        {
            const timespec none{0, 0};
            while (::sigtimedwait(&mPipe, nullptr, &none) == -1 && errno == EINTR)
            {
            }
        }
        ::pthread_sigmask(SIG_SETMASK, &mPrevious, nullptr);
    }

    ScopedSigpipeBlock(const ScopedSigpipeBlock&) = delete;
    ScopedSigpipeBlock& operator=(const ScopedSigpipeBlock&) = delete;

private:
    sigset_t mPipe;
    sigset_t mPrevious;
    bool mBlocked = false;
    bool mWasPending = false;
};

/** The pipes among this process's open descriptors: descriptor, pipe inode, read end. */
struct OpenPipe
{
    int mFd;
    std::string mInode;
    bool mReadEnd;
};

std::vector<OpenPipe> OpenPipes()
{
    std::vector<OpenPipe> pipes;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error))
    {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
        {
            continue;
        }
        std::error_code linkError;
        const std::string target = std::filesystem::read_symlink(entry.path(), linkError).string();
        if (linkError || target.rfind("pipe:", 0) != 0)
        {
            continue;
        }
        const int fd = std::stoi(name);
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags == -1)
        {
            continue;
        }
        pipes.push_back({fd, target, (flags & O_ACCMODE) == O_RDONLY});
    }
    return pipes;
}

/**
 * The descriptor on which a view made between the two listings reads its child's messages: the
 * one new read end of a pipe whose other end is not in this process (it is in the child); -1
 * when that is not exactly one.
 */
int FindChildChannel(const std::vector<OpenPipe>& before, const std::vector<OpenPipe>& after)
{
    int found = -1;
    for (const OpenPipe& pipe : after)
    {
        const auto same = [&pipe](const OpenPipe& other) { return other.mFd == pipe.mFd; };
        if (!pipe.mReadEnd || std::any_of(before.begin(), before.end(), same))
        {
            continue;
        }
        const auto ends =
            std::count_if(after.begin(), after.end(),
                          [&pipe](const OpenPipe& other) { return other.mInode == pipe.mInode; });
        if (ends != 1)
        {
            continue;
        }
        if (found != -1)
        {
            return -1;
        }
        found = pipe.mFd;
    }
    return found;
}

/** A url as a log line can carry it: at most 200 bytes, control bytes shown as '?'. */
std::string ForLog(std::string_view url)
{
    constexpr size_t kShown = 200;
    std::string text;
    for (const char c : url.substr(0, kShown))
    {
        const auto byte = static_cast<unsigned char>(c);
        text += byte < 0x20 || byte == 0x7F ? '?' : c;
    }
    if (url.size() > kShown)
    {
        text += "... (" + std::to_string(url.size()) + " bytes)";
    }
    return text;
}

/** Opens and closes the two libraries; the WebKit library's folder, or empty (logged). */
std::string FindRuntimeFolder(const WebBrowser::RuntimeLibraries& libraries)
{
    std::string folder;
    for (const std::string* name : {&libraries.mWebKit, &libraries.mGtk})
    {
        if (name->empty())
        {
            CLog::Log("gui", LogLevel::Error,
                      "[WebBrowser] unable to load WebKit2GTK: no library name");
            return {};
        }
        ::dlerror();
        // RTLD_NODELETE: WebKit's initialisers start threads of its own, which would run on in
        // unmapped code once dlclose unloaded the library.
        void* handle = ::dlopen(name->c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
        if (handle == nullptr)
        {
            const char* error = ::dlerror();
            CLog::Log("gui", LogLevel::Error, "[WebBrowser] unable to load WebKit2GTK: ",
                      error != nullptr ? std::string(error) : *name);
            return {};
        }
        if (name == &libraries.mWebKit)
        {
            link_map* map = nullptr;
            if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr &&
                map->l_name != nullptr && map->l_name[0] != '\0')
            {
                std::error_code error;
                const std::filesystem::path path =
                    std::filesystem::weakly_canonical(map->l_name, error);
                folder = (error ? std::filesystem::path(map->l_name) : path).parent_path().string();
            }
        }
        ::dlclose(handle);
    }
    // Found by the loader but with no path in its map: the library is there, its folder unknown.
    return folder.empty() ? std::string("/") : folder;
}
} // namespace

class WebBrowser::View : public juce::WebBrowserComponent
{
public:
    explicit View(WebBrowser& owner)
        : juce::WebBrowserComponent(juce::WebBrowserComponent::Options{})
        , mOwner(owner)
    {
    }

    bool pageAboutToLoad(const juce::String& url) override
    {
        return mOwner.AllowPage(url.toStdString());
    }

    void pageFinishedLoading(const juce::String& url) override
    {
        mOwner.EmitLater(&WebBrowser::mNewUrlFinished, url.toStdString());
    }

    // JUCE's default shows the error as a "data:" page, which the link rule refuses: the view
    // stays as it is and the error is logged.
    bool pageLoadHadNetworkError(const juce::String& error) override
    {
        CLog::Log("gui", LogLevel::Warning, "[WebBrowser] page not loaded: ", error.toStdString());
        return false;
    }

    void newWindowAttemptingToLoad(const juce::String& url) override
    {
        CLog::Log("gui", LogLevel::Info,
                  "[WebBrowser] new window not opened: ", ForLog(url.toStdString()));
    }

private:
    WebBrowser& mOwner;
};

// Watches whether the widget shows (its own or a parent's visibility, the window's peer) and
// makes the view from the message loop, outside the component callbacks that report it.
class WebBrowser::ShowingWatcher : public juce::ComponentMovementWatcher, private juce::AsyncUpdater
{
public:
    explicit ShowingWatcher(WebBrowser& owner)
        : juce::ComponentMovementWatcher(&owner)
        , mOwner(owner)
    {
    }

    ~ShowingWatcher() override { cancelPendingUpdate(); }

    void Check() { triggerAsyncUpdate(); }

    void componentMovedOrResized(bool, bool) override {}

    void componentPeerChanged() override { triggerAsyncUpdate(); }

    void componentVisibilityChanged() override { triggerAsyncUpdate(); }

private:
    void handleAsyncUpdate() override { mOwner.UpdateView(); }

    WebBrowser& mOwner;
};

std::unique_ptr<DeclarativeUI::SmartComponent> WebBrowser::Create(const std::string& name)
{
    return std::make_unique<WebBrowser>(name);
}

WebBrowser::WebBrowser(const std::string& name)
    : SmartComponent(name)
    , mRuntimeFolder(FindRuntimeFolder(GetRuntimeLibraries()))
{
    SetBackgroundColour(juce::Colour(0xffffffffu));
    SetText("Loading...");
    // The editor's text colour is white: on the white area the text would not show. A
    // "text-color" of the GUI XML still replaces it.
    SetTextColour(juce::Colour(0xff303030u));
    RegisterSignal("newurl", &mNewUrl);
    RegisterSignal("newurlfinished", &mNewUrlFinished);
    mWatcher = std::make_unique<ShowingWatcher>(*this);
}

WebBrowser::~WebBrowser()
{
    mWatcher.reset();
    if (mView != nullptr)
    {
        const ScopedSigpipeBlock block;
        // JUCE's reader of the child's messages never leaves its read loop once the child has
        // gone (end of file), and the view's destruction waits for that thread. The channel is
        // swapped for an empty pipe first: the reader then finds nothing to read and ends. What
        // the child still had to say is not needed any more.
        int spare[2] = {-1, -1};
        if (mChildChannel >= 0 && ::pipe2(spare, O_NONBLOCK | O_CLOEXEC) == 0)
        {
            ::dup2(spare[0], mChildChannel);
        }
        // Ends the child: JUCE sends it "quit" and waits for it.
        mView.reset();
        for (const int end : spare)
        {
            if (end >= 0)
            {
                ::close(end);
            }
        }
    }
}

void WebBrowser::SetRuntimeLibraries(const RuntimeLibraries& libraries)
{
    const std::lock_guard<std::mutex> lock(gLibrariesMutex);
    gLibraries = libraries;
}

WebBrowser::RuntimeLibraries WebBrowser::GetRuntimeLibraries()
{
    const std::lock_guard<std::mutex> lock(gLibrariesMutex);
    return gLibraries;
}

bool WebBrowser::IsLoadable(std::string_view url)
{
    if (url.size() > kLongestUrl)
    {
        return false;
    }
    return url == "about:blank" || DeclarativeUI::UrlLauncher::IsOpenable(url);
}

void WebBrowser::SetUrl(const std::string& url)
{
    SmartComponent::SetUrl(url);
    if (!url.empty() && !IsLoadable(url))
    {
        CLog::Log("gui", LogLevel::Warning,
                  "[WebBrowser] url refused (only http and https links load): ", ForLog(url));
        return;
    }
    if (mWatcher != nullptr)
    {
        mWatcher->Check();
    }
}

void WebBrowser::resized()
{
    SmartComponent::resized();
    if (mView != nullptr)
    {
        mView->setBounds(getLocalBounds());
    }
}

void WebBrowser::UpdateView()
{
    const std::string url = GetUrl();
    if (mRuntimeFolder.empty() || !isShowing() || !IsLoadable(url))
    {
        return;
    }
    const ScopedSigpipeBlock block;
    if (mView == nullptr)
    {
        InstallForkHandlerOnce();
        const std::vector<OpenPipe> before = OpenPipes();
        gForkingView = true;
        mView = std::make_unique<View>(*this);
        gForkingView = false;
        mChildChannel = FindChildChannel(before, OpenPipes());
        mView->setBounds(getLocalBounds());
        addAndMakeVisible(*mView);
    }
    if (url != mLoadedUrl)
    {
        mLoadedUrl = url;
        mView->goToURL(ToJuceString(url));
    }
}

void WebBrowser::EmitLater(StringSignal WebBrowser::*signal, const std::string& url)
{
    juce::Component::SafePointer<WebBrowser> self(this);
    juce::MessageManager::callAsync(
        [self, signal, url]
        {
            if (WebBrowser* browser = self.getComponent())
            {
                browser->GuardCallback("WebBrowser signal", [&] { (browser->*signal)(url); });
            }
        });
}

bool WebBrowser::AllowPage(const std::string& url)
{
    try
    {
        if (!IsLoadable(url))
        {
            CLog::Log("gui", LogLevel::Warning,
                      "[WebBrowser] page refused (only http and https links load): ", ForLog(url));
            return false;
        }
        EmitLater(&WebBrowser::mNewUrl, url);
        return true;
    }
    catch (...)
    {
        return false;
    }
}
} // namespace Kestavo::JuceKestavoLib
