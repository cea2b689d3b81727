/*
 * The data of text, comment and CDATA nodes and its edits.  Every edit
 * builds the new data in a fresh block; offsets and counts are clamped to
 * the data, so no edit reads or writes outside it.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "vyl/memory.h"
#include "xml_internal.h"

namespace {

// An offset below 0 becomes 0 and one past the end becomes the length, which is still a valid
// place to insert. The string calls below rely on this, as std::string throws for a position
// beyond its size.
size_t clamp_offset(const t_xmltree_charnode *x, long offset)
{
    return static_cast<size_t>(std::clamp<t_atom_long>(offset, 0, x->length));
}

// The stored length decides how much is read, not a terminator; a node without data reads as an
// empty string.
std::string current(const t_xmltree_charnode *x)
{
    return x->data ? std::string(x->data, static_cast<size_t>(x->length)) : std::string();
}

t_kernel_err replace_data(t_xmltree_charnode *x, const std::string &text)
{
    // The copy is made before the old block is freed, so a failed allocation leaves the node's
    // data and length as they were.
    char *block = vyl::xml::block_copy(text.data(), text.size());
    if (!block)
        return KERNEL_ERR_OUT_OF_MEM;
    sysmem_freeptr(x->data);
    x->data = block;
    x->length = static_cast<t_atom_long>(text.size());
    return 0;
}

} // namespace

char *xmltree_charnode_substringdata(t_xmltree_charnode *x, long offset, long count)
{
    if (!x || !x->data || x->length <= 0)
        return nullptr;
    const size_t from = clamp_offset(x, offset);
    const size_t available = static_cast<size_t>(x->length) - from;
    // For "hello" with offset 3 and count 10, 2 characters are available and "lo" is copied. A
    // count of 0 or less copies no characters.
    const size_t taken = count > 0 ? std::min(available, static_cast<size_t>(count)) : 0;
    return vyl::xml::block_copy(x->data + from, taken);
}

t_kernel_err xmltree_charnode_appenddata(t_xmltree_charnode *x, const char *text)
{
    if (!x)
        return -1;
    return text ? replace_data(x, current(x) + text) : 0;
}

t_kernel_err xmltree_charnode_insertdata(t_xmltree_charnode *x, long offset, const char *text)
{
    if (!x)
        return -1;
    if (!text)
        return 0;
    std::string data = current(x);
    data.insert(clamp_offset(x, offset), text);
    return replace_data(x, data);
}

t_kernel_err xmltree_charnode_deletedata(t_xmltree_charnode *x, long offset, long count)
{
    if (!x)
        return -1;
    std::string data = current(x);
    const size_t from = clamp_offset(x, offset);
    // A count reaching past the end is cut by erase itself, so only the offset and a negative
    // count need care here.
    data.erase(from, count > 0 ? static_cast<size_t>(count) : 0);
    return replace_data(x, data);
}

// Deletes first, then inserts at the same offset: "hello" with offset 1, count 3 and "ipp" becomes
// "ho", then "hippo". A null text leaves just the deletion, and a null node is refused by the
// first call.
t_kernel_err xmltree_charnode_replacedata(t_xmltree_charnode *x, long offset, long count, const char *text)
{
    const t_kernel_err err = xmltree_charnode_deletedata(x, offset, count);
    return err ? err : xmltree_charnode_insertdata(x, offset, text);
}

t_kernel_err xmltree_text_splittext(t_xmltree_text *, long)
{
    return 0;
}

t_kernel_err xmltree_cdata_splittext(t_xmltree_cdata *, long)
{
    return 0;
}
