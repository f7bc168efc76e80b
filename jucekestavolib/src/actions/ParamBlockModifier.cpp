/*
 * Copies, cuts, swaps and resets whole blocks of parameters, where a block is a run of consecutive
 * ids in one or more series. Create turns the XML into layouts: either one layout whose blocks
 * repeat at a fixed stride, or several groups that each give their own first ids. It checks
 * ranges, kinds and the total count before binding the ids. At run time the slots take block
 * indices, CheckIndex rejects bad ones, and LayoutOf turns an index into a layout and a block
 * number. From these each operation computes ids as first id + block * stride + offset. Ignore
 * lists are kept as block 0 ids, so one list serves every block of its series.
 */
#include "actions/ParamBlockModifier.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "DeclarativeUI/core/SShared.h"
#include "StringTools.h"
#include "Utils/XMLUtils.h"
#include "actions/ActionHelpers.h"
#include "actions/ParamBlockTemplate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::IParameterController;

namespace
{

// Binary search, so the list must be ascending. ReadIgnoreList sorts it, and AddGroup adds the
// same shift to every entry, which keeps the order. An empty list ignores nothing.
bool Contains(const std::vector<int32_t>& sorted, int32_t key)
{
    return std::binary_search(sorted.begin(), sorted.end(), key);
}

const char* KindName(bool data)
{
    return data ? "a data parameter" : "a number";
}

/**
 * A group's blocks stand for the default block 0 of each series: every parameter a group binds
 * must exist and be of the kind (data or number) of the default block's parameter at the same
 * place, or a paste between groups would write one kind into the other or reach parameters past
 * the group's block. Throws CException naming the group.
 */
void CheckGroupBlocks(const std::string& name,
                      DeclarativeUI::IParameterControllerGenerator& generator,
                      const BlockLayout& defaults, const std::vector<BlockLayout>& groups,
                      int32_t blockSize)
{
    // A null controller counts as a number, so it only clashes with a data parameter on the other
    // side.
    const auto isData = [&generator](int32_t id)
    {
        const std::unique_ptr<IParameterController> controller =
            generator.CreateParameterController(static_cast<uint32_t>(id));
        return controller != nullptr && controller->IsData();
    };
    for (size_t g = 0; g < groups.size(); ++g)
    {
        const std::string group = name + ": group " + std::to_string(g + 1);
        for (size_t j = 0; j < groups[g].size() && j < defaults.size(); ++j)
        {
            const BlockSeries& series = groups[g][j];
            const BlockSeries& model = defaults[j];
            // Without a block-size (-1) the whole stride is compared. A block-size of 0 leaves
            // nothing to compare.
            const int64_t length = blockSize >= 0 ? blockSize : model.mStride;
            for (int64_t k = 0; k < length; ++k)
            {
                // Added in 64 bits, so a first id near the int32 limit can't wrap before the
                // comparison with kMaxId.
                const int64_t id = int64_t{series.mFirstParamId} + k;
                const int64_t reference = int64_t{model.mFirstParamId} + k;
                // The range test comes first, so an id above kMaxId is never narrowed and looked
                // up.
                if (id > ActionHelpers::kMaxId ||
                    !generator.ParameterExists(static_cast<uint32_t>(id)))
                {
                    KESTAVO_THROW(group + " reaches past its block: its series " +
                                  std::to_string(j + 1) + " needs " + std::to_string(length) +
                                  " parameters from " + std::to_string(series.mFirstParamId) +
                                  " and there is no parameter " + std::to_string(id));
                }
                // The default block may have gaps. With no parameter at this place there is no
                // kind to compare, so only the group's own id had to exist.
                if (!generator.ParameterExists(static_cast<uint32_t>(reference)))
                {
                    continue;
                }
                const bool data = isData(static_cast<int32_t>(id));
                const bool expected = isData(static_cast<int32_t>(reference));
                if (data != expected)
                {
                    KESTAVO_THROW(group + ": parameter " + std::to_string(id) + " is " +
                                  KindName(data) + " where its block's parameter " +
                                  std::to_string(reference) + " is " + KindName(expected));
                }
            }
        }
    }
}

// Everything Create reads before it builds the modifier.
struct ModifierReading
{
    // Held by reference: the reading must not outlive Create's arguments. Create keeps it as a
    // local and copies out of it what the modifier needs.
    const std::string& mName;
    DeclarativeUI::SShared& mShared;
    const XmlNode* mStyle = nullptr;
    char mFirstIndex = '1';
    char mSecondIndex = '2';
    // Has to be set before the first AddBlockSeries call, which passes its negation on to
    // ResolveBlockTemplate.
    bool mHasBlockSize = false;
    // Runs parallel to mDefault: entry i is the text that series i was resolved from.
    // ReadIgnoreList depends on this to go from a template to its series.
    std::vector<std::string> mTemplates;
    BlockLayout mDefault;

