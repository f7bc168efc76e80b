#pragma once

#include "DeclarativeUI/core/SShared.h"
#include "XmlDocument.h"
#include "xml_tools.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Kestavo::JuceKestavoLib::DeclarativeUI
{
// Finding a titled element across a GUI XML file and the files it includes (the developer tools'
// widget editor). @thread message

// What CollectXmlComponentFiles found: the element (null when none), the file it is in (empty when
// none) and the constants the directives around it ("for", "with", arrays, template instances)
// had set where the builder met it: texts (the loop variables), numbers and colours.
//
// A widget that a template body makes has no element of its own: mNode is then the template
// instance of the searched file that made it ("template:" + mTemplateId), the values are those
// in force at that instance, and mMadeText is the body's element as it is written.
struct TitledNodeSearchResult
{
    const XmlNode* mNode = nullptr;
    std::string mFileName;
    std::map<std::string, std::string> mLoopValues;
    std::map<std::string, double> mDoubleValues;
    std::map<std::string, uint32_t> mColourValues;
    std::string mTemplateId;
    std::string mMadeText;
};

// The first element in pre-order, the given one included, whose "title" (constants substituted,
// unknown references left as written; cut before its first ":") equals title; null when none
// matches or the element is null.
const XmlNode* FindNodeByTitle(const XmlNode* node, std::string_view title,
                               const BasicShared& shared);

// Every element in pre-order whose tag equals tag, the given element included.
std::vector<const XmlNode*> CollectNodesByTag(const XmlNode* node, std::string_view tag);

// Searches folder/fileName (and, with recurse, the files its "xmlfile_component" elements name,
// and for the section "predefined-styles" its "predef-xml-file" elements too) for the element
// titled title in the section named sectionName ("" takes the first child of the root: "rootnode",
// else the document's first element). The section is walked as the builder walks it: loops
// inside loops with the outer values, "with", "if", arrays and the instances of the templates
// that the files' "templates" sections declare (and their "template-xml-file" files); an element
// an untaken branch holds is still found by its title as written. shared gives the constants and
// the syntax and is left as it was. The document that holds the result stays in holder. A missing
// file, section or title gives an empty result; includes nest at most 16 deep.
TitledNodeSearchResult CollectXmlComponentFiles(const std::string& folder,
                                                const std::string& fileName, std::string_view title,
                                                std::string_view sectionName,
                                                std::unique_ptr<XmlDocument>& holder,
                                                SShared& shared, bool skipDirectSearch,
                                                bool recurse);
} // namespace Kestavo::JuceKestavoLib::DeclarativeUI
