#include "PluginEditorWindow.h"

#include "AtomicFile.h"
#include "DynamicLibrary.h"
#include "PluginRenderer.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <dlfcn.h>
#include <filesystem>
#include <juce_audio_processors/juce_audio_processors.h>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace Veltrane::Render
{
namespace
{
/** Every library now loaded stays for the process but this module and those of `bundle`. */
void KeepSystemLibrariesResident(const std::string& bundle)
{
    Dl_info self{};
    const std::string own =
        dladdr(reinterpret_cast<void*>(&KeepSystemLibrariesResident), &self) != 0 &&
                self.dli_fname != nullptr
            ? self.dli_fname
            : "";
    const std::string bundleFolder =
        (std::filesystem::absolute(bundle).lexically_normal() / "").string();
    Kestavo::KeepLoadedLibrariesResident(
        [&](const std::string& name) { return name == own || name.rfind(bundleFolder, 0) == 0; });
}

// When the message thread's current pump should have returned, in milliseconds of
// juce::Time::getMillisecondCounter; 0 while it does not pump.
std::atomic<uint32_t> gPumpDue{0};

/** Types a text step, or presses a key step's key with its modifier keys held; false when a key
    could not be sent. */
bool TypeStep(const EditorShot& shot, const VeltraneShotStep& step)
{
    const std::string text = step.mText != nullptr ? step.mText : "";
    if (step.mKind == 1)
    {
        return shot.TypeText(text);
    }
    const auto modifiers = static_cast<uint32_t>(step.mModifiers);
    const bool sent = shot.PressModifiers(modifiers, true) && shot.TypeNamedKey(text);
    return shot.PressModifiers(modifiers, false) && sent;
}

/**
 * Watches the message thread while a click's picture settles. A click that opens a modal menu
 * or dialog runs its loop inside the pump until it closes, so the pump would not return: once a
 * pump has overrun its time by more than a second while a window shows over the editor that was
 * not there before the click (the menu or dialog is a window of its own), the watcher shoots the
 * editor's area (the menu included) from its own X connection, then types the keys and texts it
 * was given into the loop (Up and Return choose a menu's last entry) and waits for the loop to
 * end; without keys, or when the loop still holds the thread after them, it types Escape, which
 * closes the menu or dialog. That picture is then the click's, unless keys went into the loop. A
 * pump that overruns without a new window is a long paint (a large page at a large size on a
 * loaded machine), which Escape would close: the watcher waits for a window, or for the settle's
 * cap to pass as well.
 */
class ModalWatch
{
public:
    ModalWatch(juce::Rectangle<int> area, int32_t capMs, std::vector<VeltraneShotStep> keys,
               std::vector<unsigned long> windowsBefore)
        : mArea(area)
        , mCapMs(capMs)
        , mKeys(std::move(keys))
        , mWindowsBefore(std::move(windowsBefore))
        , mThread([this] { Run(); })
    {
    }

    ~ModalWatch() { Join(); }

    /** Ends the watch; a modal loop it is at is dealt with first. Then its results stay. */
    void Join()
    {
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            mStop = true;
        }
        mWake.notify_all();
        if (mThread.joinable())
            mThread.join();
    }

    ModalWatch(const ModalWatch&) = delete;
    ModalWatch& operator=(const ModalWatch&) = delete;

    /** The picture taken while a modal loop held the message thread, if one did. */
    std::optional<ShotImage> TakePicture()
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        return std::exchange(mPicture, std::nullopt);
    }

    /** Why a modal loop's picture could not be taken; empty when none held the thread or its
        picture was taken. */
    std::string TakeError()
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        return mFired ? std::exchange(mError, std::string()) : std::string();
    }

    /** How many of the keys went into a modal loop. */
    std::size_t KeysTyped()
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        return mKeysTyped;
    }

