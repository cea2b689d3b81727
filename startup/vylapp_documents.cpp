/*
 * The application object's messages that open documents by name and
 * write them out: "open" asks for a file, "openrecent" and "recentbyname"
 * reopen a recent one, "sendrecentlist" tells the recent files to an
 * object; "openfile" and "openfilefront" open a patcher under a
 * name so that a script can show and close it later ("closefile"),
 * "exportimage" writes a patcher's picture, "newpatcher" makes an
 * untitled one, "makeavyd" wraps a patcher in
 * a device file, and "openprojecturl" downloads a project archive.
 * Services not built yet answer "<message>: not available yet".
 */
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "vyl/internal/midi_hooks.h"
#include "vyl/internal/midisystem.h"
#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/appshell.h"
#include "vyl/internal/appshell_hooks.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/console_hooks.h"
#include "vyl/internal/dialogs.h"
#include "vyl/internal/jnewobj.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/loader.h"
#include "vyl/loader.h"
#include "vyl/path_startup.h"
#include "vyl/dialogs.h"
#include "vyl/special_folders.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/dictionary.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/post.h"
#include "vyl/internal/recent.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/sysfile.h"
#include "vyl/internal/types.h"
#include "vyl/defer.h"
#include "vyl/eventcontext.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/lesson.h"
#include "vyl/internal/memory.h"

#include "startup_internal.h"
#include "vyl/internal/sysabout.h"
#include "vylapp_text.h"

