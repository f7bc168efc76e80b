#pragma once

#include "XmlDocument.h"
#include "xml_tools.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestavo::JuceKestavoLib
{
/**
 * The small XML files of per-component presets ("local presets"): a "rootnode" holding a
 * "protection" element (flag "Factory" or "User"), a "size" element (attribute "nb-params") and
 * one "param" element per stored value ("id", "value"; "param-name" and "mapped-value" are only
 * written for people to read). Read by the editor's local preset managers and by the parameter
 * action that resets parameters from one such file.
 * @thread any (one call at a time per document)
 */
namespace LocalPresetFile
{
/** Local preset files are small: anything larger is refused unread. */
inline constexpr std::uint64_t kMaxFileBytes = 1u << 20;
/** The most "param" elements a file may declare. */
inline constexpr std::int64_t kMaxParams = 65536;

/** The file read whole (at most kMaxFileBytes, regular files only) and parsed with the nesting
    cap; its first document-level "rootnode", or null (unreadable, unparsable, no such element).
    `document` keeps what the result points into. Never throws. */
const XmlNode* Open(const std::string& path, std::unique_ptr<XmlDocument>& document);

enum class Protection
{
    User,
    Factory,
    Unknown, // a flag of another value: counts as a user preset
};

/** The first "protection" child's "flag"; a missing element or attribute gives User. */
Protection ReadProtection(const XmlNode* root);

enum class SizeStatus
{
    Ok,
    NoSizeNode,
    NoCount,      // "size" without a decimal "nb-params"
    Inconsistent, // "nb-params" other than the number of "param" children, or above kMaxParams
};

/** The "nb-params" of the "size" child, checked against the "param" children. */
SizeStatus ReadSize(const XmlNode* root, std::int64_t& count);

struct Record
{
    /** The decimal "id" when present (-1 when it is no number), else the element's ordinal. */
    std::int64_t mPosition = -1;
    std::string mValue;
};

enum class RecordsStatus
{
    Ok,
    MissingValue, // a "param" without "value": nothing is kept
    TooMany,      // more "param" elements than `limit`
};

/** The "param" children in order, at most `limit` of them. */
RecordsStatus ReadRecords(const XmlNode* root, std::size_t limit, std::vector<Record>& records);

/** A value text as a decimal number in the C locale; false for no number or a non-finite one. */
bool ParseNumber(const std::string& text, double& value);
} // namespace LocalPresetFile
} // namespace Kestavo::JuceKestavoLib
