/*
 * Works out where a component sits relative to a named reference component and stores the result
 * as fractions of the parent's size. ReadAttributes takes position, padding and alignment from the
 * node or its style, accepting legacy attribute names with a logged warning; ResolveReferences
 * then looks the references up under a root; InitRefPosition finally computes and checks the
 * place. The members mX and mY carry the position through these steps: pixels after reading,
 * fractions at the end, with -1 standing for not given. Without a resolved reference,
 * InitRefPosition changes nothing.
 */
#include "DeclarativeUI/components/ReferencePosition.h"

#include "CException.h"
#include "CLog.h"
#include "DeclarativeUI/components/SmartComponent.h"
#include "Utils/BasicShared.h"
#include "Utils/XMLUtils.h"
#include "math/FloatToString.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
namespace
{
// The new name's attribute, else the legacy one with a warning; null when neither is there.
const XmlAttribute* FindWithLegacy(std::string_view name, std::string_view legacy,
                                   const XmlNode* node, const XmlNode* style,
                                   const std::string& componentName)
{
    // Node and style are both searched for the new name before the legacy one is tried, so a new
    // name in the style wins over a legacy name on the node.
    if (const XmlAttribute* found = GetAttributeFromNodeOrStyle(name, node, style))
    {
        return found;
    }
    const XmlAttribute* old = GetAttributeFromNodeOrStyle(legacy, node, style);
    if (old != nullptr)
    {
        CLog::Log("gui", LogLevel::Warning, "Old xml parameter used for component ", componentName,
                  ": replace ", legacy, " by ", name);
    }
    return old;
}

double Evaluate(const XmlAttribute* attribute, const DoubleConstantMap& constants)
{
    return JuceKestavoLib::Detail::EvaluateAttribute(attribute, &constants);
}

int32_t RoundedInt(double value, std::string_view name)
{
    const double rounded = std::round(value);
    // Written as negated comparisons so that NaN, for which each comparison is false, is rejected
    // too. Converting an out-of-range double to int would be undefined.
    if (!(rounded >= std::numeric_limits<int32_t>::lowest()) ||
        !(rounded <= std::numeric_limits<int32_t>::max()))
    {
        KESTAVO_THROW("attribute " + std::string(name) + " out of range: " + FormatFixed(value, 6));
    }
    return static_cast<int32_t>(rounded);
}

void ReadRelative(std::string_view name, int32_t& padding, int32_t& alignment, const XmlNode* node,
                  const XmlNode* style, const std::string& componentName,
                  const DoubleConstantMap& constants)
{
    const XmlAttribute* attribute = GetAttributeFromNodeOrStyle(name, node, style);
    if (attribute == nullptr)
    {
        return;
    }
    CLog::Log("gui", LogLevel::Warning, "Old xml parameter used for component ", componentName,
              ": replace ", name, " by alignment and padding.");
    padding = RoundedInt(Evaluate(attribute, constants), name);
    // Code 0 has no vertical or horizontal bits, which ComputeAlignedPosition treats as centred on
    // both axes.
    alignment = 0;
}

[[noreturn]] void ThrowBadAlignment(std::string_view offending)
{
    KESTAVO_THROW("bad alignment syntax for reference position: \"" + std::string(offending) +
                  "\"");
}

// Encodes one edge pair. Vertical codes 1 to 4 fit the low three bits and horizontal codes 8 to 32
// the next three, so one of each can be joined with a bitwise or. A second character other than
// 'O' selects the inside code.
int32_t PairCode(char letter, char second, std::string_view whole)
{
    const bool outside = second == 'O';
    switch (letter)
    {
        case 'T':
            return outside ? 1 : 2;
        case 'B':
            return outside ? 3 : 4;
        case 'L':
            return outside ? 8 : 16;
        case 'R':
            return outside ? 32 : 24;
        default:
            (void)whole;
            ThrowBadAlignment(std::string{letter, second});
    }
}
} // namespace

