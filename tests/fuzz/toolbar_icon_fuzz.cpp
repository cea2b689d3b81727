// Fuzzes the toolbar's icons: arbitrary bytes as the icon file an item
// names, found on the search path and loaded as a drawable (SVG or bitmap),
// then recoloured and painted once as an item paints it.  A file that does
// not load gives no drawable; one that does must paint.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "fuzz_support.h"
#include "vyl/internal/drawable_remapper.h"
#include "vyl/internal/icon_drawables.h"
#include "vyl/path_names.h"
#include "vyl/pathlist.h"

namespace {

std::string &folder()
{
    static std::string f;
    return f;
}

void start()
{
    folder() = vyl::fuzz::start_in_temp_home("toolbar_icon");
    t_pathid path = 0;
    char rest[MAX_PATH_CHARS] = {};
    path_frompathname(folder().c_str(), &path, rest);
    path_setdefault(path, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool started = (start(), true);
    (void)started;
    for (const char *name : {"fuzzicon.svg", "fuzzicon.png"}) {
        {
            std::ofstream out(folder() + "/" + name, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char *>(data), std::streamsize(size));
        }
        std::unique_ptr<juce::Drawable> icon = drawable_for_icon_file(gensym(name));
        if (!icon)
            continue;
        DrawableRemapper remapper(icon.get());
        remapper.setMapColor(juce::Colours::black, juce::Colours::red);
        remapper.setMapColor(juce::Colours::white, juce::Colours::grey);
        std::unique_ptr<juce::Drawable> coloured = remapper.createRemappedCopy();
        vyl::fuzz::require(coloured != nullptr);
        juce::Image image(juce::Image::ARGB, 29, 34, true);
        juce::Graphics g(image);
        coloured->drawWithin(g, {6.5f, 9.0f, 16.0f, 16.0f}, juce::RectanglePlacement::centred, 1.0f);
    }
    return 0;
}
