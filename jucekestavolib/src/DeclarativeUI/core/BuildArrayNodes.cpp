/*
 * Walks the children of an XML element, acts on directive elements and hands the remaining ones to
 * the node handler. A directive publishes constants in the shared build context and calls
 * BuildArrayNodes again on its own children, with the same handler, filter and option bits. Loops
 * are parsed completely by ParseForLoops, then advanced by StepForLoop before each pass and closed
 * by FinishForLoop; <with> is likewise parsed in full before anything is published. Because the
 * context is shared by the whole walk, a directive has to remove its constants before the walk
 * reaches the next sibling.
 */
#include "DeclarativeUI/core/BuildArrayNodes.h"

#include "CException.h"
#include "CLog.h"
#include "CTiming.h"
#include "DeclarativeUI/core/ArrayExpansion.h"
#include "DeclarativeUI/core/ComponentTemplateDefinition.h"
#include "DeclarativeUI/core/XmlNodeNames.h"
#include "StringTools.h"
#include "Utils/XMLUtils.h"
#include "math/ArithmeticExpression.h"
#include "math/FloatToString.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
constexpr const char* kArrayRefusal =
    "<array> and <replace> nodes are not supported in this context. Use <for> instead.";

bool HasChildElement(const XmlNode* node, std::string_view name)
{
    for (const XmlNode* child = node->first_node(); child != nullptr; child = child->next_sibling())
    {
        if (IsElement(child) && NodeName(child) == name)
        {
            return true;
        }
    }
    return false;
}

// The first attribute of a numbered family has no number: k = 1 gives "src", k = 2 gives "src2".
std::string Suffix(int k)
{
    return k == 1 ? std::string() : std::to_string(k);
}

// The decimal text of a value truncated toward zero.
std::string TruncatedText(double value)
{
    // Truncation goes toward zero, so 2.9 gives "2" and -2.9 gives "-2". The bound below stays
    // under the long long maximum of about 9.22e18, because casting a double outside that range is
    // undefined; larger and non-finite values are left to FormatFixed.
    const double truncated = std::trunc(value);
    if (std::isfinite(truncated) && std::fabs(truncated) < 9.0e18)
    {
        return std::to_string(static_cast<long long>(truncated));
    }
    return FormatFixed(truncated, 0);
}

// The number at the start of the text; 0 when there is none.
double LeadingDouble(std::string_view text)
{
    double value = 0.0;
    // std::from_chars stops at the first character that does not fit, so "12px" gives 12. It skips
    // no leading blanks and takes no plus sign, so " 12" and "+12" give 0, as does a number out of
    // range.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0.0;
}

// An expression over the double constants truncated toward zero, refused outside 32 bits.
int32_t EvaluateInt32(std::string_view text, const BasicShared& shared, std::string_view what)
{
    const double value =
        std::trunc(ArithmeticExpression::Evaluate(text, shared.GetDoubleConstants()));
    // The test is written as a negated "in range" so that NaN, which fails both comparisons, is
    // refused too. Truncation comes first, so 2147483647.9 is still accepted as 2147483647.
    if (!(value >= -2147483648.0 && value <= 2147483647.0))
    {
        KESTAVO_THROW("<for>: " + std::string(what) + " is out of range: " + std::string(text));
    }
    return static_cast<int32_t>(value);
}

// Reduces the option bits to the one flag ExpandArrayNode takes. The kNoArrays refusal therefore
// has to happen before this call, as both callers in BuildArrayNodes do.
void ExpandArray(const XmlNode* element, SShared& shared, std::string_view nameFilter,
                 const NodeHandler& handler, uint32_t options)
{
    ExpandArrayNode(element, shared, nameFilter, handler,
                    (options & BuildArrayOption::kNumericAsDouble) != 0);
}

// The caller keeps the returned optional in a local variable, so the timer lives until the
// caller's scope ends. It is empty when timing is off or the directive has no title.
std::optional<CTiming> StartTiming(const XmlNode* directive, const XmlNode* parent,
                                   uint32_t options)
{
    if ((options & BuildArrayOption::kTimed) == 0)
    {
        return std::nullopt;
    }
    const XmlAttribute* title = FindAttribute(directive, "title");
    if (title == nullptr)
    {
        return std::nullopt;
    }
    // std::in_place builds the CTiming inside the optional, so no temporary timer is created and
    // destroyed on the way.
    return std::optional<CTiming>(std::in_place,
                                  "Build Array " + AttributeText(title) + " - parent : " +
                                      AttributeText(FindAttribute(parent, "title")),
                                  "timing", LogLevel::Info);
}

