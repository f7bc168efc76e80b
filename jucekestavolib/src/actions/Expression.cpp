/*
 * Builds a computed value from an XML element, binds its inputs in two stages and recomputes it as
 * they change. Create sorts attributes and children into parameter bindings, expression references
 * and variables; the constructor registers the signal and slots, and onAllGUILoaded binds what has
 * to be found by name among the finished objects. The inputs meet in mValues: slots, ReadParameter
 * and other expressions' results write there, and evaluation reads it. Evaluate guards the nesting
 * depth and logs exceptions, while EvaluateUnchecked computes, emits and hands the result to the
 * dependants, whose own Evaluate may run inside the same call.
 */
#include "actions/Expression.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/Signals/SignalConnector.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "DeclarativeUI/core/BuildArrayNodes.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/SubstituteConstantsInString.h"
#include "Utils/XMLUtils.h"
#include "math/ArithmeticExpression.h"
#include "math/FloatToString.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>

namespace Kestavo::JuceKestavoLib
{
using DeclarativeUI::ISmartComponentListener;
using DeclarativeUI::SShared;

namespace
{
// Nested evaluations on this thread (results passed on, slots called by results).
thread_local int tChainDepth = 0;

// What an attribute value may refer to, looked for in this order.
enum class Reference
{
    Normalized,
    Displayed,
    Data,
    // The one kind that does not become a ParamReference: Create stores it as an
    // ExpressionReference, which is resolved once the GUI is loaded.
    Expression,
};

// The order of the table decides, not the position in the value: "dataVal(a) mappedVal(b)" yields
// the displayed value of b. Each prefix includes its opening bracket, so the target starts right
// after it.
constexpr std::array<std::pair<std::string_view, Reference>, 4> kReferencePrefixes{{
    {"normVal(", Reference::Normalized},
    {"mappedVal(", Reference::Displayed},
    {"dataVal(", Reference::Data},
    {"exprVal(", Reference::Expression},
}};

// Attributes that configure the expression instead of defining a variable. "predefined-style"
// names the style that "evaluate-on-change" may come from.
constexpr std::array<std::string_view, 7> kReservedAttributes{
    "evaluate", "type", "evaluate-on-change", "title", "dest", "slot", "predefined-style"};

// Names listed here are skipped when Create collects variables, so an attribute with such a name
// cannot serve as a variable. A new configuration attribute has to be added to the list, or it
// would be read as a constant or a reference.
bool IsReserved(std::string_view name)
{
    return std::find(kReservedAttributes.begin(), kReservedAttributes.end(), name) !=
           kReservedAttributes.end();
}

// The target is a parameter name, or an expression name when the kind is Expression.
struct ParsedReference
{
    Reference mKind;
    std::string mTarget;
};

// The first prefix found anywhere in the value, with the text after it up to the next ")"; none
// for a value without one (a constant). Data texts are variables of text expressions only.
std::optional<ParsedReference> ParseReference(const std::string& value, bool stringExpression)
{
    // A cheap way out for plain constants: without a closing bracket no prefix can be complete.
    if (value.find(')') == std::string::npos)
    {
        return std::nullopt;
    }
    for (const auto& [prefix, kind] : kReferencePrefixes)
    {
        // In a numeric expression "dataVal(P)" is passed over here, and without another prefix the
        // whole value counts as a constant.
        if (kind == Reference::Data && !stringExpression)
        {
            continue;
        }
        const size_t at = value.find(prefix);
        if (at == std::string::npos)
        {
            continue;
        }
        const size_t start = at + prefix.size();
        // The search begins behind the prefix, so a bracket earlier in the value does not end the
        // target. In "normVal(Cutoff)" the start is 8 and the end 14, which gives "Cutoff".
        const size_t end = value.find(')', start);
        if (end == std::string::npos)
        {
            continue;
        }
        return ParsedReference{kind, value.substr(start, end - start)};
    }
    return std::nullopt;
}

// The id of a parameter name through the build's lookup; kNoParameter when it does not know it
// (a builder whose names are numbers refuses other texts with the standard exceptions).
uint32_t LookUpParameter(const SShared& shared, const std::string& expression,
                         const std::string& parameter)
{
    // Required by the lookup's signature; its value is not used here.
    bool internal = false;
    try
    {
        return shared.GetParamIdFromName(expression, parameter, internal);
    }
    catch (const std::invalid_argument&)
    {
    }
    catch (const std::out_of_range&)
    {
    }
    // Reached after either caught exception, so the caller has a single value to test for an
    // unknown name.
    return SShared::kNoParameter;
}

// Constants are resolved in a written type, while the fallback is taken literally.
std::string TypeText(const XmlNode* node, const SShared& shared, std::string_view fallback)
{
    const XmlAttribute* type = FindAttribute(node, "type");
    return type != nullptr ? shared.ResolveConstant(AttributeText(type)) : std::string(fallback);
}

// Restores the chain depth however the evaluation ends.
class ChainLevel
{
public:
    ChainLevel() { ++tChainDepth; }

