/*
 * Image surfaces and files: the table of surfaces named after files,
 * loading from files, bytes, base64 text and bundle resources, and
 * writing PNG and JPEG files, bytes and base64 text.  A file written
 * replaces the old one only once it is whole, and a read-only one is
 * refused.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "graphics_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/bundle.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/hashtab.h"
#include "vyl/jgraphics_image.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/path.h"
#include "vyl/internal/path_folder.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/sysfile.h"

namespace {

constexpr size_t kNameBytes = 2048;

t_hashtab *named_surfaces()
{
    static t_hashtab *table = hashtab_new(0);
    return table;
}

t_symbol *name_key(const char *name, t_pathid path)
{
    return gensym((std::string(name) + "_" + std::to_string(path)).c_str());
}

/* The slash-separated path from the boot volume's root of a path id and
   name; empty when it cannot be formed. */
std::string posix_path(t_pathid path, const char *name, bool must_exist)
{
    char full[kNameBytes] = {}, conformed[kNameBytes] = {};
    short err = must_exist ? path_topathname(path, name, full) : path_topotentialname(path, name, full, 0);
    if (err || path_nameconform(full, conformed, PATH_STYLE_SLASH, PATH_TYPE_BOOT))
        return {};
    return conformed;
}

t_jsurface *surface_from_image(const juce::Image &decoded)
{
    if (!decoded.isValid())
        return nullptr;
    auto *s = new _jsurface;
    // Every loaded surface has alpha, so that drawing into it and reading
    // it back work the same whatever the file held.
    s->image = decoded.convertedToFormat(juce::Image::ARGB);
    return s;
}

/* A file inside a collective is read from a temporary copy, deleted after. */
class ReadableCopy {
public:
    ReadableCopy(const char *name, t_pathid path, const char *who)
    {
        std::snprintf(name_, sizeof name_, "%s", name);
        path_ = path;
        if (path <= 0)
            return;
        if (path_copytotempfile(path, name_, &path_, name_)) {
            post("%s: unable to write temp file", who);
            failed_ = true;
            return;
        }
        temporary_ = true;
    }
    ~ReadableCopy()
    {
        if (temporary_)
            path_deletefile(name_, path_);
    }
    ReadableCopy(const ReadableCopy &) = delete;
    ReadableCopy &operator=(const ReadableCopy &) = delete;

    bool failed() const { return failed_; }
    const char *name() const { return name_; }
    t_pathid path() const { return path_; }

private:
    char name_[kNameBytes] = {};
    t_pathid path_ = 0;
    bool temporary_ = false;
    bool failed_ = false;
};

juce::File file_at(const std::string &posix)
{
    return juce::File::createFileWithoutCheckingPath(juce::String::fromUTF8(posix.c_str()));
}

uint32_t crc32_of(const uint8_t *bytes, size_t count)
{
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < count; i++) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; bit++)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void put_be32(uint8_t *at, uint32_t v)
{
    at[0] = static_cast<uint8_t>(v >> 24);
    at[1] = static_cast<uint8_t>(v >> 16);
    at[2] = static_cast<uint8_t>(v >> 8);
    at[3] = static_cast<uint8_t>(v);
}

/* The toolkit's PNG writer has no resolution: a "pHYs" chunk giving it in
   pixels per metre goes right after the header chunk, which a PNG file
   begins with (8 bytes of signature, then 25 of header). */
bool write_png(const juce::Image &image, juce::OutputStream &out, long dpi)
{
    juce::MemoryOutputStream png;
    if (!juce::PNGImageFormat().writeImageToStream(image, png))
        return false;
    constexpr size_t header_end = 8 + 25;
    const auto *bytes = static_cast<const uint8_t *>(png.getData());
    if (dpi <= 0 || png.getDataSize() < header_end)
        return out.write(bytes, png.getDataSize());
    const auto per_metre = static_cast<uint32_t>(std::lround(std::min<double>(static_cast<double>(dpi), 1e6) / 0.0254));
    uint8_t chunk[21] = {0, 0, 0, 9, 'p', 'H', 'Y', 's'};
    put_be32(chunk + 8, per_metre);
    put_be32(chunk + 12, per_metre);
    chunk[16] = 1; // the unit is the metre
    put_be32(chunk + 17, crc32_of(chunk + 4, 13));
    return out.write(bytes, header_end) && out.write(chunk, sizeof chunk) &&
           out.write(bytes + header_end, png.getDataSize() - header_end);
}