// Runs the body once per set of values, with all variables advancing in step rather than as nested
// loops. For src 1 to 3 and src2 a to c the passes see 1/a, 2/b and 3/c.
void RunForLoop(const XmlNode* forElement, const XmlNode* parent, SShared& shared,
                std::string_view nameFilter, const NodeHandler& handler, uint32_t options)
{
    const std::optional<CTiming> timing = StartTiming(forElement, parent, options);
    const bool numericAsDouble = (options & BuildArrayOption::kNumericAsDouble) != 0;
    // All bounds are read before the first step publishes anything, so src2 cannot refer to the
    // value that src takes in this same loop. A nested <for> is parsed again on each outer pass
    // and can therefore depend on the outer values.
    std::vector<ForLoopVariable> variables = ParseForLoops(forElement, shared);
    for (;;)
    {
        bool all = true;
        for (ForLoopVariable& variable : variables)
        {
            // StepForLoop is the left operand of &&, so a variable is stepped even when an earlier
            // one has just reported its end.
            all = StepForLoop(variable, shared, numericAsDouble) && all;
        }
        // One exhausted variable ends the loop, so the body runs only while all the variables are
        // defined.
        if (!all)
        {
            break;
        }
        // Charged per pass and before the body is walked, so a loop whose body is empty still uses
        // up the expansion total.
        shared.CountExpansion(forElement);
        BuildArrayNodes(forElement, shared, nameFilter, handler, options);
    }
    // An exclusive range ends one value before its count, so the index may still be defined.
    for (ForLoopVariable& variable : variables)
    {
        // FinishForLoop does nothing for variables that already ended in StepForLoop, so calling
        // it on all of them removes each constant once.
        FinishForLoop(variable, shared, numericAsDouble);
    }
}

// Walks the children of <if> when its constant, truncated toward zero, passes the test. Nothing is
// published, so nothing has to be undone afterwards.
void RunIf(const XmlNode* ifElement, SShared& shared, std::string_view nameFilter,
           const NodeHandler& handler, uint32_t options)
{
    const XmlAttribute* constant = FindAttribute(ifElement, "constant");
    if (constant == nullptr)
    {
        ThrowRequiredAttribute("constant", "if");
    }
    const std::string text = shared.SubstituteConstantsTolerant(AttributeText(constant));
    const double value =
        std::trunc(ArithmeticExpression::Evaluate(text, shared.GetDoubleConstants()));
    // The mere presence of positive_or_negative selects the wider test; its value is not read.
    // Without it only a truncated 1 passes: 1.9 does, 2 and 0.5 do not. With it 2 passes too,
    // while 0.5, 0 and -1 still fail.
    const bool walk =
        FindAttribute(ifElement, "positive_or_negative") != nullptr ? value > 0.0 : value == 1.0;
    if (walk)
    {
        BuildArrayNodes(ifElement, shared, nameFilter, handler, options);
    }
}

void RunWith(const XmlNode* withElement, SShared& shared, std::string_view nameFilter,
             const NodeHandler& handler, uint32_t options)
{
    // All values are computed before the first one is published, so src2 is evaluated without
    // seeing the constant that src defines in the same element.
    const WithValues values = ParseWithNode(withElement, shared);
    for (const auto& [name, text] : values.mStrings)
    {
        shared.AddStringConstant(name, text, false);
    }
    for (const auto& [name, value] : values.mDoubles)
    {
        shared.AddDoubleConstant(name, value, false);
        // A number is also published as text, and only the text loses its fraction: 2.7 becomes
        // the double 2.7 and the string "2".
        shared.AddStringConstant(name, TruncatedText(value), false);
    }
    for (const auto& [name, argb] : values.mColours)
    {
        shared.AddColorConstant(name, argb, false);
    }
    // The constants are in force just for this walk. If it throws, the removal loops below do not
    // run.
    BuildArrayNodes(withElement, shared, nameFilter, handler, options);
    for (const auto& [name, text] : values.mStrings)
    {
        shared.RemoveStringConstant(name);
    }
    for (const auto& [name, value] : values.mDoubles)
    {
        shared.RemoveDoubleConstant(name);
        // Removes the text twin added with the double; the removal loops have to mirror the adding
        // loops table by table, or a value would leak to the siblings that follow.
        shared.RemoveStringConstant(name);
    }
    for (const auto& [name, argb] : values.mColours)
    {
        shared.RemoveColorConstant(name);
    }
}

