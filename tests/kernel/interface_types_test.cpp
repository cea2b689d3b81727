// Function types of the kernel's exported families: atoms, symbols, classes,
// objects, attributes, inlets and outlets, lists, hash tables, threads and
// critical regions.
// The exported functions keep the widths of their arguments and results:
// a plug-in built against the interface reads a 64-bit long result, and a
// count typed short or long stays that.
#include <type_traits>

#include "vyl/vyl.h"

// The format checks of the posting functions belong to their declarations,
// not to the function types compared here.
#pragma GCC diagnostic ignored "-Wignored-attributes"

static_assert(std::is_same<decltype(&atom_alloc), t_kernel_err (*)(long *, t_atom **, char *)>::value, "atom_alloc");
// Compared with atom_alloc, this type has one more long in front, passed by value, ahead of the
// long *. Without it the pointers would each move up one position, and a plug-in already built
// would hand over a number where an address is read. std::is_same wants the whole type to agree:
// result, number of parameters, order and qualifiers, with no allowance for types that merely
// convert into one another.
static_assert(std::is_same<decltype(&atom_alloc_array), t_kernel_err (*)(long, long *, t_atom **, char *)>::value,
              "atom_alloc_array");
// decltype looks at &atom_arg_getdouble without evaluating it, so the check needs a declaration
// from the header and no definition to link against. A false comparison stops the build, not a
// running program. An undeclared name, or one overloaded so that & is ambiguous, is an error
// before is_same gives any answer.
static_assert(
    std::is_same<decltype(&atom_arg_getdouble), t_kernel_err (*)(double *, long, long, const t_atom *)>::value,
    "atom_arg_getdouble");
// The out pointer is float * here and double * in atom_arg_getdouble. They can't stand in for each
// other: a float has 4 bytes and a double 8, so a callee storing a double through this pointer
// would overwrite the 4 bytes behind the caller's variable.
static_assert(std::is_same<decltype(&atom_arg_getfloat), t_kernel_err (*)(float *, long, long, const t_atom *)>::value,
              "atom_arg_getfloat");
// The two plain longs in the middle have the same type, and parameter names are no part of a
// function type. Swapping them in the header would leave this assertion true while every caller
// passed its values the wrong way round, so their order has to be kept by hand.
static_assert(
    std::is_same<decltype(&atom_arg_getlong), t_kernel_err (*)(t_atom_long *, long, long, const t_atom *)>::value,
    "atom_arg_getlong");
// The result goes out through a t_symbol **, the address of the caller's own symbol pointer, while
// the atoms come in as const. If the header lost that const, callers would still compile, yet the
// type would differ and the check would fail.
static_assert(
    std::is_same<decltype(&atom_arg_getsym), t_kernel_err (*)(t_symbol **, long, long, const t_atom *)>::value,
    "atom_arg_getsym");
// The const tells these two pointers apart. With the parameters reversed the type would read
// (t_atom *, const t_atom *), which is_same treats as different, so here the order is covered by
// the check, unlike a pair of equal longs.
static_assert(std::is_same<decltype(&atom_dynamic_end), void (*)(const t_atom *, t_atom *)>::value, "atom_dynamic_end");
// Read t_atom *(*)(...) from the inside: the star in parentheses makes it a pointer to a function,
// and the star before them belongs to the result, a t_atom *. The result is not const although the
// atoms passed in are, so a caller may write through what it gets back.
static_assert(std::is_same<decltype(&atom_dynamic_start), t_atom *(*)(const t_atom *, long, long)>::value,
              "atom_dynamic_start");
// The answer is a long, not a bool. On x86-64 a bool result defines just the low byte of the
// register, so a plug-in built to read a long would pick up leftover bits above it and could take
// a false answer for a true one.
static_assert(std::is_same<decltype(&atom_equal), long (*)(const t_atom *, const t_atom *)>::value, "atom_equal");
static_assert(
    std::is_same<decltype(&atom_getatom_array), t_kernel_err (*)(long, const t_atom *, long, t_atom *)>::value,
    "atom_getatom_array");
// unsigned char, char and signed char are three separate types in C++, even where two of them
// behave alike. Writing plain char * in the header would fail here on each platform, whatever the
// signedness of char is there.
static_assert(
    std::is_same<decltype(&atom_getchar_array), t_kernel_err (*)(long, const t_atom *, long, unsigned char *)>::value,
    "atom_getchar_array");
static_assert(std::is_same<decltype(&atom_getcharfix), long (*)(const t_atom *)>::value, "atom_getcharfix");
static_assert(
    std::is_same<decltype(&atom_getdouble_array), t_kernel_err (*)(long, const t_atom *, long, double *)>::value,
    "atom_getdouble_array");
// The single-value getter returns t_atom_float, while the array getter below fills a buffer of
// plain float. When t_atom_float is wider than float, the array form rounds: 16777217 needs 25
// bits and becomes 16777216 in a 24-bit float significand.
static_assert(std::is_same<decltype(&atom_getfloat), t_atom_float (*)(const t_atom *)>::value, "atom_getfloat");
static_assert(
    std::is_same<decltype(&atom_getfloat_array), t_kernel_err (*)(long, const t_atom *, long, float *)>::value,
    "atom_getfloat_array");
// The ellipsis is part of the type, so a version with a fixed parameter list would not match. What
// a caller passes in its place is outside the type: a float arrives as double, a short or char as
// int, and nothing in this assertion ties those arguments to the format string.
static_assert(std::is_same<decltype(&atom_getformat), t_kernel_err (*)(long, t_atom *, const char *, ...)>::value,
              "atom_getformat");
// A typedef is no type of its own, so is_same compares what t_atom_long stands for. Both sides use
// the header's typedef and change together if it is redefined. This line therefore fixes that the
// function uses t_atom_long, not how wide t_atom_long is.
static_assert(std::is_same<decltype(&atom_getlong), t_atom_long (*)(const t_atom *)>::value, "atom_getlong");
static_assert(
    std::is_same<decltype(&atom_getlong_array), t_kernel_err (*)(long, const t_atom *, long, t_atom_long *)>::value,
    "atom_getlong_array");
// One object comes back as void *, which C++ does not convert to another pointer type without a
// cast, while atom_getobj_array fills an array of t_object *. Making the two agree in either
// direction would be a change that plug-in source code notices.
static_assert(std::is_same<decltype(&atom_getobj), void *(*)(const t_atom *)>::value, "atom_getobj");
static_assert(
    std::is_same<decltype(&atom_getobj_array), t_kernel_err (*)(long, const t_atom *, long, t_object **)>::value,
    "atom_getobj_array");
static_assert(std::is_same<decltype(&atom_getsym), t_symbol *(*)(const t_atom *)>::value, "atom_getsym");
static_assert(
    std::is_same<decltype(&atom_getsym_array), t_kernel_err (*)(long, const t_atom *, long, t_symbol **)>::value,
    "atom_getsym_array");
// Here the long * and char ** are outputs of the call: the function can set the caller's long and
// the caller's char pointer. The trailing long goes by value. The type doesn't say who owns the
// text, so that has to be learned from the function's own definition.
static_assert(
    std::is_same<decltype(&atom_gettext), t_kernel_err (*)(long, const t_atom *, long *, char **, long)>::value,
    "atom_gettext");
// This is the atom_gettext type with one more long at the end. A separate function keeps the
// five-parameter form intact: had the parameter been added to atom_gettext itself, plug-ins
// already built would call it without setting the sixth argument, and the callee would read
// whatever was left there.
static_assert(std::is_same<decltype(&atom_gettext_precision),
                           t_kernel_err (*)(long, const t_atom *, long *, char **, long, long)>::value,
              "atom_gettext_precision");
static_assert(std::is_same<decltype(&atom_gettype), long (*)(const t_atom *)>::value, "atom_gettype");
// The const has moved to the second pointer: the first t_atom * is written and the second is read.
// Both point to atoms, so const is the one thing in this type that separates destination from
// source, and atom_getatom_array has the two the other way round.
static_assert(
    std::is_same<decltype(&atom_setatom_array), t_kernel_err (*)(long, t_atom *, long, const t_atom *)>::value,
    "atom_setatom_array");
static_assert(
    std::is_same<decltype(&atom_setattrval), t_kernel_err (*)(long *, t_atom **, t_symbol *, t_object *)>::value,
    "atom_setattrval");
// The keyword struct names the tag directly, so this compiles whether or not the header defines
// the contents of binbuf. Comparing pointer types needs no complete type. The same spelling is
// used for struct dictionary.
static_assert(std::is_same<decltype(&atom_setbinbuf), t_kernel_err (*)(long *, t_atom **, struct binbuf *)>::value,
              "atom_setbinbuf");
static_assert(
    std::is_same<decltype(&atom_setchar_array), t_kernel_err (*)(long, t_atom *, long, const unsigned char *)>::value,
    "atom_setchar_array");
static_assert(
    std::is_same<decltype(&atom_setdouble_array), t_kernel_err (*)(long, t_atom *, long, const double *)>::value,
    "atom_setdouble_array");
// The value is a double, not a t_atom_float or a float. In a register the two formats differ: the
// float 1.0 has the bits 0x3F800000, and a callee reading them as a double with a zero upper half
// would see about 5.3e-315 instead of 1.
static_assert(std::is_same<decltype(&atom_setfloat), t_kernel_err (*)(t_atom *, double)>::value, "atom_setfloat");
static_assert(
    std::is_same<decltype(&atom_setfloat_array), t_kernel_err (*)(long, t_atom *, long, const float *)>::value,
    "atom_setfloat_array");
// The long * and t_atom ** let the function replace the caller's count and array pointer.
// atom_getformat takes the plain long and t_atom * instead, so the two formatted calls differ by
// one level of indirection and are easily confused when a declaration is copied.
static_assert(std::is_same<decltype(&atom_setformat), t_kernel_err (*)(long *, t_atom **, const char *, ...)>::value,
              "atom_setformat");
static_assert(std::is_same<decltype(&atom_setlong), t_kernel_err (*)(t_atom *, t_atom_long)>::value, "atom_setlong");
static_assert(
    std::is_same<decltype(&atom_setlong_array), t_kernel_err (*)(long, t_atom *, long, const t_atom_long *)>::value,
    "atom_setlong_array");
static_assert(std::is_same<decltype(&atom_setobj), t_kernel_err (*)(t_atom *, void *)>::value, "atom_setobj");
// t_object *const * means that the array's entries, the pointers, are not changed through this
// parameter, while the objects they point to stay writable. A plain t_object ** converts to it
// without a cast. It would not convert to const t_object **, so the position of const decides
// whether ordinary callers compile.
static_assert(
    std::is_same<decltype(&atom_setobj_array), t_kernel_err (*)(long, t_atom *, long, t_object *const *)>::value,
    "atom_setobj_array");
static_assert(std::is_same<decltype(&atom_setobjval), t_kernel_err (*)(long *, t_atom **, t_object *)>::value,
              "atom_setobjval");
static_assert(std::is_same<decltype(&atom_setparse), t_kernel_err (*)(long *, t_atom **, const char *)>::value,
              "atom_setparse");
static_assert(std::is_same<decltype(&atom_setsym), t_kernel_err (*)(t_atom *, t_symbol *)>::value, "atom_setsym");
static_assert(
    std::is_same<decltype(&atom_setsym_array), t_kernel_err (*)(long, t_atom *, long, t_symbol *const *)>::value,
    "atom_setsym_array");
// The text comes back as const char *. Dropping the const would break no caller's source, but it
// would allow writing into the returned text, and the comparison fails on it because qualifiers
// behind a pointer belong to the type.
static_assert(std::is_same<decltype(&atom_string), const char *(*)(const t_atom *)>::value, "atom_string");
static_assert(std::is_same<decltype(&atoms_to_jrgba), t_kernel_err (*)(long, t_atom *, t_jrgba *)>::value,
              "atoms_to_jrgba");
