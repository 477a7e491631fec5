/*
 * Checks the test that a text must pass before it is given to the framework's XML parser.
 * accepts() hands a string to it with a bound on nesting and one on the number of elements, small
 * by default so that short texts can reach them. The tests go from texts that must pass, both
 * written by JUCE and by hand, to the exact bounds, malformed markup or bytes, and repeated
 * attribute names. Some also run the framework's parser on the same text to show what it makes of
 * it.
 */
#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include "persistence/StateLimits.h"
#include "persistence/XmlTextCheck.h"

namespace ostravel
{

namespace
{
bool accepts(const std::string& text, int maxDepth = 8, int maxElements = 100)
{
    // The size is passed along, so a zero byte inside the text gets examined and does not end it.
    return isAcceptableXmlText(text.data(), text.size(), maxDepth, maxElements);
}

// The root counts as the first level: nested(2) is "<a><a></a></a>", with a depth of 2.
std::string nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}
} // namespace

TEST(XmlTextCheck, AcceptsWhatTheFrameworkWrites)
{
    juce::XmlElement root("QuarnelState");
    root.setAttribute("chain", "0, 1");
    // The last three characters take two, three and four bytes in UTF-8.
    root.setAttribute("odd", juce::String(juce::CharPointer_UTF8(
                                 "tab\tquote\" amp& lt< gt> \xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5")));
    auto* child = root.createNewChildElement("PARAM");
    child->setAttribute("id", "p0_level");
    child->setAttribute("value", 0.25);
    root.createNewChildElement("SAMPLE")->addTextElement("4.ABC+ line\nbreak & < >");
    root.createNewChildElement("EMPTY");

    for (const auto& format : {juce::XmlElement::TextFormat().singleLine(), juce::XmlElement::TextFormat()})
    {
        const auto text = root.toString(format).toStdString();
        EXPECT_TRUE(accepts(text)) << text;
        EXPECT_NE(juce::parseXML(juce::String(text)), nullptr);
    }
}

TEST(XmlTextCheck, AcceptsPlainHandWrittenXml)
{
    EXPECT_TRUE(accepts("<r/>"));
    EXPECT_TRUE(accepts("\xef\xbb\xbf<r/>") == false); // a byte order mark is not markup
    // The two long references both stand for "A" and have as many digits as are allowed, 8
    // hexadecimal or 12 decimal. One digit more is refused further down.
    EXPECT_TRUE(accepts("<?xml version=\"1.0\"?>\n<!-- kit -->\n<r a='1' b = \"2\"><!-- c "
                        "--><![CDATA[<x>]]>t&#233;&#x1F3B5;&#x00000041;&#000000000065;</r >"));
    EXPECT_TRUE(accepts("<r>caf\xc3\xa9</r>"));
    // Markup after the root is not examined, but the bytes still are: a cut UTF-8 sequence at that
    // place is refused below.
    EXPECT_TRUE(accepts("<r/>trailing text the parser never reads"));
}

TEST(XmlTextCheck, BoundsNestingAndElementCount)
{
    EXPECT_TRUE(accepts(nested(8), 8));
    EXPECT_FALSE(accepts(nested(9), 8));
    EXPECT_TRUE(
        accepts(nested(StateLimits::maxXmlDepth), StateLimits::maxXmlDepth, StateLimits::maxXmlElements));
    // The check itself has to get through 200000 open levels and return false.
    EXPECT_FALSE(accepts(nested(200000), StateLimits::maxXmlDepth, StateLimits::maxXmlElements));

    std::string many = "<r>";
    // 99 children and the root make exactly 100 elements, so one more of any kind passes the
    // bound. The CDATA section below counts as one.
    for (int i = 0; i < 99; ++i)
        many += "<e/>";
    EXPECT_TRUE(accepts(many + "</r>", 8, 100));
    EXPECT_FALSE(accepts(many + "<e/></r>", 8, 100));
    EXPECT_FALSE(accepts(many + "<![CDATA[x]]></r>", 8, 100));
}

