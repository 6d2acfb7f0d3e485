/*
 * Reads a block header straight into its struct, whose asserted layout matches the stored 16
 * bytes.
 */
#include "extra/quillet/goz_parser.h"

#include <type_traits>

static_assert(std::is_trivially_copyable<GoZBlockHeader>::value,
              "a block header is read as its stored bytes");

CGoZParser::~CGoZParser() = default;

bool CGoZParser::ReadBlockHeader(GoZBlockHeader& header) {
    return ReadBytes(&header, kGoZBlockHeaderSize);
}