// The middle parameter is a short, so the call converts a larger number before the callee sees it:
// 70000 arrives as 70000 - 65536 = 4464, and 40000 as 40000 - 65536 = -25536. Callers holding a
// count in a long must stay at or below 32767 for this function.
static_assert(std::is_same<decltype(&atoms_totext), void (*)(char *, short, const t_atom *)>::value, "atoms_totext");
// Two longs are followed by two doubles. Under the System V x86-64 convention these go into
// different register sets, so a declaration with the longs and doubles interleaved differently
// could even run by accident there. It would still be another type and fail here, which matters
// for platforms that number argument slots in one sequence.
static_assert(std::is_same<decltype(&attr_addfilter_clip), t_kernel_err (*)(void *, long, long, double, double)>::value,
              "attr_addfilter_clip");
// The third double is the sole difference from attr_addfilter_clip. An older caller of a
// two-double version would leave that floating-point register unset, so the extra argument lives
// in a function of its own. The addfilterget and addfilterset pairs below repeat the same split.
static_assert(std::is_same<decltype(&attr_addfilter_clip_scale),
                           t_kernel_err (*)(void *, long, long, double, double, double)>::value,
              "attr_addfilter_clip_scale");
static_assert(
    std::is_same<decltype(&attr_addfilterget_clip), t_kernel_err (*)(void *, long, long, double, double)>::value,
    "attr_addfilterget_clip");
static_assert(std::is_same<decltype(&attr_addfilterget_clip_scale),
                           t_kernel_err (*)(void *, long, long, double, double, double)>::value,
              "attr_addfilterget_clip_scale");
// method is the header's function pointer type and is passed by value, with no further star. Since
// both sides of the comparison use the same name, a change to the signature behind method passes
// unnoticed here and has to be judged against every callback that is cast to it.
static_assert(std::is_same<decltype(&attr_addfilterget_proc), t_kernel_err (*)(void *, method)>::value,
              "attr_addfilterget_proc");
static_assert(
    std::is_same<decltype(&attr_addfilterset_clip), t_kernel_err (*)(void *, long, long, double, double)>::value,
    "attr_addfilterset_clip");
static_assert(std::is_same<decltype(&attr_addfilterset_clip_scale),
                           t_kernel_err (*)(void *, long, long, double, double, double)>::value,
              "attr_addfilterset_clip_scale");
static_assert(std::is_same<decltype(&attr_addfilterset_proc), t_kernel_err (*)(void *, method)>::value,
              "attr_addfilterset_proc");
// The count in front of the atoms is a short in the three attr_args functions, while
// attr_typedfun_set and the attribute constructors use long. A helper that forwards from one group
// to the other converts between the two, and going from long to short loses anything above 32767.
static_assert(std::is_same<decltype(&attr_args_dictionary), void (*)(struct dictionary *, short, t_atom *)>::value,
              "attr_args_dictionary");
// The count goes in as a short but the answer is a long. The two widths are independent parts of
// the type, so aligning them in either direction makes this check fail.
static_assert(std::is_same<decltype(&attr_args_offset), long (*)(short, t_atom *)>::value, "attr_args_offset");
static_assert(std::is_same<decltype(&attr_args_process), void (*)(void *, short, t_atom *)>::value,
              "attr_args_process");
static_assert(std::is_same<decltype(&attr_dictionary_check), t_kernel_err (*)(void *, struct dictionary *)>::value,
              "attr_dictionary_check");
static_assert(std::is_same<decltype(&attr_dictionary_process), void (*)(void *, struct dictionary *)>::value,
              "attr_dictionary_process");
// In C++ (void) and () name the same type, so this comparison cannot tell which of them the header
// uses. The difference matters when a header is read as C before C23, where empty parentheses
// leave the arguments unchecked.
static_assert(std::is_same<decltype(&attr_filter_clip_new), t_object *(*)(void)>::value, "attr_filter_clip_new");
static_assert(std::is_same<decltype(&attr_filter_proc_new), t_object *(*)(method)>::value, "attr_filter_proc_new");
// This constructor has eight parameters. On System V x86-64 six integer or pointer arguments
// travel in registers, so the last two longs are passed on the stack. Changing the number or order
// of the earlier parameters would move the border and break callers that were not rebuilt.
static_assert(std::is_same<decltype(&attr_offset_array_new),
                           t_object *(*)(const char *, t_symbol *, long, long, method, method, long, long)>::value,
              "attr_offset_array_new");
// Beside attr_offset_array_new this lacks a long before the two methods and another at the end:
// six parameters against eight. The two constructors must not be exchanged by a cast, because from
// the fourth position on a number would be read as a function pointer or the other way round.
static_assert(std::is_same<decltype(&attr_offset_new),
                           t_object *(*)(const char *, t_symbol *, long, method, method, long)>::value,
              "attr_offset_new");
// This has the usual layout of an attribute setter: two object pointers, then a long and the
// atoms. The two t_object * parameters have one type, so their order is not something this check
// can confirm.
static_assert(
    std::is_same<decltype(&attr_typedfun_set), t_kernel_err (*)(t_object *, t_object *, long, t_atom *)>::value,
    "attr_typedfun_set");
static_assert(
    std::is_same<decltype(&attribute_new), t_object *(*)(const char *, t_symbol *, long, method, method)>::value,
    "attribute_new");
static_assert(
    std::is_same<decltype(&attribute_new_atoms), t_object *(*)(const char *, t_symbol *, long, long, t_atom *)>::value,
    "attribute_new_atoms");
// The constructors from here on start with the same three parameters, a const char *, a t_symbol *
// and a long, and differ in what follows. That common start makes it easy to paste the wrong tail
// into a declaration, and the tail is what these assertions tell apart.
static_assert(std::is_same<decltype(&attribute_new_attrval),
                           t_object *(*)(const char *, t_symbol *, long, t_symbol *, t_object *)>::value,
              "attribute_new_attrval");
static_assert(std::is_same<decltype(&attribute_new_binbuf),
                           t_object *(*)(const char *, t_symbol *, long, struct binbuf *)>::value,
              "attribute_new_binbuf");
// The fixed part ends with the format string, since C++ allows nothing after the ellipsis.
// attribute_new_parse has the same fixed part without the ellipsis, so the two types look alike at
// a glance but are not interchangeable: some conventions, such as the one for Apple's arm64, pass
// variadic arguments differently from named ones.
static_assert(std::is_same<decltype(&attribute_new_format),
                           t_object *(*)(const char *, t_symbol *, long, const char *, ...)>::value,
              "attribute_new_format");
static_assert(
    std::is_same<decltype(&attribute_new_objval), t_object *(*)(const char *, t_symbol *, long, t_object *)>::value,
    "attribute_new_objval");
static_assert(
    std::is_same<decltype(&attribute_new_parse), t_object *(*)(const char *, t_symbol *, long, const char *)>::value,
    "attribute_new_parse");
// bangout, floatout, intout and listout share the type t_outlet *(*)(void *). An assertion that
// named the wrong one of them in decltype would still hold, so the function name and the message
// string have to be changed together when a line is copied. Nothing compares the string with the
// function.
static_assert(std::is_same<decltype(&bangout), t_outlet *(*)(void *)>::value, "bangout");
static_assert(std::is_same<decltype(&class_addadornment), t_kernel_err (*)(t_class *, t_object *)>::value,
              "class_addadornment");
// The type equals that of class_addadornment, a class and an object giving a t_kernel_err. Such
// checks confirm the call's form and nothing about which kind of t_object the function expects.
static_assert(std::is_same<decltype(&class_addattr), t_kernel_err (*)(t_class *, t_object *)>::value, "class_addattr");
static_assert(std::is_same<decltype(&class_addattr_atoms),
                           t_kernel_err (*)(t_class *, const char *, t_symbol *, long, long, t_atom *)>::value,
              "class_addattr_atoms");
static_assert(std::is_same<decltype(&class_addattr_format),
                           t_kernel_err (*)(t_class *, const char *, t_symbol *, long, const char *, ...)>::value,
              "class_addattr_format");
static_assert(std::is_same<decltype(&class_addattr_parse),
                           t_kernel_err (*)(t_class *, const char *, t_symbol *, long, const char *)>::value,
              "class_addattr_parse");
// Three method parameters stand in a row. C++ would accept them in any order, both in this
// comparison and at the call, so the assertion guards their number but leaves the role of each to
// the function's definition.
static_assert(
    std::is_same<decltype(&class_addcommand), t_kernel_err (*)(t_class *, method, method, method, const char *)>::value,
    "class_addcommand");
// The function pointer comes before the name, and the ellipsis after it. Extra arguments get the
// default promotions: a short or an enum constant is passed as an int, so the callee has to fetch
// it as an int and not as a long, of which the upper half would be undefined on a 64-bit system.
static_assert(std::is_same<decltype(&class_addmethod), t_kernel_err (*)(t_class *, method, const char *, ...)>::value,
              "class_addmethod");
static_assert(
    std::is_same<decltype(&class_addtypedwrapper), t_kernel_err (*)(t_class *, method, const char *, ...)>::value,
    "class_addtypedwrapper");
static_assert(std::is_same<decltype(&class_adornment_get), t_object *(*)(t_class *, t_symbol *)>::value,
              "class_adornment_get");
static_assert(std::is_same<decltype(&class_alias), t_kernel_err (*)(t_class *, t_symbol *)>::value, "class_alias");
static_assert(std::is_same<decltype(&class_attr_addattr), t_kernel_err (*)(t_class *, t_symbol *, t_object *)>::value,
              "class_attr_addattr");
// The two const char * parameters in a row have one type and can be swapped without a diagnostic.
// With them the list grows to seven entries, one more than in class_addattr_atoms, and on System V
// x86-64 the final t_atom * moves from a register to the stack.
static_assert(
    std::is_same<decltype(&class_attr_addattr_atoms),
                 t_kernel_err (*)(t_class *, const char *, const char *, t_symbol *, long, long, t_atom *)>::value,
    "class_attr_addattr_atoms");
static_assert(
    std::is_same<decltype(&class_attr_addattr_format),
                 t_kernel_err (*)(t_class *, const char *, const char *, t_symbol *, long, const char *, ...)>::value,
    "class_attr_addattr_format");
// Without the ellipsis the call takes exactly six arguments and the last is a finished string.
// class_attr_addattr_format differs by the ellipsis alone, so a percent sign is something to mind
// in one function's text and has no arguments to draw on in the other.
static_assert(
    std::is_same<decltype(&class_attr_addattr_parse),
                 t_kernel_err (*)(t_class *, const char *, const char *, t_symbol *, long, const char *)>::value,
    "class_attr_addattr_parse");
static_assert(std::is_same<decltype(&class_attr_attr_get), t_object *(*)(t_class *, t_symbol *, t_symbol *)>::value,
              "class_attr_attr_get");
// The getter takes long * and t_atom **, so it can hand back a count and a pointer. The setter
// that follows takes long and t_atom *. Each differs by one star in two places, and a mix-up
// through a cast would make the callee treat a small number as an address.
static_assert(std::is_same<decltype(&class_attr_attr_getvalueof),
                           t_kernel_err (*)(t_class *, t_symbol *, t_symbol *, long *, t_atom **)>::value,
              "class_attr_attr_getvalueof");
static_assert(std::is_same<decltype(&class_attr_attr_setvalueof),
                           t_kernel_err (*)(t_class *, t_symbol *, t_symbol *, long, t_atom *)>::value,
              "class_attr_attr_setvalueof");
static_assert(std::is_same<decltype(&class_attr_get), t_object *(*)(t_class *, t_symbol *)>::value, "class_attr_get");
// The result is itself a function pointer, returned by value as method, and two further outputs go
// through void ** and long *. To call the result, it must be converted back to the signature the
// function really has, because method alone doesn't describe its arguments.
static_assert(std::is_same<decltype(&class_attr_method), method (*)(t_class *, t_symbol *, void **, long *)>::value,
              "class_attr_method");
static_assert(std::is_same<decltype(&class_buildprototype), void (*)(t_class *)>::value, "class_buildprototype");
static_assert(std::is_same<decltype(&class_clonable), long (*)(t_class *)>::value, "class_clonable");
// The star before the parentheses belongs to struct dictionary *, the result. class_buildprototype
// above returns void with the same parameter, so a caller that wants the dictionary pointer gets
// it from this function and not from that one.
static_assert(std::is_same<decltype(&class_cloneprototype), struct dictionary *(*)(t_class *)>::value,
              "class_cloneprototype");
