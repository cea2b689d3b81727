/*
 * The value of an XML node: either atoms or text, each converted into the
 * other on demand.  Atoms become text in the system's own loose form (longs
 * and floats as numbers, symbols by name, commas joined to the word before
 * them); text becomes atoms through the message-text reader.  These two
 * functions are also the accessors of the "nodevalue" attribute.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "vyl/internal/atom.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/numtext.h"
#include "vyl/internal/object.h"
#include "vyl/internal/readatom.h"
#include "xml_internal.h"

namespace {

// "%f" with the trailing zeros dropped; the point stays ("2.").
void append_float(std::string &text, double value)
{
    // The largest double has 309 digits before the point; with a sign, the point and six decimals
    // that makes 317 characters, well within the buffer.
    char buf[512];
    numtext_format_fixed(buf, sizeof buf, value, 6);
    size_t end = std::strlen(buf);
    // Zeros are dropped only behind a point, since without this test a text such as "100" would
    // shrink to "1". With it 2.5 goes from "2.500000" to "2.5", and 0.0000001, which rounds to
    // "0.000000", ends as "0.".
    if (std::strchr(buf, '.'))
        while (end > 0 && buf[end - 1] == '0')
            --end;
    text.append(buf, end);
}

void append_long(std::string &text, t_atom_long value)
{
    char buf[32];
    numtext_format_long(buf, sizeof buf, value);
    text += buf;
}

// An object is represented by its class name, or by the word "pointer" when it is null or no
// longer valid, so the atom cannot be rebuilt from the text.
void append_object(std::string &text, void *o)
{
    if (!o || object_isnogood(o))
        text += "pointer";
    else
        text += object_classname(o)->s_name;
}

// Each atom that writes something leaves one space behind it. The comma case and the end of
// value_text both rely on that space being the last character.
void append_atom(std::string &text, const t_atom &a)
{
    switch (a.a_type) {
    case ATOMTYPE_LONG:
        append_long(text, a.a_w.w_long);
        break;
    case ATOMTYPE_FLOAT:
        append_float(text, a.a_w.w_float);
        break;
    case ATOMTYPE_SYM:
        if (a.a_w.w_sym)
            text += a.a_w.w_sym->s_name;
        break;
    case ATOMTYPE_OBJ:
        append_object(text, a.a_w.w_obj);
        break;
    case ATOMTYPE_COMMA:
        // Takes back the space of the atom before, so that a, comma, b becomes "a, b" and not "a ,
        // b". A leading comma has nothing to take back.
        if (!text.empty())
            text.pop_back();
        text += ",";
        break;
    case ATOMTYPE_DOLLAR:
        text += "$";
        append_long(text, a.a_w.w_long);
        break;
    case ATOMTYPE_DOLLSYM:
        text += "$";
        if (a.a_w.w_sym)
            text += a.a_w.w_sym->s_name;
        break;
    default:
        return; /* semicolons and anything else add nothing */
    }
    text += ' ';
}

// The value as atoms, read from the text when the value is text.
std::vector<t_atom> value_atoms(t_xmltree_node *x)
{
    if (x->v_kind == XMLTREE_VALUE_ATOMS && x->v_atoms)
        return std::vector<t_atom>(x->v_atoms, x->v_atoms + x->v_count);
    std::vector<t_atom> atoms;
    if (x->v_kind != XMLTREE_VALUE_TEXT || !x->v_text)
        return atoms;
    // Working space that readatom reuses for one atom after another.
    std::string buf(READATOM_BUFFER, '\0');
    const char *text = x->v_text;
    const t_ptr_int length = static_cast<t_ptr_int>(std::strlen(text));
    t_ptr_int pos = 0;
    t_atom a;
    // Reading stops at XMLTREE_MAX_ATOMS, and the rest of a longer text does not appear in the
    // atom form.
    while (atoms.size() < XMLTREE_MAX_ATOMS && readatom(&buf[0], &text, &pos, length, &a))
        atoms.push_back(a);
    return atoms;
}

} // namespace

