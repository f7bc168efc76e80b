/*
 * Drives the plug-in's web browser widget through its whole life: built from XML, shown in a real
 * window, given urls and destroyed. A server thread inside the test answers the page loads and
 * records the request lines, while the test thread runs the message loop by polling a condition.
 * What happened is judged from outside the widget: its signals, the server's record, pixels read
 * from the screen, captured log lines and the list of child processes in /proc. The usual order is
 * Build, listen to signals, Show, wait, check, Close; listening before Show matters because the
 * view, and with it any load, starts once the widget shows.
 */
#include "ControllerFixture.h"
#include "DeclarativeUI/Signals/RegistryEntry.h"
#include "DispatchUntil.h"
#include "EditorShot.h"
#include "GUI/JucedUIBuilder.h"
#include "ScopedEnvironment.h"
#include "TempFolder.h"
#include "TestXDisplay.h"
#include "widgets/displays/WebBrowser.h"

#include <arpa/inet.h>
#include <atomic>
#include <boost/any.hpp>
#include <csignal>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The web view of the plug-in's builder in a shown window: pages come from a loopback HTTP server
// of the test (127.0.0.1, a real socket; nothing else of the network is reached), and what the
// view shows is read from the X server, since the page is drawn by the view's child process in
// a window of its own that no component snapshot sees.

namespace Kestavo::ZuzevuvEda::TestSupport
{
namespace
{
using JuceKestavoLib::WebBrowser;
using JuceKestavoLib::DeclarativeUI::SmartComponent;
using Veltrane::Render::ColoursMatch;
using Veltrane::Render::EditorShot;
using Veltrane::Render::ShotImage;

// Colours are 0xRRGGBB with the top byte zero, the form in which grabbed pixels are compared; Keep
// adds the alpha.
constexpr uint32_t kRed = 0xFF0000u;
constexpr uint32_t kBlue = 0x0000FFu;
constexpr uint32_t kWhite = 0xFFFFFFu;

/** The test support's wait, with 30 s by default: WebKit's first page is slow on a loaded machine.
 */
bool DispatchUntil(const std::function<bool()>& done, int timeoutMs = 30000)
{
    // The full qualification is needed: the bare name would find this wrapper again and recurse
    // without end.
    return Kestavo::TestSupport::DispatchUntil(done, timeoutMs);
}

// The condition never holds, so this runs the message loop for the whole time. Tests use it to
// give something unwanted, such as a second load or a child process, the time to show up before
// they check that it did not.
void Dispatch(int milliseconds)
{
    DispatchUntil([] { return false; }, milliseconds);
}

/** The processes whose parent is this process. */
std::vector<pid_t> ChildProcesses()
{
    // Counts direct children only; a process started by the view's child has that child as parent
    // and is left out. A child that ended but was not yet waited for still has its /proc entry and
    // is counted, so an empty result after Close also means the child was reaped.
    std::vector<pid_t> children;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr)
    {
        return children;
    }
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(proc))
    {
        const std::string name = entry->d_name;
        // Process folders have purely numeric names; this drops entries such as "self" or
        // "meminfo".
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
        {
            continue;
        }
        std::ifstream stat("/proc/" + name + "/stat");
        std::string line;
        std::getline(stat, line);
        // pid (comm) state ppid ...: the name may hold blanks and parentheses.
        const size_t close = line.rfind(')');
        // A process can end between the directory read and the opening of its file; the line is
        // then empty, holds no parenthesis, and the entry is passed over.
        if (close == std::string::npos)
        {
            continue;
        }
        // Searching the last parenthesis keeps odd names from shifting the fields: "812 (a) b) S
        // 640 ..." leaves " S 640 ...", so state is 'S' and parent is 640.
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == self)
        {
            children.push_back(static_cast<pid_t>(std::stol(name)));
        }
    }
    ::closedir(proc);
    return children;
}

/**
 * A loopback HTTP/1.0 server on 127.0.0.1 and a port of the system's choice. Serves the pages it
 * was given (one connection, one answer, then closed) and 404 for the rest; the path "/never"
 * is accepted and never answered. Every request line is recorded.
 */
