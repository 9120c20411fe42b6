# Writes OUT, a C++ source holding the bytes of the model IN (file name NAME)
# for default_model.h.
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT} "// Generated from ${NAME} by embed_model.cmake.\n"
  "#include \"default_model.h\"\n\n"
  "const unsigned char kDefaultModelText[] = {\n${bytes}0};\n"
  "const std::size_t kDefaultModelSize = ${size};\n"
  "const char kDefaultModelFileName[] = \"${NAME}\";\n")
