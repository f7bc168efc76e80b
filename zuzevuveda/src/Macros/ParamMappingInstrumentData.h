#pragma once

#include "Macros/MappingDestination.h"
#include "Macros/MappingRecordBudget.h"
#include "xml_tools.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kestavo::ZuzevuvEda
{
// Instruments are rows 0 (none) to 104 of the product table; every per-instrument table has one
// entry per row.
inline constexpr size_t kInstrumentTableSize = 105;

// A `for` element of a mapping description expands at most this many steps.
inline constexpr int64_t kMaxForSteps = 4096;

// When `name` changes, `linked_param` takes `linked_value` (only while it holds
// `linked_if_value`, when that is given), then the same for the second pair.
struct ParamLink
{
    std::string name;
    std::string linked_param;
    float linked_value = 1.0f;
    float linked_if_value = -1.0f; // -1: not given
    std::string linked_param2;
    float linked_value2 = 1.0f;
    float linked_if_value2 = -1.0f;
};

// The parameter whose text value names `name` where it is shown as a target.
struct DisplayParamNameEntry
{
    std::string name;
    std::string display_param_name;
};

// A display text for `param`, unconditional when `cond_param` is empty, else only while that
// discrete parameter stands at step `cond_discrete_value`.
struct ParamDisplayEntry
{
    std::string param;
    std::string display_name;
    std::string cond_param;
    int32_t cond_discrete_value = -1;
};

// One default macro of an instrument (a "macro" element of "defaultmappingmacro").
struct DefaultMacro
{
    std::vector<MappingDestination> destinations;
    std::string name;
    std::string display_param_name;
};

using DestinationList = std::vector<MappingDestination>;
using DefaultMacroTable = std::vector<std::vector<DefaultMacro>>; // per instrument row

// The per-instrument tables of the mapping description: parameter links, display names and
// texts, and the parameters shown as bipolar. The static readers fill destination lists and these
// tables from the mapping vocabulary; they throw CException (or a standard conversion error) with
// the texts the mapping files are checked with, and leave what they filled before the error.
// Every destination, conditional target and entry of a `for` is taken from a MappingRecordBudget:
// the caller's, which a whole configuration shares, or a fresh one per call.
// @thread message
struct ParamMappingInstrumentData
{
    std::vector<ParamLink> links;
    std::vector<DisplayParamNameEntry> names;
    std::vector<ParamDisplayEntry> displays;
    std::vector<std::string> bipolar;

    // Refills `destinations` from the `dest` children of element and the four lists of `data`
    // from its other children; true when at least one destination was read.
    static bool LoadDefaultParams(const XmlNode* element, DestinationList& destinations,
                                  ParamMappingInstrumentData& data);
    static bool LoadDefaultParams(const XmlNode* element, DestinationList& destinations,
                                  ParamMappingInstrumentData& data, MappingRecordBudget& budget);

    // Fills target from the element's attributes, "IDX2" and "IDX" replaced by idx2 and idx
    // (-1: left as written); false when the element is no usable conditional target.
    static bool LoadConditionalTarget(const XmlNode* element, ConditionalTarget& target,
                                      int32_t idx, int32_t idx2);

    // Overwrites the texts the element gives and appends its env_step1, env_step2, ...
    // attributes; throws when the step list then holds 32 or more entries.
    static void LoadEnvelope(const XmlNode* element, DestinationEnvelope& envelope);

    // The product-table row an `instrument` element names (1 to 104), or 0 (logged).
    static int32_t GetInstrumentIndex(const XmlNode* element);

    // Reads every `instrument` child of element into its row of the three tables.
    static bool LoadInstruments(const XmlNode* element, std::vector<DestinationList>& destinations,
                                DefaultMacroTable& macros,
                                std::vector<ParamMappingInstrumentData>& data);
    static bool LoadInstruments(const XmlNode* element, std::vector<DestinationList>& destinations,
                                DefaultMacroTable& macros,
                                std::vector<ParamMappingInstrumentData>& data,
                                MappingRecordBudget& budget);

    // Replaces the default macros of row `instrument` with the `macro` children of element (which
    // may be null). Throws for a row outside the tables.
    static bool LoadDefaultMacros(const XmlNode* element, DefaultMacroTable& macros,
                                  std::vector<ParamMappingInstrumentData>& data,
                                  int32_t instrument);
    static bool LoadDefaultMacros(const XmlNode* element, DefaultMacroTable& macros,
                                  std::vector<ParamMappingInstrumentData>& data, int32_t instrument,
                                  MappingRecordBudget& budget);
};
} // namespace Kestavo::ZuzevuvEda
