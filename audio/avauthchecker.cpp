/*
 * Media-capture permission.  Every question goes to the permission model
 * installed (Linux has none of its own: the built-in model authorises
 * everything and grants every request at once); an answer, on whatever thread the model
 * gives it, is queued to the main thread and sent there to the object that
 * asked.  An object freed before its answer is queued is forgotten, and one
 * freed after has its queued answer dropped with its other queued calls.
 */
#include <atomic>
#include <mutex>
#include <unordered_set>

#include "vyl/atom.h"
#include "vyl/avauthchecker.h"
#include "vyl/class.h"
#include "vyl/defer.h"
#include "vyl/internal/audio_hooks.h"
#include "vyl/internal/avauthchecker.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/types.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/post.h"
#include "vyl/symbol.h"

t_audio_hooks g_audio_hooks = {};

namespace {

long everything_authorized(t_symbol *)
{
    return AVAUTH_AUTHORIZED;
}

void grant_at_once(t_symbol *, t_avauth_answerfn answer, void *context)
{
    answer(context, 1);
}

const t_avauth_model s_builtin = {everything_authorized, grant_at_once, nullptr};
std::atomic<const t_avauth_model *> s_model{&s_builtin};

const t_avauth_model &model()
{
    return *s_model.load();
}

t_symbol *audio_type()
{
    return gensym("audio");
}

/* The objects waiting for an answer, each once however often it asked. */
std::mutex s_waiting_lock;
std::unordered_multiset<t_object *> s_waiting;
/* Whether any object waits: most objects end while none does. */
std::atomic<bool> s_anyone_waiting{false};

void forget_freed(t_object *x, long step, void *)
{
    if (step != OBJECT_FREE_START || !s_anyone_waiting.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> hold(s_waiting_lock);
    s_waiting.erase(x);
    s_anyone_waiting.store(!s_waiting.empty(), std::memory_order_release);
}

struct Request {
    t_object *x;
    t_symbol *selector;
};

void deliver(t_object *x, t_symbol *selector, short argc, t_atom *argv)
{
    object_method(x, selector, reinterpret_cast<void *>(argc ? atom_getlong(argv) : 0));
}

void answered(void *context, long granted)
{
    Request *r = static_cast<Request *>(context);
    if (r->x) {
        std::lock_guard<std::mutex> hold(s_waiting_lock);
        auto it = s_waiting.find(r->x);
        if (it != s_waiting.end()) {
            s_waiting.erase(it);
            s_anyone_waiting.store(!s_waiting.empty(), std::memory_order_release);
            t_atom answer;
            atom_setlong(&answer, granted ? 1 : 0);
            defer_low(r->x, as_method(deliver), r->selector, 1, &answer);
        }
    }
    delete r;
}

long asked(long status)
{
    return status != AVAUTH_NOTDETERMINED;
}

t_class *s_class = nullptr;

void *avauthchecker_new()
{
    return object_alloc(s_class);
}

} // namespace

void avauthchecker_init(void)
{
    if (s_class)
        return;
    kernel_hooks_add_free_listener(forget_freed);
    s_class = class_new("avauthchecker", as_method(avauthchecker_new), nullptr, sizeof(t_object),
                        nullptr, 0);
    class_register(gensym("nobox"), s_class);
}

void avauthchecker_setmodel(const t_avauth_model *m)
{
    s_model.store(m ? m : &s_builtin);
}

long avauthchecker_hasauthorizationformediatype(t_symbol *mediatype)
{
    return model().status(mediatype) == AVAUTH_AUTHORIZED;
}

long avauthchecker_hasaudioauthorization(void)
{
    return avauthchecker_hasauthorizationformediatype(audio_type());
}

long avauthchecker_hasrequestedauthorizationformediatype(t_symbol *mediatype)
{
    return asked(model().status(mediatype));
}

long avauthchecker_hasrequestedaudioauthorization(void)
{
    return avauthchecker_hasrequestedauthorizationformediatype(audio_type());
}

void avauthchecker_requestaccessformediatype(t_symbol *mediatype, t_object *x)
{
    if (!model().request)
        return;
    // The object's queued answer must go with it when it is freed.
    if (x) {
        object_obex_needsqueuepurge_set(x, 1);
        std::lock_guard<std::mutex> hold(s_waiting_lock);
        s_waiting.insert(x);
        s_anyone_waiting.store(true, std::memory_order_release);
    }
    auto *r = new Request{x, gensym(mediatype == audio_type() ? "audiocaptureauth" : "videocaptureauth")};
    model().request(mediatype, answered, r);
}

void avauthchecker_requestaudioauthorization(t_object *x)
{
    avauthchecker_requestaccessformediatype(audio_type(), x);
}

void avauthchecker_warnaudiocapturedenied(void)
{
    const char *text = "audio capture not authorized";
    t_object *patcher = g_audio_hooks.show_console_patcher ? g_audio_hooks.show_console_patcher() : nullptr;
    if (!patcher || !g_kernel_hooks.error_obtrusive_owner) {
        object_error(nullptr, "%s", text);
        return;
    }
    const char *link = model().settings_link;
    g_kernel_hooks.error_obtrusive_owner(patcher, nullptr, text, nullptr, 0, link ? "authorize" : nullptr, link,
                                         gensym("authaudiocapture"));
}
