// The settings record described field by field for klprint: names,
// offsets and how each is shown. Printing reads only bytes that the record
// holds, so a short public part shows only the fields inside it.
#pragma once

#include <cstddef>
#include <cstdio>

// Writes the public fields that lie within the first `size` bytes.
void print_public_fields(std::FILE* out, const unsigned char* record, std::size_t size);
// Writes PrivateSettings and its ProcessorBlock; `priv` holds 2364 bytes.
void print_private_fields(std::FILE* out, const unsigned char* priv);
