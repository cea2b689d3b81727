/*
 * The parameter banks of a host device's hub: a dense list of banks by
 * index, each a name and eight parameter slots, read from the saved
 * "parameterbanks" or made from the parameters' mapping indexes on the
 * first query; changed by the patcher controller's undoable edits, by
 * direct messages and by the banks window; saved back in the same form.
 * Every change ends in one deferred "bankschanged" to the device, which
 * also refills the banks window.
 */
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "param_hub_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atom_format.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/parameter.h"
#include "vyl/internal/post.h"
#include "vyl/internal/qelem.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

// Two lookups split the work: banks_of makes the list on first use and serves queries and edits,
// while list_of returns only a list that already exists and serves notices, window handling and
// freeing. An edit builds a t_param_bank, lets verify normalise it, stores it at its position and
// tells an open window about that one row. The announced wrapper then arms the queue element,
// whose later run reaches the device and refills the window. Pointers handed out point into the
// vector, so they hold only until the next change of the list.
static_assert(sizeof(t_param_bank) == 88, "the bank record keeps its layout");

namespace vyl::params {

// One per hub, reached through state->banks from make_list until param_banks_free. Readers take a
// bank by position and trust its index to match, so each insertion or removal in the middle has to
// renumber the banks after it.
struct BankList {
    std::vector<t_param_bank> banks; /* banks[i].index == i */
    // Carries the hub as its argument. The struct has no destructor, so param_banks_free has to
    // release this separately.
    t_qelem *notice = nullptr;
    // Null while no window is open; param_banks_forgetwindow resets it when the window goes.
    t_object *window = nullptr;
};

} // namespace vyl::params

