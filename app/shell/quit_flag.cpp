/*
 * The application's quitting flag: set by the application's quit while it
 * closes its windows; the message debugger reads it to abandon a paused
 * message instead of resuming it.
 */
#include "vyl/internal/appshell.h"

char g_vyl_quit = 0;
