/*
 * The player of the audio category's previews ("browser_audiopreview"):
 * one object that opens a sound file by name through the sound-file
 * object, plays it to the audio device object when one opens, reports its
 * position in milliseconds every 200 ms ("modified"; its value is the
 * position) and tells "bbbang" when playback ends.  Without a device it
 * says so once per run and plays silently, in real time, so positions and
 * ends arrive as they would.
 *
 * Stopping and pausing only stop pulling blocks.  The device's thread
 * renders blocks; the sound file locks around each.
 * Flags shared with that thread are atomic; everything else, and every
 * notification, stays on the clock's side.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <vector>

#include "vyl/atom.h"
#include "vyl/class.h"
#include "vyl/clock.h"
#include "vyl/internal/audio_preview.h"
#include "vyl/internal/types.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/path_names.h"
#include "vyl/pathobject.h"
#include "vyl/post.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace {

const int kChannels = 2;
const int kBlock = 512;
const double kReportMs = 200;

using Clock = std::chrono::steady_clock;

struct State {
    t_object *soundfile = nullptr;
    t_object *device = nullptr;
    t_clock *clock = nullptr;
    double rate = 44100;       /* the rate blocks are rendered at */
    double filelength = 0;     /* milliseconds */
    double position = 0;       /* milliseconds, as last reported */
    std::atomic<bool> playing{false};
    std::atomic<bool> ended{false};
    Clock::time_point rendered; /* silent playback: real time rendered up to */
    std::vector<double> scratch[kChannels];
};

struct AudioPreview {
    t_object ob;
    State *s;
};

t_class *s_class = nullptr;

/* The sound file's end of playback, on the thread that rendered it. */
void file_ended(t_object *owner)
{
    reinterpret_cast<AudioPreview *>(owner)->s->ended.store(true);
}

/* The device's block: the file while it plays, else silence; rendered
   through the preview's own planes, in pieces of at most one block. */
void device_block(AudioPreview *x, float **, long, float **out, long outs, long frames)
{
    State &s = *x->s;
    for (long c = 0; c < outs; ++c)
        if (out[c])
            std::memset(out[c], 0, size_t(frames) * sizeof(float));
    for (long done = 0; s.playing.load() && done < frames;) {
        const long n = std::min<long>(frames - done, kBlock);
        double *planes[kChannels] = {s.scratch[0].data(), s.scratch[1].data()};
        object_method(s.soundfile, gensym("playsamples"), reinterpret_cast<void *>(t_atom_long(kChannels)),
                      reinterpret_cast<void *>(t_atom_long(n)), planes);
        for (long c = 0; c < outs && c < kChannels; ++c)
            for (long i = 0; out[c] && i < n; ++i)
                out[c][done + i] = float(planes[c][i]);
        done += n;
    }
}

/* The audio device object, when there is one and it has outputs. */
t_object *open_device(AudioPreview *x)
{
    if (!class_findbyname(gensym("nobox"), gensym("jaudiowrapper")))
        return nullptr;
    auto *device = static_cast<t_object *>(object_new(gensym("nobox"), gensym("jaudiowrapper"), x, gensym("")));
    t_atom_long outputs = 0;
    if (device)
        object_method(device, gensym("getnumoutputchannels"), &outputs);
    if (device && outputs > 0) {
        double rate = 0;
        object_method(device, gensym("getdefaultsamplerate"), &rate);
        if (rate > 0)
            x->s->rate = rate;
        object_method(device, gensym("setsamplerate"), reinterpret_cast<void *>(t_atom_long(x->s->rate)));
        object_method(device, gensym("setvectorsize"), reinterpret_cast<void *>(t_atom_long(kBlock)));
        object_method(device, gensym("setiocallback"), reinterpret_cast<void *>(as_method(device_block)));
        return device;
    }
    if (device)
        object_free(device);
    return nullptr;
}

void say_silent()
{
    static std::atomic<bool> said{false};
    if (!said.exchange(true))
        post("audio browser: no audio output device, the preview is silent");
}

/* Silent playback renders the real time gone by since the last time. */
void render_silently(State &s)
{
    const Clock::time_point now = Clock::now();
    long frames = long(std::chrono::duration<double>(now - s.rendered).count() * s.rate);
    s.rendered = now;
    while (frames > 0 && s.playing.load() && !s.ended.load()) {
        const long n = frames < kBlock ? frames : kBlock;
        double *planes[kChannels] = {s.scratch[0].data(), s.scratch[1].data()};
        object_method(s.soundfile, gensym("playsamples"), reinterpret_cast<void *>(t_atom_long(kChannels)),
                      reinterpret_cast<void *>(t_atom_long(n)), planes);
        frames -= n;
    }
}

