/*
 * Where colour files (".vylcolors") live: the application's "interfaces"
 * folder, and the "customized-interfaces" folder of the preferences that
 * the user saves into.
 */
#ifndef VYL_APPSHELL_COLORFILE_FOLDERS_H
#define VYL_APPSHELL_COLORFILE_FOLDERS_H

/* The shipped folder, looked up once; 0 when there is none. */
short colorfiles_interfacesfolder();
/* The user's folder, made when missing; 0 while it cannot be made. */
short colorfiles_savefolder();

#endif
