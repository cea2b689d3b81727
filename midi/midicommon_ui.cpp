/*
 * The port choice of the MIDI objects: the chooser on double-click and the
 * port entries of the box's context menu.  An object inside a host's
 * plug-in context takes its port from the host and offers neither.
 * Context-menu entries are numbered as shown: 0 is "All Devices by
 * Channel", and entry n the n-th port of the object's direction.
 */
#include "vyl/internal/class.h"
#include "vyl/internal/midicommon.h"
#include "vyl/internal/midisystem.h"
#include "vyl/internal/object.h"
#include "vyl/internal/types.h"

namespace {

void clear_port(t_midicommon *x)
{
    x->m_port = nullptr;
    x->m_portkey = 0;
    x->m_letter = 0;
}

/* No port: an input that is not of an any-port class listens to every
   input port by channel; the others fall silent. */
void choose_no_port(t_midicommon *x, bool all)
{
    clear_port(x);
    x->m_portmode = all && x->m_isinput && !x->m_anyport ? MIDICOMMON_ALLPORTS : MIDICOMMON_NOPORT;
}

void choose_port(t_midicommon *x, t_midiportinfo *port)
{
    midicommon_bind(x, port);
    x->m_portmode = MIDICOMMON_NOPORT;
}

void midicommon_ui_dblclick(t_midicommon *x)
{
    if (x->m_plugin)
        return;
    long flags = SYSMIDI_OFFERNONE | (x->m_anyport ? SYSMIDI_ANYPORT : 0);
    if (!x->m_port && x->m_portmode == MIDICOMMON_NOPORT)
        flags |= SYSMIDI_NONECHOSEN;
    t_midiportinfo *port = x->m_port;
    t_symbol *cls = object_classname(&x->m_ob);
    const long answer =
        x->m_isinput ? sysmidi_inputdialog(cls, flags, &port) : sysmidi_outputdialog(cls, flags, &port);
    if (answer == 0)
        return;
    if (port)
        choose_port(x, port);
    else
        choose_no_port(x, answer != -1);
}

void midicommon_ui_enumerate(t_midicommon *x, long *count, t_symbol ***items)
{
    if (!count || !items)
        return;
    *count = 0;
    *items = nullptr;
    if (x->m_plugin)
        return;
    const long flags = x->m_anyport ? SYSMIDI_ANYPORT | SYSMIDI_OFFERNONE : SYSMIDI_OFFERNONE;
    sysmidi_listportitems(flags, x->m_port, x->m_isinput, count, items);
}

void midicommon_ui_itemchosen(t_midicommon *x, long index)
{
    if (x->m_plugin)
        return;
    if (index == 0 && x->m_isinput && !x->m_anyport) {
        choose_no_port(x, true);
        return;
    }
    t_midiportinfo *port = index >= 1 ? sysmidi_indextoport(index - 1, x->m_isinput) : nullptr;
    if (port)
        choose_port(x, port);
    else
        choose_no_port(x, false);
}

} // namespace

void midicommon_ui_initclass(t_class *c)
{
    if (!c)
        return;
    class_replacemethod(c, as_method(midicommon_ui_dblclick), "dblclick", ATOMTYPE_CANT, 0);
    class_replacemethod(c, as_method(midicommon_ui_enumerate), "objectspecific_enumerate", ATOMTYPE_CANT, 0);
    class_replacemethod(c, as_method(midicommon_ui_itemchosen), "objectspecific_itemchosen", ATOMTYPE_CANT, 0);
}
