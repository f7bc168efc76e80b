// The declared slots and signals of a modulation manager: the "slot" and "signal" children of its
// node, each built on an internal signal dispatcher over the widgets of some groups (source
// titles, destination titles, "misc" widgets).

#include "CException.h"
#include "DeclarativeUI/Signals/SignalConnector.h"
#include "DeclarativeUI/core/SShared.h"
#include "StringTools.h"
#include "Utils/XMLUtils.h"
#include "actions/SignalDispatcher.h"
#include "math/ArithmeticExpression.h"
#include "widgets/modulation/ModulationManager.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace
{
bool InGroups(const std::vector<int32_t>& groups, int32_t group)
{
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}
} // namespace

// Each piece is evaluated as an integer expression with the constants available, unlike the groups
// on "dest" nodes, which take just the leading integer: "1+2" means group 3 here but group 1
// there. Order and duplicates are kept, which is harmless because the result is only used for
// membership tests.
std::vector<int32_t> ModulationManager::ParseGroups(const std::string& text,
                                                    const DeclarativeUI::SShared& shared) const
{
    std::vector<int32_t> groups;
    // The evaluator's and the constants' refusals do not name the manager: the text does.
    try
    {
        for (const std::string& piece : SplitString(shared.ResolveConstant(text), ","))
        {
            groups.push_back(
                ArithmeticExpression::EvaluateInteger<int32_t>(piece, shared.GetDoubleConstants()));
        }
    }
    catch (const std::exception& error)
    {
        KESTAVO_THROW(GetName() + ": " + error.what());
    }
    return groups;
}

// Gathers the live widgets that belong to at least one of the groups: source titles first, then
// destination titles, then "misc" widgets, each in declaration order. AddDeclaredSignal numbers
// its inputs by this order. A widget that matches in two of the lists appears twice. The pointers
// are raw, so the result is meant for immediate use and not for keeping.
std::vector<DeclarativeUI::SmartComponent*>
ModulationManager::CollectGroupMembers(const std::vector<int32_t>& groups) const
{
    std::vector<DeclarativeUI::SmartComponent*> members;
    for (const SrcTitleEntry& title : mSrcTitles)
    {
        DeclarativeUI::SmartComponent* component = title.mComponent.getComponent();
        if (component != nullptr && InGroups(groups, title.mGroup))
        {
            members.push_back(component);
        }
    }
    for (const DestEntry& dest : mDests.Entries())
    {
        DeclarativeUI::SmartComponent* component = dest.mComponent.getComponent();
        // Unused group slots hold 0 and take part in the test, so asking for group 0 also matches
        // a destination stored as 4, 0, 0. A destination matching through several slots is still
        // added once.
        const bool member =
            std::any_of(dest.mGroups.begin(), dest.mGroups.end(),
                        [&groups](int32_t group) { return InGroups(groups, group); });
        if (component != nullptr && member)
        {
            members.push_back(component);
        }
    }
    for (const MiscEntry& misc : mMiscs)
    {
        DeclarativeUI::SmartComponent* component = misc.mComponent.getComponent();
        if (component != nullptr && InGroups(groups, misc.mGroup))
        {
            members.push_back(component);
        }
    }
    return members;
}

// Reads one "slot" node, taking attributes from the node or its predefined style, and turns it
// into a slot on the manager that forwards its call to the named slot of each group member.
// Everything is read and checked before AddDeclaredSlot changes the manager.
void ModulationManager::ParseSlotNode(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const std::string& name = GetName();
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const std::string title = shared.GetRequiredAttribute("title", node, style, name);
    const XmlAttribute* transfer = GetAttributeFromNodeOrStyle("transfer-to-group", node, style);
    if (transfer == nullptr)
    {
        KESTAVO_THROW((title.empty() ? std::string() : title + ": ") +
                      "Attribute (transfer-to-group) required not defined");
    }
    const std::vector<int32_t> groups = ParseGroups(AttributeText(transfer), shared);
    const std::string slot = shared.GetRequiredAttribute("slot", node, style, name);
    const std::string type = shared.GetRequiredAttribute("type", node, style, name);
    // "void" keeps this initial value; the last branch below refuses any other text that is
    // neither "string" nor "int".
    DeclaredSlotType kind = kVoidSlot;
    if (type == "string")
    {
        kind = kStringSlot;
    }
    else if (type == "int")
    {
        kind = kIntSlot;
    }
    else if (type != "void")
    {
        KESTAVO_THROW(name + ": slot \"type\" must be \"string\", \"int\" or \"void\".");
    }
    AddDeclaredSlot(title, groups, slot, kind);
}

// Counterpart of ParseSlotNode for the other direction: the int signals of the group members are
// combined into one signal of the manager. The type and the combine method are validated first,
// since the latter is used as the dispatcher's kind and as the prefix of its slot names.
void ModulationManager::ParseSignalNode(const XmlNode* node, DeclarativeUI::SShared& shared)
{
    const std::string& name = GetName();
    const XmlNode* style = shared.GetPredefinedStyle(node);
    const std::string title = shared.GetRequiredAttribute("title", node, style, name);
    const XmlAttribute* from = GetAttributeFromNodeOrStyle("from-group", node, style);
    if (from == nullptr)
    {
        KESTAVO_THROW((title.empty() ? std::string() : title + ": ") +
                      "Attribute (from-group) required not defined");
    }
    const std::vector<int32_t> groups = ParseGroups(AttributeText(from), shared);
    const std::string signal = shared.GetRequiredAttribute("signal", node, style, name);
    const std::string type = shared.GetRequiredAttribute("type", node, style, name);
    const std::string combine = shared.GetRequiredAttribute("combine", node, style, name);
    if (type != "int")
    {
        KESTAVO_THROW(name + ": signal \"type\" only supports \"int\".");
    }
    if (combine != "Or" && combine != "And")
    {
        KESTAVO_THROW(name + ": signal \"combine\" method must be \"Or\" or \"And\".");
    }
    AddDeclaredSignal(title, groups, signal, combine);
}

