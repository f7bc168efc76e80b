#pragma once

#include <rapidxml/rapidxml.hpp>

#include <string>

namespace Kestavo
{
/**
 * A parsed XML document that owns its text: rapidxml parses in place, so every node points into
 * mText and must not outlive this holder.
 */
struct XmlDocument
{
    XmlDocument() = default;
    explicit XmlDocument(std::string text)
        : mText(std::move(text))
    {
    }

    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    rapidxml::xml_document<char> mDocument;
    std::string mText;
    /** The first top-level node, past a leading XML declaration; null for an empty document. */
    rapidxml::xml_node<char>* mFirstNode = nullptr;
};
} // namespace Kestavo
