#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

namespace Kestavo
{
// Evaluates a short arithmetic text to a double, directly on the text (recursive descent), with
// names looked up in a caller's table of named numbers (a map from name to number, only read).
//
// Precedence, lowest first, each level left-associative: "||" "or"; "&&" "and"; "==" "!=" "eq"
// "ne"; "<" "<=" ">" ">=" "lt" "le" "gt" "ge"; "+" "-"; and on one level "*" "/" "%" (floating
// remainder), "\" (floor of the quotient), "^" (power), "m" (smaller), "M" (larger). Operands:
// unary "+" "-" "!", parentheses, "count(a,b,...)" (number of items), numbers (digits and a
// point; blanks are skipped everywhere, also inside numbers) and names, plain or as "${name}".
// Logical and comparison operators give 1 or 0 and always evaluate both operands.
//
// Every failure throws CException whose text FormatError builds: the message, the expression
// and a caret under the position where evaluation stopped. @thread any (allocates only for
// errors and for name look-ups in tables without heterogeneous look-up)
class ArithmeticExpression
{
public:
    // Parentheses and unary operators nest at most this deep.
    static constexpr int kMaxNestingDepth = 200;

    template <class Table> static double Evaluate(std::string_view text, const Table& table)
    {
        ArithmeticExpression expression(text, &table, &LookUp<Table>);
        return expression.EvaluateWhole();
    }

    // The value truncated toward zero; a result that is not finite or does not fit Integer is
    // refused (CException) before any conversion.
    template <class Integer = int32_t, class Table>
    static Integer EvaluateInteger(std::string_view text, const Table& table)
    {
        ArithmeticExpression expression(text, &table, &LookUp<Table>);
        const double value = std::trunc(expression.EvaluateWhole());
        if (!(value >= static_cast<double>(std::numeric_limits<Integer>::lowest()) &&
              value <= static_cast<double>(std::numeric_limits<Integer>::max())))
        {
            expression.Fail("Result is not a finite number in the integer range");
        }
        return static_cast<Integer>(value);
    }

    // The constant name at the start of text and the number of characters it takes. The name
    // ends before a blank or one of ( ) * / \ % + - < > = ! & |; a "$" or "{" inside it carries it
    // on past the next "}". "${name}" gives name and takes three characters more.
    static std::pair<std::string_view, size_t> ReadConstantName(std::string_view text);

    // message + " in expression:\n" + text + "\n" + blanks up to the position + "^\n".
    std::string FormatError(std::string_view message) const;

private:
    using LookUpFunction = bool (*)(const void* table, std::string_view name, double& value);

    template <class Table>
    static bool LookUp(const void* opaqueTable, std::string_view name, double& value)
    {
        const auto& table = *static_cast<const Table*>(opaqueTable);
        const auto found = [&]
        {
            if constexpr (requires { table.find(name); })
            {
                return table.find(name);
            }
            else
            {
                return table.find(typename Table::key_type(name));
            }
        }();
        if (found == table.end())
        {
            return false;
        }
        value = static_cast<double>(found->second);
        return true;
    }

    ArithmeticExpression(std::string_view text, const void* table, LookUpFunction lookUp);

    double EvaluateWhole();
    double ParseOr();
    double ParseAnd();
    double ParseEquality();
    double ParseOrder();
    double ParseSum();
    double ParseProduct();
    double ParseOperand();
    double ParseNumber();
    double ParseCount();
    double ParseName();

    // Consumes the whole operator word starting at the current position (blanks allowed
    // between its characters).
    void ExpectOperator(std::string_view word);
    void SkipBlanks();

    bool AtEnd() const { return mPosition >= mText.size(); }

    char Peek() const { return mText[mPosition]; }

    [[noreturn]] void Fail(std::string_view message) const;

    std::string_view mText;
    size_t mPosition = 0;
    int mDepth = 0;
    const void* mTable;
    LookUpFunction mLookUp;
};
} // namespace Kestavo
