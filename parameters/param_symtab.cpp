/*
 * The info codes of parameter settings: the fixed numbers by which host
 * devices and class defaults name the record's attributes, both ways.
 */
#include <atomic>
#include <map>

#include "param_object.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/symbol.h"

namespace vyl::params {
namespace {

// Keeps a two-way table between 40 fixed codes and attribute symbols. parameter_symtab_init builds
// both directions once and then raises a flag. The two lookups test that flag first, so before
// start-up has finished they answer as for an unknown code or name.
constexpr long k_codes = 40;

/* Filled once at start-up; read on any thread afterwards. */
t_symbol *s_names[k_codes];
// Must exist before parameter_symtab_entry runs, which writes through it unchecked.
std::map<t_symbol *, long> *s_codes = nullptr;
// The release store and acquire loads make the finished tables visible to a thread that sees true.
std::atomic<bool> s_built{false};

void parameter_symtab_entry(long code, const char *name)
{
    t_symbol *s = gensym(name);
    if (code >= 0 && code < k_codes)
        s_names[code] = s;
    (*s_codes)[s] = code;
}

} // namespace

// A repeated call does nothing, but the first must finish before another starts, as the flag is
// raised last.
void parameter_symtab_init()
{
    if (s_built.load(std::memory_order_acquire))
        return;
    // The position is the code: parameter_type is 1 and parameter_units 20. Code 19 has no name,
    // so a new row must not shift the others.
    static const char *const k_rows[k_codes] = {
        "parameter_vylval", "parameter_type", "parameter_type_enable", "parameter_order",
        "parameter_longname", "parameter_shortname", "parameter_mmin", "parameter_mmax",
        "parameter_enum", "parameter_modmode", "parameter_modmin", "parameter_modmax",
        "parameter_initial_enable", "parameter_initial", "parameter_initial_editable", "parameter_unitstyle",
        "parameter_exponent", "parameter_steps", "parameter_speedlim", nullptr,
        "parameter_units", "parameter_info", "parameter_focus", "parameter_invisible",
        "parameter_automation_value", "parameter_automation_state", "parameter_modulation_value", "parameter_dirty",
        "parameter_assignment_text_midi", "parameter_assignment_text_key", "parameter_assignment_text_macro",
        "parameter_learning_mode", "parameter_fileref_path", "parameter_fileref_displaypath",
        "parameter_fileref_displayname", "devicestatechanged", "parameter_defer", "parameter_mapping_index",
        "parameter_noblobcache", "parameter_range",
    };
    s_codes = new std::map<t_symbol *, long>;
    (*s_codes)[_sym_(nothing)] = -1;
    for (long code = 0; code < k_codes; ++code)
        if (k_rows[code])
            parameter_symtab_entry(code, k_rows[code]);
    s_built.store(true, std::memory_order_release);
}

// Code 19, a code outside 0 to 39 and an early call all give the nothing symbol.
t_symbol *parameter_symtab_name(long code)
{
    if (!s_built.load(std::memory_order_acquire) || code < 0 || code >= k_codes || !s_names[code])
        return _sym_(nothing);
    return s_names[code];
}

// Symbols are compared by pointer, so the name must come from gensym.
long parameter_symtab_code(t_symbol *name)
{
    if (!s_built.load(std::memory_order_acquire) || !name)
        return -1;
    auto found = s_codes->find(name);
    return found == s_codes->end() ? -1 : found->second;
}

} // namespace vyl::params

t_symbol *object_parameter_type2symbol(long code)
{
    return vyl::params::parameter_symtab_name(code);
}
