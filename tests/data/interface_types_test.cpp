// Function types of the exported families of dictionaries and of the data
// layer: dictionaries, message buffers, atom buffers, named dictionaries and
// the atom reader.
// The exported functions keep the widths of their arguments and results:
// a plug-in built against the interface reads a 64-bit long result, and a
// count typed short or long stays that.
#include <type_traits>

#include "vyl/vyl.h"

// The format checks of the posting functions belong to their declarations,
// not to the function types compared here.
#pragma GCC diagnostic ignored "-Wignored-attributes"

static_assert(std::is_same<decltype(&atombuf_append), void (*)(t_atombuf **, t_symbol *, long, t_atom *)>::value,
              "atombuf_append");
// The checks run while compiling, and a mismatch stops the build with the function's name as the
// message. The whole type is compared: the result, each parameter and a const behind a pointer.
// Widening this short result to long would fail here, although most calling code would still
// compile.
static_assert(std::is_same<decltype(&atombuf_count), short (*)(t_atombuf *)>::value, "atombuf_count");
// The count is a long here, while binbuf_eval takes a short, so the two cannot share one function
// pointer type.
static_assert(std::is_same<decltype(&atombuf_eval), void *(*)(t_atombuf *, long, t_atom *, void *)>::value,
              "atombuf_eval");
// The atom is not const because the call may write to it. The long result leaves room for a status
// beside it.
static_assert(std::is_same<decltype(&atombuf_firstatom), long (*)(t_atombuf *, t_atom *)>::value, "atombuf_firstatom");
static_assert(std::is_same<decltype(&atombuf_free), void (*)(t_atombuf *)>::value, "atombuf_free");
static_assert(std::is_same<decltype(&atombuf_misc), long (*)(t_atombuf *)>::value, "atombuf_misc");
// The atoms are const, so a caller can build a buffer from a constant array without a cast.
static_assert(std::is_same<decltype(&atombuf_new), t_atombuf *(*)(long, const t_atom *)>::value, "atombuf_new");
// The position is passed by address, so the call can move it on and a loop can hand in the same
// variable each time.
static_assert(std::is_same<decltype(&atombuf_next), long (*)(t_atombuf *, long *, t_atom *)>::value, "atombuf_next");
// Like append and replace, this takes the address of the caller's pointer and so can put another
// buffer in its place. Code that kept a copy of the old pointer has to read it again after the
// call.
static_assert(std::is_same<decltype(&atombuf_prepend), void (*)(t_atombuf **, t_symbol *, long, t_atom *)>::value,
              "atombuf_prepend");
static_assert(std::is_same<decltype(&atombuf_replace), void (*)(t_atombuf **, t_symbol *, long, t_atom *)>::value,
              "atombuf_replace");
// This one takes the buffer itself, so the caller's pointer stays what it was. The count comes
// before the atoms.
static_assert(std::is_same<decltype(&atombuf_replacepoundargs), long (*)(t_atombuf *, long, const t_atom *)>::value,
              "atombuf_replacepoundargs");
// Here the atoms come before the count, as in atombuf_subst and unlike most of the family.
// Exchanging the two does not compile, because a pointer and a long do not convert into each
// other.
static_assert(std::is_same<decltype(&atombuf_save), void (*)(t_atombuf *, t_atom *, long)>::value, "atombuf_save");
// Two longs side by side can be exchanged by a caller without any complaint, and this check fixes
// only their number and width.
static_assert(std::is_same<decltype(&atombuf_set), void (*)(t_atombuf *, long, long)>::value, "atombuf_set");
static_assert(std::is_same<decltype(&atombuf_subst), void (*)(t_atombuf *, const t_atom *, long)>::value,
              "atombuf_subst");
// The text is passed by address, so the call can move the caller's pointer. The result is long,
// while binbuf_text returns short.
static_assert(std::is_same<decltype(&atombuf_text), long (*)(t_atombuf **, char **, long)>::value, "atombuf_text");
// The size goes through a t_ptr_size pointer, not a long pointer. is_same looks through aliases,
// so it is the underlying type that has to agree on the platform being built.
static_assert(std::is_same<decltype(&atombuf_totext), long (*)(t_atombuf *, t_handle, t_ptr_size *)>::value,
              "atombuf_totext");