// All four parameters are t_symbol *, so neither this check nor the compiler can detect two of
// them exchanged at a call. Reordering them in the header would silently change the meaning of
// every existing call.
static_assert(
    std::is_same<decltype(&class_copy), t_kernel_err (*)(t_symbol *, t_symbol *, t_symbol *, t_symbol *)>::value,
    "class_copy");
static_assert(std::is_same<decltype(&class_dumpout_wrap), t_kernel_err (*)(t_class *)>::value, "class_dumpout_wrap");
static_assert(std::is_same<decltype(&class_extra_lookup), t_object *(*)(t_class *, t_symbol *)>::value,
              "class_extra_lookup");
static_assert(std::is_same<decltype(&class_extra_store), t_kernel_err (*)(t_class *, t_symbol *, t_object *)>::value,
              "class_extra_store");
// The extra parameter compared with class_extra_store is a long, whereas hashtab_storeflags ends
// in t_atom_long. On a platform where those two have different widths the value is converted when
// it is passed from one to the other.
static_assert(
    std::is_same<decltype(&class_extra_storeflags), t_kernel_err (*)(t_class *, t_symbol *, t_object *, long)>::value,
    "class_extra_storeflags");
static_assert(std::is_same<decltype(&class_findbyname), t_class *(*)(t_symbol *, t_symbol *)>::value,
              "class_findbyname");
static_assert(std::is_same<decltype(&class_findbyname_casefree), t_class *(*)(t_symbol *, t_symbol *)>::value,
              "class_findbyname_casefree");
static_assert(std::is_same<decltype(&class_free), t_kernel_err (*)(t_class *)>::value, "class_free");
static_assert(std::is_same<decltype(&class_getifloaded), t_class *(*)(t_symbol *, t_symbol *)>::value,
              "class_getifloaded");
static_assert(std::is_same<decltype(&class_getifloaded_casefree), t_class *(*)(t_symbol *, t_symbol *)>::value,
              "class_getifloaded_casefree");
static_assert(std::is_same<decltype(&class_getmethod_object), t_method_object *(*)(t_class *, t_symbol *)>::value,
              "class_getmethod_object");
// The result is a short, and class_setpath below takes a short as well, so a value read here fits
// there. Widening this result to long would go wrong with an old implementation, since the bits
// above the low 16 of the return register are not defined for a short.
static_assert(std::is_same<decltype(&class_getpath), short (*)(t_class *)>::value, "class_getpath");
static_assert(std::is_same<decltype(&class_is_box), long (*)(t_class *)>::value, "class_is_box");
static_assert(std::is_same<decltype(&class_is_ui), long (*)(t_class *)>::value, "class_is_ui");
static_assert(std::is_same<decltype(&class_mess), t_messlist *(*)(t_class *, t_symbol *)>::value, "class_mess");
static_assert(std::is_same<decltype(&class_method), method (*)(t_class *, t_symbol *)>::value, "class_method");
static_assert(std::is_same<decltype(&class_nameget), t_symbol *(*)(t_class *)>::value, "class_nameget");
static_assert(std::is_same<decltype(&class_namespace), t_symbol *(*)(t_class *)>::value, "class_namespace");
// The result is a t_hashtab *, while class_namespace, despite the similar name, returns a t_symbol
// *. The two also differ in what they accept, a symbol here and a class there.
static_assert(std::is_same<decltype(&class_namespace_fromsym), t_hashtab *(*)(t_symbol *)>::value,
              "class_namespace_fromsym");
// A t_symbol *** is the address of the caller's t_symbol ** variable, so the function can make
// that variable point to an array of symbol pointers. The count goes out through t_atom_long *:
// the caller's variable must be of just that width, or the write touches neighbouring bytes or
// leaves part of the variable unset.
static_assert(std::is_same<decltype(&class_namespace_getclassnames),
                           t_kernel_err (*)(t_symbol *, t_atom_long *, t_symbol ***)>::value,
              "class_namespace_getclassnames");
// The named parameters mix long and short: a long in fourth place and a short just before the
// ellipsis. Named arguments are converted to the declared type, but whatever follows the short is
// passed with default promotions, so a literal 0 goes as an int. Where a pointer is expected
// there, it has to be written as a pointer.
static_assert(
    std::is_same<decltype(&class_new), t_class *(*)(const char *, method, method, long, method, short, ...)>::value,
    "class_new");
static_assert(std::is_same<decltype(&class_noinlet), void (*)(t_legacy_class)>::value, "class_noinlet");
// The getter returns long and class_obexoffset_set takes long, so an offset passes between them
// without loss. Narrowing one side alone would truncate the value on the way, and these two checks
// make such a change visible on either side.
static_assert(std::is_same<decltype(&class_obexoffset_get), long (*)(t_class *)>::value, "class_obexoffset_get");
static_assert(std::is_same<decltype(&class_obexoffset_set), void (*)(t_class *, long)>::value, "class_obexoffset_set");
static_assert(std::is_same<decltype(&class_parameter_init), t_kernel_err (*)(t_class *)>::value,
              "class_parameter_init");
static_assert(std::is_same<decltype(&class_register), t_kernel_err (*)(t_symbol *, t_class *)>::value,
              "class_register");
// This function takes plain C strings, while most of its neighbours work on a t_class * or
// t_symbol *. Both parameters are const char *, so exchanging them is a mistake the compiler won't
// report.
static_assert(std::is_same<decltype(&class_setname), void (*)(const char *, const char *)>::value, "class_setname");
static_assert(std::is_same<decltype(&class_setpath), t_kernel_err (*)(t_class *, short)>::value, "class_setpath");
static_assert(
    std::is_same<decltype(&class_sticky), t_kernel_err (*)(t_class *, t_symbol *, t_symbol *, t_object *)>::value,
    "class_sticky");
static_assert(std::is_same<decltype(&class_sticky_clear), t_kernel_err (*)(t_class *, t_symbol *, t_symbol *)>::value,
              "class_sticky_clear");
static_assert(std::is_same<decltype(&class_subclass), t_kernel_err (*)(t_class *, t_class *)>::value, "class_subclass");
// After the class everything is variadic, which means that no argument beyond the first is
// converted or checked. On a 64-bit system a literal 0 passed for a pointer fills 4 of 8 bytes
// reliably, so null has to be written with a pointer type.
static_assert(std::is_same<decltype(&class_super_construct), t_object *(*)(t_class *, ...)>::value,
              "class_super_construct");
// This form spells out eight void * after the class where class_super_construct has an ellipsis. A
// fixed list tells the compiler to pass full pointer-sized values for all nine arguments. Callers
// reaching it directly must supply all eight, and an integer needs a conversion to void * first.
static_assert(
    std::is_same<decltype(&class_super_construct_imp),
                 t_object *(*)(t_class *, void *, void *, void *, void *, void *, void *, void *, void *)>::value,
    "class_super_construct_imp");
static_assert(
    std::is_same<decltype(&class_time_addattr), t_kernel_err (*)(t_class *, const char *, const char *, long)>::value,
    "class_time_addattr");
static_assert(std::is_same<decltype(&class_typedwrapper_get), t_messlist *(*)(t_class *, t_symbol *)>::value,
              "class_typedwrapper_get");
static_assert(std::is_same<decltype(&copyatoms), t_kernel_err (*)(long, const t_atom *, long *, t_atom **)>::value,
              "copyatoms");
// Entering and leaving return a long, but critical_free and critical_new return void, so creation
// offers no status through its result. critical_new takes a t_critical * and can write the handle
// into the caller's variable. The others take the handle by value.
static_assert(std::is_same<decltype(&critical_enter), long (*)(t_critical)>::value, "critical_enter");
static_assert(std::is_same<decltype(&critical_exit), long (*)(t_critical)>::value, "critical_exit");
static_assert(std::is_same<decltype(&critical_free), void (*)(t_critical)>::value, "critical_free");
static_assert(std::is_same<decltype(&critical_new), void (*)(t_critical *)>::value, "critical_new");
// The attempt returns a short, unlike the long of critical_enter. Code that stores either function
// in one pointer type would read undefined upper bits of the register for this one, which is why
// the two are checked with their own result types.
static_assert(std::is_same<decltype(&critical_tryenter), short (*)(t_critical)>::value, "critical_tryenter");
// floatin and intin take a short after the object, in contrast to inlet_new, which takes a const
// char *. Since a short and a pointer don't convert into each other, confusing these calls is
// caught at compile time, apart from the literal 0, which is also a null pointer.
static_assert(std::is_same<decltype(&floatin), t_inlet *(*)(void *, short)>::value, "floatin");
static_assert(std::is_same<decltype(&floatout), t_outlet *(*)(void *)>::value, "floatout");
// The const char * lets callers pass string literals, which C++ refuses to convert to a plain char
// *. The symbol that comes back is not const, so the type doesn't prevent changes to it.
static_assert(std::is_same<decltype(&gensym), t_symbol *(*)(const char *)>::value, "gensym");
static_assert(std::is_same<decltype(&gensym_tr), t_symbol *(*)(const char *)>::value, "gensym_tr");
static_assert(std::is_same<decltype(&hashtab_chuck), t_kernel_err (*)(t_hashtab *)>::value, "hashtab_chuck");
// The key is a t_symbol *, not a C string, as in the other key-based hashtab functions here. A
// caller that holds text needs a symbol first, and gensym is the function in this list that turns
// a const char * into one.
static_assert(std::is_same<decltype(&hashtab_chuckkey), t_kernel_err (*)(t_hashtab *, t_symbol *)>::value,
              "hashtab_chuckkey");
static_assert(std::is_same<decltype(&hashtab_clear), t_kernel_err (*)(t_hashtab *)>::value, "hashtab_clear");
static_assert(std::is_same<decltype(&hashtab_delete), t_kernel_err (*)(t_hashtab *, t_symbol *)>::value,
              "hashtab_delete");
// The match goes out through void **, while the result is a t_kernel_err. linklist_findfirst has
// the same parameters after its container but returns t_atom_long, so generic code must not test
// both results in the same way.
static_assert(
    std::is_same<decltype(&hashtab_findfirst), t_kernel_err (*)(t_hashtab *, void **, t_cmpfn, void *)>::value,
    "hashtab_findfirst");
// The flags go in as t_atom_long and hashtab_getflags returns the same type, so a value can be
// read, altered and stored back without being cut. hashtab_keyflags and hashtab_getkeyflags keep
// the same agreement for one key.
static_assert(std::is_same<decltype(&hashtab_flags), void (*)(t_hashtab *, t_atom_long)>::value, "hashtab_flags");
static_assert(std::is_same<decltype(&hashtab_funall), t_kernel_err (*)(t_hashtab *, method, void *)>::value,
              "hashtab_funall");
static_assert(std::is_same<decltype(&hashtab_getflags), t_atom_long (*)(t_hashtab *)>::value, "hashtab_getflags");
static_assert(std::is_same<decltype(&hashtab_getkeyflags), t_atom_long (*)(t_hashtab *, t_symbol *)>::value,
              "hashtab_getkeyflags");
static_assert(
    std::is_same<decltype(&hashtab_getkeys), t_kernel_err (*)(t_hashtab *, t_atom_long *, t_symbol ***)>::value,
    "hashtab_getkeys");
static_assert(std::is_same<decltype(&hashtab_getsize), t_atom_long (*)(t_hashtab *)>::value, "hashtab_getsize");
static_assert(std::is_same<decltype(&hashtab_keyflags), t_kernel_err (*)(t_hashtab *, t_symbol *, t_atom_long)>::value,
              "hashtab_keyflags");
// The value comes back through t_object **, and the return type is kept for the status.
// hashtab_lookuplong and hashtab_lookupsym differ in the pointer type, which makes C++ reject the
// address of the wrong kind of variable. A cast to get past that would defeat the distinction.
static_assert(std::is_same<decltype(&hashtab_lookup), t_kernel_err (*)(t_hashtab *, t_symbol *, t_object **)>::value,
              "hashtab_lookup");
// This lookup hands out a t_hashtab_entry *, not the stored value. The caller therefore depends on
// the layout of that structure in the header, which no assertion in this list examines.
static_assert(
    std::is_same<decltype(&hashtab_lookupentry), t_kernel_err (*)(t_hashtab *, t_symbol *, t_hashtab_entry **)>::value,
    "hashtab_lookupentry");
