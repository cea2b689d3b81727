/*
 * The audio category ("browser_audio"): the sound files of the file
 * database that carry metadata, filtered by length with a two-handled
 * slider in the pane, with a play circle in each result row that plays,
 * pauses and resumes the file and shows how far it has played.  The class
 * set-up also registers the box class "bbbang".
 *
 * The player reports its position and its end on its clock's thread; the
 * owner only stores them there (atomically) and hands the circle's update
 * to the main thread through its queue element.
 */
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "vyl/attr_geometry.h"
#include "vyl/class.h"
#include "vyl/internal/audio_preview.h"
#include "vyl/internal/browser_hooks.h"
#include "vyl/internal/categoryowner.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/types.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/path_names.h"
#include "vyl/pathobject.h"
#include "vyl/preferences.h"
#include "vyl/qelem.h"
#include "vyl/registration.h"
#include "vyl/sndfile.h"
#include "vyl/symbol.h"
#include "vyl/translation.h"

// Works in three flows over one State per owner. The base query rows pass through baseresult into
// a map of metadata by file name until finalize; after that, query supplies the SQL and filter
// checks each row against that map and a duration range. A slider move reaches notify, which
// stores the handles and messages the pane; ouc_dictionary turns those handles into the range.
// Playback starts in resume, is reported back through notify and reaches the circle in
// progress_update. The hooks start out null, so each call through them is guarded.
t_browser_hooks g_browser_hooks = {};

namespace {

const char *const kClass = "audio_categoryowner";

/* ---- The duration map: 129 lengths, the first 36 in samples at 44.1 kHz. ---- */

struct DurationMap {
    // Index 0 to 35 holds the sample lengths converted to milliseconds, 36 to 127 holds round
    // millisecond values, and 128 is the open end. The runs in the constructor must add up to
    // exactly 92 entries (17+18+15+12+8+10+4+5+3), or the last store lands on another index.
    double ms[129];
    long samples[36];

