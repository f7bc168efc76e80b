#pragma once

#include "xml_tools.h"

#include <memory>
#include <string>

namespace Kestavo
{
/**
 * Reads one XML file whose top element is "rootnode". A missing or unparsable-as-rootnode file is
 * logged (category "gui", level error) and leaves mIsLoaded false; a malformed file throws the
 * CException of ThrowXmlParseError. Nodes are valid while the reader lives.
 * @thread any (one reader per thread)
 */
class XMLReader
{
public:
    explicit XMLReader(const std::string& path);
    virtual ~XMLReader() = default;

    XMLReader(const XMLReader&) = delete;
    XMLReader& operator=(const XMLReader&) = delete;

    bool mIsLoaded = false;
    std::unique_ptr<XmlDoc> mDocument;
    std::string mBuffer;
    XmlNode* mRootNode = nullptr;
};
} // namespace Kestavo
