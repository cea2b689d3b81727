/*
 * SVG images on the toolkit's SVG support: handles holding one drawable,
 * their loading, measuring and drawing, and the cache of handles by file
 * name, and the colour-map handles that make recoloured copies of them.
 * Drawables made from files and every drawable deleted are handled under
 * the toolkit's message-manager lock.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "graphics_internal.h"
#include "vyl/internal/drawable_remapper.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/path.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jgraphics_image.h"
#include "vyl/jgraphics_svg.h"

struct _jsvg {
    std::unique_ptr<juce::Drawable> drawable; /* null when the XML gave none */
};

struct _jsvg_remap {
    DrawableRemapper *remapper;
};

namespace {

constexpr size_t kNameBytes = 2048;
constexpr t_fourcc kSvgType = 0x73766720; /* 'svg ' */

t_hashtab *s_cache = nullptr;
/* Handles uncached while their drawables may still be shown (by every
   button of the same file, not only the one that reloaded): freed with the
   cache at shutdown. */
std::vector<t_jsvg *> s_retired;

/* The toolkit's message-manager lock; without a message manager (a run
   without windows) there is no message thread to keep out, and waiting for
   one would never end. */
std::unique_ptr<juce::MessageManagerLock> message_lock()
{
    if (!juce::MessageManager::getInstanceWithoutCreating())
        return nullptr;
    return std::make_unique<juce::MessageManagerLock>();
}

/* The toolkit's XML reader walks past the end of text that holds broken
   UTF-8, so such bytes become U+FFFD first. */
std::unique_ptr<juce::XmlElement> parse(const char *text)
{
    return juce::XmlDocument::parse(vyl::graphics::text_from_utf8(text));
}

/* The toolkit sums a drawable's offsets through its nesting in whole
   units; past this depth the sums could overflow, so a deeper image is
   taken as none. */
constexpr int kDeepestNesting = 32;

bool nested_within(const juce::XmlElement &element, int depth)
{
    if (depth > kDeepestNesting)
        return false;
    for (const juce::XmlElement *child : element.getChildIterator())
        if (!nested_within(*child, depth + 1))
            return false;
    return true;
}

t_jsvg *from_element(const juce::XmlElement *root)
{
    if (!root)
        return nullptr;
    auto *svg = new _jsvg;
    if (nested_within(*root, 0))
        svg->drawable = juce::Drawable::createFromSVG(*root);
    return svg;
}

t_jsvg *from_file(const char *name, t_pathid path)
{
    char full[kNameBytes] = {}, conformed[kNameBytes] = {};
    if (path_topathname(path, name, full)) {
        error("jsvg_create_from_file: can't get pathname");
        return nullptr;
    }
    if (path_nameconform(full, conformed, PATH_STYLE_SLASH, PATH_TYPE_BOOT))
        return nullptr;
    juce::MemoryBlock bytes;
    if (!juce::File::createFileWithoutCheckingPath(juce::String::fromUTF8(conformed)).loadFileAsData(bytes))
        return nullptr;
    bytes.append("", 1); // the terminating byte
    std::unique_ptr<juce::XmlElement> root = parse(static_cast<const char *>(bytes.getData()));
    if (!root)
        return nullptr;
    const auto lock = message_lock();
    return from_element(root.get());
}

/* Finds the file along the search path.  The file-type table knows no SVG
   type, so a file found by its name alone counts too. */
bool locate(t_symbol *name, char *located, t_pathid *path)
{
    t_fourcc type = 0;
    for (short types : {1, 0}) {
        std::snprintf(located, kNameBytes, "%s", name->s_name);
        if (locatefile_extended(located, path, &type, types ? &kSvgType : nullptr, types) == 0)
            return true;
    }
    return false;
}

/* The toolkit's rasteriser counts in 256ths of a pixel, in ints: a drawing
   that reaches farther than this from the surface's origin would overflow
   them, and is not drawn. */
constexpr float kFarthestPixel = 1 << 22;

bool within_reach(const juce::Drawable &drawable, const juce::AffineTransform &transform)
{
    const juce::Rectangle<float> area = drawable.getDrawableBounds().transformedBy(transform);
    for (float edge : {area.getX(), area.getY(), area.getRight(), area.getBottom()})
        if (!(std::fabs(edge) < kFarthestPixel))
            return false;
    return true;
}

void destroy_cached(t_hashtab_entry *entry, void *)
{
    jsvg_destroy(reinterpret_cast<t_jsvg *>(entry->value));
}

} // namespace

t_jsvg *jsvg_create_from_file(const char *name, t_pathid path)
{
    if (!name)
        return nullptr;
    char copy[kNameBytes] = {};
    std::snprintf(copy, sizeof copy, "%s", name);
    if (path <= 0)
        return from_file(copy, path);
    t_pathid temporary = 0;
    if (path_copytotempfile(path, copy, &temporary, copy)) {
        post("jsvg_create_from_file: unable to write temp file");
        return nullptr;
    }
    t_jsvg *svg = from_file(copy, temporary);
    path_deletefile(copy, temporary);
    return svg;
}

t_jsvg *jsvg_create_from_xmlstring(const char *text)
{
    if (!text)
        return nullptr;
    std::unique_ptr<juce::XmlElement> root = parse(text);
    return from_element(root.get());
}

t_jsvg *jsvg_create_from_resource(const void *bundle, const char *name)
{
    t_atom type;
    atom_setsym(&type, gensym("svg"));
    void *data = nullptr;
    unsigned long size = 0;
    jgraphics_get_resource_data(bundle, name, 1, &type, &data, &size);
    if (!data)
        return nullptr;
    // The resource block has room for a terminating byte.
    static_cast<char *>(data)[size] = 0;
    t_jsvg *svg = jsvg_create_from_xmlstring(static_cast<const char *>(data));
    sysmem_freeptr(data);
    return svg;
}