// Two outputs follow the key: the object and its flags as t_atom_long *. hashtab_storeflags takes
// the matching pair by value, so the store and lookup forms mirror each other with one level of
// indirection more on the lookup side.
static_assert(std::is_same<decltype(&hashtab_lookupflags),
                           t_kernel_err (*)(t_hashtab *, t_symbol *, t_object **, t_atom_long *)>::value,
              "hashtab_lookupflags");
static_assert(
    std::is_same<decltype(&hashtab_lookuplong), t_kernel_err (*)(t_hashtab *, t_symbol *, t_atom_long *)>::value,
    "hashtab_lookuplong");
static_assert(std::is_same<decltype(&hashtab_lookupsym), t_kernel_err (*)(t_hashtab *, t_symbol *, t_symbol **)>::value,
              "hashtab_lookupsym");
// The variadic form needs two named arguments, the table and the symbol. The types of the rest
// reach neither the compiler's checks nor this comparison, so they must agree with the method that
// the symbol selects.
static_assert(std::is_same<decltype(&hashtab_methodall), t_kernel_err (*)(t_hashtab *, t_symbol *, ...)>::value,
              "hashtab_methodall");
// Seven void * follow the table and the symbol, nine parameters in all. linklist_methodall_imp has
// eight of them after its two leading parameters. The counts differ between these functions, so a
// parameter list copied from one to the other would fail the comparison.
static_assert(
    std::is_same<decltype(&hashtab_methodall_imp), t_kernel_err (*)(t_hashtab *, t_symbol *, void *, void *, void *,
                                                                    void *, void *, void *, void *)>::value,
    "hashtab_methodall_imp");
// The argument is a t_atom_long, while linklist_new takes none. In C++ a call without the argument
// is therefore an error unless the header gives a default, and a default argument would not show
// up in the function type.
static_assert(std::is_same<decltype(&hashtab_new), t_hashtab *(*)(t_atom_long)>::value, "hashtab_new");
static_assert(std::is_same<decltype(&hashtab_objfunall), t_kernel_err (*)(t_hashtab *, method, void *)>::value,
              "hashtab_objfunall");
static_assert(std::is_same<decltype(&hashtab_print), void (*)(t_hashtab *)>::value, "hashtab_print");
static_assert(std::is_same<decltype(&hashtab_readonly), void (*)(t_hashtab *, t_atom_long)>::value, "hashtab_readonly");
static_assert(std::is_same<decltype(&hashtab_store), t_kernel_err (*)(t_hashtab *, t_symbol *, t_object *)>::value,
              "hashtab_store");
// The type is the same as that of hashtab_store. The comparison cannot show what separates the two
// functions, so exchanging one for the other compiles and any difference in behaviour has to be
// looked up in their definitions.
static_assert(std::is_same<decltype(&hashtab_store_safe), t_kernel_err (*)(t_hashtab *, t_symbol *, t_object *)>::value,
              "hashtab_store_safe");
static_assert(std::is_same<decltype(&hashtab_storeflags),
                           t_kernel_err (*)(t_hashtab *, t_symbol *, t_object *, t_atom_long)>::value,
              "hashtab_storeflags");
static_assert(std::is_same<decltype(&hashtab_storelong), t_kernel_err (*)(t_hashtab *, t_symbol *, t_atom_long)>::value,
              "hashtab_storelong");
static_assert(std::is_same<decltype(&hashtab_storesym), t_kernel_err (*)(t_hashtab *, t_symbol *, t_symbol *)>::value,
              "hashtab_storesym");
// Two objects are followed by two symbols. Each pair is made of equal types, so a call can
// exchange the members of a pair unnoticed, but not an object with a symbol. inlet_insert_after
// appends a t_inlet * to this list.
static_assert(
    std::is_same<decltype(&inlet_append), t_inlet *(*)(t_object *, t_object *, t_symbol *, t_symbol *)>::value,
    "inlet_append");
static_assert(std::is_same<decltype(&inlet_count), long (*)(t_object *)>::value, "inlet_count");
static_assert(std::is_same<decltype(&inlet_delete), void (*)(t_inlet *)>::value, "inlet_delete");
static_assert(std::is_same<decltype(&inlet_insert_after),
                           t_inlet *(*)(t_object *, t_object *, t_symbol *, t_symbol *, t_inlet *)>::value,
              "inlet_insert_after");
static_assert(std::is_same<decltype(&inlet_new), t_inlet *(*)(void *, const char *)>::value, "inlet_new");
// The result is a t_object *, although the neighbouring inlet functions deal in t_inlet * and
// outlet_nth returns a t_outlet *. The difference is part of the interface: code that wants a
// t_inlet * from here has to cast.
static_assert(std::is_same<decltype(&inlet_nth), t_object *(*)(t_object *, long)>::value, "inlet_nth");
static_assert(std::is_same<decltype(&inlet_to), void (*)(t_inlet *, t_object *)>::value, "inlet_to");
static_assert(std::is_same<decltype(&intin), t_inlet *(*)(void *, short)>::value, "intin");
static_assert(std::is_same<decltype(&intout), t_outlet *(*)(void *)>::value, "intout");
// A list entry is passed as void *, so any object pointer is accepted without a cast, and the
// compiler has no means to tell a wrong kind of entry. The result is a t_atom_long and not a
// t_kernel_err, unlike hashtab_store.
static_assert(std::is_same<decltype(&linklist_append), t_atom_long (*)(t_linklist *, void *)>::value,
              "linklist_append");
static_assert(std::is_same<decltype(&linklist_chuck), void (*)(t_linklist *)>::value, "linklist_chuck");
// The index and the result both use t_atom_long. Where that is 64 bits wide, an int in between
// would lose the upper half: 4294967301 is 2^32 + 5 and would come out as index 5.
static_assert(std::is_same<decltype(&linklist_chuckindex), t_atom_long (*)(t_linklist *, t_atom_long)>::value,
              "linklist_chuckindex");
// Removing by object returns t_kernel_err, while removing by index or by t_llelem * returns
// t_atom_long. The distinction holds for the delete pair below as well, so a result test written
// for one form cannot simply be reused for the other.
static_assert(std::is_same<decltype(&linklist_chuckobject), t_kernel_err (*)(t_linklist *, void *)>::value,
              "linklist_chuckobject");
static_assert(std::is_same<decltype(&linklist_chuckptr), t_atom_long (*)(t_linklist *, t_llelem *)>::value,
              "linklist_chuckptr");
static_assert(std::is_same<decltype(&linklist_clear), void (*)(t_linklist *)>::value, "linklist_clear");
static_assert(std::is_same<decltype(&linklist_deleteindex), t_atom_long (*)(t_linklist *, t_atom_long)>::value,
              "linklist_deleteindex");
static_assert(std::is_same<decltype(&linklist_deleteobject), t_kernel_err (*)(t_linklist *, void *)>::value,
              "linklist_deleteobject");
// The second parameter is a t_linklist **, the address of a list pointer, and the result is void.
// Whatever the call produces has to reach the caller through that pointer, and the return value
// cannot report a failure.
static_assert(std::is_same<decltype(&linklist_findall), void (*)(t_linklist *, t_linklist **, t_cmpfn, void *)>::value,
              "linklist_findall");
static_assert(
    std::is_same<decltype(&linklist_findfirst), t_atom_long (*)(t_linklist *, void **, t_cmpfn, void *)>::value,
    "linklist_findfirst");
static_assert(std::is_same<decltype(&linklist_flags), void (*)(t_linklist *, t_atom_long)>::value, "linklist_flags");
// The method and the void * after it are handed over as a pair, which is the common way to give a
// callback its context. linklist_funall_break has an identical type, so the compiler will accept
// either where the other is meant.
static_assert(std::is_same<decltype(&linklist_funall), t_atom_long (*)(t_linklist *, method, void *)>::value,
              "linklist_funall");
static_assert(std::is_same<decltype(&linklist_funall_break), t_atom_long (*)(t_linklist *, method, void *)>::value,
              "linklist_funall_break");
// The index stands between the list and the callback, and the result is a void * rather than the
// t_atom_long of linklist_funall. A wrapper covering both has to keep the two results apart.
static_assert(std::is_same<decltype(&linklist_funindex), void *(*)(t_linklist *, t_atom_long, method, void *)>::value,
              "linklist_funindex");
static_assert(std::is_same<decltype(&linklist_getflags), t_atom_long (*)(t_linklist *)>::value, "linklist_getflags");
static_assert(std::is_same<decltype(&linklist_getindex), void *(*)(t_linklist *, t_atom_long)>::value,
              "linklist_getindex");
static_assert(std::is_same<decltype(&linklist_getsize), t_atom_long (*)(t_linklist *)>::value, "linklist_getsize");
static_assert(std::is_same<decltype(&linklist_insert_sorted), t_atom_long (*)(t_linklist *, void *, t_cmpfn)>::value,
              "linklist_insert_sorted");
// Both object parameters are void *, so the one to insert and the one to insert next to can be
// exchanged at a call without a complaint. The same type serves the before variant and the two
// move functions, four functions that this comparison cannot tell from one another.
static_assert(std::is_same<decltype(&linklist_insertafterobjptr), t_llelem *(*)(t_linklist *, void *, void *)>::value,
              "linklist_insertafterobjptr");
static_assert(std::is_same<decltype(&linklist_insertbeforeobjptr), t_llelem *(*)(t_linklist *, void *, void *)>::value,
              "linklist_insertbeforeobjptr");
// The value precedes the index here, while linklist_funindex and linklist_methodindex put the
// index right after the list. Turning the order round would produce a different type, so the check
// does protect it.
static_assert(std::is_same<decltype(&linklist_insertindex), t_atom_long (*)(t_linklist *, void *, t_atom_long)>::value,
              "linklist_insertindex");
// The object comes back as the result, and the void ** is a second output. linklist_next and
// linklist_prev take an additional void * between the two. The type of that pointer says nothing
// about whether an object or an element is meant.
static_assert(std::is_same<decltype(&linklist_last), void *(*)(t_linklist *, void **)>::value, "linklist_last");
static_assert(std::is_same<decltype(&linklist_makearray), t_atom_long (*)(t_linklist *, void **, t_atom_long)>::value,
              "linklist_makearray");
// The comparison function is spelled out with long and two void *, and not written as t_cmpfn.
// That makes this line independent of the typedef: if t_cmpfn changed, both sides of the checks
// that use it would move together, while this one would stay as it is.
static_assert(std::is_same<decltype(&linklist_match), long (*)(void *, void *)>::value, "linklist_match");
static_assert(std::is_same<decltype(&linklist_methodall), void (*)(t_linklist *, t_symbol *, ...)>::value,
              "linklist_methodall");
// Here eight void * follow the list and the symbol, so ten parameters are passed. With six integer
// registers on System V x86-64, the last four travel on the stack. One void * more or fewer would
// change what an older caller leaves there for the callee to find.
static_assert(std::is_same<decltype(&linklist_methodall_imp), void (*)(t_linklist *, t_symbol *, void *, void *, void *,
                                                                       void *, void *, void *, void *, void *)>::value,
              "linklist_methodall_imp");
static_assert(
    std::is_same<decltype(&linklist_methodindex), void *(*)(t_linklist *, t_atom_long, t_symbol *, ...)>::value,
    "linklist_methodindex");
// The index takes a place of its own ahead of the symbol, and seven void * follow instead of
// eight, which again gives ten parameters. The total is the same as in linklist_methodall_imp, but
// the positions differ.
static_assert(
    std::is_same<decltype(&linklist_methodindex_imp), void *(*)(t_linklist *, t_atom_long, t_symbol *, void *, void *,
                                                                void *, void *, void *, void *, void *)>::value,
    "linklist_methodindex_imp");
static_assert(std::is_same<decltype(&linklist_moveafterobjptr), t_llelem *(*)(t_linklist *, void *, void *)>::value,
              "linklist_moveafterobjptr");
static_assert(std::is_same<decltype(&linklist_movebeforeobjptr), t_llelem *(*)(t_linklist *, void *, void *)>::value,
              "linklist_movebeforeobjptr");
static_assert(std::is_same<decltype(&linklist_new), t_linklist *(*)(void)>::value, "linklist_new");
static_assert(std::is_same<decltype(&linklist_next), void *(*)(t_linklist *, void *, void **)>::value, "linklist_next");
static_assert(std::is_same<decltype(&linklist_objptr2index), t_atom_long (*)(t_linklist *, void *)>::value,
              "linklist_objptr2index");