namespace {

using vyl::params::as_hub;
using vyl::params::BankList;
using vyl::params::t_param_hub;
using vyl::params::t_param_object;

constexpr long k_slots = 8;

// Symbols are unique per text, so the other functions test for an empty slot by comparing pointers
// with this one.
t_symbol *empty_slot()
{
    return gensym("-");
}

t_symbol *empty_name()
{
    return gensym("");
}

// A filler for an index nobody has set yet. The trailing 1 is the placeholder flag, which lets
// insert overwrite the entry instead of moving it up.
t_param_bank placeholder(t_atom_long index)
{
    t_param_bank bank{index, empty_name(), {}, 1};
    // The braces above leave the slots null, and readers such as param_banks_todictionary pass
    // them straight on as symbols, so each one gets "-".
    std::fill(std::begin(bank.parameters), std::end(bank.parameters), empty_slot());
    return bank;
}

// Never makes a list: a hub without one gives null, and callers that need it made go through
// banks_of first.
BankList *list_of(t_object *hub)
{
    return hub ? as_hub(hub)->state->banks : nullptr;
}

// The index travels as a pointer-sized argument. The bank points into the list's vector, so the
// receiver may use it only during the call.
void tell_window(BankList *list, const char *message, t_atom_long index, const t_param_bank *bank)
{
    if (list && list->window)
        object_method(list->window, gensym(message), reinterpret_cast<void *>(index), bank);
}

/* ---- The bank notice ---- */

void bankschanged(t_object *hub)
{
    BankList *list = list_of(hub);
    t_object *device = as_hub(hub)->plug_device;
    // The message goes only to a device that has a method of that name.
    if (device && zgetfn(device, gensym("bankschanged")))
        object_method_typed(device, gensym("bankschanged"), 0, nullptr, nullptr);
    // The window gets the whole list as a row count and a pointer to the first record, which also
    // brings in changes made without tell_window.
    if (list && list->window)
        object_method(list->window, gensym("addsomerows"), reinterpret_cast<void *>(list->banks.size()),
                      list->banks.data());
}

/* Many changes in one pass of the main queue make one notice. */
void schedule_notice(t_object *hub)
{
    // Without a list there is no queue element either, so there is nothing to arm.
    if (BankList *list = list_of(hub))
        qelem_set(list->notice);
}

/* ---- Records ---- */

/* The slot name an argument gives: its text, "-" for none. */
t_symbol *slot_of(const t_atom *a)
{
    if (!a)
        return empty_slot();
    if (a->a_type == ATOMTYPE_SYM) {
        t_symbol *s = atom_getsym(a);
        return s && s->s_name[0] ? s : empty_slot();
    }
    // Other atom types go through their text form. The symbol has to be made before the buffer is
    // freed, as it is read from that buffer.
    long size = 0;
    char *text = nullptr;
    atom_gettext(1, a, &size, &text, ATOM_GETTEXT_RAW_SYMBOLS);
    t_symbol *s = text && text[0] ? gensym(text) : empty_slot();
    sysmem_freeptr(text);
    return s;
}

// Blob and file parameters fail this test, so verify empties the slots that name them.
bool automatable_type(const t_param_object *r)
{
    return r->parameter_type == vyl::params::TYPE_FLOAT || r->parameter_type == vyl::params::TYPE_INT ||
           r->parameter_type == vyl::params::TYPE_ENUM;
}

/* A record the list may take: an index in range, a name, slots naming
   numeric parameters of the hub ("-" where not). */
bool verify(t_object *hub, t_object *box, t_param_bank &bank)
{
    // The only check that rejects a record; a bad slot is merely emptied. Accepted indexes run
    // from 0 to PARAM_BANKS_MAX - 1, which also bounds how many placeholders insert can be asked
    // to add.
    if (bank.index < 0 || bank.index >= PARAM_BANKS_MAX) {
        object_error(box, "bad index for parameter bank");
        return false;
    }
    // Bank names are handed out and saved without a null test, so a null name is replaced here.
    if (!bank.name)
        bank.name = empty_name();
    t_object *holder = as_hub(hub)->owner;
    // Slots are taken by reference and rewritten in the caller's record, so afterwards each holds
    // either "-" or the name of a numeric parameter that was found.
    for (t_symbol *&slot : bank.parameters) {
        if (!slot || !slot->s_name[0] || slot == empty_slot()) {
            slot = empty_slot();
            continue;
        }
        // A hub without an owner finds no records, so every named slot ends up as "-".
        t_param_object *r = holder ? vyl::params::param_hub_record_named(holder, slot) : nullptr;
        if (!r) {
            if (box)
                object_error(box, "parameter '%s' not found", slot->s_name);
            slot = empty_slot();
        } else if (!automatable_type(r)) {
            if (box)
                object_error(box, "parameter '%s' cannot be automated (nor in a bank)", slot->s_name);
            slot = empty_slot();
        }
    }
    // Passing verify makes a bank real: editing a placeholder clears its flag, and a later insert
    // at that index then moves it up instead of replacing it.
    bank.placeholder = 0;
    return true;
}

/* Puts the bank at its index: filling a gap (with placeholders before it),
   replacing a placeholder, or moving a real bank and those after it up. */
void insert(BankList *list, const t_param_bank &bank)
{
    auto &banks = list->banks;
    const size_t at = size_t(bank.index);
    if (at >= banks.size()) {
        // With two banks and a new one for index 4, placeholders 2 and 3 are added first, so the
        // push that follows lands at position 4.
        while (banks.size() < at)
            banks.push_back(placeholder(t_atom_long(banks.size())));
        banks.push_back(bank);
    } else if (banks[at].placeholder) {
        // Nothing moves here, which lets saved entries arrive in any order: after index 2 came
        // first, a bank for index 0 takes the place of placeholder 0.
        banks[at] = bank;
    } else {
        // Inserting at 1 into banks 0, 1, 2 moves the old 1 and 2 to positions 2 and 3; the loop
        // then rewrites their index fields to match.
        banks.insert(banks.begin() + long(at), bank);
        for (size_t k = at + 1; k < banks.size(); ++k)
            banks[k].index = t_atom_long(k);
    }
}

/* The bank the arguments make: index (negative appends), name, the first
   eight atoms as slot names. */
t_param_bank bank_from(const BankList *list, long index, t_symbol *name, long count, const t_atom *atoms)
{
    // A list of three banks turns index -1 into 3. A full list gives PARAM_BANKS_MAX, which verify
    // then rejects.
    t_param_bank bank{index < 0 ? t_atom_long(list->banks.size()) : index, name, {}, 0};
    // Missing arguments give "-" and those past the eighth are ignored: three names fill slots 0
    // to 2 and leave 3 to 7 empty.
    for (long k = 0; k < k_slots; ++k)
        bank.parameters[k] = slot_of(atoms && k < count ? atoms + k : nullptr);
    return bank;
}

// Returns 0 when the bank was stored and -1 when it was not. It needs an existing list and arms no
// notice, both being the caller's task. With tell false the window hears nothing until the notice
// refills it.
t_atom_long newbank_impl(t_object *hub, t_object *box, long index, t_symbol *name, long count, const t_atom *atoms,
                         bool tell)
{
    BankList *list = list_of(hub);
    if (!list || !name)
        return -1;
    t_param_bank bank = bank_from(list, index, name, count, atoms);
    if (!verify(hub, box, bank))
        return -1;
    insert(list, bank);
    // The address is taken after the insertion, because growing the vector can move its records.
    if (tell)
        tell_window(list, "newbank", bank.index, &list->banks[size_t(bank.index)]);
    return 0;
}

// Null for a missing list, a negative index or one past the end. The result points into the vector
// and is stale after the next insertion or removal.
t_param_bank *bank_at_index(BankList *list, long index)
{
    return list && index >= 0 && size_t(index) < list->banks.size() ? &list->banks[size_t(index)] : nullptr;
}

// Takes the bank by value because verify rewrites its slots. An existing bank is overwritten in
// place; a missing index is created through insert, with placeholders before it where needed.
t_atom_long editbank_direct_impl(t_object *hub, t_object *box, t_param_bank bank)
{
    BankList *list = list_of(hub);
    if (!list || !verify(hub, box, bank))
        return -1;
    if (t_param_bank *found = bank_at_index(list, long(bank.index)))
        *found = bank;
    else
        insert(list, bank);
    // The position exists on both paths: either it was found, or insert has just filled the list
    // up to it.
    tell_window(list, "editbank", bank.index, &list->banks[size_t(bank.index)]);
    return 0;
}

const char *kind_of(const t_atom *a)
{
    switch (a->a_type) {
    case ATOMTYPE_LONG: return "int";
    case ATOMTYPE_FLOAT: return "float";
    case ATOMTYPE_SYM: return "symbol";
    default: return "unknown";
    }
}

/* The edit's arguments applied to a copy of the bank: slot names when the
   first is a symbol, else slot/name pairs up to the first bad one. */
void parse_edit(t_param_bank &bank, t_symbol *name, long count, const t_atom *atoms)
{
    // Null or "-" keeps the present name, so an edit can change slots without renaming the bank.
    if (name && name != empty_slot())
        bank.name = name;
    // An edit without atoms is a pure rename.
    if (count <= 0 || !atoms)
        return;
    if (atoms[0].a_type == ATOMTYPE_SYM) {
        // Slots beyond the given names keep their value: two names replace slots 0 and 1 and leave
        // 2 to 7 alone.
        for (long k = 0; k < count && k < k_slots; ++k)
            bank.parameters[k] = slot_of(atoms + k);
        return;
    }
    // Returning here skips all pairs, but the caller is not told, so it still stores the copy with
    // any new name.
    if (count % 2) {
        error("edit bank: incorrect number of arguments, expected a multiple of 2 (index/name pairs)");
        return;
    }
    // The atoms 0 cutoff 3 gain set slots 0 and 3 and leave the rest. Pairs before a bad one stay
    // applied, since the copy is stored anyway.
    for (long k = 0; k < count; k += 2) {
        if (atoms[k].a_type != ATOMTYPE_LONG) {
            error("edit bank: bad argument, expected int, got %s", kind_of(atoms + k));
            return;
        }
        if (atoms[k + 1].a_type != ATOMTYPE_SYM) {
            error("edit bank: bad argument, expected symbol, got %s", kind_of(atoms + k + 1));
            return;
        }
        const t_atom_long slot = atom_getlong(atoms + k);
        if (slot < 0 || slot >= k_slots) {
            error("edit bank: bad argument, index must be between 0 and %ld", k_slots - 1);
            return;
        }
        bank.parameters[slot] = slot_of(atoms + k + 1);
    }
}

// Unlike editbank_direct_impl it never creates a bank. The report flag only decides whether a
// missing bank is posted as an error; the result is -1 either way.
t_atom_long editbank_impl(t_object *hub, t_object *box, long index, t_symbol *name, long count, const t_atom *atoms,
                          bool report)
{
    t_param_bank *found = bank_at_index(list_of(hub), index);
    if (!found) {
        if (report && box)
            object_error(box, "cannot edit missing bank %ld", index);
        return -1;
    }
    // The edit works on a copy, so the stored bank stays as it was if verify refuses the result.
    // The copy keeps its index and is written back to the same place.
    t_param_bank copy = *found;
    parse_edit(copy, name, count, atoms);
    return editbank_direct_impl(hub, box, copy);
}

t_atom_long deletebank_impl(t_object *hub, t_object *box, long index)
{
    BankList *list = list_of(hub);
    if (!list || index < 0)
        return -1;
    if (!bank_at_index(list, index)) {
        // Index 0 is missing only when the list is empty, so this message appears just then; a
        // present bank 0 is deleted like any other.
        if (box && index == 0)
            object_error(box, "cannot delete Best of Bank");
        else if (box)
            object_error(box, "cannot delete missing bank %ld", index);
        return -1;
    }
    // Deleting 1 from banks 0 to 3 moves the old 2 and 3 down to positions 1 and 2, and the loop
    // renumbers them.
    list->banks.erase(list->banks.begin() + index);
    for (size_t k = size_t(index); k < list->banks.size(); ++k)
        list->banks[k].index = t_atom_long(k);
    tell_window(list, "deletebank", index, nullptr);
    return 0;
}

/* ---- Reading ---- */

void clear_list(BankList *list)
{
    // Only the records go; the queue element and the window stay in use. No notice is armed here,
    // so a caller that wants the device told has to do it.
    list->banks.clear();
    if (list->window)
        object_method(list->window, gensym("clear"));
}

/* A saved entry: a dictionary with "index", "name" and "parameters". */
bool add_saved(t_object *hub, t_dictionary *entry)
{
    t_symbol *const index_key = gensym("index"), *const name_key = gensym("name"),
                    *const parameters_key = gensym("parameters");
    if (!entry || !dictionary_hasentry(entry, index_key) || !dictionary_hasentry(entry, name_key) ||
        !dictionary_hasentry(entry, parameters_key))
        return false;
    // A negative index has to stop here, because newbank_impl would take it as a request to
    // append.
    t_atom_long index = -1;
    if (dictionary_getlong(entry, index_key, &index) != KERNEL_ERR_NONE || index < 0)
        return false;
    // An unreadable name becomes the empty one; a null would make newbank_impl refuse the bank.
    t_symbol *name = nullptr;
    if (dictionary_getsym(entry, name_key, &name) != KERNEL_ERR_NONE || !name)
        name = empty_name();
    long count = 0;
    t_atom *atoms = nullptr;
    // The atoms are a copy, so they can be changed below without touching the saved dictionary,
    // and they are freed here.
    dictionary_copyatoms(entry, parameters_key, &count, &atoms);
    // A slot that is no symbol is empty.
    for (long k = 0; k < count; ++k)
        if (atoms[k].a_type != ATOMTYPE_SYM)
            atom_setsym(atoms + k, empty_slot());
    // With no box and no tell, slots naming unknown parameters are emptied silently. Two entries
    // with the same index are both kept, the later one pushing the earlier up. The true returned
    // below means the entry was well formed, not that the bank was taken.
    newbank_impl(hub, nullptr, long(index), name, count, atoms, false);
    sysmem_freeptr(atoms);
    return true;
}

void from_dictionary(t_object *hub, t_dictionary *saved)
{
    BankList *list = list_of(hub);
    // The list must already be on the hub's state, since it is not tested here. Clearing first
    // means a null or empty dictionary leaves no banks at all.
    clear_list(list);
    long count = 0;
    t_symbol **keys = nullptr;
    if (saved && dictionary_getkeys(saved, &count, &keys) == KERNEL_ERR_NONE) {
        for (long k = 0; k < count; ++k) {
            t_dictionary *entry = nullptr;
            if (dictionary_entryisdictionary(saved, keys[k]) &&
                dictionary_getdictionary(saved, keys[k], reinterpret_cast<t_object **>(&entry)) == KERNEL_ERR_NONE)
                add_saved(hub, entry);
        }
    }
    if (keys)
        dictionary_freekeys(saved, count, keys);
    // Armed even when nothing was read, because the clearing alone is a change.
    schedule_notice(hub);
}

/* Bank k holds, slot j, the parameter of mapping index 8k + 1 + j (the
   last in hub order wins); banks run up to the largest index a bank can
   hold, and there is always one. */
void from_mapping_indexes(t_object *hub)
{
    auto *x = as_hub(hub);
    constexpr t_atom_long reach = t_atom_long(PARAM_BANKS_MAX) * k_slots;
    // Entry m - 1 holds the long name for mapping index m; gaps stay null and become "-" below.
    std::vector<t_symbol *> named;
    // The hub's list as it stands (a device's hub gathers when its host
    // asks), else the holder's records.
    const std::vector<t_param_object *> records =
        x->state->current ? x->state->current->list : vyl::params::param_hub_table_records(x);
    for (const t_param_object *r : records) {
        const t_atom_long m = r->parameter_mapping_index;
        // Zero and negative indexes mean no place in a bank. The upper limit keeps a stray large
        // index from growing the vector.
        if (m <= 0 || m > reach || !r->parameter_longname)
            continue;
        if (named.size() < size_t(m))
            named.resize(size_t(m), nullptr);
        // Mapping index 10 goes to entry 9, which the loop below reads as bank 1, slot 1.
        named[size_t(m - 1)] = r->parameter_longname;
    }
    // Rounds up to whole banks: a largest index of 9 gives (9 + 7) / 8 = 2, and an empty list
    // still gives 1.
    const size_t banks = std::max<size_t>(1, (named.size() + k_slots - 1) / k_slots);
    // Pads the last bank to eight entries, so the inner loop can read all of them.
    named.resize(banks * k_slots, nullptr);
    for (size_t k = 0; k < banks; ++k) {
        std::array<t_atom, k_slots> slots{};
        for (size_t j = 0; j < size_t(k_slots); ++j)
            atom_setsym(&slots[j], named[k * k_slots + j] ? named[k * k_slots + j] : empty_slot());
        // Banks come in ascending order into a fresh list, so each one is appended. verify looks
        // the names up again, so a mapped blob or file parameter still ends as "-".
        newbank_impl(hub, nullptr, long(k), empty_name(), k_slots, slots.data(), true);
    }
    schedule_notice(hub);
}

// The dictionary still belongs to the hub's cached one; callers read it and must not free it.
t_dictionary *saved_banks(t_param_hub *x)
{
    t_dictionary *saved = nullptr;
    if (x->cached && dictionary_entryisdictionary(x->cached, gensym("parameterbanks")))
        dictionary_getdictionary(x->cached, gensym("parameterbanks"), reinterpret_cast<t_object **>(&saved));
    return saved;
}

void notice_qfn(t_object *hub)
{
    bankschanged(hub);
}

BankList *make_list(t_object *hub)
{
    auto *x = as_hub(hub);
    auto *list = new BankList;
    list->notice = qelem_new(hub, as_method(notice_qfn));
    // Stored before filling, because both ways of filling reach the list through list_of and would
    // find none otherwise.
    x->state->banks = list;
    // A saved dictionary wins even when it holds no entries, giving an empty list; only without
    // one do the mapping indexes count.
    if (t_dictionary *saved = saved_banks(x))
        from_dictionary(hub, saved);
    else
        from_mapping_indexes(hub);
    return list;
}

BankList *banks_of(t_object *hub)
{
    if (!hub)
        return nullptr;
    auto *x = as_hub(hub);
    if (x->state->banks)
        return x->state->banks;
    // A list is made only inside a host program; elsewhere callers get null and answer as for no
    // banks.
    return vyl::params::param_hub_in_host_program(x) ? make_list(hub) : nullptr;
}

// A negative number reads bank 0, unlike in the edits, where it appends or fails.
const t_param_bank *bank_at(t_object *hub, long n)
{
    return bank_at_index(banks_of(hub), n < 0 ? 0 : n);
}

} // namespace

