# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the bytes of the file INPUT into the C++ source OUTPUT as
# `ostravel::SYMBOL` (const unsigned char[]) and `ostravel::SYMBOLSize` (size_t), so that a
# table the program needs at run time is part of the binary.
#   cmake -DINPUT=... -DOUTPUT=... -DSYMBOL=... -P EmbedBytes.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Forty bytes to a line.
string(REGEX REPLACE "((0x..,){40})" "\\1\n    " bytes "${bytes}")
get_filename_component(name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${name} by cmake/EmbedBytes.cmake: do not edit.
#include <cstddef>

namespace ostravel
{
extern const unsigned char ${SYMBOL}[];
extern const size_t ${SYMBOL}Size;
// One zero past the end, so that an empty file still makes an array.
const unsigned char ${SYMBOL}[] = {
    ${bytes}0x00};
const size_t ${SYMBOL}Size = ${size};
} // namespace ostravel
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
