/*
 * Private to the object defaults: the store's record, its entries and the
 * factory values, shared by the store (defaults.cpp) and its files and
 * messages (defaults_files.cpp).
 */
#pragma once

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "vyl/internal/defaults.h"

struct dictionary;

namespace vyl::files {

using Atoms = std::vector<t_atom>;

/* An entry's default is a list of atoms, or an object of its own (such as
   an atom array) read and written through its "getatoms" and "setatoms". */
struct DefaultEntry {
    t_object *attr = nullptr; // the store's attribute of the entry's name
    t_symbol *name = nullptr;
    t_symbol *classname = nullptr;
    t_symbol *attrname = nullptr;
    Atoms value;
    t_object *object = nullptr; // owned

    DefaultEntry() = default;
    DefaultEntry(const DefaultEntry &) = delete;
    DefaultEntry &operator=(const DefaultEntry &) = delete;
    ~DefaultEntry();

    /* The current default as atoms. */
    Atoms atoms() const;
    void set_atoms(long count, const t_atom *atoms);
    /* The default as it is given to a definition: the list, or one atom
       holding the object. */
    Atoms as_given() const;
};

/* The atoms of a value: the object's own for one object atom. */
Atoms atoms_of(long count, t_atom *atoms);

// A change kept by an open transaction: the value from before it, the latest new one.
struct KeptChange {
    t_defaults_change record{};
    Atoms before;
    Atoms after;
};

struct DefaultsData {
    std::vector<std::unique_ptr<DefaultEntry>> entries;
    std::unordered_map<t_symbol *, std::unordered_map<t_symbol *, DefaultEntry *>> classes;
    bool transaction_open = false;
    std::map<t_symbol *, std::map<t_symbol *, KeptChange>> transaction;
};

struct t_defaults {
    t_object ob;
    DefaultsData *data;
    char changed; /* the global store was set since the last save */
};

t_class *defaults_class();
t_defaults *global_defaults();
/* Makes an entry from the given factory value and adds it to the store. */
DefaultEntry *define_entry(t_defaults *store, t_symbol *classname, t_symbol *attrname, t_symbol *label,
                           t_symbol *style, t_symbol *category, long enumcount, t_atom *enumvals, const Atoms &value);
DefaultEntry *find_entry(t_defaults *store, t_symbol *classname, t_symbol *attrname);
DefaultEntry *find_entry_named(t_defaults *store, t_symbol *name);
/* The factory values, under the entry names. */
struct dictionary *factory_values();
void add_file_messages(t_class *c);

} // namespace vyl::files
