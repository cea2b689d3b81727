/*
 * The legacy binary patcher format: a 4-byte header word, then the atoms of
 * a message stream coded in one to five bytes each, with the text of every
 * symbol written once at its first use and referred to by index afterwards.
 * The writer and the reader each serve one file at a time per thread; loads
 * nest because each one finishes reading before it evaluates.
 */
#ifndef VYL_BINFILE_H
#define VYL_BINFILE_H

#include "vyl/memory.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

struct toolfile;

/* Header words: the current form (3 reads alike); a file whose fourth byte
   is 1 is of the old binary form. */
enum { BINFILE_HEADER = 2, BINFILE_HEADER_ALT = 3, BINFILE_OLD_MARK = 1 };

/* Reading: the file as a byte stream rewound to its start, *newform 0 when
   it is of the old binary form; null (the error posted) when it cannot be
   opened or is shorter than a header word. */
VYL_EXPORT struct toolfile *bf_chktype(const char *filename, short path, short *newform);

/* Loading and evaluating at once. */
VYL_EXPORT void *bf_singlefast(t_handle data, long bytes, short argc, t_atom *argv);

VYL_EXTERN_C_END

#endif
