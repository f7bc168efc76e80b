// The part editing of the multi loader: group assignment, group rename, reset, save of a row and
// the modified marks of parts.
#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "Preset/IUndoSystem.h"
#include "PresetBrowser/presetui/IPresetSavePopup.h"
#include "PresetBrowser/presetui/MultiLoaderDecimal.h"
#include "PresetBrowser/presetui/PresetLoaderComponent.h"
#include "PresetBrowser/presetui/PresetManagerBase.h"
#include "PresetBrowser/presetui/PresetMultiLoaderComponent.h"
#include "Vocabulary/ProductTable.h"
#include "widgets/dialogs/MessagePopup.h"
#include "widgets/frame/buttons/IButton.h"

#include <stdexcept>

namespace Kestavo::JuceKestavoLib
{
namespace
{
using DeclarativeUI::SmartComponent;

/** The preset manager as the base manager with its parameter wrapper: the wrapper's own
    refusal (CException) without one. */
PresetManagerBase& RequireManagerWithWrapper(IPresetManager* manager)
{
    auto* base = dynamic_cast<PresetManagerBase*>(manager);
    if (base == nullptr)
    {
        KESTAVO_THROW("You need to define a mPresetParamWrapper to use this function ");
    }
    base->CheckPresetParamWrapper();
    return *base;
}

IPresetParamWrapper& RequireWrapper(IPresetManager* manager)
{
    return *RequireManagerWithWrapper(manager).GetPresetParamWrapper();
}

/** Ends a preset-loading bracket of the manager however the scope is left. */
class ScopedPresetLoading
{
public:
    ScopedPresetLoading(IPresetManager& manager, std::int32_t slot)
        : mManager(manager)
        , mSlot(slot)
    {
        mManager.SetPresetLoading(true, mSlot);
    }

    ~ScopedPresetLoading() { mManager.SetPresetLoading(false, mSlot); }

