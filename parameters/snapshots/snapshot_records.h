/*
 * The records behind the snapshot writer and reader (kernel objects of the
 * classes "snapshotwriter" and "snapshotreader" in "nobox"), and the few
 * names the snapshot files share among themselves.
 */
#ifndef VYL_PARAMETERS_SNAPSHOT_RECORDS_H
#define VYL_PARAMETERS_SNAPSHOT_RECORDS_H

#include <cstdio>
#include <cstring>
#include <string>

#include "vyl/internal/fileformat.h"
#include "vyl/typelist.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/types.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/snapshot.h"

namespace vyl::snapshots {

struct Writer {
    t_object ob;
    t_symbol *name;
    t_symbol *origin;
    t_symbol *type;
    t_symbol *subtype;
    t_dictionary *dictionary; /* rebuilt by every build */
    t_dictionary *payload;    /* owned copies, or null */
    t_dictionary *list;
    t_symbol *filename; /* empty without a file yet */
    t_symbol *folder;
    t_atom_long position;
    char embed;
    char zipped;
};

struct Reader {
    t_object ob;
    t_dictionary *dictionary; /* owned */
    t_dictionary *payload;    /* inside the dictionary */
    t_dictionary *list;
    t_symbol *filetype;
    t_symbol *type;
    t_symbol *subtype;
    t_atom_long version;
    t_atom_long minorversion;
    t_symbol *name;
    t_symbol *origin;
    t_symbol *filename;
    t_symbol *folder;
    t_atom_long position;
    t_atom_long zipped;
};

Writer *as_writer(t_object *x);
Reader *as_reader(t_object *x);

/* The symbols of the layout, made once. */
struct Keys {
    t_symbol *filetype, *version, *minorversion, *name, *origin, *type, *subtype, *embed, *zipped, *snapshot,
        *snapshotlist, *fileref, *filename, *filepath, *filepos, *fileid, *current, *entries, *momentary, *empty;
};
const Keys &keys();

/* The snapshot file types (the snapshot bit of the type lists). */
short snapshot_types(t_fourcc *types);

/* A dictionary entry of the dictionary, or null. */
t_dictionary *dictionary_at(t_dictionary *d, t_symbol *key);
/* A symbol entry, or the empty symbol. */
t_symbol *symbol_at(t_dictionary *d, t_symbol *key);

/* The name made one path component: no "/", no leading ".", at most 200
   bytes (cut at a character's start), "snapshot" when nothing is left. */
std::string file_component(const char *name);

} // namespace vyl::snapshots

#endif