namespace {

constexpr t_fourcc fourcc(const char *code)
{
    return (t_fourcc(uint8_t(code[0])) << 24) | (t_fourcc(uint8_t(code[1])) << 16) | (t_fourcc(uint8_t(code[2])) << 8) |
           t_fourcc(uint8_t(code[3]));
}

// The patchers opened by "openfilefront", by the name they were opened under.
std::unordered_map<t_symbol *, t_object *> s_vyl_openfronts;

t_symbol *symbol_arg(long argc, t_atom *argv, long index)
{
    return index < argc && atom_gettype(argv + index) == ATOMTYPE_SYM ? atom_getsym(argv + index) : nullptr;
}

bool is_patcher(t_object *x)
{
    return x && object_classname(x) == _sym_(jpatcher);
}

/* Opens the file under the name: looked up along the search path when the
   path is 0; project archives, projects, lessons and packages go to the
   drop loader and are not bound. */
void vyl_doopenfile(t_symbol *name, t_symbol *file, short path)
{
    if (name->s_thing) {
        error("openfile: %s: symbol in use", name->s_name);
        return;
    }
    char found[MAX_PATH_CHARS];
    std::snprintf(found, sizeof found, "%s", file->s_name);
    t_pathid folder = path;
    if (!folder) {
        const t_fourcc types[] = {fourcc("vylb"), fourcc("TEXT"), fourcc("JSON"), fourcc("mPrj"),
                                  fourcc("mZip"), fourcc("mLsn"), fourcc("mPak")};
        t_fourcc type = 0;
        if (locatefile_extended(found, &folder, &type, types, static_cast<short>(std::size(types))) != 0) {
            error("openfile: %s: file not found", file->s_name);
            return;
        }
        for (const char *code : {"mZip", "mPrj", "mLsn", "mPak"})
            if (type == fourcc(code)) {
                dropload(found, static_cast<short>(folder));
                return;
            }
    }
    t_object *patcher = fileload(found, static_cast<short>(folder));
    if (!patcher)
        return;
    object_method(patcher, gensym("front"));
    name->s_thing = patcher;
}

void doopenfile_deferred(t_object *, t_symbol *, short argc, t_atom *argv)
{
    if (argc == 3)
        vyl_doopenfile(atom_getsym(argv), atom_getsym(argv + 1), static_cast<short>(atom_getlong(argv + 2)));
}

void vylapp_openfile(t_object *x, t_symbol *name, t_symbol *file, long path)
{
    t_atom args[3];
    atom_setsym(args, name);
    atom_setsym(args + 1, file);
    atom_setlong(args + 2, path);
    defer(x, as_method(doopenfile_deferred), nullptr, 3, args);
}

void vylapp_openfilefront(t_object *x, t_symbol *name, t_symbol *file, long path)
{
    auto kept = s_vyl_openfronts.find(name);
    if (kept != s_vyl_openfronts.end()) {
        object_method(kept->second, _sym_(vis));
        return;
    }
    vyl_doopenfile(name, file, static_cast<short>(path));
    t_object *patcher = name->s_thing;
    if (!patcher)
        return;
    s_vyl_openfronts[name] = patcher;
    if (!object_attr_get(patcher, gensym("openfrontname")))
        object_addattr_parse(patcher, "openfrontname", _sym_(symbol), ATTR_SET_OPAQUE_USER, "");
    object_attr_setsym(patcher, gensym("openfrontname"), name);
    t_symbol *space = nullptr, *registered = nullptr;
    if (object_findregisteredbyptr(&space, &registered, patcher) != KERNEL_ERR_NONE)
        object_register(_sym_(nobox), symbol_unique(), patcher);
    object_attach_byptr(x, patcher);
    name->s_thing = nullptr;
}

/* Whether a plug-in scan is running, from the scanner's progress report. */
void vylapp_scanstatus(t_object *x, void *data)
{
    t_atom_long progress = -1;
    auto *report = static_cast<t_dictionary *>(data);
    const bool scanning = report && object_classname(report) == gensym("dictionary") &&
                          dictionary_getlong(report, gensym("progress"), &progress) == KERNEL_ERR_NONE && progress >= 0;
    object_attr_setsym(x, gensym("vstscan"), scanning ? gensym("inscan") : gensym(""));
}

void vylapp_notify(t_object *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    if (msg == gensym("scanstatus") || msg == gensym("scanstatus_complete"))
        return vylapp_scanstatus(x, data);
    if (msg != _sym_(free))
        return;
    for (auto it = s_vyl_openfronts.begin(); it != s_vyl_openfronts.end(); ++it)
        if (it->second == sender) {
            s_vyl_openfronts.erase(it);
            object_detach_byptr(x, sender);
            return;
        }
}

/* "tinge" / "showtinge" name box...: highlights named boxes of a patcher
   kept by "openfilefront"; "showtinge" shows its window for them. */
void vylapp_tinge(t_object *, t_symbol *s, long argc, t_atom *argv)
{
    t_symbol *name = symbol_arg(argc, argv, 0);
    auto kept = name && argc >= 2 ? s_vyl_openfronts.find(name) : s_vyl_openfronts.end();
    if (kept == s_vyl_openfronts.end() || !g_kernel_hooks.object_show)
        return;
    std::vector<t_object *> boxes;
    for (long k = 1; k < argc; ++k)
        if (t_symbol *box_name = symbol_arg(argc, argv, k))
            if (t_object *box = jpatcher_getnamedbox(kept->second, box_name))
                boxes.push_back(box);
    if (!boxes.empty())
        g_kernel_hooks.object_show(static_cast<long>(boxes.size()), boxes.data(), s == gensym("showtinge"));
}

void vylapp_closefile(t_object *, t_symbol *name)
{
    t_object *bound = name->s_thing;
    if (!is_patcher(bound)) {
        error("closefile: no patcher associated with %s", name->s_name);
        return;
    }
    object_method(bound, gensym("clean"));
    object_free(bound);
    name->s_thing = nullptr;
}

/* "exportimage" name [file] [option] [x y width height]. */
void vylapp_exportimage(t_object *, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 1) {
        error("exportimage: missing arguments\n");
        return;
    }
    t_symbol *name = symbol_arg(argc, argv, 0);
    t_object *bound = name ? name->s_thing : nullptr;
    if (!is_patcher(bound)) {
        error("exportimage: no patcher associated with %s", name ? name->s_name : "(null)");
        return;
    }
    t_object *view = jpatcher_get_firstview(bound);
    if (!view) {
        error("exportimage: no patcherview for patcher");
        return;
    }
    long next = 1;
    t_symbol *file = symbol_arg(argc, argv, next);
    if (file)
        ++next;
    t_atom_long option = 0;
    if (next < argc && atom_gettype(argv + next) == ATOMTYPE_LONG)
        option = atom_getlong(argv + next++);
    t_rect area = {};
    const bool framed = argc - next >= 4;
    if (framed)
        area = {atom_getfloat(argv + next), atom_getfloat(argv + next + 1), atom_getfloat(argv + next + 2),
                atom_getfloat(argv + next + 3)};
    if (g_appshell_hooks.export_image)
        g_appshell_hooks.export_image(view, file, option, framed ? &area : nullptr);
}

