/*
 * Keeps text, colour and numeric constants in three separate tables and uses them to turn document
 * text into final strings, ARGB values, numbers and connector ends. Text constants are substituted
 * first, in the syntax chosen by SetSyntaxVersion, and a colour is then parsed or looked up from
 * the result. The version belongs before the first definitions, because it decides whether
 * overlapping names are refused. Connector ends are read as attribute pairs here, while the owner
 * they name comes from virtual lookups that a derived context overrides.
 */
#include "Utils/BasicShared.h"

#include "CException.h"
#include "Utils/SubstituteConstantsInString.h"
#include "Utils/XMLUtils.h"
#include "math/ArithmeticExpression.h"

#include <charconv>
#include <cmath>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "#RRGGBB" (opaque) or "#AARRGGBB"; false for any other text.
bool ParseHexColour(std::string_view text, uint32_t& argb)
{
    // Seven characters are '#' plus six digits, nine are '#' plus eight, so the value fits 32 bits
    // exactly. The first character is not checked here; ParseColour has already seen the '#'.
    if (text.size() != 7 && text.size() != 9)
    {
        return false;
    }
    uint32_t value = 0;
    for (const char c : text.substr(1))
    {
        if (!IsHexDigit(c))
        {
            return false;
        }
        // Digits sort below letters in ASCII, so one comparison separates them once IsHexDigit has
        // passed. Setting bit 0x20 folds upper case to lower: 'F' becomes 'f', giving 5 + 10 = 15.
        const uint32_t digit = c <= '9' ? uint32_t(c - '0') : uint32_t((c | 0x20) - 'a' + 10);
        value = value * 16 + digit;
    }
    // Six digits leave the top byte zero, which would mean fully transparent, so opaque alpha is
    // added: "#FF8000" gives 0xFFFF8000.
    argb = text.size() == 7 ? (0xFF000000u | value) : value;
    return true;
}
} // namespace

void BasicShared::SetSyntaxVersion(int32_t version)
{
    // Names already stored are not checked again when the version changes.
    mSyntaxVersion = version;
    mUseBracedConstants = version > 1;
}

void BasicShared::AddStringConstant(const std::string& name, const std::string& value,
                                    bool ignoreIfExists)
{
    if (!mUseBracedConstants)
    {
        // Plain substitution finds names anywhere in a text, so with "PAD" and "PAD_X" both
        // defined a reference to one would also match the other. The check precedes the duplicate
        // test, so ignoreIfExists does not suppress a conflict.
        for (const auto& [existing, existingValue] : mStringConstants)
        {
            if (existing.find(name) == std::string::npos &&
                name.find(existing) == std::string::npos)
            {
                continue;
            }
            if (existing != name)
            {
                KESTAVO_THROW("Conflict in constant names (one is a substring of the other): " +
                              name + " vs " + existing + " ");
            }
            // The same name is a duplicate rather than a conflict, and is left to the test below.
            break;
        }
    }
    if (mStringConstants.contains(name))
    {
        if (ignoreIfExists)
        {
            return;
        }
        KESTAVO_THROW("String constant " + name + " already exists !");
    }
    mStringConstants.emplace(name, value);
}

void BasicShared::AddColorConstant(const std::string& name, uint32_t argb, bool ignoreIfExists)
{
    // No substring check is needed in either syntax, since ParseColour looks colours up by their
    // whole name and substitution works on the text table alone.
    if (mColorConstants.contains(name))
    {
        if (ignoreIfExists)
        {
            return;
        }
        KESTAVO_THROW("Color constant " + name + " already exists !");
    }
    mColorConstants.emplace(name, argb);
}

void BasicShared::AddDoubleConstant(const std::string& name, double value, bool ignoreIfExists)
{
    if (mDoubleConstants.contains(name))
    {
        if (ignoreIfExists)
        {
            return;
        }
        KESTAVO_THROW("Double constant " + name + " already exists !");
    }
    mDoubleConstants.emplace(name, value);
}

void BasicShared::SetStringConstant(const std::string& name, const std::string& value)
{
    // Names set here still count in the overlap check of AddStringConstant: under syntax 1, while
    // "I" is set, adding "SIZE" throws because it contains "I". Removing the variable after its
    // loop ends that.
    mStringConstants.insert_or_assign(name, value);
}

