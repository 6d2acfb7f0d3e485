#include "host/preview/png_encoder.h"

// The encoder's functions stay private to this file, so another copy of the library elsewhere
// in a program cannot clash with them; files are written by the caller, which reports why a
// write failed, so the encoder's own file functions are left out.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include "stb/stb_image_write.h"

#include <new>

namespace hqhost {

namespace {

struct Output {
    std::vector<std::uint8_t>* bytes;
    bool failed = false;
};

// The encoder is C and cannot pass an exception on without leaking its buffers, so a failed
// append is noted here and the encoding reported as failed afterwards.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<Output*>(context);
    if (out->failed) {
        return;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    try {
        out->bytes->insert(out->bytes->end(), bytes, bytes + size);
    } catch (const std::bad_alloc&) {
        out->failed = true;
    }
}

} // namespace

bool EncodePng(const PreviewImage& image, std::vector<std::uint8_t>& png) {
    png.clear();
    Output out{&png};
    const int ok = stbi_write_png_to_func(AppendBytes, &out, image.width, image.height, 3,
                                          image.rgb.data(), image.width * 3);
    if (ok == 0 || out.failed || png.empty()) {
        png.clear();
        return false;
    }
    return true;
}

} // namespace hqhost
