/*
 * Parses XML with Xerces and passes the events to the caller's handler as UTF-8. Both entry points
 * wrap their input in an InputSource and give it to Run, which sets up a reader, puts an Adapter
 * between it and the handler, and turns a failed parse into false with a reason. The Adapter
 * counts depth and refuses declarations by throwing XmlRefused, which Run catches, while a
 * handler's own exception types pass through Run to the caller. Xerces must be initialised before
 * its objects are built, so the entry points call EnsureXmlPlatform first.
 */
#include "platform/xml/XmlSax.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/XMLPScanToken.hpp>
#include <xercesc/sax/EntityResolver.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DeclHandler.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "platform/core/TextCodec.h"

XERCES_CPP_NAMESPACE_USE

namespace {

std::string ToUtf8(const XMLCh* s, XMLSize_t length) {
    std::string out;
    if (!s) return out;
    out.reserve(length);
    for (XMLSize_t i = 0; i < length; ++i) {
        char32_t ch = s[i];
        if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < length && s[i + 1] >= 0xDC00 &&
            s[i + 1] <= 0xDFFF) {
            // Joins a UTF-16 surrogate pair into one code point: D83D DE00 gives 0x10000 + (0x3D
            // << 10) + 0x200 = 0x1F600. The extra increment skips the second half, which would
            // otherwise be written again as a character of its own.
            ch = 0x10000 + ((ch - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        }
        Utf8Append(out, ch);
    }
    return out;
}

std::string ToUtf8(const XMLCh* s) {
    return s ? ToUtf8(s, XMLString::stringLen(s)) : std::string();
}

// Raised from the handlers below to end a parse that must not go on; kept
// apart from the caller's own exceptions.
struct XmlRefused {
    std::string reason;
};

// Every entity and DTD the document names resolves to nothing.
class NullResolver : public EntityResolver {
public:
    // Must not return null, which Xerces takes as a request for its default handling. The parser
    // deletes the source it gets, hence the new; the byte behind it is static because the last
    // argument, false, leaves the buffer unowned.
    InputSource* resolveEntity(const XMLCh* const, const XMLCh* const) override {
        static const XMLByte empty[1] = {0};
        return new MemBufInputSource(empty, 0, "", false);
    }
};

class Adapter : public DefaultHandler {
public:
    Adapter(CXmlSaxHandler& h, unsigned maxDepth) : m_h(h), m_maxDepth(maxDepth) {}

    void startElement(const XMLCh* const uri, const XMLCh* const localname,
                      const XMLCh* const qname, const Attributes& attrs) override {
        // Ended here, before the element stack grows any further: the
        // parser's namespace lookup walks that stack for every element.
        if (++m_depth > m_maxDepth)
            throw XmlRefused{"elements nested deeper than " + std::to_string(m_maxDepth)};
        std::vector<CXmlAttribute> items;
        const XMLSize_t n = attrs.getLength();
        items.reserve(n);
        for (XMLSize_t i = 0; i < n; ++i)
            items.push_back({ToUtf8(attrs.getURI(i)), ToUtf8(attrs.getLocalName(i)),
                             ToUtf8(attrs.getQName(i)), ToUtf8(attrs.getValue(i))});
        const CXmlAttributes a(std::move(items));
        // The names are temporaries that die when this call ends, and so does the attribute list
        // after it. A handler must copy what it wants to keep.
        m_h.StartElement(ToUtf8(uri), ToUtf8(localname), ToUtf8(qname), a);
    }
    void endElement(const XMLCh* const uri, const XMLCh* const localname,
                    const XMLCh* const qname) override {
        --m_depth;
        m_h.EndElement(ToUtf8(uri), ToUtf8(localname), ToUtf8(qname));
    }
    void characters(const XMLCh* const chars, const XMLSize_t length) override {
        m_h.Characters(ToUtf8(chars, length));
    }
    void fatalError(const SAXParseException& e) override { throw e; }
    // DefaultHandler ignores plain errors, so without this override the parse would carry on past
    // them and Run could answer true.
    void error(const SAXParseException& e) override { throw e; }

    // Declarations in an internal subset are where entity bombs and external
    // entities live; a document that has any is not one we read.
    void elementDecl(const XMLCh* const, const XMLCh* const) override { Refuse(); }
    void attributeDecl(const XMLCh* const, const XMLCh* const, const XMLCh* const,
                       const XMLCh* const, const XMLCh* const) override {
        Refuse();
    }
    void internalEntityDecl(const XMLCh* const, const XMLCh* const) override { Refuse(); }
    void externalEntityDecl(const XMLCh* const, const XMLCh* const, const XMLCh* const) override {
        Refuse();
    }

private:
    [[noreturn]] static void Refuse() {
        throw XmlRefused{"document type declarations are not accepted"};
    }
    CXmlSaxHandler& m_h;
    unsigned m_maxDepth;
    // Number of elements now open, the root being 1. With a limit of 256, the 257th nested start
    // tag throws. The count is not reset, so each parse needs a fresh Adapter.
    unsigned m_depth = 0;
};

} // namespace

// The first match in list order wins when two namespaces use the same local name. The pointer goes
// into m_items and is valid only as long as this object.
const std::string* CXmlAttributes::Find(std::string_view localName) const {
    for (const CXmlAttribute& a : m_items)
        if (a.localName == localName) return &a.value;
    return nullptr;
}

const std::string* CXmlAttributes::Find(std::string_view uri, std::string_view localName) const {
    for (const CXmlAttribute& a : m_items)
        if (a.uri == uri && a.localName == localName) return &a.value;
    return nullptr;
}

// An absent attribute and one with an empty value look the same here; use Find where the
// difference matters.
std::string CXmlAttributes::Get(std::string_view localName) const {
    const std::string* v = Find(localName);
    return v ? *v : std::string();
}

void EnsureXmlPlatform() {
    static std::once_flag once;
    // Threads arriving together wait until the first has finished. If Initialize throws, the flag
    // stays unset, no exit handler is registered, and the next call tries again.
    std::call_once(once, [] {
        XMLPlatformUtils::Initialize();
        std::atexit([] { XMLPlatformUtils::Terminate(); });
    });
}

namespace {

// Bytes pulled a piece at a time from the caller, so a large part is parsed
// as it is inflated and a handler that has what it needs ends the parse early.
class PullStream : public BinInputStream {
public:
    explicit PullStream(const XmlPull& pull) : m_pull(pull) {}
    XMLFilePos curPos() const override { return m_pos; }
    // A result of 0 tells the parser that the input has ended, so the callback must wait for data
    // rather than answer 0 for a pause.
    XMLSize_t readBytes(XMLByte* const to, const XMLSize_t max) override {
        const size_t n = m_pull(reinterpret_cast<char*>(to), static_cast<size_t>(max));
        m_pos += n;
        return static_cast<XMLSize_t>(n);
    }
    const XMLCh* getContentType() const override { return nullptr; }

private:
    const XmlPull& m_pull;
    XMLFilePos m_pos = 0;
};

class PullSource : public InputSource {
public:
    explicit PullSource(const XmlPull& pull) : m_pull(pull) {}
    // The parser deletes the stream. A second stream would continue where the first stopped, since
    // both would draw on the same callback.
    BinInputStream* makeStream() const override { return new PullStream(m_pull); }

private:
    const XmlPull& m_pull;
};

// Leaves *error untouched on success, so callers must go by the return value and not by whether
// the text is empty.
bool Run(InputSource& source, CXmlSaxHandler& handler, std::string* error,
         const XmlParseOptions& options) {
    auto fail = [&](std::string reason) {
        if (error) *error = std::move(reason);
        return false;
    };
    EnsureXmlPlatform();

    std::unique_ptr<SAX2XMLReader> reader(XMLReaderFactory::createXMLReader());
    reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, options.namespaces);
    reader->setFeature(XMLUni::fgSAX2CoreNameSpacePrefixes, false);
    reader->setFeature(XMLUni::fgSAX2CoreValidation, false);
    reader->setFeature(XMLUni::fgXercesDynamic, false);
    reader->setFeature(XMLUni::fgXercesSchema, false);
    reader->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
    reader->setFeature(XMLUni::fgXercesLoadSchema, false);
    reader->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    reader->setFeature(XMLUni::fgXercesContinueAfterFatalError, false);
    reader->setFeature(XMLUni::fgXercesSkipDTDValidation, true);