void report(AudioPreview *x)
{
    State &s = *x->s;
    if (!s.device && s.playing.load())
        render_silently(s);
    double fraction = 0;
    object_method(s.soundfile, gensym("getposition"), &fraction);
    const double position = s.ended.load() ? s.filelength : fraction * s.filelength;
    if (position != s.position) {
        s.position = position;
        object_notify(x, gensym("modified"), nullptr);
    }
    if (s.ended.exchange(false)) {
        s.playing.store(false);
        object_notify(x, gensym("bbbang"), nullptr);
        return;
    }
    if (s.playing.load())
        clock_fdelay(s.clock, kReportMs);
}

void play(AudioPreview *x)
{
    State &s = *x->s;
    s.rendered = Clock::now();
    s.playing.store(true);
    clock_fdelay(s.clock, kReportMs);
}

void *open_method(AudioPreview *x, t_symbol *name)
{
    State &s = *x->s;
    s.playing.store(false);
    s.ended.store(false);
    s.position = 0;
    s.filelength = 0;
    char found[MAX_PATH_CHARS] = "";
    t_pathid path = 0;
    t_fourcc type = 0;
    std::strncpy(found, name ? name->s_name : "", sizeof found - 1);
    if (!name || locatefile_extended(found, &path, &type, nullptr, 0) != 0) {
        object_method(s.soundfile, gensym("close"));
        return nullptr;
    }
    object_method(s.soundfile, gensym("open"), reinterpret_cast<void *>(t_atom_long(path)), found,
                  reinterpret_cast<void *>(t_atom_long(kChannels)), reinterpret_cast<void *>(t_atom_long(kBlock * 8)));
    double rate = s.rate;
    object_method(s.soundfile, gensym("preparetoplay"), reinterpret_cast<void *>(t_atom_long(kBlock)), &rate);
    const auto frames = t_atom_long(object_method(s.soundfile, gensym("getlength")));
    const auto filerate = t_atom_long(object_method(s.soundfile, gensym("getsr")));
    s.filelength = filerate > 0 ? double(frames) * 1000. / double(filerate) : 0;
    return nullptr;
}

/* 1: (the device on, and) the file from its start; 0: all stopped. */
void *int_method(AudioPreview *x, t_atom_long on)
{
    State &s = *x->s;
    if (!on) {
        s.playing.store(false);
        if (s.device)
            object_method(s.device, gensym("stop"));
        return nullptr;
    }
    if (!s.device)
        say_silent();
    else
        object_method(s.device, gensym("start"));
    s.ended.store(false);
    object_method(s.soundfile, gensym("start"));
    play(x);
    return nullptr;
}

/* Pausing only stops pulling blocks: the file keeps its place, and no
   block that is being rendered sees a stopped file and takes it for the
   end. */
void *pause_method(AudioPreview *x)
{
    x->s->playing.store(false);
    return nullptr;
}

void *resume_method(AudioPreview *x)
{
    play(x);
    return nullptr;
}

t_kernel_err getvalueof(AudioPreview *x, long *count, t_atom **atoms)
{
    if (!count || !atoms)
        return KERNEL_ERR_GENERIC;
    *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom)));
    if (!*atoms)
        return KERNEL_ERR_GENERIC;
    *count = 1;
    atom_setfloat(*atoms, x->s->position);
    return KERNEL_ERR_NONE;
}

void *preview_new(void)
{
    auto *x = static_cast<AudioPreview *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->s = new State();
    State &s = *x->s;
    s.soundfile = static_cast<t_object *>(object_new(gensym("nobox"), gensym("jsoundfile")));
    if (!s.soundfile) {
        delete x->s;
        x->s = nullptr;
        object_free(x);
        return nullptr;
    }
    object_method(s.soundfile, gensym("setcallback"), x, reinterpret_cast<void *>(file_ended));
    s.clock = clock_new(x, as_method(report));
    for (auto &plane : s.scratch)
        plane.resize(kBlock);
    s.device = open_device(x);
    return x;
}

void preview_free(AudioPreview *x)
{
    if (!x->s)
        return;
    State &s = *x->s;
    s.playing.store(false);
    if (s.device) {
        object_method(s.device, gensym("stop"));
        object_free(s.device);
    }
    if (s.clock)
        object_free(s.clock);
    object_free(s.soundfile);
    delete x->s;
}

} // namespace

void audiopreview_initclass(void)
{
    if (s_class)
        return;
    s_class = class_new("browser_audiopreview", as_method(preview_new), as_method(preview_free),
                        sizeof(AudioPreview), nullptr, 0);
    class_addmethod(s_class, as_method(open_method), "open", ATOMTYPE_CANT, 0);
    class_addmethod(s_class, as_method(int_method), "int", ATOMTYPE_CANT, 0);
    class_addmethod(s_class, as_method(pause_method), "pause", ATOMTYPE_CANT, 0);
    class_addmethod(s_class, as_method(resume_method), "resume", ATOMTYPE_CANT, 0);
    class_addmethod(s_class, as_method(getvalueof), "getvalueof", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), s_class);
}

t_object *audiopreview_new(void)
{
    audiopreview_initclass();
    return static_cast<t_object *>(object_new(gensym("nobox"), gensym("browser_audiopreview")));
}