void LogMessage(const XmlNode* message, const SShared& shared)
{
    // Checked first so that substitution and evaluation are skipped altogether when the line would
    // not be written.
    if (!CLog::IsEnabled("gui", LogLevel::Notice))
    {
        return;
    }
    const std::string text =
        shared.SubstituteConstants(AttributeText(FindAttribute(message, "text")));
    std::string line =
        "[XML][DEBUG] Message node " + AttributeText(FindAttribute(message, "title")) + ": " + text;
    // Only the presence of "eval" counts. The expression is the text after substitution, and its
    // result is shown without a fraction, so 3.5 is logged as 3.
    if (FindAttribute(message, "eval") != nullptr)
    {
        line += ". Evaluated to: " +
                TruncatedText(ArithmeticExpression::Evaluate(text, shared.GetDoubleConstants()));
    }
    CLog::GetInstance().WriteText("gui", LogLevel::Notice, line);
}

} // namespace

// Null elements are ignored. The element itself is never passed to the handler, only its children;
// a child that reaches the handler is not descended into here, so its own content is up to the
// handler.
void BuildArrayNodes(const XmlNode* element, SShared& shared, std::string_view nameFilter,
                     const NodeHandler& handler, uint32_t options)
{
    if (element == nullptr)
    {
        return;
    }
    // Lives until the function returns or throws, so it spans the nested walks that the directives
    // below start.
    const SShared::NestingScope nesting(shared, element);
    if (HasChildElement(element, "replace") || HasChildElement(element, "group"))
    {
        if ((options & BuildArrayOption::kNoArrays) != 0)
        {
            KESTAVO_THROW(kArrayRefusal);
        }
        if (HasChildElement(element, "for"))
        {
            KESTAVO_THROW("Can't mix <for> and <replace> inside the same node");
        }
        ExpandArray(element, shared, nameFilter, handler, options);
        return;
    }
    for (const XmlNode* child = element->first_node(); child != nullptr;
         child = child->next_sibling())
    {
        if (!IsElement(child))
        {
            const bool text =
                child->type() == rapidxml::node_data || child->type() == rapidxml::node_cdata;
            // The name filter is not applied to character data: with kWithText set, text reaches
            // the handler even when only one element name is wanted.
            if (text && (options & BuildArrayOption::kWithText) != 0)
            {
                shared.CountExpansion(child);
                handler(child);
            }
            continue;
        }
        const std::string_view name = NodeName(child);
        if (name == "for")
        {
            RunForLoop(child, element, shared, nameFilter, handler, options);
        }
        else if (name.size() >= 10 && name.starts_with("template:"))
        {
            // The prefix has nine characters, so the size check of ten guarantees a non-empty id
            // for InstantiateTemplate to cut out. A bare "template:" is treated as an ordinary
            // element instead. The template body comes back through BuildArrayNodes.
            InstantiateTemplate(child, shared, nameFilter, handler, options);
        }
        else if (name == "attribute")
        {
            // Template bodies are walked with their parameter declarations still among the
            // children, so these must not reach the handler.
            continue;
        }
        else if (name == "if")
        {
            RunIf(child, shared, nameFilter, handler, options);
        }
        else if (name == "with")
        {
            RunWith(child, shared, nameFilter, handler, options);
        }
        else if (name == "array")
        {
            if ((options & BuildArrayOption::kNoArrays) != 0)
            {
                KESTAVO_THROW(kArrayRefusal);
            }
            const std::optional<CTiming> timing = StartTiming(child, element, options);
            ExpandArray(child, shared, nameFilter, handler, options);
        }
        else if (name == "message")
        {
            LogMessage(child, shared);
        }
        else if (nameFilter.empty() || nameFilter == name)
        {
            // Directive names were tested first, so the filter cannot hide them. An element that
            // fails the filter is neither counted nor searched for matching descendants.
            shared.CountExpansion(child);
            handler(child);
        }
    }
}

