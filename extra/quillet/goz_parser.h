#pragma once

#include "common/io/vector_parser.h"
#include "extra/quillet/goz_format.h"

// The reader of GoZ files: the binary reader with the GoZ block-header read. The GoZ loader
// derives from it and reads its blocks through it.
class CGoZParser : public CVectorParser {
public:
    ~CGoZParser() override;

    // Reads the 16 bytes of a block header at the current position; false on a short read, with
    // the bytes that arrived in header and the rest of it unchanged.
    [[nodiscard]] bool ReadBlockHeader(GoZBlockHeader& header);
};