// The functions of this family take a plain t_binbuf pointer and never its address, so a caller's
// pointer stays valid across edits. Many of their results and counts are short where the atombuf
// family uses long.
static_assert(std::is_same<decltype(&binbuf_addtext), short (*)(t_binbuf *, char **, long)>::value, "binbuf_addtext");
static_assert(std::is_same<decltype(&binbuf_append), void (*)(t_binbuf *, t_symbol *, long, t_atom *)>::value,
              "binbuf_append");
// The four longs all have one type, so only their count is protected here and not their order.
static_assert(std::is_same<decltype(&binbuf_delete), void (*)(t_binbuf *, long, long, long, long)>::value,
              "binbuf_delete");
// With a 16-bit short the count ends at 32767, and a larger long handed in would be cut off
// silently by the conversion.
static_assert(std::is_same<decltype(&binbuf_eval), void *(*)(t_binbuf *, short, t_atom *, void *)>::value,
              "binbuf_eval");
// Both positions are passed by address, so the caller keeps them between calls and the call can
// advance them.
static_assert(std::is_same<decltype(&binbuf_getatom), short (*)(t_binbuf *, long *, long *, t_atom *)>::value,
              "binbuf_getatom");
// The handle is passed by address so that the call can hand one back, while binbuf_inshandle takes
// an existing handle by value.
static_assert(std::is_same<decltype(&binbuf_gethandle), long (*)(t_binbuf *, t_handle *, long *, t_symbol *)>::value,
              "binbuf_gethandle");
static_assert(std::is_same<decltype(&binbuf_insert), void (*)(t_binbuf *, t_symbol *, long, t_atom *)>::value,
              "binbuf_insert");
static_assert(std::is_same<decltype(&binbuf_inshandle), void (*)(t_binbuf *, t_handle, long)>::value,
              "binbuf_inshandle");
static_assert(std::is_same<decltype(&binbuf_make), void *(*)(t_binbuf *, short, t_atom *, void *)>::value,
              "binbuf_make");
static_assert(std::is_same<decltype(&binbuf_new), t_binbuf *(*)(void)>::value, "binbuf_new");
// binbuf_read and binbuf_write have exactly the same type. Exchanging them would pass both checks,
// so these lines guard the interface and not the behaviour.
static_assert(std::is_same<decltype(&binbuf_read), short (*)(t_binbuf *, const char *, short, short)>::value,
              "binbuf_read");
static_assert(std::is_same<decltype(&binbuf_set), void (*)(t_binbuf *, t_symbol *, long, t_atom *)>::value,
              "binbuf_set");
static_assert(std::is_same<decltype(&binbuf_text), short (*)(t_binbuf *, char **, long)>::value, "binbuf_text");
static_assert(std::is_same<decltype(&binbuf_totext), short (*)(t_binbuf *, t_handle, t_ptr_size *)>::value,
              "binbuf_totext");
// The ellipsis is part of the type. Arguments passed through it are not converted to a declared
// type: a float arrives as a double and a short as an int, so their widths must fit the format
// text.
static_assert(std::is_same<decltype(&binbuf_vinsert), void (*)(t_binbuf *, const char *, ...)>::value,
              "binbuf_vinsert");
static_assert(std::is_same<decltype(&binbuf_write), short (*)(t_binbuf *, const char *, short, short)>::value,
              "binbuf_write");
// The key is a symbol and the value a const atom, so a caller can store an atom it may not change.
static_assert(
    std::is_same<decltype(&dictionary_appendatom), t_kernel_err (*)(t_dictionary *, t_symbol *, const t_atom *)>::value,
    "dictionary_appendatom");
// The array is declared as a plain t_object, so callers cast their t_atomarray and the compiler
// cannot tell whether the object is of the right class. The dictionary variants work the same way.
static_assert(std::is_same<decltype(&dictionary_appendatomarray),
                           t_kernel_err (*)(t_dictionary *, t_symbol *, t_object *)>::value,
              "dictionary_appendatomarray");
