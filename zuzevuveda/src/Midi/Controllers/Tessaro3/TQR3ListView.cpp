/*
 * Moves a list selection with encoder steps and passes an encoder release on to SelectElement,
 * which derived screens override to act on the line. The list builds its own messages and sends
 * them through the callback set in the constructor, so the screen's SendMessage is their way out.
 */
#include "Midi/Controllers/Tessaro3/TQR3ListView.h"

#include "Midi/OutputHWManager.h"

#include <utility>

namespace Kestavo::ZuzevuvEda
{
template <typename T>
TQR3ListView<T>::TQR3ListView(std::string name, std::string title, OutputHWManager* manager)
    : SysexScreen(std::move(name), manager)
    , mList(std::move(title))
    , mManager(manager)
{
    // The callback captures this, so it relies on the list being a member that lives no longer
    // than the screen.
    mList.mSender = [this](const std::vector<uint8_t>& message) { SendMessage(message); };
    RegisterSignal<void()>("CloseRequested", &mCloseRequestedSignal);
    RegisterSlot<void(const std::string&)>("SetScreenTitle",
                                           [this](const std::string& text)
                                           {
                                               mList.mTitle = text;
                                               Display(false);
                                           });
}

template <typename T> TQR3ListView<T>::~TQR3ListView() = default;

template <typename T> void TQR3ListView<T>::DisplayImpl()
{
    mList.FullRefresh();
}

template <typename T> bool TQR3ListView<T>::HandleHardwareEvent(const HardwareEvent* event)
{
    if (event == nullptr)
    {
        return false;
    }
    if (const auto* step = std::get_if<HardwareEvent::BrowseStep>(&event->mPayload))
    {
        MoveSelection(step->mStep);
        return true;
    }
    if (const auto* validate = std::get_if<HardwareEvent::Validate>(&event->mPayload))
    {
        // The press is taken without effect, so one push of the encoder selects once, on release.
        if (!validate->mPressed)
        {
            // The index is passed on unchecked, even for an empty list, so an override must check
            // it. The event counts as taken whatever the override returns.
            SelectElement(mList.mSelected);
        }
        return true;
    }
    return false;
}

template <typename T> void TQR3ListView<T>::UpdateContent(bool /*display*/)
{
}

template <typename T> bool TQR3ListView<T>::SelectElement(size_t /*index*/)
{
    return false;
}

template <typename T> void TQR3ListView<T>::MoveSelection(int64_t delta)
{
    const size_t count = mList.mLines.size();
    if (count == 0)
    {
        return;
    }
    const size_t selected = mList.mSelected;
    // Signed arithmetic: the step comes from the keyboard and may be of any size.
    const int64_t target = static_cast<int64_t>(selected) + delta;
    size_t clamped = 0;
    if (delta < 0 && target < 0)
    {
        clamped = 0;
    }
    else if (target < static_cast<int64_t>(count))
    {
        mList.SetSelectedIndex(static_cast<size_t>(target));
        return;
    }
    else
    {
        clamped = count - 1;
    }
    // Turning further at either end sends no message and emits no signal. Otherwise the new index
    // is stored before the signal, so its listeners already find it in the list.
    if (clamped != selected)
    {
        mList.mSelected = clamped;
        mList.ScrollMsg(selected, clamped);
        mList.mSelectionChanged(selected, clamped);
    }
}

// The member bodies are visible only in this source and the header declares both instances extern,
// so another payload type needs its own instantiation here to link.
template class TQR3ListView<std::monostate>;
template class TQR3ListView<std::function<bool()>>;
} // namespace Kestavo::ZuzevuvEda