// Gives -1 when there is no list, as distinct from 0 for an empty one. The records are lent, not
// copied, and stay valid until the banks next change.
long param_banks_getbanks(t_object *hub, const t_param_bank **banks)
{
    BankList *list = banks_of(hub);
    if (banks)
        *banks = list ? list->banks.data() : nullptr;
    return list ? long(list->banks.size()) : -1;
}

long param_banks_getbankcount(t_object *hub)
{
    BankList *list = banks_of(hub);
    return list ? long(list->banks.size()) : 0;
}

t_symbol *param_banks_getbankname(t_object *hub, long n)
{
    const t_param_bank *bank = bank_at(hub, n);
    return bank ? bank->name : empty_name();
}

// Writes all count atoms: those past the eighth slot, or of a missing bank, get "-".
void param_banks_getbankparamnames(t_object *hub, long n, long count, t_atom *atoms)
{
    const t_param_bank *bank = bank_at(hub, n);
    for (long k = 0; atoms && k < count; ++k)
        atom_setsym(atoms + k, bank && k < k_slots ? bank->parameters[k] : empty_slot());
}

void param_banks_getbankparameters(t_object *hub, long n, long count, int32_t *indexes)
{
    const t_param_bank *bank = bank_at(hub, n);
    for (long k = 0; indexes && k < count; ++k) {
        t_symbol *slot = bank && k < k_slots ? bank->parameters[k] : nullptr;
        // Empty slots, missing banks and positions past the eighth give -1; a name is looked up in
        // the hub at each call, so the answer follows the current parameter order.
        indexes[k] = slot && slot != empty_slot() ? int32_t(param_hub_get_param_index(hub, slot)) : -1;
    }
}

