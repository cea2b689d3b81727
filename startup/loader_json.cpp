/*
 * Patcher files in JSON: telling a patcher document by its first bytes,
 * reading a file, a buffer or a parsed document into a patcher object
 * ("nobox" "jpatcher" made from the document's "patcher" dictionary), and
 * the cache of parsed documents that lets one outermost load (or a bulk
 * load) read and parse an abstraction used many times only once.  The
 * patcher dictionary is changed in place, so a cached document reused by
 * a second instance carries that instance's arguments and file name.
 * One document makes a bounded number of patchers from files, and memory
 * running out while it loads fails that document only.
 */
#include <cstring>
#include <new>
#include <memory>
#include <string>

#include "deferred_entries.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jsonreader.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/sysfile.h"
#include "vyl/internal/translation.h"

int64_t g_jpatcher_loaddepth = 0;

namespace {

constexpr long k_sniff_bytes = 256;

t_hashtab *s_cache = nullptr;
bool s_bulk = false;
/* The load depth of the load that made the cache, which frees it when
   that load ends. */
int64_t s_cache_depth = -1;

t_symbol *cache_key(const char *name, short path)
{
    return gensym((std::string(name) + "+" + std::to_string(path)).c_str());
}

t_symbol *namespace_or_box(t_symbol *ns)
{
    return ns && ns->s_name[0] ? ns : gensym("box");
}

/* Makes the cache when none exists; answers whether this call made it. */
bool cache_begin()
{
    if (s_cache)
        return false;
    s_cache = hashtab_new(0);
    return s_cache != nullptr;
}

void cache_end()
{
    if (s_cache)
        object_free(s_cache);
    s_cache = nullptr;
}

/* Patcher files one document may read, itself and every abstraction in
   it: a few small files that use each other ten times over would make
   millions of patchers and take all memory. */
constexpr long k_most_patcher_files = 10000;
long s_files_read = 0;
bool s_too_many_told = false;

/* Counts one patcher file being read and made, for its whole scope; the
   outermost scope starts the document's count of files. */
struct DepthScope {
    DepthScope()
    {
        if (g_jpatcher_loaddepth++ == 0) {
            s_files_read = 0;
            s_too_many_told = false;
        }
    }
    ~DepthScope() { --g_jpatcher_loaddepth; }
    DepthScope(const DepthScope &) = delete;
    DepthScope &operator=(const DepthScope &) = delete;
};

/* Whether the document may read one more patcher file; the first refusal
   is posted with the bound. */
bool may_read_another(const char *name)
{
    if (++s_files_read <= k_most_patcher_files)
        return true;
    if (!s_too_many_told) {
        s_too_many_told = true;
        error("%s: a document may make at most %ld patchers from files; the rest are not loaded", name,
              k_most_patcher_files);
    }
    return false;
}

void post_cant_load(long err, const char *name)
{
    char text[512];
    snprintf_tr(text, sizeof text, "can't load patcher: error %d opening %s", int(err), name);
    error("%s", text);
}

/* What one read of a document holds: its reader and what it parsed, let
   go of however the read ends, also when memory runs out in the middle of
   making the patcher; a parsed document the cache keeps is handed over. */
class DocumentRead {
public:
    DocumentRead() : reader_(jsonreader_new()) { atom_setobj(&parsed_, nullptr); }
    ~DocumentRead()
    {
        if (parsed_.a_type == ATOMTYPE_OBJ && parsed_.a_w.w_obj)
            json_freeatoms(1, &parsed_);
        if (reader_)
            object_free(reader_);
    }
    DocumentRead(const DocumentRead &) = delete;
    DocumentRead &operator=(const DocumentRead &) = delete;
    t_jsonreader *reader() const { return reader_; }
    bool parse(const char *text, long length)
    {
        forget();
        return jsonreader_parse_len(reader_, text, length, &parsed_) == KERNEL_ERR_NONE;
    }
    void forget()
    {
        json_freeatoms(1, &parsed_);
        atom_setobj(&parsed_, nullptr);
    }
    t_dictionary *document() { return atomisdictionary(&parsed_) ? static_cast<t_dictionary *>(atom_getobj(&parsed_)) : nullptr; }
    /* The document now belongs to the caller. */
    t_dictionary *release()
    {
        t_dictionary *d = document();
        atom_setobj(&parsed_, nullptr);
        return d;
    }

private:
    t_jsonreader *reader_;
    t_atom parsed_;
};

/* The document the patcher being made takes apart, for as long as it is
   made: the one before it is back however the making ends. */
class ConsumedScope {
public:
    explicit ConsumedScope(t_jpatcher_consumed consumed) : previous_(jpatcher_set_consumed_document(consumed)) {}
    ~ConsumedScope() { jpatcher_set_consumed_document(previous_); }
    ConsumedScope(const ConsumedScope &) = delete;
    ConsumedScope &operator=(const ConsumedScope &) = delete;

private:
    t_jpatcher_consumed previous_;
};

/* own_text: the text is a block of the loader's own, whose pages the paste
   may give back once it has read them (DeferredEntries::release_read_text);
   a buffer a caller passed in is never touched. */
t_object *load_buffer(char *name, short path, char *buffer, long length, short argc, t_atom *argv, t_symbol *ns,
                      bool own_text)
{
    DocumentRead read;
    if (!read.reader() || !buffer || length < 0)
        return nullptr;
    // A document no later load asks the cache for is taken apart as its
    // boxes and lines are made; where its outline allows, they are parsed
    // only as the paste reaches each.
    const bool read_again = name && s_cache && (s_bulk || s_cache_depth != g_jpatcher_loaddepth);
    vyl::loader::DeferredEntries deferred;
    bool defer = !read_again && deferred.locate(buffer, length, own_text);
    if (defer) {
        const std::string outline = deferred.outline();
        defer = read.parse(outline.data(), long(outline.size()));
    }
    if (!defer && !read.parse(buffer, length)) {
        vyl::loader::post_parse_error(read.reader(), buffer, name);
        return nullptr;
    }
    t_dictionary *document = read.document();
    t_object *patcher = nullptr;
    if (document) {
        t_object *inner = nullptr;
        dictionary_getdictionary(document, gensym("patcher"), &inner);
        {
            ConsumedScope consumed({read_again ? nullptr : reinterpret_cast<t_dictionary *>(inner),
                                    defer ? deferred.source(read.reader(), name) : nullptr});
            patcher = jpatcher_load_fromdictionary_namespace(name, path, document, argc, argv, ns);
        }
        if (patcher && deferred.failed()) {
            object_free(patcher);
            patcher = nullptr;
        }
    }
    if (!document)
        error("patcher file %s missing patcher!", name ? name : "");
    if (read_again && document)
        hashtab_store(s_cache, cache_key(name, path), &read.release()->d_ob);
    return patcher;
}

t_object *load_file(char *name, short path, short argc, t_atom *argv, t_symbol *ns)
{
    t_filehandle file = nullptr;
    if (short err = path_opensysfile(name, path, &file, PATH_READ_PERM)) {
        post_cant_load(err, name);
        return nullptr;
    }
    // The file's text goes however the load ends.
    const std::unique_ptr<char *, void (*)(t_handle)> text(sysmem_newhandle(0), [](t_handle h) {
        if (h)
            sysmem_freehandle(h);
    });
    t_kernel_err err = KERNEL_ERR_GENERIC;
    if (text)
        err = sysfile_readtextfile(file, text.get(), 0, TEXT_NULL_TERMINATE);
    sysfile_close(file);
    if (err != KERNEL_ERR_NONE) {
        post_cant_load(err, name);
        return nullptr;
    }
    sysfile_text_postlegacyreading(name);
    long size = sysmem_handlesize(text.get());
    if (size > 0 && (*text)[size - 1] == '\0')
        --size;
    if (size < 0) {
        error("jpatcher_load_namespace: patcher [%s] is too big!", name);
        return nullptr;
    }
    return load_buffer(name, path, *text, size, argc, argv, ns, true);
}

t_object *load_cached_or_file(char *name, short path, short argc, t_atom *argv, t_symbol *ns)
{
    if (s_cache) {
        t_object *cached = nullptr;
        if (hashtab_lookup(s_cache, cache_key(name, path), &cached) == KERNEL_ERR_NONE && cached)
            return jpatcher_load_fromdictionary_namespace(name, path, reinterpret_cast<t_dictionary *>(cached),
                                                          argc, argv, ns);
    }
    bool made_cache = cache_begin();
    if (made_cache)
        s_cache_depth = g_jpatcher_loaddepth;
    t_object *patcher = load_file(name, path, argc, argv, ns);
    if (made_cache)
        cache_end();
    return patcher;
}

} // namespace

