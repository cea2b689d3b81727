/*
 * The "dict" box class and its nobox twin "dictwrap": objects that hold a
 * named dictionary (shared by every holder of the same name through the
 * registration namespace "dictionary"), answer messages that read, store,
 * remove, list and count keys, read and write JSON and YAML files, exchange
 * entries with a "coll" object and embed their contents in a saved patcher.
 * "dict" answers through its four outlets, "dictwrap" through the result atom
 * of its gimmeback methods.
 *
 * Messages may arrive on any thread; file and coll work is handed to the main
 * thread.  The named-dictionary helpers these build on live in dictobj.h.
 */
#ifndef VYL_DICTOBJ_CLASS_H
#define VYL_DICTOBJ_CLASS_H

#include "vyl/atomarray.h"
#include "vyl/dictionary.h"
#include "vyl/outlet.h"
#include "vyl/string_object.h"

VYL_EXTERN_C_BEGIN

typedef struct dictobj {
    t_object d_ob;
    t_outlet *d_dictionary_outlet; /* outlet 0: "dictionary" name; null in "dictwrap" */
    t_outlet *d_value_outlet;      /* outlet 1: "get", "getsize", "gettype" */
    t_outlet *d_keys_outlet;       /* outlet 2: "getkeys", "contains" */
    t_outlet *d_names_outlet;      /* outlet 3: "getnames" */
    void *d_proxy;                 /* inlet 1 */
    t_symbol *d_name;              /* attribute "name" */
    t_dictionary *d_dictionary;    /* one reference held */
    t_object *d_editor;            /* the editor while its window exists */
    char d_embed;                  /* attribute "embed" */
    char d_quiet;                  /* attribute "quiet" */
    t_string *d_stringified;       /* text of "stringify", owned */
    t_symbol *d_file_path;         /* absolute path of the remembered file, or null */
    short d_file_pathid;           /* folder of the remembered file */
    t_symbol *d_file_name;         /* its name within the folder */
    t_object *d_watcher;           /* watches the remembered file, or null */
} t_dictobj;

/* Start-up: the classes "dict" (in "box") and "dictwrap" (in "nobox"), the
   placeholder symbols and the instance list.  Later calls do nothing. */
VYL_EXPORT void dictobj_initclass(void);

/* The constructor and destructor of both classes; "dictwrap" when classname
   is the symbol "dictwrap". */
VYL_EXPORT t_dictobj *dictobj_new(t_symbol *classname, long count, t_atom *atoms);
VYL_EXPORT void dictobj_free(t_dictobj *x);
VYL_EXPORT t_kernel_err dictobj_setname(t_dictobj *x, void *attr, long count, t_atom *atoms);

/* Resolves a key path ("a::b[1]::c", index included when indexout is given)
   to the dictionary that holds the final key.  0 with the outs set, -1 with
   them untouched.  Errors are posted unless the thread's silent switch is on. */
VYL_EXPORT t_kernel_err dictobj_key_parse(t_dictobj *x, t_dictionary *d, const t_atom *key, long create,
                                          t_dictionary **dictout, t_symbol **keyout, t_atom_long *indexout);
/* "modified" to the dictionary (the object's own when d is null), to the
   object's own, and to every object of the same name. */
VYL_EXPORT void dictobj_modify(t_dictobj *x, t_dictionary *d);

/* The atoms of an atom array as one message: the first atom picks the
   selector when it is a symbol, else "list". */
VYL_EXPORT void outlet_atomarray(t_outlet *out, t_atomarray *array);

/* The YAML bridge through the "yaml" class; 0 on success, after which a
   read's *dictout is a new dictionary owned by the caller. */
VYL_EXPORT t_kernel_err dictionary_yaml_init(void);

VYL_EXTERN_C_END

#endif
