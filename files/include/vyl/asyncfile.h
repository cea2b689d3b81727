/*
 * Asynchronous file requests: reads and writes at given positions, closing
 * and the length of a file, run in order on one worker thread.  A request
 * either calls its callback on the worker when done or, with the waiting
 * flag, returns only once it has run.
 */
#ifndef VYL_ASYNCFILE_H
#define VYL_ASYNCFILE_H

#include "vyl/fileformat.h"
#include "vyl/sysfile.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct asyncfile {
    t_filehandle file;
    int32_t flags;
    int32_t permission;
} t_asyncfile;

enum {
    ASYNCFILE_READ = 1,
    ASYNCFILE_WRITE = 2,
    ASYNCFILE_CLOSE = 3,
    ASYNCFILE_GETEOF = 4,
    ASYNCFILE_SETEOF = 5,
    ASYNCFILE_QUIT = 116 /* ends the worker */
};

enum { ASYNCFILE_FLAGS_WAIT = 1 };

struct asyncfile_params;
typedef void (*t_asyncfile_callback)(struct asyncfile_params *params);

typedef struct asyncfile_params {
    t_asyncfile *file;
    int32_t kind;
    int32_t flags;
    int64_t requested;  /* bytes to read or write */
    int64_t actual;     /* bytes read or written */
    void *buffer;
    int64_t position;   /* from the start; the length for the length requests */
    t_asyncfile_callback callback;
    void *userdata;
    int64_t result;     /* the file layer's result; -1 for a request that did not run */
} t_asyncfile_params;

/* Permission 2 or 3 creates the file; others open it.  0 on success. */
VYL_EXPORT short asyncfile_create(const char *name, short path, short permission, t_fourcc type, t_asyncfile **file,
                                  long flags);
/* Queue a request: 0, or -1 when refused. */
VYL_EXPORT t_kernel_err asyncfile_read(t_asyncfile_params *params);
VYL_EXPORT t_kernel_err asyncfile_write(t_asyncfile_params *params);
/* Closes the file (waiting) and frees the record. */
VYL_EXPORT t_kernel_err asyncfile_close(t_asyncfile *file);
VYL_EXPORT t_kernel_err asyncfile_geteof(t_asyncfile *file, t_ptr_size *length);
VYL_EXPORT t_kernel_err asyncfile_seteof(t_asyncfile *file, t_ptr_size length);

VYL_EXPORT t_asyncfile_params *asyncfile_params_new(void);
VYL_EXPORT void asyncfile_params_default(t_asyncfile_params *params);
VYL_EXPORT void asyncfile_params_free(t_asyncfile_params *params);
VYL_EXPORT t_asyncfile_callback asyncfile_callback_new(t_asyncfile_callback fn);
VYL_EXPORT void asyncfile_callback_free(t_asyncfile_callback fn);

VYL_EXTERN_C_END

#endif