/* File > New: an untitled patcher. */
void vylapp_newpatcher(t_object *, t_symbol *, long, t_atom *)
{
    jpatcher_newdefault();
}

/* ---- Opening by dialog and by the recent lists ---- */

/* What a dialog or a recent list opens is not part of the event that
   asked for it (a patcher's click, a menu command), so the handlers run
   with no current event and put it back afterwards. */
class OutsideTheEvent {
public:
    OutsideTheEvent() : saved(eventcontext_set(nullptr)) {}
    ~OutsideTheEvent()
    {
        eventcontext_set(saved);
    }
    OutsideTheEvent(const OutsideTheEvent &) = delete;
    OutsideTheEvent &operator=(const OutsideTheEvent &) = delete;

private:
    t_eventcontext *saved;
};

void vylapp_open(t_object *, t_symbol *, long, t_atom *)
{
    OutsideTheEvent outside;
    menuload();
}

void open_recent_entry(void *found)
{
    auto *entry = static_cast<t_recent_entry *>(found);
    if (!entry || !entry->re_name)
        return;
    t_fourcc type = 0;
    fileformat_type(entry->re_name->s_name, &type);
    recent_openfile(entry->re_name->s_name, entry->re_path, type);
}

/* The menu item's number is the second argument. */
long item_number(long argc, t_atom *argv)
{
    return argc >= 2 ? static_cast<long>(atom_getlong(argv + 1)) : 0;
}

void vylapp_openrecent(t_object *, t_symbol *, long argc, t_atom *argv)
{
    OutsideTheEvent outside;
    open_recent_entry(recent_fromcmd(item_number(argc, argv)));
}

void vylapp_openrecentproject(t_object *, t_symbol *, long argc, t_atom *argv)
{
    OutsideTheEvent outside;
    open_recent_entry(recent_project_fromcmd(item_number(argc, argv)));
}

void vylapp_recentbyname(t_object *, t_symbol *, long argc, t_atom *argv)
{
    OutsideTheEvent outside;
    if (t_symbol *name = symbol_arg(argc, argv, 0))
        open_recent_entry(recent_fromname(name->s_name));
}

void vylapp_recentprojectbyname(t_object *, t_symbol *, long argc, t_atom *argv)
{
    OutsideTheEvent outside;
    if (t_symbol *name = symbol_arg(argc, argv, 0))
        open_recent_entry(recent_project_fromname(name->s_name));
}

/* Each path name goes to the receiver as a message of its own, without
   arguments. */
void send_each(t_symbol *receiver, long count, t_atom *names)
{
    for (long k = 0; k < count; ++k) {
        t_object *to = receiver ? receiver->s_thing : nullptr; // a message may unbind it
        if (to && atom_gettype(names + k) == ATOMTYPE_SYM)
            object_method_typed(to, atom_getsym(names + k), 0, nullptr, nullptr);
    }
    sysmem_freeptr(names);
}