void ReferencePosition::ReadAttributes(const XmlNode* node, const XmlNode* style,
                                       const std::string& componentName, const BasicShared& store)
{
    const DoubleConstantMap& constants = store.GetDoubleConstants();
    ReadRelative("custom-comp-x-rel", mPaddingX, mAlignment, node, style, componentName, constants);
    if (const XmlAttribute* x = FindWithLegacy("rf-x", "custom-comp-x", node, style, componentName))
    {
        mX = static_cast<float>(Evaluate(x, constants));
    }
    ReadRelative("custom-comp-y-rel", mPaddingY, mAlignment, node, style, componentName, constants);
    if (const XmlAttribute* y = FindWithLegacy("rf-y", "custom-comp-y", node, style, componentName))
    {
        mY = static_cast<float>(Evaluate(y, constants));
    }
    if (const XmlAttribute* alignment =
            FindWithLegacy("rf-alignment", "custom-comp-placement", node, style, componentName))
    {
        // Comes after the relative attributes, so an explicit alignment replaces the 0 they may
        // have set.
        mAlignment = ParseAlignment(store.ResolveConstant(AttributeText(alignment)));
        const XmlAttribute* padding = FindWithLegacy("rf-padding-alignment", "padding-around-comp",
                                                     node, style, componentName);
        int32_t value = 0;
        if (padding != nullptr)
        {
            value = JuceKestavoLib::Detail::ConvertChecked<int32_t>(
                Evaluate(padding, constants), std::numeric_limits<int32_t>::max(),
                "rf-padding-alignment", "");
        }
        // Both paddings are overwritten whenever an alignment is given, with 0 if it has no
        // padding attribute; values from the relative attributes do not survive.
        mPaddingX = value;
        mPaddingY = value;
        // An alignment of "0" still allows explicit coordinates. Any other alignment computes the
        // position itself and would overwrite them.
        if (mAlignment != kNoAlignment && (mX != -1.0f || mY != -1.0f))
        {
            KESTAVO_THROW(componentName + " : rf-alignment is not compatible with rf-{x|y}[-rel]");
        }
    }
    if (const XmlAttribute* change =
            FindWithLegacy("rf-change-comp-pos", "change-comp-pos", node, style, componentName))
    {
        mChangeCompPos = ReadConstantBool(change, constants);
    }
}

int32_t ReferencePosition::ParseAlignment(std::string_view text)
{
    if (text.empty())
    {
        ThrowBadAlignment(text);
    }
    // "0" switches alignment off, which differs from "C", whose code is 0 and means centred.
    if (text == "0")
    {
        return kNoAlignment;
    }
    int32_t code = 0;
    size_t next = 0;
    // The leading 'C' takes one character and adds no bits, whereas an edge takes two. "TOLI"
    // gives 1 | 16 = 17, "CLO" gives 8, and "T" alone throws.
    if (text[0] == 'C')
    {
        next = 1;
    }
    else
    {
        if (text.size() < 2)
        {
            ThrowBadAlignment(text);
        }
        code = PairCode(text[0], text[1], text);
        next = 2;
    }
    if (next < text.size())
    {
        // A 'C' in second place leaves that axis centred, so "TOC" yields 1.
        if (text[next] == 'C')
        {
            return code;
        }
        if (next + 1 >= text.size())
        {
            ThrowBadAlignment(text);
        }
        // The two parts may come in either order, since each carries its own bits: "TOLO" and
        // "LOTO" both give 9.
        code |= PairCode(text[next], text[next + 1], text);
    }
    return code;
}

void ReferencePosition::ResolveReferences(SmartComponent& root)
{
    for (const std::string& name : mReferenceNames)
    {
        mReferences[name] = root.GetRequiredChild(name, true);
        // The last name in the list ends up as the current reference.
        mCurrentReference = name;
    }
}

SmartComponent* ReferencePosition::FindCurrentReference() const
{
    // Null until ResolveReferences has filled the map for the current name. Both placement methods
    // then return without touching the position.
    const auto found = mReferences.find(mCurrentReference);
    return found == mReferences.end() ? nullptr : found->second;
}

