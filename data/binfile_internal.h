// Shared by the binary-format reader and its loaders: the file type of
// binary patchers and the reader's verdict on the file it last read.
#ifndef VYL_DATA_BINFILE_INTERNAL_H
#define VYL_DATA_BINFILE_INTERNAL_H

#include "vyl/internal/binfile.h"
#include "vyl/internal/fileformat.h"

namespace vyl::binfile {

/* The four-character type binary patchers are created with. */
constexpr t_fourcc kBinaryPatcherType = vyl_fourcc("vyBP");

/* True when the file being read referred to a symbol it never defined or
   ended inside an atom: it must be refused whole rather than used. */
bool refused();

/* Reads the header word: the four bytes, lowest first; false when the
   stream is shorter. */
bool read_header(struct toolfile *stream, long &word);

} // namespace vyl::binfile

#endif
