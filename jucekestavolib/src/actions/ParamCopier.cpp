/*
 * Keeps one buffer of copied parameter values and writes it back into other blocks of the same
 * layout. Create turns the attribute list into a flat id list, and every later access goes through
 * positions in that list, computed by BlockPosition. The slots registered in the constructor are
 * the entry points: the copy slots reset mCopiedCount and then append blocks, and the paste slots
 * divide that count by the block size to know how many blocks there are. Copying must therefore
 * come before pasting. Signals tell listeners which block was copied or pasted, and a void signal
 * marks the end of a whole operation.
 */
#include "actions/ParamCopier.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Preset/IPresetManager.h"
#include "Preset/IUndoSystem.h"
#include "Utils/XMLUtils.h"
#include "actions/ActionHelpers.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kCopierPrefix = "[ParamCopier] ";

int64_t IntegerOr(const XmlNode* node, std::string_view name, DeclarativeUI::SShared& shared,
                  int64_t fallback)
{
    const XmlAttribute* attribute = FindAttribute(node, name);
    if (attribute == nullptr)
    {
        return fallback;
    }
    const double value = Detail::EvaluateAttribute(attribute, &shared.GetDoubleConstants());
    // Far outside any id range: refused by the checks of Create like any other bad count.
    return static_cast<int64_t>(std::clamp(value, -1.0e12, 1.0e12));
}
} // namespace

ParamCopier::ParamCopier(const std::string& name,
                         DeclarativeUI::IParameterControllerGenerator* generator,
                         const std::vector<int32_t>& ids, int32_t selectorCount, int32_t blockSize,
                         Options options)
    : IViewControlled(generator, ids, nullptr)
    , ISmartComponentListener(name)
    , mOptions(std::move(options))
    , mSelectorCount(selectorCount)
    , mBlockSize(blockSize)
{
    // Both factors are widened before the multiplication. Only the buffer for the chosen kind is
    // sized, with room for every block once; the other stays empty, which is why CopyAtIndex takes
    // its capacity by mIsData.
    const auto entries = static_cast<size_t>(selectorCount) * static_cast<size_t>(blockSize);
    if (mOptions.mIsData)
    {
        mData.resize(entries);
    }
    else
    {
        mValues.assign(entries, 0.0f);
    }
    RegisterSignal("CopySignal", &mCopySignal);
    RegisterSignal("PasteSignal", &mPasteSignal);
    RegisterSignal("CopySignalVoid", &mCopySignalVoid);
    RegisterSignal("PasteSignalVoid", &mPasteSignalVoid);
    // "Copy" follows the "reset" option, while "CopyAsReset" asks for defaults whatever the option
    // says.
    RegisterSlot<void()>("Copy", [this] { CopySelected(mOptions.mReset); });
    RegisterSlot<void()>("CopyAsReset", [this] { CopySelected(true); });
    RegisterSlot<void(int)>("CopyAtIndex",
                            [this](int block)
                            {
                                // CopyAtIndex appends to the buffer, so the slot empties it first;
                                // otherwise a second call would add its block behind the first
                                // one.
                                mCopiedCount = 0;
                                CopyAtIndex(block, mOptions.mReset, true);
                            });
    RegisterSlot<void(int)>("CopyAtIndexAsReset",
                            [this](int block)
                            {
                                mCopiedCount = 0;
                                CopyAtIndex(block, true, true);
                            });
    RegisterSlot<void()>("Paste", [this] { PasteAtCurrentIndex(); });
    RegisterSlot<void()>("PasteFirst", [this] { BeginPasteTransaction(); });
    RegisterSlot<void()>("PasteLast", [this] { EndPasteTransaction(); });
    // Takes a zero-based block number directly and does not consult the index parameter, unlike
    // "Paste".
    RegisterSlot<void(int)>("PasteAtIndex", [this](int block) { PasteAtIndex(block, true); });
}

