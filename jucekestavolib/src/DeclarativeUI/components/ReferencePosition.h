#pragma once

#include "xml_tools.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
class BasicShared;
class SmartComponent;

/**
 * Where a component sits relative to another one, its reference, named in GUI XML: read from the
 * "rf-" attributes, resolved once the GUI is loaded, computed from an alignment code and
 * paddings in the parent's pixels, checked against the parent, and kept as fractions of the
 * parent's size. Failures are CException with the texts given below.
 * @thread message
 */
class ReferencePosition
{
public:
    /** The alignment code meaning none. */
    static constexpr int32_t kNoAlignment = 128;

    ReferencePosition() = default;
    virtual ~ReferencePosition() = default;

    ReferencePosition(const ReferencePosition&) = default;
    ReferencePosition& operator=(const ReferencePosition&) = default;

    /** Reads "rf-x", "rf-y", "rf-alignment", "rf-padding-alignment", "rf-change-comp-pos" and
        their legacy names; the owner fills the reference names first. */
    void ReadAttributes(const XmlNode* node, const XmlNode* style, const std::string& componentName,
                        const BasicShared& constants);

    /** Every reference name found below the root (recursive); a missing one throws
        "[SmartComponent] Mandatory child " + name + " not found". The last name is current. */
    void ResolveReferences(SmartComponent& root);

    /** Computes, checks and stores the placement of the component as fractions; nothing without
        a current reference or in a parent of width or height 0. */
    void InitRefPosition(SmartComponent& component);

    /** The aligned placement in the parent's pixels, into mX and mY. */
    void ComputeAlignedPosition(SmartComponent& component);

    /** The code of an alignment text ("TL", "BO", "C", "0"...). */
    static int32_t ParseAlignment(std::string_view text);

    bool mChangeCompPos = true;
    std::unordered_map<std::string, SmartComponent*> mReferences;
    std::string mCurrentReference;
    int32_t mAlignment = kNoAlignment;
    int32_t mPaddingX = 0;
    int32_t mPaddingY = 0;
    float mX = -1.0f;
    float mY = -1.0f;
    std::vector<std::string> mReferenceNames;
    bool mExplicitPosition = false;

private:
    SmartComponent* FindCurrentReference() const;
};

/** The mixin of components that own a working reference position. */
class ReferencePositionHandler
{
public:
    virtual ~ReferencePositionHandler() = default;

    /** The working position; a widget that opens the component elsewhere writes it first. */
    ReferencePosition& GetReferencePosition() { return mReferencePosition; }

    const ReferencePosition& GetReferencePosition() const { return mReferencePosition; }

protected:
    ReferencePosition mReferencePosition;
};
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