class LoopbackServer
{
public:
    explicit LoopbackServer(std::map<std::string, std::string> pages)
        : mPages(std::move(pages))
    {
        mListener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 asks the system for a free port, which getsockname reads back below; parallel
        // test runs thus do not collide on a fixed number.
        address.sin_port = 0;
        socklen_t length = sizeof(address);
        // The calls depend on each other and stop at the first failure. In that case mPort stays 0
        // and no thread starts, which a test sees through GetPort.
        if (mListener < 0 ||
            ::bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(mListener, 16) != 0 ||
            ::getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        {
            return;
        }
        mPort = ntohs(address.sin_port);
        // Started last, when mListener and mPort have their final values, so the thread and the
        // tests can read both without a lock.
        mThread = std::thread([this] { Serve(); });
    }

    ~LoopbackServer()
    {
        // Serve looks at the flag between connections and waits at most 50 ms for a new one, so an
        // idle server ends quickly; one in the middle of reading a request first finishes with it.
        mStop = true;
        if (mThread.joinable())
        {
            // The join has to come before the descriptors are closed: until then the thread may
            // still poll mListener or add to mHeld.
            mThread.join();
        }
        for (const int held : mHeld)
        {
            ::close(held);
        }
        if (mListener >= 0)
        {
            ::close(mListener);
        }
    }

    int GetPort() const { return mPort; }

    std::string Url(const std::string& path) const
    {
        // The path is appended as it is and must bring its leading slash.
        return "http://127.0.0.1:" + std::to_string(mPort) + path;
    }

    /** Request lines seen so far ("GET /page.html HTTP/1.1"). */
    std::vector<std::string> Requests() const
    {
        // Returns a copy made under the lock, so callers can walk it while the server thread goes
        // on recording.
        const std::lock_guard<std::mutex> lock(mMutex);
        return mRequests;
    }

    size_t CountGets(const std::string& path) const
    {
        size_t count = 0;
        for (const std::string& line : Requests())
        {
            // Matches from the start of the line, with the blank after the path included: "/page"
            // does not count "GET /page.html HTTP/1.1". Other requests a browser may make on its
            // own, for an icon for example, do not disturb the count.
            count += line.rfind("GET " + path + " ", 0) == 0 ? 1 : 0;
        }
        return count;
    }

private:
    // Connections are handled one after another on this thread, so a client that connects and
    // sends nothing holds up the next one for up to 2 s.
    void Serve()
    {
        while (!mStop)
        {
            // The short timeout is what lets the loop see mStop; a blocking accept would keep the
            // destructor's join waiting.
            pollfd listening{mListener, POLLIN, 0};
            if (::poll(&listening, 1, 50) <= 0)
            {
                continue;
            }
            const int connection = ::accept(mListener, nullptr, nullptr);
            if (connection < 0)
            {
                continue;
            }
            std::string request;
            char buffer[4096];
            // A request may arrive in several pieces, so reading goes on until the blank line that
            // ends the headers. The size limit ends the loop for a client that never sends one.
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536)
            {
                pollfd readable{connection, POLLIN, 0};
                if (::poll(&readable, 1, 2000) <= 0)
                {
                    // Silence or a closed connection ends the reading, not the handling: what came
                    // so far is still recorded and answered. With nothing received the line and
                    // the path are empty.
                    break;
                }
                const ssize_t got = ::recv(connection, buffer, sizeof(buffer), 0);
                if (got <= 0)
                {
                    break;
                }
                request.append(buffer, static_cast<size_t>(got));
            }
            const std::string line = request.substr(0, request.find("\r\n"));
            {
                // Recorded before the answer is sent, so once a page has loaded its request is
                // certain to be in the list. The block releases the lock before any socket work.
                const std::lock_guard<std::mutex> lock(mMutex);
                mRequests.push_back(line);
            }
            std::istringstream words(line);
            std::string method;
            std::string path;
            words >> method >> path;
            if (path == "/never")
            {
                // The connection stays open, so the browser sees neither an answer nor an end; the
                // destructor closes it. The request was already recorded, which lets a test wait
                // for its arrival.
                mHeld.push_back(connection);
                continue;
            }
            const auto page = mPages.find(path);
            const std::string body = page != mPages.end() ? page->second : "not here";
            // Content-Length is the body's size in bytes, and the connection is closed after it.
            // MSG_NOSIGNAL turns a send to a browser that has gone away into an error return
            // instead of a SIGPIPE that would end the test process.
            const std::string answer =
                std::string(page != mPages.end() ? "HTTP/1.0 200 OK\r\n"
                                                 : "HTTP/1.0 404 Not Found\r\n") +
                "Content-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\nConnection: close\r\n\r\n" + body;
            ::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
            ::close(connection);
        }
    }

