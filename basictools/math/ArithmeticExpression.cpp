#include "math/ArithmeticExpression.h"

#include "AsciiDigit.h"
#include "CException.h"

#include <algorithm>

namespace Kestavo
{
namespace
{
bool IsTrue(double value)
{
    // Not-a-number counts as false.
    return value < 0.0 || value > 0.0;
}

double Truth(bool value)
{
    return value ? 1.0 : 0.0;
}

bool EndsName(char c)
{
    switch (c)
    {
        case ' ':
        case '(':
        case ')':
        case '*':
        case '/':
        case '\\':
        case '%':
        case '+':
        case '-':
        case '<':
        case '>':
        case '=':
        case '!':
        case '&':
        case '|':
            return true;
        default:
            return false;
    }
}

constexpr std::string_view kCountOpening = "count(";
} // namespace

ArithmeticExpression::ArithmeticExpression(std::string_view text, const void* table,
                                           LookUpFunction lookUp)
    : mText(text)
    , mTable(table)
    , mLookUp(lookUp)
{
}

std::pair<std::string_view, size_t> ArithmeticExpression::ReadConstantName(std::string_view text)
{
    if (text.substr(0, 2) == "${")
    {
        const size_t close = text.find('}', 2);
        if (close == std::string_view::npos)
        {
            // Only "${" is taken: the rest is read again by the caller.
            return {text.substr(2), 2};
        }
        return {text.substr(2, close - 2), close + 1};
    }
    size_t end = 0;
    while (end < text.size())
    {
        const char c = text[end];
        if (c == '$' || c == '{')
        {
            const size_t close = text.find('}', end + 1);
            end = close != std::string_view::npos ? close + 1 : end + 1;
            continue;
        }
        if (EndsName(c))
        {
            break;
        }
        ++end;
    }
    return {text.substr(0, end), end};
}

std::string ArithmeticExpression::FormatError(std::string_view message) const
{
    std::string text(message);
    text += " in expression:\n";
    text += mText;
    text += "\n";
    text.append(std::min(mPosition, mText.size()), ' ');
    text += "^\n";
    return text;
}

void ArithmeticExpression::Fail(std::string_view message) const
{
    KESTAVO_THROW(FormatError(message));
}

void ArithmeticExpression::SkipBlanks()
{
    while (!AtEnd() && Peek() == ' ')
    {
        ++mPosition;
    }
}

double ArithmeticExpression::EvaluateWhole()
{
    const double value = ParseOr();
    if (!AtEnd())
    {
        Fail("Unknown character or missing operator");
    }
    return value;
}

void ArithmeticExpression::ExpectOperator(std::string_view word)
{
    const size_t start = mPosition;
    for (const char expected : word)
    {
        SkipBlanks();
        if (AtEnd() || Peek() != expected)
        {
            const size_t length = std::max<size_t>(mPosition - start, 1);
            Fail("Unknown operator '" + std::string(mText.substr(start, length)) +
                 "', did you mean '" + std::string(word) + "' ?");
        }
        ++mPosition;
    }
}

double ArithmeticExpression::ParseOr()
{
    double left = ParseAnd();
    for (;;)
    {
        SkipBlanks();
        if (AtEnd() || (Peek() != 'o' && Peek() != '|'))
        {
            return left;
        }
        ExpectOperator(Peek() == 'o' ? "or" : "||");
        const double right = ParseAnd();
        left = Truth(IsTrue(left) || IsTrue(right));
    }
}

double ArithmeticExpression::ParseAnd()
{
    double left = ParseEquality();
    for (;;)
    {
        SkipBlanks();
        if (AtEnd() || (Peek() != 'a' && Peek() != '&'))
        {
            return left;
        }
        ExpectOperator(Peek() == 'a' ? "and" : "&&");
        const double right = ParseEquality();
        left = Truth(IsTrue(left) && IsTrue(right));
    }
}

double ArithmeticExpression::ParseEquality()
{
    double left = ParseOrder();
    for (;;)
    {
        SkipBlanks();
        if (AtEnd())
        {
            return left;
        }
        std::string_view word;
        bool equal = true;
        switch (Peek())
        {
            case '=':
                word = "==";
                break;
            case 'e':
                word = "eq";
                break;
            case '!':
                word = "!=";
                equal = false;
                break;
            case 'n':
                word = "ne";
                equal = false;
                break;
            default:
                return left;
        }
        ExpectOperator(word);
        const double right = ParseOrder();
        // Equal unless one is less or greater than the other: not-a-number equals everything.
        const bool same = !(left < right || left > right);
        left = Truth(same == equal);
    }
}

double ArithmeticExpression::ParseOrder()
{
    double left = ParseSum();
    for (;;)
    {
        SkipBlanks();
        if (AtEnd())
        {
            return left;
        }
        const char first = Peek();
        bool less = false;
        bool orEqual = false;
        if (first == '<' || first == '>')
        {
            ++mPosition;
            less = first == '<';
            SkipBlanks();
            if (!AtEnd() && Peek() == '=')
            {
                ++mPosition;
                orEqual = true;
            }
        }
        else if (first == 'l' || first == 'g')
        {
            ++mPosition;
            less = first == 'l';
            SkipBlanks();
            if (AtEnd() || (Peek() != 'e' && Peek() != 't'))
            {
                std::string quoted(1, first);
                if (!AtEnd())
                {
                    quoted += Peek();
                }
                Fail("Unknown operator '" + quoted + "', did you mean " +
                     (less ? "'lt' or 'le'" : "'gt' or 'ge'") + " ?");
            }
            orEqual = Peek() == 'e';
            ++mPosition;
        }
        else
        {
            return left;
        }
        const double right = ParseSum();
        if (less)
        {
            left = Truth(orEqual ? left <= right : left < right);
        }
        else
        {
            left = Truth(orEqual ? left >= right : left > right);
        }
    }
}

double ArithmeticExpression::ParseSum()
{
    double left = ParseProduct();
    for (;;)
    {
        SkipBlanks();
        if (AtEnd() || (Peek() != '+' && Peek() != '-'))
        {
            return left;
        }
        const char op = Peek();
        ++mPosition;
        const double right = ParseProduct();
        left = op == '+' ? left + right : left - right;
    }
}

double ArithmeticExpression::ParseProduct()
{
    double left = ParseOperand();
    for (;;)
    {
        SkipBlanks();
        if (AtEnd())
        {
            return left;
        }
        const char op = Peek();
        switch (op)
        {
            case '*':
            case '/':
            case '%':
            case '\\':
            case '^':
            case 'm':
            case 'M':
                break;
            default:
                return left;
        }
        ++mPosition;
        const double right = ParseOperand();
        switch (op)
        {
            case '*':
                left = left * right;
                break;
            case '/':
                left = left / right;
                break;
            case '%':
                left = std::fmod(left, right);
                break;
            case '\\':
                left = std::floor(left / right);
                break;
            case '^':
                left = std::pow(left, right);
                break;
            case 'm':
                left = right < left ? right : left;
                break;
            default:
                left = right > left ? right : left;
                break;
        }
    }
}

double ArithmeticExpression::ParseOperand()
{
    SkipBlanks();
    if (AtEnd())
    {
        Fail("Unexpected end");
    }
    const char c = Peek();
    if (c == '+' || c == '-' || c == '!' || c == '(')
    {
        // Each of these nests one level deeper; the cap bounds the stack.
        struct DepthGuard
        {
            int& mDepth;

            ~DepthGuard() { --mDepth; }
        } guard{++mDepth};

        if (mDepth > kMaxNestingDepth)
        {
            Fail("Expression nested too deeply");
        }
        ++mPosition;
        switch (c)
        {
            case '+':
                return ParseOperand();
            case '-':
                return -ParseOperand();
            case '!':
                return Truth(!IsTrue(ParseOperand()));
            default:
            {
                const double value = ParseOr();
                SkipBlanks();
                if (AtEnd() || Peek() != ')')
                {
                    Fail("Mismatched parentheses");
                }
                ++mPosition;
                return value;
            }
        }
    }
    if (IsDigit(c) || c == '.')
    {
        return ParseNumber();
    }
    if (mText.substr(mPosition, kCountOpening.size()) == kCountOpening)
    {
        return ParseCount();
    }
    return ParseName();
}

double ArithmeticExpression::ParseNumber()
{
    double value = 0.0;
    for (;;)
    {
        SkipBlanks();
        if (AtEnd() || !IsDigit(Peek()))
        {
            break;
        }
        value = value * 10.0 + (Peek() - '0');
        ++mPosition;
    }
    SkipBlanks();
    if (!AtEnd() && Peek() == '.')
    {
        ++mPosition;
        double factor = 0.1;
        for (;;)
        {
            SkipBlanks();
            if (AtEnd() || !IsDigit(Peek()))
            {
                break;
            }
            value += (Peek() - '0') * factor;
            factor *= 0.1;
            ++mPosition;
        }
    }
    return value;
}

double ArithmeticExpression::ParseCount()
{
    mPosition += kCountOpening.size();
    const size_t close = mText.find(')', mPosition);
    if (close == std::string_view::npos)
    {
        Fail("Mismatched parentheses for count().");
    }
    // The items are not evaluated, only counted.
    const std::string_view items = mText.substr(mPosition, close - mPosition);
    mPosition = close + 1;
    if (items.empty())
    {
        return 0.0;
    }
    return static_cast<double>(std::count(items.begin(), items.end(), ',') + 1);
}

double ArithmeticExpression::ParseName()
{
    const auto [name, length] = ReadConstantName(mText.substr(mPosition));
    if (name.empty())
    {
        Fail("Missing operand");
    }
    double value = 0.0;
    if (!mLookUp(mTable, name, value))
    {
        Fail("Unknown constant: " + std::string(name));
    }
    mPosition += length;
    return value;
}
} // namespace Kestavo
