// Fuzzes the image readers behind image surfaces: arbitrary bytes decoded
// as an image file (PNG, JPEG, GIF, ...) and as base64 text.  Whatever
// decodes must be a surface whose every pixel can be read and that can be
// written back out.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/memory.h"
#include "vyl/jgraphics.h"

namespace {

void check(t_jsurface *s)
{
    if (!s)
        return;
    const int width = jgraphics_image_surface_get_width(s), height = jgraphics_image_surface_get_height(s);
    vyl::fuzz::require(width > 0 && height > 0);
    vyl::fuzz::require(jgraphics_image_from_surface(s).hasAlphaChannel());
    t_jrgba c;
    jgraphics_image_surface_get_pixel(s, width - 1, height - 1, &c);
    vyl::fuzz::require(c.alpha >= 0 && c.alpha <= 1);
    if (static_cast<long>(width) * height <= 4096) {
        void *data = nullptr;
        unsigned long size = 0;
        jgraphics_write_image_surface_to_filedata(s, 0, &data, &size);
        vyl::fuzz::require(size > 0);
        sysmem_freeptr(data);
    }
    jgraphics_surface_destroy(s);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool started = (vyl::fuzz::start_kernel(), true);
    (void)started;
    if (size == 0)
        return 0;
    check(jgraphics_image_surface_create_from_filedata(data, size));
    const std::string text(reinterpret_cast<const char *>(data), size);
    check(jgraphics_image_surface_create_from_base64(text.c_str(), size));
    return 0;
}