static_assert(std::is_same<decltype(&linklist_prev), void *(*)(t_linklist *, void *, void **)>::value, "linklist_prev");
// Four parameters with four different roles end in a t_atom_long, and the result is void. A caller
// that wants to know whether entries went away has to compare linklist_getsize before and after
// the call.
static_assert(std::is_same<decltype(&linklist_prune), void (*)(t_linklist *, t_cmpfn, void *, t_atom_long)>::value,
              "linklist_prune");
static_assert(std::is_same<decltype(&linklist_readonly), void (*)(t_linklist *, t_atom_long)>::value,
              "linklist_readonly");
static_assert(std::is_same<decltype(&linklist_reverse), void (*)(t_linklist *)>::value, "linklist_reverse");
static_assert(std::is_same<decltype(&linklist_rotate), void (*)(t_linklist *, t_atom_long)>::value, "linklist_rotate");
static_assert(std::is_same<decltype(&linklist_shuffle), void (*)(t_linklist *)>::value, "linklist_shuffle");
static_assert(std::is_same<decltype(&linklist_sort), void (*)(t_linklist *, t_cmpfn)>::value, "linklist_sort");
static_assert(std::is_same<decltype(&linklist_substitute), void *(*)(t_linklist *, void *, void *)>::value,
              "linklist_substitute");
// Both positions are t_atom_long. linklist_substitute above is similar in shape but takes pointers
// and returns one, so an index passed there by mistake does not compile, except for a literal 0.
static_assert(std::is_same<decltype(&linklist_swap), void (*)(t_linklist *, t_atom_long, t_atom_long)>::value,
              "linklist_swap");
static_assert(std::is_same<decltype(&listout), t_outlet *(*)(void *)>::value, "listout");
static_assert(std::is_same<decltype(&object_addattr), t_kernel_err (*)(t_object *, t_object *)>::value,
              "object_addattr");
// Apart from the first parameter this equals class_addattr_atoms. t_class * and t_object * are
// unrelated pointer types for the compiler unless one is derived from the other, so giving a class
// to the object form or the reverse is rejected in C++.
static_assert(std::is_same<decltype(&object_addattr_atoms),
                           t_kernel_err (*)(t_object *, const char *, t_symbol *, long, long, t_atom *)>::value,
              "object_addattr_atoms");
static_assert(std::is_same<decltype(&object_addattr_format),
                           t_kernel_err (*)(t_object *, const char *, t_symbol *, long, const char *, ...)>::value,
              "object_addattr_format");
static_assert(std::is_same<decltype(&object_addattr_parse),
                           t_kernel_err (*)(t_object *, const char *, t_symbol *, long, const char *)>::value,
              "object_addattr_parse");
static_assert(std::is_same<decltype(&object_addmethod), t_kernel_err (*)(t_object *, method, const char *, ...)>::value,
              "object_addmethod");
static_assert(std::is_same<decltype(&object_alloc), void *(*)(t_class *)>::value, "object_alloc");
static_assert(std::is_same<decltype(&object_attach), void *(*)(t_symbol *, t_symbol *, void *)>::value,
              "object_attach");
// Both parameters are void *, so the compiler accepts the two pointers in either order and accepts
// pointers to anything. object_attach, by contrast, starts with two symbols and returns a void *
// instead of a t_kernel_err.
static_assert(std::is_same<decltype(&object_attach_byptr), t_kernel_err (*)(void *, void *)>::value,
              "object_attach_byptr");
static_assert(
    std::is_same<decltype(&object_attach_byptr_register), t_kernel_err (*)(void *, void *, t_symbol *)>::value,
    "object_attach_byptr_register");
static_assert(std::is_same<decltype(&object_attr_addattr), t_kernel_err (*)(t_object *, t_symbol *, t_object *)>::value,
              "object_attr_addattr");
// Two names of type const char * come before the type symbol, just as in class_attr_addattr_atoms.
// The check separates this from object_addattr_atoms, which has one name, by the number of
// parameters, and not by what the names mean.
static_assert(
    std::is_same<decltype(&object_attr_addattr_atoms),
                 t_kernel_err (*)(t_object *, const char *, const char *, t_symbol *, long, long, t_atom *)>::value,
    "object_attr_addattr_atoms");
static_assert(
    std::is_same<decltype(&object_attr_addattr_format),
                 t_kernel_err (*)(t_object *, const char *, const char *, t_symbol *, long, const char *, ...)>::value,
    "object_attr_addattr_format");
static_assert(
    std::is_same<decltype(&object_attr_addattr_parse),
                 t_kernel_err (*)(t_object *, const char *, const char *, t_symbol *, long, const char *)>::value,
    "object_attr_addattr_parse");
static_assert(std::is_same<decltype(&object_attr_attr_get), t_object *(*)(t_object *, t_symbol *, t_symbol *)>::value,
              "object_attr_attr_get");
static_assert(std::is_same<decltype(&object_attr_attr_getvalueof),
                           t_kernel_err (*)(t_object *, t_symbol *, t_symbol *, long *, t_atom **)>::value,
              "object_attr_attr_getvalueof");
static_assert(std::is_same<decltype(&object_attr_attr_setvalueof),
                           t_kernel_err (*)(t_object *, t_symbol *, t_symbol *, long, t_atom *)>::value,
              "object_attr_attr_setvalueof");
static_assert(std::is_same<decltype(&object_attr_enforcelocal), t_kernel_err (*)(t_object *, t_symbol *)>::value,
              "object_attr_enforcelocal");
static_assert(std::is_same<decltype(&object_attr_get), t_object *(*)(t_object *, t_symbol *)>::value,
              "object_attr_get");
// The result is plain char, whose signedness depends on the platform, while the array form uses
// unsigned char. Where char is signed, a byte of 200 read here arrives as 200 - 256 = -56, so a
// caller that expects 0 to 255 has to convert it to unsigned char first.
static_assert(std::is_same<decltype(&object_attr_getchar), char (*)(void *, t_symbol *)>::value, "object_attr_getchar");
// The array getters return a long and not a t_kernel_err, in contrast to the array setters. The
// result is therefore a number to the caller, and it must not be compared with error codes without
// knowing what the function returns.
static_assert(
    std::is_same<decltype(&object_attr_getchar_array), long (*)(void *, t_symbol *, long, unsigned char *)>::value,
    "object_attr_getchar_array");
static_assert(std::is_same<decltype(&object_attr_getdisabled), long (*)(t_object *, t_symbol *)>::value,
              "object_attr_getdisabled");
static_assert(std::is_same<decltype(&object_attr_getdouble_array), long (*)(void *, t_symbol *, long, double *)>::value,
              "object_attr_getdouble_array");
// Although the name begins like a getter, the result is void and the parameters are a long and a
// t_atom * by value, the form used for passing atoms in. Nothing in this type gives a caller a
// value back.
static_assert(std::is_same<decltype(&object_attr_getdump), void (*)(t_object *, t_symbol *, long, t_atom *)>::value,
              "object_attr_getdump");
// The object is a void * here and a t_object * in functions such as object_attr_get. A plug-in may
// pass its own structure to the void * form without a cast. Tightening the parameter to t_object *
// would leave the machine call unchanged but break that source code in C++.
static_assert(std::is_same<decltype(&object_attr_getfloat), t_atom_float (*)(void *, t_symbol *)>::value,
              "object_attr_getfloat");
static_assert(std::is_same<decltype(&object_attr_getfloat_array), long (*)(void *, t_symbol *, long, float *)>::value,
              "object_attr_getfloat_array");
static_assert(std::is_same<decltype(&object_attr_getjrgba), t_kernel_err (*)(void *, t_symbol *, t_jrgba *)>::value,
              "object_attr_getjrgba");
static_assert(std::is_same<decltype(&object_attr_getlong), t_atom_long (*)(void *, t_symbol *)>::value,
              "object_attr_getlong");
static_assert(
    std::is_same<decltype(&object_attr_getlong_array), long (*)(void *, t_symbol *, long, t_atom_long *)>::value,
    "object_attr_getlong_array");
// The count goes out through a long *, whereas hashtab_getkeys and object_register_getnames use
// t_atom_long * for the same arrangement. The address of one kind of variable cannot be passed to
// the other function when the two types differ.
static_assert(std::is_same<decltype(&object_attr_getnames), t_kernel_err (*)(t_object *, long *, t_symbol ***)>::value,
              "object_attr_getnames");
static_assert(std::is_same<decltype(&object_attr_getobj), t_object *(*)(void *, t_symbol *)>::value,
              "object_attr_getobj");
static_assert(std::is_same<decltype(&object_attr_getsym), t_symbol *(*)(void *, t_symbol *)>::value,
              "object_attr_getsym");
static_assert(std::is_same<decltype(&object_attr_getsym_array), long (*)(void *, t_symbol *, long, t_symbol **)>::value,
              "object_attr_getsym_array");
static_assert(
    std::is_same<decltype(&object_attr_getvalueof), t_kernel_err (*)(t_object *, t_symbol *, long *, t_atom **)>::value,
    "object_attr_getvalueof");
static_assert(std::is_same<decltype(&object_attr_lock), t_kernel_err (*)(t_object *)>::value, "object_attr_lock");
static_assert(std::is_same<decltype(&object_attr_method), method (*)(t_object *, t_symbol *, void **, long *)>::value,
              "object_attr_method");
static_assert(std::is_same<decltype(&object_attr_obsolete_getter),
                           t_kernel_err (*)(t_object *, t_object *, long *, t_atom **)>::value,
              "object_attr_obsolete_getter");
// The setter takes long and t_atom *, the getter above long * and t_atom **. Both begin with two
// t_object * parameters, the form that attr_typedfun_set has too, so these functions agree with it
// in type as far as the setter is concerned.
static_assert(std::is_same<decltype(&object_attr_obsolete_setter),
                           t_kernel_err (*)(t_object *, t_object *, long, t_atom *)>::value,
              "object_attr_obsolete_setter");
static_assert(std::is_same<decltype(&object_attr_setattrval),
                           t_kernel_err (*)(t_object *, t_symbol *, t_symbol *, t_object *)>::value,
              "object_attr_setattrval");
static_assert(
    std::is_same<decltype(&object_attr_setbinbuf), t_kernel_err (*)(t_object *, t_symbol *, struct binbuf *)>::value,
    "object_attr_setbinbuf");
static_assert(std::is_same<decltype(&object_attr_setchar), t_kernel_err (*)(void *, t_symbol *, char)>::value,
              "object_attr_setchar");
// The buffer is not const, although atom_setchar_array takes a const one. A caller holding const
// data has to copy it or cast the const away. Adding const to the header would still accept
// existing calls, but it changes the function type and this check would report it.
static_assert(std::is_same<decltype(&object_attr_setchar_array),
                           t_kernel_err (*)(void *, t_symbol *, long, unsigned char *)>::value,
              "object_attr_setchar_array");
static_assert(std::is_same<decltype(&object_attr_setdisabled), t_kernel_err (*)(t_object *, t_symbol *, long)>::value,
              "object_attr_setdisabled");
static_assert(
    std::is_same<decltype(&object_attr_setdouble_array), t_kernel_err (*)(void *, t_symbol *, long, double *)>::value,
    "object_attr_setdouble_array");
// The value is a t_atom_float, the type that object_attr_getfloat returns, so a value read and
// written back keeps its precision. The array form beside it works with plain float, with a
// significand of 24 bits.
static_assert(std::is_same<decltype(&object_attr_setfloat), t_kernel_err (*)(void *, t_symbol *, t_atom_float)>::value,
              "object_attr_setfloat");
static_assert(
    std::is_same<decltype(&object_attr_setfloat_array), t_kernel_err (*)(void *, t_symbol *, long, float *)>::value,
    "object_attr_setfloat_array");
static_assert(
    std::is_same<decltype(&object_attr_setformat), t_kernel_err (*)(t_object *, t_symbol *, const char *, ...)>::value,
    "object_attr_setformat");
// The colour goes in as const t_jrgba *, while object_attr_getjrgba writes through a t_jrgba *
// without const. Here the const alone tells the two types apart, since the remaining parameters
// and the result agree.
static_assert(
    std::is_same<decltype(&object_attr_setjrgba), t_kernel_err (*)(void *, t_symbol *, const t_jrgba *)>::value,
    "object_attr_setjrgba");