    ~ChainLevel() { --tChainDepth; }

    // A copy would lower the depth a second time when destroyed, so copying is ruled out.
    ChainLevel(const ChainLevel&) = delete;
    ChainLevel& operator=(const ChainLevel&) = delete;
};
} // namespace

Expression::Type Expression::ParseType(std::string_view text)
{
    if (text == "bool")
    {
        return Type::Bool;
    }
    if (text == "int")
    {
        return Type::Int;
    }
    if (text == "double")
    {
        return Type::Double;
    }
    if (text == "string")
    {
        return Type::String;
    }
    KESTAVO_THROW("[Expression] Invalid type " + std::string(text));
}

std::unique_ptr<ISmartComponentListener>
Expression::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const std::string context = "[Expression] " + name;
    // Text expressions write their variables "${name}": GUI constants of other names stay.
    std::string text = shared.SubstituteConstantsTolerant(
        ReadRequiredAttribute("evaluate", node, nullptr, context));
    const Type type =
        ParseType(shared.ResolveConstant(ReadRequiredAttribute("type", node, nullptr, context)));
    const bool stringExpression = type == Type::String;

    std::map<std::string, ParamReference, std::less<>> parameters;
    std::map<std::string, Variable, std::less<>> variables;
    std::vector<ExpressionReference> expressions;
    // Looks through all three collections because a variable name has to be unique across them,
    // whichever kind of input it is. The lambda captures by reference and so sees the entries
    // added while the element is read.
    const auto isDefined = [&](const std::string& variable)
    {
        return parameters.count(variable) != 0 || variables.count(variable) != 0 ||
               std::any_of(expressions.begin(), expressions.end(),
                           [&](const ExpressionReference& reference)
                           { return reference.mVariable == variable; });
    };

    for (const XmlAttribute* attribute = node->first_attribute(); attribute != nullptr;
         attribute = attribute->next_attribute())
    {
        const std::string variable(attribute->name(), attribute->name_size());
        if (IsReserved(variable))
        {
            continue;
        }
        if (isDefined(variable))
        {
            KESTAVO_THROW("attribute " + variable + " is defined several times");
        }
        // Numeric constants are written "${NAME}" too: the evaluator reads those itself.
        const std::string value = shared.SubstituteConstantsTolerant(AttributeText(attribute));
        const std::optional<ParsedReference> reference = ParseReference(value, stringExpression);
        if (!reference)
        {
            // A constant is an ordinary variable without source or signal, so ConnectArgument
            // passes it by, though it still gets setter slots.
            Variable constant;
            if (stringExpression)
            {
                constant.mText = value;
                constant.mType = Type::String;
            }
            else
            {
                constant.mNumber = shared.EvaluateExpression(value);
                // Int does not round anything here: the constructor stores every variable that is
                // not a String through SetDouble, so a constant of 0.5 is handed over as 0.5.
                constant.mType = Type::Int;
            }
            variables.emplace(variable, std::move(constant));
            continue;
        }
        if (reference->mKind == Reference::Expression)
        {
            // The referenced expression may not be built yet, so its name is kept and looked up in
            // onAllGUILoaded.
            expressions.push_back({reference->mTarget, variable});
            continue;
        }
        const uint32_t id = LookUpParameter(shared, name, reference->mTarget);
        if (id == SShared::kNoParameter)
        {
            KESTAVO_THROW("[Expression] Unknown parameter in attribute" + value);
        }
        ParamReference bound;
        bound.mParamName = reference->mTarget;
        bound.mParamId = static_cast<int32_t>(id);
        // Expression references have already left the loop, so what remains after the first two
        // kinds is Data.
        bound.mKind = reference->mKind == Reference::Normalized  ? ParamKind::Normalized
                      : reference->mKind == Reference::Displayed ? ParamKind::Displayed
                                                                 : ParamKind::Data;
        parameters.emplace(variable, std::move(bound));
    }

