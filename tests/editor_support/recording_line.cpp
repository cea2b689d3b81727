// The test-only cord class "tline".
#include "recording_line.h"

#include <algorithm>
#include <cstddef>

#include "vyl/internal/atom.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace editorsupport {

namespace {

// Gives tests a cord whose answers they set and whose traffic they read back. recording_line_new
// registers the class if needed, makes an instance by name and sets its rectangle; hit tests and
// paints then append to two vectors that live from line_new to line_free. line_init has to come
// first, because object_new looks the class up by name and line_new allocates from s_class.
t_class *s_class = nullptr;

void *line_new(t_symbol *, long, t_atom *)
{
    auto *x = static_cast<RecordingLine *>(object_alloc(s_class));
    if (x) {
        x->asked = new std::vector<std::array<double, 4>>;
        x->painted = new std::vector<std::array<long, 2>>;
        // The last component is the alpha, so an untouched colour is opaque.
        x->paintcolor[3] = 1;
    }
    return x;
}

void line_free(RecordingLine *x)
{
    delete x->asked;
    delete x->painted;
}

void line_getbounds(RecordingLine *x, t_rect *r)
{
    *r = x->bounds;
}

t_atom_long line_hittest(RecordingLine *x, t_symbol *, long argc, t_atom *argv, t_atom *rv)
{
    // Recorded before the failure check, so a hit test that is set to fail is still logged. With
    // fewer than four atoms nothing is logged, but the answer is given as usual.
    if (argc >= 4)
        x->asked->push_back(
            {atom_getfloat(argv), atom_getfloat(argv + 1), atom_getfloat(argv + 2), atom_getfloat(argv + 3)});
    // On failure rv is left as the caller had it.
    if (x->fails)
        return KERNEL_ERR_GENERIC;
    atom_setlong(rv, x->answer);
    return KERNEL_ERR_NONE;
}

void line_paint(RecordingLine *x, t_object *, long selected, long highlighted)
{
    x->painted->push_back({selected, highlighted});
}

void line_init()
{
    // Makes repeated calls harmless; s_class is set only after registration is done.
    if (s_class)
        return;
    t_class *c = class_new("tline", as_method(line_new), as_method(line_free), sizeof(RecordingLine), nullptr,
                           ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(line_getbounds), "getbounds", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(line_hittest), "hittest", ATOMTYPE_GIMMEBACK, 0);
    class_addmethod(c, as_method(line_paint), "paint", ATOMTYPE_CANT, 0);
    // The number of values in use comes from pointcount, and the limit of 64 must match the size
    // of points.
    class_addattr(c, attr_offset_array_new("allpoints", gensym("float64"), 64, 0, nullptr, nullptr,
                                           offsetof(RecordingLine, pointcount), offsetof(RecordingLine, points)));
    class_addattr(c,
                  attr_offset_new("channels", gensym("long"), 0, nullptr, nullptr, offsetof(RecordingLine, channels)));
    class_addattr(c, attr_offset_array_new("paintcolor", gensym("float64"), 4, 0, nullptr, nullptr, 0,
                                           offsetof(RecordingLine, paintcolor)));
    class_register(gensym("nobox"), c);
    s_class = c;
}

} // namespace

RecordingLine *recording_line_new(t_rect bounds)
{
    line_init();
    auto *x = static_cast<RecordingLine *>(object_new(gensym("nobox"), gensym("tline")));
    x->bounds = bounds;
    return x;
}

void recording_line_setpoints(RecordingLine *x, std::vector<double> values)
{
    // Counts single values, not pairs: three x y pairs give 6, and 70 values are cut to 64.
    x->pointcount = static_cast<long>(std::min<size_t>(values.size(), 64));
    // Slots past pointcount keep their old contents.
    std::copy(values.begin(), values.begin() + x->pointcount, x->points);
}

} // namespace editorsupport
