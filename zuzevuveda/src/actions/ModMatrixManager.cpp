/*
 * Turns a matrix of amount cells into the amounts of an engine grid, one per pair of source and
 * destination. Each row picks a source and each column a destination through selector parameters,
 * and the choices are cached in mRowSelections and mColumnSelections. A changed selector or cell
 * arrives in ParamChangedNotification; UpdateEngineAmount then sums the cells that share the pair
 * and writes the total. During preset loads and state restores such changes are ignored, and
 * OnCurrentPresetChanged rebuilds the selections and amounts from the current parameter values. An
 * engine amount of 0.5 stands for a sum of zero.
 */
#include "actions/ModMatrixManager.h"

#include "CException.h"
#include "Utils/XMLUtils.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::ZuzevuvEda
{
namespace
{
uint32_t ReadCount(const XmlNode* element, std::string_view name, const SShared& shared)
{
    const uint32_t value = JuceKestavoLib::ReadRequiredNumberAttribute<uint32_t>(
        name, element, nullptr, "", 4294967295u, &shared.GetDoubleConstants());
    if (value > ModMatrixManager::kMaxCount)
    {
        KESTAVO_THROW("[ModMatrixManager] " + std::string(name) + " " + std::to_string(value) +
                      " is more than " + std::to_string(ModMatrixManager::kMaxCount));
    }
    return value;
}

// The parameter of a "param" attribute as written; an unknown name would make every id derived
// from it point at unrelated parameters, so it is refused.
ParamId ReadFirstParam(const XmlNode* node, const ParamIdResolver& resolver)
{
    const std::string name = JuceKestavoLib::ReadRequiredAttribute("param", node, nullptr, "");
    const ParamId id = resolver(name);
    if (id == kNoParamId)
    {
        KESTAVO_THROW("[ModMatrixManager] unknown param " + name);
    }
    return id;
}
} // namespace

ModMatrixManager::Selection ModMatrixManager::Select(float value, uint32_t count)
{
    Selection selection;
    if (count >= 2147483647u)
    {
        return selection;
    }
    const double position = std::trunc((static_cast<double>(count) + 1.0) * value);
    // The negated comparison also catches NaN, which fails every ordering test. The -1 that
    // GetParamValue returns for an unknown id ends here as well.
    if (!(position >= 1.0))
    {
        return selection;
    }
    selection.mEngaged = true;
    selection.mIndex = static_cast<uint32_t>(std::min(position, static_cast<double>(count))) - 1;
    return selection;
}

std::unique_ptr<ModMatrixManager> ModMatrixManager::Create(const XmlNode* element,
                                                           const ParamIdResolver& resolver,
                                                           IActionController& controller,
                                                           SShared& shared)
{
    std::unique_ptr<ModMatrixManager> manager(new ModMatrixManager(controller));
    manager->mRows = ReadCount(element, "nb-rows", shared);
    manager->mColumns = ReadCount(element, "nb-cols", shared);
    manager->mSources = ReadCount(element, "engine-src", shared);
    manager->mDestinations = ReadCount(element, "engine-dest", shared);
    // The products are formed in 64 bits so that they cannot wrap before they are compared with
    // the limit.
    if (uint64_t(manager->mRows) * manager->mColumns > kMaxCount ||
        uint64_t(manager->mSources) * manager->mDestinations > kMaxCount)
    {
        KESTAVO_THROW("[ModMatrixManager] the matrix has more than " + std::to_string(kMaxCount) +
                      " cells or engine amounts");
    }
    const XmlNode* firstAmount = FindChildElement(element, "first_amount");
    const XmlNode* firstSource = FindChildElement(element, "first_gui_src");
    const XmlNode* firstDestination = FindChildElement(element, "first_gui_dest");
    for (const auto& [node, name] :
         {std::pair{firstAmount, "first_amount"}, std::pair{firstSource, "first_gui_src"},
          std::pair{firstDestination, "first_gui_dest"}})
    {
        if (node == nullptr)
        {
            KESTAVO_THROW(std::string("[ModMatrixManager] node ") + name + " missing");
        }
    }
    manager->mFirstAmount = ReadFirstParam(firstAmount, resolver);
    manager->mFirstRowSelector = ReadFirstParam(firstSource, resolver);
    manager->mFirstColumnSelector = ReadFirstParam(firstDestination, resolver);
    if (FindChildElement(element, "gui_amounts") == nullptr)
    {
        KESTAVO_THROW("[ModMatrixManager] must declare at least one gui_amounts node");
    }

    uint32_t row = 0;
    uint32_t column = 0;
    // Each run assigns consecutive parameter ids to cells, left to right and then down. With 4
    // columns, a run of 6 from row 0, column 0 covers (0,0) to (0,3), then (1,0) and (1,1).
    // Without source_index or dest_index the running row or column is used.
    for (const XmlNode* run = element->first_node("gui_amounts"); run != nullptr;
         run = run->next_sibling("gui_amounts"))
    {
        const uint32_t count = ReadCount(run, "nb_amounts", shared);
        const ParamId first = ReadFirstParam(run, resolver);
        row = JuceKestavoLib::ReadOptionalNumberAttribute<uint32_t>(
            "source_index", run, nullptr, row, 4294967295u, &shared.GetDoubleConstants());
        column = JuceKestavoLib::ReadOptionalNumberAttribute<uint32_t>(
            "dest_index", run, nullptr, column, 4294967295u, &shared.GetDoubleConstants());
        for (uint32_t k = 0; k < count; ++k)
        {
            // Tested before an amount is placed, not after the advance, so a run that ends in the
            // last cell is accepted although row has then moved past the matrix.
            if (row >= manager->mRows || column >= manager->mColumns)
            {
                KESTAVO_THROW("[ModMatrixManager] gui_amounts run goes past the " +
                              std::to_string(manager->mRows) + " x " +
                              std::to_string(manager->mColumns) + " matrix");
            }
            const ParamId id = first + k;
            // Two maps for the two directions: id to cell for notifications, cell to id for the
            // sums. The cell key is row * columns + column, so (2,1) with 4 columns is 9. emplace
            // keeps the first entry when an id or a cell comes up twice.
            manager->mCellAmounts.emplace(id, Cell{row, column});
            manager->mCellParams.emplace(uint64_t(row) * manager->mColumns + column, id);
            if (++column >= manager->mColumns)
            {
                column = 0;
                ++row;
            }
        }
        ++row;
    }

    // Sized before any listener is attached, because the change handlers index these lists by row
    // and column. The selectors' current values are not read here; OnCurrentPresetChanged or a
    // change of the selector does that.
    manager->mRowSelections.resize(manager->mRows);
    manager->mColumnSelections.resize(manager->mColumns);
    for (uint32_t r = 0; r < manager->mRows; ++r)
    {
        controller.AddParamListener(manager->mFirstRowSelector + r, manager.get());
    }
    for (uint32_t c = 0; c < manager->mColumns; ++c)
    {
        controller.AddParamListener(manager->mFirstColumnSelector + c, manager.get());
    }
    for (const auto& [id, cell] : manager->mCellAmounts)
    {
        controller.AddParamListener(id, manager.get());
    }
    manager->mPresetManager = controller.GetPresetManager();
    if (manager->mPresetManager != nullptr)
    {
        manager->mPresetManager->AddListener(manager.get());
    }
    // The engine amounts are recomputed from the cells at each preset change, so they must not be
    // stored in the preset as values of their own. A throw here destroys the manager, and its
    // destructor takes it off the preset manager again.
    const uint64_t amounts = uint64_t(manager->mSources) * manager->mDestinations;
    for (uint64_t k = 0; k < amounts; ++k)
    {
        if (controller.GetParamDescriptor(manager->mFirstAmount + static_cast<ParamId>(k))
                .HasFlag(ParamFlag::savedinpreset))
        {
            KESTAVO_THROW("[ModMatrixManager] engine amounts parameter must not be saved in "
                          "preset. Use notsedmodified=1");
        }
    }
    // Set last: until then ParamChangedNotification ignores what the attached parameters report.
    manager->mConstructed = true;
    return manager;
}

ModMatrixManager::ModMatrixManager(IActionController& controller)
    : mController(controller)
{
}

ModMatrixManager::~ModMatrixManager()
{
    if (mPresetManager != nullptr)
    {
        mPresetManager->RemoveListener(this);
    }
}

ParamId ModMatrixManager::GetEngineAmountParamId(uint32_t source, uint32_t destination) const
{
    if (source >= mSources)
    {
        KESTAVO_THROW("[ModMatrixManager] out of range src index.");
    }
    if (destination >= mDestinations)
    {
        KESTAVO_THROW("[ModMatrixManager] out of range dest index.");
    }
    // The source index runs fastest. With 3 sources, source 1 and destination 2 lie at offset 2 *
    // 3 + 1 = 7 from the first amount.
    return mFirstAmount + destination * mSources + source;
}

void ModMatrixManager::WriteEngineAmount(uint32_t source, uint32_t destination, float value)
{
    mController.SetParamValue(ActionSource::kActionWrite,
                              GetEngineAmountParamId(source, destination), ParamValue(value));
}

void ModMatrixManager::ParamChangedNotification(ParamId id, const ParamValue& value, int32_t source)
{
    // Ignored changes leave the cached selections as they were. Writes marked kActionWrite are let
    // through, so a selector or cell set by another action still updates the engine amounts.
    if (!mConstructed || mController.IsPresetLoading() || mController.IsRestoringState() ||
        source == ActionSource::kPresetLock || source == ActionSource::kPresetLike ||
        mController.IsAnySlotBuildingEditor())
    {
        return;
    }
    // The ids are unsigned, so one comparison tests both ends of the range: with first id 100 and
    // 8 rows, 107 gives row 7, while 99 wraps to a huge number and fails.
    if (id - mFirstRowSelector < mRows)
    {
        OnRowSourceChanged(id - mFirstRowSelector, value.GetFloat());
    }
    else if (id - mFirstColumnSelector < mColumns)
    {
        OnColumnDestChanged(id - mFirstColumnSelector, value.GetFloat());
    }
    else if (const auto found = mCellAmounts.find(id); found != mCellAmounts.end())
    {
        UpdateEngineAmount(found->second.first, found->second.second);
    }
}

// Moves a row to another source. For each column with a destination, both the pair the row leaves
// and the pair it joins need a new amount.
void ModMatrixManager::OnRowSourceChanged(uint32_t row, float value)
{
    const Selection old = mRowSelections[row];
    mRowSelections[row] = Select(value, mSources);
    // Counted after the new selection is stored, so the row itself is included only if its
    // selection did not change. If rows 0 and 1 both used source 2 and row 0 leaves, the count is
    // 1 and the amount is recomputed from row 1 alone.
    const auto same = std::count(mRowSelections.begin(), mRowSelections.end(), old);
    for (uint32_t column = 0; column < mColumns; ++column)
    {
        if (!mColumnSelections[column].mEngaged)
        {
            continue;
        }
        if (old.mEngaged)
        {
            if (same > 0)
            {
                for (uint32_t r = 0; r < mRows; ++r)
                {
                    if (mRowSelections[r] == old)
                    {
                        UpdateEngineAmount(r, column);
                    }
                }
            }
            else
            {
                // No row uses the old source any more, so nothing would recompute this pair;
                // without this write the engine would keep its last amount.
                WriteEngineAmount(old.mIndex, mColumnSelections[column].mIndex, 0.5f);
            }
        }
        if (mRowSelections[row].mEngaged)
        {
            UpdateEngineAmount(row, column);
        }
    }
}

// The mirror of OnRowSourceChanged: the column changes its destination, and each row with a source
// has its old and new pair updated. Here too the selection is stored before the remaining users of
// the old one are counted.
void ModMatrixManager::OnColumnDestChanged(uint32_t column, float value)
{
    const Selection old = mColumnSelections[column];
    mColumnSelections[column] = Select(value, mDestinations);
    const auto same = std::count(mColumnSelections.begin(), mColumnSelections.end(), old);
    for (uint32_t row = 0; row < mRows; ++row)
    {
        if (!mRowSelections[row].mEngaged)
        {
            continue;
        }
        if (old.mEngaged)
        {
            if (same > 0)
            {
                for (uint32_t c = 0; c < mColumns; ++c)
                {
                    if (mColumnSelections[c] == old)
                    {
                        UpdateEngineAmount(row, c);
                    }
                }
            }
            else
            {
                WriteEngineAmount(mRowSelections[row].mIndex, old.mIndex, 0.5f);
            }
        }
        if (mColumnSelections[column].mEngaged)
        {
            UpdateEngineAmount(row, column);
        }
    }
}

// Recomputes the whole sum instead of adding a difference, so the result does not depend on the
// order of earlier changes. Calls for a row or column without a selection do nothing.
void ModMatrixManager::UpdateEngineAmount(uint32_t row, uint32_t column)
{
    if (row >= mRows || column >= mColumns || !mRowSelections[row].mEngaged ||
        !mColumnSelections[column].mEngaged)
    {
        return;
    }
    const uint32_t source = mRowSelections[row].mIndex;
    const uint32_t destination = mColumnSelections[column].mIndex;
    float sum = 0.0f;
    for (uint32_t r = 0; r < mRows; ++r)
    {
        if (!mRowSelections[r].mEngaged || mRowSelections[r].mIndex != source)
        {
            continue;
        }
        for (uint32_t c = 0; c < mColumns; ++c)
        {
            if (!mColumnSelections[c].mEngaged || mColumnSelections[c].mIndex != destination)
            {
                continue;
            }
            const auto found = mCellParams.find(uint64_t(r) * mColumns + c);
            // Cells that no gui_amounts run declared have no parameter and add nothing.
            // FromNormalized turns the stored value into the cell's own range before it is added.
            if (found != mCellParams.end())
            {
                const ParameterDescriptors& descriptor =
                    mController.GetParamDescriptor(found->second);
                sum += descriptor.mapping.FromNormalized(mController.GetParamValue(found->second));
            }
        }
    }
    // Maps a sum of -1 to 1 onto 0 to 1: cells of 0.5 and 0.25 give 0.875, and a sum of -1.5 gives
    // -0.25, which is clamped to 0. NaN is tested separately because clamp would pass it on.
    const float amount = (sum + 1.0f) * 0.5f;
    WriteEngineAmount(source, destination,
                      std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f));
}

void ModMatrixManager::OnCurrentPresetChanged()
{
    // Resets every pair first, since pairs the new preset does not select are not visited below
    // and would keep the amount of the preset before.
    for (uint32_t source = 0; source < mSources; ++source)
    {
        for (uint32_t destination = 0; destination < mDestinations; ++destination)
        {
            WriteEngineAmount(source, destination, 0.5f);
        }
    }
    for (uint32_t row = 0; row < mRows; ++row)
    {
        mRowSelections[row] = Select(mController.GetParamValue(mFirstRowSelector + row), mSources);
    }
    for (uint32_t column = 0; column < mColumns; ++column)
    {
        mColumnSelections[column] =
            Select(mController.GetParamValue(mFirstColumnSelector + column), mDestinations);
    }
    // Runs only after both selection lists are refreshed, because UpdateEngineAmount compares all
    // rows and columns. Cells that share a pair write the same total more than once.
    for (const auto& [id, cell] : mCellAmounts)
    {
        UpdateEngineAmount(cell.first, cell.second);
    }
}
} // namespace Kestavo::ZuzevuvEda