    // Children come after the attributes, so a clash with an attribute or an earlier child shows
    // up in isDefined.
    DeclarativeUI::BuildArrayNodesWithCallback(
        node, shared,
        [&](const XmlNode* child)
        {
            const std::string variable(child->name(), child->name_size());
            if (isDefined(variable))
            {
                KESTAVO_THROW("Argument " + variable +
                              " is already defined. Remove it from the standard value attributes");
            }
            Variable argument;
            // An argument without a type follows the expression: "string" in a text expression,
            // "int" in a numeric one. The type later selects the setter slot that its signal is
            // connected to.
            argument.mType =
                ParseType(TypeText(child, shared, stringExpression ? "string" : "int"));
            const XmlAttribute* fallback = FindAttribute(child, "default");
            if (stringExpression)
            {
                argument.mText =
                    fallback != nullptr ? shared.ResolveConstant(AttributeText(fallback)) : "";
            }
            else if (fallback != nullptr)
            {
                // Without a "default" the number stays at the 0.0 that Variable starts with.
                argument.mNumber = shared.EvaluateExpression(
                    shared.SubstituteConstantsTolerant(AttributeText(fallback)));
            }
            if (const XmlAttribute* source = FindAttribute(child, "src"))
            {
                argument.mSource = shared.ResolveConstant(AttributeText(source));
            }
            if (const XmlAttribute* signal = FindAttribute(child, "signal"))
            {
                argument.mSignal = shared.ResolveConstant(AttributeText(signal));
            }
            variables.emplace(variable, std::move(argument));
        },
        0);

    auto expression =
        std::make_unique<Expression>(name, std::move(text), type, std::move(parameters),
                                     std::move(variables), std::move(expressions), shared);
    // Can be set after construction because the constructor itself does not evaluate. The
    // attribute wins over the style or the default of true as ReadBoolAttribute decides.
    expression->SetEvaluateOnChange(ReadBoolAttribute("evaluate-on-change", node,
                                                      shared.GetPredefinedStyle(node), true,
                                                      shared.GetDoubleConstants()));
    std::string slot;
    std::string destination;
    // The connection is made before the first evaluation in onAllGUILoaded, so that result already
    // has a receiver. A null return means there is nothing to connect.
    if (DeclarativeUI::Slots* slots = shared.ReadConnectorDestination(node, slot, destination))
    {
        if (!DeclarativeUI::SignalConnector(expression.get(), slots)
                 .ConnectByName(kResultSignal, slot))
        {
            KESTAVO_THROW("Cannot connect expression (" + name + ") to slot " + slot +
                          " for component (" + destination + ")");
        }
    }
    return expression;
}

// Lists each parameter once, even if several variables follow it: with a = normVal(P) and b =
// mappedVal(P) the view gets one entry, and both variables end up with the same mIndex.
std::vector<int32_t>
Expression::ParamIds(const std::map<std::string, ParamReference, std::less<>>& parameters)
{
    std::vector<int32_t> ids;
    for (const auto& [variable, reference] : parameters)
    {
        if (std::find(ids.begin(), ids.end(), reference.mParamId) == ids.end())
        {
            ids.push_back(reference.mParamId);
        }
    }
    return ids;
}

