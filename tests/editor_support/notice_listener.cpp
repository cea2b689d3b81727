// The notice listener (notice_listener.h).
#include "notice_listener.h"

#include "vyl/internal/class.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/registration.h"

namespace editorsupport {
namespace {

struct Listening {
    NoticeListener listener;
    t_object *watched;
};

t_atom_long listener_notify(Listening *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    if (sender != x->watched || !msg)
        return 0;
    if (x->listener.notices)
        x->listener.notices->push_back({msg->s_name, data});
    if (msg == gensym("free"))
        x->watched = nullptr; // gone: nothing to detach from
    return 0;
}

void listener_free(Listening *x)
{
    if (x->watched)
        object_detach_byptr(x, x->watched);
}

t_class *listener_class()
{
    static t_class *c = [] {
        t_class *made = class_new("tnotices", nullptr, as_method(listener_free), sizeof(Listening), nullptr, 0);
        class_addmethod(made, as_method(listener_notify), "notify", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

} // namespace

NoticeListener *notice_listener_new(t_object *watched, std::vector<Notice> *notices)
{
    auto *x = static_cast<Listening *>(object_alloc(listener_class()));
    x->listener.notices = notices;
    x->watched = watched;
    object_attach_byptr_register(x, watched, gensym("nobox"));
    return &x->listener;
}

std::vector<std::string> notice_names(const std::vector<Notice> &notices)
{
    std::vector<std::string> out;
    for (const Notice &n : notices)
        if (n.name != "attr_modified" && n.name != "free")
            out.push_back(n.name);
    return out;
}

} // namespace editorsupport
