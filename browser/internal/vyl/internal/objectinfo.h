/*
 * The object-info record "obc_objectinfo": one listed object (or entry) of
 * a sectioned list, with its name, namespace, drag role, one-line digest,
 * the filter's mark, the data dictionary found for it and a display name.
 */
#ifndef VYL_INTERNAL_OBJECTINFO_H
#define VYL_INTERNAL_OBJECTINFO_H

#include "vyl/dictionary.h"
#include "vyl/types.h"

typedef struct _objectinfo {
    t_object ob;
    t_symbol *name;
    t_symbol *classnamespace;
    t_symbol *dragrole;
    t_symbol *digest; /* null until known */
    char marked;
    t_dictionary *dictionary; /* held: see objectinfo_setdictionary */
    t_symbol *displayname;
} t_objectinfo;

/* Registers the class (nobox) once; objectinfo_new does it too. */
void objectinfo_initclass(void);
/* A record with every field empty. */
t_objectinfo *objectinfo_new(void);
/* The record keeps the dictionary retained until it is freed or given
   another, so a cache emptied meanwhile leaves it readable. */
void objectinfo_setdictionary(t_objectinfo *x, t_dictionary *d);

#endif
