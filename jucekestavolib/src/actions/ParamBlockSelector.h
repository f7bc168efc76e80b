#pragma once

#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
class SmartComponent;
} // namespace DeclarativeUI

/**
 * A "param_block_selector" of the actions section: one discrete parameter chooses which of
 * several identical blocks of parameters a panel shows. The views ("smartcomponent" and "action"
 * children) are declared against block 0; a new selection re-binds every entry that lies in a
 * block by the blocks' distance, relative to its current binding, between "BlockUpdating"(1) and
 * "BlockUpdating"(0), then "BlockUpdated". The views start on block 0 whatever the parameter
 * holds until its first change.
 * @thread message
 */
class ParamBlockSelector : public DeclarativeUI::ISmartComponentListener,
                           public DeclarativeUI::IViewControlled,
                           public DeclarativeUI::Signals
{
public:
    /** Block i of a series begins at mFirstParamId + i × mStride. */
    struct Series
    {
        int32_t mFirstParamId = -1;
        int32_t mStride = 0;
    };

    /** One registered view: per entry, the series (index into the blocks) that holds it, or -1. */
    struct BlockTarget
    {
        DeclarativeUI::IViewControlled* mView = nullptr;
        std::vector<int32_t> mSeries;
        std::vector<bool> mInBlock;
    };

    /** Throws CException "<name>: Block size is way too big, ..." when the selector's item count
        times a stride exceeds the 32-bit range. */
    ParamBlockSelector(const std::string& name,
                       DeclarativeUI::IParameterControllerGenerator* generator, int32_t paramId,
                       std::vector<Series> blocks, bool firstItemIsNone, bool ignoreOutside);

    /** Throws CException for every fault of the node; BLOCK_IDX is never left defined. */
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** Registers the view's entries; throws for an entry in two series, or outside every series
        unless entries outside are ignored. */
    void AddTarget(const std::string& viewName, DeclarativeUI::IViewControlled& view);

    /** Re-binds every target to block index. */
    void SelectBlock(int32_t index);

    void UpdateViewFromModel(int32_t id) override;

    /** Connects "BlockUpdating" to the targets' owners that offer "UpdatingParamBlock" (the
        multi-point envelope editors). */
    void onAllGUILoaded() override;

    int32_t GetCurrentIndex() const { return mCurrentIndex; }

    int32_t GetMaxIndex() const { return mMaxIndex; }

    const std::vector<Series>& GetBlocks() const { return mBlocks; }

    const std::vector<BlockTarget>& GetTargets() const { return mTargets; }

private:
    void AddTargetsFromNode(const XmlNode* node, DeclarativeUI::SShared& shared);
    void AddChildTargets(DeclarativeUI::SmartComponent& component,
                         const std::set<std::string, std::less<>>& excluded);
    std::string RangesText();

    boost::signals2::signal<void(int)> mBlockUpdating;
    boost::signals2::signal<void()> mBlockUpdated;
    std::vector<Series> mBlocks;
    int32_t mSelectorParamId;
    int32_t mCurrentIndex = 0;
    int32_t mMaxIndex = -1;
    bool mFirstItemIsNone;
    bool mIgnoreOutsideBlockRange;
    std::vector<BlockTarget> mTargets;
};
} // namespace Kestavo::JuceKestavoLib