    // Not changed after construction, so the server thread reads it without the lock.
    std::map<std::string, std::string> mPages;
    int mListener = -1;
    int mPort = 0;
    // Set by the destructor's thread and read by the server thread, hence atomic.
    std::atomic<bool> mStop{false};
    std::thread mThread;
    // Guards mRequests; mutable so that the const readers can lock it.
    mutable std::mutex mMutex;
    std::vector<std::string> mRequests;
    // Belongs to the server thread until the join and to the destructor after it, so it needs no
    // lock.
    std::vector<int> mHeld;
};

// The zero margin lets the colour reach the page's edges, which the check close to the widget's
// corner relies on.
std::string Page(const std::string& colour, const std::string& head = std::string())
{
    return "<!DOCTYPE html><html><head>" + head +
           "</head><body style=\"margin:0;background:" + colour + "\"></body></html>";
}

/** A signal's emissions, in order, tagged with the signal's name. */
struct SignalLog
{
    std::vector<std::pair<std::string, std::string>> mEmitted;

    // The connected slot keeps a pointer to this log, so the log must stay in place for as long as
    // the component can emit.
    void Listen(SmartComponent& component, const std::string& name)
    {
        JuceKestavoLib::DeclarativeUI::RegistryEntry entry;
        // A failed ASSERT leaves Listen, not the calling test; the test then goes on and fails at
        // its wait for the signal.
        ASSERT_TRUE(component.GetSignal(name, entry)) << name;
        // The entry must hold exactly this pointer type, or any_cast throws.
        boost::any_cast<SmartComponent::StringSignal*>(entry.value)
            ->connect([this, name](const std::string& url) { mEmitted.emplace_back(name, url); });
    }

    bool Has(const std::string& name, const std::string& url) const
    {
        // Name and url are compared as whole strings; a url that comes back with so much as an
        // added slash does not match.
        return std::find(mEmitted.begin(), mEmitted.end(), std::make_pair(name, url)) !=
               mEmitted.end();
    }

    /** Position of the first emission, or -1. */
    long IndexOf(const std::string& name, const std::string& url) const
    {
        const auto found = std::find(mEmitted.begin(), mEmitted.end(), std::make_pair(name, url));
        // Callers that compare two positions must rule out -1 first, since -1 is less than any
        // real position.
        return found == mEmitted.end() ? -1 : static_cast<long>(found - mEmitted.begin());
    }
};

std::string Describe(const SignalLog& signals)
{
    std::string text;
    for (const auto& [name, url] : signals.mEmitted)
    {
        text += name + " " + url + "\n";
    }
    return text;
}

std::string Describe(const LoopbackServer& server)
{
    std::string text;
    for (const std::string& line : server.Requests())
    {
        text += line + "\n";
    }
    return text;
}

/**
 * Why this build cannot start the view's WebKit child, or nothing. JUCE forks the plug-in's
 * process for it and starts GTK's threads in the fork, which ThreadSanitizer does not run: the
 * child dies at its first thread (or, with die_after_fork=0, inside the sanitizer's runtime).
 */
const char* WhyTheWebProcessCannotStart()
{
#if defined(__SANITIZE_THREAD__)
    return "ThreadSanitizer runs no threads in the fork of a threaded process, which the web "
           "view's child is";
#else
    // Null means the test can run. The skip itself stands in each test body, because GTEST_SKIP
    // returns only from the function it is written in.
    return nullptr;
#endif
}

class WebBrowserViewTest : public ControllerFixture
{
protected:
    // Show places the window at this screen position and Grab reads the same rectangle. Width and
    // height are repeated as 320 and 200 in the XML elements below and have to change together
    // with them.
    static constexpr int kLeft = 60;
    static constexpr int kTop = 60;
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 200;

    void SetUp() override
    {
        ASSERT_TRUE(Kestavo::TestSupport::PrepareTestDisplay());
        ControllerFixture::SetUp();
        // A fatal failure in the base's SetUp returns from that function only; without this check
        // the set-up would carry on with a half-made fixture.
        if (HasFatalFailure())
        {
            return;
        }
        // The library names are shared by the whole class, not held per widget. They are set to
        // the defaults here and again in TearDown, so a test that names a missing library does not
        // spoil the next one.
        WebBrowser::SetRuntimeLibraries(WebBrowser::RuntimeLibraries{});
    }

