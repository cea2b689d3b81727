/*
 * The sequencer "seq": records MIDI bytes with their arrival times into its
 * MIDI file object, and plays them back on its clock at a chosen speed or
 * in step with "tick" messages.  Its files and its listing live in
 * seq_files.cpp.
 */
#include <cmath>
#include <new>

#include "midiobjects_internal.h"
#include "seq_internal.h"
#include "vyl/internal/class.h"
#include "vyl/internal/midiobjects.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/post.h"
#include "vyl/internal/proxy.h"
#include "vyl/internal/symbol.h"
#include "vyl/atom.h"
#include "vyl/defer.h"
#include "vyl/mess.h"
#include "vyl/scheduler.h"

namespace vyl::midi::seq {

namespace {

// Records incoming bytes into a MIDI file object and plays that object's events back. Recording
// stamps each byte in seq_int with the time since recording began; playback runs through seq_step,
// called by the clock or by seq_tick. The two share the playing and recording flags, the index of
// the next event and event_time, the sequence time playback has reached. seq_start has to set
// these before a step can do anything. The functions after the inner namespace offer the same
// machinery to other classes and to the file code.
t_class *s_class = nullptr;

// 48 ticks make one second of sequence time.
constexpr double k_tick_ms = 20.83333333; /* a tick stands for this much sequence time */
constexpr unsigned char k_active_sensing = 254;

double now(t_midiseq *x)
{
    return gettime_forobject(&x->ob);
}

using FloatMethod = t_atom_long (*)(t_object *, double);

// The method is fetched and called through a typed pointer so that value is passed as a real
// double. Without such a method the result is -1, which the delay methods report like a refusal.
t_atom_long call_float(t_midiseq *x, const char *selector, double value)
{
    method m = object_getmethod(x->sequence, gensym(selector));
    return m ? reinterpret_cast<FloatMethod>(reinterpret_cast<void (*)()>(m))(x->sequence, value) : -1;
}

void seq_stop(t_midiseq *x)
{
    // An unfinished system-exclusive message is closed with 247 first, into the sequence or to the
    // outlet. This must precede the clearing of the flags, because recording decides where the
    // byte goes.
    if (x->in_sysex) {
        post("incomplete sysex");
        x->in_sysex = 0;
        if (x->recording)
            add_byte(x, 247, now(x) - x->record_start + x->append_offset);
        else
            outlet_int(x->bytes, 247);
    }
    // The clock is left alone: a step that comes due while the object is stopped finds playing at
    // 0 and returns.
    x->playing = 0;
    x->recording = 0;
    x->following = 0;
}

void send_event(t_midiseq *x, const t_midifile_event &e)
{
    // Meta events (first byte 255) are file data, not MIDI to transmit. They are skipped here but
    // keep their place in time, since seq_step still waits for them.
    if (e.e_size <= 0 || e.e_data[0] == 255)
        return;
    for (int64_t i = 0; i < e.e_size; ++i)
        outlet_int(x->bytes, e.e_data[i]);
}

/* One step of playback: the due event goes out, then the clock waits for
   the next (or, driven by ticks, the step waits for the ticks that reach
   it). */
void seq_step(t_midiseq *x)
{
    if (!x->playing || !x->sequence)
        return;
    t_midifile_event e{};
    if (!event(x, x->index, e)) {
        x->playing = 0;
        return;
    }
    if (e.e_time > x->event_time)
        return; /* driven by ticks: not reached yet (it stays the next) */
    send_event(x, e);
    t_midifile_event next{};
    // playing is tested again because the bytes just sent may have led to a "stop". That case and
    // the end of the sequence both finish with the bang.
    if (!x->playing || !event(x, x->index + 1, next)) {
        x->playing = 0;
        outlet_bang(x->end);
        return;
    }
    ++x->index;
    const double delta = next.e_time - e.e_time;
    // Under the clock, event_time moves to the next event at once, so the test above passes when
    // the clock fires. Under ticks it moves in seq_tick alone.
    if (x->sync == 0)
        x->event_time = next.e_time;
    else if (x->event_time < next.e_time)
        return;
    // Reached under ticks when the next event falls within the span already covered. With events
    // at 0 and 10 ms, the second tick brings event_time to 20.83: the first event goes out at once
    // and the other after 10 ms times speed.
    clock_fdelay(x->clock, delta * x->speed);
}

void seq_start(t_midiseq *x, t_atom_long tempo)
{
    x->sync = tempo < 0 ? -1.0 : 0.0;
    // speed multiplies delays, so a larger tempo shortens them: 2048 gives 0.5, half the waiting
    // time. A tempo of 0 plays at 1.0; a negative one hands the timing to ticks.
    x->speed = tempo < 1 ? 1.0 : 1024.0 / static_cast<double>(tempo);
    seq_stop(x);
    t_midifile_event first{};
    if (!event(x, 0, first))
        return;
    x->playing = 1;
    x->index = 0;
    // Under the clock the silence before the first event is kept. Under ticks the count starts at
    // that event's time, so it goes out on the second tick.
    x->event_time = first.e_time;
    x->ticks = 0;
    if (x->sync == 0)
        clock_fdelay(x->clock, first.e_time * x->speed);
}

void seq_bang(t_midiseq *x)
{
    seq_start(x, 1024);
}

void seq_tick(t_midiseq *x)
{
    const double time = now(x);
    const double previous = static_cast<double>(x->last_tick_time);
    // Noted even when not playing, so the interval of a later tick is measured from the one just
    // before it.
    x->last_tick_time = static_cast<t_atom_long>(time);
    if (!x->playing || x->sync >= 0)
        return;
    // The first tick after a start marks the beginning only; an interval needs two.
    if (x->ticks++ == 0)
        return;
    // The interval is held between 2 ms and just under 1250 ms, so speed stays between about 0.096
    // and 60. Ticks 25 ms apart give 1.2: sequence time runs slower than real time.
    const double interval = std::fmin(std::fmax(time - previous, 2.0), 60 * k_tick_ms - 0.0000002);
    x->speed = interval / k_tick_ms;
    x->event_time += k_tick_ms;
    seq_step(x);
}

void seq_int(t_midiseq *x, t_atom_long value)
{
    if (!x->recording || value == k_active_sensing)
        return;
    const auto byte = static_cast<unsigned char>(value & 255);
    if (byte == 240)
        x->in_sysex = 1;
    else if (byte == 247)
        x->in_sysex = 0;
    // When appending, the offset continues after the old end: with a last event at 1500 ms, a byte
    // arriving 200 ms after "append" is stored at 1700.
    add_byte(x, byte, now(x) - x->record_start + x->append_offset);
}

void seq_float(t_midiseq *x, double value)
{
    seq_int(x, static_cast<t_atom_long>(value));
}

void seq_record(t_midiseq *x)
{
    object_method(x->sequence, gensym("clear"));
    x->recording = 1;
    x->playing = 0;
    x->record_start = now(x);
    // An open system-exclusive message needs no closing 247 here, as the bytes it began with were
    // just cleared.
    x->in_sysex = 0;
    x->append_offset = 0;
}

void seq_append(t_midiseq *x)
{
    seq_stop(x);
    t_midifile_event last{};
    // seq_stop has to run first, so that a 247 it adds is part of the sequence when the last time
    // is read. On an empty sequence the index is -1, event returns false and the offset is 0.
    x->append_offset = event(x, count(x) - 1, last) ? last.e_time : 0.0;
    x->recording = 1;
    x->record_start = now(x);
    x->in_sysex = 0;
}

void seq_clear(t_midiseq *x)
{
    object_method(x->sequence, gensym("clear"));
}

void seq_delay(t_midiseq *x, t_atom_long ms)
{
    if (count(x) == 0)
        object_warn(&x->ob, "empty");
    else if (call_float(x, "setinitialdelay", static_cast<double>(ms)) != 0)
        object_warn(&x->ob, "cannot set delay before time 0");
}

void seq_addeventdelay(t_midiseq *x, double ms)
{
    if (count(x) == 0)
        object_warn(&x->ob, "empty");
    else if (ms != 0 && call_float(x, "delayevents", ms) != 0)
        object_warn(&x->ob, "first event delayed before time 0");
}

/* A negative or non-finite factor would put times the clock cannot hold. */
void seq_hook(t_midiseq *x, double factor)
{
    // Written as a negation so that NaN, which fails every comparison, is refused too. A factor of
    // 0 is accepted.
    if (!(factor >= 0) || !std::isfinite(factor)) {
        object_warn(&x->ob, "hook: bad factor");
        return;
    }
    call_float(x, "scaleevents", factor);
    // The position must be scaled along with the events. With factor 2, a next event at 500 moves
    // to 1000; with event_time still at 500, seq_step would take it as not reached and return
    // without setting the clock again.
    x->event_time *= factor;
}

void seq_read(t_midiseq *x, t_symbol *s, long argc, t_atom *argv)
{
    defer(x, as_method(read), s, static_cast<short>(argc), argv);
}

void seq_write(t_midiseq *x, t_symbol *s, long argc, t_atom *argv)
{
    defer(x, as_method(write), s, static_cast<short>(argc), argv);
}

/* The file panel and the text window are the main thread's. */
void seq_dump(t_midiseq *x)
{
    defer(x, as_method(dump), nullptr, 0, nullptr);
}

void seq_assist(t_midiseq *, void *, long io, long index, char *text)
{
    if (io == 1)
        set_assist(text, " MIDI Data In, Many Other Messages");
    else
        set_assist(text, index == 0 ? " MIDI Data Out When Playing" : " bang When Sequence Done");
}

void seq_free(t_midiseq *x)
{
    // The tests let this run on an object for which init failed and neither part was made.
    if (x->sequence) {
        object_method(x->sequence, gensym("clear"));
        object_free(x->sequence);
    }
    if (x->clock)
        object_free(x->clock);
}

} // namespace

t_atom_long count(t_midiseq *x)
{
    return x->sequence ? reinterpret_cast<t_ptr_int>(object_method(x->sequence, gensym("getnumevents"))) : 0;
}

bool event(t_midiseq *x, t_atom_long n, t_midifile_event &e)
{
    // A negative index is refused before the call, which lets seq_append ask for the event before
    // the first. A result of 0 from "getevent" means e was filled.
    return x->sequence && n >= 0 &&
           reinterpret_cast<t_ptr_int>(object_method(x->sequence, gensym("getevent"),
                                                     reinterpret_cast<void *>(static_cast<t_ptr_int>(n)), &e)) == 0;
}

void add_byte(t_midiseq *x, unsigned char byte, double time)
{
    t_midifile_byte record{time, byte};
    object_method(x->sequence, gensym("addbyte"), &record);
}

// The caller owns the result and must free it or store it in x->sequence, which seq_free releases.
// It may be null.
t_object *new_sequence()
{
    return static_cast<t_object *>(object_new(gensym("nobox"), gensym("jmidifile")));
}

// Prepares an object of another class to use these functions. The outlets are left to that class,
// which has to set bytes and end before playback, since seq_step sends through them.
bool init(t_midiseq *x)
{
    x->sequence = new_sequence();
    if (!x->sequence)
        return false;
    x->clock = clock_new(x, as_method(seq_step));
    x->speed = 1.0;
    return true;
}

void release(t_midiseq *x)
{
    seq_free(x);
}

void stop(t_midiseq *x)
{
    seq_stop(x);
}

void record_value(t_midiseq *x, t_atom_long value)
{
    seq_int(x, value);
}

// Leaves out "int", "float", "tick", "clear" and the methods that edit times, which "seq" adds for
// itself.
void add_shared_methods(t_class *c)
{
    class_addmethod(c, as_method(seq_start), "start", ATOMTYPE_DEFLONG, 0);
    class_addmethod(c, as_method(seq_bang), "bang", 0);
    class_addmethod(c, as_method(seq_stop), "stop", 0);
    class_addmethod(c, as_method(seq_record), "record", 0);
    class_addmethod(c, as_method(seq_append), "append", 0);
    class_addmethod(c, as_method(seq_delay), "delay", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(print), "print", 0);
    class_addmethod(c, as_method(seq_read), "read", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(seq_write), "write", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(seq_dump), "dump", 0);
}

} // namespace vyl::midi::seq

