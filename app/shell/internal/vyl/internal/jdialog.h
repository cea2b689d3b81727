/*
 * The name-and-password question of the dialogs, published for code
 * outside the application through the symbols "name+password" and
 * "name+password+remember"; and the record of one item chosen in a panel
 * that lets several be chosen.
 */
#ifndef VYL_INTERNAL_JDIALOG_H
#define VYL_INTERNAL_JDIALOG_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* One chosen item (520 bytes): its folder's path id, its name (empty for a
   folder) and its type ('fold' for a folder). */
typedef struct _jdialog_chosen {
    int16_t path;
    char name[514];
    uint32_t type;
} t_jdialog_chosen;

/* Ask for a name and a password (buffers of at least 512 bytes holding
   the initial texts) and, when remember is given, whether to remember
   them.  1 when the user connected and the buffers hold the answers; 0
   and nothing changed otherwise. */
long jdialog_getnameandpassword(char *name, char *password);
long jdialog_getnameandpasswordandremember(char *name, char *password, char *remember);

VYL_EXTERN_C_END

#endif
