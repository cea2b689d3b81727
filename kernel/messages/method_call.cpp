/*
 * Direct calls: object_method and its relatives send a selector with up to
 * eight pointer-sized arguments, passed through unchanged.  The road is the
 * object's method entry, then an attribute reached as a message (its setter
 * or, for "get" plus the name, its getter; without places for the value,
 * "dumpout"), then the delegate named by the object's "decorator" method,
 * then the default answer to "getvalueof".
 * Typed calls with atoms (object_method_typed) find their entry through the
 * typed lookup and call it by its declared argument type.
 */
#include <climits>
#include <cstdarg>
#include <cstddef>

#include "dispatch_internal.h"
#include "method_index.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/class.h"
#include "vyl/internal/types.h"

using namespace vyl;

namespace {

/* A delegate may delegate again; a chain this long is a cycle. */
constexpr int kMaxDelegationDepth = 64;

struct Words {
    void *a[8];
};

void *dispatch_direct(t_object *x, t_symbol *s, const Words &w, int depth);

/* The main road: a kernel object whose class declares the selector and
   has no per-object methods.  Null sends the call down the full road. */
inline t_messlist *declared_entry(const t_object *x, const t_symbol *s)
{
    if (!s || !x || !x->o_messlist)
        return nullptr;
    const t_messlist *zero = x->o_messlist - 1;
    if (dispatch::list_tag(x) != VYL_TAG_OBEX)
        return nullptr;
    auto *c = reinterpret_cast<const t_class *>(zero->m_sym);
    if (!c || dispatch::has_object_methods(c))
        return nullptr;
    return method_index::find_current(zero, c, s);
}

void *call_with(method fn, t_object *x, const Words &w)
{
    return native::call_words(fn, x, w.a[0], w.a[1], w.a[2], w.a[3], w.a[4], w.a[5], w.a[6], w.a[7]);
}

/* Objects of other class layouts: only "free" and a found function.  (A box
   of the class "newobj" would pass the call on to the object it wraps; that
   waits for the box layer.) */
void *dispatch_foreign(t_object *x, t_symbol *s, const Words &w)
{
    if (s == _sym_(free)) {
        freeobject(x);
        return nullptr;
    }
    if (method fn = zgetfn(x, s))
        return call_with(fn, x, w);
    return nullptr;
}

void *call_attribute(t_object *x, t_symbol *s, const Words &w, bool *found)
{
    void *attr = nullptr;
    long get = 0;
    method fn = object_attr_method(x, s, &attr, &get);
    *found = fn != nullptr;
    if (!fn)
        return nullptr;
    /* A getter writes through the caller's two places for the value.  A
       "get" message sent without them (a selector alone, as a notice or
       message text has it) is answered as the typed message is, through
       "dumpout", instead of handing the getter nowhere to write. */
    if (get && (!w.a[0] || !w.a[1])) {
        object_attr_getdump(x, s, 0, nullptr);
        return nullptr;
    }
    void *result = native::call_as<void *>(fn, static_cast<void *>(x), attr, w.a[0], w.a[1], w.a[2], w.a[3],
                                            w.a[4], w.a[5], w.a[6], w.a[7]);
    if (!get)
        object_notify(x, _sym_(attr_modified), attr);
    return result;
}

void *call_delegate(t_object *x, t_symbol *s, const Words &w, int depth, bool *found)
{
    t_object *delegate = dispatch::delegate_of(x, s, found);
    if (!delegate || delegate == x)
        return nullptr;
    if (depth >= kMaxDelegationDepth) {
        object_error(x, "%s: delegation too deep, message dropped", dispatch::name_of(s));
        return nullptr;
    }
    return dispatch_direct(delegate, s, w, depth + 1);
}

void *dispatch_kernel(t_object *x, t_class *c, t_symbol *s, const Words &w, int depth)
{
    t_messlist *entry = dispatch::entry_for(x, c, s);
    if (entry && entry != &g_mess_nonmethod)
        return call_with(entry->m_fun, x, w);
    bool found = false;
    void *result = call_attribute(x, s, w, &found);
    if (found)
        return result;
    result = call_delegate(x, s, w, depth, &found);
    if (found)
        return result;
    if (s == _sym_(getvalueof) && w.a[0] && w.a[1])
        return reinterpret_cast<void *>(
            object_getvalueof_default(x, static_cast<long *>(w.a[0]), static_cast<t_atom **>(w.a[1])));
    return nullptr;
}

/* A selector and an object with a method list, or a warning. */
bool callable(const t_object *x, const t_symbol *s)
{
    if (!s) {
        dispatch::warn_null_selector();
        return false;
    }
    if (!x || !x->o_messlist) {
        dispatch::warn_invalid_object(s);
        return false;
    }
    return true;
}

void *dispatch_direct(t_object *x, t_symbol *s, const Words &w, int depth)
{
    if (!callable(x, s))
        return nullptr;
    if (dispatch::list_tag(x) != VYL_TAG_OBEX)
        return dispatch_foreign(x, s, w);
    return dispatch_kernel(x, reinterpret_cast<t_class *>((x->o_messlist - 1)->m_sym), s, w, depth);
}

} // namespace

