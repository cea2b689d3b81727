/*
 * The handlers of the actions a patcher offers for a drag.  Each is called
 * with the drag, the item index, the view and the action's argument, once
 * per dragged item; those that take every item at once act for the first.
 */
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "jpatcher_messages.h"
#include "jpatcher_record.h"
#include "vyl/attr_args.h"
#include "vyl/atom.h"
#include "vyl/dictionary.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jdrag.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/sndfile.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/path_names.h"
#include "vyl/pathobject.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace {

// The item's name as it is, for use where it becomes one symbol or dictionary value and a blank in
// it does no harm.
std::string plain_name(t_object *drag, long item)
{
    return jdrag_getitemstring(drag, item, 0, 0);
}

// The item's name for use inside box text, which is split into atoms; here a name with blanks must
// be quoted to stay one argument.
std::string quoted_name(t_object *drag, long item)
{
    return jdrag_getitemstring(drag, item, 1, 2048);
}

/* The channel count of the sound file found on the search path by the
   name, as text; empty when the file or its format is not found. */
std::string channels_of(const std::string &name)
{
    // A copy is needed because the search takes a writable buffer, and the name it leaves there is
    // the one handed to soundfile_info.
    char found[MAX_PATH_CHARS];
    std::strncpy(found, name.c_str(), sizeof found - 1);
    // strncpy writes no terminator when the name fills the space it was given, so the last byte is
    // set by hand.
    found[sizeof found - 1] = '\0';
    t_pathid path = 0;
    t_fourcc type = 0;
    t_soundfile_info info{};
    // The order matters: soundfile_info needs the path that the search fills in, and it is not
    // called when the search fails.
    if (locatefile_extended(found, &path, &type, nullptr, 0) != 0 || soundfile_info(found, path, 0, &info) != 0)
        return "";
    return std::to_string(info.channels);
}

std::string as_one_atom(const char *name)
{
    // Leaves two bytes for each character, enough if every one needs an escape, and 8 more for
    // quotes and the terminator: a name of 5 characters gets 18 bytes.
    std::vector<char> text(2 * std::strlen(name) + 8);
    jdrag_quotename(name, text.data(), static_cast<long>(text.size()));
    return text.data();
}

} // namespace

/* The prefix, a blank, then every item's name followed by a blank: names
   with separators conformed as paths, each written as one atom so that a
   blank, ";", ",", "$" or a quote in a file name adds no atom or message. */
std::string jpatcher_drag_format_args(t_object *drag, const char *prefix)
{
    // With the prefix "@sources" and the items a.wav and b.wav the result is "@sources a.wav b.wav
    // ", ending in a blank; with no items it is just the prefix and its blank.
    std::string text = std::string(prefix) + " ";
    for (long i = 0, n = jdrag_itemcount(drag); i < n; i++) {
        std::string name = plain_name(drag, i);
        // Quotes already around the name are taken off, or as_one_atom would treat them as part of
        // it. The length test keeps a name that is a single quote mark from counting as a pair.
        if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
            name = name.substr(1, name.size() - 2);
        // Only names with a separator are treated as paths; a bare file name is left for the
        // search path. If conforming fails, the name stays as it was.
        if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) {
            char conformed[MAX_PATH_CHARS];
            if (path_nameconform(name.c_str(), conformed, PATH_STYLE_SYSTEM, PATH_TYPE_ABSOLUTE) == 0)
                name = conformed;
        }
        text += as_one_atom(name.c_str()) + " ";
    }
    return text;
}