/* Encodes the image into a stream; false when the format refuses. */
bool encode(const juce::Image &image, long type, juce::OutputStream &out, long dpi)
{
    if (type == 0)
        return write_png(image, out, dpi);
    if (type == 1) {
        juce::JPEGImageFormat jpeg;
        jpeg.setQuality(1.0f);
        return jpeg.writeImageToStream(image.convertedToFormat(juce::Image::RGB), out);
    }
    return false;
}

/* Encodes the image whole before the file is replaced, as every saved
   file is: a failure (a full disk, a size limit) keeps the old file. */
long write_file(t_jsurface *s, const char *name, t_pathid path, long type, long dpi)
{
    if (!s || !s->image.isValid() || !name)
        return -1;
    const std::string posix = posix_path(path, name, false);
    if (posix.empty())
        return -1;
    juce::MemoryOutputStream bytes;
    if (!encode(s->image, type, bytes, dpi))
        return -1;
    return sysfile_replace(posix.c_str(), bytes.getData(), bytes.getDataSize()) == 0 ? 0 : -1;
}

/* The built-in stand-in, decoded once per call (it is rarely needed). */
t_jsurface *fallback_surface()
{
    juce::MemoryOutputStream bytes;
    if (!juce::Base64::convertFromBase64(bytes, vyl::graphics::fallback_image_base64()))
        return nullptr;
    return jgraphics_image_surface_create_from_filedata(bytes.getData(), bytes.getDataSize());
}

} // namespace

namespace vyl::graphics {

void surface_forget_name(t_jsurface *s)
{
    if (s->name)
        hashtab_chuckkey(named_surfaces(), s->name);
    s->name = nullptr;
}

} // namespace vyl::graphics

t_jsurface *jgraphics_image_surface_create_referenced(const char *name, t_pathid path)
{
    if (!name)
        return nullptr;
    t_symbol *key = name_key(name, path);
    t_object *found = nullptr;
    if (hashtab_lookup(named_surfaces(), key, &found) == 0 && found)
        return jgraphics_surface_reference(reinterpret_cast<t_jsurface *>(found));
    t_jsurface *s = jgraphics_image_surface_create_from_file(name, path);
    if (s) {
        s->name = key;
        // The table only finds surfaces: it neither owns nor frees them.
        hashtab_storeflags(named_surfaces(), key, reinterpret_cast<t_object *>(s), OBJ_FLAG_DATA);
    }
    return s;
}

t_jsurface *jgraphics_image_surface_create_from_file(const char *name, t_pathid path)
{
    if (path == 0 || !name)
        return nullptr;
    ReadableCopy copy(name, path, "jgraphics_image_surface_create_from_file");
    if (copy.failed())
        return nullptr;
    const std::string posix = posix_path(copy.path(), copy.name(), true);
    if (posix.empty())
        return nullptr;
    // No outside importer registers here: what no image format decodes may
    // still be a movie.
    juce::MemoryBlock bytes;
    if (!file_at(posix).loadFileAsData(bytes))
        return nullptr;
    if (t_jsurface *s = surface_from_image(vyl::graphics::decode_image(bytes.getData(), bytes.getSize())))
        return s;
    return vyl::graphics::movie_frame_surface(posix.c_str());
}

t_jsurface *jgraphics_image_surface_create_from_filedata(const void *data, unsigned long size)
{
    if (!data || size == 0)
        return nullptr;
    return surface_from_image(vyl::graphics::decode_image(data, size));
}