    void TearDown() override
    {
        // The builder was given the controller and its managers, so it goes before the base tears
        // the controller down. Calling Close a second time, after a test's own call, finds empty
        // pointers and does nothing but wait.
        Close();
        WebBrowser::SetRuntimeLibraries(WebBrowser::RuntimeLibraries{});
        ControllerFixture::TearDown();
    }

    /** Builds the editor's root from the element through the plug-in's builder; not shown yet. */
    WebBrowser* Build(const std::string& element)
    {
        // Close comes before another Build: the assignment here would otherwise destroy the old
        // root while the old builder, which was given its raw pointer, is still there.
        mRoot = std::make_unique<SmartComponent>("Root");
        mRoot->setBounds(0, 0, kWidth, kHeight);
        mBuilder = std::make_unique<JucedUIBuilder>(
            mController->GetPresetManager(), mController, mRoot.get(), 0, *mController,
            mController->GetActionController(), mController->GetMappingManager());
        mBuilder->SetBuildOptions(JucedUIBuilder::kOptionStrictParamNames);
        // The element is pasted into the XML unescaped, so a url passed this way must be valid as
        // attribute text.
        const std::string path = mFolder.Write(
            "web_gui.xml", R"(<root syntax_version="2"><components x="0" y="0" w=")" +
                               std::to_string(kWidth) + R"(" h=")" + std::to_string(kHeight) +
                               R"(">)" + element + "</components></root>");
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
        EXPECT_TRUE(mBuilder->BuildUI(path, std::string(), std::string(), false, nullptr))
            << mBuilder->GetErrorText();
        // "Web" is the title given in the elements. The cast yields null if the component found is
        // of another type, so tests check the result before using it.
        return dynamic_cast<WebBrowser*>(mBuilder->FindRegisteredComponent("Web"));
    }

    void Show()
    {
        // Style flags of 0 ask for a window without title bar or border, so the content's top left
        // corner is the window's own. Once on the desktop, the position set next is in screen
        // coordinates.
        mRoot->addToDesktop(0);
        mRoot->setTopLeftPosition(kLeft, kTop);
        mRoot->setVisible(true);
        Dispatch(100);
    }

    void Close()
    {
        // Builder first, then the root it builds into. The short dispatch afterwards lets messages
        // still queued by the closing be handled.
        mBuilder.reset();
        mRoot.reset();
        Dispatch(50);
    }

    std::optional<ShotImage> Grab() const { return mShot.Grab(kLeft, kTop, kWidth, kHeight); }

    /** Grabs until the widget's centre shows `colour`; the last grab. */
    std::optional<ShotImage> GrabUntilCentreIs(uint32_t colour, int timeoutMs = 20000)
    {
        // Returned even when the time runs out, so a value means that a grab succeeded, not that
        // the colour appeared; callers compare the pixel again. The centre is (160, 100).
        std::optional<ShotImage> image;
        DispatchUntil(
            [&]
            {
                image = Grab();
                return image.has_value() &&
                       ColoursMatch(image->At(kWidth / 2, kHeight / 2), colour, 8);
            },
            timeoutMs);
        return image;
    }

    /** Writes the grab where the test run keeps its pictures (VELTRANE_TEST_OUTPUT_DIR). */
    static void Keep(const ShotImage& image, const std::string& name)
    {
        const char* folder = std::getenv("VELTRANE_TEST_OUTPUT_DIR");
        if (folder == nullptr)
        {
            // Without the variable no picture is kept and the test result is the same.
            return;
        }
        juce::Image picture(juce::Image::RGB, image.mWidth, image.mHeight, false);
        for (int y = 0; y < image.mHeight; ++y)
        {
            for (int x = 0; x < image.mWidth; ++x)
            {
                // Grabbed pixels carry no alpha: 0x00FF0000 becomes 0xFFFF0000, opaque red.
                picture.setPixelAt(x, y, juce::Colour(0xFF000000u | image.At(x, y)));
            }
        }
        juce::File file(juce::String(folder) + "/" + name + ".png");
        // FileOutputStream appends to an existing file, so a picture from an earlier run has to go
        // first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(picture, out);
    }

    /** How many pixels of the grab are dark (the "Loading..." text). */
    static int DarkPixels(const ShotImage& image)
    {
        int dark = 0;
        for (const uint32_t pixel : image.mPixels)
        {
            // Dark means that all three channels are below 128: 0x7F7F7F counts and 0x808080 does
            // not, nor does pure red or blue, with one channel at 255.
            dark += ((pixel >> 16) & 0xFFu) < 128 && ((pixel >> 8) & 0xFFu) < 128 &&
                            (pixel & 0xFFu) < 128
                        ? 1
                        : 0;
        }
        return dark;
    }

    // Declared before the two environment members, whose initialisers use its path; destruction
    // runs the other way, so the folder outlives them.
    Kestavo::TestSupport::TempFolder mFolder;
    // WebKit's storage and cache, which its web process writes, in the test's own folder.
    Kestavo::TestSupport::ScopedEnvironment mWebKitData{"XDG_DATA_HOME",
                                                        (mFolder.Path() / "data").string()};
    Kestavo::TestSupport::ScopedEnvironment mWebKitCache{"XDG_CACHE_HOME",
                                                         (mFolder.Path() / "cache").string()};
    EditorShot mShot;
    // Declared before mBuilder so that, should the fixture's destructor release them, the builder
    // goes first as in Close.
    std::unique_ptr<SmartComponent> mRoot;
    std::unique_ptr<JucedUIBuilder> mBuilder;
};

