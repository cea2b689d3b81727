// The clipboard dictionary of a chain of boxes, each feeding the next, as
// the paste and undo benchmarks paste it.
#ifndef VYL_BENCH_CONNECTED_BOXES_H
#define VYL_BENCH_CONNECTED_BOXES_H

#include <vector>

#include "test_boxes.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

namespace benchboxes {

/* The copied dictionary of `count` boxes in rows of 100, each feeding the
   next. */
inline t_dictionary *connected_boxes(int count)
{
    t_object *source = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    std::vector<t_atom> boxes;
    t_object *before = nullptr;
    for (int k = 0; k < count; ++k) {
        t_object *box = editorsupport::make_test_box(source, "tui", (k % 100) * 60.0, (k / 100) * 40.0, 40, 20);
        if (before)
            jpatcher_connectobj(source, before, 0, box, 0, 0, nullptr, 0);
        t_atom a;
        atom_setobj(&a, box);
        boxes.push_back(a);
        before = box;
    }
    t_dictionary *copy = nullptr;
    jpatchercontroller_copytodictionary(jpatcher_get_controller(source), count, boxes.data(), &copy);
    object_free(source);
    return copy;
}

} // namespace benchboxes

#endif
