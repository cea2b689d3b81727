/*
 * What the "dict" and "dictwrap" files share: the class records, the
 * instance list, and the work behind each message, written once and called
 * by the outlet-answering "dict" handlers and the result-answering
 * "dictwrap" methods alike.
 */
#ifndef VYL_DATA_DICTOBJ_INTERNAL_H
#define VYL_DATA_DICTOBJ_INTERNAL_H

#include "dictionary_transaction.h"
#include "vyl/internal/dictobj.h"
#include "vyl/internal/class.h"
#include "vyl/internal/dictobj_class.h"
#include "vyl/internal/symbol.h"

namespace vyl::dictobj_detail {

enum { KEY_TEXT_LIMIT = 2048 };

t_class *dict_class();
t_class *dictwrap_class();
t_symbol *dictwrap_symbol();
bool is_dictionary_object(t_object *o);

/* Key-path parsing under the object's own "quiet" for one call. */
struct QuietScope : DictobjSilence {
    explicit QuietScope(const t_dictobj *x) : DictobjSilence(x->d_quiet) {}
};

/* Holds a dictionary's lock over a sequence of reads and writes. */
using Transaction = vyl::data::DictionaryTransaction;

/* The object's own dictionary held over a key-path walk and the work on
   what it leads to, so that no other thread replaces or removes a nested
   dictionary in between. */
struct RootLock : Transaction {
    explicit RootLock(const t_dictobj *x) : Transaction(x->d_dictionary) {}
};

/* The key an atom names: a symbol, a long's decimal text or a string's
   text; null for anything else. */
t_symbol *key_symbol(const t_atom *a);

/* Message work.  Each ends with the modification notice where it changes
   something. */
void store_values(t_dictobj *x, long create, long count, t_atom *atoms);
void append_values(t_dictobj *x, long count, t_atom *atoms);
void parse_contents(t_dictobj *x, t_symbol *selector, long count, t_atom *atoms);
void setparse_key(t_dictobj *x, t_symbol *selector, long count, t_atom *atoms);
void remove_key(t_dictobj *x, const t_atom *key);
void clear_contents(t_dictobj *x);
/* Copies the named dictionary in; false when nothing was copied. */
bool clone_from(t_dictobj *x, t_symbol *name);
/* New atom arrays owned by the caller, or null when there is nothing. */
t_atomarray *key_list(t_dictobj *x, long sorted);
t_kernel_err name_list(long all, t_atomarray **out);

/* Handing file and coll work to the main thread. */
void defer_read(t_dictobj *x, t_symbol *selector, long count, t_atom *atoms);
void defer_readagain(t_dictobj *x);
void defer_write(t_dictobj *x, t_symbol *name);
void defer_writeagain(t_dictobj *x);
void defer_pull_from_coll(t_dictobj *x, t_symbol *name);
void defer_push_to_coll(t_dictobj *x, t_symbol *name);
void forget_file(t_dictobj *x);

/* The instance list: every "dict" and "dictwrap" in order of creation. */
void instances_init();
void instances_add(t_dictobj *x);
void instances_remove(t_dictobj *x);
/* "modified" to the clients of every object named name; the patchers of
   those that embed their contents count as changed. */
void notify_instances(t_symbol *name);

/* The key, file, coll and editor messages of "dict". */
void add_key_messages(t_class *c);
void add_editor_messages(t_class *c);
/* Frees the editor, which is no longer the object's by then. */
void free_editor(t_dictobj *x);
void add_file_messages(t_class *c);
void add_coll_messages(t_class *c);

} // namespace vyl::dictobj_detail

#endif