void BasicShared::SetColorConstant(const std::string& name, uint32_t argb)
{
    mColorConstants.insert_or_assign(name, argb);
}

void BasicShared::SetDoubleConstant(const std::string& name, double value)
{
    mDoubleConstants.insert_or_assign(name, value);
}

void BasicShared::RemoveStringConstant(std::string_view name)
{
    // The map's transparent comparison lets the view be searched without building a string, and
    // erasing by iterator avoids a second lookup. An absent name is ignored.
    if (const auto found = mStringConstants.find(name); found != mStringConstants.end())
    {
        mStringConstants.erase(found);
    }
}

void BasicShared::RemoveColorConstant(std::string_view name)
{
    if (const auto found = mColorConstants.find(name); found != mColorConstants.end())
    {
        mColorConstants.erase(found);
    }
}

void BasicShared::RemoveDoubleConstant(std::string_view name)
{
    if (const auto found = mDoubleConstants.find(name); found != mDoubleConstants.end())
    {
        mDoubleConstants.erase(found);
    }
}

std::string BasicShared::ResolveConstant(std::string_view text) const
{
    return SubstituteConstants(text);
}

std::string BasicShared::SubstituteConstants(std::string_view text) const
{
    return mUseBracedConstants ? ResolveBracedConstants(text, mStringConstants)
                               : ResolvePlainConstants(text, mStringConstants);
}

std::string BasicShared::SubstituteConstantsTolerant(std::string_view text) const
{
    // Plain syntax has no marker that shows a reference to an unknown name, so there is nothing to
    // tolerate and both variants share one path.
    return mUseBracedConstants ? SubstituteConstantsInString(text, mStringConstants)
                               : ResolvePlainConstants(text, mStringConstants);
}

void BasicShared::OverrideStringConstants(const StringConstantMap& values, bool braced)
{
    // Entries are applied in ascending name order and later ones see earlier results: with A = "1"
    // and B = "${A}2" in braced form, B becomes "12". An unknown name stops the loop with the
    // preceding entries already changed.
    for (const auto& [name, value] : values)
    {
        const auto found = mStringConstants.find(name);
        if (found == mStringConstants.end())
        {
            KESTAVO_THROW("Constant " + name + " has not been defined in string constants");
        }
        // Resolved before the assignment, so a value that refers to its own name receives the old
        // text. The syntax comes from the argument, not from the store's own flag.
        std::string resolved = braced ? ResolveBracedConstants(value, mStringConstants)
                                      : ResolvePlainConstants(value, mStringConstants);
        found->second = std::move(resolved);
    }
}

std::string BasicShared::GetRequiredAttribute(std::string_view name, const XmlNode* node,
                                              const XmlNode* style, std::string_view context) const
{
    // Uses the non-virtual substitution, so forms that a derived ResolveConstant adds do not apply
    // to required attributes.
    return SubstituteConstants(ReadRequiredAttribute(name, node, style, context));
}

bool BasicShared::IsUsingPlaylists() const
{
    const auto found = mDoubleConstants.find("IS_USING_PLAYLISTS");
    return found == mDoubleConstants.end() || found->second == 1.0;
}

uint32_t BasicShared::ParseColour(std::string_view text) const
{
    if (text.empty())
    {
        KESTAVO_THROW("Attribute color empty");
    }
    // Substitution comes before any parsing, so a text constant may supply the whole colour, just
    // the name or just the alpha part.
    const std::string resolved = SubstituteConstants(text);
    uint32_t argb = 0;
    if (!resolved.empty() && resolved[0] == '#')
    {
        if (!ParseHexColour(resolved, argb))
        {
            KESTAVO_THROW("Attribute color malformed " + resolved +
                          ". Expecting color formated as COLOR_NAME/alpha_value.");
        }
        return argb;
    }
    // Without a slash the position is npos and substr takes the whole text as the name.
    const size_t slash = resolved.find('/');
    const std::string name = resolved.substr(0, slash);
    const auto found = mColorConstants.find(name);
    if (found == mColorConstants.end())
    {
        KESTAVO_THROW(resolved + " is not a valid color constant name.");
    }
    argb = found->second;
    if (slash == std::string::npos)
    {
        return argb;
    }
    const std::string alphaText = resolved.substr(slash + 1);
    // Starts out of range, and from_chars leaves it untouched when it finds no number.
    double percent = -1.0;
    const auto [end, error] =
        std::from_chars(alphaText.data(), alphaText.data() + alphaText.size(), percent);
    // The end pointer must reach the end of the text, which rejects trailing characters such as
    // "50%". The range test is written as a negation so that NaN, which from_chars accepts, fails
    // it too.
    if (alphaText.empty() || error != std::errc() || end != alphaText.data() + alphaText.size() ||
        !(percent >= 0.0 && percent <= 100.0) || resolved.find('/', slash + 1) != std::string::npos)
    {
        KESTAVO_THROW("Attribute color malformed " + resolved +
                      ". Expecting color formated as COLOR_NAME/alpha_value.");
    }
    // The percentage is scaled to 0..255 and rounded: 50 gives 127.5, hence 128 (0x80). It
    // replaces the alpha stored with the constant instead of multiplying it.
    const auto alpha = static_cast<uint32_t>(std::lround(percent * 255.0 / 100.0));
    return (argb & 0x00FFFFFFu) | (alpha << 24);
}