TEST(XmlTextCheck, RefusesWhatTheFrameworkParsesUnsafely)
{
    struct Case
    {
        const char* what;
        std::string text;
    };
    // The last UTF-8 cases are well formed in their bit pattern but not in their value: c0 af is a
    // two-byte "/", ed a0 80 is U+D800 and f4 90 80 80 is U+110000. The zero byte needs the
    // explicit length of 8, or the string would end at "<r>".
    const Case cases[] = {
        {"empty", ""},
        {"blank only", "  \n"},
        {"text instead of a root", "hello"},
        {"DOCTYPE with entities", "<!DOCTYPE r [<!ENTITY a \"<r>&a;</r>\">]><r>&a;</r>"},
        {"entity name holding markup", "<r>&<a><a><a>;</r>"},
        {"unknown entity", "<r>&nbsp;</r>"},
        {"upper-case entity", "<r>&AMP;</r>"},
        {"character reference 0", "<r>&#0;</r>"},
        {"character reference beyond Unicode", "<r>&#x110000;</r>"},
        {"character reference with letters", "<r>&#12a;</r>"},
        {"character reference of 9 hex digits", "<r>&#x000000041;</r>"},
        {"character reference of 13 decimal digits", "<r>&#0000000000065;</r>"},
        {"unterminated reference", "<r>&amp</r>"},
        {"processing instruction inside an element", "<r><?pi?>text</r>"},
        {"unclosed root", "<r><a></a>"},
        {"mismatched end tag", "<r><a></b></r>"},
        {"end tag without a start", "</r>"},
        {"unterminated comment", "<r><!-- x</r>"},
        {"unterminated CDATA", "<r><![CDATA[x</r>"},
        {"markup declaration inside an element", "<r><!ELEMENT x></r>"},
        {"less-than in an attribute", "<r a=\"<\"/>"},
        {"unquoted attribute", "<r a=1/>"},
        {"attribute without a value", "<r a/>"},
        {"unterminated attribute", "<r a=\"1/>"},
        {"blank after the opening bracket", "< r/>"},
        {"non-ASCII name", "<r\xc3\xa9/>"},
        {"invalid UTF-8 byte", "<r>\xff</r>"},
        {"truncated UTF-8 sequence", "<r>\xc3</r>"},
        {"UTF-8 sequence cut by the end", "<r/>\xe2\x82"},
        {"overlong UTF-8", "<r>\xc0\xaf</r>"},
        {"UTF-8 surrogate", "<r>\xed\xa0\x80</r>"},
        {"UTF-8 beyond U+10FFFF", "<r>\xf4\x90\x80\x80</r>"},
        {"zero byte inside", std::string("<r>\0</r>", 8)},
    };

    for (const auto& c : cases)
        EXPECT_FALSE(accepts(c.text)) << c.what;
}

TEST(XmlTextCheck, RefusesAnAttributeNamedTwiceInOneElement)
{
    // The framework's parser keeps both, so the document has no one reading of the element.
    const auto parsed = juce::parseXML("<r a=\"1\" a=\"2\"/>");
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(parsed->getNumAttributes(), 2);

    EXPECT_FALSE(accepts("<r a=\"1\" a=\"2\"/>"));
    // The repeated name is not next to the first one and uses the other quotes, so comparing
    // neighbours or raw text would miss it.
    EXPECT_FALSE(accepts("<r a=\"1\" b=\"2\" a='1'></r>")) << "the same value twice";
    EXPECT_FALSE(accepts("<r><e/><e id=\"x\" value=\"0.25\" value=\"0.5%\"/></r>")) << "in a child";
    EXPECT_FALSE(accepts("<r><e><f x=\"1\" y=\"2\" x=\"3\"></f></e></r>")) << "in a nested element";

    // The names a0 to a4999 all differ, so a large number of attributes is no reason to refuse;
    // one repeated name among them is.
    std::string many = "<r";
    for (int i = 0; i < 5000; ++i)
        many += " a" + std::to_string(i) + "=\"\"";
    EXPECT_TRUE(accepts(many + "/>"));
    EXPECT_FALSE(accepts(many + " a4999=\"\"/>")) << "the last of 5000 repeated";

    // Names are compared exactly, and each element has its own.
    EXPECT_TRUE(accepts("<r a=\"1\" A=\"2\" a.b=\"3\" a:b=\"4\" a-b=\"5\"><r a=\"1\"/><r a=\"1\"/></r>"));
}
} // namespace ostravel
