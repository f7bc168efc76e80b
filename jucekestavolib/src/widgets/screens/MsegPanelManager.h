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
 * An "msegpanelmanager": the MSEG section edits one of several envelopes, picked by a selector
 * parameter (item e edits envelope e - 1), and each envelope has an on/off flag. The manager
 * follows the flag of the selected envelope: panel 0 shows while it is off, panel 1 while it is
 * on, the other one hidden; the preset components, when declared, follow the same way.
 * Parameters, in order: the selector, then one flag per envelope ("nb-envs" of them). The
 * "panel" and "presets" children name components anywhere under the GUI's root. With fewer than
 * two panels nothing is shown or hidden. The manager owns none of them.
 * @thread message
 */
class MsegPanelManager : public DeclarativeUI::IViewControlled,
                         public DeclarativeUI::ISmartComponentListener
{
public:
    static constexpr size_t kMaxPanels = 2;

    /** Throws "[Envelope Panel Manager] Wrong number of parameters, expected : " + (count + 1) +
        ", actual : " + ids.size() unless there is one flag per envelope after the selector. A
        negative count counts as none. */
    MsegPanelManager(const std::string& name,
                     DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<int32_t>& ids, int32_t envelopeCount);

    /** The node's parameters, "nb-envs" (node or style, decimal; else 0), and its "panel" and
        "presets" children (see AddPanel and AddPresets); a child without "name" throws. */
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(int32_t id) override;
    /** The first state: the selector's change. */
    void onAllGUILoaded() override;
    /** A panel or preset component that goes stays in its place as none: it is skipped. */
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    /** Throws "[Envelope Panel Manager] Trying to have more than 2 panels." past two. */
    void AddPanel(DeclarativeUI::SmartComponent& panel);
    /** Throws "[Envelope Panel Manager] Trying to have more than 2 presets." past two. */
    void AddPresets(DeclarativeUI::SmartComponent& presets);

    /** Shows panel (and preset component) `which` (0 or 1) and hides the other, when both
        panels are there. */
    void ShowPanel(int32_t which);

    int32_t GetSelectedEnvelope() const { return mSelectedEnvelope; }

    int32_t GetCurrentPanel() const { return mCurrentPanel; }

    int32_t GetEnvelopeCount() const { return mEnvelopeCount; }

    const std::vector<DeclarativeUI::SmartComponent*>& GetPanels() const { return mPanels; }

    const std::vector<DeclarativeUI::SmartComponent*>& GetPresets() const { return mPresets; }

private:
    void FollowParameter(int32_t id);
    /** Whether the flag at that position of the list is on. */
    bool FlagAt(size_t position);

    int32_t mCurrentPanel = 0;
    int32_t mSelectedEnvelope = 0;
    int32_t mEnvelopeCount;
    std::vector<DeclarativeUI::SmartComponent*> mPanels;
    std::vector<DeclarativeUI::SmartComponent*> mPresets;
    std::vector<int32_t> mParamIds;
};
} // namespace Kestavo::JuceKestavoLib