std::unique_ptr<DeclarativeUI::ISmartComponentListener>
ParamCopier::Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes attributes =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    const std::vector<int32_t>& listed = attributes.mIds;
    const int64_t selectors = IntegerOr(node, "selectors_count", shared, 0);
    // The list holds the S selectors, the first and last parameter of block 0, and the index
    // parameter. Four blocks therefore need 7 entries.
    if (static_cast<int64_t>(listed.size()) != selectors + 3)
    {
        KESTAVO_THROW(std::string(kCopierPrefix) +
                      "invalid number of parameters :" + std::to_string(listed.size()));
    }
    const auto count = static_cast<size_t>(selectors);
    const int64_t first = listed[count];
    // Both ends belong to the block: first 100 and last 103 give a size of 4. A last id before the
    // first gives a size below 1, which is refused further down.
    const int64_t blockSize = static_cast<int64_t>(listed[count + 1]) - first + 1;
    const int64_t jump = IntegerOr(node, "jump", shared, 0);
    if (selectors < 1 || blockSize < 1 || jump < 0)
    {
        KESTAVO_THROW(std::string(kCopierPrefix) + name +
                      ": needs at least one block of one parameter (" + std::to_string(selectors) +
                      " blocks of " + std::to_string(blockSize) + ", jump " + std::to_string(jump) +
                      ")");
    }
    if (selectors * blockSize > kMaxParams)
    {
        KESTAVO_THROW(std::string(kCopierPrefix) + name + ": " + std::to_string(selectors) +
                      " blocks of " + std::to_string(blockSize) + " parameters exceed " +
                      std::to_string(kMaxParams));
    }
    // Blocks start blockSize + jump ids apart. With first 100, size 4, jump 2 and 3 blocks they
    // start at 100, 106 and 112, and lastId is 100 + 2 * 6 + 3 = 115. The clamped jump and the
    // limit on parameters keep this product well inside 64 bits, so the range check below sees the
    // true value.
    const int64_t lastId = first + (selectors - 1) * (blockSize + jump) + blockSize - 1;
    if (first < 0 || lastId > std::numeric_limits<int32_t>::max())
    {
        KESTAVO_THROW(std::string(kCopierPrefix) + name +
                      ": block parameters outside the id range");
    }
    // The order built here is what BlockPosition and IndexController rely on: selectors, then
    // block after block, then the index parameter last.
    std::vector<int32_t> ids(listed.begin(), listed.begin() + selectors);
    for (int64_t b = 0; b < selectors; ++b)
    {
        for (int64_t k = 0; k < blockSize; ++k)
        {
            ids.push_back(static_cast<int32_t>(first + b * (blockSize + jump) + k));
        }
    }
    ids.push_back(listed.back());
    Options options;
    options.mIsData = ActionHelpers::IsOne(node, "is_data", shared);
    options.mReset = ActionHelpers::IsOne(node, "reset", shared);
    options.mPasteInSelected = ActionHelpers::IsOne(node, "paste-in-selected", shared);
    options.mNotEmpty = ActionHelpers::IsOne(node, "not-empty", shared);
    if (const XmlAttribute* transaction = FindAttribute(node, "transaction_name"))
    {
        options.mTransactionName = shared.ResolveConstant(AttributeText(transaction));
    }
    return std::make_unique<ParamCopier>(name, shared.GetParameterControllerGenerator(), ids,
                                         static_cast<int32_t>(selectors),
                                         static_cast<int32_t>(blockSize), std::move(options));
}

// With 4 selectors and blocks of 3, parameter 1 of block 2 sits at 4 + 2 * 3 + 1 = 11. Callers
// keep both arguments in range, as nothing is checked here.
size_t ParamCopier::BlockPosition(int32_t block, int32_t k) const
{
    return static_cast<size_t>(mSelectorCount) +
           static_cast<size_t>(block) * static_cast<size_t>(mBlockSize) + static_cast<size_t>(k);
}

// The index parameter is the last bound entry. Callers first test that its controller is not null.
DeclarativeUI::IParameterController& ParamCopier::IndexController()
{
    return GetControllerChecked(GetEntryCount() - 1);
}

