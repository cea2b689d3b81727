/*
 * The chooser's item list: the messages that change it (append, insert,
 * delete, clear, sort, dictionary), "count", and the "items" attribute.
 * Each change holds the instance's mutex while it touches the list and
 * asks for the view update on the main thread afterwards.
 */
#include <algorithm>
#include <cctype>
#include <tuple>

#include "chooser_internal.h"
#include "vyl/atom.h"
#include "vyl/atom_format.h"
#include "vyl/atomarray.h"
#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/dictionary.h"
#include "vyl/dictobj.h"
#include "vyl/internal/types.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/outlet.h"
#include "vyl/post.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace vyl::inspector::chooser {

namespace {

// Turns the atoms of a message into the one string that an item is stored as; no atoms give "".
// The buffer that atom_gettext hands back is copied into the result before it is freed here.
std::string atoms_text(long argc, const t_atom *argv)
{
    if (argc <= 0)
        return "";
    char *text = nullptr;
    long size = 0;
    atom_gettext(argc, argv, &size, &text, ATOM_GETTEXT_RAW_SYMBOLS);
    std::string result = text ? text : "";
    sysmem_freeptr(text);
    return result;
}

// Folds case byte by byte, for comparison only: chooser_sort compares the lowered copies while the
// list keeps its own spelling.
std::string lowered(const std::string &text)
{
    std::string result = text;
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char above 127 can be.
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return result;
}

void chooser_append(Chooser *x, t_symbol *, long argc, t_atom *argv)
{
    // The text is built before the lock is taken, so the mutex is held for the push alone.
    std::string text = atoms_text(argc, argv);
    {
        std::lock_guard<std::mutex> lock(*x->mutex);
        x->items->push_back(std::move(text));
    }
    ask_view_update(x);
}

/* An index the list cannot take (before the first item or past the end)
   changes nothing. */
void chooser_insert(Chooser *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 2 || (atom_gettype(argv) != ATOMTYPE_LONG && atom_gettype(argv) != ATOMTYPE_FLOAT)) {
        object_error(&x->box.b_ob, "insert: needs an index and an item");
        return;
    }
    const long index = long(atom_getlong(argv));
    std::string text = atoms_text(argc - 1, argv + 1);
    {
        std::lock_guard<std::mutex> lock(*x->mutex);
        // An index equal to the size is allowed and appends: with two items, "insert 2 c" makes c
        // the third, while "insert 3 c" is refused. The check needs the lock, since the size could
        // otherwise change before the insertion.
        if (index < 0 || index > long(x->items->size())) {
            object_error(&x->box.b_ob, "insert: no position %ld", index);
            return;
        }
        x->items->insert(x->items->begin() + index, std::move(text));
    }
    ask_view_update(x);
}

/* Every index is read before any item goes, so "delete 0 1" removes the
   first two items as they were. */
void chooser_delete(Chooser *x, t_symbol *, long argc, t_atom *argv)
{
    // Atoms that are not numbers are skipped rather than refused.
    std::vector<long> indexes;
    for (long i = 0; i < argc; i++)
        if (atom_gettype(argv + i) == ATOMTYPE_LONG || atom_gettype(argv + i) == ATOMTYPE_FLOAT)
            indexes.push_back(long(atom_getlong(argv + i)));
    std::sort(indexes.begin(), indexes.end());
    // A repeated index must count once. With a, b, c, d, "delete 2 2" would otherwise remove c and
    // then d, which has moved into its place.
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    {
        std::lock_guard<std::mutex> lock(*x->mutex);
        // Going from the highest index down keeps the lower ones valid, since an erase shifts just
        // the items behind it. For a, b, c and "delete 0 1", b goes first, then a, and c is left.
        // Indexes outside the list are passed over.
        for (auto it = indexes.rbegin(); it != indexes.rend(); ++it)
            if (*it >= 0 && *it < long(x->items->size()))
                x->items->erase(x->items->begin() + *it);
    }
    ask_view_update(x);
}

void chooser_clear(Chooser *x)
{
    {
        std::lock_guard<std::mutex> lock(*x->mutex);
        x->items->clear();
    }
    ask_view_update(x);
}

// A direction above 0 sorts upwards, 0 or less downwards, without regard to case. Items that
// differ in case alone keep their order both ways: b, A, a becomes A, a, b with 1 and stays b, A,
// a with 0.
void chooser_sort(Chooser *x, t_atom_long direction)
{
    {
        std::lock_guard<std::mutex> lock(*x->mutex);
        std::stable_sort(x->items->begin(), x->items->end(), [direction](const std::string &a, const std::string &b) {
            const std::string la = lowered(a), lb = lowered(b);
            // Downwards swaps the operands instead of negating the result, because
            // std::stable_sort needs a strict comparison that is false for equal items.
            return direction > 0 ? la < lb : lb < la;
        });
    }
    ask_view_update(x);
}

void chooser_count(Chooser *x)
{
    t_atom n;
    atom_setlong(&n, item_count(x));
    outlet_anything(static_cast<t_outlet *>(x->outlets[5]), gensym("count"), 1, &n);
}