std::string WebElement(const std::string& url)
{
    return R"(<webbrowser title="Web" x="0" y="0" w="320" h="200" url=")" + url + R"("/>)";
}

TEST_F(WebBrowserViewTest, ALocalPageLoadsOnceShowsRedAndSignalsItsUrl)
{
    if (const char* reason = WhyTheWebProcessCannotStart())
    {
        GTEST_SKIP() << reason;
    }
    ASSERT_TRUE(mShot.IsOpen());
    const LoopbackServer server({{"/page.html", Page("#ff0000")}, {"/blue.html", Page("#0000ff")}});
    ASSERT_NE(server.GetPort(), 0);
    const std::string url = server.Url("/page.html");
    WebBrowser* web = Build(WebElement(url));
    ASSERT_NE(web, nullptr);
    // A non-empty folder shows that the web libraries were found; the test with a missing library
    // expects it empty.
    EXPECT_FALSE(web->GetRuntimeFolder().empty()) << mCapture.Dump();
    SignalLog signals;
    signals.Listen(*web, "newurl");
    signals.Listen(*web, "newurlfinished");
    EXPECT_FALSE(web->HasView()) << "no view before the widget shows";

    Show();
    ASSERT_TRUE(DispatchUntil([&] { return signals.Has("newurlfinished", url); }))
        << mCapture.Dump();
    EXPECT_TRUE(web->HasView());
    // Excludes -1, with which the order check on the next line would pass although "newurl" never
    // came.
    ASSERT_GE(signals.IndexOf("newurl", url), 0);
    EXPECT_LT(signals.IndexOf("newurl", url), signals.IndexOf("newurlfinished", url));
    const std::optional<ShotImage> image = GrabUntilCentreIs(kRed);
    ASSERT_TRUE(image.has_value());
    Keep(*image, "webbrowser_local_page");
    EXPECT_TRUE(ColoursMatch(image->At(kWidth / 2, kHeight / 2), kRed, 8))
        << std::hex << image->At(kWidth / 2, kHeight / 2);
    // Four pixels from the corner: a margin, or a view smaller than the widget, would show another
    // colour here.
    EXPECT_TRUE(ColoursMatch(image->At(4, 4), kRed, 8)) << "the page fills the widget";
    // The url is set at build time and the view made at show time; one request shows that the two
    // do not both load the page.
    EXPECT_EQ(server.CountGets("/page.html"), 1u);
    EXPECT_EQ(ChildProcesses().size(), 1u) << "the view's process";

    // A new url loads in the same view.
    const std::string blue = server.Url("/blue.html");
    web->SetUrl(blue);
    ASSERT_TRUE(DispatchUntil([&] { return signals.Has("newurlfinished", blue); }));
    const std::optional<ShotImage> blueImage = GrabUntilCentreIs(kBlue);
    ASSERT_TRUE(blueImage.has_value());
    EXPECT_TRUE(ColoursMatch(blueImage->At(kWidth / 2, kHeight / 2), kBlue, 8));
    EXPECT_EQ(ChildProcesses().size(), 1u) << "still the one view";

    Close();
    EXPECT_TRUE(ChildProcesses().empty());
}

