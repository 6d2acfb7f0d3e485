/*
 * Builds the pieces of a GoZ file from the binary writer's primitives; a header goes out before
 * its payload, so callers must know the payload's size beforehand.
 */
#include "extra/quillet/goz_writer.h"

#include <cstring>

CCommonFormat::~CCommonFormat() = default;

CGoZFormat::~CGoZFormat() = default;

void CGoZFormat::WriteBlockHeader(std::uint32_t identifier, std::uint32_t length,
                                  std::uint32_t count, float value) {
    WriteUInt32(identifier);
    WriteUInt32(length);
    WriteUInt32(count);
    WriteFloat(value);
}

void CGoZFormat::WriteFileHeader() {
    WriteCString(kGoZHeaderText);
}

void CGoZFormat::WriteEndBlock() {
    // A block's length counts its own header, so a block without payload has length 16, not 0.
    WriteBlockHeader(kGoZEndBlock, kGoZBlockHeaderSize, 1, 0.0f);
}

void CGoZFormat::WritePoint(float x, float y, float z) {
    const GoZPoint stored = GoZConvertPoint({x, y, z});
    WriteFloat(stored.x);
    WriteFloat(stored.y);
    WriteFloat(stored.z);
}

void CGoZFormat::WriteUv(float u, float v) {
    WriteFloat(u);
    WriteFloat(GoZMirrorV(v));
}

bool CGoZFormat::WriteTextBlock(std::uint32_t identifier, const char* text, float value) {
    if (text == nullptr) {
        text = "";
    }
    const std::uint64_t length = GoZTextBlockLength(std::strlen(text));
    // Tested before the header goes out, so a refused text leaves no partial block and the
    // narrowing below loses no bits.
    if (!GoZFitsBlockLength(length)) {
        return false;
    }
    WriteBlockHeader(identifier, std::uint32_t(length), 1, value);
    WriteCString(text);
    return true;
}