    // Resolves the template for two neighbouring indices and takes the difference of the ids as
    // the stride. If they give 100 and 110, the series starts at 100 with stride 10, and block 3
    // starts at 130.
    void AddBlockSeries(const std::string& text)
    {
        const BlockTemplateIds ids =
            ResolveBlockTemplate(mName, "param_block_modifier", mShared, text, mFirstIndex,
                                 mSecondIndex, !mHasBlockSize);
        BlockSeries series;
        series.mFirstParamId = ids.mFirst;
        series.mStride = ids.mSecond - ids.mFirst;
        mDefault.push_back(series);
        mTemplates.push_back(text);
    }

    // Attaches an ignore list to the series whose template it names, so that series must already
    // have been added: in the XML a block element has to come before the lists that refer to it. A
    // second list of the same sort for the same template replaces the first one.
    void ReadIgnoreList(const XmlNode* node, bool copy)
    {
        const std::string text = mShared.SubstituteConstantsTolerant(
            ReadRequiredAttribute("block-start-param", node, nullptr, ""));
        size_t found = mTemplates.size();
        for (size_t i = 0; i < mTemplates.size(); ++i)
        {
            // Matches the template as written or with its constants substituted. The first match
            // wins, so when two series share the same template the list goes to the earlier one.
            if (mTemplates[i] == text || mShared.SubstituteConstantsTolerant(mTemplates[i]) == text)
            {
                found = i;
                break;
            }
        }
        if (found == mTemplates.size())
        {
            KESTAVO_THROW(text + " is not a valid param name");
        }
        std::vector<int32_t> list;
        {
            // The names are resolved while the macro stands for the first block index, which gives
            // block 0 ids. PasteBlock and SwapBlock rely on that: they look up first id + offset,
            // without the block.
            ScopedBlockIndex macro(mShared, mFirstIndex);
            for (const XmlNode* child = node->first_node(); child != nullptr;
                 child = child->next_sibling())
            {
                if (child->type() == rapidxml::node_element &&
                    ActionHelpers::TagOf(child) == "multiple_params")
                {
                    const std::string param =
                        mShared.GetRequiredAttribute("param", child, nullptr, "");
                    list.push_back(ResolveBlockParam(mName, mShared, param));
                }
            }
        }
        // A list element without any multiple_params child is an error, not an empty list.
        if (list.empty())
        {
            KESTAVO_THROW(
                std::string("No parameters found to add to the list of parameters to ignore"));
        }
        // Needed by the binary search in Contains.
        std::sort(list.begin(), list.end());
        BlockSeries& series = mDefault[found];
        (copy ? series.mCopyIgnore : series.mSwapIgnore) = std::move(list);
    }

