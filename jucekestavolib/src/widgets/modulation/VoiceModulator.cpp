/*
 * Shows parameter activity by giving child components the active colour for a short time. After
 * loading, UpdateAfterChildrenLoading caches the children, and a parameter change then arrives at
 * UpdateViewFromModel, which either maps one value to one child or hands over to UpdateFromSwitch
 * in list mode. Both paths go through LightChild and UnlightChild, which share a single saved
 * colour and a single timer, so lighting another child also prolongs those still lit. LightChild
 * must only be called on an unlit child, since it would otherwise save the active colour as the
 * one to restore.
 */
#include "widgets/modulation/VoiceModulator.h"

#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
VoiceModulator::VoiceModulator(const std::string& name,
                               DeclarativeUI::IParameterControllerGenerator* generator,
                               const std::vector<int32_t>& ids, bool listMode)
    : SmartComponent(name)
    , IViewControlled(generator, ids, this)
    , mBaseId(listMode && !ids.empty() ? ids.front() : 0)
    , mListMode(listMode)
{
}

VoiceModulator::~VoiceModulator()
{
    stopTimer();
}

std::unique_ptr<VoiceModulator> VoiceModulator::Create(const XmlNode* node, const std::string& name,
                                                       DeclarativeUI::SShared& shared)
{
    const DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    std::unique_ptr<VoiceModulator> modulator;
    if (params.mIds.empty())
    {
        // With neither a list nor a single parameter (-1) the build stops here, since there would
        // be nothing to follow.
        if (params.mMainParamId == -1)
        {
            ThrowRequiredAttribute("param", "");
        }
        modulator =
            std::make_unique<VoiceModulator>(name, shared.GetParameterControllerGenerator(),
                                             std::vector<int32_t>{params.mMainParamId}, false);
    }
    else
    {
        modulator = std::make_unique<VoiceModulator>(name, shared.GetParameterControllerGenerator(),
                                                     params.mIds, true);
    }
    if (const XmlAttribute* colour = FindAttribute(node, "active-color"))
    {
        modulator->SetActiveColour(ParseColourAttribute(colour, shared));
    }
    return modulator;
}

void VoiceModulator::UpdateAfterChildrenLoading()
{
    // The pointers are borrowed from the child entries, and mLit is indexed in step with them, so
    // both are rebuilt together.
    mChildren.clear();
    for (const DeclarativeUI::SmartChildEntry& entry : GetChildEntries())
    {
        if (entry.mChild != nullptr)
        {
            mChildren.push_back(entry.mChild.get());
        }
    }
    mLit.assign(mChildren.size(), false);
}

void VoiceModulator::LightChild(size_t child)
{
    stopTimer();
    SmartComponent& lit = *mChildren[child];
    mSavedColour = lit.GetForeground().GetColour();
    lit.GetForeground().SetColour(mActiveColour);
    lit.repaint();
    repaint();
    mLit[child] = true;
    mCurrent = static_cast<int32_t>(child);
    startTimer(kLightMs);
}

void VoiceModulator::UnlightChild(size_t child)
{
    if (!mLit[child])
    {
        return;
    }
    mLit[child] = false;
    mChildren[child]->GetForeground().SetColour(mSavedColour);
    mChildren[child]->repaint();
}

void VoiceModulator::UpdateViewFromModel(int32_t id)
{
    // Without children there is nothing to light (and nothing to take a modulo by).
    if (!isShowing() || mChildren.empty())
    {
        return;
    }
    const DeclarativeUI::IParameterController* controller = nullptr;
    for (size_t i = 0; i < GetEntryCount() && controller == nullptr; ++i)
    {
        if (GetEntry(i).mParamId == id)
        {
            controller = GetEntry(i).mController.get();
        }
    }
    if (controller == nullptr)
    {
        return;
    }
    const float value = controller->GetValue();
    if (mListMode)
    {
        UpdateFromSwitch(id, value);
        return;
    }
    const uint32_t count = static_cast<uint32_t>(mChildren.size());
    // round((C - 1) x v), halves away from zero; a value that is no number picks child 0.
    double scaled = static_cast<double>(count - 1) * static_cast<double>(value);
    if (!std::isfinite(scaled))
    {
        scaled = 0.0;
    }
    // Clamped to the int32 range because lround returns a long, which has 32 bits on Windows, and
    // the cast must fit too.
    scaled = std::clamp(scaled, -2147483648.0, 2147483647.0);
    const auto index = static_cast<uint32_t>(static_cast<int32_t>(std::lround(scaled)));
    // The unsigned modulo keeps values outside 0 to 1 within the children. With 5 children 0.4
    // gives 1.6, so child 2, while 1.5 gives 6, which wraps to child 1.
    const uint32_t child = (index - static_cast<uint32_t>(mBaseId)) % count;
    // All go dark first, even the child about to be lit again, so that LightChild saves its normal
    // colour.
    for (size_t i = 0; i < mLit.size(); ++i)
    {
        UnlightChild(i);
    }
    LightChild(child);
}

void VoiceModulator::UpdateFromSwitch(int32_t id, float value)
{
    const bool on = value == 1.0f;
    const uint32_t count = static_cast<uint32_t>(mChildren.size());
    // With base id 40 and 3 children, id 42 gives child 2 and id 43 wraps to child 0.
    const size_t child = (static_cast<uint32_t>(id) - static_cast<uint32_t>(mBaseId)) % count;
    if (on && !mLit[child])
    {
        LightChild(child);
        return;
    }
    // The child lit last does not go dark at once when its switch drops; it gets a fresh 300 ms
    // and the timer ends it.
    if (static_cast<int32_t>(child) == mCurrent)
    {
        stopTimer();
        startTimer(kLightMs);
        return;
    }
    UnlightChild(child);
}

void VoiceModulator::timerCallback()
{
    // JUCE timers repeat, so stopping makes this a single shot.
    stopTimer();
    for (size_t i = 0; i < mLit.size(); ++i)
    {
        UnlightChild(i);
    }
}
} // namespace Kestavo::JuceKestavoLib