void BuildArrayNodesWithCallback(const XmlNode* element, SShared& shared,
                                 const NodeHandler& handler, uint32_t options)
{
    BuildArrayNodes(element, shared, {}, handler, options);
}

// Builds the variables without touching the constants. On return there is at least one variable,
// and all of them, the index included, have the same mCount.
std::vector<ForLoopVariable> ParseForLoops(const XmlNode* forElement, BasicShared& shared)
{
    std::vector<ForLoopVariable> variables;
    for (int k = 1;; ++k)
    {
        const std::string suffix = Suffix(k);
        const std::string srcName = "src" + suffix;
        const XmlAttribute* src = FindAttribute(forElement, srcName);
        // Numbering ends at the first gap, so with src and src3 but no src2 only src is read.
        if (src == nullptr)
        {
            break;
        }
        const std::string fromName = "from" + suffix;
        const std::string toName = "to" + suffix;
        const std::string incName = "inc" + suffix;
        const std::string inName = "in" + suffix;
        const XmlAttribute* from = FindAttribute(forElement, fromName);
        const XmlAttribute* to = FindAttribute(forElement, toName);
        const XmlAttribute* in = FindAttribute(forElement, inName);
        if (in != nullptr && (from != nullptr || to != nullptr))
        {
            KESTAVO_THROW("<for>: " + srcName + " can't have both '" + inName + "' and '" +
                          fromName + "'/'" + toName + "' for the same src.");
        }
        if (in == nullptr && (from == nullptr || to == nullptr))
        {
            KESTAVO_THROW("<for>: " + srcName + " needs '" + fromName + "' and '" + toName +
                          "', or '" + inName + "'.");
        }

        ForLoopVariable variable;
        variable.mName = AttributeText(src);
        if (in != nullptr)
        {
            // The attribute is resolved before it is split, so one constant can supply the entire
            // list.
            SplitString(shared.ResolveConstant(AttributeText(in)), variable.mValues, ",");
            if (variable.mValues.empty())
            {
                KESTAVO_THROW("<for>: " + srcName + " has no value in '" + inName + "'.");
            }
            variable.mIsList = true;
            variable.mFirst = variable.mValues.front();
            variable.mLast = variable.mValues.back();
            for (const std::string& item : variable.mValues)
            {
                for (const char c : item)
                {
                    // One flag covers the whole list, so "1,2,x" is not numeric and none of its
                    // items becomes a double constant. The test goes by characters, so "+5" and
                    // "1e3" also make the list non-numeric.
                    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '-' && c != '.')
                    {
                        variable.mNumeric = false;
                    }
                }
            }
            variable.mCount = static_cast<int64_t>(variable.mValues.size());
        }
        else
        {
            // Unlike from, to and inc, this attribute has no numbered form: it applies to all
            // ranges of the element. Lists do not read it and keep the default of true, so they
            // run through to their last item.
            if (const XmlAttribute* inclusive = FindAttribute(forElement, "inclusive"))
            {
                variable.mInclusive = ReadConstantBool(inclusive, shared.GetDoubleConstants());
            }
            if (const XmlAttribute* inc = FindAttribute(forElement, incName))
            {
                variable.mStep = EvaluateInt32(AttributeText(inc), shared, incName);
                // The direction comes from the order of the bounds, not from the sign of the step.
                // A step of 0 would never advance and would divide by zero in the count below.
                if (variable.mStep < 1)
                {
                    KESTAVO_THROW("<for>: " + incName + " of " + srcName +
                                  " must be at least 1: " + AttributeText(inc));
                }
            }
            const std::string fromText = AttributeText(from);
            const std::string toText = AttributeText(to);
            int64_t distance = 0;
            // Letters are recognised in the raw text before any evaluation, so two single-letter
            // bounds are taken as letters even if constants of those names exist. If just one
            // bound is a letter, both are evaluated as expressions.
            if (fromText.size() == 1 && toText.size() == 1 &&
                std::isalpha(static_cast<unsigned char>(fromText[0])) &&
                std::isalpha(static_cast<unsigned char>(toText[0])))
            {
                const char first = fromText[0];
                char last = toText[0];
                // The end letter takes the case of the start letter, so "a" to "E" runs from a to
                // e and does not cross the gap between the two alphabets' codes.
                last = std::isupper(static_cast<unsigned char>(first))
                           ? static_cast<char>(std::toupper(static_cast<unsigned char>(last)))
                           : static_cast<char>(std::tolower(static_cast<unsigned char>(last)));
                variable.mFirst = std::string(1, first);
                variable.mLast = std::string(1, last);
                variable.mDescending = last < first;
                distance = std::abs(int64_t(last) - int64_t(first));
                variable.mNumeric = false;
            }
            else
            {
                // Bounds are evaluated against the double constants without string substitution,
                // so an outer loop's value can be used here only if it was published as a double.
                // The int64_t type keeps the subtraction below from overflowing for the full
                // 32-bit span.
                const int64_t first = EvaluateInt32(fromText, shared, fromName);
                const int64_t last = EvaluateInt32(toText, shared, toName);
                variable.mFirst = std::to_string(first);
                variable.mLast = std::to_string(last);
                variable.mDescending = last < first;
                distance = std::abs(last - first);
            }
            // Counts the values from the first bound up to the last one reachable: 1 to 10 by 3
            // gives 9 / 3 + 1 = 4 (1, 4, 7, 10), and 1 to 9 gives 8 / 3 + 1 = 3. An exclusive
            // range is counted the same way.
            variable.mCount = distance / variable.mStep + 1;
        }
        if (variable.mCount > kMaxLoopIterations)
        {
            KESTAVO_THROW("<for>: " + srcName + " has " + std::to_string(variable.mCount) +
                          " values, more than " + std::to_string(kMaxLoopIterations));
        }
        // Comparing with the previous variable is enough, since that one was already checked
        // against its own predecessor.
        if (!variables.empty() && variables.back().mCount != variable.mCount)
        {
            KESTAVO_THROW("<for>: All src must have the same number of values (" +
                          std::to_string(variable.mCount) + " values for " + variable.mName +
                          " conflicts with " + std::to_string(variables.back().mCount) +
                          " for previous srcs.");
        }
        variables.push_back(std::move(variable));
    }
    if (variables.empty())
    {
        // Without a variable no step in RunForLoop could return false, and its loop would have no
        // end of its own.
        KESTAVO_THROW("<for>: requires at least one src.");
    }
    // The index counts passes from 1 whatever the ranges hold. It is added last and stays
    // inclusive even when the ranges are exclusive. Its name goes through constant substitution,
    // whereas the src names are used as written.
    if (const XmlAttribute* index = FindAttribute(forElement, "index"))
    {
        ForLoopVariable variable;
        variable.mName = shared.SubstituteConstants(AttributeText(index));
        variable.mFirst = "1";
        variable.mLast = std::to_string(variables.back().mCount);
        variable.mCount = variables.back().mCount;
        variables.push_back(std::move(variable));
    }
    return variables;
}

