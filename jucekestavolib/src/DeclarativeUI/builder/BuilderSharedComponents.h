#pragma once

#include "DeclarativeUI/builder/ColorSelector.h"
#include "DeclarativeUI/builder/ISampleMemory.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/ParamTooltipManager.h"
#include "DeclarativeUI/components/SmartComponent.h"

#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
// What the "sharedcomponents" section of a GUI makes and the builder owns. Declared so that the
// tooltip managers go before the message manager they show in.
struct BuilderSharedComponents
{
    // Accumulate over builds; widgets that use one share it.
    std::vector<std::shared_ptr<ISampleMemory>> mSampleMemories;
    std::unique_ptr<ColorSelector> mColorSelector;
    // Owned until the build places it in the tree.
    std::unique_ptr<SmartComponent> mMessageManager;
    std::string mMessageManagerParent;
    std::unique_ptr<ISmartComponentListener> mTextTooltipManager;
    // The text tooltip manager shows in a tooltip window of its own ("text_tooltip").
    bool mTextTooltipInWindow = false;
    std::unique_ptr<ParamTooltipManager> mParamTooltipManager;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