static_assert(std::is_same<decltype(&object_attr_setlong), t_kernel_err (*)(void *, t_symbol *, t_atom_long)>::value,
              "object_attr_setlong");
static_assert(std::is_same<decltype(&object_attr_setlong_array),
                           t_kernel_err (*)(void *, t_symbol *, long, t_atom_long *)>::value,
              "object_attr_setlong_array");
static_assert(std::is_same<decltype(&object_attr_setobj), t_kernel_err (*)(void *, t_symbol *, t_object *)>::value,
              "object_attr_setobj");
static_assert(
    std::is_same<decltype(&object_attr_setobjval), t_kernel_err (*)(t_object *, t_symbol *, t_object *)>::value,
    "object_attr_setobjval");
static_assert(
    std::is_same<decltype(&object_attr_setparse), t_kernel_err (*)(t_object *, t_symbol *, const char *)>::value,
    "object_attr_setparse");
static_assert(std::is_same<decltype(&object_attr_setsym), t_kernel_err (*)(void *, t_symbol *, t_symbol *)>::value,
              "object_attr_setsym");
// This takes t_symbol ** without const, whereas atom_setsym_array takes t_symbol *const *. An
// array of constant pointers is accepted there and refused here, so code shared by the two has to
// keep its array writable.
static_assert(
    std::is_same<decltype(&object_attr_setsym_array), t_kernel_err (*)(void *, t_symbol *, long, t_symbol **)>::value,
    "object_attr_setsym_array");
static_assert(
    std::is_same<decltype(&object_attr_setvalueof), t_kernel_err (*)(t_object *, t_symbol *, long, t_atom *)>::value,
    "object_attr_setvalueof");
static_assert(std::is_same<decltype(&object_attr_touch), t_kernel_err (*)(t_object *, t_symbol *)>::value,
              "object_attr_touch");
// The text is a char *, not a const char *. C++ rejects a string literal for such a parameter, so
// the caller needs a writable array. Whether the function changes the text can't be seen from the
// type, and callers should not assume that it stays as it was.
static_assert(std::is_same<decltype(&object_attr_touch_parse), t_kernel_err (*)(t_object *, char *)>::value,
              "object_attr_touch_parse");
static_assert(std::is_same<decltype(&object_attr_unlock), t_kernel_err (*)(t_object *)>::value, "object_attr_unlock");
static_assert(std::is_same<decltype(&object_attr_usercanget), long (*)(t_object *, t_symbol *)>::value,
              "object_attr_usercanget");
static_assert(std::is_same<decltype(&object_attr_usercanset), long (*)(t_object *, t_symbol *)>::value,
              "object_attr_usercanset");
static_assert(std::is_same<decltype(&object_attrhash_apply), t_kernel_err (*)(t_object *, t_hashtab *)>::value,
              "object_attrhash_apply");
// object_bug, object_error, object_post and object_warn share this type: an object, a format
// string and an ellipsis. Text from outside belongs behind a "%s" and not in the format position,
// because a percent sign in it would make the callee fetch arguments that were never passed.
static_assert(std::is_same<decltype(&object_bug), void (*)(t_object *, const char *, ...)>::value, "object_bug");
static_assert(std::is_same<decltype(&object_chuckattr), t_kernel_err (*)(t_object *, t_symbol *)>::value,
              "object_chuckattr");
static_assert(std::is_same<decltype(&object_chuckmethod), t_kernel_err (*)(t_object *, t_symbol *)>::value,
              "object_chuckmethod");
static_assert(std::is_same<decltype(&object_class), t_class *(*)(void *)>::value, "object_class");
static_assert(std::is_same<decltype(&object_classname), t_symbol *(*)(void *)>::value, "object_classname");
static_assert(std::is_same<decltype(&object_classname_compare), long (*)(void *, t_symbol *)>::value,
              "object_classname_compare");
static_assert(std::is_same<decltype(&object_clonable), long (*)(void *)>::value, "object_clonable");
// The result is a void * and so is the parameter, the same type as object_clone_generic. The
// caller has to convert the result to its own structure type, and the compiler can't confirm that
// the clone is of that type.
static_assert(std::is_same<decltype(&object_clone), void *(*)(void *)>::value, "object_clone");
static_assert(std::is_same<decltype(&object_clone_generic), void *(*)(void *)>::value, "object_clone_generic");
static_assert(std::is_same<decltype(&object_commandenabled), long (*)(t_object *, t_symbol *)>::value,
              "object_commandenabled");
static_assert(std::is_same<decltype(&object_consolepurge), void (*)(t_object *)>::value, "object_consolepurge");
static_assert(std::is_same<decltype(&object_deleteattr), t_kernel_err (*)(t_object *, t_symbol *)>::value,
              "object_deleteattr");
static_assert(std::is_same<decltype(&object_deletemethod), t_kernel_err (*)(t_object *, t_symbol *)>::value,
              "object_deletemethod");
static_assert(std::is_same<decltype(&object_detach), t_kernel_err (*)(t_symbol *, t_symbol *, void *)>::value,
              "object_detach");
static_assert(std::is_same<decltype(&object_detach_byptr), t_kernel_err (*)(void *, void *)>::value,
              "object_detach_byptr");
// The list ends in a long and a plain char *, six parameters in all. The two longs are separated
// by the t_atom *, so exchanging a long with its neighbour changes the type and is caught, but
// exchanging the two longs is not.
static_assert(std::is_same<decltype(&object_dictionary_fromnewargs),
                           struct dictionary *(*)(t_object *, t_class *, long, t_atom *, long, char *)>::value,
              "object_dictionary_fromnewargs");
static_assert(std::is_same<decltype(&object_dictionaryarg), struct dictionary *(*)(long, t_atom *)>::value,
              "object_dictionaryarg");
static_assert(std::is_same<decltype(&object_error), void (*)(t_object *, const char *, ...)>::value, "object_error");
static_assert(std::is_same<decltype(&object_findregistered), void *(*)(t_symbol *, t_symbol *)>::value,
              "object_findregistered");
// Both outputs come first, as t_symbol **, and the pointer to look up comes last. This is the
// reverse of most lookups in the list, where the input leads. The two outputs have equal types, so
// reading them in the wrong order is not noticed by the compiler.
static_assert(
    std::is_same<decltype(&object_findregisteredbyptr), t_kernel_err (*)(t_symbol **, t_symbol **, void *)>::value,
    "object_findregisteredbyptr");
static_assert(std::is_same<decltype(&object_free), t_kernel_err (*)(void *)>::value, "object_free");
// method * is the address of a function pointer variable, an extra level compared with the method
// result of object_getmethod. The t_kernel_err result stays free for the status, so a caller
// should look at it before calling through the variable.
static_assert(std::is_same<decltype(&object_getcommand), t_kernel_err (*)(t_object *, t_symbol *, method *)>::value,
              "object_getcommand");
static_assert(std::is_same<decltype(&object_getenabler), t_kernel_err (*)(t_object *, t_symbol *, method *)>::value,
              "object_getenabler");
static_assert(std::is_same<decltype(&object_getftime), void (*)(t_object *, double *)>::value, "object_getftime");
static_assert(std::is_same<decltype(&object_getmethod), method (*)(void *, t_symbol *)>::value, "object_getmethod");
static_assert(std::is_same<decltype(&object_getmethod_object), void *(*)(t_object *, t_symbol *)>::value,
              "object_getmethod_object");
static_assert(std::is_same<decltype(&object_getvalueof), t_kernel_err (*)(void *, long *, t_atom **)>::value,
              "object_getvalueof");
static_assert(
    std::is_same<decltype(&object_getvalueof_ext), t_kernel_err (*)(void *, long *, t_atom **, void *)>::value,
    "object_getvalueof_ext");
// Three void * stand after the symbol, written out as named parameters. Unlike the arguments of
// the variadic object_method they are converted to pointers at the call, and a literal 0 becomes a
// full null pointer.
static_assert(
    std::is_same<decltype(&object_handlecommand), void *(*)(t_object *, t_symbol *, void *, void *, void *)>::value,
    "object_handlecommand");
static_assert(std::is_same<decltype(&object_isnogood), long (*)(void *)>::value, "object_isnogood");
static_assert(std::is_same<decltype(&object_mess), t_messlist *(*)(t_object *, t_symbol *)>::value, "object_mess");
// The result is a void * whatever the selected method really returns. An integer result has to be
// converted from the pointer by way of a type wide enough for it, and a double can't come back
// this way on x86-64, where floating-point results use another register.
static_assert(std::is_same<decltype(&object_method), void *(*)(void *, t_symbol *, ...)>::value, "object_method");
static_assert(std::is_same<decltype(&object_method_attrval),
                           t_kernel_err (*)(t_object *, t_symbol *, t_symbol *, t_object *, t_atom *)>::value,
              "object_method_attrval");
static_assert(std::is_same<decltype(&object_method_binbuf),
                           t_kernel_err (*)(t_object *, t_symbol *, struct binbuf *, t_atom *)>::value,
              "object_method_binbuf");
// The parameter is an unsigned char, while object_attr_setchar takes a char. The value 200 stays
// 200 here but turns into -56 in a signed char, so passing one function's value on to the other
// may change how it reads as a number.
static_assert(std::is_same<decltype(&object_method_char),
                           t_kernel_err (*)(t_object *, t_symbol *, unsigned char, t_atom *)>::value,
              "object_method_char");
static_assert(std::is_same<decltype(&object_method_char_array),
                           t_kernel_err (*)(t_object *, t_symbol *, long, const unsigned char *, t_atom *)>::value,
              "object_method_char_array");
static_assert(std::is_same<decltype(&object_method_direct_getobject), void *(*)(t_object *, t_symbol *)>::value,
              "object_method_direct_getobject");
static_assert(
    std::is_same<decltype(&object_method_double), t_kernel_err (*)(t_object *, t_symbol *, double, t_atom *)>::value,
    "object_method_double");
static_assert(std::is_same<decltype(&object_method_double_array),
                           t_kernel_err (*)(t_object *, t_symbol *, long, const double *, t_atom *)>::value,
              "object_method_double_array");
// A declared float parameter is passed as a float, without the promotion to double that a variadic
// call applies. object_method_double above is a separate function for this reason: a double given
// here is rounded to 24 significant bits before the callee sees it.
static_assert(
    std::is_same<decltype(&object_method_float), t_kernel_err (*)(t_object *, t_symbol *, float, t_atom *)>::value,
    "object_method_float");
static_assert(std::is_same<decltype(&object_method_float_array),
                           t_kernel_err (*)(t_object *, t_symbol *, long, const float *, t_atom *)>::value,
              "object_method_float_array");
// The t_atom * stands before the format string, although the sibling functions have it at the end.
// The ellipsis must come last and the format just before it, so the atom pointer had to move
// forward. Adapting a call from object_method_parse therefore means exchanging two arguments.
static_assert(std::is_same<decltype(&object_method_format),
                           t_kernel_err (*)(t_object *, t_symbol *, t_atom *, const char *, ...)>::value,
              "object_method_format");
// Eight void * follow the object and the symbol. Fixed parameters are passed the same way whether
// or not the caller uses them, while variadic ones may not be, so this function and object_method
// can't be called through each other's pointer type.
static_assert(std::is_same<decltype(&object_method_imp), void *(*)(void *, t_symbol *, void *, void *, void *, void *,
                                                                   void *, void *, void *, void *)>::value,
              "object_method_imp");
static_assert(
    std::is_same<decltype(&object_method_long), t_kernel_err (*)(t_object *, t_symbol *, t_atom_long, t_atom *)>::value,
    "object_method_long");
static_assert(std::is_same<decltype(&object_method_long_array),
                           t_kernel_err (*)(t_object *, t_symbol *, long, const t_atom_long *, t_atom *)>::value,
              "object_method_long_array");
static_assert(
    std::is_same<decltype(&object_method_obj), t_kernel_err (*)(t_object *, t_symbol *, t_object *, t_atom *)>::value,
    "object_method_obj");