    SecurityManager security;
    security.setEntityExpansionLimit(options.entityExpansionLimit);
    // The reader stores only the address, as it does for the resolver and the adapter below, so
    // these locals must live until parse returns.
    reader->setProperty(XMLUni::fgXercesSecurityManager, &security);

    NullResolver resolver;
    Adapter adapter(handler, options.maxDepth);
    reader->setEntityResolver(&resolver);
    reader->setContentHandler(&adapter);
    reader->setErrorHandler(&adapter);
    reader->setDeclarationHandler(&adapter);

    try {
        reader->parse(source);
    } catch (const XmlRefused& r) {
        return fail(r.reason);
    } catch (const SAXParseException& e) {
        return fail("line " + std::to_string(e.getLineNumber()) + ": " + ToUtf8(e.getMessage()));
    } catch (const XMLException& e) {
        return fail(ToUtf8(e.getMessage()));
    } catch (const OutOfMemoryException&) {
        return fail("out of memory");
    }
    return true;
}

} // namespace

bool ParseXmlSax(const void* data, size_t size, CXmlSaxHandler& handler, std::string* error,
                 const XmlParseOptions& options) {
    // Null with size 0 is let through as empty input. It then fails in the parser, because a
    // document needs a root element.
    if (!data && size) {
        if (error) *error = "no data";
        return false;
    }
    EnsureXmlPlatform();
    // The source reads the caller's bytes in place: false means it does not take the buffer over.
    // They must stay unchanged until the parse ends.
    MemBufInputSource source(static_cast<const XMLByte*>(data ? data : ""),
                             static_cast<XMLSize_t>(size), "document", false);
    return Run(source, handler, error, options);
}

bool ParseXmlSaxStream(const XmlPull& pull, CXmlSaxHandler& handler, std::string* error,
                       const XmlParseOptions& options) {
    EnsureXmlPlatform();
    PullSource source(pull);
    return Run(source, handler, error, options);
}
