// Stand-ins for the boxes the lesson player lays out, which the editor
// makes in the program: "comment" keeps its text, "svgcolor" its file,
// ignoreclick and remaps, and "imovie" plays a movie of a given length
// whose position the test sets.  Each box made is listed in creation order
// with what it was told.
#ifndef VYL_TESTS_LESSON_STANDINS_H
#define VYL_TESTS_LESSON_STANDINS_H

#include <map>
#include <string>
#include <vector>

#include "vyl/atomarray.h"
#include "vyl/attribute.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"

namespace lessonstandins {

// The jbox comes first so that one pointer serves both as the box and as this struct. The memory
// comes from object_alloc by size and not from new, so no C++ constructor runs; the vector and
// string are therefore held by pointer, made in box_new and deleted in box_free.
struct Box {
    t_jbox box;
    t_atom_long ignoreclick;
    t_symbol *filename;
    std::vector<std::string> *told; // messages with their first argument
    std::string *text;
};

struct Movie {
    double duration = 10000, fraction = 0;
    bool playing = false;
    long width = 1920, height = 1080;
};

// One state is shared by every "imovie" box and lasts as long as the program, so what one test
// sets stays until it is set again.
inline Movie &movie()
{
    static Movie m;
    return m;
}

// A name not seen before gets an empty list, so the result can be used at once. Callers add and
// erase through this reference.
inline std::vector<Box *> &made(const char *cls)
{
    static std::map<std::string, std::vector<Box *>> boxes;
    return boxes[cls];
}

inline void *box_new(t_symbol *s, long argc, t_atom *argv)
{
    auto *x = static_cast<Box *>(object_alloc(class_findbyname(gensym("box"), s)));
    if (!x || jbox_new(&x->box, 0, argc, argv) != KERNEL_ERR_NONE)
        return nullptr;
    x->told = new std::vector<std::string>;
    x->text = new std::string;
    x->filename = gensym("");
    jbox_ready(&x->box);
    // Listed last, so a box whose set-up failed above never shows up in made().
    made(s->s_name).push_back(x);
    return x;
}

inline void box_free(Box *x)
{
    // Every list is searched, since the box isn't asked for its class. These names have to match
    // those in install(), or a freed box would stay listed.
    for (const char *cls : {"comment", "svgcolor", "imovie", "markup"}) {
        auto &list = made(cls);
        for (auto i = list.begin(); i != list.end(); ++i)
            if (*i == x) {
                // Erasing makes i invalid, so the loop is left before its ++i.
                list.erase(i);
                break;
            }
    }
    jbox_free(&x->box);
    delete x->told;
    delete x->text;
}

// "set" with the symbol Hi is kept as "set Hi". A number goes through std::to_string and gets six
// decimals, so "list" with 5 is kept as "list 5.000000". Later arguments are dropped.
inline void box_anything(Box *x, t_symbol *s, long argc, t_atom *argv)
{
    std::string said = s->s_name;
    if (argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM)
        said += std::string(" ") + atom_getsym(argv)->s_name;
    else if (argc > 0)
        said += " " + std::to_string(atom_getfloat(argv));
    x->told->push_back(said);
    if (s == gensym("set") && argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM)
        *x->text = atom_getsym(argv)->s_name;
}

inline void movie_pos(Box *x, double fraction)
{
    // Written to the shared movie, so the next "getplaystate" answers with this fraction.
    movie().fraction = fraction;
    x->told->push_back("pos " + std::to_string(fraction));
}

inline t_kernel_err movie_duration(Box *, t_symbol *, long, t_atom *, t_atom *rv)
{
    atom_setfloat(rv, movie().duration);
    return KERNEL_ERR_NONE;
}

// Answers with two atoms in an array object: playing as 1 or 0, then the fraction. No pointer to
// the array is kept here.
inline t_kernel_err movie_playstate(Box *, t_symbol *, long, t_atom *, t_atom *rv)
{
    t_atom state[2];
    atom_setlong(state, movie().playing ? 1 : 0);
    atom_setfloat(state + 1, movie().fraction);
    atom_setobj(rv, reinterpret_cast<t_object *>(atomarray_new(2, state)));
    return KERNEL_ERR_NONE;
}

inline t_kernel_err movie_dim(Box *, t_object *, long *count, t_atom **atoms)
{
    char made_here = 0;
    if (atom_alloc_array(2, count, atoms, &made_here) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    atom_setlong(*atoms, movie().width);
    atom_setlong(*atoms + 1, movie().height);
    *count = 2;
    return KERNEL_ERR_NONE;
}

inline void make_class(const char *name)
{
    // A name that is already registered is left as it is, so install() can be called by more than
    // one test in a program.
    if (class_findbyname(gensym("box"), gensym(name)))
        return;
    t_class *c = class_new(name, as_method(box_new), as_method(box_free), sizeof(Box), nullptr, ATOMTYPE_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, 0);
    class_addmethod(c, as_method(box_anything), "anything", ATOMTYPE_GIMME, 0);
    for (const char *m : {"set", "remap_off", "list"})
        class_addmethod(c, as_method(box_anything), m, ATOMTYPE_GIMME, 0);
    class_addattr(c, attr_offset_new("ignoreclick", gensym("long"), 0, nullptr, nullptr, long(offsetof(Box, ignoreclick))));
    class_addattr(c, attr_offset_new("filename", gensym("symbol"), 0, nullptr, nullptr, long(offsetof(Box, filename))));
    if (std::string(name) == "imovie") {
        class_addmethod(c, as_method(movie_pos), "pos", ATOMTYPE_FLOAT, 0);
        class_addmethod(c, as_method(movie_duration), "getdurationms", ATOMTYPE_GIMMEBACK, 0);
        class_addmethod(c, as_method(movie_playstate), "getplaystate", ATOMTYPE_GIMMEBACK, 0);
        class_addattr(c, attribute_new("moviedim", gensym("long"), ATTR_SET_OPAQUE | ATTR_SET_OPAQUE_USER,
                                       as_method(movie_dim), nullptr));
        for (const char *m : {"pause", "resume"})
            class_addmethod(c, as_method(box_anything), m, ATOMTYPE_GIMME, 0);
    }
    class_register(gensym("box"), c);
}

inline void install()
{
    for (const char *name : {"comment", "svgcolor", "imovie", "markup"})
        make_class(name);
}

} // namespace lessonstandins

#endif