namespace {

/* A change of the banks (made first when due), announced when it took. */
template <class Change>
t_atom_long announced(t_object *hub, Change change)
{
    // The change functions use list_of, so the list has to exist before they run; otherwise a
    // first edit would fail for want of it.
    banks_of(hub);
    const t_atom_long result = change();
    // A refused change arms nothing itself, though making the list just above may have done so.
    if (result == 0)
        schedule_notice(hub);
    return result;
}

} // namespace

t_atom_long param_banks_newbank_fromcontroller(t_object *hub, t_object *box, long index, t_symbol *name, long count,
                                               t_atom *atoms)
{
    return announced(hub, [&] { return newbank_impl(hub, box, index, name, count, atoms, true); });
}

// A missing bank is refused without a message here; param_banks_editbank differs only in reporting
// it.
t_atom_long param_banks_editbank_fromcontroller(t_object *hub, t_object *box, long index, t_symbol *name, long count,
                                                t_atom *atoms)
{
    return announced(hub, [&] { return editbank_impl(hub, box, index, name, count, atoms, false); });
}

t_atom_long param_banks_deletebank_fromcontroller(t_object *hub, t_object *box, long index)
{
    return announced(hub, [&] { return deletebank_impl(hub, box, index); });
}

t_atom_long param_banks_newbank(t_object *hub, t_object *box, long index, t_symbol *name, long count, t_atom *atoms)
{
    return param_banks_newbank_fromcontroller(hub, box, index, name, count, atoms);
}

