/*
 * The project file on disk: "<name>.vylproj" in the project folder, read
 * when the project is made and written back after its items, settings or
 * search path change (all changes of one turn of the main queue at once)
 * and when it is freed with a change still unwritten.  Writing replaces
 * the whole file through the file layer's one replacing routine, so a
 * failed write leaves the old file whole; entries of the file this
 * version does not read are written back as they were.  A file that
 * could not be read is never written over.  Device projects have no file:
 * their device patcher keeps them.
 */
#include <string>

#include "project_internal.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/post.h"

namespace {

std::string file_name(t_project *x)
{
    return std::string(x->name->s_name) + ".vylproj";
}

bool writes_a_file(t_project *x)
{
    return !x->unreadable && !project_is_device(x) && project_has_path(x) && project_getprojectfolder(x);
}

void write_now(t_project *x)
{
    x->changed = 0;
    if (!writes_a_file(x))
        return;
    systime_datetime(&x->modificationdate);
    t_dictionary *d = project_serialize(&x->ob);
    if (!d)
        return;
    if (x->contents->unknown)
        dictionary_copyunique(d, x->contents->unknown);
    dictionary_write(d, file_name(x).c_str(), project_getprojectfolder(x));
    object_free(d);
}

long free_item(t_project *, t_dataspec *, t_catref *, void *)
{
    return 1;
}

} // namespace

bool project_file_pathname(t_project *x, char *out)
{
    const t_pathid folder = project_has_path(x) ? project_getprojectfolder(x) : 0;
    return folder && folder < 0 && path_topotentialname(folder, file_name(x).c_str(), out, 0) == 0;
}

void project_initload(t_project *x)
{
    const t_pathid folder = project_has_path(x) ? project_getprojectfolder(x) : 0;
    if (!folder)
        return;
    const std::string name = file_name(x);
    if (!path_exists(folder, name.c_str()))
        return;
    t_dictionary *d = nullptr;
    if (dictionary_read(name.c_str(), folder, &d) != KERNEL_ERR_NONE || !d) {
        if (d)
            object_free(d);
        x->unreadable = 1;
        object_error(&x->ob, "project %s: %s could not be read and is left as it is", x->name->s_name, name.c_str());
        return;
    }
    const char reading = x->reading;
    x->reading = 1;
    project_iterate_specs(x, free_item, nullptr);
    project_deserialize(&x->ob, d);
    x->reading = reading;
    object_free(d);
    project_schedule_view_update(x);
    project_schedule_openactions(x);
}

void project_changed(t_project *x)
{
    if (!x || x->reading || x->freeing || !x->save || !writes_a_file(x))
        return;
    x->changed = 1;
    qelem_idleset(x->save);
}

void project_write_pending(t_project *x)
{
    if (!x || !x->changed)
        return;
    if (x->save)
        qelem_unset(x->save);
    write_now(x);
}

void project_save_queued(t_project *x)
{
    if (x->changed)
        write_now(x);
}