TEST_F(WebBrowserViewTest, WithoutWebKitTheWidgetIsWhiteWithLoadingAndTheLogNamesTheLibrary)
{
    ASSERT_TRUE(mShot.IsOpen());
    const LoopbackServer server({{"/page.html", Page("#ff0000")}});
    // Has to be in place before Build, since the error is expected in the log as soon as the
    // widget is built.
    WebBrowser::RuntimeLibraries missing;
    missing.mWebKit = "libwebkit2gtk-missing-4.0.so";
    WebBrowser::SetRuntimeLibraries(missing);
    WebBrowser* web = Build(WebElement(server.Url("/page.html")));
    ASSERT_NE(web, nullptr) << "the widget is made in every case";
    EXPECT_TRUE(web->GetRuntimeFolder().empty());
    EXPECT_TRUE(mCapture.Contains("gui", LogLevel::Error,
                                  "[WebBrowser] unable to load WebKit2GTK: "
                                  "libwebkit2gtk-missing-4.0.so"))
        << mCapture.Dump();

    Show();
    // Leaves half a second for a view, a child or a request to turn up before their absence is
    // checked.
    Dispatch(500);
    EXPECT_FALSE(web->HasView());
    EXPECT_TRUE(ChildProcesses().empty());
    EXPECT_TRUE(server.Requests().empty());
    const std::optional<ShotImage> image = mShot.GrabWhenStable(
        kLeft, kTop, kWidth, kHeight, [](int32_t ms) { Dispatch(ms); }, 100);
    ASSERT_TRUE(image.has_value());
    Keep(*image, "webbrowser_without_webkit");
    // Compared exactly, without the tolerance used for pages.
    EXPECT_EQ(image->At(4, 4), kWhite);
    EXPECT_EQ(image->At(kWidth - 4, kHeight - 4), kWhite);
    const int dark = DarkPixels(*image);
    EXPECT_GT(dark, 40) << "the text \"Loading...\"";
    // The upper bound is 320 * 200 / 20 = 3200 pixels, a twentieth of the widget: enough for a
    // line of text, too little for a dark background.
    EXPECT_LT(dark, kWidth * kHeight / 20);
}

TEST_F(WebBrowserViewTest, APageThatSendsTheViewToAnotherSchemeStaysWhereItIs)
{
    if (const char* reason = WhyTheWebProcessCannotStart())
    {
        GTEST_SKIP() << reason;
    }
    ASSERT_TRUE(mShot.IsOpen());

    // Once shown, each page sends the view elsewhere. WebKit itself never takes an http page to
    // a local file or an ftp url, nor runs a "javascript:" one set as the location; the data
    // page and an unknown scheme reach the view's rule, which refuses them.
    struct Leaving
    {
        const char* mPath;
        std::string mTarget;
        bool mRefusedByTheView;
    };

    const std::vector<Leaving> rows{
        {"/file.html", "file:///etc/hostname", false},
        {"/data.html", "data:text/html,<body style=background:#0000ff>", true},
        {"/script.html", "javascript:document.body.style.background='#0000ff'", false},
        {"/ftp.html", "ftp://127.0.0.1:1/x", false},
        {"/other.html", "veltrane-test:page", true},
    };
    std::map<std::string, std::string> pages;
    for (const Leaving& row : rows)
    {
        pages[row.mPath] = "<!DOCTYPE html><html><body style=\"margin:0;background:#ff0000\" "
                           "onload=\"setTimeout(function() { window.location.href = '" +
                           row.mTarget + "'; }, 100);\"></body></html>";
    }
    const LoopbackServer server(pages);
    for (const Leaving& row : rows)
    {
        SCOPED_TRACE(row.mPath);
        // Starts each row with an empty log, so that the refusal count below belongs to this row
        // alone.
        mCapture.Clear();
        const std::string url = server.Url(row.mPath);
        WebBrowser* web = Build(WebElement(url));
        ASSERT_NE(web, nullptr);
        SignalLog signals;
        signals.Listen(*web, "newurl");
        signals.Listen(*web, "newurlfinished");
        Show();
        ASSERT_TRUE(DispatchUntil([&] { return signals.Has("newurlfinished", url); }))
            << mCapture.Dump();
        ASSERT_TRUE(GrabUntilCentreIs(kRed).has_value());
        // The page leaves 100 ms after its load event; waiting a full second gives the navigation
        // time to show before the colour is read again.
        Dispatch(1000);
        const std::optional<ShotImage> after = Grab();
        ASSERT_TRUE(after.has_value());
        EXPECT_TRUE(ColoursMatch(after->At(kWidth / 2, kHeight / 2), kRed, 8))
            << std::hex << after->At(kWidth / 2, kHeight / 2) << "\n"
            << Describe(signals) << Describe(server);
        // WebKit hands the url on in its own spelling: the scheme is what stays.
        const std::string refusal = "[WebBrowser] page refused (only http and https links load): " +
                                    row.mTarget.substr(0, row.mTarget.find(':') + 1);
        EXPECT_EQ(mCapture.Count(refusal), row.mRefusedByTheView ? 1u : 0u);
        // Also covers a navigation too brief for the grab: an emitted url with another scheme
        // fails here even if the page still looks red.
        for (const auto& [name, emitted] : signals.mEmitted)
        {
            EXPECT_TRUE(emitted.rfind("http://", 0) == 0 || emitted == "about:blank")
                << name << " " << emitted;
        }
        // Within the loop body, while the log the slots point to is still alive, and ahead of the
        // next row's Build.
        Close();
        EXPECT_TRUE(ChildProcesses().empty());
    }
}

