/*
 * What the parts of the video and matrix extension share: the classes each
 * sets up, the accessor for a movie box's player, and methods of other
 * shapes stored as the plug-in interface's one method type.
 */
#ifndef VYL_EXTENSIONS_VORLEM_H
#define VYL_EXTENSIONS_VORLEM_H

#include "vyl/vyl.h"

namespace vyl::vorlem {

template <typename F>
method as_method(F *fn)
{
    return reinterpret_cast<method>(reinterpret_cast<void (*)(void)>(fn));
}

/* "qiv.matrix": named matrices, registered in the namespace "vorlem". */
void matrix_setup();
/* "qiv.movie" and "qiv.movie~" (box classes) and their player. */
void movie_setup();
/* The player inside a movie box, or null for anything else. */
t_object *movie_inner(t_object *wrapper);

} // namespace vyl::vorlem

#endif
