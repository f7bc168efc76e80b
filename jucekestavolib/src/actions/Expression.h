#pragma once

#include "DeclarativeUI/Signals/Signals.h"
#include "DeclarativeUI/Signals/Slots.h"
#include "DeclarativeUI/components/ISmartComponentListener.h"
#include "DeclarativeUI/components/IViewControlled.h"
#include "actions/ExpressionValues.h"
#include "xml_tools.h"

#include <boost/signals2/signal.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
namespace DeclarativeUI
{
class SShared;
} // namespace DeclarativeUI

/**
 * An "expression" of the actions section: one value computed from named variables and emitted
 * as the signal "Result". Variables come from constant attributes, from parameters (normalized
 * value "normVal(P)", displayed value "mappedVal(P)", data text up to its first zero byte
 * "dataVal(P)"), from the result of another expression ("exprVal(E)") and from signals of
 * components or actions (child elements with "src" and "signal"). Numeric expressions are evaluated
 * by ArithmeticExpression over the number variables; text expressions replace "${name}" by the text
 * variables.
 *
 * The expression evaluates again whenever an input changes (unless "evaluate-on-change" is
 * false) and on its slot "Evaluate". Results pass on synchronously, depth first, to the
 * expressions that take them; a value that does not change stops the chain, and a chain is cut
 * after kMaxChainDepth nested evaluations. Expressions that take each other's result are refused
 * once the GUI is loaded. Named like JUCE's class: never `using namespace juce` next to it.
 * @thread message
 */
class Expression : public DeclarativeUI::Signals,
                   public DeclarativeUI::Slots,
                   public DeclarativeUI::ISmartComponentListener,
                   public DeclarativeUI::IViewControlled
{
public:
    enum class Type : int32_t
    {
        Bool = 0,
        Int = 1,
        Double = 2,
        String = 3,
    };

    /** What a parameter-bound variable follows. */
    enum class ParamKind : int32_t
    {
        Normalized = 0,
        Displayed = 1,
        Data = 2,
    };

    struct Variable
    {
        double mNumber = 0.0;
        std::string mText;
        /** A component or action whose signal sets the variable (arguments only). */
        std::string mSource;
        std::string mSignal;
        Type mType = Type::Int;
    };

    struct ParamReference
    {
        std::string mParamName;
        int32_t mParamId = -1;
        ParamKind mKind = ParamKind::Normalized;
        /** The entry of the parameter view; set at construction. */
        int32_t mIndex = -1;
    };

    struct ExpressionReference
    {
        std::string mExpression;
        std::string mVariable;
    };

    /** An expression that takes this one's result into one of its variables. */
    struct Dependant
    {
        Expression* mExpression;
        std::string mVariable;
        /** Expires with the dependant: one destroyed first is skipped. */
        std::weak_ptr<const LifetimeToken> mLifetime;
    };

    /** Nested evaluations (results passed on, signals into other expressions) stop here. */
    static constexpr int kMaxChainDepth = 32;

    static constexpr const char* kResultSignal = "Result";
    static constexpr const char* kEvaluateSlot = "Evaluate";

    /** "bool", "int", "double" or "string"; anything else throws "[Expression] Invalid type ". */
    static Type ParseType(std::string_view text);

    /**
     * The factory entry of the tag "expression": reads the element, builds the expression and
     * connects "Result" to its "slot" and "dest" when given. Configuration errors throw
     * CException.
     */
    static std::unique_ptr<DeclarativeUI::ISmartComponentListener>
    Create(const XmlNode* node, const std::string& name, DeclarativeUI::SShared& shared);

    /** Binds the parameters, registers the signal and slots and makes the first connection
        pass. The shared context must outlive the expression. */
    Expression(const std::string& name, std::string expressionText, Type type,
               std::map<std::string, ParamReference, std::less<>> parameters,
               std::map<std::string, Variable, std::less<>> variables,
               std::vector<ExpressionReference> expressionReferences,
               DeclarativeUI::SShared& shared);
    ~Expression() override;

    Expression(const Expression&) = delete;
    Expression& operator=(const Expression&) = delete;

    /** Late binding: parameter values, the expressions it takes results from, the second
        connection pass, and a first evaluation. */
    void onAllGUILoaded() override;

    void UpdateViewFromModel(int32_t id) override;

    /** Evaluates now and emits "Result" (nothing when evaluation fails: it is logged). */
    void Evaluate();

    void SetEvaluateOnChange(bool on) { mEvaluateOnChange = on; }

    bool IsEvaluateOnChange() const { return mEvaluateOnChange; }

    Type GetType() const { return mType; }

    const std::string& GetExpressionText() const { return mExpressionText; }

    const ExpressionValues& GetValues() const { return mValues; }

    const std::vector<Dependant>& GetDependants() const { return mDependants; }

    /** Arguments whose source the first connection pass did not find. */
    const std::map<std::string, Variable, std::less<>>& GetPendingConnections() const
    {
        return mPendingConnections;
    }

    const std::vector<ExpressionReference>& GetExpressionReferences() const
    {
        return mExpressionReferences;
    }

private:
    static std::vector<int32_t> ParamIds(const std::map<std::string, ParamReference, std::less<>>&);

    void RegisterVariableSlots(const std::string& name);
    /** A setter's change: evaluates when told to. */
    void OnVariableChanged(bool changed);
    /** false: a first pass keeps unknown sources for later; true: they are errors. */
    void ConnectArguments(bool secondPass);
    void ConnectArgument(const std::string& name, const Variable& variable, bool secondPass);
    /** Reads the parameter of the reference into its variable; answers whether it changed. */
    bool ReadParameter(const std::string& variable, const ParamReference& reference);
    /** Throws "[Expression] Cycle between expressions: " + names for a reference cycle. */
    void CheckReferenceCycles() const;
    void EvaluateUnchecked();
    void PassOnText(const std::string& result);
    void PassOnNumber(double value);
    void LogFailure(const std::string& message) const;

    std::string mExpressionText;
    Type mType;
    bool mEvaluateOnChange = true;
    std::map<std::string, ParamReference, std::less<>> mParameters;
    std::map<std::string, Variable, std::less<>> mVariables;
    std::map<std::string, Variable, std::less<>> mPendingConnections;
    std::vector<ExpressionReference> mExpressionReferences;
    std::vector<Dependant> mDependants;
    ExpressionValues mValues;
    boost::signals2::signal<void(int)> mIntResult;
    boost::signals2::signal<void(double)> mDoubleResult;
    boost::signals2::signal<void(const std::string&)> mTextResult;
    DeclarativeUI::SShared& mShared;
};
} // namespace Kestavo::JuceKestavoLib