std::string GetConstStringAlias(const BasicShared& shared, std::string_view name)
{
    const auto& constants = shared.GetStringConstants();
    const auto found = constants.find(name);
    if (found == constants.end())
    {
        KESTAVO_THROW("String constant is missing : " + std::string(name));
    }
    return found->second;
}

namespace
{
// An attribute of the element itself (no style) with constants resolved; empty when absent.
std::string OwnAttribute(const BasicShared& shared, const XmlNode* node, std::string_view name)
{
    const XmlAttribute* attribute = FindAttribute(node, name);
    // Goes through the virtual ResolveConstant, so connector attributes do accept the forms of a
    // derived context.
    return attribute != nullptr ? shared.ResolveConstant(AttributeText(attribute)) : std::string();
}

// The two attributes of a connector end; false when neither is given, and one without the other
// throws tag + ": can't have attribute " + one + " without attribute " + other + ".".
bool ReadConnectorPair(const BasicShared& shared, const XmlNode* node, std::string_view first,
                       std::string_view second, std::string& firstValue, std::string& secondValue)
{
    // Both outputs are written before the checks, so they change even when the result is false or
    // an exception follows. Emptiness is judged after substitution: an attribute whose constant
    // resolves to an empty text counts as not given.
    firstValue = OwnAttribute(shared, node, first);
    secondValue = OwnAttribute(shared, node, second);
    if (firstValue.empty() && secondValue.empty())
    {
        return false;
    }
    if (firstValue.empty() || secondValue.empty())
    {
        const std::string_view given = firstValue.empty() ? second : first;
        const std::string_view missing = firstValue.empty() ? first : second;
        KESTAVO_THROW(std::string(node->name(), node->name_size()) + ": can't have attribute " +
                      std::string(given) + " without attribute " + std::string(missing) + ".");
    }
    return true;
}
} // namespace

double BasicShared::EvaluateExpression(std::string_view text) const
{
    // Only numeric constants reach the evaluator; references to text constants must be substituted
    // by the caller beforehand.
    return ArithmeticExpression::Evaluate(text, GetDoubleConstants());
}

Signals& BasicShared::GetSignalsByName(const std::string& name) const
{
    KESTAVO_THROW("'" + name + "' not found in components and actions.");
}

Slots& BasicShared::GetSlotsByName(const std::string& name) const
{
    KESTAVO_THROW("'" + name + "' not found in components and actions.");
}

Signals* BasicShared::ReadConnectorSource(const XmlNode* node, std::string& signal,
                                          std::string& src) const
{
    // The lookup runs only for a complete pair, so an element without a connector never triggers
    // its "not found" failure.
    return ReadConnectorPair(*this, node, "signal", "src", signal, src) ? &GetSignalsByName(src)
                                                                        : nullptr;
}

Slots* BasicShared::ReadConnectorDestination(const XmlNode* node, std::string& slot,
                                             std::string& dest) const
{
    // The pair is read as "dest" then "slot", the reverse of the parameter order, so the outputs
    // are passed in that order too.
    return ReadConnectorPair(*this, node, "dest", "slot", dest, slot) ? &GetSlotsByName(dest)
                                                                      : nullptr;
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