long jpatcher_dictionaryfile_isjpatcher(char *name, short path)
{
    t_filehandle file = nullptr;
    if (path_opensysfile(name, path, &file, PATH_READ_PERM))
        return 0;
    char head[k_sniff_bytes + 1] = {};
    t_ptr_size count = k_sniff_bytes;
    t_kernel_err err = sysfile_read(file, &count, head);
    sysfile_close(file);
    if (err != KERNEL_ERR_NONE && count == 0)
        return 0;
    head[count < k_sniff_bytes ? count : k_sniff_bytes] = '\0';
    /* memmem: the head may hold NUL bytes before the key. */
    return memmem(head, count, "\"patcher\"", 9) != nullptr;
}

t_object *jpatcher_load(char *name, short path, short argc, t_atom *argv)
{
    return jpatcher_load_namespace(name, path, argc, argv, gensym("box"));
}

t_object *jpatcher_load_namespace(char *name, short path, short argc, t_atom *argv, t_symbol *ns)
{
    if (!name || !jpatcher_dictionaryfile_isjpatcher(name, path))
        return nullptr;
    DepthScope depth;
    if (!may_read_another(name))
        return nullptr;
    if (g_jpatcher_loaddepth > 1)
        return load_cached_or_file(name, path, argc, argv, ns);
    // Memory running out anywhere in the document fails the document, not
    // the application.
    try {
        return load_cached_or_file(name, path, argc, argv, ns);
    } catch (const std::bad_alloc &) {
        cache_end();
        error("%s: out of memory; the patcher is not loaded", name);
        return nullptr;
    }
}

