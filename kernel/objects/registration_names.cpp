/*
 * The names of one registration namespace.  A name in the namespace's name
 * table (a hash table) costs a locked bucket list, an entry object and a
 * list element, made when the name is registered and freed when it goes;
 * most names are only ever found by registration itself.  So until the
 * table is handed out (reg_object_namespace_lookup, the list of names),
 * names are kept in a private index with the order they came in; handing
 * the table out (or a namespace holding as many names as its table has
 * slots) moves them in, in that order, so its buckets hold them as if each
 * had been stored when registered, and from then on the table alone holds
 * the namespace's names.
 */
#include <algorithm>
#include <vector>

#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"

#include "registration_state.h"

namespace vyl::registration {

t_reg_object *Names::find(t_symbol *name)
{
    if (handed_out_) {
        t_object *found = nullptr;
        hashtab_lookup(table_, name, &found);
        return reinterpret_cast<t_reg_object *>(found);
    }
    const Entry *e = index_.find(name);
    return e ? e->reg : nullptr;
}

void Names::add(t_symbol *name, t_reg_object *reg)
{
    // A table grows (and orders its buckets anew) only once it holds more
    // names than slots, so the names go into it before they could make it
    // grow: it then grows as it would have from the start.
    if (!handed_out_ && static_cast<t_atom_long>(index_.size()) >= table_->slotcount)
        table();
    if (handed_out_) {
        hashtab_store(table_, name, &reg->r_ob);
        return;
    }
    bool added = false;
    Entry &e = index_.insert(name, &added);
    // Registration adds only free names; a record stored over another
    // frees it, as the table's store would.
    if (!added)
        freeobject(&e.reg->r_ob);
    e.reg = reg;
    e.order = next_order_++;
}

void Names::remove(t_symbol *name)
{
    if (handed_out_) {
        hashtab_delete(table_, name);
        return;
    }
    Entry *e = index_.find(name);
    if (!e)
        return;
    t_reg_object *reg = e->reg;
    index_.erase(name);
    freeobject(&reg->r_ob);
}

t_hashtab *Names::table()
{
    if (handed_out_)
        return table_;
    std::vector<Entry> in_order;
    in_order.reserve(index_.size());
    index_.for_each([&](const Entry &e) { in_order.push_back(e); });
    std::sort(in_order.begin(), in_order.end(), [](const Entry &a, const Entry &b) { return a.order < b.order; });
    for (const Entry &e : in_order)
        hashtab_store(table_, e.key, &e.reg->r_ob);
    index_ = {};
    handed_out_ = true;
    return table_;
}

} // namespace vyl::registration