    DurationMap()
    {
        // These 11 entries take index 0 to 10. The loops after them add 9, 5 and 10 entries, and
        // the single 8000 makes 36, which fills samples exactly.
        const long first[] = {0, 10, 20, 30, 40, 60, 60, 70, 80, 90, 100};
        long n = 0;
        for (long s : first)
            samples[n++] = s;
        for (long s = 200; s <= 1000; s += 100)
            samples[n++] = s;
        for (long s = 1200; s <= 2000; s += 200)
            samples[n++] = s;
        for (long s = 2500; s <= 7000; s += 500)
            samples[n++] = s;
        samples[n++] = 8000;
        for (long i = 0; i < n; ++i)
            ms[i] = double(samples[i]) / 44.1;
        // The bounds and steps are whole numbers, which a double holds exactly, so the test v <=
        // r.to reliably includes the last value of a run. The three runs with equal ends give one
        // entry each, at index 125, 126 and 127.
        const struct {
            double from, to, step;
        } runs[] = {{200, 600, 25},       {650, 1500, 50},      {1600, 3000, 100},   {3250, 6000, 250},
                    {6500, 10000, 500},   {11000, 20000, 1000}, {25000, 40000, 5000}, {50000, 90000, 10000},
                    {300000, 300000, 1},  {600000, 600000, 1},  {1200000, 1200000, 1}};
        for (const auto &r : runs)
            for (double v = r.from; v <= r.to; v += r.step)
                ms[n++] = v;
        ms[n] = std::ldexp(1.0, 52); /* 128: no upper bound */
    }
};

const DurationMap &durations()
{
    // Built on the first call and shared from then on; the language makes this initialisation
    // happen once even when threads race for it.
    static const DurationMap map;
    return map;
}

// Clamps, so a handle value outside 0 to 127 still gives a valid entry: 127 - 130 = -3 reads index
// 0.
double duration_at(t_atom_long index)
{
    return durations().ms[std::clamp<t_atom_long>(index, 0, 128)];
}

/* The text beside the slider for a map index. */
std::string duration_label(long index)
{
    // The index must lie in 0 to 128, as nothing is clamped here. Index 15 gives "600 samples", 39
    // gives "275 ms", 87 gives "3.5 seconds" and 111 gives "16 seconds". Above 5000 ms the seconds
    // are cut to a whole number, so 5250 ms reads "5 seconds".
    char text[64];
    if (index < 36)
        std::snprintf(text, sizeof text, "%ld samples", durations().samples[index]);
    else if (index < 60)
        std::snprintf(text, sizeof text, "%ld ms", long(durations().ms[index]));
    else if (durations().ms[index] > 5000)
        std::snprintf(text, sizeof text, "%ld seconds", long(durations().ms[index] / 1000));
    else
        std::snprintf(text, sizeof text, "%.1f seconds", durations().ms[index] / 1000);
    return text;
}

/* The slider's handles, shared by every audio owner for the run. */
t_atom_long s_low = 25, s_high = 75;

// Kept apart from the object record and made with new, because object_alloc hands back raw memory
// in which the constructors of the map, strings and atomics would not have run. It owns the
// metadata dictionaries, the player, the queue element and the tabs; audio_free releases them.
struct State {
    std::map<t_symbol *, t_dictionary *> metadata;
    t_object *player = nullptr;
    t_qelem *update = nullptr;
    // Borrowed: the circle last passed to resume. close sets it to null, which turns a late
    // progress_update into a no-op.
    void *circle = nullptr;
    std::atomic<t_symbol *> current{nullptr};
    std::atomic<double> position{0};
    // Set while one file replaces another, so that the end report of the old file is not taken for
    // the end of the new one.
    std::atomic<bool> switched{false};
    // Milliseconds. A plain double, unlike the fields above, so it must stay off the player's
    // thread; notify does not touch it.
    double length = 0;
    t_object *pane = nullptr;
    t_object *slider = nullptr;
    t_object *labels[5] = {};
    categoryowner_option option;
    t_dictionary *tabs = nullptr;
    // Callers receive pointers into these strings, so a text is valid until the next call that
    // writes the same string. basequery and query share sql.
    std::string sql, details;
    bool finalised = false;
};

// The head comes first so that a pointer to this record also serves as a pointer to the object
// inside it.
struct AudioOwner {
    t_categoryowner head;
    char include;
    State *s;
};

// Returns the stored preference itself, not a copy: notify writes through the pointer, and
// audio_new reads it for the next owner.
char *include_preference()
{
    return categoryowner_factorypreference("audiobrowser_factorycontent", "Audio Browser Built-in Content");
}

void *basequery(AudioOwner *x, t_atom_long index, char **sql)
{
    *sql = nullptr;
    // Index 0 is the one base query there is. Once finalize has run, even that gives no SQL, so
    // the metadata is not read a second time.
    if (index != 0 || x->s->finalised)
        return nullptr;
    x->s->sql = "SELECT _filename, _path, _meta FROM _things WHERE _status = '' AND _kind IS 'audiofile'";
    *sql = &x->s->sql[0];
    return nullptr;
}

/* A row whose metadata is no dictionary is dropped. */
void *baseresult(AudioOwner *x, t_atom_long, t_atom_long, t_atom_long fields, char **texts)
{
    // The columns follow the order in basequery: 0 is the file name and 2 the metadata text.
    // Column 1, the path, is not used here.
    if (fields < 3 || !texts[0] || !texts[2])
        return nullptr;
    const char *first = texts[2] + std::strspn(texts[2], " \t\r\n");
    t_dictionary *d = dictionary_new();
    // The cheap test for an opening brace comes first and spares the parser a text that cannot be
    // a dictionary. Either failure frees the new dictionary, so nothing half-read enters the map.
    if (*first != '{' || dictionary_deserializeblob(d, long(std::strlen(texts[2])), texts[2]) != 0) {
        object_free(d);
        return nullptr;
    }
    // operator[] creates a null slot for a new name. A name met again frees its earlier
    // dictionary, so the last row wins; the key is the file name alone, without its path.
    t_dictionary *&slot = x->s->metadata[gensym(texts[0])];
    if (slot)
        object_free(slot);
    slot = d;
    return nullptr;
}

void *finalize(AudioOwner *x)
{
    x->s->finalised = true;
    return nullptr;
}

// The first column must stay _filename, because filter uses it as the key into the metadata map;
// the second is the text shown in the row.
void *query(AudioOwner *x, t_symbol *text, t_dictionary *, char **sql)
{
    x->s->sql = "SELECT _filename, _name FROM _things WHERE _status = '' AND _kind IS 'audiofile' " +
                categoryowner_setfiltercondition("_filename", text, 0) + " " +
                categoryowner_setfactorycontentcondition(x->include) + " ORDER BY _name";
    *sql = &x->s->sql[0];
    return nullptr;
}

// A null dictionary or a missing key reads as 0. For filter this means that a bound left out does
// not restrict, and that a file without a duration counts as 0 ms long.
double dict_float(t_dictionary *d, const char *key)
{
    double value = 0;
    if (d)
        dictionary_getdeffloat(d, gensym(key), &value, 0);
    return value;
}

// Keeps a row only if baseresult stored metadata for its file name and its duration fits. The
// metadata goes out as a clone, so the map keeps its own dictionary whatever happens to the row's.
void *filter(AudioOwner *x, t_atom_long, t_atom_long fields, char **texts, t_dictionary *extra, char **display,
             char *skip, t_dictionary **metadata, t_symbol **kind)
{
    auto found = fields > 0 && texts[0] ? x->s->metadata.find(gensym(texts[0])) : x->s->metadata.end();
    if (found == x->s->metadata.end()) {
        *skip = 1;
        return nullptr;
    }
    const double least = dict_float(extra, "minduration"), most = dict_float(extra, "maxduration");
    // Both bounds 0, as in the "All" tab, skip the test altogether.
    if (least != 0 || most != 0) {
        const double duration = dict_float(found->second, "duration");
        // The range includes its lower bound but not its upper one, so a file of exactly 2000 ms
        // fails "Hits" (1000 to 2000) and passes "Samples" (2000 to 3000). An upper bound of 0
        // means none, as in "Recordings".
        if (duration < least || (most != 0 && duration >= most)) {
            *skip = 1;
            return nullptr;
        }
    }
    *display = fields > 1 ? texts[1] : texts[0];
    *kind = gensym("audiofile");
    *metadata = dictionary_clone(found->second);
    return nullptr;
}

// Builds six tabs, each carrying the minduration and maxduration keys that filter reads, in
// milliseconds.
void *filtertab(AudioOwner *x, t_dictionary **tabs)
{
    t_dictionary *d = dictionary_new();
    const struct {
        const char *label;
        double least, most;
    } kinds[] = {{"All", 0, 0},           {"Impulses", 0, 1000}, {"Hits", 1000, 2000},
                 {"Samples", 2000, 3000}, {"Loops", 3000, 5000}, {"Recordings", 5000, 0}};
    t_atom atoms[6];
    for (int i = 0; i < 6; ++i) {
        t_dictionary *tab = dictionary_new();
        dictionary_appendsym(tab, gensym("label"), gensym_tr(kinds[i].label));
        dictionary_appendfloat(tab, gensym("minduration"), kinds[i].least);
        dictionary_appendfloat(tab, gensym("maxduration"), kinds[i].most);
        atom_setobj(atoms + i, tab);
    }
    dictionary_appendatoms(d, gensym("tabs"), 6, atoms);
    dictionary_appendlong(d, gensym("defaultvalue"), 0);
    // The owner keeps the dictionary and the caller borrows it, so a pointer from an earlier call
    // is dead after this.
    if (x->s->tabs)
        object_free(x->s->tabs);
    x->s->tabs = d;
    *tabs = d;
    return nullptr;
}

// The scale runs backwards: a high handle value means a short duration, so s_high sets the minimum
// and s_low the maximum. The starting values 25 and 75 give index 52 and 102, that is 600 ms up to
// 8500 ms. The dictionary is new on each call and is not kept here.
void *ouc_dictionary(AudioOwner *, t_atom_long, t_atom_long, t_dictionary **d)
{
    *d = dictionary_new();
    dictionary_appendfloat(*d, gensym("minduration"), duration_at(127 - s_high));
    dictionary_appendfloat(*d, gensym("maxduration"), duration_at(127 - s_low));
    return nullptr;
}

// Builds HTML in the details string, which the owner keeps; mustfree is therefore 0. Missing
// metadata yields "Unknown", 0.0 seconds and 0 channels.
void *makedetails(AudioOwner *x, t_dictionary *result, char **text, char *mustfree)
{
    t_symbol *filename = gensym("");
    t_object *meta = nullptr;
    dictionary_getdefsym(result, gensym("filename"), &filename, gensym(""));
    dictionary_getdictionary(result, gensym("metadata"), &meta);
    auto *m = reinterpret_cast<t_dictionary *>(meta);
    t_symbol *format = gensym("Unknown");
    t_atom_long channels = 0;
    if (m) {
        dictionary_getdefsym(m, gensym("format"), &format, gensym("Unknown"));
        dictionary_getdeflong(m, gensym("channels"), &channels, 0);
    }
    char line[256];
    std::string &d = x->s->details;
    d = std::string(str_tr("Name: ")) + filename->s_name + "<br/><br/>";
    // The translated text serves as the format string, so a translation must keep the same
    // conversions. snprintf cuts a long format name to fit line; the file name above goes straight
    // into the string and is not cut.
    std::snprintf(line, sizeof line, str_tr("Format: %s<br/>"), format->s_name);
    d += line;
    std::snprintf(line, sizeof line, str_tr("Length: %.1f seconds<br/>"), dict_float(m, "duration") / 1000);
    d += line;
    if (channels == 1)
        d += str_tr("Mono");
    else if (channels == 2)
        d += str_tr("Stereo");
    else {
        std::snprintf(line, sizeof line, str_tr("%d Channels"), int(channels));
        d += line;
    }
    *text = &d[0];
    *mustfree = 0;
    return nullptr;
}

/* ---- Playback ---- */

void progress_update(AudioOwner *x)
{
    State &s = *x->s;
    // There is no circle before the first resume or after close, though an update queued earlier
    // may still arrive.
    if (!s.circle)
        return;
    s.switched.store(false);
    // A length of 0 would divide by zero and counts as no progress. The clamp covers a position
    // past the end: 500 of 2000 ms gives 0.25, and 2100 of 2000 gives 1.
    const double progress = s.length > 0 ? std::clamp(s.position.load() / s.length, 0.0, 1.0) : 0.0;
    if (g_browser_hooks.playcircle_setprogress)
        g_browser_hooks.playcircle_setprogress(s.circle, progress);
    // A current file that is null or has an empty name means that playback has ended, so the
    // circle goes back to its resting state after its progress was set.
    t_symbol *current = s.current.load();
    if ((!current || !current->s_name[0]) && g_browser_hooks.playcircle_reset)
        g_browser_hooks.playcircle_reset(s.circle);
}

/* The length of a file from its own header; the previous length when the
   file cannot be found or read, or gives no rate. */
void take_length(State &s, t_symbol *file)
{
    // Zero-filled and copied with one byte to spare, so the name stays terminated even when it is
    // cut.
    char name[MAX_PATH_CHARS] = "";
    std::strncpy(name, file->s_name, sizeof name - 1);
    t_pathid path = 0;
    t_fourcc type = 0;
    t_soundfile_info info{};
    // The order matters: the file must be located first, as sndfile_info needs the path found
    // there, and the rate is checked before it is divided by.
    if (locatefile_extended(name, &path, &type, nullptr, 0) != 0 || sndfile_info(name, path, 0, &info) != 0 ||
        info.sr <= 0)
        return;
    // Frames to milliseconds: 88200 frames at 44100 Hz give 2000.
    s.length = double(info.frames) * 1000. / double(info.sr);
}

// Makes the player on first need and attaches to it, so that its reports arrive in notify. A
// failure leaves it null, and the next call tries again; callers must therefore test s.player.
void make_player(AudioOwner *x)
{
    State &s = *x->s;
    if (s.player)
        return;
    s.player = audiopreview_new();
    if (s.player)
        object_attach_byptr_register(x, s.player, gensym("nobox"));
}

// Covers three cases: the current file paused part way is resumed, the current file at position 0
// is started, and another file is opened and started.
void *resume(AudioOwner *x, t_symbol *file, void *circle)
{
    State &s = *x->s;
    make_player(x);
    if (!s.player || !file)
        return nullptr;
    // When the same file goes on, a mark left from an earlier switch would swallow its real end
    // report, so it is cleared first.
    s.switched.store(false);
    t_symbol *current = s.current.load();
    if (file == current) {
        if (s.position.load() != 0)
            object_method(s.player, gensym("resume"));
        else
            object_method(s.player, gensym("int"), reinterpret_cast<void *>(1));
        return nullptr;
    }
    object_method(s.player, gensym("int"), reinterpret_cast<void *>(1)); /* audio on */
    // With A current and B asked for, the mark is set before B is opened. The end report for A
    // then finds it in notify and leaves B as the current file. With no file current there is no
    // old end to absorb.
    if (current && current->s_name[0])
        s.switched.store(true);
    s.current.store(file);
    object_method(s.player, gensym("open"), file);
    object_method(s.player, gensym("int"), reinterpret_cast<void *>(1));
    s.position.store(0);
    take_length(s, file);
    // The circle of the row that played before is put back, unless it is the very circle now in
    // use.
    if (s.circle && s.circle != circle && g_browser_hooks.playcircle_reset)
        g_browser_hooks.playcircle_reset(s.circle);
    s.circle = circle;
    return nullptr;
}

// Leaves the current file and position alone; resume relies on both to go on from the same place.
void *pause(AudioOwner *x)
{
    if (x->s->player)
        object_method(x->s->player, gensym("pause"));
    return nullptr;
}

void *createpreviewcomponent(AudioOwner *x, t_object *, void **component)
{
    make_player(x);
    *component = g_browser_hooks.playcircle_new ? g_browser_hooks.playcircle_new(&x->head.ob) : nullptr;
    return nullptr;
}

/* ---- The pane's controls ---- */

void make_labels(State &s, t_object *patcher, const t_rect &r)
{
    // Map indexes, not slider values: index 0 belongs at the top of the slider and 127 at the
    // bottom, in line with the reversal in ouc_dictionary. The -10 centres a label 20 high on its
    // mark, and the 32 clears the slider, which is 30 wide.
    const long indexes[5] = {15, 39, 63, 87, 111};
    const std::string font = categoryowner_atomtext(preferences_getsystemfontname());
    for (int i = 0; i < 5; ++i) {
        s.labels[i] = newobject_sprintf(
            patcher, "@vylclass comment @patching_rect %.2f %.2f %.2f %.2f @text %s @fontsize 11 @fontname %s",
            r.x + 32, r.y + double(indexes[i]) / 127. * r.height - 10, r.width - 32, 20.,
            categoryowner_atomtext(duration_label(indexes[i]).c_str()).c_str(), font.c_str());
        if (s.labels[i])
            jcolor_linkcolor(s.labels[i], gensym("patcherbrowser_results_textcolor"), gensym("textcolor"));
    }
}

void *filtertab_layout(AudioOwner *x, t_object *pane, t_object *patcher, t_object *, t_rect *r)
{
    State &s = *x->s;
    // Stored even when no rectangle is given, since slider_moved and notify send their query
    // messages to it.
    s.pane = pane;
    if (!r)
        return nullptr;
    // A slider that exists is moved rather than made again, which keeps its handles and its
    // attachment.
    if (s.slider) {
        t_rect place{r->x, r->y, 30, r->height};
        object_attr_set_rect(s.slider, gensym("patching_rect"), &place);
        return nullptr;
    }
    s.slider = newobject_sprintf(patcher,
                                 "@vylclass rslider @patching_rect %.2f %.2f %.2f %.2f @bgcolor 0 0 0 0 "
                                 "@color 0.596 0.62 0.33 1.",
                                 r->x, r->y, 30., r->height);
    if (!s.slider)
        return nullptr;
    jcolor_linkcolor(s.slider, gensym("toolbar_enabled_off"), gensym("bordercolor"));
    t_atom span[2];
    atom_setlong(span, s_low);
    atom_setlong(span + 1, s_high);
    // The handles are set before the owner attaches, so a change reported by this call does not
    // reach notify and start a query.
    object_method_typed(s.slider, gensym("set"), 2, span, nullptr);
    object_attach_byptr_register(x, s.slider, gensym("box"));
    make_labels(s, patcher, *r);
    return nullptr;
}

void *option_layout(AudioOwner *x, t_object *pane, t_object *patcher, t_object *, t_rect *r)
{
    x->s->pane = pane;
    categoryowner_option_layout(&x->head.ob, x->s->option, patcher, r, {3, 4, 24, 20, 22, "Include Built-in Content"},
                                x->include);
    return nullptr;
}

// Stores the handles before messaging the pane, because ouc_dictionary reads them when it is asked
// for the range. If the slider gives no pair of values, the old handles stand. They are shared, so
// the other audio owners see the new range as well.
void slider_moved(AudioOwner *x)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (object_getvalueof(x->s->slider, &count, &atoms) == 0 && count >= 2) {
        s_low = atom_getlong(atoms);
        s_high = atom_getlong(atoms + 1);
    }
    sysmem_freeptr(atoms);
    if (x->s->pane)
        object_method(x->s->pane, gensym("initquery"));
}

