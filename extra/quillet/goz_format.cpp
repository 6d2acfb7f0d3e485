#include "extra/quillet/goz_format.h"

bool GoZHasMagic(const void* header) {
    const char* bytes = static_cast<const char*>(header);
    return std::strncmp(bytes, kGoZMagic, kGoZMagicSize) == 0;
}

std::string GoZPayloadText(const char* payload, std::size_t size) {
    if (size == 0)
        return std::string();
    const void* nul = std::memchr(payload, 0, size);
    return std::string(payload, nul != nullptr ? static_cast<const char*>(nul) - payload : size);
}