namespace vyl {
namespace dispatch {

short typed_count(t_object *x, t_symbol *s, long ac)
{
    if (ac < 0)
        return -1;
    if (ac <= SHRT_MAX)
        return static_cast<short>(ac);
    object_error(x, "%s: %ld arguments, only the first %d are passed", dispatch::name_of(s), ac, SHRT_MAX);
    return SHRT_MAX;
}

void warn_null_selector()
{
    warn("trying to call NULL method");
}

void warn_invalid_object(const t_symbol *s)
{
    warn("method %s called on invalid object", name_of(s));
}

t_object *delegate_of(t_object *x, t_symbol *s, bool *has_decorator)
{
    t_messlist *entry = object_mess(x, _sym_(decorator));
    *has_decorator = entry && entry != &g_mess_nonmethod;
    if (!*has_decorator)
        return nullptr;
    return static_cast<t_object *>(native::call_as<void *>(entry->m_fun, static_cast<void *>(x), s));
}

} // namespace dispatch
} // namespace vyl

/* Kept out of object_method_imp, so that the main road there needs no
   saved registers and ends in a jump to the method. */
__attribute__((noinline)) void *dispatch_full(void *x, t_symbol *s, void *a1, void *a2, void *a3, void *a4,
                                              void *a5, void *a6, void *a7, void *a8)
{
    return dispatch_direct(static_cast<t_object *>(x), s, Words{{a1, a2, a3, a4, a5, a6, a7, a8}}, 0);
}

void *object_method_imp(void *x, t_symbol *s, void *a1, void *a2, void *a3, void *a4, void *a5, void *a6,
                        void *a7, void *a8)
{
    if (t_messlist *entry = declared_entry(static_cast<t_object *>(x), s))
        return native::call_words(entry->m_fun, x, a1, a2, a3, a4, a5, a6, a7, a8);
    return dispatch_full(x, s, a1, a2, a3, a4, a5, a6, a7, a8);
}

#if defined(__x86_64__) && defined(__ELF__)
/* What the assembly below reads, where it reads it. */
static_assert(offsetof(t_object, o_messlist) == 0);
static_assert(sizeof(t_messlist) == 24 && offsetof(t_messlist, m_sym) == 0 && offsetof(t_messlist, m_fun) == 8 &&
              offsetof(t_messlist, m_type) == 16);
static_assert(offsetof(t_class, c_flags) == 0x38 && offsetof(t_class, c_messcount) == 0x40 &&
              offsetof(t_class, c_messlist) == 0x48 && offsetof(t_class, c_methods) == 0x68);
static_assert(CLASS_FLAG_OBJECTMETHOD == 0x100000 && VYL_TAG_OBEX == 0x6f626578);
static_assert(offsetof(method_index::detail::Table, shift) == 0 && offsetof(method_index::detail::Table, slots) == 16);
static_assert(sizeof(method_index::detail::Slot) == 48 && offsetof(method_index::detail::Slot, sel) == 8 &&
              offsetof(method_index::detail::Slot, entry) == 16 && offsetof(method_index::detail::Slot, count) == 24 &&
              offsetof(method_index::detail::Slot, methods) == 32);
static_assert(method_index::detail::kListFactor == 0x9E3779B97F4A7C15ULL &&
              method_index::detail::kSelectorFactor == 0xC2B2AE3D27D4EB4FULL);

