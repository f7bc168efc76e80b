/*
 * Connects twelve note buttons, and optionally twelve weight sliders, to a scale mask parameter
 * and an optional preset parameter. Create pairs parameter ids with roles, the constructor turns
 * scale names into records, and UpdateAfterChildrenLoading finds the child widgets and shows the
 * current state. From then on UpdateViewFromModel carries parameter changes to the widgets, while
 * clicks and drags go the other way through WriteMask. mNoteStates and mWeights hold the user's
 * own scale, which is kept while a named scale is on display.
 */
#include "widgets/basic/Scales.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/builder/UIBuilder.h"
#include "DeclarativeUI/components/ParamAttributes.h"
#include "DeclarativeUI/core/IParameterController.h"
#include "DeclarativeUI/core/SShared.h"
#include "widgets/frame/buttons/ButtonBase.h"
#include "widgets/sliders/views/SoftBar.h"

#include <algorithm>
#include <cmath>

namespace Kestavo::JuceKestavoLib
{
namespace
{
// The order in which the constructor passes these roles fixes their places: mParamList[0] is the
// scale data and mParamList[1] the preset.
constexpr const char* kScaleDataRole = "user-scale-data";
constexpr const char* kScalePresetRole = "scale-preset";
// Twelve note bits give masks from 0 to 4095, which this step maps onto the parameter's 0 to 1
// range.
constexpr float kMaskStep = 1.0f / 4095.0f;

// Walks the tree depth first. The order of discovery matters: slider j is later given weight j, so
// the sliders have to appear in the tree from C to B.
void CollectWeightSliders(DeclarativeUI::SmartComponent& parent, std::vector<SoftBar*>& found)
{
    for (size_t i = 0; i < parent.GetSmartChildCount(); ++i)
    {
        DeclarativeUI::SmartComponent* child = parent.GetSmartChild(i);
        if (child == nullptr)
        {
            continue;
        }
        if (auto* bar = dynamic_cast<SoftBar*>(child))
        {
            found.push_back(bar);
        }
        CollectWeightSliders(*child, found);
    }
}
} // namespace

const std::array<const char*, Scales::kNoteCount> Scales::kNoteNames{
    "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

std::unique_ptr<Scales> Scales::Create(const XmlNode* node, const std::string& name,
                                       DeclarativeUI::SShared& shared)
{
    DeclarativeUI::ParamAttributes params =
        DeclarativeUI::ReadParamAttributes(node, name, shared, "param");
    std::vector<std::string> titles = params.mTitles;
    std::vector<int32_t> ids = params.mIds;
    // Titles and ids are matched by index, so both are cut to the shorter length: three titles
    // with two ids leave two pairs.
    titles.resize(std::min(titles.size(), ids.size()));
    ids.resize(titles.size());
    // The main "param" is the scale data unless a titled child names it.
    if (params.mMainParamId != -1 &&
        std::find(titles.begin(), titles.end(), kScaleDataRole) == titles.end())
    {
        // Both vectors get the new entry at the front, which keeps the pairs aligned.
        titles.insert(titles.begin(), kScaleDataRole);
        ids.insert(ids.begin(), params.mMainParamId);
    }
    const std::vector<std::string> scalesToUse =
        shared.SplitAttributeList("scales-to-use", node, shared.GetPredefinedStyle(node), ",");

    auto scales = std::make_unique<Scales>(name, shared.GetParameterControllerGenerator(), titles,
                                           ids, scalesToUse);
    DeclarativeUI::ApplyParamAttributes(node, name, shared, params, *scales, false);
    DeclarativeUI::UIBuilder* builder = shared.GetBuilder();
    scales->InitMidiAssignables(builder != nullptr ? builder->GetMidiAssignmentManager() : nullptr,
                                scales.get());
    DeclarativeUI::RegisterParamTooltip(scales.get(), *scales, shared.GetParamTooltipManager(),
                                        params);
    return scales;
}

Scales::Scales(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
               const std::vector<std::string>& titles, const std::vector<int32_t>& ids,
               const std::vector<std::string>& scalesToUse)
    : SmartComponent(name)
    , IViewControlledWithParamList(generator, this, {kScaleDataRole, kScalePresetRole}, 2, titles,
                                   ids)
{
    // Must pass before the controller of mParamList[0] is used. Only the scale data is checked as
    // required; the preset may be absent.
    CheckRequiredParam(0);
    if (GetController(mParamList[0]).GetItemCount() != static_cast<size_t>(kMaskItemCount))
    {
        KESTAVO_THROW("[Scales] : ScaleData parameter has not a valid size.");
    }
    mNoteStates.fill(true);
    mWeights.fill(0);

    if (HasPreset())
    {
        std::vector<std::string> names = scalesToUse;
        // Without "scales-to-use" the names come from the preset parameter's own items. "Custom"
        // is left out because it stands for the user's notes and has no record.
        if (names.empty())
        {
            for (const std::string& item : GetController(mParamList[1]).GetItemNames())
            {
                if (item != "Custom")
                {
                    names.push_back(item);
                }
            }
        }
        const auto& table = GetScaleTable();
        // Records are later indexed by the preset's item index, so the names must follow the order
        // of the items. With items Major, Dorian and Custom there are two records, and index 2,
        // being past the end, selects the user's own notes.
        for (const std::string& scale : names)
        {
            const auto found = table.find(scale);
            if (found == table.end())
            {
                // An unknown name ends construction instead of being skipped, since a skipped one
                // would shift the records after it.
                KESTAVO_THROW("[Scales] : Scale " + scale + " does not exist");
            }
            mRecords.push_back(found->second);
        }
    }
}

Scales::~Scales()
{
    StopWatching();
}

// Can be called repeatedly: pointers are dropped along with the watches. The destructor, a new
// load and each failed load rely on that.
void Scales::StopWatching()
{
    for (ButtonBase*& button : mButtons)
    {
        if (button != nullptr)
        {
            button->RemoveListener(this);
            button = nullptr;
        }
    }
    for (SoftBar* slider : mWeightSliders)
    {
        slider->RemoveListener(this);
    }
    mWeightSliders.clear();
}

void Scales::UpdateAfterChildrenLoading()
{
    // Ends earlier watches first, so loading again does not register the list of widgets twice.
    StopWatching();
    const std::string own = getName().toStdString();
    for (size_t i = 0; i < kNoteCount; ++i)
    {
        const std::string childName = own + "_" + kNoteNames[i];
        auto* button = dynamic_cast<ButtonBase*>(FindChildByName(childName, true));
        // The cast gives null both for a missing child and for one of another type.
        if (button == nullptr)
        {
            // Releases the buttons already attached: if E is the first one missing, those from C
            // to D# are let go before the throw.
            StopWatching();
            KESTAVO_THROW("[Scales] : component " + childName + " is not a button.");
        }
        mButtons[i] = button;
        button->AddListener(this);
    }

    std::vector<SoftBar*> sliders;
    CollectWeightSliders(*this, sliders);
    // Weights are optional, but a partial set is refused because sliders are matched to notes by
    // position.
    if (!sliders.empty())
    {
        if (sliders.size() != kNoteCount)
        {
            StopWatching();
            KESTAVO_THROW("[Scales] : if using weights, 12 weight sliders must be defined");
        }
        for (SoftBar* slider : sliders)
        {
            DeclarativeUI::IParameterController& controller =
                slider->GetController(slider->GetMainParamId());
            if (!controller.IsDiscrete() ||
                controller.GetItemCount() != static_cast<size_t>(kWeightItemCount))
            {
                StopWatching();
                KESTAVO_THROW("[Scales] : weights sliders must use a discrete parameter with " +
                              std::to_string(kWeightItemCount) + " values");
            }
        }
        // Stored and listened to only after all twelve have passed the checks, so a failure above
        // leaves no slider watched.
        mWeightSliders = sliders;
        for (SoftBar* slider : mWeightSliders)
        {
            slider->AddListener(this);
        }
    }
    // The mask goes first: it fills mNoteStates, which the preset update shows when the preset is
    // not a named scale.
    UpdateViewFromModel(mParamList[0]);
    // A named scale that is current shows its own notes from the first paint on.
    if (HasPreset())
    {
        UpdateViewFromModel(mParamList[1]);
    }
}

// Packs the states with C in bit 0. C, E and G give 1 + 16 + 128 = 145.
uint32_t Scales::GetNoteMask() const
{
    uint32_t mask = 0;
    for (size_t i = 0; i < kNoteCount; ++i)
    {
        if (mNoteStates[i])
        {
            mask |= 1u << i;
        }
    }
    return mask;
}

// Valid only with a preset parameter; callers test HasPreset() first.
size_t Scales::GetPresetIndex()
{
    return GetController(mParamList[1]).GetItemIndex();
}

uint32_t Scales::ReadMask()
{
    const float value = GetController(mParamList[0]).GetValue();
    // NaN would pass through clamp and make the conversion to an integer meaningless, so it is
    // read as an empty mask.
    const float clamped = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    // Rounding undoes the float error of the division by 4095; truncation could turn a stored 145
    // into 144.
    return static_cast<uint32_t>(std::lround(clamped * 4095.0f)) & 0xFFFu;
}

void Scales::SetButton(size_t note, bool on)
{
    // A button that already has the wanted state is not touched, and one that is not attached is
    // skipped.
    if (mButtons[note] != nullptr && mButtons[note]->GetToggleState() != on)
    {
        mButtons[note]->SetToggleState(on);
    }
}

void Scales::ShowNotes()
{
    // C is left out: the mask branch of UpdateViewFromModel switches it on itself, and each mask
    // in the scale table has bit 0 set.
    for (size_t i = 1; i < kNoteCount; ++i)
    {
        SetButton(i, mNoteStates[i]);
    }
}

void Scales::UpdateViewFromModel(int32_t id)
{
    // Setting buttons and sliders can run other code that deletes this component, so the checker
    // decides whether the final repaint is still allowed.
    const juce::Component::BailOutChecker checker(this);
    if (id == mParamList[0])
    {
        const uint32_t mask = ReadMask();
        // The root note is always part of the scale.
        mNoteStates[0] = true;
        SetButton(0, true);
        for (size_t i = 1; i < kNoteCount; ++i)
        {
            mNoteStates[i] = ((mask >> i) & 1u) != 0;
        }
        // While a named scale is selected, the new mask is only remembered and the buttons keep
        // showing that scale.
        if (!(HasPreset() && GetPresetIndex() < mRecords.size()))
        {
            ShowNotes();
        }
    }
    else if (HasPreset() && id == mParamList[1])
    {
        const size_t k = GetPresetIndex();
        if (k < mRecords.size())
        {
            // The buttons follow the record and mNoteStates is left alone, so the user's notes can
            // be shown again later.
            const ScaleRecord& record = mRecords[k];
            for (size_t i = 0; i < kNoteCount; ++i)
            {
                SetButton(i, ((record.mMask >> i) & 1u) != 0);
            }
            for (size_t j = 0; j < mWeightSliders.size(); ++j)
            {
                // Table weights 1 to 6 become six even positions: 1 gives 0, 4 gives 0.6 and 6
                // gives 1.
                mWeightSliders[j]->SetMainNormalizedValue(
                    (static_cast<float>(record.mWeights[j]) - 1.0f) * 0.2f);
            }
        }
        else
        {
            ShowNotes();
            // The user's weights go back to the sliders only while the mask parameter is not busy.
            if (!GetController(mParamList[0]).IsBusy())
            {
                for (size_t j = 0; j < mWeightSliders.size(); ++j)
                {
                    // Stored weights already start at 0, so nothing is subtracted: 3 gives 0.6 and
                    // 5 gives 1.
                    mWeightSliders[j]->SetMainNormalizedValue(static_cast<float>(mWeights[j]) *
                                                              0.2f);
                }
            }
        }
    }
    if (!checker.shouldBailOut())
    {
        repaint();
    }
}

uint8_t Scales::WeightOf(SoftBar& slider)
{
    const float value = slider.GetViewValue(slider.GetMainParamId());
    // Splits 0 to 1 into six equal bands: 0.6 gives 3.6, hence 3. A value of 1 gives 6, which the
    // clamp brings back to 5.
    return static_cast<uint8_t>(std::clamp(static_cast<int>(std::trunc(value * 6.0f)), 0, 5));
}

int32_t Scales::FindButton(const DeclarativeUI::SmartComponent* component) const
{
    for (size_t i = 0; i < kNoteCount; ++i)
    {
        // The null test keeps a null component from matching an unattached button; the drag
        // handler depends on this after its cast.
        if (mButtons[i] != nullptr && mButtons[i] == component)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t Scales::FindWeightSlider(const DeclarativeUI::SmartComponent* component) const
{
    for (size_t j = 0; j < mWeightSliders.size(); ++j)
    {
        if (mWeightSliders[j] == component)
        {
            return static_cast<int32_t>(j);
        }
    }
    return -1;
}

void Scales::WriteMask()
{
    DeclarativeUI::IParameterController& controller = GetController(mParamList[0]);
    // The begin and end calls bracket the change, so one click or one painted note forms one edit.
    controller.BeginEdit(0);
    SetValue(mParamList[0], static_cast<float>(GetNoteMask()) * kMaskStep, true);
    controller.EndEdit(0);
}

void Scales::onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                     const juce::MouseEvent&)
{
    try
    {
        const int32_t note = FindButton(component);
        const int32_t weight = FindWeightSlider(component);
        // With no preset only the clicked note has changed, so the other states are kept as they
        // are.
        if (note != -1 && !HasPreset())
        {
            mNoteStates[static_cast<size_t>(note)] =
                mButtons[static_cast<size_t>(note)]->GetToggleState();
            WriteMask();
            return;
        }
        if (note == -1 && weight == -1)
        {
            return;
        }
        if (HasPreset())
        {
            // Editing a named scale moves the preset to the user's entry. All button states and
            // weights are then read from the widgets, so the user's scale comes from what they
            // show and not from the previously stored one.
            SetValue(mParamList[1], mUserPresetValue, false);
        }
        for (size_t i = 0; i < kNoteCount; ++i)
        {
            if (mButtons[i] != nullptr)
            {
                mNoteStates[i] = mButtons[i]->GetToggleState();
            }
        }
        for (size_t j = 0; j < mWeightSliders.size(); ++j)
        {
            mWeights[j] = WeightOf(*mWeightSliders[j]);
        }
        WriteMask();
    }
    catch (const std::exception& error)
    {
        // Errors are logged here so that they do not escape into the mouse event handling.
        CLog::Log("gui", LogLevel::Error, getName().toStdString(), ": click: ", error.what());
    }
}

void Scales::onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component,
                                       const juce::MouseEvent& event)
{
    try
    {
        const int32_t weight = FindWeightSlider(component);
        if (weight != -1)
        {
            // Only the stored weight follows the drag; the mask is not written, as no note has
            // changed.
            mWeights[static_cast<size_t>(weight)] =
                WeightOf(*mWeightSliders[static_cast<size_t>(weight)]);
            return;
        }
        const int32_t source = FindButton(component);
        // Painting notes by dragging works only without a preset parameter.
        if (source == -1 || HasPreset())
        {
            return;
        }
        // The note button under the pointer, or one of its own children.
        const juce::Point<int> at = getLocalPoint(nullptr, event.getScreenPosition());
        // The event arrives through the pressed button, so the screen position is first converted
        // to this component's coordinates. The loop then climbs from the deepest child under the
        // pointer until it meets a note button or this component.
        juce::Component* under = getComponentAt(at);
        int32_t target = -1;
        while (under != nullptr && under != this && target == -1)
        {
            target = FindButton(dynamic_cast<DeclarativeUI::SmartComponent*>(under));
            under = under->getParentComponent();
        }
        if (target == -1 || target == source)
        {
            return;
        }
        // The pressed button's state is the one painted: dragging from a lit note lights the
        // others, dragging from an unlit one clears them.
        const bool state = mButtons[static_cast<size_t>(source)]->GetToggleState();
        ButtonBase* button = mButtons[static_cast<size_t>(target)];
        // Drag events keep coming while the pointer stays on a button; this writes the mask once
        // for a note and not on each event.
        if (button->GetToggleState() == state)
        {
            return;
        }
        const juce::Component::BailOutChecker checker(this);
        button->SetToggleState(state);
        // Changing the button may have deleted this component, so the check comes before any
        // member is used again.
        if (checker.shouldBailOut())
        {
            return;
        }
        mNoteStates[static_cast<size_t>(target)] = state;
        WriteMask();
    }
    catch (const std::exception& error)
    {
        CLog::Log("gui", LogLevel::Error, getName().toStdString(), ": drag: ", error.what());
    }
}

void Scales::onSmartComponentDeleted(DeclarativeUI::SmartComponent* component)
{
    // A watched component going leaves nothing pointing at it: every watch ends.
    const bool watched = FindButton(component) != -1 || FindWeightSlider(component) != -1;
    // Deletion of a component that is not one of the watched widgets leaves the watches in place.
    if (!watched)
    {
        return;
    }
    for (ButtonBase*& button : mButtons)
    {
        // Unlike StopWatching, this makes no call on the widget being deleted; its pointer is
        // simply dropped with the rest.
        if (button != nullptr && button != component)
        {
            button->RemoveListener(this);
        }
        button = nullptr;
    }
    for (SoftBar* slider : mWeightSliders)
    {
        if (slider != component)
        {
            slider->RemoveListener(this);
        }
    }
    mWeightSliders.clear();
}
} // namespace Kestavo::JuceKestavoLib
