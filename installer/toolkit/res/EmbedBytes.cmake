# Writes a C++ source that holds a file's bytes from SKIP on, as the array NAME
# with its size NAME_SIZE beside it.
#   cmake -DIN=file -DOUT=source.cpp -DNAME=kBytes -DSKIP=8 -P EmbedBytes.cmake
file(READ ${IN} hex HEX OFFSET ${SKIP})
string(LENGTH "${hex}" len)
math(EXPR count "${len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n  " body "${body}")
file(WRITE ${OUT} "// Generated from ${IN}; do not edit.\n#include <cstddef>\n\n"
  "extern const unsigned char ${NAME}[] = {\n  ${body}\n};\n"
  "extern const size_t ${NAME_SIZE} = ${count};\n")
