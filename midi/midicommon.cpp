/*
 * The layer every MIDI object shares (vyl/internal/midicommon.h): the
 * creation arguments, the binding to a port, "port", the port-change
 * notifications, "enable" and the attributes "name" and "matchport".
 *
 * While an object is made, three symbols carry what the argument parser
 * found to the binding, in their things, and are cleared right after the
 * constructor returns: "##sysmidi_matchport##", "##sysmidi_savedportname##"
 * and "##sysmidi_savedportabbrev##".  Objects are made on the main thread.
 */
#include "vyl/internal/midicommon.h"

#include <string>

#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attr_dictionary.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/midisystem.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/through.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"
#include "vyl/scheduler.h"

namespace {

constexpr long k_plughost_context = 2; /* "plugcontext": the MIDI system's ports, not the host's */

// The symbol is looked up once and kept; the same holds for the two functions below.
t_symbol *side_matchport()
{
    static t_symbol *const s = gensym("##sysmidi_matchport##");
    return s;
}

t_symbol *side_portname()
{
    static t_symbol *const s = gensym("##sysmidi_savedportname##");
    return s;
}

t_symbol *side_portabbrev()
{
    static t_symbol *const s = gensym("##sysmidi_savedportabbrev##");
    return s;
}

// Tells a constructor, through midicommon_portargument, that the first argument was taken as a
// port. Valid only while getmidiargs runs.
bool s_portargument = false;

/* A small number kept in a symbol's thing. */
void set_side_number(t_symbol *s, long n)
{
    s->s_thing = reinterpret_cast<t_object *>(static_cast<t_ptr_int>(n));
}

// Reads back what set_side_number stored. The number sits in the pointer itself, so s_thing must
// never be followed as an object here; a null thing reads as 0.
long side_number(t_symbol *s)
{
    return static_cast<long>(reinterpret_cast<t_ptr_int>(s->s_thing));
}

void clear_side_channel()
{
    side_matchport()->s_thing = nullptr;
    side_portname()->s_thing = nullptr;
    side_portabbrev()->s_thing = nullptr;
    s_portargument = false;
}

// Symbols are unique per name, so comparing pointers compares the names.
bool is_none_or_all(t_symbol *s)
{
    return s == gensym("none") || s == gensym("all");
}

long letter_of_name(t_symbol *s)
{
    const char *name = s->s_name;
    // Just a single lowercase letter counts: "a" gives 1 and "c" gives 3, while "ab", "A" and an
    // empty name give 0.
    return name[0] >= 'a' && name[0] <= 'z' && !name[1] ? name[0] - 96 : 0;
}

/* Steps 3 and 4 of the parse: the port, then up to two numbers; false
   (and the error posted) for a number that is not one. */
struct Parsed {
    t_atom_long id = 0, numbers[2] = {0, 0};
    long count = 0, letter = 0, matched = 0;
};

// Fills p and, on the way, the side symbols that midicommon_setup reads. The caller clears those
// symbols on failure as well.
bool parse(t_symbol *classname, long isinput, long n, t_atom *argv, Parsed &p)
{
    if (n > 0 && atom_gettype(argv) == ATOMTYPE_SYM) {
        t_symbol *s = atom_getsym(argv);
        bool consumed = true;
        if (ispound(argv)) {
            // An unreplaced "#" argument could be a port or a number. It counts as the port only
            // if at least three arguments are there, leaving two for the numbers; otherwise the
            // loop below reads it as the number 1.
            consumed = n >= 3;
            if (consumed)
                p.id = 1;
        } else {
            p.id = sysmidi_parseport(s, isinput, &p.letter, &p.matched);
            set_side_number(side_portabbrev(), letter_of_name(s));
            // The name is kept even when no port matches it, because midicommon_setup must still
            // recognize "none" and "all".
            side_portname()->s_thing = reinterpret_cast<t_object *>(s);
        }
        if (consumed) {
            s_portargument = true;
            ++argv;
            --n;
        }
    }
    // Arguments past the second number are neither read nor checked.
    for (long i = 0; i < n && i < 2; ++i) {
        if (ispound(argv + i))
            p.numbers[i] = 1;
        else if (atom_gettype(argv + i) == ATOMTYPE_LONG)
            p.numbers[i] = atom_getlong(argv + i);
        else {
            object_error(_sym_(pound_B)->s_thing, "%s: bad argument", classname->s_name);
            return false;
        }
    }
    // The count leaves out the port but may exceed 2, so constructors test it with "greater than"
    // and not for equality.
    p.count = n;
    return true;
}

// Finds the plug-in that hosts the patcher now being loaded, or null if there is none or if its
// context says to use the MIDI system's own ports.
t_object *plugin_interface()
{
    t_object *patcher = _sym_(pound_P)->s_thing;
    t_object *plugin = nullptr;
    if (!patcher || object_obex_lookup(patcher, gensym("##pluginterface##"), &plugin) != KERNEL_ERR_NONE || !plugin)
        return nullptr;
    return object_attr_getlong(plugin, gensym("plugcontext")) != k_plughost_context ? plugin : nullptr;
}

void clear_port(t_midicommon *x)
{
    x->m_port = nullptr;
    x->m_portkey = 0;
    x->m_letter = 0;
}

/* "none" or "all" given as a port: no port, and for "all" every input. */
void set_none_or_all(t_midicommon *x, t_symbol *s)
{
    clear_port(x);
    // An object that takes any port, "midiin" or "midiout", has no "all" mode, so for it "all"
    // means the same as "none".
    x->m_portmode = (x->m_anyport || s != gensym("all")) ? MIDICOMMON_NOPORT : MIDICOMMON_ALLPORTS;
}

t_kernel_err name_get(t_midicommon *x, t_object *, long *argc, t_atom **argv)
{
    char alloc = 0;
    if (atom_alloc(argc, argv, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    t_symbol *name = gensym("none");
    // A bound port's name comes first. Without one, "all" is reported unless the object is of the
    // any-port kind or its mode is "no port".
    if (x->m_port && x->m_port->p_name)
        name = x->m_port->p_name;
    else if (!x->m_anyport && x->m_portmode != MIDICOMMON_NOPORT)
        name = gensym("all");
    atom_setsym(*argv, name);
    return KERNEL_ERR_NONE;
}

// An absent or non-symbol value and an unknown port name leave the binding as it was, and still
// return no error.
t_kernel_err name_set(t_midicommon *x, t_object *, long argc, t_atom *argv)
{
    if (argc < 1 || atom_gettype(argv) != ATOMTYPE_SYM)
        return KERNEL_ERR_NONE;
    t_symbol *s = atom_getsym(argv);
    if (is_none_or_all(s)) {
        set_none_or_all(x, s);
        return KERNEL_ERR_NONE;
    }
    if (t_midiportinfo *port = sysmidi_nametoport_flags(s, x->m_isinput, 1))
        midicommon_bind(x, port);
    return KERNEL_ERR_NONE;
}

t_kernel_err matchport_get(t_midicommon *x, t_object *, long *argc, t_atom **argv)
{
    char alloc = 0;
    if (atom_alloc(argc, argv, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_OUT_OF_MEM;
    atom_setlong(*argv, x->m_matchport ? 1 : 0);
    return KERNEL_ERR_NONE;
}

t_kernel_err matchport_set(t_midicommon *x, t_object *, long argc, t_atom *argv)
{
    // Changes the flag alone; the port and the port mode settled by midicommon_setup stay as they
    // are.
    if (argc > 0)
        x->m_matchport = atom_getlong(argv) != 0 ? 1 : 0;
    return KERNEL_ERR_NONE;
}

void add_behavior(t_class *c, const char *name, const char *style, const char *label)
{
    class_attr_addattr_format(c, name, "style", _sym_(symbol), 0, "s", gensym(style));
    class_attr_addattr_format(c, name, "label", _sym_(symbol), 0, "s", gensym_tr(label));
    class_attr_addattr_format(c, name, "category", _sym_(symbol), 0, "s", gensym_tr("Behavior"));
}

/* The port menu and chooser of the MIDI interface take these places. */
void midicommon_dblclick(t_midicommon *) {}
void midicommon_objectspecific_enumerate(t_midicommon *, void *, void *) {}
void midicommon_objectspecific_itemchosen(t_midicommon *, void *, void *) {}

} // namespace

// Runs the whole creation in a fixed order: parse, read "matchport" ahead of time, construct,
// clear the side symbols, then apply the attributes. The result is null if the parse or the
// constructor fails.
void *getmidiargs(t_midiargs_new fn, long isinput, t_symbol *classname, long argc, t_atom *argv)
{
    if (!fn)
        return nullptr;
    // With no arguments there is nothing to carry over, and the side symbols are still empty from
    // the end of the previous run.
    if (argc <= 0)
        return fn(0, 0, 0, 0, 0, 0);
    clear_side_channel();
    Parsed p;
    // Counts the arguments in front of the first attribute, so that the parser never sees the
    // attributes themselves.
    const long n = attr_args_offset(static_cast<short>(argc), argv);
    if (!parse(classname, isinput, n, argv, p)) {
        clear_side_channel();
        return nullptr;
    }
    t_dictionary *attributes = dictionary_new();
    attr_args_dictionary(attributes, static_cast<short>(argc), argv);
    t_atom_long matchport = 0;
    // The constructor needs this value to choose the port mode, but attributes are applied only
    // after it returns; hence the early look.
    if (dictionary_getlong(attributes, gensym("matchport"), &matchport) == KERNEL_ERR_NONE && matchport)
        set_side_number(side_matchport(), 1);
    void *x = fn(p.id, p.numbers[0], p.numbers[1], p.count, p.letter, p.matched);
    // Comes before the attributes are applied, so that nothing from this object's arguments
    // reaches the next one made.
    clear_side_channel();
    if (x)
        attr_dictionary_process(x, attributes);
    // The dictionary is released here whether or not an object was made.
    object_free(attributes);
    return x;
}

long midicommon_portargument(void)
{
    return s_portargument ? 1 : 0;
}

void midicommon_bind(t_midicommon *x, t_midiportinfo *port)
{
    x->m_port = port;
    x->m_letter = port ? port->p_abbrev : 0;
    // Stored as the id plus one, so that 0 can mean "no port chosen": id 4 gives 5, and even id 0
    // gives a key that is not 0.
    x->m_portkey = port ? port->p_id + 1 : 0;
}

// Settles in turn the side values, the plug-in, the port mode, the port and the bus. It relies on
// getmidiargs for the side symbols, so a constructor has to call it before returning.
void midicommon_setup(t_midicommon *x, t_atom_long id, long channel, long letter, long matched, long isinput)
{
    x->m_matchport = side_number(side_matchport()) ? 1 : 0;
    auto *savedname = reinterpret_cast<t_symbol *>(side_portname()->s_thing);
    const bool none_or_all = savedname && is_none_or_all(savedname);
    x->m_plugin = nullptr;
    x->m_port = nullptr;
    x->m_isinput = isinput ? 1 : 0;
    x->m_savedletter = static_cast<short>(side_number(side_portabbrev()));
    if (t_object *plugin = plugin_interface()) {
        x->m_plugin = plugin;
        object_method(plugin, gensym(isinput ? "announcemidiin" : "announcemidiout"));
    }
    sysmidi_openports(x->m_plugin);
    t_symbol *classname = object_classname(x);
    x->m_anyport = classname == gensym("midiin") || classname == gensym("midiout");
    // The default mode follows from the class and "matchport"; a typed "none" or "all" then
    // overrides it.
    x->m_portmode = (x->m_anyport || x->m_matchport) ? MIDICOMMON_NOPORT : MIDICOMMON_BYCHANNEL;
    if (none_or_all)
        x->m_portmode = savedname == gensym("all") ? MIDICOMMON_ALLPORTS : MIDICOMMON_NOPORT;
    if (!x->m_plugin) {
        t_midiportinfo *port = id ? sysmidi_idtoport(id, isinput) : sysmidi_offsettoport(0, isinput);
        // An id that was not really matched does not bind, so the object gets no port key and may
        // still follow its channel.
        if (matched && port) {
            x->m_port = port;
            x->m_portkey = port->p_id + 1;
            // Moves the channel into the port's own group of sixteen: channel 3 on a port at
            // offset 32 becomes (2 & 15) + 1 + 32 = 35. A channel out of range becomes 0.
            channel = channel < 1 || channel > sysmidi_inchans() ? 0 : ((channel - 1) & 15) + 1 + port->p_offset;
        }
    } else {
        midicommon_getport(x);
    }
    x->m_channel = static_cast<short>(channel);
    x->m_letter = static_cast<short>(letter);
    x->m_scheduler = scheduler_fromobject(&x->m_ob);
    // Only inputs join a bus; outputs are called directly and need none.
    if (isinput) {
        x->m_bus = through_new(midicommon_getsymbol(classname));
        if (x->m_bus)
            through_add(x->m_bus, x->m_scheduler, &x->m_ob);
    }
    x->m_enabled = 1;
    // In these cases the port question is settled, even if the answer is "no port", and the
    // defaults below must not overrule it.
    if (x->m_plugin || x->m_port || none_or_all || x->m_matchport)
        return;
    // An input other than "midiin" that was given no port hears them all.
    if (isinput && classname != gensym("midiin"))
        x->m_portmode = MIDICOMMON_ALLPORTS;
    else
        x->m_port = sysmidi_offsettoport(16 * channel, isinput);
}

// Asks the plug-in lazily: a port once found is kept until midicommon_portchanged clears it, and a
// null answer is simply asked for again at the next call.
void midicommon_getport(t_midicommon *x)
{
    if (!x->m_plugin || x->m_port)
        return;
    if (x->m_isinput) {
        // The context is read anew here, since it may differ from what it was at creation.
        if (object_attr_getlong(x->m_plugin, gensym("plugcontext")) != k_plughost_context)
            x->m_port = static_cast<t_midiportinfo *>(object_method(x->m_plugin, gensym("midiinport")));
    } else {
        x->m_port = static_cast<t_midiportinfo *>(object_method(x->m_plugin, gensym("midioutport")));
    }
}

void midicommon_port(t_midicommon *x, t_symbol *s)
{
    // Inside a plug-in the host decides the port, so the message has no effect.
    if (x->m_plugin || !s)
        return;
    long letter = 0;
    long matched = 0;
    t_atom_long id = sysmidi_parseport(s, x->m_isinput, &letter, &matched);
    if (id && matched) {
        midicommon_bind(x, sysmidi_idtoport(id, x->m_isinput));
        // Must come after the bind, which sets the letter from the port; the letter found by the
        // parser is the one to keep.
        x->m_letter = static_cast<short>(letter);
        x->m_portmode = MIDICOMMON_NOPORT;
    } else if (is_none_or_all(s)) {
        set_none_or_all(x, s);
    }
}

// A bare port name works like "port" with that name; further arguments are ignored.
void midicommon_anything(t_midicommon *x, t_symbol *s, long, t_atom *)
{
    midicommon_port(x, s);
}

/* A port whose letter is the object's (or, while the object has no port
   key, its creation letter) concerns it as well as its own port.  The
   object then takes the port with its letter; without a letter it keeps
   its own port while that lives, else it takes the first port. */
void midicommon_portchanged(t_midicommon *x, t_midiportinfo *port)
{
    if (!port)
        return;
    // A chosen port without a letter gives 0 here, so such an object reacts to its own port alone
    // and not to its creation letter.
    const long wanted = x->m_letter ? x->m_letter : (x->m_portkey ? 0 : x->m_savedletter);
    if (port != x->m_port && (wanted == 0 || port->p_abbrev != wanted))
        return;
    t_midiportinfo *own = x->m_port;
    // Cleared before the plug-in test on purpose: midicommon_getport asks the plug-in again only
    // when no port is held.
    x->m_port = nullptr;
    if (x->m_plugin)
        return;
    const long letter = x->m_letter ? x->m_letter : x->m_savedletter;
    t_midiportinfo *next = letter ? sysmidi_abbrevtoport(letter, x->m_isinput) : nullptr;
    // A port being deleted can still be found by its letter, so the flag has to be checked.
    if (next && next->p_deleted)
        next = nullptr;
    if (!next && !letter && own && !own->p_deleted)
        next = own;
    // Also reached when a letter is set but no live port has it; the object's former port is then
    // not kept.
    if (!next)
        next = sysmidi_indextoport(0, x->m_isinput);
    x->m_port = next;
    // Only an existing key is renewed. A key of 0 has to stay 0, because an output reads it as
    // leave to follow its channel.
    if (next && x->m_portkey)
        x->m_portkey = next->p_id + 1;
}

void midicommon_enable(t_midicommon *x, t_atom_long on)
{
    x->m_enabled = on != 0 ? 1 : 0;
}

// The test inputs make for each packet. A bound port decides alone; without one, only the "all
// ports" mode lets a packet in, and never for "midiin".
long midicommon_accepts(t_midicommon *x, t_midiportinfo *port)
{
    if (!x->m_enabled)
        return 0;
    if (x->m_plugin && !x->m_port)
        midicommon_getport(x);
    if (x->m_port)
        return port == x->m_port ? 1 : 0;
    return x->m_portmode == MIDICOMMON_ALLPORTS && !x->m_anyport ? 1 : 0;
}

void midicommon_free(t_midicommon *x)
{
    if (!x->m_bus)
        return;
    // The same scheduler and object as given to through_add, so that the bus finds the entry.
    // Clearing m_bus afterwards makes a second call return at once.
    through_rm(x->m_bus, x->m_scheduler, &x->m_ob);
    through_detach(x->m_bus);
    x->m_bus = nullptr;
}

t_symbol *midicommon_getsymbol(t_symbol *classname)
{
    if (!classname)
        return nullptr;
    // The three raw classes get their own prefix: "rtin" gives "##midiin_rtin##", where another
    // class gets "##stdin_" before its name. The sender and the listeners meet through this name
    // alone, so both must build it here.
    const bool raw = classname == gensym("midiin") || classname == gensym("sysexin") || classname == gensym("rtin");
    std::string name = std::string("##") + (raw ? "midiin_" : "stdin_") + classname->s_name + "##";
    return gensym(name.c_str());
}

void midicommon_addnameattr(t_class *c)
{
    class_addattr(c, attr_offset_new("name", _sym_(symbol), 0, as_method(name_get), as_method(name_set), 0));
    add_behavior(c, "name", "text_onesymbol", "Port Name");
    class_attr_addattr_parse(c, "name", "basic", _sym_(long), 0, "1");
}

void midicommon_addmatchportattr(t_class *c)
{
    class_addattr(c, attr_offset_new("matchport", _sym_(long), 0, as_method(matchport_get), as_method(matchport_set),
                                     0));
    add_behavior(c, "matchport", "onoff", "Enable MIDI for exact port match only");
    class_attr_addattr_parse(c, "matchport", "default", _sym_(long), 0, "0");
}

void midicommon_addcommonattrs(t_class *c)
{
    midicommon_addnameattr(c);
    midicommon_addmatchportattr(c);
}

// To be called between class_new and class_register. The object's struct must begin with a
// t_midicommon, as these methods are handed the object itself.
void midicommon_addmethods(t_class *c, long isinput)
{
    class_addmethod(c, as_method(midicommon_enable), "enable", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(midicommon_port), "port", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(midicommon_anything), "anything", ATOMTYPE_GIMME, 0);
    // One handler serves both the update and the deletion message; it tells a dead port by its
    // p_deleted flag, not by the message name.
    class_addmethod(c, as_method(midicommon_portchanged), isinput ? "inportupdate" : "outportupdate", ATOMTYPE_CANT,
                    0);
    class_addmethod(c, as_method(midicommon_portchanged), isinput ? "inportdeleted" : "outportdeleted",
                    ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(midicommon_dblclick), "dblclick", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(midicommon_objectspecific_enumerate), "objectspecific_enumerate", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(midicommon_objectspecific_itemchosen), "objectspecific_itemchosen", ATOMTYPE_CANT,
                    0);
    midicommon_addcommonattrs(c);
}
