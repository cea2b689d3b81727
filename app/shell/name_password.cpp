/*
 * The name-and-password question.  Its window belongs to the windowed
 * application's dialogs; until they are made, no question can be put to
 * the user, so every caller hears that the user did not connect and its
 * buffers stay as they were.
 */
#include "vyl/internal/jdialog.h"

long jdialog_getnameandpassword(char *name, char *password)
{
    return jdialog_getnameandpasswordandremember(name, password, nullptr);
}

long jdialog_getnameandpasswordandremember(char *, char *, char *)
{
    return 0;
}