t_atom_long param_banks_editbank(t_object *hub, t_object *box, long index, t_symbol *name, long count, t_atom *atoms)
{
    return announced(hub, [&] { return editbank_impl(hub, box, index, name, count, atoms, true); });
}

// Returns 0 for any index from 0 up, even if no bank was there; that case shows only as an error
// on the box.
t_atom_long param_banks_deletebank(t_object *hub, t_object *box, long index)
{
    if (index < 0)
        return -1;
    param_banks_deletebank_fromcontroller(hub, box, index);
    return 0;
}

t_atom_long param_banks_editbank_direct(t_object *hub, t_object *box, const t_param_bank *bank)
{
    if (!bank)
        return -1;
    // The record is copied into the call, so the caller's own stays unchanged and may even be one
    // lent by param_banks_getbanks.
    return announced(hub, [&] { return editbank_direct_impl(hub, box, *bank); });
}

// Returns a new dictionary that the caller has to release, empty when the hub has no list. The
// placeholder flag is not written, so gaps come back from a saved state as real, empty banks.
t_dictionary *param_banks_todictionary(t_object *hub)
{
    t_dictionary *d = dictionary_new();
    BankList *list = banks_of(hub);
    for (const t_param_bank &bank : list ? list->banks : std::vector<t_param_bank>{}) {
        t_dictionary *entry = dictionary_new();
        dictionary_appendlong(entry, gensym("index"), bank.index);
        dictionary_appendsym(entry, gensym("name"), bank.name);
        t_atom slots[k_slots];
        for (long k = 0; k < k_slots; ++k)
            atom_setsym(slots + k, bank.parameters[k]);
        dictionary_appendatoms(entry, gensym("parameters"), k_slots, slots);
        // The key is the index as text, such as "2". Reading goes by the "index" entry inside, so
        // the key only has to be distinct.
        dictionary_appenddictionary(d, gensym(std::to_string(bank.index).c_str()), reinterpret_cast<t_object *>(entry));
    }
    return d;
}