    ScopedPresetLoading(const ScopedPresetLoading&) = delete;
    ScopedPresetLoading& operator=(const ScopedPresetLoading&) = delete;

private:
    IPresetManager& mManager;
    std::int32_t mSlot;
};

/** The undo history's functions keep the component by a safe pointer: a replay after the
    component went does nothing. */
using SafeSelf = juce::Component::SafePointer<PresetMultiLoaderComponent>;
} // namespace

// Group assignment

void PresetMultiLoaderComponent::ShowAssignMenu(std::int32_t row, SmartComponent& label)
{
    juce::PopupMenu menu;
    menu.addSectionHeader("Assign To");
    const std::vector<MultiLoaderRow> table = BuildGroupTable();
    std::int32_t freeGroup = -1;
    for (std::size_t j = 0; j < table.size(); ++j)
    {
        const auto number = static_cast<std::int32_t>(j);
        if (table[j].group == -1)
        {
            if (freeGroup == -1)
            {
                freeGroup = number;
            }
            continue;
        }
        menu.addItem(
            number + 1,
            PresetPopupMenu::ToMenuText("G" + Decimal(number + 1) + ": " + table[j].identity.name),
            true, false);
    }
    menu.addSeparator();
    if (freeGroup != -1)
    {
        menu.addItem(freeGroup + 1, "Create New group", true, false);
    }
    else
    {
        // No group number is free: the item cannot be chosen (JUCE takes no item number 0), and
        // its number names no group.
        menu.addItem(static_cast<int>(table.size()) + 1, "Create New group", false, false);
    }
    const juce::Component::SafePointer<PresetMultiLoaderComponent> self(this);
    const int chosen = mAssignMenuChooser
                           ? mAssignMenuChooser(menu)
                           : menu.showMenu(juce::PopupMenu::Options().withTargetComponent(&label));
    if (self == nullptr || chosen <= 0)
    {
        return; // dismissed
    }
    AssignToGroup(row, chosen - 1);
}

void PresetMultiLoaderComponent::AssignToGroup(std::int32_t row, std::int32_t group)
{
    if (!IsRow(row) || group < 0 || static_cast<std::size_t>(group) >= mRows.size())
    {
        return;
    }
    MultiLoaderRow& moved = mRows[static_cast<std::size_t>(row)];
    const std::int32_t old = moved.group;
    if (IUndoSystem* undo = mPresetManager != nullptr ? mPresetManager->GetUndoManager() : nullptr)
    {
        const SafeSelf self(this);
        undo->AddLambdaChange(
            [self, row, group]
            {
                if (self != nullptr)
                    self->AssignToGroup(row, group);
                return true;
            },
            [self, row, old]
            {
                if (self != nullptr)
                    self->AssignToGroup(row, old);
                return true;
            },
            "Assign Voice " + Decimal(static_cast<std::int64_t>(row) + 1) +
                " to Group : " + Decimal(static_cast<std::int64_t>(old) + 1) + " --> " +
                Decimal(static_cast<std::int64_t>(group) + 1));
    }

    const std::vector<MultiLoaderRow> table = BuildGroupTable();
    moved.group = group;
    if (moved.groupLabel != nullptr)
    {
        moved.groupLabel->SetText(Decimal(static_cast<std::int64_t>(group) + 1));
        moved.groupLabel->repaint();
    }
    const MultiLoaderRow& target = table[static_cast<std::size_t>(group)];
    const std::int32_t first = target.index;
    if (first == -1)
    {
        // A free group: the row keeps apart from its former group by a name of its own, unless
        // no other row holds its name.
        bool shared = false;
        for (const MultiLoaderRow& other : mRows)
        {
            if (other.group != group && other.identity.name == moved.identity.name)
            {
                shared = true;
                break;
            }
        }
        if (!shared)
        {
            return;
        }
        std::string name = moved.identity.name;
        if (moved.nameSuffixed && name.size() >= 4)
        {
            name.resize(name.size() - 4); // the former " (n)"
        }
        name += " (" + Decimal(group) + ")";
        moved.identity.name = name;
        moved.nameSuffixed = true;
        CLog::Log("gui", LogLevel::Notice, "Update Preset Name on voice ", row, " to ", name);
        if (moved.loader != nullptr)
        {
            ShowOnLoader(*moved.loader, moved.identity);
        }
        WriteRowsToPresetManager();
        return;
    }

    CLog::Log("gui", LogLevel::Notice, "Copy voice ", first, " to ", row, " onto group ",
              target.group);
    const PresetDataId copied = mRows[static_cast<std::size_t>(first)].identity;
    if (moved.loader != nullptr)
    {
        ShowOnLoader(*moved.loader, copied);
    }
    moved.identity = copied;
    WriteRowsToPresetManager();
    SendSingleStateChanged();
    if (mPresetManager != nullptr)
    {
        mPresetManager->CopyPartParameters(first, row);
    }
}

// Rename

void PresetMultiLoaderComponent::RenameGroup(const std::string& name, std::int32_t row)
{
    if (!IsRow(row) || mPresetManager == nullptr)
    {
        return;
    }
    const std::int32_t group = mRows[static_cast<std::size_t>(row)].group;
    IUndoSystem* undo = mPresetManager->GetUndoManager();
    for (std::size_t i = 0; i < mRows.size(); ++i)
    {
        if (mRows[i].group != group)
        {
            continue;
        }
        const auto number = static_cast<std::int32_t>(i);
        const PresetDataId old = GetRowPresetId(number);
        if (undo != nullptr && !undo->IsApplyingHistory() && old.name != name)
        {
            const SafeSelf self(this);
            const std::string oldName = old.name;
            undo->AddLambdaChange(
                [self, name, row]
                {
                    if (self != nullptr)
                        self->RenameGroup(name, row);
                    return true;
                },
                [self, oldName, row]
                {
                    if (self != nullptr)
                        self->RenameGroup(oldName, row);
                    return true;
                },
                "Single " + Decimal(static_cast<std::int64_t>(row) + 1) + " rename : " + oldName +
                    " --> " + name);
        }
        mPresetManager->RenamePartEntry(name, mSlot, number);
        const std::vector<PresetDataId> entries = GetBoundEntries();
        if (i < entries.size() && mRows[i].loader != nullptr)
        {
            ShowOnLoader(*mRows[i].loader, entries[i]);
            mRows[i].loader->RefreshModifiedMarker();
        }
    }
}

// Reset

void PresetMultiLoaderComponent::ShowResetConfirmation(std::int32_t row)
{
    if (mMessagePopup == nullptr)
    {
        throw std::runtime_error(
            "PresetMultiLoaderComponent: MessagePopup not found. (Required if you have Reset "
            "buttons)");
    }
    MessagePopup& popup = *mMessagePopup;
    popup.SetType(IMessagePopup::kTypeInfo);
    if (SmartComponent* title = popup.GetTitle())
    {
        title->SetText("Reset");
    }
    const std::string message = "Are you sure you want to reset this " + mSingleType + "?";
    if (SmartComponent* text = popup.GetMessage())
    {
        text->setVisible(!message.empty());
        text->SetText(message);
    }
    popup.SetMessage(message);

    const SafeSelf self(this);
    const std::pair<const char*, std::function<bool()>> answers[] = {
        {"Reset",
         [self, row]
         {
             // A popup callback: what the reset throws stays here.
             if (PresetMultiLoaderComponent* component = self.getComponent())
             {
                 component->Guarded("ResetRow", [component, row] { component->ResetRow(row); });
             }
             return true;
         }},
        {"Cancel", [] { return true; }}};
    for (std::size_t i = 0; i < 2; ++i)
    {
        IMessagePopup::ButtonSlot& slot = popup.GetButtonSlot(i);
        if (slot.mButton != nullptr)
        {
            slot.mButton->SetText(answers[i].first);
            slot.mButton->ShowComponent();
            slot.mButton->setVisible(true);
        }
        slot.mCallback = answers[i].second;
        slot.mCloses = true;
    }
    popup.OpenComponent();
}

void PresetMultiLoaderComponent::ResetRow(std::int32_t row)
{
    if (!IsRow(row) || mPresetManager == nullptr)
    {
        return;
    }
    MultiLoaderRow& reset = mRows[static_cast<std::size_t>(row)];
    if (reset.loader != nullptr)
    {
        ShowOnLoader(*reset.loader, PresetDataId());
    }
    if (!mResetPresetName.empty())
    {
        PresetDataId factory;
        factory.name = mResetPresetName;
        factory.pack = "Factory";
        factory.instrumentId = reset.identity.instrumentId;
        mPresetManager->LoadSinglePresetIntoSlot(factory, 0, row);
        const std::vector<PresetDataId> entries = GetBoundEntries();
        if (static_cast<std::size_t>(row) < entries.size())
        {
            if (reset.loader != nullptr)
            {
                ShowOnLoader(*reset.loader, entries[static_cast<std::size_t>(row)]);
            }
            reset.identity = entries[static_cast<std::size_t>(row)];
        }
    }
    else
    {
        const std::int32_t slot = mPresetManager->GetCurrentPart();
        ScopedPresetLoading loading(*mPresetManager, slot);
        IPresetParamWrapper& wrapper = RequireWrapper(mPresetManager);
        wrapper.PrepareApply();
        // A value missing from the preset gives the parameter its default.
        const PresetData defaults;
        for (const std::uint32_t id : wrapper.GetPartParamIds(row, slot))
        {
            wrapper.ApplyParameter(defaults, id, 0);
        }
    }
    mSingleResetSignal(row);
    WriteRowsToPresetManager();
    SendSingleStateChanged();
}

// Save

void PresetMultiLoaderComponent::OpenSavePopup(std::int32_t row)
{
    mSaveRow = row;
    if (mSavePopup != nullptr)
    {
        mSavePopup->SetPresetToSave(GetRowPresetId(row), this, row + 1);
        mSavePopup->ShowSavePopup();
    }
}

void PresetMultiLoaderComponent::OnPresetSave(const PresetDataId& identity, bool /*confirmed*/)
{
    // Called from the save popup's button: what the save throws stays here.
    Guarded("OnPresetSave",
            [this, &identity]
            {
                const std::int32_t row = mSaveRow;
                if (!IsRow(row) || mPresetManager == nullptr)
                {
                    CLog::Log("gui", LogLevel::Error, "PresetMultiLoaderComponent : no row ", row,
                              " to save");
                    return;
                }
                const PresetDataId rowPreset = GetRowPresetId(row);
                const std::int32_t slot = mPresetManager->GetCurrentPart();
                IPresetParamWrapper& wrapper = RequireWrapper(mPresetManager);
                PresetData preset = wrapper.CollectPartPresetData(row, slot);
                if (slot != 0)
                {
                    preset.id.instrumentId = ProductTable::kThisInstrumentId;
                    preset.children.clear();
                    preset.childParts.clear();
                    preset.ConvertCalvenorSlotToPluginSingle(static_cast<unsigned>(slot), false);
                }
                preset.id = rowPreset;
                preset.ConvertPresetChildXToChildY(row, 0);
                preset.id.mode = PresetDataId::eMode_Single;
                preset.children.clear();
                preset.childParts.clear();
                preset.id = identity;
                SaveRowPreset(preset);
            });
}

void PresetMultiLoaderComponent::SaveRowPreset(PresetData& preset)
{
    if (!preset.id.name.empty() && !preset.id.pack.empty() && mPresetManager != nullptr)
    {
        PresetManagerBase& manager = RequireManagerWithWrapper(mPresetManager);
        manager.GetPresetParamWrapper()->StampInstrumentVersions(preset);
        // A failed save is logged by the manager; the load into the group below then finds no
        // file and changes nothing.
        manager.SavePresetFileAndUpdatePresetList(preset, 0, false, true);
        if (IsRow(mSaveRow))
        {
            MultiLoaderRow& row = mRows[static_cast<std::size_t>(mSaveRow)];
            if (row.loader != nullptr)
            {
                ShowOnLoader(*row.loader, preset.id);
                LoadIntoGroup(row.loader->getName().toStdString());
            }
        }
    }
    OnCurrentPresetChanged();
}

// Modified parts

void PresetMultiLoaderComponent::MarkPartModified(std::int32_t row)
{
    if (mPresetManager != nullptr)
    {
        mPresetManager->MarkCurrentPresetModified(row);
    }
    OnPartModified(row);
}

void PresetMultiLoaderComponent::OnPartModified(std::int32_t row)
{
    if (!IsRow(row))
    {
        return;
    }
    const MultiLoaderRow& modified = mRows[static_cast<std::size_t>(row)];
    const std::string marker =
        mPresetManager != nullptr ? mPresetManager->GetModifiedMarker() : std::string();
    bool marked = false;
    if (modified.loader != nullptr)
    {
        const std::string text = modified.loader->GetText();
        marked = !text.empty() && marker.size() == 1 && text.back() == marker.front();
        modified.loader->RefreshModifiedMarker();
    }
    for (const MultiLoaderRow& other : mRows)
    {
        if (&other != &modified && other.group == modified.group && other.loader != nullptr)
        {
            other.loader->RefreshModifiedMarker();
        }
    }
    if (!marked && mCurrentGroup == modified.group)
    {
        mGroupNameSignal(modified.identity.name + marker);
    }
}
} // namespace Kestavo::JuceKestavoLib
