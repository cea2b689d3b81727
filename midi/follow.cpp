/*
 * The score follower "follow": a sequencer whose score of note-ons is
 * compared with incoming pitches.  It looks a few notes ahead, remembers
 * the notes it jumped over for a while and absorbs them when they come
 * late; the left outlet reports how far the performance has come.
 */
#include <cstdint>

#include "midiobjects_internal.h"
#include "seq_internal.h"
#include "vyl/atom.h"
#include "vyl/mess.h"
#include "vyl/internal/class.h"
#include "vyl/internal/inlet.h"
#include "vyl/internal/midiobjects.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/post.h"
#include "vyl/internal/proxy.h"
#include "vyl/internal/symbol.h"
#include "vyl/scheduler.h"

namespace vyl::midi::follow {

namespace {

// Slots for notes jumped over. match fills a ring of this size while it searches, keep_skipped
// merges that into the object's own list, and absorbed empties a slot when its note comes late or
// has grown too old.
constexpr int k_skipped = 16;

struct Skipped {
    long time;
    int16_t pitch; /* 0: empty */
};

struct t_follow {
    // Stays first, as the object header lies within it and the kernel sees the whole instance
    // through that header.
    t_midiseq seq;
    long current;
    // The number, from 0, of the note waited for, not of the last one matched; past the end it
    // equals the count of note-ons.
    long note_number;
    double current_time;
    // Score time, not clock time: the time of the event last matched, against which skipped notes
    // expire.
    double last_match_time;
    double step_time;
    int16_t skip_limit;
    // In the units of the events' times. It is used twice: how far match may look beyond the skip
    // limit, and how long a skipped note can still be absorbed.
    int16_t window;
    Skipped skipped[k_skipped];
    char octave;
    unsigned char parser_pitch;
    unsigned char parser_state;
    t_outlet *numbers;
    t_outlet *pitches;
    t_inlet *internal_in;
};

t_class *s_class = nullptr;

t_atom_long events(t_follow *x)
{
    return seq::count(&x->seq);
}

bool note_on(const t_midifile_event &e)
{
    return e.e_size >= 3 && (e.e_data[0] & 0xF0) == 0x90 && e.e_data[2] != 0;
}

// With octave set, one octave either way also counts: for an expected 60, the pitches 48, 60 and
// 72 match, but 36 does not.
bool matches(const t_follow *x, long expected, long pitch)
{
    return expected == pitch || (x->octave && (expected == pitch + 12 || expected == pitch - 12));
}

void clear_skipped(t_follow *x)
{
    for (Skipped &s : x->skipped)
        s = Skipped{0, 0};
}

/* Moves on to the next note-on, or past the last event when none is left;
   false, without moving, once past the end. */
bool advance(t_follow *x)
{
    if (x->current >= events(x))
        return false;
    // Counted before the search, so the step past the last note counts too; the test above keeps
    // further calls from raising it again.
    ++x->note_number;
    t_midifile_event e{};
    while (seq::event(&x->seq, ++x->current, e)) {
        x->current_time = e.e_time;
        if (note_on(e))
            break;
    }
    return true;
}

void step_forward(t_follow *x)
{
    if (!advance(x))
        post("still end of score");
}

void mark_step(t_follow *x)
{
    x->step_time = gettime_forobject(&x->seq.ob);
}

void follow_follow(t_follow *x, t_atom_long n)
{
    seq::stop(&x->seq);
    clear_skipped(x);
    // One before the first event, as advance increments before it reads. The first step then lands
    // on note 0, and "follow 3" goes three further, to note 3.
    x->current = -1;
    x->seq.following = 1;
    x->note_number = -1;
    x->current_time = x->last_match_time = 0;
    step_forward(x);
    mark_step(x);
    /* past the end the follower says "still end of score" once, not once
       for every step asked */
    for (t_atom_long i = 0; i < n; ++i)
        if (!advance(x)) {
            post("still end of score");
            break;
        }
    outlet_int(x->numbers, x->note_number);
}

void follow_next(t_follow *x)
{
    clear_skipped(x);
    if (!x->seq.following) {
        object_error(&x->seq.ob, "next: need to turn on follow");
        return;
    }
    t_midifile_event e{};
    if (seq::event(&x->seq, x->current, e)) {
        if (!note_on(e))
            object_bug(&x->seq.ob, "follow_next");
        // The bytes go through the object's own cord to follow_in1, which turns them into a pitch
        // for the right outlet. This happens before the step, so the pitch comes out ahead of the
        // new note number.
        for (int64_t i = 0; i < 3 && i < e.e_size; ++i)
            outlet_int(x->seq.bytes, e.e_data[i]);
        step_forward(x);
    } else {
        post("end of score");
    }
    mark_step(x);
    x->last_match_time = 0;
    outlet_int(x->numbers, x->note_number);
}

/* A late note that was skipped over is absorbed; old ones expire. */
bool absorbed(t_follow *x, long pitch)
{
    for (Skipped &s : x->skipped) {
        if (!s.pitch)
            continue;
        // With a window of 150 and the last match at 1000, a note skipped at 850 is dropped, while
        // one at 851 can still be absorbed.
        if (x->last_match_time - static_cast<double>(s.time) >= x->window)
            s = Skipped{0, 0};
        else if (matches(x, s.pitch, pitch)) {
            s = Skipped{0, 0};
            return true;
        }
    }
    return false;
}

// Fresh skips go in first, so when the slots run out it is the earlier ones that are lost; 16
// fresh skips leave room for none of them.
void keep_skipped(t_follow *x, const Skipped *fresh, int fresh_count)
{
    Skipped merged[k_skipped] = {};
    int n = 0;
    for (int i = 0; i < fresh_count && n < k_skipped; ++i)
        merged[n++] = fresh[i];
    for (const Skipped &s : x->skipped)
        if (s.pitch && n < k_skipped)
            merged[n++] = s;
    for (int i = 0; i < k_skipped; ++i)
        x->skipped[i] = merged[i];
}

// Searches forward from the awaited note for the pitch. Late notes are tried first, so that one
// already passed does not pull the position ahead. The search moves the real position as it goes;
// if it fails, restore puts it back, the fresh skips are discarded and no number is sent.
void match(t_follow *x, long pitch)
{
    if (absorbed(x, pitch))
        return;
    const long was_current = x->current;
    const long was_number = x->note_number;
    const double was_time = x->current_time;
    auto restore = [&] {
        x->current = was_current;
        x->note_number = was_number;
        x->current_time = was_time;
    };
    int skips = 0;
    bool has_deadline = false;
    double deadline = 0;
    Skipped fresh[k_skipped] = {};
    int fresh_count = 0, next_slot = 0;
    t_midifile_event e{};
    if (!seq::event(&x->seq, x->current, e)) {
        restore();
        return;
    }
    for (;;) {
        if (!note_on(e))
            object_bug(&x->seq.ob, "follow_check");
        const long expected = e.e_size >= 2 ? e.e_data[1] : 0;
        if (matches(x, expected, pitch))
            break;
        // The limit sets a deadline instead of ending the search. With a limit of 2 and a window
        // of 150, the third mismatch, say at time 1000, lets the search run on through notes up to
        // 1150. Once set, the deadline does not move.
        if (!has_deadline && ++skips > x->skip_limit) {
            has_deadline = true;
            deadline = x->current_time + x->window;
        }
        // The slots are used as a ring, so after 16 skips the newest overwrite the oldest.
        fresh[next_slot] = Skipped{static_cast<long>(x->current_time), static_cast<int16_t>(expected)};
        next_slot = (next_slot + 1) % k_skipped;
        if (fresh_count < k_skipped)
            ++fresh_count;
        if (!advance(x) || !seq::event(&x->seq, x->current, e) || (has_deadline && x->current_time > deadline)) {
            restore();
            return;
        }
    }
    x->last_match_time = x->current_time;
    keep_skipped(x, fresh, fresh_count);
    step_forward(x);
    mark_step(x);
    // Each number passed is sent, not just the last: if note 4 was awaited and note 6 matched, the
    // position is now 7, and 5, 6 and 7 come out.
    for (long n = was_number + 1; n <= x->note_number; ++n)
        outlet_int(x->numbers, n);
}

void follow_int(t_follow *x, t_atom_long pitch)
{
    // Recording wins over following. A pitch becomes a whole note-on message, so 64 is recorded as
    // 144, 64, 60.
    if (x->seq.recording) {
        seq::record_value(&x->seq, 144);
        seq::record_value(&x->seq, pitch & 127);
        seq::record_value(&x->seq, 60);
    } else if (x->seq.following) {
        match(x, static_cast<long>(pitch));
    }
}

// A byte parser for note-ons: 144, 60, 64 gives 60 once the third byte is in. It then goes back to
// state 1 rather than 0, so further pairs of data bytes work under the same status byte. Other
// status bytes set state 0, where data is ignored.
void follow_in1(t_follow *x, t_atom_long value)
{
    const auto byte = static_cast<unsigned char>(value & 255);
    if (byte >= 128) {
        x->parser_state = (byte & 0xF0) == 0x90 ? 1 : 0;
    } else if (x->parser_state == 1) {
        x->parser_pitch = byte;
        x->parser_state = 2;
    } else if (x->parser_state == 2) {
        x->parser_state = 1;
        outlet_int(x->pitches, x->parser_pitch & 127);
    }
}

void follow_assist(t_follow *, void *, long io, long index, char *text)
{
    if (io == 1)
        set_assist(text, " MIDI Pitch Input, Many Other Messages");
    else
        set_assist(text, index == 0 ? " Number of Note In Score" : " MIDI Pitch Output");
}

void follow_free(t_follow *x)
{
    seq::release(&x->seq);
    /* the cord between them goes with the outlet */
    if (x->seq.bytes)
        object_free(x->seq.bytes);
    if (x->seq.end)
        object_free(x->seq.end);
    if (x->internal_in)
        object_free(x->internal_in);
}

/* The constructor's atoms: [ "-o" ] filename [ skip limit [ window ] ]. */
void read_arguments(t_follow *x, long argc, t_atom *argv)
{
    // Once "-o" is taken off, the rest keep their usual places: "-o song 3 200" sets the octave
    // flag, reads song, and gives a skip limit of 3 and a window of 200.
    if (argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM && atom_getsym(argv) == gensym("-o")) {
        x->octave = 1;
        ++argv;
        --argc;
    }
    if (argc <= 0)
        return;
    if (atom_gettype(argv) != ATOMTYPE_SYM) {
        object_error(&x->seq.ob, "bad filename");
    } else {
        x->seq.file_name = atom_getsym(argv);
        if (seq::read_named(&x->seq, x->seq.file_name->s_name) != 0)
            object_error(&x->seq.ob, "couldn't read %s", x->seq.file_name->s_name);
    }
    if (argc > 1) {
        if (atom_gettype(argv + 1) != ATOMTYPE_LONG)
            object_error(&x->seq.ob, "third arg needs an integer");
        else
            x->skip_limit = static_cast<int16_t>(atom_getlong(argv + 1) < 0 ? 0 : atom_getlong(argv + 1));
    }
    if (argc > 2) {
        if (atom_gettype(argv + 2) != ATOMTYPE_LONG)
            object_error(&x->seq.ob, "fourth arg needs an integer");
        else
            x->window = static_cast<int16_t>(atom_getlong(argv + 2));
    }
}

void *follow_new(t_symbol *, long argc, t_atom *argv)
{
    auto *x = static_cast<t_follow *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    if (!seq::init(&x->seq)) {
        object_error(_sym_(pound_B)->s_thing, "seq: no MIDI file object");
        object_free(x);
        return nullptr;
    }
    // Outlets are made from right to left, so numbers, made second, is the left one.
    x->pitches = intout(x);
    x->numbers = intout(x);
    /* the sequencer's bytes reach the byte parser through a cord of its own */
    x->seq.bytes = c_outlet_new(nullptr, gensym("int"));
    x->seq.end = c_outlet_new(nullptr, gensym("bang"));
    x->internal_in = c_inlet_new(nullptr, &x->seq.ob, gensym("int"), gensym("in1"));
    if (x->seq.bytes && x->internal_in)
        outlet_add(x->seq.bytes, reinterpret_cast<t_object *>(x->internal_in));
    x->current = -1;
    x->note_number = -1;
    x->skip_limit = 2;
    x->window = 150;
    // Comes after the defaults, which would otherwise overwrite the limit and window given as
    // arguments.
    read_arguments(x, argc, argv);
    return x;
}

} // namespace

} // namespace vyl::midi::follow

using namespace vyl::midi::follow;

void follow_initclass(void)
{
    t_class *c = class_new("follow", as_method(follow_new), as_method(follow_free), sizeof(t_follow), nullptr,
                           ATOMTYPE_GIMME, 0);
    vyl::midi::seq::add_shared_methods(c);
    class_addmethod(c, as_method(follow_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(follow_follow), "follow", ATOMTYPE_DEFLONG, 0);
    class_addmethod(c, as_method(follow_next), "next", 0);
    // The internal inlet made in follow_new sends its ints under this name, which keeps the
    // sequencer's bytes apart from the pitches that reach "int".
    class_addmethod(c, as_method(follow_in1), "in1", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(stdfloat), "float", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(follow_assist), "assist", ATOMTYPE_CANT, 0);
    class_register(_sym_(box), c);
    s_class = c;
}