// The base classes are initialized before the members, so ParamIds still sees the full parameter
// map before it is moved into mParameters. The body then works on the members, since the arguments
// have been moved from.
Expression::Expression(const std::string& name, std::string expressionText, Type type,
                       std::map<std::string, ParamReference, std::less<>> parameters,
                       std::map<std::string, Variable, std::less<>> variables,
                       std::vector<ExpressionReference> expressionReferences, SShared& shared)
    : ISmartComponentListener(name)
    , IViewControlled(shared.GetParameterControllerGenerator(), ParamIds(parameters), nullptr)
    , mExpressionText(std::move(expressionText))
    , mType(type)
    , mParameters(std::move(parameters))
    , mVariables(std::move(variables))
    , mExpressionReferences(std::move(expressionReferences))
    , mValues(type == Type::String)
    , mShared(shared)
{
    for (auto& [variable, reference] : mParameters)
    {
        reference.mIndex = GetParamIdxFromId(reference.mParamId);
        // A parameter counts as data when its controller reports a length above zero. The two
        // checks below make the kind of reference agree with that in both directions, so
        // ReadParameter can rely on it.
        const bool isData =
            GetControllerChecked(static_cast<size_t>(reference.mIndex)).GetDataLength() > 0;
        if (reference.mKind == ParamKind::Data && !isData)
        {
            KESTAVO_THROW("[Expression] Parameter " + reference.mParamName +
                          " has been defined as a data but is not actually a data.");
        }
        if (reference.mKind != ParamKind::Data && isData)
        {
            KESTAVO_THROW("[Expression] Parameter " + reference.mParamName +
                          " has been not defined as a data but is actually a data.");
        }
    }
    // One signal is registered, the one that fits the type. Bool shares the int signal and sends 0
    // or 1.
    switch (mType)
    {
        case Type::Bool:
        case Type::Int:
            RegisterSignal(kResultSignal, &mIntResult);
            break;
        case Type::Double:
            RegisterSignal(kResultSignal, &mDoubleResult);
            break;
        case Type::String:
            RegisterSignal(kResultSignal, &mTextResult);
            break;
    }
    for (const auto& [variable, value] : mVariables)
    {
        if (value.mType == Type::String)
        {
            mValues.SetString(variable, value.mText);
        }
        else
        {
            mValues.SetDouble(variable, value.mNumber);
        }
        // Only these variables get setter slots. Those bound to parameters are written by
        // ReadParameter, and those bound to expressions by the source's PassOnText or
        // PassOnNumber.
        RegisterVariableSlots(variable);
    }
    RegisterSlot<void()>(kEvaluateSlot, [this] { Evaluate(); });
    // A start value until onAllGUILoaded reads the real one.
    for (const auto& [variable, reference] : mParameters)
    {
        mValues.SetDouble(variable, 0.0);
    }
    // Has to come last: connecting looks up the setter slots by name, and they are registered
    // above.
    ConnectArguments(false);
}

Expression::~Expression() = default;

// A variable "gain" gets "SetInt_gain" and "SetDouble_gain", and in a text expression
// "SetString_gain" as well. ConnectArgument builds the same names, so the two must change
// together. The lambdas hold their own copy of the name because the parameter is a reference that
// ends with this call.
void Expression::RegisterVariableSlots(const std::string& name)
{
    RegisterSlot<void(int)>("SetInt_" + name, [this, name](int value)
                            { OnVariableChanged(mValues.SetInt(name, value)); });
    RegisterSlot<void(double)>("SetDouble_" + name, [this, name](double value)
                               { OnVariableChanged(mValues.SetDouble(name, value)); });
    if (mType == Type::String)
    {
        RegisterSlot<void(const std::string&)>(
            "SetString_" + name, [this, name](const std::string& value)
            { OnVariableChanged(mValues.SetString(name, value)); });
    }
}

