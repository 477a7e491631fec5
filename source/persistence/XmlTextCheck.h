#pragma once

#include <cstddef>

namespace ostravel
{
// A check of document text before it reaches the framework's XML parser, which recurses once
// per nesting level, follows DTD entity definitions (recursively, without bound), re-parses
// unknown entity names as markup, and never returns on a processing instruction followed by
// text inside an element. It accepts well-formed XML 1.0 text in UTF-8 of the plain kind every
// framework writer produces:
//   - an optional prolog of blanks, comments and processing instructions (the XML declaration);
//   - one root element, with elements nested at most maxDepth levels and at most maxElements
//     elements in all;
//   - ASCII names, quoted attribute values without "<", no attribute named twice in one element,
//     character data, comments and CDATA sections inside elements;
//   - only the five predefined entities and numeric character references of U+0001..U+10FFFF;
//   - matching end tags.
// Everything else (a DOCTYPE, other entities, processing instructions after the prolog,
// malformed or over-long UTF-8, unclosed elements) is refused. Whatever follows the end of the
// root element is ignored, as the framework's parser ignores it.
bool isAcceptableXmlText(const char* text, size_t length, int maxDepth, int maxElements);
} // namespace ostravel
