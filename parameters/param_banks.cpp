/*
 * The parameter banks of a hub: numbered banks of a name and eight
 * parameter slots ("-" for an empty one), changed by the patcher
 * controller when it performs, undoes or redoes a bank edit.  Banks have
 * no window and no saved form, and none is made from mapping indexes.
 */
#include <array>
#include <map>
#include <vector>

#include "vyl/internal/parameter.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/symbol.h"

namespace {

constexpr long k_slots = 8;

struct Bank {
    t_symbol *name;
    std::array<t_symbol *, k_slots> slots;
};

std::map<t_object *, std::vector<Bank>> &all_banks()
{
    static std::map<t_object *, std::vector<Bank>> banks;
    return banks;
}

std::vector<Bank> *banks_of(t_object *hub, bool create)
{
    auto &all = all_banks();
    auto found = all.find(hub);
    if (found != all.end())
        return &found->second;
    return create && hub ? &all[hub] : nullptr;
}

t_symbol *empty_slot()
{
    return gensym("-");
}

Bank bank_from(t_symbol *name, long count, t_atom *atoms)
{
    Bank bank{name ? name : gensym(""), {}};
    for (long k = 0; k < k_slots; ++k) {
        t_symbol *slot = k < count && atoms && atoms[k].a_type == ATOMTYPE_SYM ? atom_getsym(atoms + k) : nullptr;
        bank.slots[size_t(k)] = slot && slot->s_name[0] ? slot : empty_slot();
    }
    return bank;
}

} // namespace

/* The banks window's classes register here once the window exists. */
void param_banks_init(void) {}

namespace {

const Bank *bank_at(t_object *hub, long n)
{
    std::vector<Bank> *banks = banks_of(hub, false);
    n = n < 0 ? 0 : n;
    return banks && n < long(banks->size()) ? &(*banks)[size_t(n)] : nullptr;
}

} // namespace

long param_banks_getbankcount(t_object *hub)
{
    std::vector<Bank> *banks = banks_of(hub, false);
    return banks ? long(banks->size()) : 0;
}

t_symbol *param_banks_getbankname(t_object *hub, long n)
{
    const Bank *bank = bank_at(hub, n);
    return bank ? bank->name : gensym("");
}

void param_banks_getbankparamnames(t_object *hub, long n, long count, t_atom *atoms)
{
    const Bank *bank = bank_at(hub, n);
    for (long k = 0; atoms && k < count; ++k)
        atom_setsym(atoms + k, bank && k < k_slots ? bank->slots[size_t(k)] : empty_slot());
}

t_atom_long param_banks_newbank_fromcontroller(t_object *hub, t_object *, long index, t_symbol *name, long count,
                                               t_atom *atoms)
{
    std::vector<Bank> *banks = banks_of(hub, true);
    if (!banks || index < -1 || index > long(banks->size()))
        return -1;
    const size_t at = index < 0 ? banks->size() : size_t(index);
    banks->insert(banks->begin() + long(at), bank_from(name, count, atoms));
    return 0;
}

t_atom_long param_banks_editbank_fromcontroller(t_object *hub, t_object *, long index, t_symbol *name, long count,
                                                t_atom *atoms)
{
    std::vector<Bank> *banks = banks_of(hub, false);
    if (!banks || index < 0 || index >= long(banks->size()))
        return -1;
    (*banks)[size_t(index)] = bank_from(name, count, atoms);
    return 0;
}

t_atom_long param_banks_deletebank_fromcontroller(t_object *hub, t_object *, long index)
{
    std::vector<Bank> *banks = banks_of(hub, false);
    if (!banks || index < 0 || index >= long(banks->size()))
        return -1;
    banks->erase(banks->begin() + index);
    return 0;
}

void param_banks_free(t_object *hub)
{
    all_banks().erase(hub);
}