namespace {

// Makes a box from attribute text such as "@vylclass jsui", plus one value under the given key. A
// null key adds no value. Answers null when the text gives no dictionary.
t_object *create_from(t_object *drag, t_object *view, const char *keys, const char *key, const std::string &value,
                      long item)
{
    // The keys are passed through "%s" so that they are never read as a format themselves.
    t_dictionary *d = dictionary_sprintf("%s", keys);
    if (!d)
        return nullptr;
    if (key)
        dictionary_appendsym(d, gensym(key), gensym(value.c_str()));
    return jdrag_createobject(drag, view, d, item);
}

// Like create_from, but for boxes defined by their text. The text is added after the keys are
// parsed, so an "@" in it stays part of the box's text and does not become a key of the
// dictionary.
t_object *create_with_text(t_object *drag, t_object *view, const char *keys, const std::string &text, long item)
{
    t_dictionary *d = dictionary_sprintf("%s", keys);
    if (!d)
        return nullptr;
    dictionary_appendstring(d, gensym("text"), text.c_str());
    return jdrag_createobject(drag, view, d, item);
}

// Object boxes of a class (with fixed arguments) and the quoted name.
const std::pair<const char *, const char *> k_named_objects[] = {
    {"drag_patcher_pfft", "pfft~"},
    {"drag_patcher_poly", "poly~"},
    {"drag_audioplugin_vst", "vst~"},
    {"drag_javascript_js", "js"},
    {"drag_text_text", "text"},
    {"drag_folder_folder", "folder"},
    {"drag_vylforsorn", "avyd~"},
    {"drag_vylforsorn_avyd", "avyd~"},
    {"drag_movie_qtmovie", "qiv.movie @moviefile"},
    {"drag_shader_shader", "qiv.gl.shader @name new_shader @file"},
    {"drag_shader_slab", "qiv.gl.slab @file"},
    {"drag_pass", "qiv.gl.pass @file"},
    {"drag_model", "qiv.gl.model @file"},
    {"drag_material", "qiv.gl.material @matfile"},
};

// One handler per row of k_named_objects. A handler is not told which message called it, so the
// row number is built into the function: N of 3 makes a js object. Where the row ends in an
// attribute such as "@file", the name that follows becomes its value.
template <size_t N>
void named_object(t_jpatcher *, t_object *drag, long item, t_object *view, void *)
{
    jdrag_createnewobj(drag, view, k_named_objects[N].second, quoted_name(drag, item).c_str(), item);
}

// Boxes made from keys, the plain name under one more key.
struct KeyedBox {
    // The message that calls the handler, the attributes the box starts with, and the key that
    // receives the item's plain name.
    const char *message, *keys, *key;
};
// Dropping a web page, for instance, takes the "jweb" row: a box of class jweb whose "url" is the
// item's name. The two fpic rows differ only in "@embed 1".
const KeyedBox k_keyed_boxes[] = {
    {"drag_image_fpic", "@vylclass fpic @autofit 1 @forceaspect 1", "pic"},
    {"drag_image_embedded", "@vylclass fpic @embed 1 @autofit 1 @forceaspect 1", "pic"},
    {"drag_movie_imovie", "@vylclass imovie", "name"},
    {"drag_javascript_jsui", "@vylclass jsui", "filename"},
    {"drag_webpage_jweb", "@vylclass jweb", "url"},
    {"drag_folder_umenu", "@vylclass umenu @autopopulate 1 @depth 1", "prefix"},
    {"drag_patcher_bpatcher", "@vylclass bpatcher @embed 1", "name"},
    {"drag_clipping_bpatcher", "@vylclass bpatcher @embed 1", "name"},
};

// One handler per row of k_keyed_boxes, picked by N as in named_object. The name goes in as a
// single symbol and so needs no quoting.
template <size_t N>
void keyed_box(t_jpatcher *, t_object *drag, long item, t_object *view, void *)
{
    const KeyedBox &row = k_keyed_boxes[N];
    create_from(drag, view, row.keys, row.key, plain_name(drag, item), item);
}

// One box holding every dragged item, made at the first.
const std::pair<const char *, const char *> k_listing_objects[][2] = {
    {{"drag_audiofile_sound", "playlist~"}, {"", "@autochan 1 @sources"}},
    {{"drag_movie_playlist", "qiv.playlist"}, {"", "@sources"}},
    {{"drag_dict_playlist", "playlist"}, {"", "@sources"}},
};

// Handlers run once per item, but this box lists all of them, so every call after the first
// returns without making another.
template <size_t N>
void listing_object(t_jpatcher *, t_object *drag, long item, t_object *view, void *)
{
    if (item != 0)
        return;
    // In each row the first pair holds the message and the class, and the second pair's second
    // text is the prefix for the arguments.
    const auto &row = k_listing_objects[N];
    std::string args = jpatcher_drag_format_args(drag, row[1].second);
    jdrag_createnewobj(drag, view, row[0].second, args.c_str(), item);
}

// In an ordinary patcher the box needs the class for its domain, given by the caller; in any other
// namespace "zyv" is used for both kinds of file.
void drag_zyv(t_jpatcher *x, t_object *drag, long item, t_object *view, const char *boxclass)
{
    bool box_namespace = x->p_classnamespace == gensym("box");
    jdrag_createnewobj(drag, view, box_namespace ? boxclass : "zyv @zyv", quoted_name(drag, item).c_str(), item);
}

void drag_zyvdsp(t_jpatcher *x, t_object *drag, long item, t_object *view, void *)
{
    drag_zyv(x, drag, item, view, "zyv~ @zyv");
}

void drag_zyvqiv(t_jpatcher *x, t_object *drag, long item, t_object *view, void *)
{
    drag_zyv(x, drag, item, view, "qiv.zyv @zyv");
}

// The argument is the symbol from the action table, so one handler serves "read", "open" and
// "plug": with "open" and kick.wav the message box reads "open kick.wav". The name is one atom
// even if it has blanks in it.
void drag_file_message(t_jpatcher *, t_object *drag, long item, t_object *view, void *argument)
{
    t_atom name;
    atom_setsym(&name, gensym(plain_name(drag, item).c_str()));
    jdrag_createmessage(drag, view, static_cast<t_symbol *>(argument), 1, &name, item);
}

void drag_patcher_abstraction(t_jpatcher *, t_object *drag, long item, t_object *view, void *)
{
    create_with_text(drag, view, "@vylclass newobj", quoted_name(drag, item), item);
}

// Makes the box with the file as an attribute and then also sends "open" to the new object. The
// message is sent only if the box holds an object that has such a method, so a box whose object
// could not be made is left alone.
void drag_audiofile_sfplay(t_jpatcher *, t_object *drag, long item, t_object *view, void *)
{
    std::string args = "2 @audiofile " + quoted_name(drag, item);
    t_object *box = jdrag_createnewobj(drag, view, "sfplay~", args.c_str(), item);
    t_object *object = box ? jbox_get_object(box) : nullptr;
    if (object && zgetfn(object, gensym("open"))) {
        t_atom name;
        atom_setsym(&name, gensym(plain_name(drag, item).c_str()));
        object_method_typed(object, gensym("open"), 1, &name, nullptr);
    }
}

void drag_audiofile_buffer(t_jpatcher *, t_object *drag, long item, t_object *view, void *)
{
    // The name appears twice in the text, followed by -1 and the channel count: a stereo kick.wav
    // gives "buffer~ kick.wav kick.wav -1 2". If the file cannot be read the count is empty and
    // the text ends after -1.
    std::string quoted = quoted_name(drag, item);
    create_with_text(drag, view, "@vylclass newobj",
                     "buffer~ " + quoted + " " + quoted + " -1 " + channels_of(plain_name(drag, item)), item);
}

// Answers the box it made, so that a box dropped on can connect it.
t_object *drag_message(t_jpatcher *, t_object *drag, long item, t_object *view, void *)
{
    std::string name = plain_name(drag, item);
    // Three message names get a box that sends such a value by itself: "int" a number box, "float"
    // a flonum and "bang" a button. The match is exact.
    const std::pair<const char *, const char *> boxes[] = {
        {"int", "@vylclass number"}, {"float", "@vylclass flonum"}, {"bang", "@vylclass button"}};
    for (const auto &b : boxes)
        if (name == b.first)
            return create_from(drag, view, b.second, nullptr, "", item);
    // "list" and "anything" stand for arbitrary input, not for a word to send, so their message
    // box gets placeholders; any other name becomes the box's text.
    bool any = name == "list" || name == "anything";
    return create_with_text(drag, view, "@vylclass message", any ? "$1 $2" : name, item);
}

// Makes an object by class name. A user interface class gets a box of its own kind; any other
// name, even an unknown or empty one, becomes text in a new object box.
void drag_object_new(t_jpatcher *x, t_object *drag, long item, t_object *view, void *)
{
    std::string name = plain_name(drag, item);
    t_class *c = name.empty() ? nullptr : class_findbyname(x->p_classnamespace, gensym(name.c_str()));
    if (c && (c->c_flags & CLASS_FLAG_UI)) {
        // The class name is joined into text that is parsed for keys, so it is first written as
        // one atom.
        t_object *box = create_from(drag, view, ("@vylclass " + as_one_atom(name.c_str())).c_str(), nullptr, "", item);
        // These three are boxes one types into, so editing starts at once. It needs the view, and
        // without one the box is just left as made.
        if (box && view && (name == "newobj" || name == "message" || name == "comment")) {
            t_atom named;
            atom_setobj(&named, box);
            object_method_typed(view, gensym("begineditbox"), 1, &named, nullptr);
        }
        return;
    }
    t_object *box = create_from(drag, view, "@vylclass newobj", nullptr, "", item);
    // The name is put in through the view, as if typed into the empty box, so without a view the
    // box stays empty.
    if (box && view)
        object_method(view, gensym("insertboxtext"), box, gensym(name.c_str()));
}

// Copies the dragged object's "color" to the named attribute of the patcher. The change goes
// through the controller and not straight to the patcher. A drag without an object, or one whose
// color cannot be read, changes nothing.
void set_patcher_color(t_jpatcher *x, t_object *drag, long item, const char *attribute)
{
    t_object *dragged = jdrag_getobject(drag, item);
    long count = 0;
    // Starting from a null pointer and a zero count asks the attribute call to allocate the array,
    // which then belongs to this function and is freed at its end.
    t_atom *values = nullptr;
    if (dragged && object_attr_getvalueof(dragged, gensym("color"), &count, &values) == KERNEL_ERR_NONE && count > 0)
        jpatchercontroller_setpatcherattr(jpatcher_get_controller(&x->p_ob), gensym(attribute), count, values);
    sysmem_freeptr(values);
}

void drag_color_bg(t_jpatcher *x, t_object *drag, long item, t_object *, void *)
{
    set_patcher_color(x, drag, item, "locked_bgcolor");
}

void drag_color_editingbg(t_jpatcher *x, t_object *drag, long item, t_object *, void *)
{
    set_patcher_color(x, drag, item, "editing_bgcolor");
}

// Opens the item through the application object bound to the symbol "vyl"; the patcher dropped on
// is not changed. Nothing happens if no application is bound.
void drag_patcher_open(t_jpatcher *, t_object *drag, long item, t_object *, void *)
{
    t_object *application = gensym("vyl")->s_thing;
    if (!application)
        return;
    t_atom args[2];
    atom_setsym(args, symbol_unique());
    atom_setsym(args + 1, gensym(plain_name(drag, item).c_str()));
    object_method_typed(application, gensym("openfile"), 2, args, nullptr);
}

// Pastes the dictionary named by the item at the drop point. Each item has its own transaction,
// which must be ended after the paste.
void drag_patcher_dictionary(t_jpatcher *x, t_object *drag, long item, t_object *, void *)
{
    double px = 0, py = 0;
    jdrag_getlocation(drag, nullptr, &px, &py);
    t_object *controller = jpatcher_get_controller(&x->p_ob);
    jpatchercontroller_begintransaction_localized(controller, gensym("drag"));
    // Each further item is moved 15 right and 15 down so that they do not cover each other: for a
    // drop at 100, 50 the third item, number 2, lands at 130, 80.
    jpatchercontroller_pastedictionaryat(controller, gensym(plain_name(drag, item).c_str()), 0, px + 15.0 * item,
                                         py + 15.0 * item);
    jpatchercontroller_endtransaction(controller);
}

// Registers one instance of the template per row. The same N picks both the function and its
// message name, so the two cannot get out of step when rows are moved.
template <size_t... N>
void add_named_objects(t_class *c, std::index_sequence<N...>)
{
    (class_addmethod(c, as_method(named_object<N>), k_named_objects[N].first, ATOMTYPE_CANT, 0), ...);
}

template <size_t... N>
void add_keyed_boxes(t_class *c, std::index_sequence<N...>)
{
    (class_addmethod(c, as_method(keyed_box<N>), k_keyed_boxes[N].message, ATOMTYPE_CANT, 0), ...);
}

template <size_t... N>
void add_listing_objects(t_class *c, std::index_sequence<N...>)
{
    (class_addmethod(c, as_method(listing_object<N>), k_listing_objects[N][0].first, ATOMTYPE_CANT, 0), ...);
}

} // namespace

