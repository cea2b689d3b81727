/*
 * The file database's entry points that the box layer calls.  The
 * database keeps no data in this system (its mode is off): each entry
 * point answers as an empty database does.
 */
#ifndef VYL_INTERNAL_VYLDB_H
#define VYL_INTERNAL_VYLDB_H

#ifdef __cplusplus
extern "C" {
#endif

struct symbol;

/* An object name was typed: the search database would count it.  0. */
long vyldb_object_typed(void);
/* Tags a file by name and kind text with a tag symbol; nothing is kept. */
void vyldb_tag(const char *filename, const char *kind, struct symbol *tag);

#ifdef __cplusplus
}
#endif

#endif