    // Builds one group's layout from its numbered first-param-block attributes, the n-th one
    // standing for the n-th default series. Stride and ignore lists are taken from the default
    // series, so all of these must be complete before the first group is read.
    BlockLayout AddGroup(const XmlNode* group, size_t number)
    {
        BlockLayout layout;
        for (size_t n = 1;; ++n)
        {
            const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(
                "first-param-block-" + std::to_string(n), group, mStyle);
            const std::string text =
                attribute != nullptr ? mShared.SubstituteConstants(AttributeText(attribute)) : "";
            // Numbering ends at the first missing or empty attribute. With 1 and 3 given but not
            // 2, only the first counts, and the size check below then rejects the group if there
            // is more than one default series.
            if (text.empty())
            {
                break;
            }
            if (n > mDefault.size())
            {
                // Counted on for the message below; never indexes past the default series.
                layout.push_back({});
                continue;
            }
            BlockSeries series = mDefault[n - 1];
            const int32_t first = ResolveBlockParam(mName, mShared, text);
            // Ignored ids move with the block. If the default series starts at 100 and ignores
            // 103, a group starting at 250 gets a shift of 150 and ignores 253, the same offset of
            // 3.
            const int64_t shift = static_cast<int64_t>(first) - series.mFirstParamId;
            series.mFirstParamId = first;
            for (std::vector<int32_t>* list : {&series.mCopyIgnore, &series.mSwapIgnore})
            {
                for (int32_t& id : *list)
                {
                    // The shift may be negative, so both ends of the id range are tested before
                    // narrowing back to int32.
                    const int64_t shifted = id + shift;
                    if (shifted < 0 || shifted > ActionHelpers::kMaxId)
                    {
                        KESTAVO_THROW(mName + ": group " + std::to_string(number) +
                                      " moves an ignored parameter out of the id range");
                    }
                    id = static_cast<int32_t>(shifted);
                }
            }
            layout.push_back(std::move(series));
        }
        if (layout.size() != mDefault.size())
        {
            KESTAVO_THROW(mName + ": group " + std::to_string(number) + " gives " +
                          std::to_string(layout.size()) + " first parameters for " +
                          std::to_string(mDefault.size()) + " block series");
        }
        return layout;
    }
};
} // namespace

// mHasSeveralLayouts is computed from the member, since the parameter has been moved from by then.
// This needs mLayouts to be declared before it in the class, because members are initialised in
// declaration order.
ParamBlockModifier::ParamBlockModifier(const std::string& name,
                                       DeclarativeUI::IParameterControllerGenerator* generator,
                                       const std::vector<int32_t>& ids,
                                       std::vector<BlockLayout> layouts)
    : ISmartComponentListener(name)
    , IViewControlled(generator, ids, nullptr)
    , mLayouts(std::move(layouts))
    , mHasSeveralLayouts(mLayouts.size() > 1)
{
    RegisterSlot<void(int)>("ResetBlock", [this](int index) { ResetBlock(index); });
    RegisterSlot<void(int, int)>("CopyPasteBlock", [this](int source, int destination)
                                 { PasteBlock(source, destination, false); });
    RegisterSlot<void(int, int)>("CutPasteBlock", [this](int source, int destination)
                                 { PasteBlock(source, destination, true); });
    RegisterSlot<void(int, int)>("SwapBlock",
                                 [this](int left, int right) { SwapBlock(left, right); });
}

// Makes one of the four notification signals when it is first asked for. Returns false for an
// unknown name and also for a signal that already exists, which is left in place with its
// connections.
bool ParamBlockModifier::CreateSignalOnDemand(const std::string& name)
{
    std::unique_ptr<boost::signals2::signal<void()>>* holder = nullptr;
    if (name == "BeforePaste")
    {
        holder = &mBeforePaste;
    }
    else if (name == "AfterPaste")
    {
        holder = &mAfterPaste;
    }
    else if (name == "BeforeSwap")
    {
        holder = &mBeforeSwap;
    }
    else if (name == "AfterSwap")
    {
        holder = &mAfterSwap;
    }
    if (holder == nullptr || *holder != nullptr)
    {
        return false;
    }
    *holder = std::make_unique<boost::signals2::signal<void()>>();
    // Only a raw pointer is registered; the member unique_ptr keeps the ownership, so it must not
    // be reset while the registration is in use.
    RegisterSignal(name, holder->get());
    return true;
}

