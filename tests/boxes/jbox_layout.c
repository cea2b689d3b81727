/* The box record as a plug-in written in C sees it: the headers of the
   patcher and box layers compile as C and the fields sit where the plug-in
   interface puts them. */
#include <stddef.h>

#include "vyl/jbox.h"
#include "vyl/jbox_classes.h"
#include "vyl/jpatcher.h"
#include "vyl/jpatcher_error.h"
#include "vyl/jpatchline.h"
#include "vyl/textfield.h"

long jbox_layout_from_c(long *offsets, long most)
{
    const long measured[] = {
        (long)sizeof(t_jbox),
        (long)offsetof(t_jbox, b_patcher),
        (long)offsetof(t_jbox, b_patching_rect),
        (long)offsetof(t_jbox, b_id),
        (long)offsetof(t_jbox, b_textatoms),
        (long)offsetof(t_jbox, b_state),
        (long)offsetof(t_jbox, b_dropview),
        (long)offsetof(t_jbox, b_obex),
    };
    long n = (long)(sizeof measured / sizeof measured[0]);
    for (long k = 0; k < n && k < most; ++k)
        offsets[k] = measured[k];
    return n;
}
