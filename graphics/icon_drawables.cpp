/*
 * Icon files found on the search path, read as drawables.
 */
#include "vyl/internal/icon_drawables.h"

#include <cstdio>

#include "vyl/path_names.h"

// Looks an icon name up on the search path, using a local copy so the lookup never works on the
// symbol's own text, and loads the absolute path as a drawable; an empty name or failed step gives
// null.
std::unique_ptr<juce::Drawable> drawable_for_icon_file(t_symbol *name)
{
    if (!name || !name->s_name[0])
        return nullptr;
    char file[MAX_PATH_CHARS] = {};
    std::snprintf(file, sizeof file, "%s", name->s_name);
    t_pathid folder = 0;
    t_fourcc type = 0;
    char full[MAX_PATH_CHARS] = {};
    if (locatefile_extended(file, &folder, &type, nullptr, 0) != 0 || path_toabsolutesystempath(folder, file, full) != 0)
        return nullptr;
    return juce::Drawable::createFromImageFile(juce::File(juce::String::fromUTF8(full)));
}