static_assert(std::is_same<decltype(&dictionary_appendatoms),
                           t_kernel_err (*)(t_dictionary *, t_symbol *, long, const t_atom *)>::value,
              "dictionary_appendatoms");
// The count is long but the flags are t_atom_long. On a platform where both are one type a mix-up
// passes this check, and where they differ in width it fails.
static_assert(std::is_same<decltype(&dictionary_appendatoms_flags),
                           t_kernel_err (*)(t_dictionary *, t_symbol *, long, const t_atom *, t_atom_long)>::value,
              "dictionary_appendatoms_flags");
// Two symbols stand side by side, so the compiler cannot notice a call that exchanges them.
static_assert(std::is_same<decltype(&dictionary_appendattribute),
                           t_kernel_err (*)(t_dictionary *, t_symbol *, t_symbol *, t_object *)>::value,
              "dictionary_appendattribute");
// The buffer is a void pointer. Any object pointer converts to it silently, so passing the wrong
// one is not caught when compiling.
static_assert(
    std::is_same<decltype(&dictionary_appendbinbuf), t_kernel_err (*)(t_dictionary *, t_symbol *, void *)>::value,
    "dictionary_appendbinbuf");
static_assert(std::is_same<decltype(&dictionary_appenddictionary),
                           t_kernel_err (*)(t_dictionary *, t_symbol *, t_object *)>::value,
              "dictionary_appenddictionary");
// The value is a double, so a float is widened on the way in without loss.
static_assert(
    std::is_same<decltype(&dictionary_appendfloat), t_kernel_err (*)(t_dictionary *, t_symbol *, double)>::value,
    "dictionary_appendfloat");
// The value has the full width of an atom's integer, so a number taken from an atom is not
// narrowed on the way in.
static_assert(
    std::is_same<decltype(&dictionary_appendlong), t_kernel_err (*)(t_dictionary *, t_symbol *, t_atom_long)>::value,
    "dictionary_appendlong");
static_assert(
    std::is_same<decltype(&dictionary_appendobject), t_kernel_err (*)(t_dictionary *, t_symbol *, t_object *)>::value,
    "dictionary_appendobject");
static_assert(std::is_same<decltype(&dictionary_appendobject_flags),
                           t_kernel_err (*)(t_dictionary *, t_symbol *, t_object *, t_atom_long)>::value,
              "dictionary_appendobject_flags");
// This variant takes C text and dictionary_appendsym takes a symbol. The two pointer types do not
// convert, so using the wrong variant does not compile.
static_assert(
    std::is_same<decltype(&dictionary_appendstring), t_kernel_err (*)(t_dictionary *, t_symbol *, const char *)>::value,
    "dictionary_appendstring");
static_assert(
    std::is_same<decltype(&dictionary_appendsym), t_kernel_err (*)(t_dictionary *, t_symbol *, t_symbol *)>::value,
    "dictionary_appendsym");
// dictionary_deleteentry has the same type, so nothing here would notice if the two were
// exchanged.
static_assert(std::is_same<decltype(&dictionary_chuckentry), t_kernel_err (*)(t_dictionary *, t_symbol *)>::value,
              "dictionary_chuckentry");
static_assert(std::is_same<decltype(&dictionary_clear), t_kernel_err (*)(t_dictionary *)>::value, "dictionary_clear");
// Cloning gives the new dictionary as its result, whereas dictionary_clone_to_existing takes both
// dictionaries and returns a status. There the two pointers have one type, so their order is left
// to the caller.
static_assert(std::is_same<decltype(&dictionary_clone), t_dictionary *(*)(t_dictionary *)>::value, "dictionary_clone");
static_assert(
    std::is_same<decltype(&dictionary_clone_to_existing), t_kernel_err (*)(t_dictionary *, t_dictionary *)>::value,
    "dictionary_clone_to_existing");
// Count and atoms are both passed by address, because the call sets the two together and either
// one is useless without the other.
static_assert(std::is_same<decltype(&dictionary_copyatoms),
                           t_kernel_err (*)(t_dictionary *, t_symbol *, long *, t_atom **)>::value,
              "dictionary_copyatoms");
