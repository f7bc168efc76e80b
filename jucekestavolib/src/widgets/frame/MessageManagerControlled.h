#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "widgets/frame/MessageManager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * The message bar with an exchange with the engine. While a parameter-bound widget is watched,
 * the bar writes that parameter's id into its request parameter (its first bound parameter)
 * every 20 ms, without notification, and shows the text that comes back in its response
 * parameter (its second, a data parameter whose text ends at its first zero byte). A response
 * ending in "@" is incomplete: later messages are appended to it.
 *
 * States: idle (watched id -1) -> watching ("waitingforengine") -> answered -> idle on
 * WatchParameter(null). The watched widget belongs to the widget tree: the bar follows its
 * component with a safe pointer and stops watching when it is deleted.
 * @thread message
 */
class MessageManagerControlled : public MessageManager, public DeclarativeUI::IViewControlled
{
public:
    static constexpr int kRefreshMs = 20;
    /** The engine text while no answer came. */
    static constexpr const char* kWaitingForEngine = "waitingforengine";

    MessageManagerControlled(const std::string& name,
                             DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<int32_t>& ids);
    ~MessageManagerControlled() override;

    /**
     * By the description mode: 0 appends to an incomplete engine text (its "@" becoming "," or a
     * blank) and shows it; 2 shows title + ": " + engine text [+ " [" + text + "]"] once the
     * engine answered; otherwise the text itself when nothing is watched, the engine text is
     * empty or the mode is 1. The hold keeps the description as it is.
     */
    void ShowMessage(const std::string& text) override;
    /** An incomplete engine answer goes in front of the records; a complete one (or a pending
        one) keeps the records from showing. */
    void ShowPopup(const Records& records, DeclarativeUI::SmartComponent* anchor) override;

    /** Starts watching the widget's default parameter (not again for the same parameter), or
        with null ends the exchange. */
    void WatchParameter(DeclarativeUI::IViewControlled* widget);

    /** The response parameter changed. Nothing thrown leaves it (logged on "gui"). */
    void UpdateViewFromModel(int32_t id) override;
    /** kRefreshTimer writes the request; the rest as MessageManager. */
    void timerCallback(int timerId) override;

    int32_t GetWatchedParamId() const { return mWatchedParamId; }

    DeclarativeUI::IViewControlled* GetWatchedWidget() const
    {
        return mWatchedComponent != nullptr ? mWatched : nullptr;
    }

    const std::string& GetTitle() const { return mTitle; }

    const std::string& GetEngineText() const { return mEngineText; }

    const std::string& GetValueText() const { return mValueText; }

    const std::string& GetDisplayText() const { return mDisplayText; }

private:
    void Respond(int32_t id);
    void Refresh();
    /** Back to idle; hides what is shown. */
    void StopWatching();

    bool IsWatchedGone() const { return mWatched != nullptr && mWatchedComponent == nullptr; }

    DeclarativeUI::IViewControlled* mWatched = nullptr;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mWatchedComponent;
    int32_t mWatchedParamId = -1;
    std::string mTitle;
    std::string mEngineText;
    std::string mValueText;
    std::string mDisplayText;
};
} // namespace Kestavo::JuceKestavoLib