t_kernel_err param_banks_state_get(t_object *hub, t_object *, long *count, t_atom **atoms)
{
    if (!count || !atoms)
        return KERNEL_ERR_GENERIC;
    // A caller's buffer with room for one atom is reused; otherwise one is allocated and passes to
    // the caller.
    if (!*atoms || *count < 1) {
        *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom)));
        if (!*atoms)
            return KERNEL_ERR_OUT_OF_MEM;
    }
    *count = 1;
    atom_setobj(*atoms, reinterpret_cast<t_object *>(param_banks_todictionary(hub)));
    return KERNEL_ERR_NONE;
}

t_kernel_err param_banks_state_set(t_object *hub, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms || !atomisdictionary(atoms))
        return KERNEL_ERR_GENERIC;
    // Makes the list if due, since from_dictionary needs one; whatever that filled in is then
    // replaced.
    if (!banks_of(hub))
        return KERNEL_ERR_GENERIC;
    from_dictionary(hub, static_cast<t_dictionary *>(atom_getobj(atoms)));
    return KERNEL_ERR_NONE;
}

void param_banks_showbankswindow(t_object *hub)
{
    BankList *list = banks_of(hub);
    if (!list)
        return;
    // The window's classes have to be registered before an object of them is made below.
    vyl::params::param_banks_window_classes();
    if (list->window) {
        // A hub has at most one banks window, so a second request only brings up the open one.
        object_method(list->window, gensym("vis"));
        return;
    }
    t_atom owner;
    atom_setobj(&owner, hub);
    list->window = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("param_banks_window"), 1, &owner));
    if (!list->window)
        return;
    object_attach_byptr_register(hub, list->window, gensym("nobox"));
    // The new window has missed all earlier changes, so it gets the full list now instead of
    // waiting for a notice.
    object_method(list->window, gensym("addsomerows"), reinterpret_cast<void *>(list->banks.size()),
                  list->banks.data());
}

