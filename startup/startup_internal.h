/*
 * What the start-up's own files share: the version and platform texts of
 * the system log's first line and of the support information, and the
 * application object's document messages and the program version number.
 */
#ifndef VYL_STARTUP_INTERNAL_H
#define VYL_STARTUP_INTERNAL_H

#include <string>

#include "vyl/atom.h"
#include "vyl/types.h"

/* "Version 8.1.11 (64-bit linux)". */
const char *startup_versiontext();
/* "linux". */
const char *startup_platformname();
/* The kernel's name and release, as the system reports them. */
std::string startup_osversiontext();
/* Sets the program version number the kernel answers: the application's
   version packed, with 0x4000 added for a stand-alone application. */
void get_vylversion(bool standalone);

/* The application object's messages that open documents by name and
   write them out. */
void vylapp_documentsclass(t_class *c);
/* "extra", "extrapackage", "extrabyname", "example", "examplebyname", "editor". */
void vylapp_extrasclass(t_class *c);
/* "externs", "reportnonfactoryexternals". */
void vylapp_externalsclass(t_class *c);
/* "vylpat_to_vylsnip". */
void vylapp_snippetsclass(t_class *c);
void vylapp_remoteclass(t_class *c);
/* The argument at index when it is a symbol, else null. */
inline t_symbol *symbol_argument(long argc, t_atom *argv, long index)
{
    return index < argc && atom_gettype(argv + index) == ATOMTYPE_SYM ? atom_getsym(argv + index) : nullptr;
}

/* The thing when it is a live object, else null.  A symbol's thing may be
   any pointer: "g_vyl_newest" holds the address of the kernel's newest-object
   cell, too small to be read as an object's header. */
t_object *live_object(t_object *thing);

/* The maker's web pages (downloads, support, community) are on this host. */
constexpr const char *k_maker_address = "https://vyl.example.org";

/* The developers' and support messages: state dumps, argument tests,
   forwarding to named objects, the support information. */
void vylapp_debuggingclass(t_class *c);
/* The documentation, web and jargon messages. */
void vylapp_documentationclass(t_class *c);

/* A name from outside input that can only name one file or folder inside
   a given folder: no separators of any path style, no "..", no leading
   ".", no control characters. */
bool plain_name(const char *name);

#endif