/* The x86-64 System V convention passes variadic arguments where the same
   arguments of a prototyped function go, so object_method takes the eight
   words as they come: the first four in registers, the last four in the
   caller's argument area.

   The main road (declared_entry, when the selector's home slot in the
   index answers it) runs first, in the three registers that carry no
   argument, so that nothing is stored before it: the object's method
   list, its class (a kernel object without per-object methods), the
   index's current table, the home slot for (list, selector), and the
   slot's answer checked against the class record and the entry's own
   selector as find_current does.  The method is then called with the
   words moved one place down: the fifth into the last register, the last
   three into the frame's argument area (the caller's may not be written).

   Anything else (a slot taken by another key included) takes the old
   road: a frame of its own for object_method_imp, the first four words
   staying in their registers and the last four copied from the caller's
   argument area into ours.  The words a caller did not pass are whatever
   lies there; the method ignores them. */
__asm__(".text\n"
        ".p2align 4\n"
        ".globl object_method\n"
        ".type object_method, @function\n"
        "object_method:\n"
        "    .cfi_startproc\n"
        "    testq %rsi, %rsi\n"
        "    jz 1f\n"
        "    testq %rdi, %rdi\n"
        "    jz 1f\n"
        "    movq (%rdi), %r10\n" /* the method list */
        "    testq %r10, %r10\n"
        "    jz 1f\n"
        "    cmpq $0x6f626578, -8(%r10)\n" /* entry 0's tag: a kernel class */
        "    jne 1f\n"
        "    subq $24, %r10\n"    /* entry 0, the index's key */
        "    movq (%r10), %r11\n" /* the class */
        "    testq %r11, %r11\n"
        "    jz 1f\n"
        "    testl $0x100000, 0x38(%r11)\n" /* no per-object methods */
        "    jnz 1f\n"
        "    movabsq $0x9E3779B97F4A7C15, %rax\n" /* the home slot, home_slot() */
        "    imulq %r10, %rax\n"
        "    movabsq $0xC2B2AE3D27D4EB4F, %r11\n"
        "    imulq %rsi, %r11\n"
        "    addq %r11, %rax\n"
        "    movq %rcx, -8(%rsp)\n" /* the second word, in the red zone while %cl shifts */
        "    movq vyl_method_index_current(%rip), %r11\n" /* read once: a rebuilt table may be smaller */
        "    testq %r11, %r11\n"
        "    jz 2f\n"
        "    movl (%r11), %ecx\n"
        "    shrq %cl, %rax\n"
        "    movq -8(%rsp), %rcx\n"
        "    leaq (%rax,%rax,2), %rax\n"
        "    shlq $4, %rax\n"
        "    addq 16(%r11), %rax\n"
        "    cmpq %r10, (%rax)\n" /* the slot's key */
        "    jne 1f\n"
        "    cmpq %rsi, 8(%rax)\n"
        "    jne 1f\n"
        "    movq (%r10), %r11\n" /* holds_for() */
        "    cmpq %r10, 0x48(%r11)\n"
        "    jne 1f\n"
        "    movq 0x40(%r11), %r11\n"
        "    cmpq 24(%rax), %r11\n"
        "    jne 1f\n"
        "    movq (%r10), %r11\n"
        "    movq 0x68(%r11), %r11\n"
        "    cmpq 32(%rax), %r11\n"
        "    jne 1f\n"
        "    movq 16(%rax), %rax\n" /* the entry, bearing the selector */
        "    testq %rax, %rax\n"
        "    jz 1f\n"
        "    cmpq %rsi, (%rax)\n"
        "    jne 1f\n"
        "    movq 8(%rax), %rax\n"
        "    subq $40, %rsp\n"
        "    .cfi_adjust_cfa_offset 40\n"
        "    movq 56(%rsp), %r10\n"
        "    movq %r10, 0(%rsp)\n"
        "    movq 64(%rsp), %r10\n"
        "    movq %r10, 8(%rsp)\n"
        "    movq 72(%rsp), %r10\n"
        "    movq %r10, 16(%rsp)\n"
        "    movq %rdx, %rsi\n"
        "    movq %rcx, %rdx\n"
        "    movq %r8, %rcx\n"
        "    movq %r9, %r8\n"
        "    movq 48(%rsp), %r9\n"
        "    call *%rax\n"
        "    addq $40, %rsp\n"
        "    .cfi_adjust_cfa_offset -40\n"
        "    ret\n"
        "2:  movq -8(%rsp), %rcx\n"
        "1:  subq $40, %rsp\n"
        "    .cfi_adjust_cfa_offset 40\n"
        "    movq 48(%rsp), %rax\n"
        "    movq %rax, 0(%rsp)\n"
        "    movq 56(%rsp), %rax\n"
        "    movq %rax, 8(%rsp)\n"
        "    movq 64(%rsp), %rax\n"
        "    movq %rax, 16(%rsp)\n"
        "    movq 72(%rsp), %rax\n"
        "    movq %rax, 24(%rsp)\n"
        "    call object_method_imp@PLT\n"
        "    addq $40, %rsp\n"
        "    .cfi_adjust_cfa_offset -40\n"
        "    ret\n"
        "    .cfi_endproc\n"
        ".size object_method, .-object_method\n");
