#pragma once

#include "Midi/Controllers/SysexScreen.h"
#include "Midi/Controllers/Tessaro3/ListScreen.h"

#include <boost/signals2/signal.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>

namespace Kestavo::ZuzevuvEda
{
struct HardwareEvent;

/**
 * A list screen of the keyboard: owns a ListScreen whose messages it sends, and moves its
 * selection with the main encoder. A turn past either end stops at the first or last line; a
 * release of the encoder selects the selected line through SelectElement. The filter, playlist
 * and menu screens fill the list.
 *
 * T is the line payload: std::monostate or std::function<bool()> (the two instances are compiled
 * once, in TQR3ListView.cpp).
 * Signals: "CloseRequested" (declared for descriptions; these classes never emit it).
 * Slots: "SetScreenTitle" (text). @thread message
 */
template <typename T> class TQR3ListView : public SysexScreen
{
public:
    using List = TQR3Format::ListScreen<T>;

    /** Throws "[SYXML] Controller browser not initialized " without manager or browser. */
    TQR3ListView(std::string name, std::string title, OutputHWManager* manager);
    ~TQR3ListView() override;

    /** The title and the visible lines. */
    void DisplayImpl() override;

    /** Kind 2 moves the selection, kind 3 released selects the line; both are taken. */
    bool HandleHardwareEvent(const HardwareEvent* event) override;

    /** Nothing here. */
    void UpdateContent(bool display) override;

    /** What selecting line index does; true when it did something. Nothing here. */
    virtual bool SelectElement(size_t index);

    List& GetList() { return mList; }

    const List& GetList() const { return mList; }

protected:
    /** The encoder turned by delta steps. Nothing on an empty list. */
    void MoveSelection(int64_t delta);

    List mList;
    OutputHWManager* mManager = nullptr; // not owned; the one the screen was made with
    boost::signals2::signal<void()> mCloseRequestedSignal;
};

extern template class TQR3ListView<std::monostate>;
extern template class TQR3ListView<std::function<bool()>>;

using TQR3PlainListView = TQR3ListView<std::monostate>;
using TQR3ActionListView = TQR3ListView<std::function<bool()>>;
} // namespace Kestavo::ZuzevuvEda
