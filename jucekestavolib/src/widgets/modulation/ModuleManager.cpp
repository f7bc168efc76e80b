/*
 * Shows modules side by side according to the items of several discrete parameters.
 * UpdateAfterChildrenLoading collects the children into mModules, and each parameter change then
 * goes through UpdateViewFromModel, which compares the new item with the one in mLastItems,
 * empties a competing position, hides the old module and places the current ones. A module is
 * known by its index in mModules, and that index must agree with the parameter's item. The modules
 * have to be collected before an update can place anything.
 */
#include "widgets/modulation/ModuleManager.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Signals/Signals.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
/** W x f x j in single precision, truncated toward zero and kept inside the int range. */
int32_t PositionX(float width, float fraction, size_t position)
{
    // The fraction is 1 / P, so with two positions and a width of 801 position 1 gives 400.5,
    // which truncates to 400.
    const float x = width * fraction * static_cast<float>(position);
    // Only NaN differs from itself. It has to be caught here because clamp would pass it on and
    // converting it to an integer is undefined.
    if (!(x == x))
    {
        return 0;
    }
    constexpr float kLimit = 2147483520.0f; // the largest float below 2^31
    return static_cast<int32_t>(std::clamp(x, -kLimit, kLimit));
}
} // namespace

ModuleManager::ModuleManager(const std::string& name,
                             DeclarativeUI::IParameterControllerGenerator* generator,
                             const std::vector<int32_t>& ids, int32_t emptyIndex)
    : SmartComponent(name)
    , IViewControlled(generator, ids.size() < 2 ? std::vector<int32_t>() : ids, this)
    , mEmptyIndex(emptyIndex)
    , mPositionIds(ids)
{
    // The base class was already handed an empty id list in this case, so no parameter is passed
    // to it before the throw.
    if (ids.size() < 2)
    {
        KESTAVO_THROW("Module Manager - This component must contain at least two modules");
    }
    // Starting from the empty index means the first update of each position finds no earlier
    // module to hide.
    mLastItems.assign(ids.size(), emptyIndex);
    RegisterSignal(kModuleChanged, &mModuleChanged);
}

ModuleManager::~ModuleManager()
{
    UnregisterSignal(kModuleChanged);
}

// Finds the position's controller by parameter id. A position without a live controller reads as
// empty, so callers need no separate test for it.
int32_t ModuleManager::ItemOf(size_t position) const
{
    const int32_t id = mPositionIds[position];
    for (size_t i = 0; i < GetEntryCount(); ++i)
    {
        const ControllerEntry& entry = GetEntry(i);
        if (entry.mParamId == id && entry.mController != nullptr)
        {
            return static_cast<int32_t>(entry.mController->GetItemIndex());
        }
    }
    return mEmptyIndex;
}

bool ModuleManager::IsShownAt(size_t position, size_t module) const
{
    // A position at the empty item shows no module, whatever the empty index is.
    const int32_t item = ItemOf(position);
    return item != mEmptyIndex && item == static_cast<int32_t>(module);
}

void ModuleManager::Emit(int32_t module, bool shown)
{
    Signals::EmitCatching(getName().toStdString(), kModuleChanged, &mModuleChanged, module,
                          shown ? 1 : 0);
}

void ModuleManager::UpdateAfterChildrenLoading()
{
    for (const DeclarativeUI::SmartChildEntry& entry : GetChildEntries())
    {
        if (entry.mChild != nullptr)
        {
            // Null children are left out, so module indices count only the children that exist.
            mModules.push_back(entry.mChild.get());
            entry.mChild->setAlwaysOnTop(true);
        }
    }
    // Must be set before the updates below, since they compute each module's x from it.
    mPositionFraction = 1.0f / static_cast<float>(mPositionIds.size());
    for (const int32_t id : std::vector<int32_t>(mPositionIds))
    {
        UpdateViewFromModel(id);
    }
    for (size_t module = 0; module < mModules.size(); ++module)
    {
        bool shown = false;
        for (size_t position = 0; position < mPositionIds.size(); ++position)
        {
            shown = shown || IsShownAt(position, module);
        }
        // UpdateViewFromModel hides only a module that a position showed before, so modules that
        // were never chosen have to be hidden here.
        if (!shown)
        {
            mModules[module]->setVisible(false);
            Emit(static_cast<int32_t>(module), false);
        }
    }
}

void ModuleManager::InitAfterAllGUILoaded(DeclarativeUI::SShared& /*shared*/)
{
    for (size_t module = 0; module < mModules.size(); ++module)
    {
        bool shown = false;
        for (size_t position = 0; position < mPositionIds.size(); ++position)
        {
            shown = shown || IsShownAt(position, module);
        }
        Emit(static_cast<int32_t>(module), shown);
    }
}

void ModuleManager::UpdateViewFromModel(int32_t id)
{
    const auto found = std::find(mPositionIds.begin(), mPositionIds.end(), id);
    const int32_t modules = static_cast<int32_t>(mModules.size());
    const size_t changed = static_cast<size_t>(found - mPositionIds.begin());
    const int32_t item = found != mPositionIds.end() ? ItemOf(changed) : mEmptyIndex;
    if (found == mPositionIds.end() || (item > modules - 1 && item != mEmptyIndex))
    {
        CLog::Log("parameters", LogLevel::Error, __FILE_NAME__, ":", __LINE__, " [", __func__, "] ",
                  "Module Manager - Incorrect index value");
        return;
    }
    const int32_t previous = mLastItems[changed];
    mLastItems[changed] = item;

    // The exclusivity write divides by M - 1: it needs two modules at least.
    if (item != mEmptyIndex && item != previous && modules >= 2)
    {
        // The empty item as a normalised value: empty index 4 with five modules gives 4 / 4 = 1.0.
        const float empty = static_cast<float>(mEmptyIndex) / static_cast<float>(modules - 1);
        for (size_t position = 0; position < mPositionIds.size(); ++position)
        {
            if (position != changed && ItemOf(position) == item)
            {
                SetValue(mPositionIds[position], empty, false);
            }
        }
    }

    // Hiding comes before the placing loop on purpose: if another position holds this module, the
    // loop makes it visible again. The range test keeps the recorded item from indexing outside
    // mModules.
    if (previous != mEmptyIndex && previous != item && previous >= 0 && previous < modules)
    {
        mModules[static_cast<size_t>(previous)]->setVisible(false);
        Emit(previous, false);
    }

    const float width = static_cast<float>(getWidth());
    for (size_t position = 0; position < mPositionIds.size(); ++position)
    {
        const int32_t shown = ItemOf(position);
        // Every position's item is checked before its module is touched.
        if (shown == mEmptyIndex || shown < 0 || shown >= modules)
        {
            continue;
        }
        SmartComponent& module = *mModules[static_cast<size_t>(shown)];
        const int32_t x = PositionX(width, mPositionFraction, position);
        module.setTopLeftPosition(x, module.getY());
        UpdateChildEntryBounds(&module, x, module.getY(), module.getWidth(), module.getHeight());
        module.setVisible(true);
        Emit(shown, true);
    }
    repaint();
}
} // namespace Kestavo::JuceKestavoLib