/* The items of a registered dictionary's "items" entry, one per atom. */
void chooser_dictionary(Chooser *x, t_symbol *name)
{
    // The lookup retains the dictionary, so each path past the null check has to reach the release
    // at the end.
    t_dictionary *d = name ? dictobj_findregistered_retain(name) : nullptr;
    if (!d) {
        object_error(&x->box.b_ob, "no dictionary named %s", name ? name->s_name : "");
        return;
    }
    t_symbol *key = gensym("items");
    // Without an atom array under "items" the present list stays as it is and no error is posted.
    if (dictionary_entryisatomarray(d, key)) {
        t_object *array = nullptr;
        long count = 0;
        t_atom *atoms = nullptr;
        dictionary_getatomarray(d, key, &array);
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &atoms);
        {
            std::lock_guard<std::mutex> lock(*x->mutex);
            x->items->clear();
            // Each atom becomes an item of its own, so a symbol holding spaces stays one item.
            for (long i = 0; i < count; i++)
                x->items->push_back(atoms_text(1, atoms + i));
        }
        ask_view_update(x);
        object_attr_touch(&x->box.b_ob, gensym("items"));
    }
    dictobj_release(d);
}

// Answers the list as one flat run of atoms with a comma atom between items: "a b" and "c" give
// the four atoms a b , c. set_items splits at these commas again.
t_kernel_err get_items(Chooser *x, t_object *, long *argc, t_atom **argv)
{
    std::vector<std::string> items;
    {
        std::lock_guard<std::mutex> lock(*x->mutex);
        // The list is copied under the lock, so that the parsing and allocation below run without
        // it.
        items = *x->items;
    }
    std::vector<t_atom> all;
    for (size_t i = 0; i < items.size(); i++) {
        if (i > 0) {
            all.emplace_back();
            all.back().a_type = ATOMTYPE_COMMA;
            all.back().a_w.w_sym = gensym(",");
        }
        long n = 0;
        t_atom *parsed = nullptr;
        // Parsing gives an item its numbers back as number atoms. Text that yields no atoms is
        // kept as one symbol, so that the item does not vanish from the answer.
        if (atom_setparse(&n, &parsed, items[i].c_str()) == KERNEL_ERR_NONE && n > 0)
            all.insert(all.end(), parsed, parsed + n);
        else {
            all.emplace_back();
            atom_setsym(&all.back(), gensym(items[i].c_str()));
        }
        sysmem_freeptr(parsed);
    }
    // An empty list is answered as the symbol "<empty>", which keeps the answer from having no
    // atoms; set_items knows the word and turns it back into an empty list.
    if (all.empty()) {
        all.emplace_back();
        atom_setsym(&all.back(), gensym("<empty>"));
    }
    char alloc = 0;
    if (atom_alloc_array(long(all.size()), argc, argv, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEMORY;
    std::copy(all.begin(), all.end(), *argv);
    *argc = long(all.size());
    return KERNEL_ERR_NONE;
}

t_kernel_err set_items(Chooser *x, t_object *, long argc, t_atom *argv)
{
    std::vector<std::string> items;
    const bool empty = argc == 1 && atom_gettype(argv) == ATOMTYPE_SYM && atom_getsym(argv) == gensym("<empty>");
    // The loop runs one step past the last atom so that the end closes the last item as a comma
    // would. For a b , c the comma at 2 closes atoms 0 and 1, and the end at 4 closes atom 3.
    // Commas with nothing between them add no item.
    for (long start = 0, i = 0; !empty && i <= argc; i++) {
        if (i < argc && atom_gettype(argv + i) != ATOMTYPE_COMMA)
            continue;
        if (i > start)
            items.push_back(atoms_text(i - start, argv + start));
        start = i + 1;
    }
    {
        std::lock_guard<std::mutex> lock(*x->mutex);
        // The swap leaves the old strings in the local vector, which is destroyed after the mutex
        // has been released.
        x->items->swap(items);
    }
    ask_view_update(x);
    return KERNEL_ERR_NONE;
}

} // namespace

void add_item_messages(t_class *c)
{
    class_addmethod(c, as_method(chooser_append), "append", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(chooser_insert), "insert", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(chooser_delete), "delete", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(chooser_clear), "clear", 0);
    class_addmethod(c, as_method(chooser_sort), "sort", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(chooser_count), "count", 0);
    class_addmethod(c, as_method(chooser_dictionary), "dictionary", ATOMTYPE_SYM, 0);
    class_addattr(c, attribute_new("items", gensym("atom"), 0, as_method(get_items), as_method(set_items)));
    // The values are written as text even where the type is long, since attr_attribute takes text.
    // Only the first entry names std::tuple; the others take their type from it.
    for (auto [key, type, value] : {std::tuple{"label", "symbol", "Items"}, {"category", "symbol", "Items"},
                                    {"style", "symbol", "text_large"}, {"basic", "long", "1"}, {"save", "long", "1"}})
        attr_attribute(c, "items", key, type, value);
}

} // namespace vyl::inspector::chooser