// The default atoms are not const here, but the default of dictionary_getdefatom is. The
// comparison counts that difference, and callers with constant defaults need a cast for this one
// only.
static_assert(std::is_same<decltype(&dictionary_copydefatoms),
                           t_kernel_err (*)(t_dictionary *, t_symbol *, long *, t_atom **, t_atom *)>::value,
              "dictionary_copydefatoms");
// The list of keys comes without a count, so its type says nothing about where it ends.
static_assert(std::is_same<decltype(&dictionary_copyentries),
                           t_kernel_err (*)(t_dictionary *, t_dictionary *, t_symbol **)>::value,
              "dictionary_copyentries");
static_assert(std::is_same<decltype(&dictionary_copyunique), t_kernel_err (*)(t_dictionary *, t_dictionary *)>::value,
              "dictionary_copyunique");
static_assert(std::is_same<decltype(&dictionary_deleteentry), t_kernel_err (*)(t_dictionary *, t_symbol *)>::value,
              "dictionary_deleteentry");
static_assert(std::is_same<decltype(&dictionary_dump), t_kernel_err (*)(t_dictionary *, long, long)>::value,
              "dictionary_dump");
static_assert(std::is_same<decltype(&dictionary_entry_getkey), t_symbol *(*)(t_dictionary_entry *)>::value,
              "dictionary_entry_getkey");
// Reading an entry returns no status, unlike the lookups by key, so there is nothing for a caller
// to test afterwards.
static_assert(std::is_same<decltype(&dictionary_entry_getvalue), void (*)(t_dictionary_entry *, t_atom *)>::value,
              "dictionary_entry_getvalue");
static_assert(
    std::is_same<decltype(&dictionary_entry_getvalues), void (*)(t_dictionary_entry *, long *, t_atom **)>::value,
    "dictionary_entry_getvalues");
// The yes or no answer is a long, not a bool. Narrowing it would change what a plug-in built
// against the interface reads from the result.
static_assert(std::is_same<decltype(&dictionary_entryisatomarray), long (*)(t_dictionary *, t_symbol *)>::value,
              "dictionary_entryisatomarray");
static_assert(std::is_same<decltype(&dictionary_entryisdictionary), long (*)(t_dictionary *, t_symbol *)>::value,
              "dictionary_entryisdictionary");
static_assert(std::is_same<decltype(&dictionary_entryisstring), long (*)(t_dictionary *, t_symbol *)>::value,
              "dictionary_entryisstring");
// This takes by value what dictionary_getkeys fills in by address. A caller with "long n; t_symbol
// **keys;" passes &n and &keys there, and n and keys here.
static_assert(std::is_same<decltype(&dictionary_freekeys), void (*)(t_dictionary *, long, t_symbol **)>::value,
              "dictionary_freekeys");
// The callback has the general type method, so its real parameters are not checked against what it
// is called with.
static_assert(std::is_same<decltype(&dictionary_funall), t_kernel_err (*)(t_dictionary *, method, void *)>::value,
              "dictionary_funall");
// The last argument is a writable character buffer without a length, so the type cannot tell a
// caller how much room is needed.
static_assert(std::is_same<decltype(&dictionary_get_ex),
                           t_kernel_err (*)(t_dictionary *, t_symbol *, long *, t_atom **, char *)>::value,
              "dictionary_get_ex");
static_assert(
    std::is_same<decltype(&dictionary_getatom), t_kernel_err (*)(t_dictionary *, t_symbol *, t_atom *)>::value,
    "dictionary_getatom");
static_assert(
    std::is_same<decltype(&dictionary_getatomarray), t_kernel_err (*)(t_dictionary *, t_symbol *, t_object **)>::value,
    "dictionary_getatomarray");
static_assert(std::is_same<decltype(&dictionary_getatoms),
                           t_kernel_err (*)(t_dictionary *, t_symbol *, long *, t_atom **)>::value,
              "dictionary_getatoms");
// A long by value stands right before the long pointer for the count. This extra argument is all
// that separates the type from dictionary_getatoms.
static_assert(std::is_same<decltype(&dictionary_getatoms_ext),
                           t_kernel_err (*)(t_dictionary *, t_symbol *, long, long *, t_atom **)>::value,
              "dictionary_getatoms_ext");
