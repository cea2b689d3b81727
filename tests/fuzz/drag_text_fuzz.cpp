// Fuzzes the reading of drag texts, as a drop target meets them from the
// system's own drags and from other programs: the text turned back into a
// drag (or refused), its roles, its items and the colour it carries; and
// a colour made into drag text from the input's first bytes reads back
// as that colour.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "vyl/internal/jdrag.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/vyl.h"

using vyl::fuzz::require;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vyl::fuzz::start_kernel();
    jdrag_initclass();
    g_kernel_hooks.post = [](t_object *, long, long, const char *) {};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    if (t_object *drag = jdrag_fromstring(text.c_str())) {
        jdrag_clearactions(drag);
        const long items = jdrag_itemcount(drag);
        require(items >= 0);
        for (long i = 0; i < items && i < 8; ++i)
            jdrag_getitemstring(drag, i, 1, 256);
        jdrag_matchdragrole(drag, gensym("attribute"), 0);
        jdrag_matchdragrole(drag, gensym("color"), 0);
        t_jrgba colour;
        jdrag_color_fromdrag(drag, &colour);
    }
    if (size < 4)
        return 0;
    const double made[4] = {data[0] / 255.0, data[1] / 255.0, data[2] / 255.0, data[3] / 255.0};
    t_object *back = jdrag_fromstring(jdrag_color_tostring(gensym("fuzz"), made[0], made[1], made[2], made[3]));
    require(back != nullptr);
    t_jrgba colour = {-1, -1, -1, -1};
    require(jdrag_color_fromdrag(back, &colour) == 1);
    const double read[4] = {colour.red, colour.green, colour.blue, colour.alpha};
    for (int k = 0; k < 4; ++k)
        require(std::fabs(read[k] - made[k]) < 1e-9);
    return 0;
}
