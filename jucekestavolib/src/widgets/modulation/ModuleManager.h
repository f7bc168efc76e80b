#pragma once

#include "DeclarativeUI/components/IViewControlled.h"
#include "DeclarativeUI/components/SmartComponent.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * A row of positions, each showing one of the element's children (the modules) as a discrete
 * parameter chooses it: position j (of P, at least two) at x = trunc(W x j / P). Item "empty
 * index" leaves a position empty. A module stands in one position at a time: choosing it for a
 * position empties the position that held it (written without notification). Every module shown
 * or hidden is reported through "ModuleChanged" (module index, shown as 0 or 1: the signal
 * registry carries a bool as an int). Items of any value stay inside the module list; an item
 * that is neither a module nor the empty index is logged and leaves everything as it was.
 * @thread message
 */
class ModuleManager : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    using ModuleChangedSignal = boost::signals2::signal<void(int, int)>;

    static constexpr const char* kModuleChanged = "ModuleChanged";

    /** Throws CException with fewer than two positions. */
    ModuleManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                  const std::vector<int32_t>& ids, int32_t emptyIndex);
    ~ModuleManager() override;

    /** Takes the children as modules above everything else, places what the positions show and
        reports the modules no position shows as hidden. */
    void UpdateAfterChildrenLoading() override;

    /** Reports every module, shown or not. */
    void InitAfterAllGUILoaded(DeclarativeUI::SShared& shared) override;

    /** The position's choice: the module's exclusivity, the module it showed hidden, and every
        shown module placed at its position and reported. */
    void UpdateViewFromModel(int32_t id) override;

    int32_t GetEmptyIndex() const { return mEmptyIndex; }

    const std::vector<DeclarativeUI::SmartComponent*>& GetModules() const { return mModules; }

    ModuleChangedSignal& GetModuleChangedSignal() { return mModuleChanged; }

private:
    int32_t ItemOf(size_t position) const;
    bool IsShownAt(size_t position, size_t module) const;
    void Emit(int32_t module, bool shown);

    int32_t mEmptyIndex;
    float mPositionFraction = 0.0f;
    std::vector<int32_t> mPositionIds;
    std::vector<DeclarativeUI::SmartComponent*> mModules;
    std::vector<int32_t> mLastItems;
    ModuleChangedSignal mModuleChanged;
};
} // namespace Kestavo::JuceKestavoLib
