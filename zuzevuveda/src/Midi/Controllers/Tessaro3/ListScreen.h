#pragma once

#include "CLog.h"
#include "Midi/Controllers/Tessaro3/TQR3Format.h"

#include <algorithm>
#include <boost/signals2/signal.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace Kestavo::ZuzevuvEda::TQR3Format
{
/** The keyboard shows at most this many list lines. */
inline constexpr size_t kVisibleListLines = 7;

/** The lines [mBegin, mEnd) that the keyboard shows. */
struct ListWindow
{
    size_t mBegin = 0;
    size_t mEnd = 0;
};

/**
 * The window of n lines around the selected line s: the first seven while s < 4, else the seven
 * ending three lines after s (fewer at the end of the list). The selected line is always inside
 * when s < n.
 */
constexpr ListWindow VisibleListWindow(size_t lineCount, size_t selected)
{
    const size_t wanted = selected < 4 ? kVisibleListLines : selected + 4;
    const size_t end = std::min(lineCount, wanted);
    const size_t begin = end < kVisibleListLines + 1 ? 0 : end - kVisibleListLines;
    return {begin, end};
}

/**
 * The model of a list screen: its lines and selection, turned into the fewest messages that bring
 * the keyboard's list up to date. T is the per-line payload: std::monostate for plain lists, a
 * std::function<bool()> for menus whose lines carry an action.
 *
 * The owning list component fills and clears the fields directly and sets mSender to its own
 * SendMessage; a list whose sender is empty throws std::bad_function_call when it sends. No
 * removal is ever sent: lines that leave the window are simply not mentioned again.
 * @thread message
 */
template <typename T> class ListScreen
{
public:
    struct Item
    {
        std::string mText;
        T mPayload{};
        std::optional<uint16_t> mSideIcon; // low byte sent
    };

    using Sender = std::function<void(const std::vector<uint8_t>&)>;

    explicit ListScreen(std::string title = {})
        : mTitle(std::move(title))
    {
    }

    /** Title message: 40 when the lines carry side icons, else 20; the count clamped to 14 bits.
     */
    std::vector<uint8_t> TitleMsg() const
    {
        const bool sideIcons = mAnyLineHasIcon || mDefaultSideIcon.has_value();
        Message message(sideIcons ? MessageId::kListTitleWithSideIcons : MessageId::kListTitle);
        message.SetField(kTitleTextKey, TextValue{mTitle})
            .SetField(kTitleCountKey, Value14{ClampTo14Bit(mLines.size())});
        if (mTitleIcon)
        {
            message.SetField(kTitleIconKey, ByteValue{static_cast<uint8_t>(*mTitleIcon & 0xFF)});
        }
        CLog::Log(kLogCategory, LogLevel::Debug, mTitle,
                  " has side icon: ", mDefaultSideIcon ? 1 : 0);
        return message.Serialize();
    }

    /** A line added at the bottom of the keyboard's list; key 3 only when selected is given. */
    std::vector<uint8_t> AppendMsg(size_t index, const Item& item,
                                   std::optional<uint16_t> selected) const
    {
        return ItemMsg(MessageId::kListAppend, index, item, selected);
    }

    /** A line added at the top; the same keys as AppendMsg. */
    std::vector<uint8_t> PrependMsg(size_t index, const Item& item,
                                    std::optional<uint16_t> selected) const
    {
        return ItemMsg(MessageId::kListPrepend, index, item, selected);
    }

    /** The title, then every line of the window with the selection. Nothing while disabled. */
    void FullRefresh()
    {
        if (!mEnabled)
        {
            return;
        }
        const ListWindow window = VisibleListWindow(mLines.size(), mSelected);
        CLog::Log(kLogCategory, LogLevel::Debug, "Visible range [", window.mBegin, ", ",
                  window.mEnd, "[");
        mSender(TitleMsg());
        const uint16_t selected = ClampTo14Bit(mSelected);
        for (size_t i = window.mBegin; i < window.mEnd; ++i)
        {
            mSender(AppendMsg(i, mLines[i], selected));
        }
    }

    /**
     * After the selection moved from oldSelected to newSelected: the lines that enter the window
     * (the first of them with the new selection), a full refresh for a jump of seven lines or
     * more, else the selection alone.
     */
    void ScrollMsg(size_t oldSelected, size_t newSelected)
    {
        if (oldSelected == newSelected)
        {
            return;
        }
        const size_t distance =
            oldSelected > newSelected ? oldSelected - newSelected : newSelected - oldSelected;
        if (distance >= kVisibleListLines)
        {
            FullRefresh();
            return;
        }
        const ListWindow oldWindow = VisibleListWindow(mLines.size(), oldSelected);
        const ListWindow newWindow = VisibleListWindow(mLines.size(), newSelected);
        std::optional<uint16_t> selected = ClampTo14Bit(newSelected);
        if (newSelected < oldSelected)
        {
            if (oldWindow.mBegin != newWindow.mBegin && oldWindow.mBegin > 0 &&
                oldWindow.mBegin - 1 >= newWindow.mBegin)
            {
                for (size_t j = oldWindow.mBegin; j-- > newWindow.mBegin;)
                {
                    mSender(PrependMsg(j, mLines[j], selected));
                    selected.reset();
                }
                return;
            }
        }
        else if (oldWindow.mEnd < newWindow.mEnd)
        {
            for (size_t i = oldWindow.mEnd; i < newWindow.mEnd; ++i)
            {
                mSender(AppendMsg(i, mLines[i], selected));
                selected.reset();
            }
            return;
        }
        CLog::Log(kLogCategory, LogLevel::Debug, "ScrollMsg(", oldSelected, ", ", newSelected,
                  "): selection only");
        mSender(Message(MessageId::kListAppend)
                    .SetField(kItemSelectedKey, Value14{ClampTo14Bit(newSelected)})
                    .Serialize());
    }

    /** Selects index, clamped to the last line, and emits (old, new). Nothing on an empty list or
        when index is already selected. */
    void SetSelectedIndex(size_t index)
    {
        if (mLines.empty() || index == mSelected)
        {
            return;
        }
        const size_t oldSelected = mSelected;
        const size_t newSelected = std::min(index, mLines.size() - 1);
        mSelected = newSelected;
        ScrollMsg(oldSelected, newSelected);
        mSelectionChanged(oldSelected, newSelected);
    }

    /** Appends a line; refreshes when enabled and the line lands inside the window. */
    void AddItem(Item item)
    {
        if (item.mSideIcon)
        {
            mAnyLineHasIcon = true;
        }
        mLines.push_back(std::move(item));
        const size_t index = mLines.size() - 1;
        const ListWindow window = VisibleListWindow(mLines.size(), mSelected);
        if (mEnabled && index >= window.mBegin && index < window.mEnd)
        {
            FullRefresh();
        }
    }

    /** No lines, the first line selected, no line icons. */
    void Clear()
    {
        mLines.clear();
        mSelected = 0;
        mAnyLineHasIcon = false;
    }

    std::string mTitle;
    std::optional<uint16_t> mTitleIcon;       // no list of ours sets it
    std::optional<uint16_t> mDefaultSideIcon; // for lines without their own
    std::vector<Item> mLines;
    bool mEnabled = true; // false while the owner rebuilds the lines
    bool mAnyLineHasIcon = false;
    std::optional<size_t> mMarkedLine; // key 2 is 1 on this line, 0 on every other
    size_t mSelected = 0;
    Sender mSender;
    boost::signals2::signal<void(size_t, size_t)> mSelectionChanged; // (old, new)

private:
    static constexpr const char* kLogCategory = "controllers";

    std::vector<uint8_t> ItemMsg(uint16_t identifier, size_t index, const Item& item,
                                 std::optional<uint16_t> selected) const
    {
        Message message(identifier);
        message.SetField(kItemTextKey, TextValue{item.mText});
        const std::optional<uint16_t> icon = item.mSideIcon ? item.mSideIcon : mDefaultSideIcon;
        if (icon)
        {
            message.SetField(kItemIconKey, ByteValue{static_cast<uint8_t>(*icon & 0xFF)});
        }
        const bool marked = mMarkedLine && *mMarkedLine == index;
        message.SetField(kItemMarkedKey, ByteValue{marked ? uint8_t{1} : uint8_t{0}});
        if (selected)
        {
            message.SetField(kItemSelectedKey, Value14{*selected});
        }
        CLog::Log(kLogCategory, LogLevel::Debug,
                  identifier == MessageId::kListAppend ? "AppendMsg " : "PrependMsg ", item.mText);
        return message.Serialize();
    }
};

/** The two instances the list screens use. */
using PlainListScreen = ListScreen<std::monostate>;
using ActionListScreen = ListScreen<std::function<bool()>>;
} // namespace Kestavo::ZuzevuvEda::TQR3Format