// The new value is already stored when this runs. With evaluation on change switched off it waits
// in mValues until the next call of Evaluate.
void Expression::OnVariableChanged(bool changed)
{
    if (changed && mEvaluateOnChange)
    {
        Evaluate();
    }
}

void Expression::ConnectArguments(bool secondPass)
{
    if (!secondPass)
    {
        for (const auto& [name, variable] : mVariables)
        {
            ConnectArgument(name, variable, false);
        }
        return;
    }
    // Takes the list out of the member first, so the loop runs over a local map and nothing is
    // left pending. A source still unknown in this pass throws.
    const auto pending = std::exchange(mPendingConnections, {});
    for (const auto& [name, variable] : pending)
    {
        ConnectArgument(name, variable, true);
    }
}

void Expression::ConnectArgument(const std::string& name, const Variable& variable, bool secondPass)
{
    if (variable.mSource.empty() || variable.mSignal.empty())
    {
        return;
    }
    DeclarativeUI::Signals* signals = nullptr;
    // Components are looked up before actions, so a component wins when both have the same name.
    if (DeclarativeUI::SmartComponent* component = mShared.FindComponent(variable.mSource))
    {
        signals = component;
    }
    else if (ISmartComponentListener* action = mShared.FindAction(variable.mSource))
    {
        // An action is held through its listener interface, which does not say whether it can
        // emit; the cast finds out.
        signals = dynamic_cast<DeclarativeUI::Signals*>(action);
        if (signals == nullptr)
        {
            KESTAVO_THROW("[Expression] Action  " + variable.mSource + " does not send signals");
        }
    }
    else
    {
        if (!secondPass)
        {
            // Normal in the first pass: the source may be created after this expression. The copy
            // keeps all that the second pass needs.
            mPendingConnections.emplace(name, variable);
            return;
        }
        KESTAVO_THROW("[Expression] no component nor action found under the name " +
                      variable.mSource);
    }
    std::string slot;
    switch (variable.mType)
    {
        case Type::Bool:
            return;
        case Type::Int:
            slot = "SetInt_" + name;
            break;
        case Type::Double:
            slot = "SetDouble_" + name;
            break;
        case Type::String:
            slot = "SetString_" + name;
            break;
    }
    if (!DeclarativeUI::SignalConnector(signals, this).ConnectByName(variable.mSignal, slot))
    {
        KESTAVO_THROW("[Expression] Cannot connect signal " + variable.mSignal + " from source " +
                      variable.mSource);
    }
}

// The kind and the type of the expression together choose the reading. Being called with mIndex
// set is a precondition, which the constructor fulfils.
bool Expression::ReadParameter(const std::string& variable, const ParamReference& reference)
{
    const DeclarativeUI::IParameterController& controller =
        GetControllerChecked(static_cast<size_t>(reference.mIndex));
    switch (reference.mKind)
    {
        case ParamKind::Data:
        {
            // Text in a data parameter of fixed size ends at its first zero byte.
            std::string text = controller.GetDataAsString();
            // Without a zero byte find returns npos, the largest size, and min keeps the full
            // length. Eight bytes holding "Pad" and five zeros become "Pad".
            text.resize(std::min(text.size(), text.find('\0')));
            return mValues.SetString(variable, text);
        }
        case ParamKind::Normalized:
            return mValues.SetDouble(variable, controller.GetValue());
        case ParamKind::Displayed:
            // A displayed value has three forms: the text shown for a text expression, the item
            // index for a discrete parameter, and the plain value otherwise.
            if (mType == Type::String)
            {
                return mValues.SetString(variable, controller.GetValueText());
            }
            if (controller.IsDiscrete())
            {
                // Limited to the largest int32_t before the cast, so a larger index cannot turn
                // negative.
                const size_t item = std::min<size_t>(controller.GetItemIndex(),
                                                     std::numeric_limits<int32_t>::max());
                return mValues.SetInt(variable, static_cast<int32_t>(item));
            }
            return mValues.SetDouble(variable, controller.GetPlainValue());
    }
    return false;
}

