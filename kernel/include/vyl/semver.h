/*
 * Semantic versions: parsing and ordering of "major.minor.patch-pre+meta".
 */
#ifndef VYL_SEMVER_H
#define VYL_SEMVER_H

#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

typedef struct semver {
    int32_t major;
    int32_t minor;
    int32_t patch;
    char *metadata;   /* text after '+', or NULL */
    char *prerelease; /* text after '-', or NULL */
} t_semver;

/* 0 on success, -1 on failure. */
VYL_EXPORT long semver_parse(const char *text, t_semver *version);
/* The numeric core "1.2.3" alone: 0, or -1 when a piece is not a number. */
VYL_EXPORT long semver_parse_version(const char *core, t_semver *version);
VYL_EXPORT int semver_compare(t_semver a, t_semver b);
VYL_EXPORT void semver_free(t_semver *version);

VYL_EXTERN_C_END

#endif
