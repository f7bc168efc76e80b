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
class CopyIcon;
class IUndoSystem;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * "copyselector": a row of copy icons as a two-step copy and paste control. The first click picks
 * the source ("TrigCopy") and switches the icons to paste mode; each further click picks a
 * destination ("TrigPaste") inside an undo transaction, which "PasteDone" closes before the
 * destinations blink and the row returns to copy mode. It copies nothing itself: parameter 0 is
 * the selector (item = the clicked icon, 0 none), parameters 1 .. N the selection flag of each
 * icon, N + 1 .. 2N (optional, read only) each icon's paste-target flag: a paste on an icon whose
 * flag is set selects every icon whose flag is set. The icons are not owned.
 * @thread message
 */
class CopySelector : public DeclarativeUI::ISmartComponentListener,
                     public DeclarativeUI::IViewControlled,
                     public DeclarativeUI::Signals,
                     public DeclarativeUI::Slots
{
public:
    static constexpr int32_t kStateCopy = 0;
    static constexpr int32_t kStatePaste = 1;

    CopySelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<int32_t>& ids, size_t componentCount, bool showOnCopy);
    ~CopySelector() override;

    /** Throws on a missing or wrong icon, and when the icons or parameters do not match
        "nb-components". */
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** Listens to the icon (not owned) and gives it the copy label. */
    void AddIcon(CopyIcon* icon);
    /** All three, or all empty. */
    void SetLabels(const std::string& copy, const std::string& copied, const std::string& paste);

    void SetTransactionName(const std::string& name) { mTransactionName = name; }

    void SetResetToFirstIndex(bool reset) { mResetToFirstIndex = reset; }

    /** The slot "PasteDone": closes the transaction, blinks the destinations, copy mode. */
    void PasteDone();

    void SelectIndex(uint64_t index);
    void RefreshIcons();
    void FinishPaste();

    int32_t GetState() const { return mState; }

    uint64_t GetSelectedIndex() const { return mSelectedIndex; }

    bool IsTransactionOpen() const { return mTransactionOpen; }

    bool IsPasteTarget(size_t icon) const
    {
        return icon < mPasteTargets.size() && mPasteTargets[icon];
    }

    const std::vector<CopyIcon*>& GetIcons() const { return mIcons; }

    void UpdateViewFromModel(int32_t id) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

private:
    IUndoSystem* UndoSystem() const;
    static void Blink(CopyIcon& icon);

    std::vector<int32_t> mIds;
    uint64_t mSelectedIndex = 0;
    int32_t mState = kStateCopy;
    std::vector<CopyIcon*> mIcons;
    std::string mCopyText;
    std::string mCopiedText;
    std::string mPasteText;
    size_t mComponentCount = 0;
    std::vector<bool> mPasteTargets;
    bool mTransactionOpen = false;
    std::string mTransactionName;
    bool mShowOnCopy = false;
    bool mResetToFirstIndex = true;
    boost::signals2::signal<void()> mTrigCopy;
    boost::signals2::signal<void()> mTrigPaste;
};
} // namespace Kestavo::JuceKestavoLib