void *notify(AudioOwner *x, t_symbol *, t_symbol *message, t_object *sender, void *)
{
    State &s = *x->s;
    // The player, slider and checkbox may each be null, and a null sender would match one of them
    // below.
    if (!sender)
        return nullptr;
    if (sender == s.player && message == gensym("modified")) {
        long count = 0;
        t_atom *atoms = nullptr;
        // An unchanged position queues nothing, which spares the main thread needless redraws.
        if (object_getvalueof(sender, &count, &atoms) == 0 && count > 0 && atom_getfloat(atoms) != s.position.load()) {
            s.position.store(atom_getfloat(atoms));
            qelem_set(s.update);
        }
        sysmem_freeptr(atoms);
    } else if (sender == s.player) {
        // A message from the player other than "modified" counts as the end of a file. Without the
        // switch mark the current file is dropped; with it, the report belongs to the file just
        // replaced. The mark absorbs one such report and is then cleared.
        if (!s.switched.load())
            s.current.store(gensym(""));
        s.switched.store(false);
        qelem_set(s.update);
    } else if (sender == s.slider && message == gensym("modified")) {
        slider_moved(x);
    } else if (sender == s.option.checkbox && message == gensym("modified")) {
        // Written to the shared preference as well, so owners made later start with the same
        // choice.
        x->include = categoryowner_option_value(sender) ? 1 : 0;
        *include_preference() = x->include;
        if (s.pane)
            object_method(s.pane, gensym("sendquery"));
    }
    return nullptr;
}

