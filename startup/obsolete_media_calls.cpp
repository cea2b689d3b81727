/*
 * The image interface of an earlier media layer.  Old plug-ins still link
 * against it, so every call stays; each says that it is unsupported and
 * answers "failed" (or, for the flags, "none").
 */
#include "vyl/external.h"
#include "vyl/internal/post.h"

namespace {

// Keeps a set of image calls linkable while none of them does any work. Each passes its own name
// and a fixed answer to unsupported, which reports the name through bug and hands the answer back.
// The parameters are unnamed and unread, so nothing a caller passes in is changed.
long unsupported(const char *name, long result)
{
    bug("%s: unsupported in this version", name);
    return result;
}

} // namespace

long qtimage_open(char *, short, void **, void *)
{
    return unsupported("qtimage_open", -1);
}

long qtimage_getrect(void *, void *)
{
    return unsupported("qtimage_getrect", -1);
}

void *qti_extra_new(void)
{
    unsupported("qti_extra_new", 0);
    // The number is dropped here; the null pointer below is what tells the caller that no object
    // was made.
    return nullptr;
}

void qti_extra_free(void *)
{
    unsupported("qti_extra_free", 0);
}

long qti_extra_matrix_get(void *, void *)
{
    return unsupported("qti_extra_matrix_get", -1);
}

long qti_extra_matrix_set(void *, void *)
{
    return unsupported("qti_extra_matrix_set", -1);
}

long qti_extra_pixelformat_get(void *, long *)
{
    // The long behind the pointer is not written, so a caller has to test for -1 before reading
    // it.
    return unsupported("qti_extra_pixelformat_get", -1);
}

long qti_extra_pixelformat_set(void *, long)
{
    return unsupported("qti_extra_pixelformat_set", -1);
}

long qti_extra_rect_get(void *, void *)
{
    return unsupported("qti_extra_rect_get", -1);
}

long qti_extra_rect_set(void *, void *)
{
    return unsupported("qti_extra_rect_set", -1);
}

long qti_extra_scalemode_get(void *, long *)
{
    return unsupported("qti_extra_scalemode_get", -1);
}

long qti_extra_scalemode_set(void *, long)
{
    return unsupported("qti_extra_scalemode_set", -1);
}

long qti_extra_time_get(void *, double *)
{
    return unsupported("qti_extra_time_get", -1);
}

long qti_extra_time_set(void *, double)
{
    return unsupported("qti_extra_time_set", -1);
}

long qti_extra_flags_get(void *, long *)
{
    // Zero reads as an empty set of flags and not as an error, unlike the -1 of the other getters.
    return unsupported("qti_extra_flags_get", 0);
}

long qti_extra_flags_set(void *, long)
{
    return unsupported("qti_extra_flags_set", 0);
}

long handle2tempfile(void *, char *, short *)
{
    return unsupported("handle2tempfile", -1);
}