namespace vyl::xml {

// Resets pointers, count and kind together, so a setter that fails after this call leaves a node
// with no value, and a second clear cannot free the same blocks again.
void clear_value(t_xmltree_node *x)
{
    sysmem_freeptr(x->v_atoms);
    sysmem_freeptr(x->v_text);
    x->v_atoms = nullptr;
    x->v_text = nullptr;
    x->v_count = 0;
    x->v_kind = XMLTREE_VALUE_NONE;
}

std::string value_text(t_xmltree_node *x)
{
    if (x->v_kind == XMLTREE_VALUE_TEXT)
        return x->v_text ? x->v_text : "";
    if (x->v_kind != XMLTREE_VALUE_ATOMS)
        return {};
    std::string text;
    for (t_atom_long i = 0; i < x->v_count; ++i)
        append_atom(text, x->v_atoms[i]);
    // Removes just the one space that append_atom added; a space that belongs to the last symbol's
    // own name stays.
    if (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

} // namespace vyl::xml

char *xmltree_atoms_totext(long count, const t_atom *atoms)
{
    // The scratch node borrows the caller's atoms to reuse value_text, which only reads them. It
    // must not go through clear_value, which would free them.
    t_xmltree_node scratch{};
    scratch.v_kind = XMLTREE_VALUE_ATOMS;
    scratch.v_atoms = const_cast<t_atom *>(atoms);
    scratch.v_count = atoms && count > 0 ? count : 0;
    const std::string text = vyl::xml::value_text(&scratch);
    return vyl::xml::block_copy(text.data(), text.size());
}

t_kernel_err xmltree_node_nodevalue(t_xmltree_node *x, void *, long count, t_atom *atoms)
{
    if (!x)
        return -1;
    vyl::xml::clear_value(x);
    if (count <= 0 || !atoms)
        return 0;
    x->v_atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * static_cast<size_t>(count)));
    if (!x->v_atoms)
        return KERNEL_ERR_OUT_OF_MEM;
    // The atoms are copied bit by bit, so symbols and objects in them are shared with the caller,
    // not duplicated.
    std::memcpy(x->v_atoms, atoms, sizeof(t_atom) * static_cast<size_t>(count));
    x->v_count = count;
    x->v_kind = XMLTREE_VALUE_ATOMS;
    return 0;
}

// Stores the text unparsed. It is turned into atoms each time xmltree_node_getnodevalue asks for
// them, and the result is not kept.
t_kernel_err xmltree_node_setnodevalasstring(t_xmltree_node *x, const char *text)
{
    if (!x)
        return -1;
    vyl::xml::clear_value(x);
    if (!text)
        return 0;
    x->v_text = vyl::xml::block_copy(text, std::strlen(text));
    if (!x->v_text)
        return KERNEL_ERR_OUT_OF_MEM;
    x->v_kind = XMLTREE_VALUE_TEXT;
    return 0;
}

t_kernel_err xmltree_node_getnodevalue(t_xmltree_node *x, void *, long *count, t_atom **atoms)
{
    if (!x || !count || !atoms)
        return -1;
    if (x->v_kind == XMLTREE_VALUE_NONE)
        return 0;
    const std::vector<t_atom> value = value_atoms(x);
    const long available = static_cast<long>(value.size());
    // A caller's buffer is used when both its size and its pointer are set, and the value is cut
    // to fit. Otherwise a new block is allocated, which the caller frees with sysmem_freeptr, as
    // the typed getters do.
    if (*count > 0 && *atoms) {
        *count = std::min(*count, available);
        std::copy(value.begin(), value.begin() + *count, *atoms);
        return 0;
    }
    *count = available;
    *atoms = nullptr;
    if (available == 0)
        return 0;
    *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * value.size()));
    if (!*atoms) {
        *count = 0;
        return KERNEL_ERR_OUT_OF_MEM;
    }
    std::copy(value.begin(), value.end(), *atoms);
    return 0;
}

t_kernel_err xmltree_node_getnodevalasstring(t_xmltree_node *x, long *size, char **text)
{
    if (!x || !size || !text)
        return -1;
    const std::string value = vyl::xml::value_text(x);
    if (*size > 0 && *text) {
        // The size counts the terminator both ways. Reading "hello" into 4 bytes copies 3
        // characters, adds the terminator and reports 4.
        const size_t used = std::min(value.size(), static_cast<size_t>(*size - 1));
        std::memcpy(*text, value.data(), used);
        (*text)[used] = '\0';
        *size = static_cast<long>(used + 1);
        return 0;
    }
    *text = vyl::xml::block_copy(value.data(), value.size());
    if (!*text) {
        *size = 0;
        return KERNEL_ERR_OUT_OF_MEM;
    }
    *size = static_cast<long>(value.size() + 1);
    return 0;
}