// The entries are protected by t_object *const *, as in atom_setobj_array, and the separate t_atom
// * at the end is writable. In the numeric array forms the const is on the elements themselves,
// const double * for instance, because the elements are no pointers there.
static_assert(std::is_same<decltype(&object_method_obj_array),
                           t_kernel_err (*)(t_object *, t_symbol *, long, t_object *const *, t_atom *)>::value,
              "object_method_obj_array");
static_assert(std::is_same<decltype(&object_method_objval),
                           t_kernel_err (*)(t_object *, t_symbol *, t_object *, t_atom *)>::value,
              "object_method_objval");
static_assert(std::is_same<decltype(&object_method_obsolete), void (*)(t_object *, t_symbol *, long, t_atom *)>::value,
              "object_method_obsolete");
static_assert(std::is_same<decltype(&object_method_parse),
                           t_kernel_err (*)(t_object *, t_symbol *, const char *, t_atom *)>::value,
              "object_method_parse");
static_assert(
    std::is_same<decltype(&object_method_sym), t_kernel_err (*)(t_object *, t_symbol *, t_symbol *, t_atom *)>::value,
    "object_method_sym");
static_assert(std::is_same<decltype(&object_method_sym_array),
                           t_kernel_err (*)(t_object *, t_symbol *, long, t_symbol *const *, t_atom *)>::value,
              "object_method_sym_array");
// The last two parameters are both t_atom *, the first of them preceded by its long. They can be
// exchanged at a call without a diagnostic, and the comparison holds for either reading.
static_assert(
    std::is_same<decltype(&object_method_typed), t_kernel_err (*)(void *, t_symbol *, long, t_atom *, t_atom *)>::value,
    "object_method_typed");
// The t_messlist * between the object and the symbol is the difference from object_method_typed.
// object_mess and class_mess return this pointer type, so their result fits here without a cast.
static_assert(std::is_same<decltype(&object_method_typedfun),
                           t_kernel_err (*)(void *, t_messlist *, t_symbol *, long, t_atom *, t_atom *)>::value,
              "object_method_typedfun");
static_assert(std::is_same<decltype(&object_namespace), t_symbol *(*)(t_object *)>::value, "object_namespace");
static_assert(std::is_same<decltype(&object_new), void *(*)(t_symbol *, t_symbol *, ...)>::value, "object_new");
static_assert(
    std::is_same<decltype(&object_new_attrval), void *(*)(t_symbol *, t_symbol *, t_symbol *, t_object *)>::value,
    "object_new_attrval");
static_assert(std::is_same<decltype(&object_new_binbuf), void *(*)(t_symbol *, t_symbol *, struct binbuf *)>::value,
              "object_new_binbuf");
static_assert(std::is_same<decltype(&object_new_format), void *(*)(t_symbol *, t_symbol *, const char *, ...)>::value,
              "object_new_format");
// Ten parameters: two symbols and eight void *. The function object_new leaves everything after
// the symbols to the ellipsis. Both return void *, so the caller picks the type of the result and
// the compiler has nothing to check it against.
static_assert(std::is_same<decltype(&object_new_imp), void *(*)(t_symbol *, t_symbol *, void *, void *, void *, void *,
                                                                void *, void *, void *, void *)>::value,
              "object_new_imp");
static_assert(std::is_same<decltype(&object_new_objval), void *(*)(t_symbol *, t_symbol *, t_object *)>::value,
              "object_new_objval");
static_assert(std::is_same<decltype(&object_new_parse), void *(*)(t_symbol *, t_symbol *, const char *)>::value,
              "object_new_parse");
static_assert(std::is_same<decltype(&object_new_typed), void *(*)(t_symbol *, t_symbol *, long, t_atom *)>::value,
              "object_new_typed");
static_assert(std::is_same<decltype(&object_notify), t_kernel_err (*)(void *, t_symbol *, void *)>::value,
              "object_notify");
// The object_obex functions take the object as void *, while the hashtab functions take a
// t_hashtab *. Any pointer converts to void *, so passing the table itself where the object is
// meant compiles without a word.
static_assert(std::is_same<decltype(&object_obex_chuck), t_kernel_err (*)(void *, t_symbol *)>::value,
              "object_obex_chuck");
static_assert(std::is_same<decltype(&object_obex_dumpout), t_kernel_err (*)(void *, t_symbol *, long, t_atom *)>::value,
              "object_obex_dumpout");
static_assert(std::is_same<decltype(&object_obex_enforce), t_hashtab *(*)(void *)>::value, "object_obex_enforce");
static_assert(std::is_same<decltype(&object_obex_free), void (*)(void *)>::value, "object_obex_free");
static_assert(std::is_same<decltype(&object_obex_get), t_hashtab *(*)(void *)>::value, "object_obex_get");
static_assert(std::is_same<decltype(&object_obex_lookup), t_kernel_err (*)(void *, t_symbol *, t_object **)>::value,
              "object_obex_lookup");
static_assert(
    std::is_same<decltype(&object_obex_lookuplong), t_kernel_err (*)(void *, t_symbol *, t_atom_long *)>::value,
    "object_obex_lookuplong");
static_assert(std::is_same<decltype(&object_obex_lookupsym), t_kernel_err (*)(void *, t_symbol *, t_symbol **)>::value,
              "object_obex_lookupsym");
// Both outputs go through pointers, a long * and a t_symbol **, and the result is void. A caller
// has no status to test and needs to give its variables a defined value beforehand if it wants to
// recognise that nothing was written.
static_assert(std::is_same<decltype(&object_obex_quickref), void (*)(void *, long *, t_symbol **)>::value,
              "object_obex_quickref");
static_assert(std::is_same<decltype(&object_obex_set), t_kernel_err (*)(void *, t_hashtab *)>::value,
              "object_obex_set");
static_assert(std::is_same<decltype(&object_obex_store), t_kernel_err (*)(void *, t_symbol *, t_object *)>::value,
              "object_obex_store");
// The flags are a long here, as in class_extra_storeflags, and a t_atom_long in
// hashtab_storeflags. The check keeps this difference in place, so replacing one type by the other
// has to be a deliberate change of the interface.
static_assert(
    std::is_same<decltype(&object_obex_storeflags), t_kernel_err (*)(void *, t_symbol *, t_object *, long)>::value,
    "object_obex_storeflags");
static_assert(std::is_same<decltype(&object_obex_storelong), t_kernel_err (*)(void *, t_symbol *, t_atom_long)>::value,
              "object_obex_storelong");
static_assert(std::is_same<decltype(&object_obex_storesym), t_kernel_err (*)(void *, t_symbol *, t_symbol *)>::value,
              "object_obex_storesym");
static_assert(std::is_same<decltype(&object_parameter_alloc), t_kernel_err (*)(t_object *)>::value,
              "object_parameter_alloc");
static_assert(std::is_same<decltype(&object_patcher), t_object *(*)(t_object *)>::value, "object_patcher");
static_assert(std::is_same<decltype(&object_post), void (*)(t_object *, const char *, ...)>::value, "object_post");
// There is no ellipsis, so the string can't be accompanied by arguments. The two longs in front of
// it share a type and can be exchanged unnoticed. Everything else in the list is distinct enough
// for the comparison to protect its order.
static_assert(std::is_same<decltype(&object_poststring), void (*)(t_object *, long, long, const char *)>::value,
              "object_poststring");
static_assert(
    std::is_same<decltype(&object_refpage_get_class_info_fromclassname), struct dictionary *(*)(t_symbol *)>::value,
    "object_refpage_get_class_info_fromclassname");
static_assert(std::is_same<decltype(&object_register), void *(*)(t_symbol *, t_symbol *, void *)>::value,
              "object_register");
static_assert(
    std::is_same<decltype(&object_register_getnames), t_kernel_err (*)(t_symbol *, t_atom_long *, t_symbol ***)>::value,
    "object_register_getnames");
static_assert(std::is_same<decltype(&object_register_unique), t_symbol *(*)(t_symbol *, t_symbol *, void *)>::value,
              "object_register_unique");
static_assert(std::is_same<decltype(&object_release), t_kernel_err (*)(void *)>::value, "object_release");
// The last two parameters are single chars passed by value. A number is converted to 8 bits at the
// call, so 256 would arrive as 0. Two neighbouring chars can also be exchanged without a
// diagnostic.
static_assert(
    std::is_same<decltype(&object_replaceargs), t_kernel_err (*)(t_object *, long, t_atom *, char, char)>::value,
    "object_replaceargs");
static_assert(std::is_same<decltype(&object_retain), t_kernel_err (*)(void *)>::value, "object_retain");
// The setter takes long and t_atom *, one star less on each than object_getvalueof. The _ext forms
// append a void * to both, which keeps the getter and setter of each pair parallel.
static_assert(std::is_same<decltype(&object_setvalueof), t_kernel_err (*)(void *, long, t_atom *)>::value,
              "object_setvalueof");
static_assert(std::is_same<decltype(&object_setvalueof_ext), t_kernel_err (*)(void *, long, t_atom *, void *)>::value,
              "object_setvalueof_ext");
static_assert(
    std::is_same<decltype(&object_sticky), t_kernel_err (*)(void *, t_symbol *, t_symbol *, t_object *)>::value,
    "object_sticky");
static_assert(std::is_same<decltype(&object_sticky_clear), t_kernel_err (*)(void *, t_symbol *, t_symbol *)>::value,
              "object_sticky_clear");
static_assert(std::is_same<decltype(&object_subpatcher), t_object *(*)(t_object *, long *, void *)>::value,
              "object_subpatcher");
// Three symbols are followed by the void *. object_unsubscribe has the same parameters but returns
// a t_kernel_err, so the two differ in their result alone, and a caller can pass the same four
// arguments to both.
static_assert(std::is_same<decltype(&object_subscribe), void *(*)(t_symbol *, t_symbol *, t_symbol *, void *)>::value,
              "object_subscribe");
static_assert(std::is_same<decltype(&object_super_method), void *(*)(t_object *, t_symbol *, ...)>::value,
              "object_super_method");
static_assert(
    std::is_same<decltype(&object_super_method_imp), void *(*)(t_object *, t_symbol *, void *, void *, void *, void *,
                                                               void *, void *, void *, void *)>::value,
    "object_super_method_imp");
// This shares its type with object_super_method, and both take a t_object * where object_method
// takes a void *. A plug-in's own structure pointer therefore goes to object_method as it is, but
// needs a cast for these two.
static_assert(std::is_same<decltype(&object_this_method), void *(*)(t_object *, t_symbol *, ...)>::value,
              "object_this_method");
static_assert(std::is_same<decltype(&object_this_method_imp), void *(*)(t_object *, t_symbol *, void *, void *, void *,
                                                                        void *, void *, void *, void *, void *)>::value,
              "object_this_method_imp");
static_assert(std::is_same<decltype(&object_typedwrapper_get), t_messlist *(*)(t_object *, t_symbol *)>::value,
              "object_typedwrapper_get");
static_assert(std::is_same<decltype(&object_unregister), t_kernel_err (*)(void *)>::value, "object_unregister");
static_assert(
    std::is_same<decltype(&object_unsubscribe), t_kernel_err (*)(t_symbol *, t_symbol *, t_symbol *, void *)>::value,
    "object_unsubscribe");
static_assert(std::is_same<decltype(&object_warn), void (*)(t_object *, const char *, ...)>::value, "object_warn");
static_assert(std::is_same<decltype(&object_zero), void (*)(void *)>::value, "object_zero");
// The functions that work on a connection take the outlet first and the object second. With two
// different pointer types the order is protected, and the result tells them apart: long for
// outlet_add and outlet_canadd, void for outlet_rm.
static_assert(std::is_same<decltype(&outlet_add), long (*)(t_outlet *, t_object *)>::value, "outlet_add");
static_assert(
    std::is_same<decltype(&outlet_addmonitor), void (*)(t_outlet *, t_object *, t_object *, t_symbol *, long)>::value,
    "outlet_addmonitor");
// The count of atoms is a short, although many callers will hold it in a long as the typed methods
// deliver it. The conversion is silent: 65536 atoms would be announced as 0. A longer list has to
// be split or refused before the call.
static_assert(std::is_same<decltype(&outlet_anything), void *(*)(t_outlet *, t_symbol *, short, t_atom *)>::value,
              "outlet_anything");
static_assert(std::is_same<decltype(&outlet_append), t_outlet *(*)(t_object *, t_symbol *, t_symbol *)>::value,
              "outlet_append");