// Appends at mCopiedCount, which counts parameters, not blocks. Callers that want a fresh buffer
// set it to 0 beforehand.
bool ParamCopier::CopyAtIndex(int32_t block, bool asDefaults, bool emitVoid)
{
    if (block < 0 || block >= mSelectorCount)
    {
        CLog::Log("gui", LogLevel::Error, kCopierPrefix, GetListenerName(), ": no block ", block,
                  " to copy");
        return false;
    }
    const auto capacity = static_cast<int32_t>(mOptions.mIsData ? mData.size() : mValues.size());
    // A block is copied whole or not at all: the entries of a block that fails part-way are
    // taken back, so the blocks after it keep their places in the buffer.
    const int32_t before = mCopiedCount;
    const auto fail = [this, before]
    {
        mCopiedCount = before;
        return false;
    };
    for (int32_t k = 0; k < mBlockSize; ++k)
    {
        const size_t position = BlockPosition(block, k);
        // The capacity test matters to callers that append repeatedly without emptying the buffer,
        // since it has room for S blocks in total.
        if (GetEntry(position).mController == nullptr || mCopiedCount >= capacity)
        {
            return fail();
        }
        DeclarativeUI::IParameterController& controller = GetControllerChecked(position);
        if (mOptions.mIsData)
        {
            if (!controller.IsData())
            {
                return fail();
            }
            size_t size = 0;
            const uint8_t* bytes = controller.GetData(size);
            // The limit is smaller than a data slot, so the copy below cannot run past the slot's
            // end.
            if (size > kMaxDataSize)
            {
                CLog::Log("parameters", LogLevel::Error,
                          "[Param Copier] : param data is bigger than max allowed : ", size);
                return fail();
            }
            DataSlot& slot = mData[static_cast<size_t>(mCopiedCount)];
            // Clears what an earlier, longer value left behind. A null or empty value is kept as a
            // slot of length 0 and still takes its place in the buffer.
            slot.mBytes.fill(0);
            if (bytes != nullptr && size > 0)
            {
                std::memcpy(slot.mBytes.data(), bytes, size);
            }
            slot.mLength = static_cast<int32_t>(size);
        }
        else
        {
            if (controller.IsData())
            {
                return fail();
            }
            // A parameter that does not allow a reset contributes its current value even when
            // defaults are asked for. Data parameters, handled above, ignore `asDefaults`.
            mValues[static_cast<size_t>(mCopiedCount)] = asDefaults && controller.AllowsReset()
                                                             ? controller.GetDefaultValue()
                                                             : controller.GetValue();
        }
        ++mCopiedCount;
    }
    mCopySignal(block);
    if (emitVoid)
    {
        mCopySignalVoid();
    }
    return true;
}

// Selected blocks land in the buffer in ascending order without gaps: with blocks 1 and 3
// selected, block 3 becomes buffer block 1. With nothing selected the buffer ends up empty, and
// the void signal is still sent.
void ParamCopier::CopySelected(bool asDefaults)
{
    mCopiedCount = 0;
    for (int32_t b = 0; b < mSelectorCount; ++b)
    {
        const auto& entry = GetEntry(static_cast<size_t>(b));
        if (entry.mController != nullptr && entry.mController->GetValue() == 1.0f)
        {
            // Passes false so that the void signal goes out once after the loop instead of once
            // per block. A block that fails is left out and the loop goes on.
            CopyAtIndex(b, asDefaults, false);
        }
    }
    mCopySignalVoid();
}

