/*
 * The interface layer of the MIDI system, free of any toolkit: the
 * sysmidi messages that open and redraw the MIDI Setup window, the items
 * of the MIDI objects' port menus, and the pop-up port chooser, whose menu
 * the windowed application shows through the MIDI hooks.
 */
#include <string>
#include <vector>

#include "sysmidi_internal.h"
#include "vyl/defer.h"
#include "vyl/internal/class.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/midi_hooks.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/translation.h"

namespace {

constexpr long k_item_height = 12; // pixels per item of the pop-up

const char *all_devices()
{
    return str_tr("All Devices by Channel");
}

/* The ports of a direction that are not delete-marked, in order. */
std::vector<t_midiportinfo *> shown_ports(long isinput)
{
    std::vector<t_midiportinfo *> out;
    // Collects pointers only. They stay good until the port is freed, so code that waits for the
    // user must check them again with still_shown.
    vyl::midi::find_port(isinput, [&](t_midiportinfo *p) {
        if (!p->p_deleted)
            out.push_back(p);
        return false;
    });
    return out;
}

// Has the parameters that a deferred call passes and ignores them.
void open_later(void *, t_symbol *, short, t_atom *)
{
    sysmidi_setup();
}

// The window opens in a deferred call, after the message itself has returned.
void sysmidi_open(t_sysmidi *)
{
    defer_low(nullptr, as_method(open_later), nullptr, 0, nullptr);
}

void sysmidi_invalidate(t_sysmidi *)
{
    if (g_midi_hooks.setup_invalidate)
        g_midi_hooks.setup_invalidate();
}

/* A port still in its list and not delete-marked. */
bool still_shown(t_midiportinfo *port, long isinput)
{
    // The given pointer is only compared, never followed, so it may belong to a port that has been
    // freed meanwhile.
    return vyl::midi::find_port(isinput, [&](t_midiportinfo *p) { return p == port && !p->p_deleted; }) != nullptr;
}

// *port is the current port on entry and the chosen one on return. The result is 0 for no choice,
// with *port untouched, -1 for "None", and 1 for a port or, with *port null, for all devices.
long port_dialog(long isinput, long flags, t_midiportinfo **port)
{
    const std::vector<t_midiportinfo *> ports = shown_ports(isinput);
    if (!vyl::midi::instance() || ports.empty() || !port)
        return 0;
    std::vector<std::string> items;
    const bool none = flags & SYSMIDI_OFFERNONE;
    const bool all = isinput && !(flags & SYSMIDI_ANYPORT);
    if (none)
        items.insert(items.end(), {str_tr("None"), "-"});
    if (all)
        items.insert(items.end(), {all_devices(), "-"});
    // Menu items count from 1. With both "None" and "All Devices" offered, they are items 1 and 3
    // with separators at 2 and 4, so the first port is item 5.
    const long first = static_cast<long>(items.size()) + 1;
    long checked = 0;
    for (t_midiportinfo *p : ports) {
        items.push_back(sysmidi_getportname_decorated(p)->s_name);
        if (p == *port)
            checked = static_cast<long>(items.size());
    }
    // Without a current port, first - 2 is the entry above the last separator: item 3 when both
    // are offered, item 1 when only one is.
    if (none && (flags & SYSMIDI_NONECHOSEN))
        checked = 1;
    else if (!*port && (none || all))
        checked = first - 2;
    if (!g_midi_hooks.popup)
        return 0;
    // The C strings point into items, so they are taken only once items has stopped growing; a
    // later insertion could move the strings.
    std::vector<const char *> texts;
    for (const std::string &t : items)
        texts.push_back(t.c_str());
    // With item 5 checked, a current port and SYSMIDI_ANYPORT clear, this gives 4 * 12 + 12 = 60
    // pixels. With nothing checked, the first term is 0.
    const long raise = (checked > 0 ? checked - 1 : 0) * k_item_height + (!(flags & SYSMIDI_ANYPORT) && *port ? k_item_height : 0);
    const long chosen = g_midi_hooks.popup(static_cast<long>(texts.size()), texts.data(), checked, raise);
    if (chosen <= 0 || chosen > static_cast<long>(items.size()))
        return 0;
    if (none && chosen == 1) {
        *port = nullptr;
        return -1;
    }
    if (chosen < first) {
        *port = nullptr;
        return 1;
    }
    // The menu showed these records; one that went while it was open is
    // no choice.
    t_midiportinfo *picked = ports[static_cast<size_t>(chosen - first)];
    if (!still_shown(picked, isinput))
        return 0;
    *port = picked;
    return 1;
}

} // namespace

// Replaces methods of an existing class, so the sysmidi class must be registered first; otherwise
// nothing happens.
void sysmidi_ui_initclass(void)
{
    t_class *c = class_findbyname(gensym("nobox"), gensym("sysmidi"));
    if (!c)
        return;
    class_replacemethod(c, as_method(sysmidi_open), "open", 0);
    class_replacemethod(c, as_method(sysmidi_invalidate), "midisetup_invalidate", 0);
}

void sysmidi_setup(void)
{
    if (g_midi_hooks.setup_show)
        g_midi_hooks.setup_show();
}

// The result is a symbol, so the caller has nothing to free. A port without a name gives an empty
// one.
t_symbol *sysmidi_getportname_decorated(t_midiportinfo *port)
{
    if (!port || !port->p_name)
        return gensym("");
    if (port->p_enabled)
        return port->p_name;
    return gensym((std::string(port->p_name->s_name) + " (disabled)").c_str());
}

// A leading "!" marks the current entry. For ports A and B with B current, the items are "-", "All
// Devices by Channel", "-", "A", "!B"; with no current port, the mark goes to the all-devices
// entry. SYSMIDI_ANYPORT leaves that entry and its separator out.
void sysmidi_listportitems(long flags, t_midiportinfo *current, long isinput, long *count, t_symbol ***items)
{
    if (!count || !items)
        return;
    *count = 0;
    *items = nullptr;
    const std::vector<t_midiportinfo *> ports = shown_ports(isinput);
    if (ports.empty())
        return;
    std::vector<t_symbol *> out{gensym("-")};
    if (!(flags & SYSMIDI_ANYPORT))
        out.insert(out.end(), {gensym(current ? all_devices() : (std::string("!") + all_devices()).c_str()),
                               gensym("-")});
    for (t_midiportinfo *p : ports) {
        t_symbol *name = sysmidi_getportname_decorated(p);
        out.push_back(p == current ? gensym((std::string("!") + name->s_name).c_str()) : name);
    }
    // The caller takes over this array. The symbols in it are shared and not the caller's to free.
    auto **array = reinterpret_cast<t_symbol **>(sysmem_newptr(static_cast<long>(out.size() * sizeof(t_symbol *))));
    if (!array)
        return;
    std::copy(out.begin(), out.end(), array);
    *items = array;
    *count = static_cast<long>(out.size());
}

long sysmidi_inputdialog(t_symbol *, long flags, t_midiportinfo **port)
{
    return port_dialog(1, flags, port);
}

long sysmidi_outputdialog(t_symbol *, long flags, t_midiportinfo **port)
{
    return port_dialog(0, flags, port);
}