void ReferencePosition::ComputeAlignedPosition(SmartComponent& component)
{
    SmartComponent* reference = FindCurrentReference();
    juce::Component* parent = component.getParentComponent();
    if (reference == nullptr)
    {
        return;
    }
    juce::Point<float> corner = reference->getPosition().toFloat();
    if (parent != nullptr)
    {
        // The reference's position is relative to its own parent, which may differ from the
        // component's, so it is converted into the coordinates of the component's parent.
        corner = parent->getLocalPoint(reference->getParentComponent(), corner);
    }
    const float rx = corner.x;
    const float ry = corner.y;
    const float rw = static_cast<float>(reference->getWidth());
    const float rh = static_cast<float>(reference->getHeight());
    const float cw = static_cast<float>(component.getWidth());
    const float ch = static_cast<float>(component.getHeight());
    const float pw = parent != nullptr ? static_cast<float>(parent->getWidth()) : 0.0f;
    const float ph = parent != nullptr ? static_cast<float>(parent->getHeight()) : 0.0f;
    const float scale = component.GetRenderScale();
    // Paddings are stored unscaled, while the sizes around them are actual component sizes, so the
    // render scale is applied here.
    const float px = scale * static_cast<float>(mPaddingX);
    const float py = scale * static_cast<float>(mPaddingY);

    float y = 0.0f;
    // The low three bits choose the vertical rule. For a reference at y 100 with height 40, a
    // component 30 high and padding 5, code 1 gives 100 - 30 + 5 = 75 and code 3 gives 100 + 40 -
    // 5 = 135. The centred default uses no padding: 100 + 20 - 15 = 105.
    switch (mAlignment & 7)
    {
        case 1:
            y = ry - ch + py;
            break;
        case 2:
            y = ry + rh - ch + py;
            break;
        case 3:
            y = ry + rh - py;
            break;
        case 4:
            y = ry - py;
            break;
        default:
            y = ry + rh / 2.0f - ch / 2.0f;
            break;
    }
    float x = 0.0f;
    // 56 masks the three horizontal bits, so code 17 selects case 16 here and case 1 above.
    switch (mAlignment & 56)
    {
        case 8:
            x = rx - cw + px;
            break;
        case 16:
            x = rx + rw - cw + px;
            break;
        case 24:
            x = rx - px;
            break;
        case 32:
            x = rx + rw - px;
            break;
        default:
            x = rx + rw / 2.0f - cw / 2.0f;
            break;
    }
    // Keeps the component inside the parent; the negated test also turns NaN into 0. If the
    // component is higher than its parent, ph - ch is negative, and InitRefPosition rejects the
    // result.
    mY = !(y >= 0.0f) ? 0.0f : std::min(y, ph - ch);
    mX = !(x >= 0.0f) ? 0.0f : std::min(x, pw - cw);
}

void ReferencePosition::InitRefPosition(SmartComponent& component)
{
    SmartComponent* reference = FindCurrentReference();
    if (reference == nullptr)
    {
        return;
    }
    juce::Component* parent = component.getParentComponent();
    const int32_t cw = component.getWidth();
    const int32_t ch = component.getHeight();
    const int32_t pw = parent != nullptr ? parent->getWidth() : 0;
    const int32_t ph = parent != nullptr ? parent->getHeight() : 0;
    // Fractions of an empty parent mean nothing: such a parent places nothing.
    if (pw <= 0 || ph <= 0)
    {
        return;
    }
    if (mAlignment == kNoAlignment)
    {
        // With neither coordinate given, the component goes directly above the reference with left
        // edges aligned: a corner at (40, 100) and a height of 30 give (40, 70).
        if (mX == -1.0f && mY == -1.0f)
        {
            juce::Point<float> corner = reference->getPosition().toFloat();
            if (parent != nullptr)
            {
                corner = parent->getLocalPoint(reference->getParentComponent(), corner);
            }
            mX = corner.x;
            mY = corner.y - static_cast<float>(ch);
        }
        else
        {
            // One given coordinate is enough to get here, but the other then stays at -1 and fails
            // the checks below.
            mExplicitPosition = true;
        }
    }
    else
    {
        ComputeAlignedPosition(component);
    }
    const std::string referenceName = reference->getName().toStdString();
    // The checks run on pixel values, so they have to come before the division. The negated form
    // catches NaN as well.
    if (!(mX >= 0.0f))
    {
        KESTAVO_THROW("Component not well positionned - x:" + FormatFixed(mX, 6));
    }
    if (mX + static_cast<float>(cw) > static_cast<float>(pw))
    {
        KESTAVO_THROW("Component too large - x:" + FormatFixed(mX, 6) + " w:" + std::to_string(cw) +
                      " pw:" + std::to_string(pw) + " for component " + referenceName);
    }
    if (!(mY >= 0.0f))
    {
        KESTAVO_THROW("Component not well positionned - y:" + FormatFixed(mY, 6));
    }
    if (mY + static_cast<float>(ch) > static_cast<float>(ph))
    {
        KESTAVO_THROW("Component too high - y:" + FormatFixed(mY, 6) + " h:" + std::to_string(ch) +
                      " ph:" + std::to_string(ph) + " for component " + referenceName);
    }
    // From here on mX and mY are fractions of the parent's size: pixel position (40, 70) in a 400
    // by 200 parent becomes (0.1, 0.35). The early return for an empty parent rules out division
    // by zero.
    mX /= static_cast<float>(pw);
    mY /= static_cast<float>(ph);
}
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