void ParamCopier::PasteAtIndex(int32_t start, bool emitVoid)
{
    if (!mOptions.mPasteInSelected && (start < 0 || start >= mSelectorCount))
    {
        CLog::Log("gui", LogLevel::Error, kCopierPrefix, GetListenerName(), ": no block ", start,
                  " to paste at");
        return;
    }
    // With blocks of 3, a count of 6 means two blocks. Pasting them at block 3 of 4 writes buffer
    // block 0 there and drops the second, because the loop ends at the last block.
    const int32_t copiedBlocks = mCopiedCount / mBlockSize;
    for (int32_t b = 0; b < mSelectorCount; ++b)
    {
        int32_t source = 0;
        if (mOptions.mPasteInSelected)
        {
            const auto& selector = GetEntry(static_cast<size_t>(b));
            // Any value other than 0 selects a block for pasting, whereas copying asks for exactly
            // 1. `source` stays 0 in this mode and `start` has no effect.
            if (copiedBlocks < 1 || selector.mController == nullptr ||
                selector.mController->GetValue() == 0.0f)
            {
                continue;
            }
        }
        else
        {
            if (b < start)
            {
                continue;
            }
            // An empty buffer makes this true at b == start, so nothing is written.
            if (b >= start + copiedBlocks)
            {
                break;
            }
            source = b - start;
        }
        for (int32_t k = 0; k < mBlockSize; ++k)
        {
            const auto& entry = GetEntry(BlockPosition(b, k));
            if (entry.mController == nullptr)
            {
                // An unbound parameter is passed over; the others still read their own place in
                // the buffer.
                continue;
            }
            const size_t from = static_cast<size_t>(source) * static_cast<size_t>(mBlockSize) +
                                static_cast<size_t>(k);
            if (mOptions.mIsData)
            {
                const DataSlot& slot = mData[from];
                SetValueFromData(entry.mParamId, slot.mBytes.data(),
                                 static_cast<size_t>(slot.mLength), true);
            }
            else
            {
                SetValue(entry.mParamId, mValues[from], true);
            }
        }
        mPasteSignal(b);
    }
    if (emitVoid)
    {
        mPasteSignalVoid();
    }
}

void ParamCopier::PasteAtCurrentIndex()
{
    if (mCopiedCount < mBlockSize || GetEntry(GetEntryCount() - 1).mController == nullptr)
    {
        return;
    }
    // Item 3 means block 2 when item 0 stands for no block, and block 3 with "not-empty".
    const int32_t start =
        static_cast<int32_t>(IndexController().GetItemIndex()) - (mOptions.mNotEmpty ? 0 : 1);
    // Without "not-empty" the index parameter's first item means no block: nothing is pasted.
    if (start < 0 && !mOptions.mPasteInSelected)
    {
        return;
    }
    // The void signal is held back here and sent by the next line, so listeners hear it once.
    PasteAtIndex(start, false);
    mPasteSignalVoid();
}

// Null when the generator, the preset manager or the undo system is absent. Both callers then
// paste without an undo step.
IUndoSystem* ParamCopier::UndoSystem() const
{
    DeclarativeUI::IParameterControllerGenerator* generator = GetGenerator();
    IPresetManager* presets = generator != nullptr ? generator->GetPresetManager() : nullptr;
    return presets != nullptr ? presets->GetUndoManager() : nullptr;
}

// The transaction is opened before the paste so that the paste falls inside it. It stays open on
// return, and EndPasteTransaction closes it.
void ParamCopier::BeginPasteTransaction()
{
    if (IUndoSystem* undo = UndoSystem())
    {
        std::string name = mOptions.mTransactionName;
        if (name.empty())
        {
            name = GetListenerName();
        }
        else if (const size_t at = name.find('@'); at != std::string::npos)
        {
            const size_t item = GetEntry(GetEntryCount() - 1).mController != nullptr
                                    ? IndexController().GetItemIndex()
                                    : 0;
            // Replaces the first '@' with the one-based block number. Block 2 is item 3 without
            // "not-empty" and item 2 with it, and both give "3".
            name.replace(at, 1, std::to_string(item + (mOptions.mNotEmpty ? 1 : 0)));
        }
        undo->BeginTransaction(name, true);
    }
    PasteAtCurrentIndex();
}

// Pastes once more before closing, so this last paste still belongs to the open undo step.
void ParamCopier::EndPasteTransaction()
{
    PasteAtCurrentIndex();
    if (IUndoSystem* undo = UndoSystem())
    {
        undo->EndTransaction(false);
    }
}
} // namespace Kestavo::JuceKestavoLib
