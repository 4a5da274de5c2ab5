#pragma once
// The one way XML from outside enters the program: a SAX2 parse of a document
// held in memory, with names, attribute values and character data handed over
// as UTF-8. No DTD or external entity is ever fetched, a document that declares
// anything in an internal subset is refused, and entity expansion is bounded,
// so feeds, catalogues and workbook parts cannot reach files or memory beyond
// themselves.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct CXmlAttribute {
    std::string uri;       // namespace URI, "" for none
    std::string localName; // name without prefix
    std::string qName;     // name as written
    std::string value;
};

class CXmlAttributes {
public:
    explicit CXmlAttributes(std::vector<CXmlAttribute> items) : m_items(std::move(items)) {}
    const std::vector<CXmlAttribute>& Items() const { return m_items; }
    // By local name, any namespace; null when absent.
    const std::string* Find(std::string_view localName) const;
    // By local name within one namespace.
    const std::string* Find(std::string_view uri, std::string_view localName) const;
    // The value, or "" when absent.
    std::string Get(std::string_view localName) const;

private:
    std::vector<CXmlAttribute> m_items;
};

// Handlers may throw to end the parse; the exception reaches the caller of
// ParseXmlSax unchanged.
class CXmlSaxHandler {
public:
    virtual ~CXmlSaxHandler() = default;
    virtual void StartElement(std::string_view /*uri*/, std::string_view /*localName*/,
                              std::string_view /*qName*/, const CXmlAttributes& /*attrs*/) {}
    virtual void EndElement(std::string_view /*uri*/, std::string_view /*localName*/,
                            std::string_view /*qName*/) {}
    // Character data, possibly in several pieces per text node.
    virtual void Characters(std::string_view /*text*/) {}
};

struct XmlParseOptions {
    bool namespaces = true;
    // Bound on entity references expanded while parsing.
    unsigned entityExpansionLimit = 10000;
    // Elements nested deeper than this end the parse: no feed, catalogue or
    // workbook part needs more, and the parser's per-element work grows with
    // the depth.
    unsigned maxDepth = 256;
};

// Parses the bytes; true when the whole document was well formed and accepted.
// On failure *error (when given) names the reason.
bool ParseXmlSax(const void* data, size_t size, CXmlSaxHandler& handler,
                 std::string* error = nullptr, const XmlParseOptions& options = {});

// The same, the bytes pulled from `pull` (which fills at most n bytes and
// answers how many, 0 at the end) as the parser needs them. A handler that
// throws ends the parse there, without reading the rest.
using XmlPull = std::function<size_t(char* to, size_t n)>;
bool ParseXmlSaxStream(const XmlPull& pull, CXmlSaxHandler& handler, std::string* error = nullptr,
                       const XmlParseOptions& options = {});

// Xerces-C is initialised once per process on first use and terminated at exit.
void EnsureXmlPlatform();
