/*
 * "projectsave": the owner of a patcher frame's save-by-name prompt when
 * it duplicates a project.  It proposes "<name> Copy" (then " Copy 1",
 * " Copy 2", ... while the project's default folder holds that name),
 * clones the project under the name typed, and sets its command's state
 * back when the prompt ends.  A prompt asked for within a second of the
 * last one disappearing is not made.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "patcher_frame_component.h"
#include "vyl/attr_args.h"
#include "vyl/class.h"
#include "vyl/internal/toolbar_controls.h"
#include "vyl/internal/types.h"
#include "vyl/jcommand.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/path_names.h"
#include "vyl/pathobject.h"
#include "vyl/symbol.h"
#include "vyl/translation.h"

namespace vyl::editor {

namespace {

struct t_projectsave {
    t_object ob;
    t_object *owner; /* told "commandupdate" at the end */
    t_symbol *command;
    t_object *project;
};

t_class *s_projectsave_class = nullptr;
int64_t s_last_disappearance = 0;
constexpr size_t k_proposal_size = 256;

/* The base cut at a character boundary so that it fits in room bytes. */
std::string cut_to(const char *base, size_t room)
{
    size_t length = std::strlen(base);
    if (length <= room)
        return base;
    length = room;
    while (length > 0 && (static_cast<unsigned char>(base[length]) & 0xC0) == 0x80)
        --length;
    return std::string(base, length);
}

t_pathid default_folder(t_projectsave *x)
{
    return static_cast<t_pathid>(reinterpret_cast<t_ptr_int>(object_method(x->project, gensym("getdefaultpath"))));
}

void *projectsave_new(t_object *owner, PatcherFrameComponent *frame, t_symbol *command, t_object *project)
{
    if (juce::Time::currentTimeMillis() - s_last_disappearance < 1000)
        return nullptr;
    auto *x = static_cast<t_projectsave *>(object_alloc(s_projectsave_class));
    if (!x)
        return nullptr;
    x->owner = owner;
    x->command = command;
    x->project = project;
    if (frame)
        frame->showSaveByName(&x->ob);
    return x;
}

/* Whether the folder holds a file or folder of that name. */
bool holds(t_pathid folder, const char *name)
{
    t_pathid found = 0;
    if (path_getpath(folder, name, &found) == 0)
        return true;
    char full[4096] = "";
    return path_toabsolutesystempath(folder, name, full) == 0 && juce::File(juce::String::fromUTF8(full)).exists();
}

/* Writes the proposal into the prompt's buffer (of at least 256 bytes). */
void projectsave_gettext(t_projectsave *x, char *out)
{
    if (!out)
        return;
    out[0] = 0;
    if (!x->project)
        return;
    t_symbol *name = object_attr_getsym(x->project, gensym("name"));
    const t_pathid folder = default_folder(x);
    // Room for " Copy" and a number however large.
    const std::string base = cut_to(name ? name->s_name : "", k_proposal_size - 1 - 32);
    for (long n = 0;; ++n) {
        char suffix[32] = "";
        if (n > 0)
            std::snprintf(suffix, sizeof suffix, " %ld", n);
        std::snprintf(out, k_proposal_size, "%s Copy%s", base.c_str(), suffix);
        if (!holds(folder, out))
            return;
    }
}

void projectsave_getcmd(t_projectsave *x, t_symbol **out)
{
    if (out)
        *out = x->command;
}

void projectsave_getcount(t_projectsave *, t_atom_long *out)
{
    if (out)
        *out = 1;
}

void projectsave_returnkey(t_projectsave *x, const char *text)
{
    if (!x->project || !text || !*text)
        return;
    auto *copy = static_cast<t_object *>(object_method(
        x->project, gensym("clone"), const_cast<char *>(text), reinterpret_cast<void *>(t_ptr_int(default_folder(x)))));
    if (copy)
        object_free(copy);
}

void projectsave_cleanup(t_projectsave *x)
{
    if (x->command)
        jmenu_command_setstate(x->command, 0);
    if (x->owner)
        object_method(x->owner, gensym("commandupdate"));
    object_free(x);
}

const char *projectsave_successstring(t_projectsave *)
{
    return str_tr("Project Duplicated!");
}

const char *projectsave_descriptionstring(t_projectsave *)
{
    return str_tr("Duplicate Project");
}

void projectsave_disappeartime(t_projectsave *, t_atom_long ms)
{
    s_last_disappearance = ms;
}

void projectsave_nothing(t_projectsave *) {}

} // namespace

} // namespace vyl::editor

void projectsave_initclass(void)
{
    using namespace vyl::editor;
    if (s_projectsave_class)
        return;
    t_class *c = class_new("projectsave", as_method(projectsave_new), nullptr, sizeof(t_projectsave), nullptr,
                           ATOMTYPE_CANT, 0);
    const struct {
        method m;
        const char *name;
    } methods[] = {
        {as_method(projectsave_gettext), "gettext"},
        {as_method(projectsave_getcmd), "getcmd"},
        {as_method(projectsave_getcount), "getcount"},
        {as_method(projectsave_returnkey), "savebynamereturnkey"},
        {as_method(projectsave_cleanup), "cleanup"},
        {as_method(projectsave_successstring), "savebynamesuccessstring"},
        {as_method(projectsave_descriptionstring), "savebynamedescriptionstring"},
        {as_method(projectsave_disappeartime), "disappeartime"},
        {as_method(projectsave_nothing), "notify"},
        {as_method(projectsave_nothing), "editclicked"},
        {as_method(projectsave_nothing), "savebynamefocuslost"},
    };
    for (const auto &m : methods)
        class_addmethod(c, m.m, m.name, ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), c);
    s_projectsave_class = c;
}
