/*
 * Turns the XML mapping vocabulary into per-instrument tables of destinations, conditional
 * targets, links, display texts, bipolar names and default macros. LoadInstruments finds the table
 * row of an instrument element and hands the element to LoadDefaultParams, which reads the
 * destinations first and then derives further display entries from them. Each default macro goes
 * through the same LoadDefaultParams. One MappingRecordBudget is passed down by reference through
 * these calls, so nested loops and macros draw on the same allowance. Broken input ends in an
 * exception, a logged skip or a false result, depending on the element, and rows filled before
 * that stay filled.
 */
#include "Macros/ParamMappingInstrumentData.h"

#include "CLog.h"
#include "Macros/MappingTextNumbers.h"
#include "Macros/MappingXml.h"
#include "StringTools.h"
#include "Vocabulary/ProductTable.h"
#include "math/ArithmeticExpression.h"

#include <map>

namespace Kestavo::ZuzevuvEda
{
namespace
{
// The same text serves two outcomes: ForEachTopLevelFor logs it and goes on with the next loop,
// while ReadForConditions throws it and ends the whole read.
constexpr const char* kBadFor = "[XML] Mapping : For Node bad formed (from and to are mandatory)";
// The one row that may hold no destination without making LoadInstruments fail.
constexpr int32_t kMultiContainerRow = 60;

// "IDX2" first, so that it is never read as "IDX" followed by "2".
std::string Substitute(std::string text, int32_t idx, int32_t idx2)
{
    // With idx 3 and idx2 5, "Level IDX IDX2" first becomes "Level IDX 5" and then "Level 3 5". In
    // the other order the IDX inside IDX2 would be taken first and leave "Level 3 32".
    if (idx2 != -1)
    {
        ReplaceAllInPlace(text, "IDX2", std::to_string(idx2));
    }
    if (idx != -1)
    {
        ReplaceAllInPlace(text, "IDX", std::to_string(idx));
    }
    return text;
}

// Runs body(i) for i from `from` to `to` inclusive (to re-read each step by the caller's rule
// is the same value: attributes do not change while the loop runs). Refuses ranges longer than
// kMaxForSteps so that a hostile file cannot make the reader spin.
template <typename Body> void ForRange(int32_t from, int32_t to, Body&& body)
{
    // The difference is taken in 64 bits because two int32_t bounds of opposite sign can overflow
    // 32 bits. Both ends count: 1 to 4096 is 4096 steps and passes, 0 to 4096 is 4097 and throws.
    // A range whose end lies below its start gives a count of zero or less, passes here and runs
    // no step.
    if (static_cast<int64_t>(to) - static_cast<int64_t>(from) + 1 > kMaxForSteps)
    {
        KESTAVO_THROW("[XML] Mapping : For Node range " + std::to_string(from) + " to " +
                      std::to_string(to) + " is longer than " + std::to_string(kMaxForSteps) +
                      " steps");
    }
    // The counter is wider than the bounds so that it can step past a `to` of INT32_MAX and end
    // the loop.
    for (int64_t i = from; i <= to; ++i)
    {
        body(static_cast<int32_t>(i));
    }
}

// Leaves field as it was when the attribute is missing, so a default such as the -1 of
// linked_if_value, or a value the caller put there, survives. An attribute that is present goes
// through ParseMappingFloat.
void ReadFloatIfPresent(const XmlNode* element, std::string_view name, float& field)
{
    if (const XmlAttribute* attribute = FindAttribute(element, name))
    {
        field = ParseMappingFloat(MappingXml::Text(attribute));
    }
}

// Same rule as for floats: a missing attribute keeps the old text. LoadConditionalTarget therefore
// clears its display and else texts before calling this, while LoadEnvelope relies on the old text
// staying to let a condition inherit the bounds of its destination.
void ReadTextIfPresent(const XmlNode* element, std::string_view name, std::string& field)
{
    if (const XmlAttribute* attribute = FindAttribute(element, name))
    {
        field = MappingXml::Text(attribute);
    }
}

// The expanded displays and bipolar names of the `for` children of element; a `for` without a
// bound is logged and skipped (once per walk, so a bad `for` is logged by each of the two walks).
// Every step takes the loop's children of that name from the budget.
template <typename Body>
void ForEachTopLevelFor(const XmlNode* element, std::string_view childName,
                        MappingRecordBudget& budget, Body&& body)
{
    for (const XmlNode* loop : MappingXml::Children(element, "for"))
    {
        const XmlAttribute* from = FindAttribute(loop, "from");
        const XmlAttribute* to = FindAttribute(loop, "to");
        if (from == nullptr || to == nullptr)
        {
            CLog::Log("parameters", LogLevel::Error, kBadFor);
            continue;
        }
        // Counted once for each loop element, because the children are the same at every step.
        const size_t entries = MappingXml::Children(loop, childName).size();
        ForRange(ParseMappingInt(MappingXml::Text(from)), ParseMappingInt(MappingXml::Text(to)),
                 [&](int32_t i)
                 {
                     // The charge comes before the body adds anything, so an exhausted budget
                     // stops the expansion ahead of the growth. It covers children the body may
                     // then skip for a missing attribute: a loop from 1 to 8 with 3 children takes
                     // 24 records.
                     budget.Take(entries, "for");
                     body(loop, i);
                 });
    }
}

// Expands a loop inside a destination into conditional targets, step by step and, within a step,
// in the order of the condition elements. Unlike the loops directly under an instrument or macro,
// a missing bound is an error here, since the destination would otherwise silently lack targets.
void ReadForConditions(const XmlNode* loop, MappingDestination& destination,
                       MappingRecordBudget& budget)
{
    const XmlAttribute* from = FindAttribute(loop, "from");
    const XmlAttribute* to = FindAttribute(loop, "to");
    if (from == nullptr || to == nullptr)
    {
        KESTAVO_THROW(kBadFor);
    }
    const XmlAttribute* idx2 = FindAttribute(loop, "idx2");
    const std::vector<const XmlNode*> conditions = MappingXml::Children(loop, "condition");
    ForRange(ParseMappingInt(MappingXml::Text(from)), ParseMappingInt(MappingXml::Text(to)),
             [&](int32_t i)
             {
                 // Takes one record for each condition of this step up front, even for those
                 // LoadConditionalTarget then rejects, so ReadDestination must not charge for
                 // these targets again.
                 budget.Take(conditions.size(), "for of dest " + destination.name);
                 // Stays -1 when the loop has no idx2 attribute, which tells Substitute that there
                 // is no second index.
                 int32_t j = -1;
                 if (idx2 != nullptr)
                 {
                     // The idx2 attribute is an expression over the loop index, evaluated anew at
                     // each step: one that adds 8 to IDX yields 11 when i is 3.
                     const std::map<std::string, double, std::less<>> variables = {{"IDX", i}};
                     j = ArithmeticExpression::EvaluateInteger<int32_t>(MappingXml::Text(idx2),
                                                                        variables);
                 }
                 for (const XmlNode* condition : conditions)
                 {
                     ConditionalTarget target;
                     // The target starts from the destination's envelope, so a condition needs to
                     // state only what differs. The copy must come before LoadConditionalTarget,
                     // which overwrites the texts it finds and appends steps to the inherited
                     // ones.
                     target.envelope = destination.envelope;
                     if (ParamMappingInstrumentData::LoadConditionalTarget(condition, target, i, j))
                     {
                         destination.targets.push_back(std::move(target));
                     }
                 }
             });
}

// Reads one destination in a fixed order: its own attributes and envelope, the target written on
// the element itself, then the child conditions and loops, and last the layouts. The order of
// targets in the result follows from this.
MappingDestination ReadDestination(const XmlNode* element, MappingRecordBudget& budget)
{
    MappingDestination destination;
    destination.name = KESTAVO_REQUIRE_ATTRIBUTE(element, "name");
    // Charged as soon as the name is known, before any target or layout is stored. Targets are
    // charged separately.
    budget.Take(1, "dest " + destination.name);
    if (const XmlAttribute* selectable = FindAttribute(element, "selectable"))
    {
        destination.selectable = GetAttributeAsBool(selectable, "selectable");
    }
    ReadTextIfPresent(element, "display_name", destination.display_name);
    ReadTextIfPresent(element, "display_param_name", destination.display_param_name);
    // Must precede the child loop, because each condition copies this envelope as its starting
    // point.
    ParamMappingInstrumentData::LoadEnvelope(element, destination.envelope);
    {
        // The target on the element itself starts with an empty envelope, not with a copy.
        // LoadConditionalTarget reads the same attributes of the same element, so a copy would end
        // up with every env_step twice.
        ConditionalTarget own;
        if (ParamMappingInstrumentData::LoadConditionalTarget(element, own, -1, -1))
        {
            budget.Take(1, "dest " + destination.name);
            destination.targets.push_back(std::move(own));
        }
    }
    // Conditions and loops are walked together, not by kind, so that the targets keep the order in
    // which the document mixes them.
    for (const XmlNode* child : MappingXml::Children(element))
    {
        const std::string_view name = MappingXml::Name(child);
        if (name == "condition")
        {
            ConditionalTarget target;
            target.envelope = destination.envelope;
            if (ParamMappingInstrumentData::LoadConditionalTarget(child, target, -1, -1))
            {
                // Only a usable condition is charged here, while a loop charges for its conditions
                // inside ReadForConditions.
                budget.Take(1, "dest " + destination.name);
                destination.targets.push_back(std::move(target));
            }
        }
        else if (name == "for")
        {
            ReadForConditions(child, destination, budget);
        }
    }
    for (const XmlNode* layout : MappingXml::Children(element, "layout"))
    {
        DestinationLayout entry;
        entry.name = KESTAVO_REQUIRE_ATTRIBUTE(layout, "name");
        entry.param = KESTAVO_REQUIRE_ATTRIBUTE(layout, "param");
        destination.layouts.push_back(std::move(entry));
    }
    return destination;
}

// Enforces that discrete destinations come first. Discrete, discrete, continuous passes;
// continuous followed by discrete throws. The order is judged by each destination's own envelope,
// not by those of its conditional targets.
void CheckDiscreteBeforeContinuous(const DestinationList& destinations)
{
    bool continuousSeen = false;
    for (const MappingDestination& destination : destinations)
    {
        if (!destination.envelope.IsDiscrete())
        {
            // A continuous destination with an empty name does not count, so a discrete one may
            // still follow it.
            continuousSeen = continuousSeen || !destination.name.empty();
        }
        else if (continuousSeen)
        {
            KESTAVO_THROW("[Mapping] Cannot define a discrete parameter after a continuous "
                          "parameter on mapping");
        }
    }
}

void ReadLinks(const XmlNode* element, std::vector<ParamLink>& links)
{
    links.clear();
    for (const XmlNode* node : MappingXml::Children(element, "link"))
    {
        const XmlAttribute* name = FindAttribute(node, "name");
        const XmlAttribute* linked = FindAttribute(node, "linked_param");
        const XmlAttribute* value = FindAttribute(node, "linked_value");
        // A link that lacks any of the three mandatory attributes is dropped without a log entry,
        // and the remaining links are still read.
        if (name == nullptr || linked == nullptr || value == nullptr)
        {
            continue;
        }
        ParamLink link;
        link.name = MappingXml::Text(name);
        link.linked_param = MappingXml::Text(linked);
        link.linked_value = ParseMappingFloat(MappingXml::Text(value));
        ReadFloatIfPresent(node, "linked_if_value", link.linked_if_value);
        const XmlAttribute* linked2 = FindAttribute(node, "linked_param2");
        const XmlAttribute* value2 = FindAttribute(node, "linked_value2");
        // The second pair is taken only when both its parameter and its value are present.
        // Otherwise linked_param2 stays empty and linked_if_value2 is not read.
        if (linked2 != nullptr && value2 != nullptr)
        {
            link.linked_param2 = MappingXml::Text(linked2);
            link.linked_value2 = ParseMappingFloat(MappingXml::Text(value2));
            ReadFloatIfPresent(node, "linked_if_value2", link.linked_if_value2);
        }
        links.push_back(std::move(link));
    }
}

// Refills names and displays from the element alone. Entries written directly come first, those
// from loops after them, and AppendDerivedEntries later adds its own behind both.
void ReadNamesAndDisplays(const XmlNode* element, ParamMappingInstrumentData& data,
                          MappingRecordBudget& budget)
{
    data.names.clear();
    for (const XmlNode* node : MappingXml::Children(element, "names"))
    {
        const XmlAttribute* name = FindAttribute(node, "name");
        const XmlAttribute* shown = FindAttribute(node, "display_param_name");
        if (name != nullptr && shown != nullptr)
        {
            data.names.push_back({MappingXml::Text(name), MappingXml::Text(shown)});
        }
    }
    data.displays.clear();
    for (const XmlNode* node : MappingXml::Children(element, "display"))
    {
        const XmlAttribute* param = FindAttribute(node, "param");
        const XmlAttribute* shown = FindAttribute(node, "display_name");
        if (param == nullptr || shown == nullptr)
        {
            continue;
        }
        // The step starts at 0 here and not at the struct's default of -1, so an entry that gives
        // cond_param without cond_discrete_value is bound to step 0. Without cond_param the number
        // has no effect, since the entry is then unconditional.
        ParamDisplayEntry entry{MappingXml::Text(param), MappingXml::Text(shown), {}, 0};
        ReadTextIfPresent(node, "cond_param", entry.cond_param);
        if (const XmlAttribute* step = FindAttribute(node, "cond_discrete_value"))
        {
            entry.cond_discrete_value = ParseMappingInt(MappingXml::Text(step));
        }
        data.displays.push_back(std::move(entry));
    }
    ForEachTopLevelFor(
        element, "display", budget,
        [&](const XmlNode* loop, int32_t i)
        {
            const std::string number = std::to_string(i);
            for (const XmlNode* node : MappingXml::Children(loop, "display"))
            {
                const XmlAttribute* param = FindAttribute(node, "param");
                const XmlAttribute* shown = FindAttribute(node, "display_name");
                const XmlAttribute* condition = FindAttribute(node, "cond_param");
                const XmlAttribute* step = FindAttribute(node, "cond_discrete_value");
                // Inside a loop all four attributes are required, so loops yield conditional
                // displays only. A direct display element needs just param and display_name.
                if (param == nullptr || shown == nullptr || condition == nullptr || step == nullptr)
                {
                    continue;
                }
                // The index goes into the two parameter names, while the shown text and the step
                // are taken as written. At step 3, a param of "Pad IDX" becomes "Pad 3", but an
                // IDX in display_name stays.
                data.displays.push_back({ReplaceAll(MappingXml::Text(param), "IDX", number),
                                         MappingXml::Text(shown),
                                         ReplaceAll(MappingXml::Text(condition), "IDX", number),
                                         ParseMappingInt(MappingXml::Text(step))});
            }
        });
}

// Adds the display texts written on destinations and targets to the tables. It only appends, so it
// has to run after ReadNamesAndDisplays, which clears both lists. The empty cond_param makes these
// entries unconditional.
void AppendDerivedEntries(const DestinationList& destinations, ParamMappingInstrumentData& data)
{
    for (const MappingDestination& destination : destinations)
    {
        for (const ConditionalTarget& target : destination.targets)
        {
            if (!target.display_name.empty() && !target.param.empty())
            {
                data.displays.push_back({target.param, target.display_name, {}, -1});
            }
            if (!target.else_display_name.empty() && !target.else_param.empty())
            {
                data.displays.push_back({target.else_param, target.else_display_name, {}, -1});
            }
        }
        // The names entry depends on the display text as well: a destination with
        // display_param_name but no display_name adds neither entry.
        if (!destination.display_name.empty() && !destination.name.empty())
        {
            data.displays.push_back({destination.name, destination.display_name, {}, -1});
            if (!destination.display_param_name.empty())
            {
                data.names.push_back({destination.name, destination.display_param_name});
            }
        }
    }
}

// Collects the bipolar names, direct ones first and those expanded from loops after them.
// Duplicates are kept.
void ReadBipolar(const XmlNode* element, std::vector<std::string>& bipolar,
                 MappingRecordBudget& budget)
{
    bipolar.clear();
    for (const XmlNode* node : MappingXml::Children(element, "bipolar"))
    {
        if (const XmlAttribute* name = FindAttribute(node, "name"))
        {
            bipolar.push_back(MappingXml::Text(name));
        }
    }
    ForEachTopLevelFor(
        element, "bipolar", budget,
        [&](const XmlNode* loop, int32_t i)
        {
            for (const XmlNode* node : MappingXml::Children(loop, "bipolar"))
            {
                if (const XmlAttribute* name = FindAttribute(node, "name"))
                {
                    bipolar.push_back(ReplaceAll(MappingXml::Text(name), "IDX", std::to_string(i)));
                }
            }
        });
}
} // namespace

bool ParamMappingInstrumentData::LoadDefaultParams(const XmlNode* element,
                                                   DestinationList& destinations,
                                                   ParamMappingInstrumentData& data)
{
    // A fresh budget for this call alone. A caller that reads several elements under one limit has
    // to use the overload that takes a budget.
    MappingRecordBudget budget;
    return LoadDefaultParams(element, destinations, data, budget);
}

bool ParamMappingInstrumentData::LoadDefaultParams(const XmlNode* element,
                                                   DestinationList& destinations,
                                                   ParamMappingInstrumentData& data,
                                                   MappingRecordBudget& budget)
{
    // Filled in place, so when a later element throws, the list holds the destinations read up to
    // then and not its former content.
    destinations.clear();
    for (const XmlNode* node : MappingXml::Children(element, "dest"))
    {
        destinations.push_back(ReadDestination(node, budget));
    }
    // Runs before any list of data is touched: if the order is wrong, data still has its former
    // content although destinations is already replaced.
    CheckDiscreteBeforeContinuous(destinations);
    ReadLinks(element, data.links);
    ReadNamesAndDisplays(element, data, budget);
    AppendDerivedEntries(destinations, data);
    ReadBipolar(element, data.bipolar, budget);
    // Links, names or displays alone do not count as success. LoadInstruments uses this result to
    // tell whether the instrument was described at all.
    return !destinations.empty();
}

// Target may be partly written when this returns false: if_name and param are set before the tests
// are looked at. Callers therefore pass a local target and store it only on true. Fields without a
// matching attribute mostly keep what the caller put in, which is how the inherited envelope gets
// through.
bool ParamMappingInstrumentData::LoadConditionalTarget(const XmlNode* element,
                                                       ConditionalTarget& target, int32_t idx,
                                                       int32_t idx2)
{
    const XmlAttribute* condition = FindAttribute(element, "if");
    const XmlAttribute* param = FindAttribute(element, "param");
    if (condition == nullptr || param == nullptr)
    {
        return false;
    }
    target.if_name = Substitute(MappingXml::Text(condition), idx, idx2);
    target.param = Substitute(MappingXml::Text(param), idx, idx2);

    // Only the first test given counts.
    bool tested = true;
    if (const XmlAttribute* a = FindAttribute(element, "discrete_value"))
    {
        target.discrete_value = ParseMappingFloat(MappingXml::Text(a));
    }
    else if (const XmlAttribute* b = FindAttribute(element, "not_discrete_value"))
    {
        target.not_discrete_value = ParseMappingFloat(MappingXml::Text(b));
    }
    else if (const XmlAttribute* c = FindAttribute(element, "value"))
    {
        target.value = ParseMappingFloat(MappingXml::Text(c));
    }
    else if (const XmlAttribute* d = FindAttribute(element, "greater_than"))
    {
        target.greater_than = ParseMappingFloat(MappingXml::Text(d));
    }
    else if (const XmlAttribute* e = FindAttribute(element, "less_than"))
    {
        target.less_than = ParseMappingFloat(MappingXml::Text(e));
    }
    else if (FindAttribute(element, "sample_active") != nullptr)
    {
        // Only the presence of the attribute matters; its text is not read.
        target.sample_active = true;
    }
    else
    {
        tested = false;
    }
    // An `if` of "1" stands for a target that needs no test. Any other name without a test makes
    // the element unusable. The comparison is made after the index substitution.
    if (!tested && target.if_name != "1")
    {
        return false;
    }

    target.display_name.clear();
    ReadTextIfPresent(element, "display_name", target.display_name);
    // Unlike the first test, the extra tests do not exclude one another: each one present is
    // stored, so and_greater_than and and_less_than can be given together. Without and_if they are
    // all ignored.
    if (const XmlAttribute* andIf = FindAttribute(element, "and_if"))
    {
        target.and_if = Substitute(MappingXml::Text(andIf), idx, idx2);
        ReadFloatIfPresent(element, "and_discrete_value", target.and_discrete_value);
        ReadFloatIfPresent(element, "and_not_discrete_value", target.and_not_discrete_value);
        ReadFloatIfPresent(element, "and_value", target.and_value);
        ReadFloatIfPresent(element, "and_not_value", target.and_not_value);
        ReadFloatIfPresent(element, "and_greater_than", target.and_greater_than);
        ReadFloatIfPresent(element, "and_less_than", target.and_less_than);
        // The second extra condition is looked for only inside the first, so and2_if without
        // and_if has no effect.
        if (const XmlAttribute* and2If = FindAttribute(element, "and2_if"))
        {
            target.and2_if = Substitute(MappingXml::Text(and2If), idx, idx2);
            ReadFloatIfPresent(element, "and2_discrete_value", target.and2_discrete_value);
            ReadFloatIfPresent(element, "and2_not_discrete_value", target.and2_not_discrete_value);
            ReadFloatIfPresent(element, "and2_value", target.and2_value);
            ReadFloatIfPresent(element, "and2_not_value", target.and2_not_value);
        }
    }
    target.else_param.clear();
    ReadTextIfPresent(element, "else_param", target.else_param);
    // The else parameter takes the same two indexes as param, so both sides of a target in a loop
    // refer to the same step.
    target.else_param = Substitute(target.else_param, idx, idx2);
    target.else_display_name.clear();
    if (const XmlAttribute* elseName = FindAttribute(element, "else_display_name"))
    {
        target.else_display_name = MappingXml::Text(elseName);
    }
    else if (!target.display_name.empty() && !target.else_param.empty())
    {
        target.else_display_name = target.display_name;
    }
    // Comes last, once the element is known to be usable, so a rejected element never adds steps
    // to the envelope.
    LoadEnvelope(element, target.envelope);
    return true;
}

void ParamMappingInstrumentData::LoadEnvelope(const XmlNode* element, DestinationEnvelope& envelope)
{
    ReadTextIfPresent(element, "min", envelope.min);
    ReadTextIfPresent(element, "max", envelope.max);
    ReadTextIfPresent(element, "env_ymin", envelope.env_ymin);
    ReadTextIfPresent(element, "env_ymid", envelope.env_ymid);
    ReadTextIfPresent(element, "env_xmid", envelope.env_xmid);
    ReadTextIfPresent(element, "env_ymax", envelope.env_ymax);
    // The step list grows at most to the limit plus one before the check refuses it.
    for (size_t k = 1; envelope.steps.size() <= DestinationEnvelope::kMaxSteps; ++k)
    {
        const XmlAttribute* step = FindAttribute(element, "env_step" + std::to_string(k));
        if (step == nullptr)
        {
            break;
        }
        envelope.steps.push_back(MappingXml::Text(step));
    }
    // With 30 inherited steps and 2 given here the list reaches 32 and this throws; 31 in total
    // still passes.
    if (envelope.steps.size() > DestinationEnvelope::kMaxSteps)
    {
        KESTAVO_THROW("Does not support more than 31 steps (e.g 32 points) on envelopes - you must "
                      "modify both gui-macro.xml and macro-internal-params.xml");
    }
}

int32_t ParamMappingInstrumentData::GetInstrumentIndex(const XmlNode* element)
{
    const std::string name = KESTAVO_REQUIRE_ATTRIBUTE(element, "name");
    const int32_t byTableName = JuceKestavoLib::FindInstrumentId(name);
    // Row 0 means no instrument, so a result of 0 counts as not found just like one past the
    // table, and the second look-up gets its turn.
    if (byTableName >= 1 && byTableName < static_cast<int32_t>(kInstrumentTableSize))
    {
        return byTableName;
    }
    const int32_t byFullName = JuceKestavoLib::GetInstrumentIdFromName(name);
    if (byFullName >= 1 && byFullName < static_cast<int32_t>(kInstrumentTableSize))
    {
        return byFullName;
    }
    // The 0 returned after this is what makes LoadInstruments give up, so the log entry is the
    // place where the offending name can be seen.
    CLog::Log("parameters", LogLevel::Error, "[XML] Mapping : bad instrument name found : ", name);
    return 0;
}

bool ParamMappingInstrumentData::LoadInstruments(const XmlNode* element,
                                                 std::vector<DestinationList>& destinations,
                                                 DefaultMacroTable& macros,
                                                 std::vector<ParamMappingInstrumentData>& data)
{
    // One budget for all instruments of this call, not one for each.
    MappingRecordBudget budget;
    return LoadInstruments(element, destinations, macros, data, budget);
}

bool ParamMappingInstrumentData::LoadInstruments(const XmlNode* element,
                                                 std::vector<DestinationList>& destinations,
                                                 DefaultMacroTable& macros,
                                                 std::vector<ParamMappingInstrumentData>& data,
                                                 MappingRecordBudget& budget)
{
    // Resizing sets the row count but clears nothing, so rows of instruments that element does not
    // mention keep what an earlier call put there.
    destinations.resize(kInstrumentTableSize);
    macros.resize(kInstrumentTableSize);
    data.resize(kInstrumentTableSize);
    for (const XmlNode* instrument : MappingXml::Children(element, "instrument"))
    {
        const int32_t row = GetInstrumentIndex(instrument);
        // One unknown name ends the whole read. The instruments before it stay loaded, those after
        // it are not looked at.
        if (row == 0)
        {
            return false;
        }
        const auto k = static_cast<size_t>(row);
        if (!LoadDefaultParams(instrument, destinations[k], data[k], budget))
        {
            // For this row an empty list is accepted, and it also ends the walk: instrument
            // elements after it are not read, and its own default macros are not either.
            if (row == kMultiContainerRow)
            {
                return true;
            }
            CLog::Log("parameters", LogLevel::Error, "[XML] Mapping : instrument ",
                      JuceKestavoLib::GetInstrumentName(static_cast<uint32_t>(row), false),
                      " not found.");
            return false;
        }
        // An instrument without this child keeps the macro row it had, since only
        // LoadDefaultMacros clears it.
        if (const XmlNode* defaults = FindChildElement(instrument, "defaultmappingmacro"))
        {
            // The default macros never change the instrument's own tables on this path.
            std::vector<ParamMappingInstrumentData> scratch(kInstrumentTableSize);
            // Draws on the same budget as the instrument's own destinations. The scratch tables
            // take the macro's links and displays and are dropped at the end of this block.
            LoadDefaultMacros(defaults, macros, scratch, row, budget);
        }
    }
    return true;
}

bool ParamMappingInstrumentData::LoadDefaultMacros(const XmlNode* element,
                                                   DefaultMacroTable& macros,
                                                   std::vector<ParamMappingInstrumentData>& data,
                                                   int32_t instrument)
{
    MappingRecordBudget budget;
    return LoadDefaultMacros(element, macros, data, instrument, budget);
}

bool ParamMappingInstrumentData::LoadDefaultMacros(const XmlNode* element,
                                                   DefaultMacroTable& macros,
                                                   std::vector<ParamMappingInstrumentData>& data,
                                                   int32_t instrument, MappingRecordBudget& budget)
{
    // Checked before the cast to size_t below, where a negative number would turn into a huge
    // index. Row 0 is allowed here.
    if (instrument < 0 || instrument >= static_cast<int32_t>(kInstrumentTableSize))
    {
        KESTAVO_THROW("[XML] Mapping : instrument index " + std::to_string(instrument) +
                      " is outside the instrument table");
    }
    macros.resize(kInstrumentTableSize);
    data.resize(kInstrumentTableSize);
    const auto k = static_cast<size_t>(instrument);
    // Cleared before the null check, so a null element is the way to empty a row.
    macros[k].clear();
    if (element == nullptr)
    {
        return true;
    }
    for (const XmlNode* node : MappingXml::Children(element, "macro"))
    {
        DefaultMacro macro;
        ReadTextIfPresent(node, "name", macro.name);
        ReadTextIfPresent(node, "display_param_name", macro.display_param_name);
        // Stored before its destinations are read, so LoadDefaultParams fills the list in its
        // final place. If that throws, the macro remains in the row with its name and the
        // destinations read so far.
        macros[k].push_back(std::move(macro));
        // The result is ignored, so a macro without destinations is kept. Each call refills
        // data[k], which means that after several macros the row holds the links, names, displays
        // and bipolar list of the last one.
        LoadDefaultParams(node, macros[k].back().destinations, data[k], budget);
    }
    return true;
}
} // namespace Kestavo::ZuzevuvEda
