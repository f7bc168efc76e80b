#pragma once

#include "DeclarativeUI/components/SmartComponent.h"

#include <memory>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
/**
 * A "webbrowser": web content inside the editor. The widget is white with "Loading..." until a
 * page shows. When WebKit2GTK and GTK can be opened (the runtime JUCE's web browser needs), a
 * juce::WebBrowserComponent filling the widget is made the first time the widget is showing
 * with a url ("url" attribute, SetUrl); a new url loads in the same view. JUCE runs the view in
 * a forked child process (GTK and WebKit, no exec inside a plug-in) whose window is embedded
 * with XEmbed; destroying the widget ends that process.
 *
 * Only links UrlLauncher::IsOpenable accepts (http and https, printable, at most kLongestUrl
 * bytes) and "about:blank" load, for the first url and for every page the view is about to
 * load: a GUI file or a page cannot make the view read local files or run "javascript:".
 *
 * Signals: "newurl" (a page about to load) and "newurlfinished" (a page loaded), each with the
 * url; they are emitted from the message loop after JUCE's callback has returned, so a slot may
 * delete the widget. @thread message
 */
class WebBrowser : public DeclarativeUI::SmartComponent
{
public:
    /** Urls longer than this (bytes) are refused. */
    static constexpr size_t kLongestUrl = 8192;

    /** The libraries JUCE opens for the view (dlopen names). */
    struct RuntimeLibraries
    {
        std::string mWebKit = "libwebkit2gtk-4.0.so";
        std::string mGtk = "libgtk-3.so";
    };

    static std::unique_ptr<DeclarativeUI::SmartComponent> Create(const std::string& name);

    /** Checks the runtime; a missing library is logged ("gui", error) and leaves the runtime
        folder empty. The widget is made in every case. */
    explicit WebBrowser(const std::string& name);
    ~WebBrowser() override;

    /** The libraries the widgets made from now on check; for tests that point the check at a
        library that does not exist. @thread message */
    static void SetRuntimeLibraries(const RuntimeLibraries& libraries);
    static RuntimeLibraries GetRuntimeLibraries();

    /** Whether the view may load the url: an openable link or "about:blank". @thread any */
    static bool IsLoadable(std::string_view url);

    /** Stores the url; a url the link rule refuses is logged once and loads nothing. */
    void SetUrl(const std::string& url) override;
    void resized() override;

    /** The folder of the WebKit2GTK library; empty when the runtime could not be opened. */
    const std::string& GetRuntimeFolder() const { return mRuntimeFolder; }

    /** Whether the web view exists (made once the widget showed with a loadable url). */
    bool HasView() const { return mView != nullptr; }

private:
    class View;
    class ShowingWatcher;

    void UpdateView();
    void EmitLater(StringSignal WebBrowser::*signal, const std::string& url);
    bool AllowPage(const std::string& url);

    std::string mRuntimeFolder;
    StringSignal mNewUrl;
    StringSignal mNewUrlFinished;
    // The url last handed to the view, so that a repeated SetUrl does not reload.
    std::string mLoadedUrl;
    std::unique_ptr<View> mView;
    // The descriptor on which the view reads its child's messages; -1 when unknown.
    int mChildChannel = -1;
    std::unique_ptr<ShowingWatcher> mWatcher;
};
} // namespace Kestavo::JuceKestavoLib