namespace vyl::patcher {

// The sequence lengths come from the tables themselves, so a new row there is registered without a
// change here. A handler written as its own function has to be added to the list below.
void drop_addhandlers(t_class *c)
{
    add_named_objects(c, std::make_index_sequence<std::size(k_named_objects)>());
    add_keyed_boxes(c, std::make_index_sequence<std::size(k_keyed_boxes)>());
    add_listing_objects(c, std::make_index_sequence<std::size(k_listing_objects)>());
    // A function may serve several messages: drag_patcher_open also handles "drag_clipping_open",
    // as both just open the item by name.
    const std::pair<method, const char *> handlers[] = {
        {as_method(drag_zyvdsp), "drag_zyvdsp"},
        {as_method(drag_zyvqiv), "drag_zyvqiv"},
        {as_method(drag_file_message), "drag_file_message"},
        {as_method(drag_patcher_abstraction), "drag_patcher_abstraction"},
        {as_method(drag_audiofile_sfplay), "drag_audiofile_sfplay"},
        {as_method(drag_audiofile_buffer), "drag_audiofile_buffer"},
        {as_method(drag_message), "drag_message"},
        {as_method(drag_object_new), "drag_object_new"},
        {as_method(drag_color_bg), "drag_color_bg"},
        {as_method(drag_color_editingbg), "drag_color_editingbg"},
        {as_method(drag_patcher_open), "drag_patcher_open"},
        {as_method(drag_patcher_open), "drag_clipping_open"},
        {as_method(drag_patcher_dictionary), "drag_patcher_dictionary"},
    };
    for (const auto &h : handlers)
        class_addmethod(c, h.first, h.second, ATOMTYPE_CANT, 0);
    drop_addpastehandlers(c);
}

} // namespace vyl::patcher
