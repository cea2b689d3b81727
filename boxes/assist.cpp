/*
 * Assistance text.  An object that answers "assist" writes its own, and the
 * box's description is put in front where it should show; any other box
 * gets a generic line: its description and scripting name, the inlet or
 * outlet number, and what that inlet or outlet takes: the one message of an
 * extra inlet, an outlet's type, or the first messages of the class for
 * its first inlet.
 */
#include "vyl/internal/assist.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "jbox_internal.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/native_call.h"

namespace {

using Assist = void (*)(t_object *, t_object *, long, long, char *);
using InletInfo = void (*)(t_object *, t_object *, long, char *);

bool is_empty(t_symbol *s)
{
    return !s || !s->s_name[0];
}

bool is_patcher(t_object *x)
{
    t_symbol *name = object_classname(x);
    return name == _sym_(jpatcher) || name == _sym_(patcher);
}

void put(char *text, const std::string &line)
{
    strncpy_zero(text, line.c_str(), ASSIST_STRING_MAX);
}

/* Messages of extra inlets (in1, ft2, ...) are not listed for the first. */
bool is_extra_inlet_message(const char *name)
{
    return ((name[0] == 'i' && name[1] == 'n') || (name[0] == 'f' && name[1] == 't')) && name[2] >= '0' &&
           name[2] <= '9';
}

/* The first four messages of the class, then "...". */
std::string first_messages(t_object *x)
{
    t_class *c = object_class(x);
    std::string list;
    long listed = 0;
    for (t_ptr_int k = 1; c && k + 1 < c->c_messcount; ++k) {
        const t_messlist &m = c->c_messlist[k];
        if (!m.m_sym || m.m_type[0] == ATOMTYPE_CANT || m.m_sym == gensym("preset") ||
            is_extra_inlet_message(m.m_sym->s_name))
            continue;
        if (listed == 4) {
            list += "...";
            break;
        }
        list += (listed++ ? "," : "") + std::string(m.m_sym->s_name);
    }
    return list;
}

std::string in_parens(const std::string &s)
{
    return s.empty() ? "" : "(" + s + ")";
}

void generic_text(t_object *box, long kind, long index, char *text)
{
    t_symbol *description = object_attr_getsym(box, gensym("description"));
    t_symbol *varname = jbox_get_varname(box);
    std::string name = is_empty(varname) ? "" : "(" + std::string(varname->s_name) + ") ";
    std::string desc = description ? description->s_name : "";
    if (kind == ASSIST_INLET) {
        std::string takes;
        if (index > 0) {
            t_inlet *in = box->o_inlet;
            for (long k = 1; in && k < index; ++k)
                in = in->i_next;
            if (in && in->i_from)
                takes = in->i_from->s_name;
        } else if (!is_patcher(box)) {
            takes = first_messages(box);
        }
        std::string line = desc + " " + name + "inlet " + std::to_string(index + 1);
        if (index > 0 || !takes.empty())
            line += " " + in_parens(takes);
        put(text, line);
        return;
    }
    if (!description)
        return;
    t_outlet *out = box->o_outlet;
    for (long k = 0; out && k < index; ++k)
        out = out->o_nextout;
    put(text, desc + " " + name + "outlet " + std::to_string(index + 1) + " " +
                  in_parens(out && out->o_sym ? out->o_sym->s_name : ""));
}

t_symbol *sym_assist()
{
    static t_symbol *const s = gensym("assist");
    return s;
}

/* An object that writes its own assistance tells hot from cold inlets;
   any other's are all hot. */
char inlet_info(t_object *object, t_object *box, long index)
{
    static t_symbol *const inletinfo = gensym("inletinfo");
    char hotinfo = 0;
    if (zgetfn(object, sym_assist()))
        if (auto info = vyl::native::as<InletInfo>(zgetfn(object, inletinfo)))
            info(object, box, index, &hotinfo);
    return hotinfo;
}

} // namespace

char assist_inletinfo(t_object *box, long index)
{
    t_object *object = box ? jbox_get_object(box) : nullptr;
    return object ? inlet_info(object, box, index) : 0;
}

void assist_getstring(t_object *box, long kind, long index, char *text, char *hotinfo)
{
    if (!text)
        return;
    text[0] = '\0';
    t_object *object = box ? jbox_get_object(box) : nullptr;
    if (!object)
        return;
    auto assist = vyl::native::as<Assist>(zgetfn(object, sym_assist()));
    if (!assist) {
        generic_text(box, kind, index, text);
        if (hotinfo)
            *hotinfo = 0;
        return;
    }
    bool show_name = !is_patcher(object) || object_attr_getlong(object, gensym("assistshowspatchername"));
    assist(object, box, kind, index, text);
    t_symbol *description = object_attr_getsym(box, gensym("description"));
    if ((show_name || !text[0]) && !is_empty(description)) {
        t_symbol *varname = jbox_get_varname(box);
        std::string prefix = std::string(description->s_name) +
                             (is_empty(varname) ? "" : " (" + std::string(varname->s_name) + ")") + ": ";
        put(text, prefix + text);
    }
    if (kind == ASSIST_INLET && hotinfo)
        *hotinfo = inlet_info(object, box, index);
}