// This function returns void while its neighbours outlet_anything, outlet_atoms and outlet_bang
// return void *. Code that tests the result of a send has nothing to test here, and C++ rejects
// the attempt.
static_assert(std::is_same<decltype(&outlet_atomarray), void (*)(t_outlet *, t_atomarray *)>::value,
              "outlet_atomarray");
static_assert(std::is_same<decltype(&outlet_atoms), void *(*)(t_outlet *, short, t_atom *)>::value, "outlet_atoms");
static_assert(std::is_same<decltype(&outlet_bang), void *(*)(t_outlet *)>::value, "outlet_bang");
static_assert(std::is_same<decltype(&outlet_canadd), long (*)(t_outlet *, t_object *)>::value, "outlet_canadd");
static_assert(std::is_same<decltype(&outlet_count), long (*)(t_object *)>::value, "outlet_count");
static_assert(std::is_same<decltype(&outlet_delete), void (*)(t_outlet *)>::value, "outlet_delete");
// The value is a double, wider than the float in the name suggests, so passing a float loses
// nothing. outlet_int takes t_atom_long: a large integer should go there, since a double holds
// integers exactly up to 2^53 and 9007199254740993 would turn into 9007199254740992.
static_assert(std::is_same<decltype(&outlet_float), void *(*)(t_outlet *, double)>::value, "outlet_float");
static_assert(
    std::is_same<decltype(&outlet_insert_after), t_outlet *(*)(t_object *, t_symbol *, t_symbol *, t_outlet *)>::value,
    "outlet_insert_after");
static_assert(std::is_same<decltype(&outlet_int), void *(*)(t_outlet *, t_atom_long)>::value, "outlet_int");
static_assert(std::is_same<decltype(&outlet_list), void *(*)(t_outlet *, t_symbol *, short, t_atom *)>::value,
              "outlet_list");
// Two symbols precede the short count, one more than in outlet_anything and outlet_list. The
// additional symbol changes the number of parameters, so giving the argument list of one to the
// other is a compile error.
static_assert(
    std::is_same<decltype(&outlet_msg), void *(*)(t_outlet *, t_symbol *, t_symbol *, short, t_atom *)>::value,
    "outlet_msg");
static_assert(std::is_same<decltype(&outlet_new), t_outlet *(*)(void *, const char *)>::value, "outlet_new");
static_assert(std::is_same<decltype(&outlet_notify), void (*)(t_outlet *)>::value, "outlet_notify");
static_assert(std::is_same<decltype(&outlet_nth), t_outlet *(*)(t_object *, long)>::value, "outlet_nth");
// Compared with outlet_addmonitor one t_object * is gone, five parameters against four. The symbol
// and the long at the end are the same in both, so calls that add and remove can share those two
// values.
static_assert(std::is_same<decltype(&outlet_removemonitor), void (*)(t_outlet *, t_object *, t_symbol *, long)>::value,
              "outlet_removemonitor");
static_assert(std::is_same<decltype(&outlet_rm), void (*)(t_outlet *, t_object *)>::value, "outlet_rm");
// The long * lets the callee keep or set a variable of the caller, and it has to point to a long,
// not an int: a callee that writes a 64-bit long through the address of an int overwrites the 4
// bytes after it. If the pointer is stored, the variable must live as long as the proxy does.
static_assert(std::is_same<decltype(&proxy_append), void *(*)(void *, long, long *)>::value, "proxy_append");
static_assert(std::is_same<decltype(&proxy_delete), void (*)(void *)>::value, "proxy_delete");
// The parameter is a t_object * and the result a long, while proxy_getinletptr takes a void * and
// returns a t_inlet *. The names are close, but the number from one cannot be used in place of the
// pointer from the other.
static_assert(std::is_same<decltype(&proxy_getinlet), long (*)(t_object *)>::value, "proxy_getinlet");
static_assert(std::is_same<decltype(&proxy_getinletptr), t_inlet *(*)(void *)>::value, "proxy_getinletptr");
static_assert(std::is_same<decltype(&proxy_insert), void *(*)(void *, long, long *, void *)>::value, "proxy_insert");
static_assert(std::is_same<decltype(&proxy_new), void *(*)(void *, long, long *)>::value, "proxy_new");
static_assert(std::is_same<decltype(&proxy_new_forinlet), void *(*)(void *, long, long *, t_inlet *)>::value,
              "proxy_new_forinlet");
// The function returns a t_inlet * as well as taking one. The type doesn't reveal which inlet
// comes back, so callers should look at the definition before they rely on it.
static_assert(std::is_same<decltype(&proxy_setinletptr), t_inlet *(*)(void *, t_inlet *)>::value, "proxy_setinletptr");
static_assert(std::is_same<decltype(&symbol_tr), t_symbol *(*)(t_symbol *)>::value, "symbol_tr");
static_assert(std::is_same<decltype(&symbol_unique), t_symbol *(*)(void)>::value, "symbol_unique");
static_assert(std::is_same<decltype(&systhread_cond_broadcast), long (*)(t_systhread_cond)>::value,
              "systhread_cond_broadcast");
static_assert(std::is_same<decltype(&systhread_cond_free), long (*)(t_systhread_cond)>::value, "systhread_cond_free");
// Creation takes the address of the handle, and the other condition functions take the handle by
// value. A copy of the handle is thus what they work on, and a variable that held it keeps its old
// contents after systhread_cond_free.
static_assert(std::is_same<decltype(&systhread_cond_new), long (*)(t_systhread_cond *)>::value, "systhread_cond_new");
static_assert(std::is_same<decltype(&systhread_cond_signal), long (*)(t_systhread_cond)>::value,
              "systhread_cond_signal");
// A condition wait needs the mutex as well, because releasing it and starting to wait have to be
// one step: otherwise a signal sent between the two would be lost. The usual pattern holds the
// mutex, tests the condition in a loop and waits inside the loop.
static_assert(std::is_same<decltype(&systhread_cond_wait), long (*)(t_systhread_cond, t_systhread_mutex)>::value,
              "systhread_cond_wait");
// Three longs stand between the argument pointer and the t_systhread * that receives the handle.
// They have one type, so the compiler won't notice if their order is mixed up. The void * goes
// with the function pointer before it, and what it points to has to stay valid until the thread
// has finished with it.
static_assert(
    std::is_same<decltype(&systhread_create), long (*)(t_systhread_fn, void *, long, long, long, t_systhread *)>::value,
    "systhread_create");
static_assert(std::is_same<decltype(&systhread_eliminatedenormals), void (*)(void)>::value,
              "systhread_eliminatedenormals");
// The exit value is a long and systhread_join takes a long *, so the value fits the variable that
// collects it. An int variable would be half as large on a system with a 64-bit long.
static_assert(std::is_same<decltype(&systhread_exit), void (*)(long)>::value, "systhread_exit");
static_assert(std::is_same<decltype(&systhread_getpriority), long (*)(t_systhread)>::value, "systhread_getpriority");
static_assert(std::is_same<decltype(&systhread_getspecific), void *(*)(t_systhread_key)>::value,
              "systhread_getspecific");
static_assert(std::is_same<decltype(&systhread_getstackbase), void *(*)(void)>::value, "systhread_getstackbase");
static_assert(std::is_same<decltype(&systhread_ismainthread), long (*)(void)>::value, "systhread_ismainthread");
static_assert(std::is_same<decltype(&systhread_istimerthread), long (*)(void)>::value, "systhread_istimerthread");
static_assert(std::is_same<decltype(&systhread_join), long (*)(t_systhread, long *)>::value, "systhread_join");
// The second parameter is spelled out as void (*)(void *), a pointer to a function that takes one
// void * and returns nothing. No typedef hides it, so a change of that callback's signature in the
// header fails here.
static_assert(std::is_same<decltype(&systhread_key_create), long (*)(t_systhread_key *, void (*)(void *))>::value,
              "systhread_key_create");
static_assert(std::is_same<decltype(&systhread_key_delete), long (*)(t_systhread_key)>::value, "systhread_key_delete");
static_assert(std::is_same<decltype(&systhread_mutex_free), long (*)(t_systhread_mutex)>::value,
              "systhread_mutex_free");
static_assert(std::is_same<decltype(&systhread_mutex_lock), long (*)(t_systhread_mutex)>::value,
              "systhread_mutex_lock");
// systhread_mutex_new and systhread_mutex_newlock have the same type, the address of the handle
// and a long. If one were used for the other the compiler would stay silent, and the lock and
// unlock calls around it might no longer balance.
static_assert(std::is_same<decltype(&systhread_mutex_new), long (*)(t_systhread_mutex *, long)>::value,
              "systhread_mutex_new");
static_assert(std::is_same<decltype(&systhread_mutex_newlock), long (*)(t_systhread_mutex *, long)>::value,
              "systhread_mutex_newlock");
static_assert(std::is_same<decltype(&systhread_mutex_trylock), long (*)(t_systhread_mutex)>::value,
              "systhread_mutex_trylock");
static_assert(std::is_same<decltype(&systhread_mutex_unlock), long (*)(t_systhread_mutex)>::value,
              "systhread_mutex_unlock");
static_assert(std::is_same<decltype(&systhread_rwlock_free), long (*)(t_systhread_rwlock)>::value,
              "systhread_rwlock_free");
// The getter writes through a double * and the setter takes a double by value, with a long result
// in both. The value must therefore not be collected in a float variable, which has room for half
// of it.
static_assert(std::is_same<decltype(&systhread_rwlock_getspintime), long (*)(t_systhread_rwlock, double *)>::value,
              "systhread_rwlock_getspintime");
static_assert(std::is_same<decltype(&systhread_rwlock_new), long (*)(t_systhread_rwlock *, long)>::value,
              "systhread_rwlock_new");
// Reading and writing have separate lock and unlock functions, yet all four have the type long
// (*)(t_systhread_rwlock). The compiler can't detect a read lock that is given back with the write
// unlock, so each pairing has to be kept by the code that uses it.
static_assert(std::is_same<decltype(&systhread_rwlock_rdlock), long (*)(t_systhread_rwlock)>::value,
              "systhread_rwlock_rdlock");
static_assert(std::is_same<decltype(&systhread_rwlock_rdunlock), long (*)(t_systhread_rwlock)>::value,
              "systhread_rwlock_rdunlock");
static_assert(std::is_same<decltype(&systhread_rwlock_setspintime), long (*)(t_systhread_rwlock, double)>::value,
              "systhread_rwlock_setspintime");
static_assert(std::is_same<decltype(&systhread_rwlock_tryrdlock), long (*)(t_systhread_rwlock)>::value,
              "systhread_rwlock_tryrdlock");
static_assert(std::is_same<decltype(&systhread_rwlock_trywrlock), long (*)(t_systhread_rwlock)>::value,
              "systhread_rwlock_trywrlock");
static_assert(std::is_same<decltype(&systhread_rwlock_wrlock), long (*)(t_systhread_rwlock)>::value,
              "systhread_rwlock_wrlock");
static_assert(std::is_same<decltype(&systhread_rwlock_wrunlock), long (*)(t_systhread_rwlock)>::value,
              "systhread_rwlock_wrunlock");
// The thread handle comes back by value as t_systhread, the type that systhread_join and
// systhread_setpriority accept. The (void) means the same as empty parentheses in C++ and adds
// nothing to the comparison.
static_assert(std::is_same<decltype(&systhread_self), t_systhread (*)(void)>::value, "systhread_self");
static_assert(std::is_same<decltype(&systhread_setpriority), long (*)(t_systhread, long)>::value,
              "systhread_setpriority");
// The stored pointer is a const void *, but systhread_getspecific returns a plain void *. A
// pointer to const data loses its const on the way through, so the reader has to remember not to
// write to it.
static_assert(std::is_same<decltype(&systhread_setspecific), long (*)(t_systhread_key, const void *)>::value,
              "systhread_setspecific");
// The argument is a long and the result void, so a caller learns nothing from the return about how
// long it really slept. Code that needs the elapsed time has to measure it on its own.
static_assert(std::is_same<decltype(&systhread_sleep), void (*)(long)>::value, "systhread_sleep");
static_assert(std::is_same<decltype(&systhread_terminate), long (*)(t_systhread)>::value, "systhread_terminate");