void vylapp_sendrecentlist(t_object *, t_symbol *receiver)
{
    long count = 0;
    t_atom *names = nullptr;
    recent_getlist(&count, &names);
    send_each(receiver, count, names);
}

void vylapp_sendrecentprojectlist(t_object *, t_symbol *receiver)
{
    long count = 0;
    t_atom *names = nullptr;
    recent_project_getlist(&count, &names);
    send_each(receiver, count, names);
}

/* ---- Device files ---- */

t_fourcc device_kind(t_symbol *word)
{
    const struct {
        const char *long_name, *short_name, *code;
    } kinds[] = {{"audio", "a", "aaaa"}, {"midi", "m", "mmmm"}, {"instrument", "i", "iiii"}};
    for (const auto &k : kinds)
        if (word && (!std::strcmp(word->s_name, k.long_name) || !std::strcmp(word->s_name, k.short_name)))
            return fourcc(k.code);
    return fourcc("aaaa");
}

bool is_kind_word(t_symbol *word)
{
    for (const char *w : {"audio", "a", "midi", "m", "instrument", "i", ""})
        if (word && !std::strcmp(word->s_name, w))
            return true;
    return false;
}

void append_code(std::string &out, t_fourcc code)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((code >> shift) & 0xFF);
}

void append_length(std::string &out, uint32_t n)
{
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((n >> shift) & 0xFF);
}

/* The device file of the patcher's bytes, with the annotation when one
   is given. */
std::string device_block(t_fourcc kind, const std::string &patcher, const char *annotation)
{
    std::string out;
    append_code(out, fourcc("ampf"));
    append_length(out, 4);
    append_code(out, kind);
    if (annotation && *annotation) {
        const size_t n = std::strlen(annotation) + 1;
        append_code(out, fourcc("anno"));
        append_length(out, static_cast<uint32_t>(n));
        out.append(annotation, n);
    }
    append_code(out, fourcc("ptch"));
    append_length(out, static_cast<uint32_t>(patcher.size()));
    out += patcher;
    return out;
}

void vylapp_makeavyd(t_object *, t_symbol *, long argc, t_atom *argv)
{
    t_symbol *first = symbol_arg(argc, argv, 0);
    const t_fourcc kind = device_kind(first);
    long next = 1;
    if (first && !is_kind_word(first))
        next = 0; // a word that names no kind is the file
    char name[MAX_PATH_CHARS] = "";
    t_pathid folder = 0;
    const t_fourcc types[] = {fourcc("JSON"), fourcc("vylb"), fourcc("TEXT")};
    t_fourcc type = 0;
    if (t_symbol *file = symbol_arg(argc, argv, next)) {
        std::snprintf(name, sizeof name, "%s", file->s_name);
        if (argc > next + 1 && atom_gettype(argv + next + 1) == ATOMTYPE_LONG)
            folder = static_cast<t_pathid>(atom_getlong(argv + next + 1));
        else if (locatefile_extended(name, &folder, &type, types, 3) != 0) {
            error("makeavyd: %s: file not found", name);
            return;
        }
    } else {
        short path = 0;
        if (open_dialog(name, &path, &type, types, 3) != 0)
            return;
        folder = path;
    }
    t_symbol *annotation = symbol_arg(argc, argv, next + 2);
    char full[MAX_PATH_CHARS] = "";
    char native[MAX_PATH_CHARS] = "";
    if (path_topotentialname(static_cast<short>(folder), name, full, 0) != 0 ||
        path_nameconform(full, native, PATH_STYLE_SLASH, PATH_TYPE_BOOT) != 0) {
        error("makeavyd: %s: file not found", name);
        return;
    }
    std::ifstream in(native, std::ios::binary);
    if (!in) {
        error("makeavyd: %s: unable to read", name);
        return;
    }
    const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::path target(native);
    target.replace_extension(".avyd");
    const std::string device = device_block(kind, source, annotation ? annotation->s_name : nullptr);
    const t_kernel_err err = sysfile_replace(target.c_str(), device.data(), device.size());
    if (err && err != PATH_ERR_READ_ONLY) // a read-only file was said already
        error("Could not open %s for writing", target.filename().c_str());
}

