#pragma once

#include "Utils/ConstantTables.h"
#include "xml_tools.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class Signals;
class Slots;

// The constant store of a declarative build: text, colour and numeric constants and the constant
// syntax of the document. Constants accumulate over one build (definitions, included files, loop
// variables); a value can only refer to constants defined before it.
//
// Syntax version 1 (the default) refers to text constants by their plain names, so names may not
// contain one another; version 2 and above writes references as "${NAME}", which may nest.
// Failures are CException with the texts given below. @thread message (one build at a time)
class BasicShared
{
public:
    BasicShared() = default;
    virtual ~BasicShared() = default;

    BasicShared(const BasicShared&) = delete;
    BasicShared& operator=(const BasicShared&) = delete;

    // Also sets the braced flag (version above 1).
    void SetSyntaxVersion(int32_t version);

    int32_t GetSyntaxVersion() const { return mSyntaxVersion; }

    bool UsesBracedConstants() const { return mUseBracedConstants; }

    // Under syntax 1 a name that contains an existing name or is contained in it throws
    // "Conflict in constant names (one is a substring of the other): " + name + " vs " +
    // existing + " ". A duplicate keeps the first value when ignoreIfExists, else throws
    // "String constant " + name + " already exists !".
    void AddStringConstant(const std::string& name, const std::string& value, bool ignoreIfExists);

    // A duplicate keeps the first value when ignoreIfExists, else throws
    // "Color constant " + name + " already exists !".
    void AddColorConstant(const std::string& name, uint32_t argb, bool ignoreIfExists);

    // A duplicate keeps the first value when ignoreIfExists, else throws
    // "Double constant " + name + " already exists !".
    void AddDoubleConstant(const std::string& name, double value, bool ignoreIfExists);

    // Insert or overwrite without checks (loop variables, template parameters).
    void SetStringConstant(const std::string& name, const std::string& value);
    void SetColorConstant(const std::string& name, uint32_t argb);
    void SetDoubleConstant(const std::string& name, double value);

    void RemoveStringConstant(std::string_view name);
    void RemoveColorConstant(std::string_view name);
    void RemoveDoubleConstant(std::string_view name);

    // The text with constant references replaced in the syntax in force; an unknown braced name
    // throws "In string \"" + text + "\", constant not found: " + name. Derived contexts add
    // forms of their own.
    virtual std::string ResolveConstant(std::string_view text) const;

    // The substitution of the syntax in force, without the forms that derived contexts add.
    std::string SubstituteConstants(std::string_view text) const;

    // Like SubstituteConstants, but a braced reference to an unknown name stays as written.
    std::string SubstituteConstantsTolerant(std::string_view text) const;

    // Gives existing text constants new values, each resolved (braced or plain syntax) against the
    // store as it is at that moment; an unknown name throws
    // "Constant " + name + " has not been defined in string constants".
    void OverrideStringConstants(const StringConstantMap& values, bool braced);

    // The attribute of the element (or of its style) with constants substituted; missing throws
    // the required-attribute text, preceded by context + ": " when context is not empty.
    std::string GetRequiredAttribute(std::string_view name, const XmlNode* node,
                                     const XmlNode* style, std::string_view context) const;

    // False only when the numeric constant IS_USING_PLAYLISTS exists with a value other than 1.
    bool IsUsingPlaylists() const;

    // A colour text as a 32-bit ARGB value. This store understands colour constant names (after
    // text constant references are resolved), "NAME/alpha" with an alpha percentage and "#RRGGBB"
    // or "#AARRGGBB"; the look-and-feel extends it. Throws "Attribute color empty",
    // "Attribute color malformed " + text + ". Expecting color formated as COLOR_NAME/alpha_value."
    // or text + " is not a valid color constant name.".
    virtual uint32_t ParseColour(std::string_view text) const;

    // The signal owner a connection names. Here nothing has a name: throws
    // "'" + name + "' not found in components and actions."; contexts with components answer.
    virtual Signals& GetSignalsByName(const std::string& name) const;

    // The slot owner a connection names; the same failure here.
    virtual Slots& GetSlotsByName(const std::string& name) const;

    // The element's own "signal" and "src" (constants resolved): the signals of the source, or
    // null when it has neither. One without the other throws tag + ": can't have attribute signal
    // without attribute src." (or "src without attribute signal."); a source nothing has throws
    // the lookup's own text (GetSignalsByName).
    Signals* ReadConnectorSource(const XmlNode* node, std::string& signal, std::string& src) const;

    // The twin over "dest" and "slot", through GetSlotsByName.
    Slots* ReadConnectorDestination(const XmlNode* node, std::string& slot,
                                    std::string& dest) const;

    const StringConstantMap& GetStringConstants() const { return mStringConstants; }

    const ColourConstantMap& GetColorConstants() const { return mColorConstants; }

    const DoubleConstantMap& GetDoubleConstants() const { return mDoubleConstants; }

    // The text as an arithmetic expression over the numeric constants (the variables among
    // them); a text that does not parse or names an unknown variable throws the evaluator's
    // CException.
    double EvaluateExpression(std::string_view text) const;

private:
    StringConstantMap mStringConstants;
    ColourConstantMap mColorConstants;
    DoubleConstantMap mDoubleConstants;
    int32_t mSyntaxVersion = 1;
    bool mUseBracedConstants = false;
};

// The stored value of a text constant, unresolved; throws "String constant is missing : " + name.
std::string GetConstStringAlias(const BasicShared& shared, std::string_view name);
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