// Puts away the controls and silences the player, but keeps the player and the metadata, so the
// owner can be laid out and played again without reading the files anew.
void *close(AudioOwner *x)
{
    State &s = *x->s;
    if (s.player) {
        object_method(s.player, gensym("pause"));
        object_method(s.player, gensym("int"), nullptr);
    }
    // Detached before its box is deleted; the null afterwards makes the next filtertab_layout
    // build a new slider.
    if (s.slider)
        object_detach_byptr(x, s.slider);
    categoryowner_deletebox(s.slider);
    s.slider = nullptr;
    for (t_object *&label : s.labels) {
        categoryowner_deletebox(label);
        label = nullptr;
    }
    s.circle = nullptr;
    s.position.store(0);
    s.current.store(gensym(""));
    categoryowner_option_free(&x->head.ob, s.option);
    return nullptr;
}

void *audio_new(t_symbol *, t_symbol *)
{
    // Looked up on the first call and remembered, so audio_categoryowner_initclass must have run
    // before the first owner is made.
    static t_class *c = class_findbyname(gensym("nobox"), gensym(kClass));
    auto *x = static_cast<AudioOwner *>(object_alloc(c));
    if (!x)
        return nullptr;
    categoryowner_setattributes(&x->head, 22, 0, "Audio", "audio files", "kind:audio factory:true", "audiofile", 1);
    x->include = *include_preference();
    x->s = new State();
    x->s->current.store(gensym(""));
    // The queue element carries x, so it has to be freed before the state that progress_update
    // reads.
    x->s->update = qelem_new(x, as_method(progress_update));
    return x;
}