static_assert(std::is_same<decltype(&dictionary_getattribute),
                           t_kernel_err (*)(t_dictionary *, t_symbol *, t_symbol *, t_object *)>::value,
              "dictionary_getattribute");
static_assert(std::is_same<decltype(&dictionary_getdefatom),
                           t_kernel_err (*)(t_dictionary *, t_symbol *, t_atom *, const t_atom *)>::value,
              "dictionary_getdefatom");
static_assert(std::is_same<decltype(&dictionary_getdefatoms),
                           t_kernel_err (*)(t_dictionary *, t_symbol *, long *, t_atom **, t_atom *)>::value,
              "dictionary_getdefatoms");
// The result goes out by address and the default comes in by value after it. The status is still
// returned, so the value and the outcome stay separate.
static_assert(std::is_same<decltype(&dictionary_getdeffloat),
                           t_kernel_err (*)(t_dictionary *, t_symbol *, double *, double)>::value,
              "dictionary_getdeffloat");
// Both the result and the default are t_atom_long, so a default that fits an atom also fits here.
static_assert(std::is_same<decltype(&dictionary_getdeflong),
                           t_kernel_err (*)(t_dictionary *, t_symbol *, t_atom_long *, t_atom_long)>::value,
              "dictionary_getdeflong");
// The call sets the caller's pointer instead of filling a buffer, and const marks the text as not
// the caller's to change.
static_assert(std::is_same<decltype(&dictionary_getdefstring),
                           t_kernel_err (*)(t_dictionary *, t_symbol *, const char **, const char *)>::value,
              "dictionary_getdefstring");
static_assert(std::is_same<decltype(&dictionary_getdefsym),
                           t_kernel_err (*)(t_dictionary *, t_symbol *, t_symbol **, t_symbol *)>::value,
              "dictionary_getdefsym");
// The result is stored through a t_object pointer, so a caller with a t_dictionary variable has to
// cast its address.
static_assert(
    std::is_same<decltype(&dictionary_getdictionary), t_kernel_err (*)(t_dictionary *, t_symbol *, t_object **)>::value,
    "dictionary_getdictionary");
// The number of entries is a t_atom_long, while dictionary_getkeys reports its count through a
// long pointer. Code that uses both has to keep the two types apart.
static_assert(std::is_same<decltype(&dictionary_getentrycount), t_atom_long (*)(t_dictionary *)>::value,
              "dictionary_getentrycount");
static_assert(
    std::is_same<decltype(&dictionary_getfloat), t_kernel_err (*)(t_dictionary *, t_symbol *, double *)>::value,
    "dictionary_getfloat");
static_assert(
    std::is_same<decltype(&dictionary_getkeys), t_kernel_err (*)(t_dictionary *, long *, t_symbol ***)>::value,
    "dictionary_getkeys");
// The type equals that of dictionary_getkeys, so a caller can switch between the two without
// touching its variables.
static_assert(
    std::is_same<decltype(&dictionary_getkeys_ordered), t_kernel_err (*)(t_dictionary *, long *, t_symbol ***)>::value,
    "dictionary_getkeys_ordered");
// The variable behind the pointer has to be a full t_atom_long. An int reached through a cast
// would be too small on a platform where t_atom_long is wider, and the write would run past it.
static_assert(
    std::is_same<decltype(&dictionary_getlong), t_kernel_err (*)(t_dictionary *, t_symbol *, t_atom_long *)>::value,
    "dictionary_getlong");
static_assert(
    std::is_same<decltype(&dictionary_getobject), t_kernel_err (*)(t_dictionary *, t_symbol *, t_object **)>::value,
    "dictionary_getobject");
static_assert(
    std::is_same<decltype(&dictionary_getstring), t_kernel_err (*)(t_dictionary *, t_symbol *, const char **)>::value,
    "dictionary_getstring");
static_assert(
    std::is_same<decltype(&dictionary_getsym), t_kernel_err (*)(t_dictionary *, t_symbol *, t_symbol **)>::value,
    "dictionary_getsym");
// The result is long, like that of the dictionary_entryis functions, and not the t_kernel_err of
// the getters, whose 0 stands for success. A test for nonzero therefore means opposite things in
// the two groups.
static_assert(std::is_same<decltype(&dictionary_hasentry), long (*)(t_dictionary *, t_symbol *)>::value,
              "dictionary_hasentry");
