/*
 * The record of a snapshot list (the kernel object of the class
 * "snapshotlist" in "nobox") and what the files of the list share: its
 * containers ({"ID": unique symbol, "snapshot": snapshot dictionary}),
 * the file-id table, the notification, and the few messages it sends its
 * client.
 */
#ifndef VYL_PARAMETERS_SNAPSHOTLIST_RECORD_H
#define VYL_PARAMETERS_SNAPSHOTLIST_RECORD_H

#include <map>
#include <set>
#include <vector>

#include "snapshot_records.h"
#include "vyl/clock.h"

namespace vyl::snapshots {

struct List {
    t_object ob;
    t_object *client;                     /* not owned */
    t_symbol *name;                       /* "snapshotlist" */
    t_symbol *classname;                  /* the client's */
    std::vector<t_dictionary *> *containers; /* owned */
    std::map<t_symbol *, t_symbol *> *fileids; /* file id -> null at rest */
    t_atom_long current;
    std::vector<t_symbol *> *types; /* less "list" */
    char momentary_valid;
    t_dictionary *momentary;
    char valid;
    char autosave;
    char restoring;
    t_object *listener; /* the file database's, or null */
    char files_current;
    t_clock *clock;
    char updating;
    std::set<t_symbol *> *written; /* file ids of the files it wrote this run */
};

List *as_list(t_object *x);
/* The list the client keeps under "snapshotlist", or null. */
List *list_of_client(t_object *client);

/* ---- Containers ---- */
t_symbol *container_id(t_dictionary *container);
t_dictionary *container_snapshot(t_dictionary *container);
/* A new container around a copy of the snapshot. */
t_dictionary *container_new(t_dictionary *snapshot);
long container_count(const List *x);
t_dictionary *container_at(const List *x, t_atom_long index);
t_atom_long container_position(const List *x, t_symbol *id);
/* The snapshot at the index, or null. */
t_dictionary *snapshot_at(const List *x, t_atom_long index);
/* Takes ownership of the container; its file id is registered. */
void insert_container(List *x, t_dictionary *container, t_atom_long index);
/* Takes ownership of the new container, frees the old. */
void replace_container(List *x, t_atom_long index, t_dictionary *container);
/* Frees the container (its file stays). */
void erase_container(List *x, t_atom_long index);
/* Empties the list. */
void clear_containers(List *x);
/* Current after the container at the index went. */
void follow_deletion(List *x, t_atom_long index, bool was_current);

/* "snapshotlistchanged" from the client, unless updating. */
void notify_changed(List *x);
/* The client attribute "snapshotvalid" set through the attribute. */
void set_valid(List *x, char valid);

/* ---- What the client answers ---- */
bool client_can_snapshot(List *x);
t_symbol *client_snapshot_name(List *x);
/* The payload (the caller frees it) with its labels; null without one. */
t_dictionary *client_payload(List *x, t_symbol **type, t_symbol **subtype, t_symbol **origin);
void client_apply(List *x, t_dictionary *payload);

/* ---- Taking, restoring and reading (snapshotlist_take.cpp) ---- */
/* The worker: index (-1 the end), name, replace, embed and file path. */
void take_snapshot(List *x, t_atom_long index, t_symbol *name, bool replace, bool embed, t_symbol *filepath);
void restore(List *x, long argc, t_atom *argv);
/* Reads the named file (the dialog's choice for none) into the list:
   the index where it landed, or -2 when it could not be read. */
t_atom_long read_into_list(List *x, t_symbol *name, t_atom_long hint);
/* A reader that fits the list's types (lists: all entries), else null
   (the reader freed). */
t_object *fitting(List *x, t_object *reader);
/* The list's containers become the list snapshot's entries; its current. */
t_atom_long load_entries(List *x, t_object *reader, bool notify);
/* The payload of the snapshot at the index when it has one of the list's
   types, from its file when needed; null otherwise. */
t_dictionary *payload_at(List *x, t_atom_long index);
void tell_parent(List *x);

/* ---- Undoable edits (snapshotlist_edits.cpp) ---- */
/* The controller of the client's patcher when the edit comes from the
   snapshot interface (an interface context of variant 0x304 naming the
   client), else null: the edit is then made directly. */
t_object *undo_controller(List *x);
void edit_insert(List *x, t_dictionary *container, t_atom_long index);
void edit_replace(List *x, t_symbol *id, t_dictionary *container);
void edit_delete(List *x, t_symbol *id);
void edit_move(List *x, t_symbol *id, t_atom_long index);
void edit_rename(List *x, t_symbol *id, t_symbol *name);
/* The list messages the controller's edits send. */
void list_addmethods(t_class *c);

/* ---- Files (snapshotlist_files.cpp) ---- */
void refresh_file_snapshots(List *x);
void attach_to_database(List *x);
/* The list's "notify": "update" and "free" from the database's listener. */
void database_notify(List *x, t_symbol *s, t_symbol *message, t_object *sender, void *data);
void detach_from_database(List *x);
/* The file of a snapshot deleted by an undoable edit waits in the holding
   folder until the edit is undone (the snapshot comes back) or the run
   ends; its "fileref" keeps naming where it was. */
void hold_file(t_dictionary *snapshot);
void unhold_file(t_dictionary *snapshot);
/* Files this list wrote in this run, which deleting all may remove. */
void note_written(List *x, t_symbol *fileid);
bool wrote(const List *x, t_symbol *fileid);
void forget_written(List *x);

/* What the client gets from its list is tagged with the attribute
   "snapshot" 1, in the kernel's sticky category given, until untagged. */
void tag_with_snapshot(t_object *client, t_symbol *category);
void untag(t_object *client, t_symbol *category);

/* The client messages (snapshotlist_client.cpp). */
void client_addmethods(t_object *client);

} // namespace vyl::snapshots

#endif