// The order of reading matters: style and indices first, then block-size, then the block series
// with their ignore lists, and last the groups, which copy the finished series. Apart from the
// generator and layouts passed to the constructor, the index limit and block size are set on the
// modifier afterwards.
std::unique_ptr<DeclarativeUI::ISmartComponentListener>
ParamBlockModifier::Create(const XmlNode* node, const std::string& name,
                           DeclarativeUI::SShared& shared)
{
    const DoubleConstantMap& constants = shared.GetDoubleConstants();
    ModifierReading reading{name, shared, nullptr, '1', '2', false, {}, {}};
    reading.mStyle = shared.GetPredefinedStyle(node);
    const int32_t startValue = ReadOptionalNumberAttribute<int32_t>(
        "start-value", node, nullptr, 1, std::numeric_limits<int32_t>::max(), &constants);
    if (startValue < 0)
    {
        KESTAVO_THROW(name + ": invalid start value.");
    }
    const bool alphabetical =
        ReadBoolAttribute("use-alphabetical-index", node, nullptr, false, constants);
    // Both indices have to be single digits. A start value of 8 gives '8' and '9', while 9 would
    // make the second index the character after '9'. Alphabetical mode uses 'A' and 'B' whatever
    // the start value is.
    if (!alphabetical && startValue > 8)
    {
        KESTAVO_THROW(name + ": can't have a start value greater than 8 (the code needs to be "
                             "changed).");
    }
    reading.mFirstIndex = alphabetical ? 'A' : static_cast<char>('0' + startValue);
    reading.mSecondIndex = alphabetical ? 'B' : static_cast<char>('0' + startValue + 1);

    // -1 means no block-size was given, and the length of a block is then its stride. 0 is a valid
    // size and gives blocks without parameters.
    int32_t blockSize = -1;
    if (const XmlAttribute* size = GetAttributeFromNodeOrStyle("block-size", node, reading.mStyle))
    {
        const double value = std::trunc(shared.EvaluateExpression(AttributeText(size)));
        // Written as a negated range so that NaN, for which every comparison is false, is rejected
        // too. Truncation comes first: 3.9 becomes 3, and -0.5 becomes a zero and passes.
        if (!(value >= 0.0 && value <= static_cast<double>(ActionHelpers::kMaxId)))
        {
            KESTAVO_THROW(name + ": param_block_modifier block-size is out of range");
        }
        blockSize = static_cast<int32_t>(value);
        reading.mHasBlockSize = true;
    }

    for (const XmlAttribute* attribute = node->first_attribute("block-start-param");
         attribute != nullptr; attribute = attribute->next_attribute("block-start-param"))
    {
        std::vector<std::string> pieces;
        const std::string text = AttributeText(attribute);
        // Split by hand: an empty piece between commas is a template (without the macro).
        size_t begin = 0;
        // "a,,b" gives three pieces with an empty one in the middle. A trailing comma adds none,
        // since the loop ends once begin reaches the end of the text, and an empty attribute gives
        // no piece at all.
        while (begin < text.size())
        {
            const size_t comma = text.find(',', begin);
            const size_t end = comma == std::string::npos ? text.size() : comma;
            pieces.push_back(text.substr(begin, end - begin));
            begin = end + 1;
        }
        for (const std::string& piece : pieces)
        {
            reading.AddBlockSeries(piece);
        }
    }
    // Children are handled in document order, after all the attribute templates. Series from block
    // elements therefore come after those from attributes, and this order decides which
    // first-param-block number of a group belongs to which series.
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (child->type() != rapidxml::node_element)
        {
            continue;
        }
        const std::string tag = ActionHelpers::TagOf(child);
        if (tag == "block")
        {
            const XmlAttribute* attribute = FindAttribute(child, "block-start-param");
            if (attribute == nullptr)
            {
                ThrowRequiredAttribute("block-start-param", name);
            }
            reading.AddBlockSeries(AttributeText(attribute));
        }
        else if (tag == "copy_ignore" || tag == "swap_ignore")
        {
            reading.ReadIgnoreList(child, tag == "copy_ignore");
        }
    }
    if (reading.mDefault.empty())
    {
        KESTAVO_THROW(name + ": param_block_modifier needs at least one block-start-param "
                             "attribute.");
    }
    const int32_t maxBlock = ReadRequiredNumberAttribute<int32_t>(
        "max-block", node, nullptr, "", std::numeric_limits<int32_t>::max(), &constants);

    std::vector<BlockLayout> layouts;
    // Each group becomes one layout, in the order the callback receives them. The number passed to
    // AddGroup starts at 1 and is used in its error messages.
    DeclarativeUI::BuildArrayNodesWithCallback(
        node, shared,
        [&](const XmlNode* child)
        {
            if (child->type() == rapidxml::node_element && ActionHelpers::TagOf(child) == "group")
            {
                layouts.push_back(reading.AddGroup(child, layouts.size() + 1));
            }
        },
        0);
    if (blockSize >= 0)
    {
        for (const BlockSeries& series : reading.mDefault)
        {
            // A block longer than its stride would run into the next one: with stride 10 and
            // block-size 12, the last two parameters of block 0 would be the first two of block 1.
            // Checking the defaults covers the groups, which copy their strides.
            if (series.mStride < blockSize)
            {
                KESTAVO_THROW(name + ": param_block_modifier block-size is greater than the "
                                     "size of the block");
            }
        }
    }

    DeclarativeUI::IParameterControllerGenerator* generator =
        shared.GetParameterControllerGenerator();
    if (!layouts.empty() && generator != nullptr)
    {
        CheckGroupBlocks(name, *generator, reading.mDefault, layouts, blockSize);
    }
    // Without groups the default series form the one layout, repeated max-block times. A single
    // group is also treated this way: it replaces the defaults and repeats from its own first ids.
    if (layouts.empty())
    {
        layouts.push_back(reading.mDefault);
    }
    // Counted before anything is made: a large max-block would otherwise make millions.
    const bool several = layouts.size() > 1;
    const auto length = [&](const BlockSeries& series)
    { return static_cast<int64_t>(blockSize >= 0 ? blockSize : series.mStride); };
    int64_t total = 0;
    int64_t highest = 0;
    for (const BlockLayout& layout : layouts)
    {
        for (const BlockSeries& series : layout)
        {
            const int64_t blocks = several ? 1 : std::max<int64_t>(maxBlock, 0);
            total += blocks * length(series);
            if (blocks > 0 && length(series) > 0)
            {
                // The last id of the last block. First id 100, stride 10, max-block 4 and
                // block-size 3 give 100 + 30 + 2 = 132, and add 4 * 3 = 12 to the total. Empty
                // series are left out, as they bind no id.
                highest = std::max(highest, series.mFirstParamId + (blocks - 1) * series.mStride +
                                                length(series) - 1);
            }
        }
        if (total > kMaxBoundParams)
        {
            break;
        }
    }
    if (total > kMaxBoundParams)
    {
        KESTAVO_THROW(name + ": param_block_modifier would bind more than " +
                      std::to_string(kMaxBoundParams) +
                      " parameters (max-block times the block length, over every series)");
    }
    // Must precede the loop below, which narrows each id to int32.
    if (highest > ActionHelpers::kMaxId)
    {
        KESTAVO_THROW(name + ": param_block_modifier blocks reach past the last parameter id");
    }
    // Lists every id of every reachable block, ignored ones included, since a reset or a cut
    // touches those as well.
    std::vector<int32_t> ids;
    ids.reserve(static_cast<size_t>(total));
    for (const BlockLayout& layout : layouts)
    {
        for (const BlockSeries& series : layout)
        {
            const int32_t blocks = several ? 1 : std::max(maxBlock, 0);
            for (int32_t j = 0; j < blocks; ++j)
            {
                for (int64_t k = 0; k < length(series); ++k)
                {
                    ids.push_back(
                        static_cast<int32_t>(series.mFirstParamId + j * series.mStride + k));
                }
            }
        }
    }
    // Taken now because the layouts are moved into the modifier in the next statement.
    const size_t layoutCount = layouts.size();
    auto modifier = std::make_unique<ParamBlockModifier>(
        name, shared.GetParameterControllerGenerator(), ids, std::move(layouts));
    if (maxBlock > 0)
    {
        // The limit is inclusive. With three groups and max-block 8 it ends up at 2, so LayoutOf
        // can't be asked for a fourth layout; with max-block 2 it is 1 and the third group can't
        // be reached.
        modifier->mMaxIndex = maxBlock - 1;
        if (several)
        {
            // An index past the groups names no layout.
            modifier->mMaxIndex =
                std::min<int32_t>(modifier->mMaxIndex, static_cast<int32_t>(layoutCount) - 1);
        }
    }
    modifier->mBlockSize = blockSize;
    return modifier;
}

