/*
 * A lesson's mute of its window's audio ("audiomute"): the view switches
 * the audio through the road of the window's audio item, the mixer owner's
 * "audiopower" command.  A mute stops only audio that runs, and the unmute
 * starts again only audio this view stopped, so a lesson never starts
 * sound the person had left off.
 */
#include "patcherview_record.h"
#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/patcherview.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace vyl::editor::view {
namespace {

void switch_audio(t_object *mixer, long on)
{
    object_handlecommand(mixer, gensym("audiopower"), reinterpret_cast<void *>(static_cast<t_ptr_int>(on)), nullptr,
                         nullptr);
}

void view_audiomute(t_patcherview *x, t_atom_long mute)
{
    t_object *mixer = patcherview_getmixerpatcherowner(&x->ob);
    if (!mixer)
        return;
    const bool started = object_attr_getlong(mixer, gensym("started")) != 0;
    if (mute && started) {
        switch_audio(mixer, 0);
        x->audiomuted = 1;
    } else if (!mute && x->audiomuted) {
        x->audiomuted = 0;
        if (!started)
            switch_audio(mixer, 1);
    } else {
        return;
    }
    object_method(&x->ob, gensym("refreshtoolbars"));
}

} // namespace

void add_audiomute_method(t_class *c)
{
    class_addmethod(c, as_method(view_audiomute), "audiomute", ATOMTYPE_CANT, 0);
}

} // namespace vyl::editor::view