private:
    static constexpr uint32_t kOverrunMs = 1000;

    EditorShot::Area Area() const
    {
        return EditorShot::Area{mArea.getX(), mArea.getY(), mArea.getWidth(), mArea.getHeight()};
    }

    /** Whether a window shows over the editor that did not before the click. */
    bool NewWindowShows(const EditorShot& eyes) const
    {
        for (const unsigned long window : eyes.TopLevelWindowsOver(Area()))
        {
            if (std::find(mWindowsBefore.begin(), mWindowsBefore.end(), window) ==
                mWindowsBefore.end())
            {
                return true;
            }
        }
        return false;
    }

    void Run()
    {
        std::optional<EditorShot> eyes;
        std::unique_lock<std::mutex> lock(mMutex);
        while (!mStop)
        {
            mWake.wait_for(lock, std::chrono::milliseconds(50));
            const uint32_t due = gPumpDue.load();
            if (mStop || due == 0 || juce::Time::getMillisecondCounter() < due + kOverrunMs)
            {
                continue;
            }
            lock.unlock();
            if (!eyes)
            {
                eyes.emplace();
            }
            // A modal loop with no window of its own still ends once the settle's cap has
            // passed too.
            const bool capPassed =
                juce::Time::getMillisecondCounter() >= due + static_cast<uint32_t>(mCapMs);
            if (!capPassed && !NewWindowShows(*eyes))
            {
                lock.lock();
                continue;
            }
            // Every window over the editor: the menu or dialog is a window of its own.
            std::string error;
            std::optional<ShotImage> picture = eyes->GrabWhenPainted(
                [this] { return Area(); }, 0,
                [](int32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); },
                error, 200, mCapMs, false);
            // The loop is the plug-in's own JUCE: only the X server reaches it from here.
            std::size_t typed = 0;
            for (const VeltraneShotStep& key : mKeys)
            {
                if (!TypeStep(*eyes, key))
                    break;
                ++typed;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            bool ended = false;
            if (typed > 0)
            {
                const uint32_t end = juce::Time::getMillisecondCounter() + mCapMs;
                while (!(ended = gPumpDue.load() != due) &&
                       juce::Time::getMillisecondCounter() < end)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            // Escape (keycode 9 of the server's default keymap) closes a menu or a dialog.
            if (!ended)
                eyes->TypeKey(9);
            lock.lock();
            mFired = true;
            mError = picture ? "" : error;
            mPicture = std::move(picture);
            mKeysTyped = typed;
            // One modal loop per click; the pump returns once it has closed.
            return;
        }
    }

    const juce::Rectangle<int> mArea;
    const int32_t mCapMs;
    const std::vector<VeltraneShotStep> mKeys;
    const std::vector<unsigned long> mWindowsBefore;
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mStop = false;
    std::optional<ShotImage> mPicture;
    bool mFired = false;
    std::string mError;
    std::size_t mKeysTyped = 0;
    std::thread mThread;
};
} // namespace

PluginEditorWindow::PluginEditorWindow(juce::AudioPluginInstance& instance)
    : mInstance(instance)
{
    if (!mInstance.hasEditor())
    {
        return;
    }
    // The caller of createEditorIfNeeded owns the editor; its destructor tells the instance.
    mEditor.reset(mInstance.createEditorIfNeeded());
    if (mEditor == nullptr)
    {
        return;
    }
    mEditor->setOpaque(true);
    mEditor->setTopLeftPosition(0, 0);
    // Style 0: no title bar or border, so the editor's pixels start at the screen's origin.
    mEditor->addToDesktop(0);
    mEditor->setVisible(true);
    Pump(50);
}

PluginEditorWindow::~PluginEditorWindow()
{
    if (mEditor != nullptr)
    {
        // Before the editor goes: its OpenGL driver is unloaded when JUCE closes its display.
        // The system's libraries stay for the process (this module and the plug-in's are still
        // unloaded as before), so what they keep at exit is held, not lost.
        KeepSystemLibrariesResident(
            mInstance.getPluginDescription().fileOrIdentifier.toStdString());
        mEditor->setVisible(false);
        mEditor->removeFromDesktop();
        mEditor.reset();
        Pump(20);
    }
}

