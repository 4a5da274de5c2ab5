/*
 * Feeds small documents from memory to ParseXmlSax and checks both what reaches a handler and what
 * is refused. Collect turns the callbacks into one list of strings, "<name attribute=value",
 * "#text" and "/name", so a test can compare content and order at once. Events delivered before an
 * error stay in the list, which lets the tests see how far a refused document got.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/xml/XmlSax.h"

namespace {

class Collect : public CXmlSaxHandler {
public:
    std::vector<std::string> events;
    void StartElement(std::string_view, std::string_view local, std::string_view,
                      const CXmlAttributes& a) override {
        std::string e = "<" + std::string(local);
        for (const CXmlAttribute& at : a.Items())
            e += " " + at.localName + "=" + at.value;
        events.push_back(e);
    }
    void EndElement(std::string_view, std::string_view local, std::string_view) override {
        events.push_back("/" + std::string(local));
    }
    // A parser may deliver one text in pieces, for instance "Tom ", "&" and the rest. Pieces that
    // follow each other are joined into one "#" entry, which keeps the event counts independent of
    // the splitting.
    void Characters(std::string_view text) override {
        if (!events.empty() && events.back().rfind("#", 0) == 0)
            events.back() += text;
        else
            events.push_back("#" + std::string(text));
    }
};

bool Parse(const std::string& xml, Collect& c, std::string* error = nullptr) {
    return ParseXmlSax(xml.data(), xml.size(), c, error);
}

TEST(XmlSax, NamesAttributesAndTextArriveAsUtf8) {
    Collect c;
    // The four escaped bytes are the Shift_JIS form of the two characters expected below. The five
    // events are two starts, one text and two ends; the namespace declaration is not listed as an
    // attribute and r:id arrives as id.
    ASSERT_TRUE(Parse("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n"
                      "<a xmlns:r=\"urn:r\" r:id=\"x1\"><b>Tom &amp; \x93\xfa\x96\x7b</b></a>",
                      c));
    ASSERT_EQ(c.events.size(), 5u);
    EXPECT_EQ(c.events[0], "<a id=x1");
    EXPECT_EQ(c.events[2], "#Tom & 日本");
}

TEST(XmlSax, DeclarationsExternalEntitiesAndBrokenDocumentsAreRefused) {
    const char* hostile[] = {
        // Entity expansion bomb.
        "<!DOCTYPE a [<!ENTITY x \"xxxxxxxxxx\"><!ENTITY y "
        "\"&x;&x;&x;&x;&x;&x;&x;&x;\">]><a>&y;</a>",
        // An external entity naming a local file.
        "<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>",
        // Element declarations alone.
        "<!DOCTYPE a [<!ELEMENT a (#PCDATA)>]><a/>",
        "<a><b></a>",
        "",
        "<a>&undefined;</a>",
    };
    for (const char* xml : hostile) {
        Collect c;
        std::string error;
        EXPECT_FALSE(Parse(xml, c, &error)) << xml;
        EXPECT_FALSE(error.empty());
        // Being refused is not enough: text of the local file named above must not have reached
        // the handler before the error either.
        for (const std::string& e : c.events)
            EXPECT_EQ(e.find("root:"), std::string::npos);
    }
}

TEST(XmlSax, AnExternalDtdIsNeverFetched) {
    // The DTD names a file that exists; it must not be read (its entity would
    // otherwise be defined and expanded).
    const std::string dtd = std::string(LUMORA_TEST_TMPDIR) + "/x.dtd";
    FILE* f = std::fopen(dtd.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs("<!ENTITY secret \"leaked\">", f);
    std::fclose(f);
    Collect c;
    const std::string xml = "<!DOCTYPE a SYSTEM \"" + dtd + "\"><a>ok</a>";
    ASSERT_TRUE(Parse(xml, c));
    ASSERT_EQ(c.events.size(), 3u);
    EXPECT_EQ(c.events[1], "#ok");
    // A reference the unread DTD would define is skipped, never expanded.
    Collect d;
    // The result is ignored on purpose, as the test only asks that the entity's text does not
    // appear.
    Parse("<!DOCTYPE a SYSTEM \"" + dtd + "\"><a>&secret;</a>", d);
    for (const std::string& e : d.events)
        EXPECT_EQ(e.find("leaked"), std::string::npos) << e;
}

TEST(XmlSax, DeepNestingEndsAtTheBound) {
    // The piece n times, by doubling: a million tags one by one take
    // seconds in the unoptimized sanitizer build.
    auto repeat = [](const std::string& piece, size_t n) {
        // power holds the piece 1, 2, 4... times, and each set bit of n adds the current one. For
        // n = 5, binary 101, that is 1 + 4 pieces.
        std::string out, power = piece;
        for (; n; n >>= 1, power += power)
            if (n & 1) out += power;
        return out;
    };
    auto nested = [&](size_t depth, const char* name) {
        // The outer r is a level of its own, so depth - 1 inner elements make the full depth. A
        // depth of 256 gives 256 starts and 256 ends, the 512 events expected below.
        return "<r xmlns:a=\"urn:a\">" + repeat(std::string("<") + name + ">", depth - 1) +
               repeat(std::string("</") + name + ">", depth - 1) + "</r>";
    };
    Collect ok;
    EXPECT_TRUE(Parse(nested(256, "a:e"), ok));
    EXPECT_EQ(ok.events.size(), 2u * 256u);
    for (size_t depth : {size_t(257), size_t(100000), size_t(1000000)}) {
        Collect c;
        std::string error;
        EXPECT_FALSE(Parse(nested(depth, "a:e"), c, &error)) << depth;
        EXPECT_NE(error.find("deeper than 256"), std::string::npos) << error;
        EXPECT_EQ(c.events.size(), 256u) << "nothing below the bound reaches the handler";
    }
    // The bound is the caller's to choose.
    XmlParseOptions shallow;
    // The element c would be the third level, one more than allowed.
    shallow.maxDepth = 2;
    Collect c;
    const std::string xml = "<a><b><c/></b></a>";
    EXPECT_FALSE(ParseXmlSax(xml.data(), xml.size(), c, nullptr, shallow));
}

TEST(XmlSax, HandlerExceptionsReachTheCaller) {
    class Thrower : public CXmlSaxHandler {
        void StartElement(std::string_view, std::string_view, std::string_view,
                          const CXmlAttributes&) override {
            // The exception has to pass through the parser and keep its type, instead of turning
            // into a false result.
            throw std::runtime_error("stop");
        }
    } t;
    const std::string xml = "<a/>";
    EXPECT_THROW(ParseXmlSax(xml.data(), xml.size(), t), std::runtime_error);
}

} // namespace
