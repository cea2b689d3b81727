// The record behind a file handle: an open C stream.
#ifndef VYL_FILES_SYSFILE_INTERNAL_H
#define VYL_FILES_SYSFILE_INTERNAL_H

#include <cstdio>

struct sysfile {
    std::FILE *f;
};

#endif