t_object *jpatcher_load_frombuffer(char *name, short path, char *buffer, long length, short argc, t_atom *argv)
{
    if (!buffer || length == 0)
        return static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    return jpatcher_load_frombuffer_namespace(name, path, buffer, length, argc, argv, gensym("box"));
}

t_object *jpatcher_load_frombuffer_namespace(char *name, short path, char *buffer, long length, short argc,
                                             t_atom *argv, t_symbol *ns)
{
    return load_buffer(name, path, buffer, length, argc, argv, ns, false);
}

t_object *jpatcher_load_fromdictionary(char *name, short path, t_dictionary *d, short argc, t_atom *argv)
{
    return jpatcher_load_fromdictionary_namespace(name, path, d, argc, argv, gensym("box"));
}

t_object *jpatcher_load_fromdictionary_namespace(char *name, short path, t_dictionary *d, short argc, t_atom *argv,
                                                 t_symbol *ns)
{
    if (!d)
        return nullptr;
    t_object *inner = nullptr;
    if (dictionary_getdictionary(d, gensym("patcher"), &inner) != KERNEL_ERR_NONE || !inner) {
        error("patcher file %s missing patcher!", name ? name : "");
        return nullptr;
    }
    auto *p = reinterpret_cast<t_dictionary *>(inner);
    dictionary_deleteentry(p, gensym("arguments"));
    if (argc > 0 && argv)
        dictionary_appendatoms(p, gensym("arguments"), argc, argv);
    if (name && path) {
        dictionary_deleteentry(p, gensym("filename"));
        dictionary_appendsym(p, gensym("filename"), gensym(name));
        dictionary_deleteentry(p, gensym("vol"));
        dictionary_appendlong(p, gensym("vol"), path);
    }
    dictionary_deleteentry(p, gensym("classnamespace"));
    dictionary_appendsym(p, gensym("classnamespace"), namespace_or_box(ns));
    t_atom arg;
    atom_setobj(&arg, d);
    return static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &arg));
}

t_object *lowload_jpatcher_frombuffer(char *buffer, long length)
{
    long nested = loader_begin_outermost();
    loader_setprotected(1);
    t_object *patcher = jpatcher_load_frombuffer(nullptr, 0, buffer, length, 0, nullptr);
    lowload_postload(patcher, nested);
    return patcher;
}

void jpatcher_bulk_load_begin(void)
{
    if (cache_begin())
        s_bulk = true;
}

void jpatcher_bulk_load_end(void)
{
    if (!s_bulk)
        return;
    s_bulk = false;
    cache_end();
}
