/*
 * Atom blocks from message text, and the text-safe form of their atoms:
 * separators and dollar arguments turned back into the symbols that read
 * as them, for storing box text where only plain atoms are kept.
 */
#include <new>
#include <string>
#include <vector>

#include "binbuf_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atombuf.h"
#include "vyl/internal/numtext.h"
#include "vyl/internal/post.h"
#include "vyl/internal/readatom.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/symbol.h"

namespace {

thread_local std::vector<char> t_escaped(READATOM_BUFFER);

/* The symbol of the name with its escapes added, or null when it needs none. */
t_symbol *escaped(t_symbol *s)
{
    char *text = t_escaped.data();
    return slash(text, s->s_name) ? gensym(text) : nullptr;
}

t_symbol *dollar_symbol(const t_atom &a)
{
    std::string text = "$";
    if (a.a_type == ATOMTYPE_DOLLAR) {
        char digits[32];
        numtext_format_long(digits, sizeof digits, a.a_w.w_long);
        text += digits;
    } else {
        t_symbol *name = escaped(a.a_w.w_sym);
        text += (name ? name : a.a_w.w_sym)->s_name;
    }
    return gensym(text.c_str());
}

constexpr size_t k_kept_atoms = 64;

/* Reads every atom of the text into atoms; a text that runs past its
   first batch of 4,096 is reported once, as texts that long are not
   expected of a box. */
void read_all(const char *text, long length, long flags, std::vector<t_atom> &atoms)
{
    thread_local std::vector<char> token(READATOM_BUFFER);
    t_ptr_int pos = 0;
    t_atom a;
    while (readatom_flags(token.data(), &text, &pos, length, &a, flags)) {
        atoms.push_back(a);
        if (atoms.size() == 2 * BINBUF_BATCH)
            bug("atombuf_text");
    }
}

} // namespace

extern "C" {

long atombuf_text_flags(t_atombuf **x, char **text, long length, long flags)
{
    if (!x)
        return 1;
    atombuf_free(*x);
    *x = nullptr;
    // Kept from text to text, since the buffer takes a copy: a loading
    // document reads the text of every box through here.
    thread_local std::vector<t_atom> atoms;
    atoms.clear();
    try {
        if (text && *text && length > 0)
            read_all(*text, length, flags, atoms);
    } catch (const std::bad_alloc &) {
        atoms.clear();
    }
    *x = atombuf_new(static_cast<long>(atoms.size()), atoms.data());
    // Only the room a box's text takes is kept.
    if (atoms.capacity() > k_kept_atoms)
        std::vector<t_atom>().swap(atoms);
    return *x ? 0 : 1;
}

long atombuf_text(t_atombuf **x, char **text, long length)
{
    return atombuf_text_flags(x, text, length, 0);
}

void atombuf_save(t_atombuf *x, t_atom *out, long most)
{
    if (!x || !out)
        return;
    long n = x->a_argc < most ? x->a_argc : most;
    for (long i = 0; i < n; ++i) {
        const t_atom &a = x->a_argv[i];
        switch (a.a_type) {
        case ATOMTYPE_LONG:
        case ATOMTYPE_FLOAT:
            out[i] = a;
            break;
        case ATOMTYPE_SYM: {
            t_symbol *name = escaped(a.a_w.w_sym);
            atom_setsym(out + i, name ? name : a.a_w.w_sym);
            break;
        }
        case ATOMTYPE_SEMI:
            atom_setsym(out + i, gensym(";"));
            break;
        case ATOMTYPE_COMMA:
            atom_setsym(out + i, gensym(","));
            break;
        case ATOMTYPE_DOLLAR:
        case ATOMTYPE_DOLLSYM:
            atom_setsym(out + i, dollar_symbol(a));
            break;
        default:
            break;
        }
    }
}

} // extern "C"