// The slots must call this before LayoutOf, which indexes the layouts without a check of its own.
bool ParamBlockModifier::CheckIndex(int32_t index) const
{
    return index >= 0 && index <= mMaxIndex;
}

int32_t ParamBlockModifier::LengthOf(const BlockSeries& series) const
{
    return mBlockSize >= 0 ? mBlockSize : series.mStride;
}

// With several layouts the index selects the layout and the block is 0; otherwise the index is the
// block within the one layout. Index 2 thus means either the third group or the ids starting at
// first id + 2 * stride. The reference points into mLayouts.
const BlockLayout& ParamBlockModifier::LayoutOf(int32_t index, int32_t& block) const
{
    if (mHasSeveralLayouts)
    {
        block = 0;
        return mLayouts[static_cast<size_t>(index)];
    }
    block = index;
    return mLayouts.front();
}

// Keeps data and numbers from being written into each other. On a mismatch it logs and returns
// false, and the callers then skip this one parameter and carry on with the rest of the block.
bool ParamBlockModifier::SameKind(IParameterController& source, int32_t destination)
{
    if (source.IsData() == GetController(destination).IsData())
    {
        return true;
    }
    CLog::Log("gui", LogLevel::Error, GetListenerName(), ": parameter ", source.GetParamId(),
              " and parameter ", destination,
              " are of different kinds (data and number): no value goes between them");
    return false;
}

