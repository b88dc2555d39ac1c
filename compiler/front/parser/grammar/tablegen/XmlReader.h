// A small reader of the XML that bison writes with --xml: elements with attributes, character
// data and the five predefined entities, nothing more (no DTD, no CDATA, no namespaces). The
// whole document becomes a tree of elements; any construct outside that subset, an unbalanced
// tag or input past the document's end is an XmlError naming the byte offset.

#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tablegen {

class XmlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct XmlElement {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text; // character data directly inside the element
    std::vector<std::unique_ptr<XmlElement>> children;

    // The attribute's value; an XmlError when the element has no such attribute.
    const std::string &attribute(const std::string &key) const;
    // The attribute as a decimal number; an XmlError when it is absent or not a number.
    int number(const std::string &key) const;
    // The first child of that name, or null.
    const XmlElement *child(std::string_view childName) const;
    // The first child of that name; an XmlError when there is none.
    const XmlElement &only(std::string_view childName) const;
    // Every child of that name, in document order.
    std::vector<const XmlElement *> all(std::string_view childName) const;
};

// Parses a whole document; the root element is returned.
std::unique_ptr<XmlElement> parseXml(std::string_view document);

} // namespace tablegen