int32_t PluginEditorWindow::GetWidth() const
{
    return mEditor != nullptr ? mEditor->getWidth() : 0;
}

int32_t PluginEditorWindow::GetHeight() const
{
    return mEditor != nullptr ? mEditor->getHeight() : 0;
}

EditorShot::Area PluginEditorWindow::GetScreenArea() const
{
    if (mEditor == nullptr)
    {
        return {};
    }
    const juce::Rectangle<int> area = mEditor->getScreenBounds();
    return {area.getX(), area.getY(), area.getWidth(), area.getHeight()};
}

std::optional<ShotImage> PluginEditorWindow::GrabWhenStable(const EditorShot& shot,
                                                            std::string& error, int32_t capMs) const
{
    if (mEditor == nullptr)
    {
        error = "the plug-in opened no editor";
        return std::nullopt;
    }
    juce::ComponentPeer* peer = mEditor->getPeer();
    const auto window =
        peer != nullptr ? reinterpret_cast<unsigned long>(peer->getNativeHandle()) : 0UL;
    // The area of each moment: a size change of the plug-in's (its settings) resizes the window.
    return shot.GrabWhenPainted([this] { return GetScreenArea(); }, window, Pump, error, 200,
                                capMs);
}

PluginEditorWindow::ClickResult PluginEditorWindow::Click(const EditorShot& shot, int32_t x,
                                                          int32_t y,
                                                          const std::vector<VeltraneShotStep>& keys,
                                                          int32_t capMs, uint32_t modifiers) const
{
    ClickResult result;
    if (x < 0 || y < 0 || x >= GetWidth() || y >= GetHeight())
    {
        result.mError = "click " + std::to_string(x) + "," + std::to_string(y) +
                        " is outside the editor (" + std::to_string(GetWidth()) + "x" +
                        std::to_string(GetHeight()) + ")";
        return result;
    }
    const juce::Rectangle<int> editorArea(GetScreenX(), GetScreenY(), GetWidth(), GetHeight());
    ModalWatch watch(
        editorArea, capMs, keys,
        shot.TopLevelWindowsOver(EditorShot::Area{editorArea.getX(), editorArea.getY(),
                                                  editorArea.getWidth(), editorArea.getHeight()}));
    // The pointer is there before the modifier keys go down: a press of them reaches that widget.
    bool clicked = shot.MovePointer(GetScreenX() + x, GetScreenY() + y) &&
                   shot.PressModifiers(modifiers, true) &&
                   shot.Click(GetScreenX() + x, GetScreenY() + y);
    clicked = shot.PressModifiers(modifiers, false) && clicked;
    if (!clicked)
    {
        result.mError = "the click " + std::to_string(x) + "," + std::to_string(y) + " failed";
        return result;
    }
    std::string waitError;
    result.mPicture = GrabWhenStable(shot, waitError, capMs);
    if (!result.mPicture)
    {
        result.mError = waitError + " after a click";
    }
    watch.Join();
    result.mKeysIntoModal = watch.KeysTyped();
    if (std::optional<ShotImage> modal = watch.TakePicture())
    {
        result.mModalPicture = modal;
        // Without keys the loop closed by Escape: its picture is the click's.
        if (result.mKeysIntoModal == 0)
        {
            result.mPicture = std::move(modal);
            result.mError.clear();
        }
    }
    else if (const std::string modalError = watch.TakeError(); !modalError.empty())
    {
        // The picture after Escape would not be the click's.
        result.mError = modalError + " while a menu or dialog was open";
        result.mPicture.reset();
    }
    return result;
}

std::optional<ShotImage> PluginEditorWindow::GrabWhenStable(const EditorShot& shot,
                                                            int32_t capMs) const
{
    std::string error;
    return GrabWhenStable(shot, error, capMs);
}

int32_t PluginEditorWindow::GetScreenX() const
{
    return mEditor != nullptr ? mEditor->getScreenX() : 0;
}

