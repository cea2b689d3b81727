/*
 * A dictionary posted to the console as its JSON text, in one row.
 */
#include "vyl/internal/jsonwriter.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"

void postdictionary(t_object *dictionary)
{
    if (!dictionary)
        return;
    t_jsonwriter *made = jsonwriter_new();
    if (!made)
        return;
    t_object *writer = &made->w_ob;
    object_method(writer, gensym("writedictionary"), dictionary);
    t_handle text = nullptr;
    object_method(writer, gensym("getoutput"), &text);
    // The text is the message, never its format.
    if (text && *text)
        post("%s", *text);
    object_free(writer);
}
