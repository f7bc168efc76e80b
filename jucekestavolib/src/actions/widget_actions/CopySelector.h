#pragma once

#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/Signals/Slots.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

class CopyIcon;
class IUndoSystem;

/**
 * "copyselector": a row of copy icons as a two-step copy and paste control. A click in copy
 * state picks the source ("TrigCopy"), the icons switch to paste mode; a click in paste state
 * picks a destination ("TrigPaste") inside an undo transaction, which "PasteDone" closes before
 * the destination icons blink and the copy state returns. The choice is published in parameters:
 * entry 0 the selector (item = icon, 0 none), entries 1 .. icons the selection flags, entries
 * N + 1 .. 2N the paste-target flags (read only). @thread message
 */
class CopySelector : public DeclarativeUI::ISmartComponentListener,
                     public DeclarativeUI::IViewControlled,
                     public DeclarativeUI::Signals,
                     public DeclarativeUI::Slots
{
public:
    static constexpr int32_t kCopyState = 0;
    static constexpr int32_t kPasteState = 1;

    CopySelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& ids, uint64_t count, bool showOnCopy);
    ~CopySelector() override;

    /**
     * The parameters, "nb-components", "show-on-copy", "transaction_name", the three labels, the
     * "component" children (built copy icons, in order) and "reset-to-first-index". A layout
     * that does not fit the icons throws "[Copy Selector] " + name + ": " + parameters +
     * " parameters for " + icons + " icons".
     */
    static std::unique_ptr<CopySelector> Create(const XmlNode* node, const std::string& name,
                                                DeclarativeUI::SShared& shared);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void UpdateViewFromModel(int32_t id) override;

    /** Selects icon k (1-based; 0 none) in the parameters. */
    void SelectIndex(uint64_t k);
    void RefreshIcons();
    void FinishPaste();
    /** The slot "PasteDone". */
    void PasteDone();

    int32_t GetState() const { return mState; }

    uint64_t GetSelectedIndex() const { return mSelectedIndex; }

    bool IsTransactionOpen() const { return mTransactionOpen; }

    const std::vector<bool>& GetPasteTargets() const { return mPasteTargets; }

    const std::string& GetCopyText() const { return mCopyText; }

    const std::string& GetCopiedText() const { return mCopiedText; }

    const std::string& GetPasteText() const { return mPasteText; }

    bool GetShowOnCopy() const { return mShowOnCopy; }

    size_t GetIconCount() const { return mIcons.size(); }

private:
    IUndoSystem* FindUndoSystem() const;
    void SetEntry(size_t entry, float value);
    bool IsPasteTarget(uint64_t k) const;
    void Blink(CopyIcon& icon);

    std::string mName;
    std::vector<int32_t> mIds;
    uint64_t mSelectedIndex = 0;
    int32_t mState = kCopyState;
    std::vector<CopyIcon*> mIcons;
    std::string mCopyText;
    std::string mCopiedText;
    std::string mPasteText;
    uint64_t mCount;
    std::vector<bool> mPasteTargets;
    bool mTransactionOpen = false;
    std::string mTransactionName;
    bool mShowOnCopy;
    bool mResetToFirstIndex = true;
    boost::signals2::signal<void()> mTrigCopy;
    boost::signals2::signal<void()> mTrigPaste;
};
} // namespace Kestavo::JuceKestavoLib