// The order counts: the player is detached and freed first so that no report can set the queue
// element after it is gone, then the element, then the dictionaries, and the state last. The
// slider and labels are removed by close, not here.
void audio_free(AudioOwner *x)
{
    State &s = *x->s;
    if (s.player) {
        object_detach_byptr(x, s.player);
        object_free(s.player);
    }
    qelem_free(s.update);
    for (auto &entry : s.metadata)
        object_free(entry.second);
    if (s.tabs)
        object_free(s.tabs);
    delete x->s;
}


/* ---- "bbbang" ---- */

void *bbbang_new(t_symbol *, long, t_atom *)
{
    static t_class *c = class_findbyname(gensym("box"), gensym("bbbang"));
    return object_alloc(c);
}

// Does nothing itself: a bang becomes a "bbbang" notice to whatever is attached to the box.
void *bbbang_bang(t_object *x)
{
    object_notify(x, gensym("bbbang"), nullptr);
    return nullptr;
}

void bbbang_initclass()
{
    t_class *c = class_new("bbbang", as_method(bbbang_new), nullptr, sizeof(t_object), nullptr, ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(bbbang_bang), "bang", 0);
    class_register(gensym("box"), c);
}

} // namespace

void audio_categoryowner_initclass(void)
{
    // The name given here must be kClass, because audio_new finds its class by it.
    categoryowner_makeclass(
        kClass, "browser_audio", sizeof(AudioOwner), as_method(audio_new), as_method(audio_free), 0,
        {{"basequery", as_method(basequery)}, {"baseresult", as_method(baseresult)}, {"finalize", as_method(finalize)},
         {"filtertab", as_method(filtertab)}, {"ouc_dictionary", as_method(ouc_dictionary)},
         {"query", as_method(query)}, {"filter", as_method(filter)}, {"makedetails", as_method(makedetails)},
         {"createpreviewcomponent", as_method(createpreviewcomponent)}, {"resume", as_method(resume)},
         {"pause", as_method(pause)}, {"notify", as_method(notify)}, {"close", as_method(close)},
         {"filtertab_layout", as_method(filtertab_layout)}, {"option_layout", as_method(option_layout)}});
    audiopreview_initclass();
    bbbang_initclass();
}

// Makes the label text available outside this file; the index must lie in 0 to 128, as for
// duration_label.
std::string audio_categoryowner_durationlabel(long index)
{
    return duration_label(index);
}
