#pragma once

#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "xml_tools.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class IParameterControllerGenerator;
class SShared;
class SmartComponent;
} // namespace DeclarativeUI

/**
 * An "envelopepanelmanager": several envelopes share one editing area of three panels. A selector
 * parameter names the edited envelope (item e edits envelope e, counting from 1), and each
 * envelope's discrete panel parameter names the panel (item 0, 1 or 2) that shows it: the manager
 * shows that panel and hides the two others. Parameters, in order: the selector, then one per
 * envelope ("nb-env" of them). The "panel" children name the panels (found anywhere under the
 * GUI's root); with fewer than three, nothing is shown or hidden. An envelope beyond the
 * parameters does nothing.
 * @thread message
 */
class EnvelopePanelManager : public DeclarativeUI::IViewControlled,
                             public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr size_t kMaxPanels = 3;

    /** Throws "[Envelope Panel Manager] Wrong number of parameters, expected : " + (count + 1) +
        ", actual : " + ids.size() unless there is one parameter per envelope after the
        selector. */
    EnvelopePanelManager(const std::string& name,
                         DeclarativeUI::IParameterControllerGenerator* generator,
                         const std::vector<int32_t>& ids, int32_t envelopeCount);

    /** The node's parameters, "nb-env" and "panel" children; a panel that is not there throws
        "[Env Panel Manager] Component " + name + " does not exist.", a fourth one "[Envelope
        Panel Manager] Trying to have more than 3 panels.". */
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(int32_t id) override;
    /** The first state: the selector's change. */
    void onAllGUILoaded() override;

    /** A panel that goes stays in its place as none: it is skipped. */
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    /** Appended while there are fewer than three panels; ignored after. */
    void AddPanel(DeclarativeUI::SmartComponent* panel);

    int32_t GetSelectedEnvelope() const { return mSelectedEnvelope; }

    int32_t GetShownPanel() const { return mShownPanel; }

    const std::vector<DeclarativeUI::SmartComponent*>& GetPanels() const { return mPanels; }

private:
    void FollowParameter(int32_t id);
    void ShowPanel(int32_t index);
    /** The item index of the parameter at that position of the list. */
    int32_t ItemIndexAt(size_t position);

    int32_t mEnvelopeCount;
    int32_t mSelectedEnvelope = 0;
    int32_t mShownPanel = 0;
    std::vector<DeclarativeUI::SmartComponent*> mPanels;
    std::vector<int32_t> mParamIds;
};

/**
 * An "env_tabbed_group": shows one of three tab components after a tab parameter. Synced (the
 * default, "synced-param") it has a second parameter and four tabs: the third tab exists twice
 * (tabs 2 and 3), and the sync parameter (on from 0.5) picks the second. The "envelope" children
 * name the tabs (found anywhere under the GUI's root); a fifth is ignored, and a tab that is not
 * there is skipped whenever it would be shown or hidden.
 * @thread message
 */
class EnvelopeTabbedGroup : public DeclarativeUI::IViewControlled,
                            public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr size_t kMaxTabs = 4;

    /** Throws "[Envelope tabbed group] Wrong number of parameters, expected : " + (2 synced, else
        1) + ", actual : " + ids.size() for another count. */
    EnvelopeTabbedGroup(const std::string& name,
                        DeclarativeUI::IParameterControllerGenerator* generator,
                        const std::vector<int32_t>& ids, bool synced);

    /** The node's parameters, "synced-param" and "envelope" children; a tab that is not there
        throws "[EnvTabbedGroup] Component " + name + " does not exist.". */
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(int32_t id) override;
    /** The first state: the sync parameter's change (synced only), then the tab parameter's. */
    void onAllGUILoaded() override;

    /** A tab that goes stays in its place as none: it is skipped. */
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    /** Appended while there are fewer than four tabs; ignored after. */
    void AddTab(DeclarativeUI::SmartComponent* tab);

    const std::vector<DeclarativeUI::SmartComponent*>& GetTabs() const { return mTabs; }

    int32_t GetShownTab() const { return mShownTab; }

    bool IsSyncOn() const { return mSyncOn; }

    bool IsSynced() const { return mSynced; }

private:
    void FollowParameter(int32_t id);
    /** ShowOrHide of tab index, when the group holds it. */
    void ShowTab(size_t index, bool shown);
    void HideTab(size_t index);
    void ShowSyncedVariant();

    std::vector<int32_t> mParamIds;
    std::vector<DeclarativeUI::SmartComponent*> mTabs;
    int32_t mShownTab = 0;
    bool mSyncOn = false;
    bool mSynced;
};
} // namespace Kestavo::JuceKestavoLib