// The first call publishes the first value, later calls overwrite it. Call it before each pass,
// and with the same numericAsDouble throughout, because FinishForLoop uses that flag to decide
// which constants to remove.
bool StepForLoop(ForLoopVariable& variable, BasicShared& shared, bool numericAsDouble)
{
    if (variable.mFinished)
    {
        return false;
    }
    const bool asDouble = numericAsDouble && variable.mNumeric;
    // The constants are added on the first step only; from then on they exist and are merely set.
    if (variable.mCurrent.empty())
    {
        variable.mCurrent = variable.mFirst;
        shared.AddStringConstant(variable.mName, variable.mCurrent, false);
        if (asDouble)
        {
            shared.AddDoubleConstant(variable.mName, LeadingDouble(variable.mCurrent), false);
        }
    }
    else
    {
        if (variable.mIsList)
        {
            ++variable.mPosition;
            // Lists advance by position, not by comparing values, so repeated items such as
            // "1,1,2" are all visited.
            if (variable.mPosition >= variable.mValues.size())
            {
                FinishForLoop(variable, shared, numericAsDouble);
                return false;
            }
            variable.mCurrent = variable.mValues[variable.mPosition];
        }
        else
        {
            // Letters step through their codes, numbers through their values.
            const int64_t current = variable.mNumeric ? ParseLeadingInt(variable.mCurrent)
                                                      : int64_t(variable.mCurrent[0]);
            const int64_t last =
                variable.mNumeric ? ParseLeadingInt(variable.mLast) : int64_t(variable.mLast[0]);
            const int64_t next =
                variable.mDescending ? current - variable.mStep : current + variable.mStep;
            // Ends on the last value or when the next step would pass it: for 1 to 9 by 3, 7 is
            // followed by 10, which is beyond 9. Letters are compared here as int64_t, before the
            // cast back to char, so a large step cannot wrap around.
            if (current == last || (variable.mDescending ? next < last : next > last))
            {
                FinishForLoop(variable, shared, numericAsDouble);
                return false;
            }
            variable.mCurrent =
                variable.mNumeric ? std::to_string(next) : std::string(1, static_cast<char>(next));
        }
        shared.SetStringConstant(variable.mName, variable.mCurrent);
        if (asDouble)
        {
            shared.SetDoubleConstant(variable.mName, ParseLeadingInt(variable.mCurrent));
        }
    }
    // An exclusive range stops when it lands exactly on its end: 1 to 3 runs for 1 and 2, and 5 to
    // 5 does not run at all. For 1 to 9 by 3 the end is never hit, so 1, 4 and 7 all run. The end
    // value is published for a moment but removed before any body sees it.
    if (!variable.mInclusive && variable.mCurrent == variable.mLast)
    {
        FinishForLoop(variable, shared, numericAsDouble);
        return false;
    }
    return true;
}

