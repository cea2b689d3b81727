/*
 * The old form's object-box line ("newex x y width font text..." or
 * "newobj ...") as box dictionary entries: the position and width, the
 * font from the legacy font table and the patcher's old font record, the
 * line count the text gave, and the text.
 */
#include "jbox_internal.h"
#include "vyl/fontinfo.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atombuf.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jnewobj.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/symbol.h"

namespace {

double number_at(long argc, t_atom *argv, long index)
{
    return index < argc ? atom_getfloat(argv + index) : 0;
}

/* The fourth argument: the font number in its high 16 bits, a size code
   in its low 16 bits. */
void add_font(t_dictionary *d, t_object *patcher, long argc, t_atom *argv)
{
    t_atom_long code = argc > 3 ? atom_getlong(argv + 3) : 0;
    auto number = static_cast<short>((code >> 16) & 0xffff);
    double size = fontinfo_getsize(static_cast<double>(code & 0xffff));
    t_symbol *name = nullptr;
    jpatcher_getboxfont(patcher, number, &size, &name);
    if (name)
        dictionary_appendsym(d, _sym_(fontname), name);
    dictionary_appendfloat(d, _sym_(fontsize), size);
}

} // namespace

long jnewobj_stdargs(t_dictionary *d, t_symbol *s, long argc, t_atom *argv)
{
    if (!d)
        return 0;
    if (argc < 0 || (argc > 0 && !argv))
        argc = 0;
    t_object *patcher = nullptr;
    dictionary_getobject(d, _sym_(pound_P), &patcher);
    if (s == _sym_(newobj))
        dictionary_appendlong(d, _sym_(donewobj), 1);
    t_atom rect[4];
    for (long k = 0; k < 3; ++k)
        atom_setfloat(rect + k, number_at(argc, argv, k));
    atom_setfloat(rect + 3, 0);
    dictionary_appendatoms(d, _sym_(patching_rect), 4, rect);
    add_font(d, patcher, argc, argv);
    dictionary_appendlong(d, _sym_(linecount), jpatcher_getlinecount(patcher));
    if (argc > 4) {
        t_atombuf *words = atombuf_new(argc - 4, argv + 4);
        std::string text = vyl::boxes::text_of_atoms(words);
        atombuf_free(words);
        dictionary_appendstring(d, _sym_(text), text.c_str());
    }
    return 0;
}