static_assert(
    std::is_same<decltype(&dictionary_merge_to_existing), t_kernel_err (*)(t_dictionary *, t_dictionary *)>::value,
    "dictionary_merge_to_existing");
// In C++ an empty parameter list and (void) are the same type, so either spelling in the
// declaration passes.
static_assert(std::is_same<decltype(&dictionary_new), t_dictionary *(*)(void)>::value, "dictionary_new");
static_assert(std::is_same<decltype(&dictionary_prototypefromclass), t_dictionary *(*)(t_class *)>::value,
              "dictionary_prototypefromclass");
// The dictionary comes last and by address, because reading produces it. dictionary_write takes it
// first and by value, so the two argument orders are not mirror images.
static_assert(std::is_same<decltype(&dictionary_read), t_kernel_err (*)(const char *, short, t_dictionary **)>::value,
              "dictionary_read");
// Only the format text has a checked type. There is no status beside the returned pointer, so the
// pointer is the only thing a caller can test.
static_assert(std::is_same<decltype(&dictionary_sprintf), t_dictionary *(*)(const char *, ...)>::value,
              "dictionary_sprintf");
// Lock and unlock have one type and both return a status, so a lock that fails can be noticed
// before the dictionary is touched.
static_assert(std::is_same<decltype(&dictionary_transaction_lock), t_kernel_err (*)(t_dictionary *)>::value,
              "dictionary_transaction_lock");
static_assert(std::is_same<decltype(&dictionary_transaction_unlock), t_kernel_err (*)(t_dictionary *)>::value,
              "dictionary_transaction_unlock");
static_assert(std::is_same<decltype(&dictionary_write), t_kernel_err (*)(t_dictionary *, const char *, short)>::value,
              "dictionary_write");
static_assert(std::is_same<decltype(&dictionary_yaml_init), t_kernel_err (*)(void)>::value, "dictionary_yaml_init");
// The atom is passed by address and is not const, as in the two safety functions, so these calls
// may change it. dictobj_atomtotype takes a const atom and only reads it.
static_assert(std::is_same<decltype(&dictobj_atom_release), void (*)(t_atom *)>::value, "dictobj_atom_release");
static_assert(std::is_same<decltype(&dictobj_atom_safety), long (*)(t_atom *)>::value, "dictobj_atom_safety");
static_assert(std::is_same<decltype(&dictobj_atom_safety_flags), long (*)(t_atom *, long)>::value,
              "dictobj_atom_safety_flags");
static_assert(std::is_same<decltype(&dictobj_atomtotype), t_symbol *(*)(const t_atom *)>::value, "dictobj_atomtotype");
// The input atoms are const and the output atoms are not, which keeps a caller from exchanging
// them when its input is a constant array.
static_assert(std::is_same<decltype(&dictobj_convertatoms), long (*)(long, const t_atom *, void *, t_atom *)>::value,
              "dictobj_convertatoms");
static_assert(std::is_same<decltype(&dictobj_dictionaryfromatoms),
                           t_kernel_err (*)(t_dictionary **, long, const t_atom *)>::value,
              "dictobj_dictionaryfromatoms");
// The symbol in second place is what separates this from dictobj_dictionaryfromatoms. Callers may
// pass null for it, as the dictionary text tests do.
static_assert(std::is_same<decltype(&dictobj_dictionaryfromatoms_extended),
                           t_kernel_err (*)(t_dictionary **, t_symbol *, long, const t_atom *)>::value,
              "dictobj_dictionaryfromatoms_extended");
// The error text is a plain pointer without a length and may be null. The dictionary is passed by
// address because the call replaces whatever the pointer held.
static_assert(std::is_same<decltype(&dictobj_dictionaryfromstring),
                           t_kernel_err (*)(t_dictionary **, const char *, long, char *)>::value,
              "dictobj_dictionaryfromstring");
static_assert(
    std::is_same<decltype(&dictobj_dictionarytoatoms), t_kernel_err (*)(t_dictionary *, long *, t_atom **)>::value,
    "dictobj_dictionarytoatoms");