void jsvg_destroy(t_jsvg *svg)
{
    if (!svg)
        return;
    {
        const auto lock = message_lock();
        svg->drawable.reset();
    }
    delete svg;
}

void jsvg_get_size(t_jsvg *svg, double *width, double *height)
{
    if (width)
        *width = 0;
    if (height)
        *height = 0;
    if (!svg || !svg->drawable)
        return;
    const juce::Rectangle<int> bounds = svg->drawable->getBounds();
    if (width)
        *width = std::max(bounds.getRight(), 0);
    if (height)
        *height = std::max(bounds.getBottom(), 0);
}

void jsvg_render(t_jsvg *svg, t_jgraphics *g)
{
    if (!svg || !g || !svg->drawable)
        return;
    if (within_reach(*svg->drawable, g->state->device()))
        svg->drawable->draw(g->state->graphics(), 1.0f, g->state->device());
}

void jgraphics_draw_jsvg(t_jgraphics *g, t_jsvg *svg, t_rect *rect, int flags, double opacity)
{
    if (!g || !svg || !svg->drawable || !rect || rect->width == 0 || rect->height == 0 ||
        !vyl::graphics::usable(rect->x, rect->y, rect->width, rect->height, opacity))
        return;
    juce::Drawable &drawable = *svg->drawable;
    const juce::Rectangle<float> destination(static_cast<float>(rect->x), static_cast<float>(rect->y),
                                             static_cast<float>(rect->width), static_cast<float>(rect->height));
    juce::Rectangle<float> source = drawable.getDrawableBounds();
    auto *composite = dynamic_cast<juce::DrawableComposite *>(&drawable);
    const bool clip = (flags & JGRAPHICS_SVG_CLIP) != 0;
    if (clip && composite)
        source = composite->getContentArea();
    if (source.isEmpty())
        return;
    const juce::AffineTransform fit = juce::RectanglePlacement(36).getTransformToFit(source, destination);
    const juce::AffineTransform &base = g->state->base;
    juce::Graphics &graphics = g->state->graphics();
    if (!within_reach(drawable, fit.followedBy(base)))
        return;
    if (!clip) {
        drawable.draw(graphics, static_cast<float>(opacity), fit.followedBy(base));
        return;
    }
    juce::Graphics::ScopedSaveState saved(graphics);
    graphics.addTransform(base);
    graphics.addTransform(fit);
    graphics.reduceClipRegion(source.getSmallestIntegerContainer());
    drawable.draw(graphics, static_cast<float>(opacity));
}

void jsvg_load_cached(t_symbol *name, t_jsvg **svg)
{
    if (!name || !svg)
        return;
    if (!s_cache)
        s_cache = hashtab_new(0);
    t_object *found = nullptr;
    if (hashtab_lookup(s_cache, name, &found) == 0 && found) {
        *svg = reinterpret_cast<t_jsvg *>(found);
        return;
    }
    char located[kNameBytes] = {};
    t_pathid path = 0;
    if (!locate(name, located, &path))
        return;
    if (t_jsvg *loaded = jsvg_create_from_file(located, path)) {
        // The cache frees its handles itself, at shutdown or when uncached.
        hashtab_storeflags(s_cache, name, reinterpret_cast<t_object *>(loaded), OBJ_FLAG_DATA);
        *svg = loaded;
    }
}

void jsvg_load_drawable(t_symbol *name, void **drawable)
{
    t_jsvg *svg = nullptr;
    jsvg_load_cached(name, &svg);
    if (svg && drawable)
        *drawable = svg->drawable.get();
}

void jsvg_uncache_drawable(t_symbol *name)
{
    t_object *found = nullptr;
    if (!s_cache || !name || hashtab_lookup(s_cache, name, &found) || !found)
        return;
    hashtab_chuckkey(s_cache, name);
    s_retired.push_back(reinterpret_cast<t_jsvg *>(found));
}

void jgraphics_shutdown(void)
{
    for (t_jsvg *retired : s_retired)
        jsvg_destroy(retired);
    s_retired.clear();
    if (!s_cache)
        return;
    hashtab_funall(s_cache, as_method(destroy_cached), nullptr);
    hashtab_chuck(s_cache);
    s_cache = nullptr;
}

t_jsvg_remap *jsvg_remap_create(t_jsvg *svg)
{
    auto *remap = reinterpret_cast<t_jsvg_remap *>(sysmem_newptr(sizeof(t_jsvg_remap)));
    if (remap)
        remap->remapper = new DrawableRemapper(svg ? svg->drawable.get() : nullptr);
    return remap;
}

void jsvg_remap_destroy(t_jsvg_remap *remap)
{
    if (!remap)
        return;
    delete remap->remapper;
    sysmem_freeptr(remap);
}

void jsvg_remap_addcolor(t_jsvg_remap *remap, t_jrgba *from, t_jrgba *to)
{
    if (remap && from && to)
        remap->remapper->setMapColor(juce_color_from_jrgba(from), juce_color_from_jrgba(to));
}

void jsvg_remap_addsinglecolor(t_jsvg_remap *remap, t_jrgba *color)
{
    if (remap && color)
        remap->remapper->setSingleMapColor(juce_color_from_jrgba(color));
}

void jsvg_remap_perform(t_jsvg_remap *remap, t_jsvg **copy)
{
    if (!remap || !copy)
        return;
    *copy = nullptr;
    std::unique_ptr<juce::Drawable> drawable = remap->remapper->createRemappedCopy();
    if (!drawable)
        return;
    *copy = new _jsvg;
    (*copy)->drawable = std::move(drawable);
}
