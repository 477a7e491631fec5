#include "persistence/XmlTextCheck.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace ostravel
{
namespace
{
// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no NUL.
bool isValidUtf8(const unsigned char* s, size_t n)
{
    size_t i = 0;
    while (i < n)
    {
        const unsigned c = s[i];
        if (c == 0)
            return false;
        if (c < 0x80)
        {
            ++i;
            continue;
        }

        size_t extra = 0;
        uint32_t cp = 0;
        uint32_t minimum = 0;
        if ((c & 0xe0u) == 0xc0u)
        {
            extra = 1;
            cp = c & 0x1fu;
            minimum = 0x80;
        }
        else if ((c & 0xf0u) == 0xe0u)
        {
            extra = 2;
            cp = c & 0x0fu;
            minimum = 0x800;
        }
        else if ((c & 0xf8u) == 0xf0u)
        {
            extra = 3;
            cp = c & 0x07u;
            minimum = 0x10000;
        }
        else
        {
            return false;
        }

        if (n - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            const unsigned next = s[i + k];
            if ((next & 0xc0u) != 0x80u)
                return false;
            cp = (cp << 6) | (next & 0x3fu);
        }
        if (cp < minimum || cp > 0x10ffffu || (cp >= 0xd800u && cp <= 0xdfffu))
            return false;
        i += extra + 1;
    }
    return true;
}

// The characters the framework's parser takes as part of a name, limited to ASCII.
bool isNameChar(unsigned char c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == ':' || c == '.';
}

bool isSpace(unsigned char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

class Scanner
{
public:
    Scanner(const unsigned char* text, size_t length, int depthLimit, int elementLimit)
        : s(text)
        , n(length)
        , maxDepth(depthLimit)
        , maxElements(elementLimit)
    {
    }

    bool document()
    {
        if (!prolog())
            return false;
        if (!startTag())
            return false;
        if (open.empty())
            return true; // an empty root element

        while (i < n)
        {
            const unsigned char c = s[i];
            if (c == '<')
            {
                if (!markupInContent())
                    return false;
                if (open.empty())
                    return true;
            }
            else if (c == '&')
            {
                if (!reference())
                    return false;
            }
            else
            {
                ++i;
            }
        }
        return false; // the root element was never closed
    }

private:
    struct Span
    {
        size_t begin;
        size_t length;
    };

    const unsigned char* s;
    size_t n;
    size_t i = 0;
    int maxDepth;
    int maxElements;
    int elements = 0;
    std::vector<Span> open;
    std::vector<std::string_view> attributeNames; // of the start tag being read

    bool startsWith(std::string_view literal) const noexcept
    {
        return n - i >= literal.size() && std::memcmp(s + i, literal.data(), literal.size()) == 0;
    }

    void skipSpace() noexcept
    {
        while (i < n && isSpace(s[i]))
            ++i;
    }

    // Moves past the next occurrence of the terminator, searching from the current position.
    bool skipPast(std::string_view terminator) noexcept
    {
        for (; n - i >= terminator.size(); ++i)
        {
            if (std::memcmp(s + i, terminator.data(), terminator.size()) == 0)
            {
                i += terminator.size();
                return true;
            }
        }
        return false;
    }

    bool name(Span& span) noexcept
    {
        span.begin = i;
        while (i < n && isNameChar(s[i]))
            ++i;
        span.length = i - span.begin;
        return span.length > 0;
    }

    bool prolog() noexcept
    {
        for (;;)
        {
            skipSpace();
            if (startsWith("<?"))
            {
                i += 2;
                if (!skipPast("?>"))
                    return false;
            }
            else if (startsWith("<!--"))
            {
                i += 4;
                if (!skipPast("-->"))
                    return false;
            }
            else
            {
                return i < n && s[i] == '<';
            }
        }
    }

    // At "<" inside an element: an end tag, a comment, a CDATA section or a child element.
    bool markupInContent()
    {
        if (startsWith("</"))
            return endTag();
        if (startsWith("<!--"))
        {
            i += 4;
            return skipPast("-->");
        }
        if (startsWith("<![CDATA["))
        {
            // Each section becomes a text node of its own: it counts like an element.
            if (++elements > maxElements)
                return false;
            i += 9;
            return skipPast("]]>");
        }
        return startTag();
    }

    bool startTag()
    {
        ++i; // '<'
        Span tag{};
        if (!name(tag) || ++elements > maxElements)
            return false;

        attributeNames.clear();
        for (;;)
        {
            skipSpace();
            if (i >= n)
                return false;
            if (startsWith("/>"))
            {
                i += 2;
                return hasDistinctAttributeNames();
            }
            if (s[i] == '>')
            {
                ++i;
                if (!hasDistinctAttributeNames() || static_cast<int>(open.size()) >= maxDepth)
                    return false;
                open.push_back(tag);
                return true;
            }
            if (!attribute())
                return false;
        }
    }

    bool attribute()
    {
        Span attributeName{};
        if (!name(attributeName))
            return false;
        attributeNames.emplace_back(reinterpret_cast<const char*>(s + attributeName.begin),
                                    attributeName.length);
        skipSpace();
        if (i >= n || s[i] != '=')
            return false;
        ++i;
        skipSpace();
        if (i >= n || (s[i] != '"' && s[i] != '\''))
            return false;

        const unsigned char quote = s[i++];
        while (i < n)
        {
            const unsigned char c = s[i];
            if (c == quote)
            {
                ++i;
                return true;
            }
            if (c == '<')
                return false;
            if (c == '&')
            {
                if (!reference())
                    return false;
            }
            else
            {
                ++i;
            }
        }
        return false;
    }

    // The framework's parser keeps every attribute of an element, a repeated one included, and
    // what is built on it then disagrees about which one counts: a lookup by name finds the
    // first, a value tree made from the element is written out with the last. Sorted, so an
    // element of very many attributes stays cheap to check.
    bool hasDistinctAttributeNames()
    {
        std::sort(attributeNames.begin(), attributeNames.end());
        return std::adjacent_find(attributeNames.begin(), attributeNames.end()) == attributeNames.end();
    }

    bool endTag() noexcept
    {
        i += 2; // "</"
        Span closing{};
        if (!name(closing))
            return false;
        const Span& opening = open.back();
        if (closing.length != opening.length ||
            std::memcmp(s + closing.begin, s + opening.begin, closing.length) != 0)
            return false;
        skipSpace();
        if (i >= n || s[i] != '>')
            return false;
        ++i;
        open.pop_back();
        return true;
    }

    // At "&": one of the predefined entities or a character reference of a legal code point.
    bool reference() noexcept
    {
        ++i;
        for (std::string_view entity : {"amp;", "lt;", "gt;", "quot;", "apos;"})
        {
            if (startsWith(entity))
            {
                i += entity.size();
                return true;
            }
        }

        if (i >= n || s[i] != '#')
            return false;
        ++i;
        const bool hex = i < n && s[i] == 'x';
        if (hex)
            ++i;

        uint32_t value = 0;
        int digits = 0;
        for (; i < n && s[i] != ';'; ++i, ++digits)
        {
            const unsigned char c = s[i];
            uint32_t digit = 0;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10u;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10u;
            else
                return false;

            value = value * (hex ? 16u : 10u) + digit;
            if (value > 0x10ffffu)
                return false;
        }
        // The framework's parser gives up on a reference of more digits than these.
        const int maxDigits = hex ? 8 : 12;
        if (i >= n || digits == 0 || digits > maxDigits || value == 0)
            return false;
        ++i; // ';'
        return true;
    }
};
} // namespace

bool isAcceptableXmlText(const char* text, size_t length, int maxDepth, int maxElements)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    if (text == nullptr || length == 0 || !isValidUtf8(bytes, length))
        return false;
    return Scanner(bytes, length, maxDepth, maxElements).document();
}
} // namespace ostravel