// This and the retain variant return the same bare pointer type, so the compiler cannot remind a
// caller which of the two it used when the time comes to give the result back.
static_assert(std::is_same<decltype(&dictobj_findregistered_clone), t_dictionary *(*)(t_symbol *)>::value,
              "dictobj_findregistered_clone");
static_assert(std::is_same<decltype(&dictobj_findregistered_retain), t_dictionary *(*)(t_symbol *)>::value,
              "dictobj_findregistered_retain");
static_assert(std::is_same<decltype(&dictobj_free), void (*)(t_dictobj *)>::value, "dictobj_free");
static_assert(std::is_same<decltype(&dictobj_initclass), void (*)(void)>::value, "dictobj_initclass");
// Length and text are both set by the call, and the caller then frees the text as a block of its
// own.
static_assert(std::is_same<decltype(&dictobj_jsonfromstring), t_kernel_err (*)(long *, char **, const char *)>::value,
              "dictobj_jsonfromstring");
// The last three arguments carry the answer: the dictionary that holds the key, the key itself and
// an index. They are passed by address because the single result is already taken by the status.
static_assert(
    std::is_same<decltype(&dictobj_key_parse), t_kernel_err (*)(t_dictobj *, t_dictionary *, const t_atom *, long,
                                                                t_dictionary **, t_symbol **, t_atom_long *)>::value,
    "dictobj_key_parse");
static_assert(std::is_same<decltype(&dictobj_modify), void (*)(t_dictobj *, t_dictionary *)>::value, "dictobj_modify");
static_assert(std::is_same<decltype(&dictobj_namefromptr), t_symbol *(*)(t_dictionary *)>::value,
              "dictobj_namefromptr");
// Symbol, count and atoms are the same three arguments that a typed message carries, and the atoms
// are not const.
static_assert(std::is_same<decltype(&dictobj_new), t_dictobj *(*)(t_symbol *, long, t_atom *)>::value, "dictobj_new");
static_assert(std::is_same<decltype(&dictobj_outlet_atoms), void (*)(t_outlet *, long, t_atom *)>::value,
              "dictobj_outlet_atoms");
// The prefix symbol goes between the outlet and the count, and the rest matches
// dictobj_outlet_atoms.
static_assert(
    std::is_same<decltype(&dictobj_outlet_atoms_prefix), void (*)(t_outlet *, t_symbol *, long, t_atom *)>::value,
    "dictobj_outlet_atoms_prefix");
// The name is passed by address, so the call can read a name from the variable and also store one
// there.
static_assert(std::is_same<decltype(&dictobj_register), t_dictionary *(*)(t_dictionary *, t_symbol **)>::value,
              "dictobj_register");
static_assert(std::is_same<decltype(&dictobj_release), t_kernel_err (*)(t_dictionary *)>::value, "dictobj_release");
// The second parameter is a void pointer, so the compiler accepts any object pointer for it.
static_assert(std::is_same<decltype(&dictobj_setname), t_kernel_err (*)(t_dictobj *, void *, long, t_atom *)>::value,
              "dictobj_setname");
static_assert(std::is_same<decltype(&dictobj_unregister), t_kernel_err (*)(t_dictionary *)>::value,
              "dictobj_unregister");
// Both dictionaries have one type, so a call that exchanges them compiles. The order of the
// arguments has to be kept by the caller.
static_assert(std::is_same<decltype(&dictobj_validate), long (*)(t_dictionary *, t_dictionary *)>::value,
              "dictobj_validate");
// The text pointer and the first t_ptr_int are passed by address, so the call can move them on and
// a loop can read atom after atom. The second t_ptr_int comes by value and stays as the caller set
// it.
static_assert(
    std::is_same<decltype(&readatom), long (*)(char *, const char **, t_ptr_int *, t_ptr_int, t_atom *)>::value,
    "readatom");
// Only the trailing long differs from readatom. A flag added to readatom itself would break
// plug-ins built against the shorter list, which is why both types are fixed.
static_assert(std::is_same<decltype(&readatom_flags),
                           long (*)(char *, const char **, t_ptr_int *, t_ptr_int, t_atom *, long)>::value,
              "readatom_flags");
