#include "widgets/modulation/SourceEditorBase.h"

#include "CException.h"
#include "DeclarativeUI/core/BasicShared.h"
#include "DeclarativeUI/core/SShared.h"
#include "Utils/XMLUtils.h"
#include "lookandfeel/ColourText.h"

#include <charconv>
#include <exception>
#include <limits>

namespace Kestavo::JuceKestavoLib
{
namespace
{
constexpr const char* kAttributesOrigin =
    "Kestavo::JuceKestavoLib::SourceEditorAttributes::SourceEditorAttributes";

[[noreturn]] void ThrowAttributeError(const std::string& text)
{
    throw CException(text, kAttributesOrigin, __LINE__);
}

/** The source indices of a list attribute, each read unsigned and truncated to 8 bits. */
std::vector<uint32_t> ReadIndexList(const char* name, const XmlNode* node, const XmlNode* style,
                                    DeclarativeUI::SShared& shared)
{
    std::vector<uint32_t> indices;
    for (const std::string& piece : shared.SplitAttributeList(name, node, style, ", "))
    {
        uint32_t value = 0;
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        if (error != std::errc() || end != piece.data() + piece.size())
        {
            ThrowAttributeError("[SourceEditorBase] " + std::string(name) + ": bad source index " +
                                piece);
        }
        indices.push_back(value & 0xFFu);
    }
    return indices;
}

int32_t ReadSize(const char* name, const XmlNode* node, const XmlNode* style, int32_t fallback,
                 DeclarativeUI::SShared& shared)
{
    return ReadOptionalNumberAttribute<int32_t>(name, node, style, fallback,
                                                std::numeric_limits<int32_t>::max(),
                                                &shared.GetDoubleConstants());
}
} // namespace

SourceEditorAttributes::SourceEditorAttributes(const XmlNode* node, uint32_t sourceCount,
                                               DeclarativeUI::SShared& shared)
{
    const XmlNode* style = shared.GetPredefinedStyle(node);
    mKnobSize = ReadSize("knob-size", node, style, mKnobSize, shared);
    mSidechainKnobSize = ReadSize("sidechain-knob-size", node, style, mSidechainKnobSize, shared);
    mSpaceBetweenKnobs = ReadSize("space-between-knobs", node, style, mSpaceBetweenKnobs, shared);
    mMaxKnobPerRow = CheckAttributeMax("max-knob-per-row", node, style, mMaxKnobPerRow,
                                       uint8_t{255}, shared.GetDoubleConstants());
    if (mMaxKnobPerRow == 0)
    {
        ThrowAttributeError("[SourceEditorBase] max-knob-per-row must be at least 1");
    }
    mBackgroundMargin = ReadSize("bg-margin", node, style, mBackgroundMargin, shared);
    mMargin = ReadSize("margin", node, style, mMargin, shared);
    for (const std::string& text : shared.SplitAttributeList("src-colors", node, style, ","))
    {
        mSrcColours.push_back(ParseColourValue(shared, text));
    }
    mSrcTooltips = shared.SplitAttributeList("src-tooltips", node, style, ",");
    if (const XmlAttribute* zone =
            GetAttributeFromNodeOrStyle("sidechain-zone-bg-color", node, style))
    {
        mSidechainZoneColour = ParseColourAttribute(zone, shared);
    }
    if (mSrcColours.size() != sourceCount)
    {
        ThrowAttributeError("[SourceEditorBase] must define a color for each source through the "
                            "attribute src-colors");
    }
    if (!mSrcTooltips.empty() && mSrcTooltips.size() != sourceCount)
    {
        ThrowAttributeError("[SourceEditorBase] if defined, src-tooltips must declare a tooltip "
                            "text for each source");
    }
    for (const uint32_t source : ReadIndexList("src-displayed", node, style, shared))
    {
        mSrcDisplayed.push_back(static_cast<uint8_t>(source));
    }
    if (mSrcDisplayed.empty())
    {
        for (uint32_t source = 0; source < sourceCount; ++source)
        {
            mSrcDisplayed.push_back(static_cast<uint8_t>(source));
        }
    }
    mSrcBipolar.assign(sourceCount, false);
    for (const uint32_t source : ReadIndexList("src-bipolar", node, style, shared))
    {
        if (source >= sourceCount)
        {
            ThrowAttributeError("[SourceEditorBase] source index " + std::to_string(source) +
                                " out of range");
        }
        mSrcBipolar[source] = true;
    }
}

SourceEditorBase::SourceEditorBase(const XmlNode* node, const std::string& name,
                                   DeclarativeUI::SShared& shared)
    : IModulationEditor(node, name, shared)
    , SourceEditorAttributes(node, mNbSrc, shared)
    , mColourTable(std::make_unique<DeclarativeUI::BasicShared>())
{
    mColourTable->SetSyntaxVersion(shared.GetSyntaxVersion());
    for (const auto& [constant, value] : shared.GetStringConstants())
    {
        mColourTable->SetStringConstant(constant, value);
    }
    for (const auto& [constant, value] : shared.GetColorConstants())
    {
        mColourTable->SetColorConstant(constant, value);
    }
    RegisterSlot<void(int, int)>("SetSrcIsBipolar",
                                 [this](int source, int on)
                                 {
                                     if (static_cast<uint32_t>(source) < mSrcBipolar.size())
                                     {
                                         mSrcBipolar[static_cast<size_t>(source)] = on != 0;
                                     }
                                 });
    RegisterSlot<void(const std::string&, int)>(
        "SetSrcTooltip",
        [this](const std::string& text, int source)
        {
            if (static_cast<uint32_t>(source) < mSrcTooltips.size())
            {
                mSrcTooltips[static_cast<size_t>(source)] = text;
            }
        });
    RegisterSlot<void(const std::string&, int)>(
        "SetSrcColor", [this](const std::string& text, int source) { SetSrcColour(text, source); });
}

void SourceEditorBase::SetSrcColour(const std::string& text, int source)
{
    if (static_cast<uint32_t>(source) >= mNbSrc || static_cast<uint32_t>(source) >= mSrcColours.size())
    {
        return;
    }
    try
    {
        mSrcColours[static_cast<size_t>(source)] = ParseColourValue(*mColourTable, text);
    }
    catch (const std::exception& error)
    {
        LogFailure("SetSrcColor", error.what());
    }
}

SourceEditorBase::~SourceEditorBase() = default;

bool SourceEditorBase::IsSourceBipolar(uint32_t source) const
{
    return source < mSrcBipolar.size() && mSrcBipolar[source];
}

void SourceEditorBase::ShowTargetsForDestination(uint32_t /*destination*/, int32_t /*source*/,
                                                 int32_t /*paramId*/)
{
}

void SourceEditorBase::HideTargetsForDestination(uint32_t /*destination*/) {}
} // namespace Kestavo::JuceKestavoLib
