// Fuzzes the thumbnail grid's pictures: the input's first bytes choose a
// thumbnail size (up to 300 by 300), crop or fit and centring; the rest is
// written to a file that is read as an image file and as a snippet file,
// and decoded as a picture rescaled directly.  Whatever comes back must be
// exactly the size asked for.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "photogrid_picture.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_image.h"
#include "vyl/pathobject.h"
#include "vyl/symbol.h"

namespace {

using vyl::editor::PhotoGridPictures;

void check(const juce::Image &made, int width, int height)
{
    if (made.isValid())
        vyl::fuzz::require(made.getWidth() == width && made.getHeight() == height);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string home = vyl::fuzz::start_in_temp_home("vyl-photogrid-fuzz");
    static const std::string file = home + "/picture.bin";
    if (size < 3)
        return 0;
    const int width = 1 + data[0] % 300, height = 1 + data[1] % 300;
    PhotoGridPictures how;
    how.fit = (data[2] & 1) != 0;
    how.centred = (data[2] & 2) != 0;
    how.background = {0.2, 0.4, 0.6, 1};
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data + 3), static_cast<std::streamsize>(size - 3));
    }
    char name[MAX_PATH_CHARS];
    t_pathid folder = 0;
    if (path_frompathname(file.c_str(), &folder, name) != 0)
        return 0;
    for (const char *kind : {"imagefile", "snippetfile"}) {
        how.kind = gensym(kind);
        juce::Image made;
        if (vyl::editor::photogrid_make_picture(how, 0, name, folder, width, height, made))
            check(made, width, height);
    }
    if (t_jsurface *s = jgraphics_image_surface_create_from_filedata(data + 3, size - 3)) {
        check(vyl::editor::photogrid_rescale_image(how, jgraphics_image_from_surface(s), width, height), width,
              height);
        jgraphics_surface_destroy(s);
    }
    return 0;
}
