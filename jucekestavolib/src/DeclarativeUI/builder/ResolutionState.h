#pragma once

#include "DeclarativeUI/buildercore/ResolutionEntry.h"
#include "DeclarativeUI/core/IParameterController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
/** Told after each change of the editor's resolution. @thread message */
class IResolutionListener
{
public:
    virtual void OnResolutionChanged() = 0;

    /** The builder goes before its listener: it must not be asked anything any more. */
    virtual void OnResolutionSourceDeleted() {}

protected:
    ~IResolutionListener() = default;
};

/** The builder's editor sizes: the "resolutions" list, the current one and the size parameter. */
struct ResolutionState
{
    std::vector<ResolutionEntry> mEntries;
    /** Kept across builds; may name no entry. */
    std::string mCurrentName;
    /** Current resolution number / last resolution number. */
    float mScaleRatio = 1.0f;
    /** The parameter "__SIZE__" names; -1 for none. */
    int32_t mSizeParameterId = -1;
    std::unique_ptr<IParameterController> mSizeController;
    bool mImageSizeSwitching = true;
    bool mInChange = false;
    /** Not owned, in registration order. */
    std::vector<IResolutionListener*> mListeners;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
