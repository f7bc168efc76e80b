#pragma once

// What the slider views read from their GUI XML element: the element first, then its predefined
// style; texts with the build's constants resolved, numbers as expressions over them.

#include "CException.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace Kestavo::JuceKestavoLib
{
/** Reads a view's attributes; a value it cannot take throws with the component's or the
    element's name. */
class ViewAttributeReader
{
public:
    ViewAttributeReader(const XmlNode* node, DeclarativeUI::SShared& shared,
                        std::string componentName)
        : mNode(node)
        , mStyle(shared.GetPredefinedStyle(node))
        , mShared(shared)
        , mComponentName(std::move(componentName))
        , mElementName(node != nullptr ? std::string(node->name(), node->name_size())
                                       : std::string())
    {
    }

    const XmlAttribute* Find(std::string_view name) const
    {
        return GetAttributeFromNodeOrStyle(name, mNode, mStyle);
    }

    const XmlNode* GetStyle() const { return mStyle; }

    const std::string& GetElementName() const { return mElementName; }

    /** An arithmetic expression over the build's constants that must give a finite number. */
    double Evaluate(std::string_view name, const XmlAttribute* attribute) const
    {
        const std::string text = mShared.ResolveConstant(AttributeText(attribute));
        const double value = mShared.EvaluateExpression(text);
        if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        {
            KESTAVO_THROW(mComponentName + ": attribute " + std::string(name) +
                          " is not a finite number: " + text);
        }
        return value;
    }

    void Real(std::string_view name, float& field) const
    {
        if (const XmlAttribute* attribute = Find(name))
        {
            field = static_cast<float>(Evaluate(name, attribute));
        }
    }

    /** Whether the attribute was there. */
    bool Int(std::string_view name, int32_t& field) const
    {
        const XmlAttribute* attribute = Find(name);
        if (attribute == nullptr)
        {
            return false;
        }
        const double value = std::trunc(Evaluate(name, attribute));
        if (value > std::numeric_limits<int32_t>::max() ||
            value < std::numeric_limits<int32_t>::min())
        {
            KESTAVO_THROW(mComponentName + ": attribute " + std::string(name) +
                          " out of the integer range: " + AttributeText(attribute));
        }
        field = static_cast<int32_t>(value);
        return true;
    }

    /** Keeps the field when absent. */
    void Bool(std::string_view name, bool& field) const
    {
        if (const XmlAttribute* attribute = Find(name))
        {
            field = ReadConstantBool(attribute, mShared.GetDoubleConstants());
        }
    }

    /** Takes `absent` when absent. */
    void Bool(std::string_view name, bool& field, bool absent) const
    {
        field = absent;
        Bool(name, field);
    }

    void Colour(std::string_view name, juce::Colour& field) const
    {
        if (const XmlAttribute* attribute = Find(name))
        {
            field = ParseColourAttribute(attribute, mShared);
        }
    }

    void Text(std::string_view name, std::string& field) const
    {
        if (const XmlAttribute* attribute = Find(name))
        {
            field = mShared.ResolveConstant(AttributeText(attribute));
        }
    }

    /** One of the keywords, by its index; element name + ": unknown " + what + " : '" + text +
        "'" otherwise. */
    template <size_t N>
    void Keyword(std::string_view name, int32_t& field,
                 const std::array<std::string_view, N>& keywords, std::string_view what) const
    {
        const XmlAttribute* attribute = Find(name);
        if (attribute == nullptr)
        {
            return;
        }
        const std::string text = mShared.ResolveConstant(AttributeText(attribute));
        const auto found = std::find(keywords.begin(), keywords.end(), text);
        if (found == keywords.end())
        {
            KESTAVO_THROW(mElementName + ": unknown " + std::string(what) + " : '" + text + "'");
        }
        field = static_cast<int32_t>(found - keywords.begin());
    }

    [[noreturn]] void Refuse(const std::string& text) const
    {
        KESTAVO_THROW(mElementName + ": " + text);
    }

private:
    const XmlNode* mNode;
    const XmlNode* mStyle;
    DeclarativeUI::SShared& mShared;
    std::string mComponentName;
    std::string mElementName;
};
} // namespace Kestavo::JuceKestavoLib
