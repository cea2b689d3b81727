/*
 * Remote control: another process that runs the kernel creates objects
 * here, looks up named ones, calls their methods and gets and sets their
 * attributes, one request and one response over a fresh stream connection
 * (TCP on the loopback address, a Unix-domain socket in the user's private
 * folder, or a named pipe).  This header holds the client functions, the
 * wire format's reader and writer, the server's exported calls and the
 * named-pipe wrapper's flagged create.  Results are kernel error codes: 0
 * success, -1 for any transport or protocol failure.
 */
#ifndef VYL_VYLREMOTE_H
#define VYL_VYLREMOTE_H

#include "vyl/post.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* The local handle of one object in a peer (class "remoteobject"). */
typedef struct _remoteobject t_remoteobject;

/* Registers the remote classes and symbols once. */
VYL_EXPORT void vylremote_init(void);

/* ---- Client calls; url: "vylremote://host:port", "host:port" or a socket name ---- */
VYL_EXPORT t_remoteobject *remote_object_new_typed(const char *url, t_symbol *name_space, t_symbol *classname,
                                                   long argc, t_atom *argv, long contentlength, char *content);
VYL_EXPORT t_remoteobject *remote_object_new_typed_flags(const char *url, t_symbol *name_space,
                                                         t_symbol *classname, long argc, t_atom *argv,
                                                         t_atom_long flags, long contentlength, char *content);
VYL_EXPORT t_remoteobject *remote_object_get(const char *url, t_symbol *name, long contentlength, char *content);
VYL_EXPORT t_remoteobject *remote_object_get_flags(const char *url, t_symbol *name, t_atom_long flags,
                                                   long contentlength, char *content);
VYL_EXPORT t_kernel_err remote_object_method_typed(t_remoteobject *x, t_symbol *s, long argc, t_atom *argv,
                                                   t_atom *rv, long contentlength, char *content);
VYL_EXPORT t_kernel_err remote_object_method_typed_flags(t_remoteobject *x, t_symbol *s, long argc, t_atom *argv,
                                                         t_atom *rv, t_atom_long flags, long contentlength,
                                                         char *content);
VYL_EXPORT t_kernel_err remote_object_attr_setvalueof(t_remoteobject *x, t_symbol *attrname, long argc,
                                                      t_atom *argv, long contentlength, char *content);
VYL_EXPORT t_kernel_err remote_object_attr_setvalueof_flags(t_remoteobject *x, t_symbol *attrname, long argc,
                                                            t_atom *argv, t_atom_long flags, long contentlength,
                                                            char *content);
VYL_EXPORT t_kernel_err remote_object_attr_getvalueof(t_remoteobject *x, t_symbol *attrname, long *argc,
                                                      t_atom **argv, long contentlength, char *content);
VYL_EXPORT t_kernel_err remote_object_attr_getvalueof_flags(t_remoteobject *x, t_symbol *attrname, long *argc,
                                                            t_atom **argv, t_atom_long flags, long contentlength,
                                                            char *content);
/* A connected "tcpconnection" to the handle's peer, or null. */
VYL_EXPORT t_object *remoteobject_createconnection(t_remoteobject *x);

/* ---- The wire format, over any object with the transport methods ---- */
VYL_EXPORT t_kernel_err vylremote_sendmessage(t_object *connection, t_symbol *s, long argc, t_atom *argv,
                                              t_atom_long flags, long contentlength, char *content);
/* Every place but s may be null; the caller frees *argv (sysmem_freeptr)
   and *content (sysmem_freeptr). */
VYL_EXPORT t_kernel_err vylremote_readmessage(t_object *connection, t_symbol **s, long *argc, t_atom **argv,
                                              t_atom_long *flags, long *contentlength, char **content);
/* A trace line to the system log, when "debugipc" switched tracing on. */
VYL_EXPORT void vylremote_cpost(int indent, const char *fmt, ...) VYL_PRINTF(2, 3);

/* ---- The server of this process ---- */
/* The peer's URL symbol, starting the server from "/sms " on the command
   line when none runs; null when there is none. */
VYL_EXPORT t_symbol *vylserver_getremoteurl(void);
/* The content of the request being run: 0, else -1 with both places cleared. */
VYL_EXPORT t_kernel_err vylserver_getcontent(long *contentlength, char **content);
VYL_EXPORT t_kernel_err vylserver_readmessage_lock(void);
VYL_EXPORT t_kernel_err vylserver_readmessage_unlock(void);
VYL_EXPORT t_kernel_err vylserver_readmessage_signal(void);
VYL_EXPORT t_kernel_err vylserver_readmessage_wait(void);
VYL_EXPORT long vylserver_connectionspending(void);

/* ---- Named pipes (class "namedpipewrapper") ---- */
/* Flag of namedpipewrapper_createnewpipe_flags: the pipe must not exist yet. */
enum { NAMEDPIPE_FLAG_MUSTBENEW = 1 };
/* Closes the wrapper's pipe and creates the pipe of that name: 0, or -1. */
VYL_EXPORT t_kernel_err namedpipewrapper_createnewpipe_flags(t_object *x, t_symbol *name, long flags);

VYL_EXTERN_C_END

#endif