void FinishForLoop(ForLoopVariable& variable, BasicShared& shared, bool numericAsDouble)
{
    // An empty mCurrent means nothing was published, and a finished variable has already been
    // cleaned up. In both cases removing by name could only hit a constant that belongs to someone
    // else.
    if (variable.mFinished || variable.mCurrent.empty())
    {
        variable.mFinished = true;
        return;
    }
    variable.mFinished = true;
    shared.RemoveStringConstant(variable.mName);
    if (numericAsDouble && variable.mNumeric)
    {
        shared.RemoveDoubleConstant(variable.mName);
    }
}

// Computes the values but publishes nothing; RunWith does that. Each src needs exactly one of
// string, double or color with the same number, and reading stops at the first unused src number.
WithValues ParseWithNode(const XmlNode* withElement, SShared& shared)
{
    WithValues values;
    for (int k = 1;; ++k)
    {
        const std::string suffix = Suffix(k);
        const std::string srcName = "src" + suffix;
        const XmlAttribute* src = FindAttribute(withElement, srcName);
        if (src == nullptr)
        {
            break;
        }
        const std::string stringName = "string" + suffix;
        const std::string doubleName = "double" + suffix;
        const std::string colorName = "color" + suffix;
        const XmlAttribute* text = FindAttribute(withElement, stringName);
        const XmlAttribute* number = FindAttribute(withElement, doubleName);
        const XmlAttribute* colour = FindAttribute(withElement, colorName);
        if (text == nullptr && number == nullptr && colour == nullptr)
        {
            KESTAVO_THROW("<with>: " + srcName + " needs " + stringName + " or " + doubleName +
                          " or " + colorName + ".");
        }
        // Throws on every call. Once the three pair checks have passed, at most one of the
        // pointers is set, which is why the last branch below can use colour without testing it.
        const auto both = [&](const std::string& first, const std::string& second) {
            KESTAVO_THROW("<with>: " + srcName + " can't have both " + first + " and " + second +
                          ".");
        };
        if (text != nullptr && number != nullptr)
        {
            both(stringName, doubleName);
        }
        if (text != nullptr && colour != nullptr)
        {
            both(stringName, colorName);
        }
        if (number != nullptr && colour != nullptr)
        {
            both(doubleName, colorName);
        }
        const std::string name = AttributeText(src);
        if (text != nullptr)
        {
            values.mStrings.emplace_back(name, shared.ResolveConstant(AttributeText(text)));
        }
        else if (number != nullptr)
        {
            // Text substitution runs first and its result is then evaluated as an expression. The
            // value keeps its fraction here; only the text twin made in RunWith is truncated.
            values.mDoubles.emplace_back(
                name, ArithmeticExpression::Evaluate(
                          shared.SubstituteConstantsTolerant(AttributeText(number)),
                          shared.GetDoubleConstants()));
        }
        else
        {
            values.mColours.emplace_back(name, shared.ParseColour(AttributeText(colour)));
        }
    }
    return values;
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