int32_t PluginEditorWindow::GetScreenY() const
{
    return mEditor != nullptr ? mEditor->getScreenY() : 0;
}

void PluginEditorWindow::Pump(int32_t milliseconds)
{
    // Nested pumps (a modal loop's callbacks) keep the outermost one's time.
    uint32_t idle = 0;
    const bool outermost = gPumpDue.compare_exchange_strong(
        idle,
        juce::Time::getMillisecondCounter() + static_cast<uint32_t>(std::max(milliseconds, 0)));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
    if (outermost)
    {
        gPumpDue = 0;
    }
}

bool PluginEditorWindow::WritePng(const ShotImage& image, const std::string& path)
{
    if (image.mWidth <= 0 || image.mHeight <= 0)
    {
        return false;
    }
    juce::Image picture(juce::Image::RGB, image.mWidth, image.mHeight, false,
                        juce::SoftwareImageType());
    for (int32_t y = 0; y < image.mHeight; ++y)
    {
        for (int32_t x = 0; x < image.mWidth; ++x)
        {
            picture.setPixelAt(x, y, juce::Colour(0xFF000000u | image.At(x, y)));
        }
    }
    // Written beside the target, then renamed: a failed run leaves no half-written picture.
    juce::MemoryOutputStream encoded;
    juce::PNGImageFormat png;
    return png.writeImageToStream(picture, encoded) &&
           Kestavo::WriteFileAtomically(
               path, std::string_view(static_cast<const char*>(encoded.getData()),
                                      encoded.getDataSize()));
}

