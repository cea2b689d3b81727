// A dictionary's entries as one line of text, for tests that compare what
// a dictionary holds: keys in order, each with its values, e.g.
// "first=1 span=1,2,3 name=box"; and its JSON text without blanks.
#ifndef VYL_TESTS_DICTIONARY_TEXT_H
#define VYL_TESTS_DICTIONARY_TEXT_H

#include <string>

#include "vyl/internal/atom.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/internal/object.h"

inline std::string dictionary_entries_text(t_dictionary *d)
{
    long count = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys_ordered(d, &count, &keys);
    std::string text;
    for (long k = 0; k < count; ++k) {
        long n = 0;
        t_atom *atoms = nullptr;
        dictionary_getatoms(d, keys[k], &n, &atoms);
        text += std::string(k ? " " : "") + keys[k]->s_name + "=";
        for (long i = 0; i < n; ++i)
            text +=
                std::string(i ? "," : "") + (atoms[i].a_type == ATOMTYPE_SYM ? atom_getsym(atoms + i)->s_name
                                                                             : std::to_string(atom_getlong(atoms + i)));
    }
    dictionary_freekeys(d, count, keys);
    return text;
}

/* A dictionary's JSON text without blanks, for comparing saved forms. */
inline std::string compact_json(t_object *value)
{
    t_jsonwriter *w = jsonwriter_new();
    jsonwriter_writedictionary(w, value);
    t_handle h = nullptr;
    jsonwriter_getoutput(w, &h);
    std::string text = h ? *h : "";
    object_free(w);
    std::string compact;
    for (char c : text)
        if (c != ' ' && c != '\n' && c != '\t')
            compact += c;
    return compact;
}

#endif
