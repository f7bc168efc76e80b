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

/** One series of equally sized blocks, described by one block template. */
struct BlockSeries
{
    /** The first parameter of block 0. */
    int32_t mFirstParamId = -1;
    /** Parameters per block: the id distance between the first parameters of blocks 0 and 1. */
    int32_t mStride = 0;
    /** Ids of block 0, ascending, that a paste leaves untouched. */
    std::vector<int32_t> mCopyIgnore;
    /** The same for swaps. */
    std::vector<int32_t> mSwapIgnore;
};

/** Series j of one layout pairs with series j of every other. */
using BlockLayout = std::vector<BlockSeries>;

/**
 * A "param_block_modifier" of the actions section: copies, cuts, swaps and resets numbered blocks
 * of parameters ("CopyPasteBlock", "CutPasteBlock", "SwapBlock", "ResetBlock"; indexes from 0).
 * Blocks are runs of ids found from "block-start-param" templates that hold BLOCK_IDX once;
 * "group" children replace the arithmetic by named first parameters, one layout per group, and an
 * index then selects a layout; a group whose parameters are missing or of another kind (data or
 * number) than the default block's at the same place is refused when the GUI is built. Pastes are
 * announced by "BeforePaste"/"AfterPaste" (not cuts), swaps by "BeforeSwap"/"AfterSwap". A
 * refused index is logged on "gui" and ignored, and no value goes between parameters of
 * different kinds.
 * @thread message
 */
class ParamBlockModifier : public DeclarativeUI::ISmartComponentListener,
                           public DeclarativeUI::IViewControlled,
                           public DeclarativeUI::Slots,
                           public DeclarativeUI::Signals
{
public:
    /** Controllers of the covered parameters at most (max-block × length, over every series). */
    static constexpr int64_t kMaxBoundParams = 4096;

    ParamBlockModifier(const std::string& name,
                       DeclarativeUI::IParameterControllerGenerator* generator,
                       const std::vector<int32_t>& ids, std::vector<BlockLayout> layouts);

    /** Throws CException for every fault of the node; BLOCK_IDX is never left defined. */
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    void UpdateViewFromModel(int32_t) override {}

    bool CreateSignalOnDemand(const std::string& name) override;

    void PasteBlock(int32_t source, int32_t destination, bool cut);
    void SwapBlock(int32_t left, int32_t right);
    void ResetBlock(int32_t index);

    const std::vector<BlockLayout>& GetLayouts() const { return mLayouts; }

    int32_t GetMaxIndex() const { return mMaxIndex; }

    int32_t GetBlockSize() const { return mBlockSize; }

private:
    bool CheckIndex(int32_t index) const;
    int32_t LengthOf(const BlockSeries& series) const;
    /** The layout and the block within it that an index names. */
    const BlockLayout& LayoutOf(int32_t index, int32_t& block) const;
    void Reset(int32_t id);
    /** Whether the destination holds the source's kind (data or number); logged on "gui" when
        not. */
    bool SameKind(DeclarativeUI::IParameterController& source, int32_t destination);

    std::vector<BlockLayout> mLayouts;
    bool mHasSeveralLayouts = false;
    int32_t mMaxIndex = -1;
    /** Parameters of each block the operations touch; -1: the whole stride. */
    int32_t mBlockSize = -1;
    std::unique_ptr<boost::signals2::signal<void()>> mBeforePaste;
    std::unique_ptr<boost::signals2::signal<void()>> mAfterPaste;
    std::unique_ptr<boost::signals2::signal<void()>> mBeforeSwap;
    std::unique_ptr<boost::signals2::signal<void()>> mAfterSwap;
};
} // namespace Kestavo::JuceKestavoLib
