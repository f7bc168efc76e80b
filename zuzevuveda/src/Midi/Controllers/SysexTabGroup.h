#pragma once

#include "Midi/Controllers/ISysexAction.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
class SysexButton;
class SysexComponent;

/**
 * Tabs of a keyboard's screen: each tab is selected by a button and shows a set of components.
 * At most one tab is current; its button is on and the others' are off, and without an all-off
 * tab the current tab's button cannot be switched off. Switching hides what only the old tab shows
 * and shows what only the new one shows; a component in both keeps its state.
 *
 * Slots: "Prev", "Next", "SetActive" (tab), "Reset", and per tab "SetActive_" + its control's
 * name with blanks as "_" (and "SetActive_" + the controller's title when it has one).
 * Signals: "StateChanged" (the new tab) and per tab n "Activated_" + n (1 selected, 0 left).
 * @thread message
 */
class SysexTabGroup : public ISysexAction
{
public:
    static constexpr size_t kNoTab = std::numeric_limits<size_t>::max();

    explicit SysexTabGroup(std::string name);
    ~SysexTabGroup() override;

    /** The default tab, every other tab off and its components hidden, without notification. */
    void OnBuildFinished(SysexShared& shared) override;

    /**
     * "all-off-idx" (a number; absent: none) and the children: "default" with its "index" (at
     * most 2147483647) and "controller", whose "control" names a button built already, with
     * "component" children naming the tab's components. Faults in the children throw the
     * description's texts; an unknown child is logged and skipped.
     */
    void SetAttributes(const XmlNode* node, SysexShared& shared);

    /** Selects the tab; an index outside the tabs is logged and changes nothing. With forceAll
        every other tab is switched off, not only the current one. */
    void SetState(int64_t index, bool forceAll, bool notify);

    /** Called with 0 whenever the tab is left. */
    void AddTabCallback(size_t tab, std::function<void(int32_t)> callback);

    size_t GetCurrentTab() const { return mCurrent; }

    size_t GetDefaultTab() const { return mDefault; }

    int64_t GetAllOffTab() const { return mAllOff; }

    const std::vector<SysexButton*>& GetTabs() const { return mTabs; }

private:
    struct TabRecord
    {
        /** In declaration order, each once. */
        std::vector<SysexComponent*> mComponents;
        std::vector<std::function<void(int32_t)>> mCallbacks;
        boost::signals2::signal<void(int)> mActivated;
    };

    void ReadController(const XmlNode* node, SysexShared& shared);
    TabRecord& RecordOf(size_t tab) const;
    /** Calls the tab's callbacks and tells its "Activated" signal that it was left. */
    void LeaveTab(TabRecord& record);

    std::vector<SysexButton*> mTabs;
    std::map<const SysexButton*, std::unique_ptr<TabRecord>> mTabRecords;
    size_t mCurrent = kNoTab;
    size_t mDefault = 0;
    int64_t mAllOff = -1;
    boost::signals2::signal<void(int)> mStateChanged;
};
} // namespace Kestavo::ZuzevuvEda
