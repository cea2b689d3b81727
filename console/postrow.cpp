/*
 * Console rows: what a post becomes before it reaches the store.  A row
 * records, at posting time, who it is credited to (entered in the referent
 * table so that readers can later tell whether that object still lives),
 * the names to show, the host device of the object's patcher, the time and
 * the text without its trailing line breaks.
 */
#include <atomic>
#include <cstring>

#include "vyl/internal/atom.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/clock.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/console.h"
#include "vylwindow_internal.h"

namespace {

// Null text gives an empty string, and "ab\r\n" gives "ab" in a block of 3 bytes. The caller owns
// the copy.
char *trimmed_copy(const char *text)
{
    size_t length = text ? std::strlen(text) : 0;
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r'))
        length--;
    char *copy = sysmem_newptr(length + 1);
    if (length)
        std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

const vyl::console::Symbols *sym()
{
    return vyl::console::symbols();
}

t_object *obex_entry(t_object *x, t_symbol *key)
{
    t_object *value = nullptr;
    if (!key || object_obex_lookup(x, key, &value) != KERNEL_ERR_NONE)
        return nullptr;
    return value;
}

bool is_box(t_object *x)
{
    t_class *c = object_class(x);
    return object_classname(x) == sym()->newobj || (c && (c->c_flags & CLASS_FLAG_UI));
}

// Answers the empty symbol ps_ when there is no device, no symbol table yet, or a name attribute
// that fails, is empty or does not start with a symbol.
t_symbol *device_name(t_object *device)
{
    if (!device || !sym())
        return ps_;
    long count = 0;
    t_atom *atoms = nullptr;
    if (object_attr_getvalueof(device, sym()->name, &count, &atoms) != KERNEL_ERR_NONE)
        return ps_;
    t_symbol *name = count > 0 && atoms[0].a_type == ATOMTYPE_SYM ? atom_getsym(atoms) : ps_;
    // The attribute call handed over this array; the symbol was read out of it first.
    sysmem_freeptr(atoms);
    return name;
}

} // namespace

namespace vyl::console {

namespace {
std::atomic<const Symbols *> s_symbols{nullptr};
} // namespace

const Symbols *symbols()
{
    return s_symbols.load(std::memory_order_acquire);
}

void make_symbols()
{
    if (symbols())
        return;
    // The values fill the fields by position, so their order must follow the declaration of
    // Symbols.
    static const Symbols made{gensym("postname"), gensym("info"),           gensym("newobj"),
                              gensym("jpatcher"), gensym("patcher"),        gensym("#P"),
                              gensym("##plugdevice##"), gensym("name"),     gensym("free")};
    // Released only when the table is complete, so a thread that gets a non-null pointer from
    // symbols() can read every entry.
    s_symbols.store(&made, std::memory_order_release);
}

bool is_valid_object(const t_object *x)
{
    // This reads the object's header, so x must be null or point to readable memory.
    return x && x->o_magic == OB_MAGIC;
}

} // namespace vyl::console

using vyl::console::is_valid_object;

// Looks for the patcher under the object's own key first. A box without that entry is asked,
// through the kernel hook, for the object it holds, and that object's entry is used. Null before
// the symbols are made.
t_object *object_patcher(t_object *x)
{
    if (!is_valid_object(x) || !sym())
        return nullptr;
    if (t_object *patcher = obex_entry(x, sym()->patcher_key))
        return patcher;
    if (!is_box(x))
        return nullptr;
    t_object *held = g_kernel_hooks.box_object ? g_kernel_hooks.box_object(x) : nullptr;
    // A box that answers itself is skipped, since its own entry was already looked up above.
    return held && held != x && is_valid_object(held) ? obex_entry(held, sym()->patcher_key) : nullptr;
}

t_object *postrow_device(t_object *x)
{
    t_object *patcher = object_patcher(x);
    return patcher ? obex_entry(patcher, sym()->plugdevice) : nullptr;
}

t_symbol *postrow_refname(t_object *x)
{
    if (!is_valid_object(x))
        return ps_;
    t_symbol *classname = object_classname(x);
    // A post can come before the symbols exist; the plain class name then serves.
    if (!sym())
        return classname;
    // Only an object with this method is asked for its own name; a null or empty answer falls
    // through to the class name.
    if (zgetfn(x, sym()->postname)) {
        t_symbol *name = nullptr;
        object_method(x, sym()->postname, &name);
        if (name && name != ps_)
            return name;
    }
    return classname == sym()->jpatcher ? sym()->patcher : classname;
}

// The caller owns the new row and ends it with postrow_free. The block starts zeroed, so a null or
// invalid x leaves referent, classname and device null, and the row still gets its text and time.
Postrow *postrow_new(t_object *x, long kind, long flags, const char *text, t_atom_long extra, t_object *loop)
{
    auto *row = reinterpret_cast<Postrow *>(sysmem_newptrclear(sizeof(Postrow)));
    const bool valid = is_valid_object(x);
    if (valid) {
        // The 1 enters the object in the referent table, which is what later lets readers tell
        // whether it still lives.
        row->referent = vylwindow_getlivereference(x, 1);
        row->classname = object_classname(x);
        row->device = postrow_device(x);
    }
    row->refname = postrow_refname(valid ? x : nullptr);
    row->devicename = device_name(row->device);
    row->text = trimmed_copy(text);
    row->loop = loop;
    row->kind = static_cast<signed char>(kind);
    // Only the low 8 bits of the flags are kept: 257 would be stored as 1.
    row->flags = static_cast<unsigned char>(flags);
    row->extra = extra;
    clock_getftime(&row->time);
    return row;
}

// Joins the two texts with one blank, or none when the row's text is empty: "ab" and "cd" need 2 +
// 1 + 2 + 1 = 6 bytes. The other row is left unchanged and stays with its owner.
void postrow_appendtext(Postrow *row, const Postrow *other)
{
    const size_t head = std::strlen(row->text);
    const size_t tail = std::strlen(other->text);
    const size_t blank = head ? 1 : 0;
    char *joined = sysmem_newptr(head + blank + tail + 1);
    std::memcpy(joined, row->text, head);
    if (blank)
        joined[head] = ' ';
    // The extra byte is the other text's terminator, which ends the joined string too.
    std::memcpy(joined + head + blank, other->text, tail + 1);
    // The old text goes only after both copies are done, so a row may even be appended to itself.
    sysmem_freeptr(row->text);
    row->text = joined;
}

// Releases the row and its text only. The referent, device and loop are plain pointers that the
// row does not own, and the referent table keeps its entry.
void postrow_free(Postrow *row)
{
    if (!row)
        return;
    sysmem_freeptr(row->text);
    sysmem_freeptr(row);
}