t_jsurface *jgraphics_image_surface_create_from_base64(const char *text, unsigned long length)
{
    if (!text || length == 0)
        return nullptr;
    juce::MemoryOutputStream bytes;
    if (!juce::Base64::convertFromBase64(bytes, juce::String::fromUTF8(text, static_cast<int>(length))))
        return nullptr;
    if (t_jsurface *s = jgraphics_image_surface_create_from_filedata(bytes.getData(), bytes.getDataSize()))
        return s;
    return fallback_surface();
}

long jgraphics_get_resource_data(const void *bundle, const char *name, long count, t_atom *types, void **data,
                                 unsigned long *size)
{
    if (!bundle || !name || !data || !size)
        return 0;
    const juce::File resources = file_at(vylbundle_path(static_cast<const t_vylbundle *>(bundle)))
                                     .getChildFile("Contents/Resources");
    juce::File found;
    for (long i = 0; i < count && types && found == juce::File(); i++)
        if (t_symbol *type = atom_getsym(types + i); type && *type->s_name) {
            juce::File candidate = resources.getChildFile(juce::String::fromUTF8(name) + "." + type->s_name);
            if (candidate.existsAsFile())
                found = candidate;
        }
    if (found == juce::File() && resources.getChildFile(juce::String::fromUTF8(name)).existsAsFile())
        found = resources.getChildFile(juce::String::fromUTF8(name));
    juce::MemoryBlock block;
    if (found == juce::File() || !found.loadFileAsData(block))
        return 0;
    char *copy = sysmem_newptr(static_cast<t_ptr_size>(block.getSize()) + 1);
    if (!copy)
        return 0;
    std::memcpy(copy, block.getData(), block.getSize());
    *data = copy;
    *size = static_cast<unsigned long>(block.getSize());
    return 0;
}

t_jsurface *jgraphics_image_surface_create_from_resource(const void *bundle, const char *name)
{
    t_atom types[2];
    atom_setsym(types, gensym("png"));
    atom_setsym(types + 1, gensym("jpg"));
    void *data = nullptr;
    unsigned long size = 0;
    jgraphics_get_resource_data(bundle, name, 2, types, &data, &size);
    if (!data)
        return nullptr;
    t_jsurface *s = jgraphics_image_surface_create_from_filedata(data, size);
    sysmem_freeptr(data);
    return s;
}

long jgraphics_image_file_supported(const char *name)
{
    return name ? fileformat_getflags(name) & 2 : 0;
}

long jgraphics_image_surface_writepng(t_jsurface *s, const char *name, t_pathid path, long dpi)
{
    return write_file(s, name, path, 0, dpi);
}

long jgraphics_image_surface_writejpeg(t_jsurface *s, const char *name, t_pathid path)
{
    return write_file(s, name, path, 1, 0);
}

void jgraphics_write_image_surface_to_filedata(t_jsurface *s, long type, void **data, unsigned long *size)
{
    if (!data || !size)
        return;
    juce::MemoryOutputStream out;
    const bool written = s && s->image.isValid() && encode(s->image, type, out, 0);
    const size_t count = written ? out.getDataSize() : 0;
    char *block = sysmem_newptr(static_cast<t_ptr_size>(count));
    if (block && count)
        std::memcpy(block, out.getData(), count);
    *data = block;
    *size = block ? static_cast<unsigned long>(count) : 0;
}

void jgraphics_write_image_surface_to_base64(t_jsurface *s, long type, char **text, unsigned long *size)
{
    if (!s || !text || !size)
        return;
    *text = nullptr;
    *size = 0;
    juce::MemoryOutputStream out;
    if (!s->image.isValid() || !encode(s->image, type, out, 0))
        return;
    const std::string encoded = juce::Base64::toBase64(out.getData(), out.getDataSize()).toStdString();
    char *block = sysmem_newptr(static_cast<t_ptr_size>(encoded.size()) + 1);
    if (!block)
        return;
    std::memcpy(block, encoded.c_str(), encoded.size() + 1);
    *text = block;
    *size = static_cast<unsigned long>(encoded.size());
}
