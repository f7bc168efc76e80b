#pragma once

#include "Tutorials/TutoBlocks.h"
#include "Tutorials/TutorialFocusArea.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/** One tutorial file: its name (the file name without its last four characters) and path. */
struct TutoFileEntry
{
    std::string mName;
    std::string mPath;
};

/** A parameter a step sets when it is entered. Mapped: the value is a plain parameter value,
    not a normalized one. */
struct TutoParamValue
{
    uint32_t mParamId = 0;
    float mValue = 0.0f;
    bool mMapped = false;
};

/** A slot call a step makes: the destination component or action, its slot, and the arguments
    separated by "|". */
struct TutoPreSignal
{
    std::string mDestination;
    std::string mSlot;
    std::string mValue;
};

/** What entering a step does: load a preset (empty: none), set parameters, then call slots. */
struct TutoStepAction
{
    std::string mPreset;
    std::vector<TutoParamValue> mParamValues;
    std::vector<TutoPreSignal> mPreSignals;
};

/** What a step shows. */
struct TutoScreen
{
    // Names the step in messages (the tutorial's name unless the file gives a title).
    std::string mTitle;
    std::vector<TutoContentBlock> mBlocks;
    // 0: the user goes on with Next; the only valid value.
    int32_t mNextCondition = 1;
    // Component names separated by ";" that stay undimmed.
    std::string mFocusedComponents;
    std::vector<TutorialFocusArea> mZones;
    // Labels by zone name.
    std::map<std::string, std::vector<TutorialFocusText>> mZoneLabels;
};

struct TutoStep
{
    TutoStepAction mAction;
    TutoScreen mScreen;
};

/** One tutorial; its name is its identity. */
struct TutoDescription
{
    std::string mName;
    std::string mCategory;
    std::string mPath;
    // Loaded when the tutorial starts; files leave it empty.
    std::string mPreset;
    std::vector<TutoStep> mSteps;
    // Its action runs when the tutorial closes; files leave it empty.
    TutoStep mClosingStep;
};
} // namespace Kestavo::JuceKestavoLib