// Parameters that don't allow a reset keep their value. A data parameter is reset by writing null
// data of size 0, a number by writing its default value.
void ParamBlockModifier::Reset(int32_t id)
{
    IParameterController& controller = GetController(id);
    if (!controller.AllowsReset())
    {
        return;
    }
    if (controller.IsData())
    {
        SetValueFromData(id, nullptr, 0, true);
    }
    else
    {
        SetValue(id, controller.GetDefaultValue(), true);
    }
}

// Serves both slots. A copy is framed by the BeforePaste and AfterPaste signals, a cut sends
// neither and resets the source parameters as it goes. Both indices are checked before anything is
// sent or written, so a rejected call changes nothing.
void ParamBlockModifier::PasteBlock(int32_t source, int32_t destination, bool cut)
{
    for (const int32_t index : {source, destination})
    {
        if (!CheckIndex(index))
        {
            CLog::Log("gui", LogLevel::Error, "Bad index: ", index,
                      " whereas mMaxIndex=", mMaxIndex);
            return;
        }
    }
    if (source == destination)
    {
        CLog::Log("gui", LogLevel::Error, "inSrcIdx: ", source,
                  "must be different than inDestIdx:", destination);
        return;
    }
    if (!cut)
    {
        Emit(mBeforePaste);
    }
    int32_t sourceBlock = 0;
    int32_t destinationBlock = 0;
    const BlockLayout& from = LayoutOf(source, sourceBlock);
    const BlockLayout& to = LayoutOf(destination, destinationBlock);
    for (size_t j = 0; j < from.size() && j < to.size(); ++j)
    {
        const BlockSeries& g = from[j];
        const BlockSeries& h = to[j];
        for (int32_t k = 0; k < LengthOf(g); ++k)
        {
            // With first id 100 and stride 10, pasting block 1 to block 3 sends offset 4 from 114
            // to 134. The ignore test below looks for 104, the block 0 id of that offset.
            const int32_t sourceId = g.mFirstParamId + sourceBlock * g.mStride + k;
            const int32_t destinationId = h.mFirstParamId + destinationBlock * h.mStride + k;
            IParameterController& controller = GetController(sourceId);
            if (!Contains(g.mCopyIgnore, g.mFirstParamId + k) &&
                SameKind(controller, destinationId))
            {
                if (controller.IsData())
                {
                    size_t size = 0;
                    const uint8_t* data = controller.GetData(size);
                    // The bytes are copied before the write, so the pointer from GetData need not
                    // stay valid while the destination is set. Null data gives an empty vector,
                    // whatever size was reported.
                    const std::vector<uint8_t> bytes(data, data + (data != nullptr ? size : 0));
                    SetValueFromData(destinationId, bytes.data(), bytes.size(), true);
                }
                else
                {
                    SetValue(destinationId, controller.GetValue(), true);
                }
            }
            // Comes after the value has been written, or the default would be pasted. It doesn't
            // depend on the tests above: an ignored parameter, or one of a different kind, isn't
            // pasted but is still reset.
            if (cut)
            {
                Reset(sourceId);
            }
        }
    }
    if (!cut)
    {
        Emit(mAfterPaste);
    }
}