void Expression::onAllGUILoaded()
{
    // Parameters are read first so that the evaluations below, including those set off by a
    // source's result, work with current values.
    for (const auto& [variable, reference] : mParameters)
    {
        ReadParameter(variable, reference);
    }
    // Must precede the linking: once two expressions were dependants of each other, a result could
    // travel round until the depth limit cut it.
    CheckReferenceCycles();
    for (const ExpressionReference& reference : mExpressionReferences)
    {
        ISmartComponentListener* action = mShared.FindAction(reference.mExpression);
        if (action == nullptr)
        {
            KESTAVO_THROW("[Expression] Expression " + reference.mExpression + " not found");
        }
        auto* source = dynamic_cast<Expression*>(action);
        if (source == nullptr)
        {
            KESTAVO_THROW("[Expression] ISmartComponentListener " + reference.mExpression +
                          " is not an expression");
        }
        // The link is added before the source evaluates, so that result arrives here through
        // PassOnText or PassOnNumber. An expression used by two variables gets two entries. The
        // token lets the source notice that this expression has gone.
        source->mDependants.push_back({this, reference.mVariable, GetLifetimeToken()});
        if (mEvaluateOnChange)
        {
            // Fills the variable at once. The source also emits its signal and passes its result
            // to the dependants it had before.
            source->Evaluate();
        }
    }
    ConnectArguments(true);
    if (mEvaluateOnChange)
    {
        // Covers expressions whose inputs caused no change above, such as one made of constants.
        Evaluate();
    }
}

void Expression::CheckReferenceCycles() const
{
    // Depth first over the expressions whose results this one takes, without recursion: a
    // reference to an expression already on the path closes a cycle.
    struct Step
    {
        // The expression whose references are being walked, and below it the index of the next one
        // to follow.
        const Expression* mExpression;
        size_t mNext;
    };

    std::vector<Step> path{{this, 0}};
    // Expressions whose references are fully walked without a cycle. One reached by two routes is
    // walked once.
    std::set<const Expression*> finished;
    while (!path.empty())
    {
        Step& step = path.back();
        if (step.mNext >= step.mExpression->mExpressionReferences.size())
        {
            finished.insert(step.mExpression);
            path.pop_back();
            continue;
        }
        // The index moves on before anything is pushed, because push_back may reallocate the path
        // and leave step dangling; step is not used after that.
        const std::string& target =
            step.mExpression->mExpressionReferences[step.mNext++].mExpression;
        const auto* next = dynamic_cast<const Expression*>(mShared.FindAction(target));
        // Unknown names and other actions are passed over here; onAllGUILoaded reports them when
        // it resolves its own references.
        if (next == nullptr || finished.count(next) != 0)
        {
            continue;
        }
        // The names start at the repeated expression, not at the start of the path. If A takes B,
        // B takes C and C takes B, the message lists "B, C" and leaves out A.
        const auto onPath = std::find_if(
            path.begin(), path.end(), [&](const Step& entry) { return entry.mExpression == next; });
        if (onPath != path.end())
        {
            std::string names;
            for (auto entry = onPath; entry != path.end(); ++entry)
            {
                names += (names.empty() ? "" : ", ") + entry->mExpression->GetListenerName();
            }
            KESTAVO_THROW("[Expression] Cycle between expressions: " + names);
        }
        path.push_back({next, 0});
    }
}

void Expression::UpdateViewFromModel(int32_t id)
{
    try
    {
        // No break after a match, as several variables may follow the same parameter. All of them
        // are read before the single evaluation below, so it does not see a mix of old and new
        // values.
        for (const auto& [variable, reference] : mParameters)
        {
            if (reference.mParamId == id)
            {
                ReadParameter(variable, reference);
            }
        }
    }
    catch (const std::exception& error)
    {
        LogFailure(error.what());
        // A failed read is logged and ends the update, so no result is computed from inputs that
        // were only partly refreshed.
        return;
    }
    if (mEvaluateOnChange)
    {
        Evaluate();
    }
}