TEST_F(WebBrowserViewTest, BuiltShownAndDestroyedThreeTimesLeavesNoProcessBehind)
{
    if (const char* reason = WhyTheWebProcessCannotStart())
    {
        GTEST_SKIP() << reason;
    }
    // Outlives the rounds, so its requests add up: one per round makes the 3 expected at the end,
    // and a page reused from a cache would make fewer.
    const LoopbackServer server({{"/page.html", Page("#ff0000")}});
    const std::string url = server.Url("/page.html");
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        WebBrowser* web = Build(WebElement(url));
        ASSERT_NE(web, nullptr);
        SignalLog signals;
        signals.Listen(*web, "newurlfinished");
        Show();
        ASSERT_TRUE(DispatchUntil([&] { return signals.Has("newurlfinished", url); }))
            << mCapture.Dump();
        EXPECT_EQ(ChildProcesses().size(), 1u);
        Close();
        EXPECT_TRUE(ChildProcesses().empty());
    }
    EXPECT_EQ(server.CountGets("/page.html"), 3u);
}

TEST_F(WebBrowserViewTest, AServerThatNeverAnswersLeavesTheViewWhiteAndTheEditorResponsive)
{
    if (const char* reason = WhyTheWebProcessCannotStart())
    {
        GTEST_SKIP() << reason;
    }
    ASSERT_TRUE(mShot.IsOpen());
    // No pages are needed: Serve handles "/never" before it looks at the map.
    const LoopbackServer server({});
    WebBrowser* web = Build(WebElement(server.Url("/never")));
    ASSERT_NE(web, nullptr);
    Show();
    // From here on the request has reached the server and the child is waiting for an answer.
    ASSERT_TRUE(DispatchUntil([&] { return server.CountGets("/never") == 1; })) << mCapture.Dump();
    // The message loop goes on while the page waits in the child process.
    int delivered = 0;
    for (int i = 0; i < 10; ++i)
    {
        // The posted call runs only when the message loop gets to it, so a load that blocked this
        // thread would leave the count behind. Ten rounds with 100 ms between them stretch the
        // check over about a second.
        juce::MessageManager::callAsync([&delivered] { ++delivered; });
        ASSERT_TRUE(DispatchUntil([&] { return delivered == i + 1; }, 5000));
        Dispatch(100);
    }
    const std::optional<ShotImage> image = GrabUntilCentreIs(kWhite);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->At(kWidth / 2, kHeight / 2), kWhite);
    // The server still holds the connection open here, so the closing has to succeed in the middle
    // of a load.
    Close();
    EXPECT_TRUE(ChildProcesses().empty());
}