#else
void *object_method(void *x, t_symbol *s, ...)
{
    void *a[8];
    va_list ap;
    va_start(ap, s);
    for (void *&word : a)
        word = va_arg(ap, void *);
    va_end(ap);
    return object_method_imp(x, s, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
}
#endif

t_kernel_err object_method_typed(void *x, t_symbol *s, long ac, t_atom *av, t_atom *rv)
{
    if (!s) {
        if (ac > 0 && av && av[0].a_type == ATOMTYPE_SYM) {
            s = av[0].a_w.w_sym;
            --ac;
            ++av;
        } else {
            s = ps_list;
        }
    }
    t_object *ob = static_cast<t_object *>(x);
    if (!ob || !ob->o_messlist) {
        dispatch::warn_invalid_object(s);
        return KERNEL_ERR_GENERIC;
    }
    return object_method_typedfun(ob, typedmess_lookup(ob, s, 0), s, ac, av, rv);
}

t_kernel_err object_method_typedfun(void *x, t_messlist *entry, t_symbol *s, long ac, t_atom *av, t_atom *rv)
{
    if (rv) {
        rv->a_type = ATOMTYPE_NOTHING;
        rv->a_w.w_long = 0;
    }
    if (!entry)
        return KERNEL_ERR_GENERIC;
    t_object *ob = static_cast<t_object *>(x);
    int type = dispatch::first_type(entry);
    if (type == ATOMTYPE_GIMME || dispatch::is_library_gimme(type)) {
        native::call_gimme(entry->m_fun, ob, s, ac, av);
        return KERNEL_ERR_NONE;
    }
    if (type == ATOMTYPE_GIMMEBACK) {
        if (!rv)
            return KERNEL_ERR_GENERIC;
        return native::call_as<t_kernel_err>(entry->m_fun, x, s, ac, av, rv);
    }
    if (type == ATOMTYPE_CANT)
        return KERNEL_ERR_GENERIC;
    typedmess_fun(ob, entry, s, dispatch::typed_count(ob, s, ac), av);
    return KERNEL_ERR_NONE;
}

method object_method_direct_getmethod(t_object *x, t_symbol *s)
{
    method none = as_method(nullfn);
    if (!callable(x, s))
        return none;
    if (dispatch::list_tag(x) != VYL_TAG_OBEX)
        return egetfn(x, s);
    t_messlist *entry = object_mess(x, s);
    if (entry && entry != &g_mess_nonmethod)
        return entry->m_fun;
    void *attr = nullptr;
    long get = 0;
    if (object_attr_method(x, s, &attr, &get)) {
        warn("not allowed to get attr method %s with object_method_get", s->s_name);
        return none;
    }
    bool has_decorator = false;
    t_object *delegate = dispatch::delegate_of(x, s, &has_decorator);
    if (has_decorator)
        return delegate ? egetfn(delegate, s) : none;
    if (s == _sym_(getvalueof))
        warn("not allowed to get getvalueof method %s with object_method_get", s->s_name);
    return none;
}

void *object_method_direct_getobject(t_object *x, t_symbol *s)
{
    t_messlist *entry = object_mess(x, s);
    if (entry && entry != &g_mess_nonmethod)
        return x;
    void *attr = nullptr;
    long get = 0;
    if (object_attr_method(x, s, &attr, &get))
        return x;
    bool has_decorator = false;
    t_object *delegate = dispatch::delegate_of(x, s, &has_decorator);
    return has_decorator ? delegate : x;
}

t_kernel_err object_sendbox(t_object *x, t_symbol *s, long ac, t_atom *av)
{
    t_object *box = nullptr;
    if (object_obex_lookup(x, _sym_(pound_B), &box) != KERNEL_ERR_NONE || !box)
        return KERNEL_ERR_GENERIC;
    if (ac < 1 || !av || av[0].a_type != ATOMTYPE_SYM || !av[0].a_w.w_sym || av[0].a_w.w_sym == ps_)
        return KERNEL_ERR_GENERIC;
    return object_method_typed(box, av[0].a_w.w_sym, ac - 1, av + 1, nullptr);
}