void Expression::Evaluate()
{
    // Tested before the level is raised: depths 0 to 31 evaluate and the 33rd nested call is
    // refused. Just that branch ends; the callers go on with their other dependants.
    if (tChainDepth >= kMaxChainDepth)
    {
        CLog::Log(kGui, LogLevel::Error, "[Expression] ", GetListenerName(),
                  ": chain of expressions deeper than ", kMaxChainDepth,
                  " levels, evaluation stopped");
        return;
    }
    const ChainLevel level;
    try
    {
        EvaluateUnchecked();
    }
    catch (const std::exception& error)
    {
        LogFailure(error.what());
    }
}

// Exceptions leave this method and are logged by Evaluate. In each successful branch the signal
// goes out first and the dependants follow.
void Expression::EvaluateUnchecked()
{
    if (mType == Type::String)
    {
        const std::string result = SubstituteConstantsInString(mExpressionText, mValues.GetTexts());
        Signals::EmitCatching(GetListenerName(), kResultSignal, &mTextResult, result);
        PassOnText(result);
        return;
    }
    const double value = ArithmeticExpression::Evaluate(mExpressionText, mValues.GetNumbers());
    if (mType == Type::Double)
    {
        Signals::EmitCatching(GetListenerName(), kResultSignal, &mDoubleResult, value);
        PassOnNumber(value);
        return;
    }
    // For Bool, any value above zero is 1: 0.2 gives 1, while 0.0, -3.0 and NaN give 0.
    int32_t result = value > 0.0 ? 1 : 0;
    if (mType == Type::Int)
    {
        // NaN and values beyond int have no int: converting them is undefined.
        const double truncated = std::trunc(value);
        // Written as a negated range test because comparisons with NaN are false, so NaN is
        // rejected too. Truncation comes first: 2.9 becomes 2, -2.9 becomes -2, and 2147483647.5
        // still fits.
        if (!(truncated >= static_cast<double>(std::numeric_limits<int32_t>::lowest()) &&
              truncated <= static_cast<double>(std::numeric_limits<int32_t>::max())))
        {
            LogFailure("Result " + FormatFixed(value, 6) + " is not a number in the int range");
            // Nothing is emitted or passed on, so the dependants keep the previous value.
            return;
        }
        result = static_cast<int32_t>(truncated);
    }
    Signals::EmitCatching(GetListenerName(), kResultSignal, &mIntResult, result);
    PassOnNumber(static_cast<double>(result));
}

void Expression::PassOnText(const std::string& result)
{
    // Walks by index and copies the entry, because the call below can run other code, and an entry
    // added to mDependants meanwhile would invalidate iterators and references.
    for (size_t i = 0; i < mDependants.size(); ++i)
    {
        const Dependant dependant = mDependants[i];
        if (dependant.mLifetime.expired())
        {
            continue;
        }
        // SetString runs first and its answer decides whether the dependant evaluates, so an equal
        // text ends the chain there.
        dependant.mExpression->OnVariableChanged(
            dependant.mExpression->mValues.SetString(dependant.mVariable, result));
    }
}

// The type of this expression, not that of the dependant, selects the setter.
void Expression::PassOnNumber(double value)
{
    for (size_t i = 0; i < mDependants.size(); ++i)
    {
        const Dependant dependant = mDependants[i];
        if (dependant.mLifetime.expired())
        {
            continue;
        }
        ExpressionValues& values = dependant.mExpression->mValues;
        // Bool and int results are whole numbers within int already.
        const bool changed = mType == Type::Double
                                 ? values.SetDouble(dependant.mVariable, value)
                                 : values.SetInt(dependant.mVariable, static_cast<int32_t>(value));
        dependant.mExpression->OnVariableChanged(changed);
    }
}

// Serves both caught exceptions and the out-of-range result, which is not thrown. The expression
// text is logged as written, without the values of its variables.
void Expression::LogFailure(const std::string& message) const
{
    CLog::Log(kGui, LogLevel::Error, "[Expression]", GetListenerName(),
              "Failed to evaluate expression ", mExpressionText, ". Error returned: ", message);
}
} // namespace Kestavo::JuceKestavoLib