/* ---- Downloads ---- */

/* Only a web address of the web's own schemes, and an archive name that
   stays inside the temporary folder. */
bool acceptable_address(const std::string &address, const std::string &archive)
{
    const bool web = address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
    return web && !archive.empty() && archive != "." && archive != ".." && archive.find('/') == std::string::npos;
}

std::string part_text(const t_atom *a)
{
    if (atom_gettype(a) == ATOMTYPE_SYM)
        return atom_getsym(a)->s_name;
    if (atom_gettype(a) == ATOMTYPE_LONG)
        return std::to_string(atom_getlong(a));
    return std::to_string(atom_getfloat(a));
}

/* The downloader's answer for a project archive: a completed download is
   unpacked from the temporary folder. */
void vyl_urlcompletion_project(t_symbol *name, t_dictionary *result)
{
    if (!result || !dictionary_hasentry(result, gensym("status")) || !dictionary_hasentry(result, gensym("body")))
        return;
    t_atom_long status = 0, length = 0;
    dictionary_getlong(result, gensym("status"), &status);
    t_atom body = {};
    dictionary_getatom(result, gensym("body"), &body);
    const bool has_body = atom_gettype(&body) != ATOMTYPE_SYM || *atom_getsym(&body)->s_name;
    if ((status != 200 && status != 304) || !has_body) {
        error("url: status reponse %ld", static_cast<long>(status));
        return;
    }
    if (dictionary_getlong(result, gensym("content_length_download"), &length) != KERNEL_ERR_NONE || length == 0)
        return;
    if (g_files_hooks.project_unpack && name)
        g_files_hooks.project_unpack(name->s_name, static_cast<short>(path_tempfolder()));
}

/* Asks the downloader (made once, kept) to fetch the address into the
   temporary folder under the name, then to call `done`; false when there
   is no downloader.  The address goes into the request as a value of its
   own, never into the request's text, so it cannot add to the request. */
bool vyl_openurl(const char *address, const char *name, void (*done)(t_symbol *, t_dictionary *))
{
    static t_object *downloader = nullptr;
    if (!downloader)
        downloader = static_cast<t_object *>(object_new(gensym("box"), gensym("vylurl")));
    if (!downloader)
        return false;
    char folder[MAX_PATH_CHARS] = "";
    if (path_topathname(static_cast<short>(path_tempfolder()), "", folder) != 0)
        return false;
    std::string output = folder;
    if (!output.empty() && output.back() != '/')
        output += '/';
    output += name;
    t_dictionary *request = dictionary_new();
    dictionary_appendsym(request, gensym("http_method"), gensym("get"));
    dictionary_appendsym(request, gensym("url"), gensym(address));
    dictionary_appendsym(request, gensym("filename_out"), gensym(output.c_str()));
    dictionary_appendlong(request, gensym("overwrite_output_file"), 1);
    object_method(downloader, gensym("set_dictionary"), request, reinterpret_cast<void *>(done), gensym(name));
    object_free(request);
    return true;
}

void vylapp_openprojecturl(t_object *, t_symbol *, long argc, t_atom *argv)
{
    t_symbol *first = symbol_arg(argc, argv, 0);
    std::string address = first ? first->s_name : "";
    std::string archive;
    if (address.find('/') != std::string::npos) {
        archive = address.substr(address.rfind('/') + 1);
    } else {
        for (long k = 1; k < argc; ++k) {
            const std::string text = part_text(argv + k);
            address += " " + text;
            if (text.find(".vylzip") != std::string::npos)
                archive = text;
        }
    }
    if (!acceptable_address(address, archive)) {
        error("openprojecturl: malformed URL");
        return;
    }
    if (!vyl_openurl(address.c_str(), archive.c_str(), vyl_urlcompletion_project))
        error("openprojecturl: not available yet");
}