bool PluginEditorWindow::ShootBundle(const VeltranePluginEditorRequest& request, std::string& error)
{
    const std::string bundle = request.mBundle;
    const std::string imagePath = request.mImagePath != nullptr ? request.mImagePath : "";
    const std::string screenPath = request.mScreenPath != nullptr ? request.mScreenPath : "";
    const auto capMs = static_cast<int32_t>(request.mTimeoutSeconds * 1000.0);
    EditorShot::PrepareXlib();
    EditorShot shot;
    if (!shot.IsOpen())
    {
        error = "no X display (DISPLAY) for the editor";
        return false;
    }
    if ((request.mClickCount > 0 || request.mStepCount > 0 || request.mHold) && !shot.HasXTest())
    {
        error = "the X server has no XTest extension for --click, --type, --key or --hold";
        return false;
    }
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile(types, PluginRenderer::BundlePathText(bundle.c_str()));
    if (types.isEmpty())
    {
        error = "no VST3 plug-in in " + bundle;
        return false;
    }
    juce::String message;
    std::unique_ptr<juce::AudioPluginInstance> instance =
        format.createInstanceFromDescription(*types[0], 48000.0, 512, message);
    if (instance == nullptr)
    {
        error = "the plug-in could not be created: " + message.toStdString();
        return false;
    }
    // The state first, as a host restores a project, then the values over it.
    if (request.mStateFile != nullptr &&
        !PluginRenderer::SetStateFromFile(*instance, request.mStateFile, error))
    {
        return false;
    }
    for (std::size_t i = 0; i < request.mSetCount; ++i)
    {
        juce::AudioProcessorParameter* parameter =
            PluginRenderer::FindParameter(*instance, request.mSetIds[i]);
        if (parameter == nullptr)
        {
            error = "the plug-in has no host parameter " + std::to_string(request.mSetIds[i]);
            return false;
        }
        parameter->setValueNotifyingHost(request.mSetValues[i]);
    }
    Pump(20);
    // The pointer starts where the server put it (the screen's centre): a tip it hovers there
    // would show in every picture. Off the editor until a click or a hold moves it.
    shot.ParkPointer({0, 0, 1, 1});
    bool written = false;
    {
        PluginEditorWindow window(*instance);
        std::optional<ShotImage> image;
        std::string waitError;
        const auto settled = [&](const char* after)
        {
            image = window.GrabWhenStable(shot, waitError, capMs);
            if (!image)
            {
                error = waitError + after;
            }
            return image.has_value();
        };
        if (!window.IsOpen())
        {
            error = "the plug-in opened no editor";
        }
        else
        {
            shot.ParkPointer(window.GetScreenArea());
            settled("");
        }
        // The steps in their order; without them, the clicks.
        std::vector<VeltraneShotStep> steps(request.mSteps, request.mSteps + request.mStepCount);
        if (steps.empty())
        {
            for (std::size_t i = 0; i < request.mClickCount; ++i)
            {
                VeltraneShotStep click;
                click.mX = request.mClicks[2 * i];
                click.mY = request.mClicks[2 * i + 1];
                steps.push_back(click);
            }
        }
        for (std::size_t index = 0; index < steps.size(); ++index)
        {
            const VeltraneShotStep& step = steps[index];
            if (!image)
                break;
            if (step.mKind != 0)
            {
                const std::string text = step.mText != nullptr ? step.mText : "";
                if (!TypeStep(shot, step))
                {
                    error =
                        std::string(step.mKind == 1 ? "typing '" : "the key '") + text + "' failed";
                    image.reset();
                }
                else
                {
                    settled(step.mKind == 1 ? " after a text" : " after a key");
                }
                continue;
            }
            // The keys and texts right after the click go into a modal loop it opens.
            std::vector<VeltraneShotStep> keys;
            for (std::size_t next = index + 1; next < steps.size() && steps[next].mKind != 0;
                 ++next)
                keys.push_back(steps[next]);
            ClickResult click = window.Click(shot, step.mX, step.mY, keys, capMs,
                                             static_cast<uint32_t>(step.mModifiers));
            image = std::move(click.mPicture);
            error = std::move(click.mError);
            index += click.mKeysIntoModal;
        }
        bool pressed = false;
        if (image && request.mHold)
        {
            const int32_t x = request.mHoldX;
            const int32_t y = request.mHoldY;
            if (x < 0 || y < 0 || x >= window.GetWidth() || y >= window.GetHeight())
            {
                error = "hold " + std::to_string(x) + "," + std::to_string(y) +
                        " is outside the editor (" + std::to_string(window.GetWidth()) + "x" +
                        std::to_string(window.GetHeight()) + ")";
                image.reset();
            }
            else if (!shot.MovePointer(window.GetScreenX() + x, window.GetScreenY() + y) ||
                     !(pressed = shot.PressButton(1, true)))
            {
                error = "the hold " + std::to_string(x) + "," + std::to_string(y) + " failed";
                image.reset();
            }
            else
            {
                settled(" while held");
            }
        }
        std::optional<ShotImage> screen;
        if (image && !screenPath.empty())
        {
            // Every window shown on the screen: the plug-in's tool windows beside the editor.
            const juce::Rectangle<int> total =
                juce::Desktop::getInstance().getDisplays().getTotalBounds(false);
            std::string screenError;
            screen = shot.GrabWhenPainted(
                [total] {
                    return EditorShot::Area{total.getX(), total.getY(), total.getWidth(),
                                            total.getHeight()};
                },
                0, Pump, screenError, 200, capMs);
            if (!screen)
            {
                error = screenError + " on the screen";
                image.reset();
            }
        }
        if (pressed)
        {
            shot.PressButton(1, false);
            Pump(50);
        }
        const auto write = [](const ShotImage& picture, const std::string& path)
        {
            std::string extension = std::filesystem::path(path).extension().string();
            std::transform(extension.begin(), extension.end(), extension.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            const bool png = extension == ".png";
            return png ? WritePng(picture, path) : EditorShot::WritePpm(picture, path);
        };
        if (image)
        {
            if (!imagePath.empty() && !write(*image, imagePath))
                error = "cannot write " + imagePath;
            else if (screen && !write(*screen, screenPath))
                error = "cannot write " + screenPath;
            else
                written = true;
        }
    }
    instance.reset();
    return written;
}
} // namespace Veltrane::Render