TEST_F(WebBrowserViewTest, AViewWhoseProcessDiedTakesANewUrlAndClosesWithoutHanging)
{
    if (const char* reason = WhyTheWebProcessCannotStart())
    {
        GTEST_SKIP() << reason;
    }
    const LoopbackServer server({{"/page.html", Page("#ff0000")}, {"/blue.html", Page("#0000ff")}});
    const std::string url = server.Url("/page.html");
    WebBrowser* web = Build(WebElement(url));
    ASSERT_NE(web, nullptr);
    SignalLog signals;
    signals.Listen(*web, "newurlfinished");
    Show();
    ASSERT_TRUE(DispatchUntil([&] { return signals.Has("newurlfinished", url); }));
    const std::vector<pid_t> children = ChildProcesses();
    // Must hold before front() is used, and it makes sure that the process killed is the view's.
    ASSERT_EQ(children.size(), 1u);
    ::kill(children.front(), SIGKILL);
    // Time for the signal to take effect, so that the next url goes to a process that is already
    // gone.
    Dispatch(300);
    // Written to the dead child's pipe: SIGPIPE would end the test process.
    web->SetUrl(server.Url("/blue.html"));
    Dispatch(300);
    // Closing would wait for ever for JUCE's reader of the dead child's messages.
    Close();
    // The killed child would still be listed if nobody had waited for it, so this checks the
    // reaping as well.
    EXPECT_TRUE(ChildProcesses().empty());
}

struct RefusedUrl
{
    const char* mName;
    std::string mUrl;
    // False for the empty url alone, which means no page rather than a bad one and is expected to
    // leave no log line.
    bool mLogged;
};

std::vector<RefusedUrl> RefusedUrls()
{
    // The long url has 17 + 65536 = 65553 characters. The one with a nul is built with an explicit
    // length, as a plain literal would end at the nul; that is also why mUrl is a std::string.
    return {
        {"empty", "", false},
        {"file", "file:///etc/passwd", true},
        {"javascript", "javascript:alert(1)", true},
        {"data", "data:text/html,<b>x</b>", true},
        {"ftp", "ftp://127.0.0.1/page.html", true},
        {"long", "http://127.0.0.1/" + std::string(64 * 1024, 'a'), true},
        {"control", "http://127.0.0.1/pa\x01ge.html", true},
        {"nul", std::string("http://127.0.0.1/pa\0ge.html", 26), true},
        {"blank inside", "http://127.0.0.1/a page.html", true},
    };
}

class WebBrowserRefusedUrlTest : public WebBrowserViewTest,
                                 public ::testing::WithParamInterface<RefusedUrl>
{
};

// Has no skip for ThreadSanitizer: a refused url is expected to start no child process.
TEST_P(WebBrowserRefusedUrlTest, LoadsNothingAndLogsOnce)
{
    // Built without a url, which then goes in through SetUrl: XML text cannot carry the nul or the
    // control character.
    WebBrowser* web = Build(R"(<webbrowser title="Web" x="0" y="0" w="320" h="200"/>)");
    ASSERT_NE(web, nullptr);
    // Cleared after Build, so that the count covers SetUrl and Show only.
    mCapture.Clear();
    web->SetUrl(GetParam().mUrl);
    Show();
    Dispatch(300);
    EXPECT_FALSE(web->HasView());
    EXPECT_TRUE(ChildProcesses().empty());
    // Counted after Show, so a url that was refused when set and then tried again on showing would
    // give 2 and fail.
    EXPECT_EQ(mCapture.Count("[WebBrowser] url refused"), GetParam().mLogged ? 1u : 0u)
        << mCapture.Dump();
    const std::vector<Kestavo::TestSupport::LogLine> lines = mCapture.Lines();
    for (const Kestavo::TestSupport::LogLine& line : lines)
    {
        // The limit is for the whole line, against a url of more than 65000 characters in the
        // "long" row.
        EXPECT_LT(line.mText.size(), 1024u) << "a refused url is cut in the log";
        EXPECT_EQ(line.mText.find('\0'), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Urls, WebBrowserRefusedUrlTest, ::testing::ValuesIn(RefusedUrls()),
                         [](const ::testing::TestParamInfo<RefusedUrl>& row)
                         {
                             std::string name = row.param.mName;
                             // Test names may hold letters, digits and underscores, so "blank
                             // inside" becomes "blank_inside". A new row needs a unique name
                             // without other punctuation.
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });
} // namespace
} // namespace Kestavo::ZuzevuvEda::TestSupport
