/*
 * Builds instruments in memory for the mapping tests and runs a ParamMappingMgr over them. The
 * builder's methods all end in Add, so the order of calls is the order in which local ids are
 * asked for. Build then gives the set away, Start keeps it in the fixture, and the controller only
 * holds raw pointers to it. Writes through the controller go to the standalone base first and then
 * to the manager's edit hook, once a manager has been attached.
 */
#include "MappingTestSupport.h"

namespace Kestavo::ZuzevuvEda::MappingTest
{
InstrumentBuilder::InstrumentBuilder()
    : mSet(std::make_unique<InstrumentParamDesc>())
{
}

// Asks for the next local id of the chosen kind, stores the descriptor under it and looks it up
// again, because d has been moved from by then. Must not run after Build, which leaves mSet null.
ParameterDescriptors& InstrumentBuilder::Add(ParameterDescriptors d, bool internal)
{
    const ParamListKind kind = internal ? ParamListKind::Internal : ParamListKind::Vst;
    if (internal)
    {
        d.mVstFlags = 0;
    }
    const uint32_t local = mSet->GetNextLocalId(kind);
    mSet->AddDescriptor(kind, std::move(d), local);
    return *mSet->GetMutableDescriptor(local);
}

InstrumentBuilder& InstrumentBuilder::Float(const std::string& name, float value, bool internal)
{
    ParameterDescriptors d;
    d.name = name;
    d.mDefaultValue = ParamValue(value);
    Add(std::move(d), internal);
    return *this;
}

InstrumentBuilder& InstrumentBuilder::List(const std::string& name,
                                           const std::vector<std::string>& items, float value,
                                           bool internal)
{
    ParameterDescriptors d;
    d.name = name;
    d.mIsList = true;
    d.mDefaultValue = ParamValue(value);
    // Attached while d is still local: once Add has taken it by move, d can no longer be used.
    ParamItemList* list = mSet->AttachNewItemList(d);
    for (size_t i = 0; i < items.size(); ++i)
    {
        list->mTexts.push_back(items[i]);
        // The processor value is the item's position, so {"Off", "On"} gives 0 and 1.
        list->mProcessorValues.push_back(static_cast<int32_t>(i));
    }
    Add(std::move(d), internal);
    return *this;
}

InstrumentBuilder& InstrumentBuilder::Data(const std::string& name, size_t size)
{
    ParameterDescriptors d;
    d.name = name;
    d.mDefaultValue = ParamValue(nullptr, size);
    Add(std::move(d), true);
    return *this;
}

// The item count is not tied to the count given to Macros, so a caller who wants one item per
// macro passes the same number to both.
InstrumentBuilder& InstrumentBuilder::Reserved(size_t macros)
{
    std::vector<std::string> items;
    for (size_t i = 0; i < macros; ++i)
    {
        items.push_back("Macro " + std::to_string(i + 1));
    }
    List("Macro Edited", items, 0.0f, true);
    List("MapAssignModeOn", {"Off", "On"}, 0.0f, true);
    List("MIDI Assign", {"Off", "On"}, 0.0f, true);
    Float("CurrentMapAssignTargetParamId", -1.0f, true);
    Float("CurrentParamIdSelectedForMidiCCAssignment", -1.0f, true);
    Data("MacroAssignedParamIdChanged", 8);
    List("SplitPointMode", {"Off", "On"}, 0.0f, true);
    return *this;
}

// Names count from 1 and mapping indexes from 0. With destinations above 0, points must not be 0,
// since the curve's default divides by it.
InstrumentBuilder& InstrumentBuilder::Macros(size_t count, size_t destinations, size_t points,
                                             bool withNames)
{
    // Links an auxiliary parameter to its macro by name and to its destination by index:
    // "Macro1_Amount2" gets mappable_param "__Macro1" and mapping_index 1.
    const auto role =
        [](ParameterDescriptors& d, MappingRole r, const std::string& macro, size_t index)
    {
        d.SetRole(r);
        d.mappable_param = macro;
        d.mapping_index = static_cast<int32_t>(index);
    };
    for (size_t m = 1; m <= count; ++m)
    {
        const std::string macro = "__Macro" + std::to_string(m);
        const std::string prefix = "Macro" + std::to_string(m);
        ParameterDescriptors knob;
        knob.name = macro;
        knob.display_name = "Macro " + std::to_string(m);
        knob.mDefaultValue = ParamValue(0.0f);
        knob.SetRole(MappingRole::mappable);
        knob.SetRole(MappingRole::map_assignable);
        // Names only the first target parameter; nb_mapping tells how many follow in the numbered
        // family. With 2 destinations these are "Macro1_Mapped1" and "Macro1_Mapped2".
        knob.mapping_param = prefix + "_Mapped1";
        knob.nb_mapping = destinations;
        Add(std::move(knob), false);
        if (withNames)
        {
            ParameterDescriptors name;
            name.name = macro + "_Name";
            name.mDefaultValue = ParamValue(nullptr, 32);
            name.SetRole(MappingRole::is_macro_name_param);
            Add(std::move(name), true);
        }
        for (size_t i = 1; i <= destinations; ++i)
        {
            ParameterDescriptors mapped;
            mapped.name = prefix + "_Mapped" + std::to_string(i);
            // The target is kept as the raw bytes of an int32_t, not as a float; -1 means no
            // target yet. No mapping_index is set here, so the destination shows only in the
            // number that ends the name.
            const int32_t none = -1;
            mapped.mDefaultValue = ParamValue(&none, sizeof(none));
            mapped.SetRole(MappingRole::is_mapping_param);
            mapped.mappable_param = macro;
            Add(std::move(mapped), true);
        }
        const std::pair<const char*, MappingRole> kAux[] = {
            {"_Amount", MappingRole::is_mapping_amount_param},
            {"_MinValue", MappingRole::is_mapping_minvalue_param},
            {"_MaxValue", MappingRole::is_mapping_maxvalue_param},
            {"_BaseValue", MappingRole::is_mapping_basevalue_param},
            {"_TotalValue", MappingRole::is_mapping_totalvalue_param}};
        // Finishes one kind for all destinations before the next, so two destinations are added as
        // _Amount1, _Amount2, _MinValue1, _MinValue2 and so on.
        for (const auto& [suffix, kind] : kAux)
        {
            for (size_t i = 1; i <= destinations; ++i)
            {
                ParameterDescriptors d;
                d.name = prefix + suffix + std::to_string(i);
                // Amount and maximum start at 1, the other three at 0. The suffix is a const
                // char*, so it is wrapped in a string to compare the text and not the address.
                d.mDefaultValue = ParamValue(
                    std::string(suffix) == "_MaxValue" || std::string(suffix) == "_Amount" ? 1.0f
                                                                                           : 0.0f);
                role(d, kind, macro, i - 1);
                Add(std::move(d), true);
            }
        }
        for (size_t i = 1; i <= destinations; ++i)
        {
            const std::string env = prefix + "_Env" + std::to_string(i);
            ParameterDescriptors last;
            last.name = env + "_LastActivePointIndex";
            last.mIsList = true;
            // A fraction of the point count: 2 points give 0.5, 4 points give 0.25.
            last.mDefaultValue = ParamValue(1.0f / static_cast<float>(points));
            ParamItemList* list = mSet->AttachNewItemList(last);
            for (size_t k = 0; k < points; ++k)
            {
                list->mTexts.push_back(std::to_string(k + 1));
                list->mProcessorValues.push_back(static_cast<int32_t>(k));
            }
            role(last, MappingRole::is_mapping_amount_env_param, macro, i - 1);
            Add(std::move(last), true);
            for (const char* axis : {"_PointX", "_PointY"})
            {
                for (size_t k = 1; k <= points; ++k)
                {
                    ParameterDescriptors point;
                    point.name = env + axis + std::to_string(k);
                    // Puts the second point at (1, 1) and the others at (0, 0), so a curve of 2
                    // points goes from (0, 0) to (1, 1).
                    point.mDefaultValue = ParamValue(k == 2 ? 1.0f : 0.0f);
                    role(point, MappingRole::is_mapping_amount_env_param, macro, i - 1);
                    Add(std::move(point), true);
                }
            }
        }
    }
    return *this;
}

// Links the pair in both directions: the knob names its mapping parameter and that parameter names
// the knob. Unlike Macros, it adds no amount, range or curve parameters.
InstrumentBuilder& InstrumentBuilder::Knob(const std::string& name, const std::string& mappingParam)
{
    ParameterDescriptors knob;
    knob.name = name;
    knob.mDefaultValue = ParamValue(0.0f);
    knob.SetRole(MappingRole::mappable);
    knob.SetRole(MappingRole::map_assignable);
    knob.mapping_param = mappingParam;
    knob.nb_mapping = 1;
    Add(std::move(knob), false);
    ParameterDescriptors mapped;
    mapped.name = mappingParam;
    const int32_t none = -1;
    mapped.mDefaultValue = ParamValue(&none, sizeof(none));
    mapped.SetRole(MappingRole::is_mapping_param);
    mapped.mappable_param = name;
    Add(std::move(mapped), true);
    return *this;
}

// A later set under the same product replaces the earlier one in the lookup. The set must outlive
// its use here.
void TestController::UseInstrument(uint32_t slot, const InstrumentParamDesc* set, int32_t product)
{
    SetSlotInstrument(slot, set, static_cast<uint32_t>(product));
    mInstruments[product] = set;
}

const InstrumentParamDesc* TestController::GetInstrumentDescriptors(int32_t instrument) const
{
    const auto found = mInstruments.find(instrument);
    return found != mInstruments.end() ? found->second : nullptr;
}

// An unknown name marks the test as failed but does not stop it: kNoTarget is returned and the
// caller goes on.
ParamId TestController::Id(const std::string& name, uint32_t slot) const
{
    const ParamId id = ResolveParamName(slot, name);
    EXPECT_NE(id, kNoTarget) << name;
    return id;
}

float TestController::Get(const std::string& name, uint32_t slot) const
{
    return GetParamValue(Id(name, slot));
}

bool TestController::Edit(const std::string& name, float value, int32_t source, uint32_t slot)
{
    return SetParamValue(source, Id(name, slot), ParamValue(value));
}

// The base call must be qualified, as a plain one would dispatch back to this override. A write
// the base refuses reaches neither the float callback nor the manager.
bool TestController::SetParamValue(int32_t source, ParamId id, const ParamValue& value)
{
    if (!StandaloneActionController::SetParamValue(source, id, value))
    {
        return false;
    }
    if (value.IsFloat() && mOnFloatWrite)
    {
        mOnFloatWrite(id, value.GetFloat());
    }
    if (mManager != nullptr)
    {
        mManager->OnParameterEdited(source, id, value);
    }
    return true;
}

// Returns false without a write for an unknown id, for a value of the other kind (data against
// float) and for an equal float. Writing 0.5 over 0.5 therefore runs no hook.
bool TestController::SetParamValueIfChanged(int32_t source, ParamId id, const ParamValue& value)
{
    if (!HasParam(id))
    {
        return false;
    }
    const auto current = GetParamDataValue(id);
    const bool isData = current.has_value();
    if (isData != value.IsData())
    {
        return false;
    }
    if (!isData && GetParamValue(id) == value.GetFloat())
    {
        return false;
    }
    return SetParamValue(source, id, value);
}

void TestController::TurnMidiLearnOff()
{
    // Looked up directly and not through Id, so an instrument built without Reserved is left alone
    // instead of failing the test.
    const ParamId assign = ResolveParamName(0, "MIDI Assign");
    if (assign != kNoTarget)
    {
        SetParamValue(2, assign, ParamValue(0.0f));
    }
}

// Empties the builder, which cannot be used again. The mapping file and the undo pointer must be
// in place before Init receives the folder and the preset side.
void MappingFixture::Start(InstrumentBuilder& builder, const std::string& mappingFile)
{
    mSet = builder.Build();
    mController.UseInstrument(0, mSet.get(), kProduct);
    mFolder.Write("mapping.pref.xml", mappingFile);
    mPresets.mUndo = &mUndo;
    mPresets.mPreset.id.instrumentId = kProduct;
    mPresets.mPreset.id.name = "Init";
    mManager = std::make_unique<ParamMappingMgr>(mController);
    // A failure here returns from Start only; the calling test goes on, with no manager attached
    // to the controller.
    ASSERT_TRUE(mManager->Init(&mPresets, kProduct, mFolder.Path().string()));
    // Attached after Init has succeeded, so no edit reaches a manager that is not ready.
    mController.SetMappingManager(mManager.get());
    mManager->InitializeSlot(0, kProduct);
    mManager->SwapSlotState(0);
    mManager->SetReloadEnabled(true);
}

// Needs Start first, as mManager is null until then.
void MappingFixture::Reload()
{
    mManager->ReloadSlots(0);
}
} // namespace Kestavo::ZuzevuvEda::MappingTest