/* "openavyd" [file]: the patcher inside a device file, made and shown as
   "testdevice". */
void vylapp_openavyd(t_object *, t_symbol *, long argc, t_atom *argv)
{
    char name[MAX_PATH_CHARS] = "";
    t_pathid folder = 0;
    t_fourcc types[] = {fourcc("avyd")};
    t_fourcc type = 0;
    t_symbol *file = symbol_arg(argc, argv, 0);
    if (file && *file->s_name) {
        std::snprintf(name, sizeof name, "%s", file->s_name);
        if (locatefile_extended(name, &folder, &type, types, 1) != 0) {
            error("openavyd: %s: file not found", name);
            return;
        }
    } else {
        short path = 0;
        if (open_dialog(name, &path, &type, types, 1) != 0)
            return;
        folder = path;
    }
    t_handle block = nullptr;
    if (loader_loadavyd_tohandle(name, static_cast<short>(folder), &block) != 0 || !block) {
        error("openavyd: %s: no patcher in the device file", name);
        return;
    }
    if (t_object *patcher = lowload_jpatcher_fromavyd_data(gensym("testdevice"), *block,
                                                           static_cast<long>(sysmem_handlesize(block)), nullptr))
        object_method(patcher, _sym_(vis));
    sysmem_freehandle(block);
}

/* Shows a file in the system's file browser through the object class
   "workspace" that does so; false when there is none. */
bool reveal_in_file_manager(short folder, const char *name)
{
    auto *workspace = static_cast<t_object *>(object_new(_sym_(nobox), gensym("workspace")));
    if (!workspace)
        return false;
    object_method(workspace, gensym("revealinfinder"), reinterpret_cast<void *>(static_cast<intptr_t>(folder)),
                  gensym(name));
    object_free(workspace);
    return true;
}

/* "reveal" path: a file on the search path, else an absolute path name. */
void vylapp_reveal(t_object *, t_symbol *path)
{
    char name[MAX_PATH_CHARS] = "";
    std::snprintf(name, sizeof name, "%s", path->s_name);
    t_pathid folder = 0;
    t_fourcc type = 0;
    bool found = locatefile_extended(name, &folder, &type, nullptr, 0) == 0;
    if (!found)
        found = path_frompathname(path->s_name, &folder, name) == 0;
    if (!found || !reveal_in_file_manager(static_cast<short>(folder), name))
        object_warn(nullptr, "Could not locate file at path %s", path->s_name);
}

/* "reveal_resources": the support folder, shown from its parent. */
void vylapp_reveal_resources(t_object *, t_symbol *, long, t_atom *)
{
    char full[MAX_PATH_CHARS] = "";
    char name[MAX_PATH_CHARS] = "";
    t_pathid parent = 0;
    if (path_topathname(path_getsupportpath(), "", full) != 0)
        return;
    std::string folder = full;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (path_frompathname(folder.c_str(), &parent, name) != 0 ||
        !reveal_in_file_manager(static_cast<short>(parent), name))
        object_warn(nullptr, "Could not locate file at path %s", full);
}

/* Tables have long gone; a patch asking for one hears why nothing opens. */
void vylapp_newtable(t_object *x, t_symbol *, long, t_atom *)
{
    object_bug(x, "vyl_newtable: no longer supported");
}

/* The services these open are not built yet; each says so. */
void vylapp_not_available(t_object *, t_symbol *s, long, t_atom *)
{
    error("%s: not available yet", s->s_name);
}

/* The MIDI Setup window is the windowed application's. */
void vylapp_midisetup(t_object *x, t_symbol *s, long argc, t_atom *argv)
{
    if (g_midi_hooks.setup_show)
        sysmidi_setup();
    else
        vylapp_not_available(x, s, argc, argv);
}