// Exchanges two blocks series by series. All values of a series are read from both sides before
// the first write, so no write can replace a value that is still to be read.
void ParamBlockModifier::SwapBlock(int32_t left, int32_t right)
{
    for (const int32_t index : {left, right})
    {
        if (!CheckIndex(index))
        {
            CLog::Log("gui", LogLevel::Error, "Bad index: ", index,
                      " whereas mMaxIndex=", mMaxIndex);
            return;
        }
    }
    if (left == right)
    {
        CLog::Log("gui", LogLevel::Error, "inLIdx: ", left,
                  "must be different than inRIdx:", right);
        return;
    }
    Emit(mBeforeSwap);
    int32_t leftBlock = 0;
    int32_t rightBlock = 0;
    const BlockLayout& from = LayoutOf(left, leftBlock);
    const BlockLayout& to = LayoutOf(right, rightBlock);
    for (size_t j = 0; j < from.size() && j < to.size(); ++j)
    {
        const BlockSeries& g = from[j];
        const BlockSeries& h = to[j];
        std::vector<std::pair<int32_t, float>> values;
        std::vector<std::pair<int32_t, std::vector<uint8_t>>> data;
        const auto bytesOf = [](IParameterController& controller)
        {
            size_t size = 0;
            const uint8_t* bytes = controller.GetData(size);
            return std::vector<uint8_t>(bytes, bytes + (bytes != nullptr ? size : 0));
        };
        for (int32_t k = 0; k < LengthOf(g); ++k)
        {
            // Only the left series' list is consulted. The lists of a series have the same offsets
            // in every group, so swapping the two arguments doesn't change what is skipped.
            if (Contains(g.mSwapIgnore, g.mFirstParamId + k))
            {
                continue;
            }
            const int32_t leftId = g.mFirstParamId + leftBlock * g.mStride + k;
            // The left series' stride on both sides.
            const int32_t rightId = h.mFirstParamId + rightBlock * g.mStride + k;
            // Using one stride is enough: without groups both sides are the same series, and with
            // several groups both block numbers are 0, so the stride drops out.
            IParameterController& leftController = GetController(leftId);
            IParameterController& rightController = GetController(rightId);
            // A mismatch leaves both parameters as they are, so there is never half an exchange.
            if (!SameKind(leftController, rightId))
            {
                continue;
            }
            if (leftController.IsData())
            {
                // Each value is stored with the id it is going to, not the one it came from. The
                // right id gets the left content and the other way round.
                data.emplace_back(rightId, bytesOf(leftController));
                data.emplace_back(leftId, bytesOf(rightController));
            }
            else
            {
                values.emplace_back(rightId, leftController.GetValue());
                values.emplace_back(leftId, rightController.GetValue());
            }
        }
        // Numbers are written first, then data, once the whole series has been read.
        for (const auto& [id, value] : values)
        {
            SetValue(id, value, false);
        }
        for (const auto& [id, bytes] : data)
        {
            SetValueFromData(id, bytes.data(), bytes.size(), false);
        }
    }
    Emit(mAfterSwap);
}

// Resets every parameter of the block. The ignore lists play no part here; only AllowsReset,
// tested in Reset, can exempt a parameter.
void ParamBlockModifier::ResetBlock(int32_t index)
{
    if (!CheckIndex(index))
    {
        CLog::Log("gui", LogLevel::Error, "Trying to reset slot: ", index,
                  " whereas mMaxIndex=", mMaxIndex);
        return;
    }
    int32_t block = 0;
    const BlockLayout& layout = LayoutOf(index, block);
    for (const BlockSeries& series : layout)
    {
        for (int32_t k = 0; k < LengthOf(series); ++k)
        {
            Reset(series.mFirstParamId + block * series.mStride + k);
        }
    }
}
} // namespace Kestavo::JuceKestavoLib
