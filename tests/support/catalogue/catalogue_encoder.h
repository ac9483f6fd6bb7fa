// The tests' own encoder of data files, independent of the library's writer: the bytes of a
// catalogue description (catalogue_builder.h), with what a damaged or unusual file holds
// where the options and the description's stored-instead counts ask for it.
#pragma once

#include <cstddef>
#include <vector>

#include "catalogue_builder.h"
#include "le_bytes.h"

struct EncodeOptions
{
    uint8_t refFill = 0;                    // byte written into reference and padding fields
    size_t extraAfterNul = 0;               // garbage bytes stored after every text's NUL
};

// The file bytes of a description; stringOffsets (when given) receives the offset of each
// string's length field, in file order, the header's first.
Bytes EncodeCatalogue(const TCatalogue &c, const EncodeOptions &opt = {},
                      std::vector<size_t> *stringOffsets = nullptr);