void param_banks_forgetwindow(t_object *hub, t_object *window)
{
    BankList *list = list_of(hub);
    // Only the current window is forgotten; a call from any other leaves the hub as it is.
    if (list && list->window == window) {
        list->window = nullptr;
        object_detach_byptr(hub, window);
    }
}

t_object *param_banks_getwindow(t_object *hub)
{
    BankList *list = list_of(hub);
    return list ? list->window : nullptr;
}

// Empties an existing list without making one or arming a notice. The list stays on the hub, so
// later queries see no banks and do not read the saved ones again.
void param_banks_clear(t_object *hub)
{
    if (BankList *list = list_of(hub))
        clear_list(list);
}

void param_banks_free(t_object *hub)
{
    BankList *list = list_of(hub);
    if (!list)
        return;
    t_object *window = list->window;
    // Taken off the hub before the window is freed, so that a call to param_banks_forgetwindow
    // from there finds no list and does not detach twice.
    as_hub(hub)->state->banks = nullptr;
    qelem_free(list->notice);
    if (window) {
        object_detach_byptr(hub, window);
        object_free(window);
    }
    delete list;
}

/* The banks window's classes register when the first window opens. */
void param_banks_init(void) {}

namespace vyl::params {
namespace {

// This and the next two drop the result, so a sender of the message learns of a failure only
// through errors posted to the box.
void hub_newbank(t_object *hub, t_object *box, long index, t_symbol *name, long count, t_atom *atoms)
{
    param_banks_newbank(hub, box, index, name, count, atoms);
}

void hub_editbank(t_object *hub, t_object *box, long index, t_symbol *name, long count, t_atom *atoms)
{
    param_banks_editbank(hub, box, index, name, count, atoms);
}

void hub_deletebank(t_object *hub, t_object *box, long index)
{
    param_banks_deletebank(hub, box, index);
}

} // namespace

void param_hub_addbankmethods(t_class *c)
{
    // ATOMTYPE_CANT methods get their C arguments unchecked, so a caller must match the function's
    // signature exactly.
    class_addmethod(c, as_method(hub_newbank), "newbank", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_editbank), "editbank", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(hub_deletebank), "deletebank", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(param_banks_showbankswindow), "showbankswindow", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(param_banks_getbankcount), "getbankcount", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(param_banks_getbankname), "getbankname", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(param_banks_getbankparameters), "getbankparameters", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(param_banks_getbankparamnames), "getbankparamnames", ATOMTYPE_CANT, 0);
    class_addattr(c, attribute_new("parameterbanks_state", gensym("object"), 0,
                                   as_method(param_banks_state_get),
                                   as_method(param_banks_state_set)));
    class_attr_addattr_parse(c, "parameterbanks_state", "invisible", gensym("long"), 0, "1");
}

} // namespace vyl::params