/* The Console window is the editor's; without it, it is not available. */
void vylapp_vylwindow(t_object *x, t_symbol *s, long argc, t_atom *argv)
{
    if (g_console_hooks.show_window)
        g_console_hooks.show_window();
    else
        vylapp_not_available(x, s, argc, argv);
}

/* The magnifier needs a display, and the windowed application. */
void vylapp_magnifier(t_object *, t_symbol *, long, t_atom *)
{
    if (!g_appshell_hooks.magnifier_toggle || g_appshell_hooks.magnifier_toggle() != 0)
        error("magnifier: no display");
}

/* The Preferences window: the single inspector of the application object,
   whose attributes are the preferences.  Without the inspector's classes
   there is none. */
void vylapp_preferences(t_object *x, t_symbol *s, long argc, t_atom *argv)
{
    t_atom client;
    atom_setobj(&client, x);
    if (!object_new_typed(gensym("nobox"), gensym("singleinspector"), 1, &client))
        vylapp_not_available(x, s, argc, argv);
}

void vylapp_textwindow(t_object *, t_symbol *s, long, t_atom *)
{
    if (s == gensym("openastext"))
        jed_open();
    else
        vylapp_newtext();
}

void vylapp_relaunchvyl(t_object *)
{
    vyl_relaunchvyl();
}

} // namespace

void vylapp_documentsclass(t_class *c)
{
    class_addmethod(c, as_method(vylapp_magnifier), "magnifier", ATOMTYPE_GIMME, 0);
    for (const char *name : {"newtext", "runtime_newtext", "openastext"})
        class_addmethod(c, as_method(vylapp_textwindow), name, ATOMTYPE_GIMME, 0);
    for (const char *name : {"open", "jopen"})
        class_addmethod(c, as_method(vylapp_open), name, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_vylwindow), "vylwindow", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vyl_openlesson), "openlesson", ATOMTYPE_GIMME, 0);
    // The Help menu's command comes with the menu's arguments, which "about" has no use for.
    class_addmethod(c, as_method(+[](t_object *, t_symbol *, long, t_atom *) { sysabout_show(); }), "about",
                    ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_midisetup), "midisetup", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_preferences), "preferences", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_openrecent), "openrecent", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_recentbyname), "recentbyname", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_openrecentproject), "openrecentproject", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_recentprojectbyname), "recentprojectbyname", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_sendrecentlist), "sendrecentlist", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(vylapp_sendrecentprojectlist), "sendrecentprojectlist", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(vylapp_openfile), "openfile", ATOMTYPE_SYM, ATOMTYPE_SYM, ATOMTYPE_DEFLONG, 0);
    class_addmethod(c, as_method(vylapp_openfilefront), "openfilefront", ATOMTYPE_SYM, ATOMTYPE_SYM, ATOMTYPE_DEFLONG,
                    0);
    class_addmethod(c, as_method(vylapp_closefile), "closefile", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(vylapp_notify), "notify", ATOMTYPE_CANT, 0);
    for (const char *name : {"tinge", "showtinge"})
        class_addmethod(c, as_method(vylapp_tinge), name, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_openavyd), "openavyd", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_reveal), "reveal", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(vylapp_reveal_resources), "reveal_resources", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_newtable), "newtable", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(+[](t_object *, t_symbol *, long argc, t_atom *argv) {
                        if (argc >= 2 && atom_gettype(argv) == ATOMTYPE_SYM)
                            substitute_set(atom_getsym(argv), argc - 1, argv + 1);
                    }),
                    "definesubstitution", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(jnewobj_setborder), "newobj_border", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_exportimage), "exportimage", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_newpatcher), "newpatcher", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_newpatcher), "newjpatcher", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_makeavyd), "makeavyd", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_openprojecturl), "openprojecturl", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(vylapp_relaunchvyl), "relaunchvyl", 0);
}