void ModulationManager::AddDeclaredSlot(const std::string& title,
                                        const std::vector<int32_t>& groups, const std::string& slot,
                                        DeclaredSlotType type)
{
    // Indexed by the slot type, so the order must follow the values of DeclaredSlotType: void,
    // int, string.
    static const char* const kKinds[] = {"SignalAllVoid", "SignalAllInt", "SignalAllString"};
    mDispatchers.push_back(std::make_unique<SignalDispatcher>(
        GetName() + "_internal_dispatcher", kKinds[type], 0, std::vector<std::string>{}));
    // The raw pointer captured by the slots below stays valid when mDispatchers grows: the vector
    // moves its unique_ptrs, not the dispatchers they own.
    SignalDispatcher* dispatcher = mDispatchers.back().get();
    // Members are chosen once, at declaration. A group without live members leaves the dispatcher
    // with no targets, and the slot is registered all the same.
    for (DeclarativeUI::SmartComponent* member : CollectGroupMembers(groups))
    {
        DispatchTarget target;
        target.mTarget = member;
        target.mTitle = member->getName().toStdString();
        target.mSlot = slot;
        dispatcher->mTargets.push_back(std::move(target));
    }
    dispatcher->RegisterSlots();
    // What a member's slot throws is logged: the caller is a signal of another widget.
    switch (type)
    {
        case kVoidSlot:
            RegisterSlot<void()>(title, [this, dispatcher]
                                 { Guarded("declared slot", [&] { dispatcher->SignalAll(); }); });
            break;
        case kIntSlot:
            RegisterSlot<void(int)>(
                title, [this, dispatcher](int value)
                { Guarded("declared slot", [&] { dispatcher->SignalAll(value); }); });
            break;
        case kStringSlot:
            RegisterSlot<void(const std::string&)>(
                title, [this, dispatcher](const std::string& value)
                { Guarded("declared slot", [&] { dispatcher->SignalAll(value); }); });
            break;
    }
}

// Builds a chain: a member's signal enters a numbered slot of the dispatcher, the dispatcher
// combines the inputs and calls the manager's slot named after the title, and that slot emits the
// declared signal. The signal and this slot share one title, and they must be registered before
// the dispatcher is given the slot as its target.
void ModulationManager::AddDeclaredSignal(const std::string& title,
                                          const std::vector<int32_t>& groups,
                                          const std::string& signal, const std::string& combine)
{
    const std::vector<DeclarativeUI::SmartComponent*> members = CollectGroupMembers(groups);
    // A second declaration of the title keeps the first signal: the registry refuses the name.
    auto [found, inserted] = mDeclaredSignals.try_emplace(title);
    // Creating the signal only for a new title matters because the registry and the slot hold its
    // raw address. Replacing it on a second declaration would leave them pointing at a destroyed
    // signal.
    if (inserted)
    {
        found->second = std::make_unique<boost::signals2::signal<void(int)>>();
    }
    boost::signals2::signal<void(int)>* declared = found->second.get();
    RegisterSignal(title, declared);
    RegisterSlot<void(int)>(title, [this, declared, title](int value)
                            { Emit(title.c_str(), *declared, value); });

    // Exactly the maximum is still accepted. The test also comes before the count is narrowed to
    // 32 bits, so the cast below cannot lose anything.
    if (members.size() > static_cast<size_t>(SignalDispatcher::kMaxGeneratedSlots))
    {
        KESTAVO_THROW(GetName() + ": signal " + title + " combines more than " +
                      std::to_string(SignalDispatcher::kMaxGeneratedSlots) + " widgets.");
    }
    const auto count = static_cast<int32_t>(members.size());
    mDispatchers.push_back(std::make_unique<SignalDispatcher>(
        GetName() + "_internal_dispatcher", combine, count, std::vector<std::string>{}));
    SignalDispatcher* dispatcher = mDispatchers.back().get();
    DispatchTarget target;
    // The manager is the dispatcher's single target, which sends the combined value back into the
    // slot registered above.
    target.mTarget = this;
    target.mTitle = GetName();
    target.mSlot = title;
    dispatcher->mTargets.push_back(std::move(target));
    dispatcher->RegisterSlots();
    // The inputs are numbered by position in the member list: with three members and "Or" they go
    // to Or_0, Or_1 and Or_2. RegisterSlots runs before this loop because the connections look
    // those slots up by name.
    for (size_t i = 0; i < members.size(); ++i)
    {
        // A member without that int signal stays unconnected (the connector logs it).
        DeclarativeUI::SignalConnector(members[i], dispatcher)
            .ConnectByName(signal, combine + "_" + std::to_string(i));
    }
}
} // namespace Kestavo::JuceKestavoLib
