/*
 * The "yaml" class: a nobox object with the two raw methods the "dict"
 * object's YAML bridge looks up by name, reading a file of a folder into a
 * new dictionary and writing a dictionary into a file of a folder.  The
 * object holds nothing; the work is in the YAML reader and writer.
 */
#include <cstring>

#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/post.h"
#include "vyl/sysfile.h"
#include "vyl/internal/sysfile.h"
#include "vyl/internal/yaml.h"
#include "vyl/internal/types.h"

namespace {

struct yaml_object {
    t_object ob;
};

t_class *s_yaml_class = nullptr;

enum { YAML_ERROR_TEXT_SIZE = 512 };

void *yaml_new() { return object_alloc(s_yaml_class); }

void yaml_free(yaml_object *) {}

t_kernel_err read_file(const char *filename, short path, t_handle *text)
{
    t_filehandle file = nullptr;
    if (short err = path_opensysfile(filename, path, &file, PATH_READ_PERM))
        return err;
    t_kernel_err err = sysfile_readtohandle(file, text);
    sysfile_close(file);
    if (err == 0 && sysmem_nullterminatehandle(*text) != 0) {
        sysmem_freehandle(*text);
        err = KERNEL_ERR_OUT_OF_MEM;
    }
    return err;
}

t_kernel_err yaml_read(yaml_object *x, const char *filename, t_atom_long pathid, t_dictionary **out)
{
    if (!out || !filename)
        return KERNEL_ERR_INVALID_PTR;
    *out = nullptr;
    t_handle text = nullptr;
    if (t_kernel_err err = read_file(filename, static_cast<short>(pathid), &text)) {
        object_error(&x->ob, "cannot open %s", filename);
        return err;
    }
    char reason[YAML_ERROR_TEXT_SIZE] = "";
    t_kernel_err err = yaml_dictionary_fromtext(*text, out, reason, sizeof reason);
    sysmem_freehandle(text);
    if (err != 0)
        object_error(&x->ob, "cannot read %s: %s", filename, reason);
    return err;
}

t_kernel_err yaml_write(yaml_object *x, t_dictionary *d, const char *filename, t_atom_long pathid)
{
    if (!d || !filename)
        return KERNEL_ERR_INVALID_PTR;
    char *text = nullptr;
    if (yaml_dictionary_totext(d, &text) != 0) {
        object_error(&x->ob, "cannot write %s as YAML", filename);
        return KERNEL_ERR_GENERIC;
    }
    t_filehandle file = nullptr;
    t_kernel_err err = path_createsysfile(filename, static_cast<short>(pathid), vyl_fourcc("YAML"), &file);
    if (err == 0) {
        t_ptr_size count = std::strlen(text);
        err = sysfile_write(file, &count, text);
        const t_kernel_err closed = sysfile_close(file); // the new file takes the old one's place
        err = err ? err : closed;
    }
    if (err != 0 && err != PATH_ERR_READ_ONLY) // a read-only file was said already
        object_error(&x->ob, "cannot create %s", filename);
    sysmem_freeptr(text);
    return err;
}

} // namespace

void yaml_initclass(void)
{
    if (s_yaml_class)
        return;
    t_class *c = class_new("yaml", as_method(yaml_new), as_method(yaml_free), sizeof(yaml_object), nullptr, 0);
    if (!c)
        return;
    class_addmethod(c, as_method(yaml_read), "dictionary_yamlread", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(yaml_write), "dictionary_yamlwrite", ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
    s_yaml_class = c;
}
