#include "XmlNesting.h"

#include <cstring>

namespace Kestavo
{
namespace
{
// The character classes of rapidxml's parser.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsNodeNameChar(char c)
{
    return c != '\0' && !IsSpace(c) && c != '/' && c != '>' && c != '?';
}

bool IsAttributeNameChar(char c)
{
    return IsNodeNameChar(c) && c != '<' && c != '=' && c != '!';
}

void SkipSpace(const char*& p)
{
    while (IsSpace(*p))
    {
        ++p;
    }
}

// Moves p past the first occurrence of `end`; false at the end of the text.
bool SkipPast(const char*& p, const char* end)
{
    const char* found = std::strstr(p, end);
    if (found == nullptr)
    {
        return false;
    }
    p = found + std::strlen(end);
    return true;
}

// Attributes up to the first character that starts none: name, "=", quoted value. False where
// the parser refuses the text.
bool SkipAttributes(const char*& p)
{
    while (IsAttributeNameChar(*p))
    {
        while (IsAttributeNameChar(*p))
        {
            ++p;
        }
        SkipSpace(p);
        if (*p != '=')
        {
            return false;
        }
        ++p;
        SkipSpace(p);
        const char quote = *p;
        if (quote != '"' && quote != '\'')
        {
            return false;
        }
        const char* close = std::strchr(p + 1, quote);
        if (close == nullptr)
        {
            return false;
        }
        p = close + 1;
        SkipSpace(p);
    }
    return true;
}

// A DOCTYPE after its keyword, with bracketed internal subsets, up to and past its ">".
bool SkipDoctype(const char*& p)
{
    while (*p != '>')
    {
        if (*p == '\0')
        {
            return false;
        }
        if (*p++ == '[')
        {
            for (int depth = 1; depth > 0; ++p)
            {
                if (*p == '\0')
                {
                    return false;
                }
                depth += *p == '[' ? 1 : *p == ']' ? -1 : 0;
            }
        }
    }
    ++p;
    return true;
}

bool StartsWith(const char* p, const char* prefix)
{
    return std::strncmp(p, prefix, std::strlen(prefix)) == 0;
}

// Markup after "<" that opens no element (declaration, processing instruction, comment, CDATA,
// DOCTYPE and other "<!" nodes). False where the parser refuses the text.
bool SkipOtherMarkup(const char*& p, bool fullFlags)
{
    if (*p == '?')
    {
        ++p;
        const bool declaration = (p[0] == 'x' || p[0] == 'X') && (p[1] == 'm' || p[1] == 'M') &&
                                 (p[2] == 'l' || p[2] == 'L') && IsSpace(p[3]);
        if (declaration && fullFlags)
        {
            // Kept as a node, the declaration is read as attributes first.
            p += 4;
            SkipSpace(p);
            if (!SkipAttributes(p) || p[0] != '?' || p[1] != '>')
            {
                return false;
            }
            p += 2;
            return true;
        }
        return SkipPast(p, "?>");
    }
    ++p; // "!"
    if (StartsWith(p, "--"))
    {
        return SkipPast(p, "-->");
    }
    if (StartsWith(p, "[CDATA["))
    {
        return SkipPast(p, "]]>");
    }
    if (StartsWith(p, "DOCTYPE") && IsSpace(p[7]))
    {
        p += 8;
        return SkipDoctype(p);
    }
    const char* close = std::strchr(p, '>');
    if (close == nullptr)
    {
        return false;
    }
    p = close + 1;
    return true;
}
} // namespace

const char* FindElementNestedDeeperThan(const char* text, size_t maxDepth, bool fullFlags)
{
    const char* p = text;
    if (static_cast<unsigned char>(p[0]) == 0xEF && static_cast<unsigned char>(p[1]) == 0xBB &&
        static_cast<unsigned char>(p[2]) == 0xBF)
    {
        p += 3;
    }
    size_t depth = 0;
    while (true)
    {
        if (depth == 0)
        {
            SkipSpace(p);
            if (*p != '<')
            {
                return nullptr; // the end of the text, or a top-level error
            }
        }
        else
        {
            // Element content: text runs to the next "<".
            const char* open = std::strchr(p, '<');
            if (open == nullptr)
            {
                return nullptr;
            }
            p = open;
        }
        const char* tag = p++;
        if (*p == '/' && depth > 0)
        {
            ++p;
            while (IsNodeNameChar(*p))
            {
                ++p;
            }
            SkipSpace(p);
            if (*p != '>')
            {
                return nullptr;
            }
            ++p;
            --depth;
            continue;
        }
        if (*p == '?' || *p == '!')
        {
            if (!SkipOtherMarkup(p, fullFlags))
            {
                return nullptr;
            }
            continue;
        }
        const char* name = p;
        while (IsNodeNameChar(*p))
        {
            ++p;
        }
        if (p == name)
        {
            return nullptr;
        }
        SkipSpace(p);
        if (!SkipAttributes(p))
        {
            return nullptr;
        }
        if (*p == '/' && p[1] == '>')
        {
            p += 2;
            continue;
        }
        if (*p != '>')
        {
            return nullptr;
        }
        ++p;
        if (++depth > maxDepth)
        {
            return tag;
        }
    }
}
} // namespace Kestavo
