/*
 * What the files of the remote library share: the trace switch, the read
 * worker, and the server's side of a client read made on the main thread.
 */
#ifndef VYL_REMOTE_INTERNAL_H
#define VYL_REMOTE_INTERNAL_H

#include <atomic>

#include "vyl/internal/remote.h"
#include "vyl/vylremote.h"

/* The reading steps themselves, on the calling thread. */
t_kernel_err vylremote_doreadmessage(t_object *connection, t_symbol **s, long *argc, t_atom **argv,
                                     t_atom_long *flags, long *contentlength, char **content);

namespace vyl::remote {

void server_register();
void client_register();
void ipcwrapper_register();
void jurl_register();
/* True while this process runs a server. */
bool server_exists();
/* One nested service pass of the server (requests flagged 1 wait). */
void server_service_nested();
/* Waits on the server's condition unless done is set or a request is pending;
   call under the server lock. */
void server_wait_unless(const std::atomic<bool> &done);

} // namespace vyl::remote

#endif