using namespace vyl::midi::seq;

void *midiseq_new(t_symbol *, long argc, t_atom *argv)
{
    // The file object is made first, so a failure leaves no half-built sequencer to free.
    t_object *sequence = s_class ? new_sequence() : nullptr;
    if (!sequence) {
        object_error(_sym_(pound_B)->s_thing, "seq: no MIDI file object");
        return nullptr;
    }
    auto *x = static_cast<t_midiseq *>(object_alloc(s_class));
    if (!x) {
        object_free(sequence);
        return nullptr;
    }
    x->sequence = sequence;
    // Made before the byte outlet so that it ends up on the right.
    x->end = bangout(x);
    x->bytes = intout(x);
    x->clock = clock_new(x, as_method(seq_step));
    x->speed = 1.0;
    if (argc > 0 && atom_gettype(argv) == ATOMTYPE_SYM) {
        // Kept even if reading fails, as the name the save dialog proposes.
        x->file_name = atom_getsym(argv);
        read_named(x, x->file_name->s_name);
    }
    return x;
}

void midiseq_initclass(void)
{
    t_class *c = class_new("seq", as_method(midiseq_new), as_method(seq_free), sizeof(t_midiseq), nullptr,
                           ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(seq_int), "int", ATOMTYPE_LONG, 0);
    class_addmethod(c, as_method(seq_float), "float", ATOMTYPE_FLOAT, 0);
    add_shared_methods(c);
    class_addmethod(c, as_method(seq_tick), "tick", 0);
    class_addmethod(c, as_method(seq_clear), "clear", 0);
    class_addmethod(c, as_method(seq_addeventdelay), "addeventdelay", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(seq_hook), "hook", ATOMTYPE_FLOAT, 0);
    class_addmethod(c, as_method(seq_assist), "assist", ATOMTYPE_CANT, 0);
    class_register(_sym_(box), c);
    s_class = c;
}
