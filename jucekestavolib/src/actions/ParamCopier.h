#pragma once

#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/Signals/Slots.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "xml_tools.h"

#include <array>
#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
class IUndoSystem;

namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * A "param_copier" of the actions section: S equally sized blocks of N parameters, each with a
 * selector parameter, and an index parameter. It copies blocks into its buffer (normalized
 * values, defaults, or data bytes) and pastes the buffer at a block, at the index parameter's
 * block or into every selected block; "PasteFirst" ... "PasteLast" make one undo step.
 *
 * Bound positions: the S selectors, block 0's N parameters, block 1's ..., then the index
 * parameter; parameter k of block b sits at S + b * N + k. @thread message
 */
class ParamCopier : public DeclarativeUI::IViewControlled,
                    public DeclarativeUI::ISmartComponentListener,
                    public DeclarativeUI::Signals,
                    public DeclarativeUI::Slots
{
public:
    /** The most block parameters (S x N) one copier binds. */
    static constexpr int64_t kMaxParams = 4096;
    /** The largest data value a block copy takes. */
    static constexpr size_t kMaxDataSize = 1280;
    /** The size of one data slot of the buffer. */
    static constexpr size_t kDataSlotSize = 5120;

    struct Options
    {
        bool mIsData = false;
        bool mReset = false;
        bool mPasteInSelected = false;
        bool mNotEmpty = false;
        std::string mTransactionName;
    };

    ParamCopier(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                const std::vector<int32_t>& ids, int32_t selectorCount, int32_t blockSize,
                Options options);

    /** Throws CException for a parameter list of other than S + 3 entries, for S or N below 1
        and for S x N above kMaxParams. */
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** Copies block b after what the buffer holds, whole or not at all; false (no "CopySignal",
        nothing of the block kept) when a parameter has the wrong kind, a data value is too
        long, or b is no block. */
    bool CopyAtIndex(int32_t block, bool asDefaults, bool emitVoid);

    /** Empties the buffer, then copies every block whose selector is exactly 1. */
    void CopySelected(bool asDefaults);

    /** Writes the buffer's whole blocks into the blocks from `start` on (or, pasting in
        selected, buffer block 0 into every selected block). */
    void PasteAtIndex(int32_t start, bool emitVoid);

    /** PasteAtIndex at the index parameter's block, when a whole block is copied. */
    void PasteAtCurrentIndex();

    /** Opens the undo step (see the class comment), then pastes. */
    void BeginPasteTransaction();

    /** Pastes, then closes the undo step. */
    void EndPasteTransaction();

    void UpdateViewFromModel(int32_t /*id*/) override {}

    int32_t GetCopiedCount() const { return mCopiedCount; }

    int32_t GetSelectorCount() const { return mSelectorCount; }

    int32_t GetBlockSize() const { return mBlockSize; }

private:
    struct DataSlot
    {
        std::array<uint8_t, kDataSlotSize> mBytes{};
        int32_t mLength = 0;
    };

    size_t BlockPosition(int32_t block, int32_t k) const;
    DeclarativeUI::IParameterController& IndexController();
    IUndoSystem* UndoSystem() const;

    Options mOptions;
    int32_t mSelectorCount;
    int32_t mBlockSize;
    std::vector<float> mValues;
    std::vector<DataSlot> mData;
    int32_t mCopiedCount = 0;
    boost::signals2::signal<void(int)> mCopySignal;
    boost::signals2::signal<void(int)> mPasteSignal;
    boost::signals2::signal<void()> mCopySignalVoid;
    boost::signals2::signal<void()> mPasteSignalVoid;
};
} // namespace Kestavo::JuceKestavoLib
