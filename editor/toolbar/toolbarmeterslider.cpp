/*
 * The toolbar controls on the patcher's audio, through the mixer owner of
 * its top patcher: "toolbarmeterslider", a stereo output meter with a gain
 * knob (100 of 127 is a gain of 1), and "toolbaraudiopower", switching the
 * patcher's audio on and off.  Both take the local audio colour while the
 * patcher's audio is isolated or exclusive.  The mixer objects belong to
 * the audio engine: these controls make them by name and talk to them.
 */
#include <algorithm>
#include <cmath>
#include <memory>

#include "patcher_toolbar_item_component.h"
#include "toolbar_control_component.h"
#include "vyl/atom.h"
#include "vyl/attr_args.h"
#include "vyl/attr_attr.h"
#include "vyl/memory.h"
#include "vyl/class.h"
#include "vyl/internal/drawable_remapper.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/patcherview.h"
#include "vyl/internal/toolbar_controls.h"
#include "vyl/internal/types.h"
#include "vyl/jpatcher.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/patcherview.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"

namespace vyl::editor {

namespace {

// Joins two toolbar controls to the mixer objects of the active view's patcher. The meter makes
// its mixer objects when the gain is first asked for, polls the peaks on a timer, and turns knob
// positions into gain and back through one power curve; a gain changed elsewhere returns through
// meter_notify. The power button finds the mixer owner when first painted or pressed, attaches to
// it and repaints when its "started" attribute changes. Both components reach their record by
// casting the owner pointer, so the base must stay the first field.
struct t_toolbarmeterslider {
    t_toolbarcontrol base;
    t_object *mixerowner;
    t_object *global;
    t_object *gaincontrol; /* attached and registered */
    t_object *audiometer;
};

struct t_toolbaraudiopower {
    t_toolbarcontrol base;
    t_object *mixerowner; /* attached and registered */
};

// Null until the init functions at the end have run; they also use these pointers to tell that a
// class exists.
t_class *s_meter_class = nullptr, *s_power_class = nullptr;

t_object *active_view(PatcherToolbarItemComponent *item)
{
    return item ? item->getActivePatcherview() : nullptr;
}

/* Isolated or exclusive audio: the patcher's own. */
bool is_local(PatcherToolbarItemComponent *item, t_object *mixerowner)
{
    // A missing view, patcher or top patcher gives null step by step, and then the mixer owner's
    // attribute alone decides.
    t_object *view = active_view(item);
    t_object *patcher = view ? patcherview_get_patcher(view) : nullptr;
    t_object *top = patcher ? jpatcher_get_toppatcher(patcher) : nullptr;
    return (top && object_attr_getlong(top, gensym("isolateaudio"))) ||
           (mixerowner && object_attr_getlong(mixerowner, gensym("exclusivepatcher")));
}

t_object *make_nobox(const char *cls, long argc, t_atom *argv)
{
    // The callers test the result, since the class may not be available.
    return static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym(cls), argc, argv));
}

void send_symbols(t_object *to, std::initializer_list<t_symbol *> symbols)
{
    // There is room for five symbols, and the gain control's message uses all five; a longer list
    // would need a larger array.
    t_atom atoms[5];
    long n = 0;
    for (t_symbol *s : symbols)
        atom_setsym(atoms + n++, s);
    object_method_typed(to, gensym("patcher"), n, atoms, nullptr);
}

// Makes whatever is still missing and keeps what exists, so it can be called again at no harm and
// picks up a mixer owner that was absent before. The order matters: the name comes from the owner,
// and the other two objects are announced through the global one.
void setup_mixer_objects(t_toolbarmeterslider *x)
{
    if (!x->mixerowner)
        x->mixerowner = patcherview_getmixerpatcherowner(active_view(x->base.item));
    if (!x->mixerowner)
        return;
    t_symbol *unique = object_attr_getsym(x->mixerowner, gensym("uniquename"));
    // The name is read through s_name below, so a null symbol must be replaced.
    if (!unique)
        unique = gensym("");
    if (!x->global)
        x->global = make_nobox("mixer_global", 0, nullptr);
    if (!x->global)
        return;
    if (!x->gaincontrol) {
        // An owner named "p1" gives "p1.OutputGain". The gain control is created under this name
        // and the global object is told the same one, which is how the two are matched.
        t_symbol *gainName = gensym((std::string(unique->s_name) + ".OutputGain").c_str());
        t_atom name;
        atom_setsym(&name, gainName);
        if ((x->gaincontrol = make_nobox("mixer_gaincontrol", 1, &name))) {
            send_symbols(x->global, {unique, gensym("audiooutput"), gensym("Output"), gensym("gaincontrol"), gainName});
            // Attaching is what brings later gain changes to meter_notify.
            object_attach_byptr_register(x, x->gaincontrol, gensym("nobox"));
        }
    }
    if (!x->audiometer && (x->audiometer = make_nobox("mixer_audiometer", 0, nullptr)))
        send_symbols(x->global, {unique, gensym("audiooutput"), gensym("Output")});
}

double get_gain(t_toolbarmeterslider *x)
{
    // Asking for the gain is what creates the mixer objects. Without a gain control the answer is
    // 0, which puts the knob at the bottom.
    setup_mixer_objects(x);
    return x->gaincontrol ? object_attr_getfloat(x->gaincontrol, gensym("gain")) : 0;
}

void set_gain(t_toolbarmeterslider *x, double gain)
{
    if (x->gaincontrol)
        object_attr_setfloat(x->gaincontrol, gensym("gain"), gain);
}

class ToolbarMeterSliderComponent : public ToolbarControlComponent, private juce::Timer {
public:
    // The exponent between knob and gain: gain = (value / 100) ^ power. Value 100 gives 1, value
    // 127 gives about 3.16, which is 10 dB, and value 0 gives silence.
    static constexpr double kGainMidiPower = 4.816783015053441;

    ToolbarMeterSliderComponent(PatcherToolbarItemComponent *i, t_object *o, t_jcontrol *c)
        : ToolbarControlComponent(i, o, c)
    {
        // Called by hand because a new component is already enabled and gets no such callback. It
        // sets the knob, creates the mixer objects and starts the timer, so the record's item must
        // be set before construction.
        enablementChanged();
    }

    t_toolbarmeterslider *record() const { return reinterpret_cast<t_toolbarmeterslider *>(owner); }

    void updateGainSliderPosition()
    {
        // The inverse of the curve in mouseDown, cut to a whole number: a gain of 1 gives 100 and
        // a gain of 0.5 gives 86.
        setValue(static_cast<int>(100 * std::pow(get_gain(record()), 1 / kGainMidiPower)));
    }

    void enablementChanged() override
    {
        if (isEnabled()) {
            updateGainSliderPosition();
            startTimer(33);
        }
        repaint();
    }

    // Runs about 30 times a second, but repaints just when a bar's level has changed, so a steady
    // or silent signal costs no painting.
    void timerCallback() override
    {
        t_object *meter = record()->audiometer;
        if (!meter)
            return;
        long count = 0;
        // A null pointer and a zero count ask for the atoms to be allocated, so they must be freed
        // once read.
        t_atom *peaks = nullptr;
        object_attr_getvalueof(meter, gensym("peakvalue"), &count, &peaks);
        bool changed = false;
        for (int channel = 0; channel < 2; ++channel) {
            // A channel that is absent or holds a symbol counts as -200 dB, which is level 0; a
            // single peak thus leaves the second bar empty.
            const double db = channel < count && atom_gettype(peaks + channel) != ATOMTYPE_SYM
                                  ? atom_getfloat(peaks + channel)
                                  : -200;
            const int level = toolbarmeterslider_level(db);
            changed = changed || level != levels[channel];
            levels[channel] = level;
        }
        if (peaks)
            sysmem_freeptr(peaks);
        if (changed)
            repaint();
    }

    // Also serves drags and the release. The scale leaves 8 pixels free at both ends: at height
    // 116 it is 100 long, so y 8 gives 127, y 58 gives 63 and y 108 gives 0.
    void mouseDown(const juce::MouseEvent &e) override
    {
        if (checkEditClick(e) || !isEnabled())
            return;
        const int h = getHeight() - 16;
        // A double click or a click with Alt keeps this value, which is a gain of 1.
        int position = 100;
        if (e.getNumberOfClicks() < 2 && !e.mods.isAltDown()) {
            // This must come before the clamp and the division: a smaller height would put the
            // clamp's limits in the wrong order, and a length of 0 would divide by zero.
            if (h <= 0)
                return; // too small to have a scale
            const int y = std::clamp(e.getPosition().y, 8, getHeight() - 8);
            position = static_cast<int>(double(h - (y - 8)) / h * 127);
        }
        setValue(position);
        // Uses the value as setValue has clamped it, so knob and gain agree.
        set_gain(record(), std::pow(getValue() / 100.0, kGainMidiPower));
    }
    void mouseDrag(const juce::MouseEvent &e) override { mouseDown(e); }
    void mouseUp(const juce::MouseEvent &e) override { mouseDown(e); }

    void paint(juce::Graphics &g) override
    {
        // The height is cut to a multiple of 4, the height of one meter segment: 50 becomes 48.
        const int w = getWidth(), h = getHeight() / 4 * 4;
        juce::Colour disabled;
        getDisabledColor(disabled);
        // At width 24 the two bars begin at 3 and 14, each 7 wide with 4 pixels between them.
        const int left = static_cast<int>(w / 2.0 - 9), right = static_cast<int>(w / 2.0 + 2);
        g.setColour(disabled);
        g.fillRect(left, 0, 7, h);
        g.fillRect(right, 0, 7, h);
        juce::Colour base = jcolor_named(is_local(item, record()->mixerowner) ? "local_audiocolor" : "audiocolor");
        juce::Colour bright = base.brighter(0.65f);
        // Disabled, the meter keeps its levels but loses its colour and darkens.
        if (!isEnabled()) {
            base = base.withSaturation(0).darker(0.4f);
            bright = bright.withSaturation(0).darker(0.4f);
        }
        drawMeter(g, left, h, levels[0], base, bright);
        drawMeter(g, right, h, levels[1], base, bright);
        if (record()->mixerowner) {
            juce::Colour on, off;
            getEnabledColors(on, off);
            // The same scale as in mouseDown, turned round: at height 116 value 127 lies at y 8,
            // value 100 at 29 and value 0 at 108. The knob therefore sits under the pointer that
            // moved it.
            const int y = static_cast<int>((getHeight() - 16) / 127.0 * (127 - getValue()) + 8), x = w / 2;
            // A faint disc 2 pixels down and to the right makes the knob's shadow, so it is drawn
            // before the knob.
            g.setColour(juce::Colours::black.withAlpha(0.2f));
            g.fillEllipse(float(x - 3), float(y - 3), 10, 10);
            g.setColour(off);
            g.fillEllipse(float(x - 5), float(y - 5), 10, 10);
        }
    }

private:
    void drawMeter(juce::Graphics &g, int x, int height, int level, juce::Colour base, juce::Colour bright)
    {
        if (height < 4)
            return;
        juce::Colour background;
        getBackgroundColor(background);
        // The factor is 100 / 127, the place of level 100 on the scale. At height 100 this row is
        // about 21, and level 64 lights the segments from row 50 down, the first of them at 52.
        const double unity = height - 0.78740156 * height;
        const int litFrom = height - static_cast<int>(level * height / 127.0);
        for (int top = 0; top + 4 <= height; top += 4) {
            const bool lit = top >= litFrom;
            g.setColour(lit ? (top <= unity ? bright : base) : juce::Colours::transparentBlack);
            // Below the unity row a segment is 3 pixels of colour under a 1-pixel gap, and the gap
            // is drawn whether lit or not. Above it, lit segments are solid and bright, so a level
            // over unity stands out.
            if (top > unity) {
                if (lit)
                    g.fillRect(x, top + 1, 7, 3);
                g.setColour(background);
                g.fillRect(x, top, 7, 1);
            } else if (lit) {
                g.fillRect(x, top, 7, 4);
            }
        }
        g.setColour(background);
        g.fillRect(x, static_cast<int>(height - 0.6929134 * height), 7, 1);
    }

    int levels[2] = {0, 0};
};

// Null until createcomponent has stored the component, which includes the time its constructor
// runs, so meter_notify tests the result.
ToolbarMeterSliderComponent *meter_of(t_toolbarmeterslider *x)
{
    return static_cast<ToolbarMeterSliderComponent *>(x->base.component);
}

void *meter_new(PatcherToolbarItemComponent *item, t_jcontrol *control)
{
    auto *x = reinterpret_cast<t_toolbarmeterslider *>(toolbarcontrol_alloc(s_meter_class, item, control));
    if (x)
        x->mixerowner = x->global = x->gaincontrol = x->audiometer = nullptr;
    return x;
}

void meter_free(t_toolbarmeterslider *x)
{
    // The three objects made in setup_mixer_objects are freed here, while the mixer owner is not,
    // as it was looked up and not made. The gain control is detached first, while its pointer is
    // still valid.
    if (x->gaincontrol) {
        object_detach_byptr(x, x->gaincontrol);
        object_free(x->gaincontrol);
    }
    if (x->audiometer)
        object_free(x->audiometer);
    if (x->global)
        object_free(x->global);
}

void meter_createcomponent(t_toolbarmeterslider *x, juce::Component **out)
{
    auto *c = new ToolbarMeterSliderComponent(x->base.item, &x->base.ob, x->base.control);
    x->base.component = c;
    if (out)
        *out = c;
}

t_kernel_err meter_notify(t_toolbarmeterslider *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    // The control's own gain changes can come back this way too; setValue ignores a value that is
    // already shown.
    if (sender == x->gaincontrol && x->gaincontrol && msg == gensym("attr_modified") && data &&
        object_method(data, gensym("getname")) == static_cast<void *>(gensym("gain")))
        if (ToolbarMeterSliderComponent *c = meter_of(x))
            c->updateGainSliderPosition();
    return KERNEL_ERR_NONE;
}

// Looks the owner up at the first need and attaches to it once. After a "free" notification the
// pointer is null again, so the next paint or press searches anew.
t_object *power_owner(t_toolbaraudiopower *x)
{
    if (!x->mixerowner && (x->mixerowner = patcherview_getmixerpatcherowner(active_view(x->base.item))))
        object_attach_byptr_register(x, x->mixerowner, gensym("nobox"));
    return x->mixerowner;
}

class ToolbarAudioPowerComponent : public ToolbarControlComponent {
public:
    ToolbarAudioPowerComponent(PatcherToolbarItemComponent *i, t_object *o, t_jcontrol *c)
        : ToolbarControlComponent(i, o, c), icon(createDrawableForIcon(gensym("audiopower.svg")))
    {
    }

    t_toolbaraudiopower *record() const { return reinterpret_cast<t_toolbaraudiopower *>(owner); }

    void mouseDown(const juce::MouseEvent &e) override
    {
        if (checkEditClick(e) || e.mods.isAltDown())
            return;
        if (t_object *mixer = power_owner(record())) {
            // The state is read from the mixer at the press and its opposite is sent: 0 when
            // started, 1 when stopped. The button keeps no state of its own that could drift from
            // the mixer's.
            const long started = object_attr_getlong(mixer, gensym("started"));
            object_handlecommand(mixer, gensym("audiopower"),
                                 reinterpret_cast<void *>(static_cast<t_ptr_int>(started ? 0 : 1)), nullptr, nullptr);
        }
        repaint();
    }

    /* The icon's ink: the audio colour while audio runs. */
    juce::Colour inkColour()
    {
        if (!isEnabled()) {
            juce::Colour c;
            getDisabledColor(c);
            return c;
        }
        // Painting goes through here, so the first paint of an enabled button already attaches to
        // the owner and later changes of "started" are heard without a click.
        t_object *mixer = power_owner(record());
        if (mixer && object_attr_getlong(mixer, gensym("started")))
            return jcolor_named(is_local(item, mixer) ? "local_audiocolor" : "audiocolor");
        juce::Colour on, off;
        getEnabledColors(on, off);
        return off;
    }

    void paint(juce::Graphics &g) override
    {
        if (!icon || !item)
            return;
        juce::Colour background;
        getBackgroundColor(background);
        // The icon's black becomes the ink and its white the toolbar background. The colours go
        // into a copy made for this paint, so the loaded icon can be mapped again when the state
        // changes.
        DrawableRemapper remapper(icon.get());
        remapper.setMapColor(juce::Colours::black, inkColour());
        remapper.setMapColor(juce::Colours::white, background);
        if (std::unique_ptr<juce::Drawable> coloured = remapper.createRemappedCopy())
            coloured->drawWithin(g, item->getContentCenterArea(0, 0), juce::RectanglePlacement::centred, 1.0f);
    }

private:
    std::unique_ptr<juce::Drawable> icon;
};

void *power_new(PatcherToolbarItemComponent *item, t_jcontrol *control)
{
    auto *x = reinterpret_cast<t_toolbaraudiopower *>(toolbarcontrol_alloc(s_power_class, item, control));
    if (x)
        x->mixerowner = nullptr;
    return x;
}

void power_free(t_toolbaraudiopower *x)
{
    // The owner is not this control's to free; it just stops listening.
    if (x->mixerowner)
        object_detach_byptr(x, x->mixerowner);
}

void power_createcomponent(t_toolbaraudiopower *x, juce::Component **out)
{
    auto *c = new ToolbarAudioPowerComponent(x->base.item, &x->base.ob, x->base.control);
    x->base.component = c;
    if (out)
        *out = c;
}

t_kernel_err power_notify(t_toolbaraudiopower *x, t_symbol *, t_symbol *msg, void *sender, void *data)
{
    // The second test keeps a null sender from passing as a null owner.
    if (sender != x->mixerowner || !x->mixerowner)
        return KERNEL_ERR_NONE;
    if (msg == gensym("free")) {
        object_detach_byptr(x, x->mixerowner);
        // Clearing the pointer lets power_owner search again and keeps power_free from detaching a
        // freed object.
        x->mixerowner = nullptr;
    } else if (msg == gensym("attr_modified") && data &&
               object_method(data, gensym("getname")) == static_cast<void *>(gensym("started")) && x->base.component) {
        x->base.component->repaint();
    }
    return KERNEL_ERR_NONE;
}

} // namespace

// Turns decibels into a gain and the gain into the knob's scale: 0 dB gives 100, -6 dB gives 86
// and +6 dB gives 115 + 4 = 119. At +10 dB the sum of 131 is clamped to 127. The 4 extra steps
// begin just above 0 dB and lift the level by one segment or so past the unity row.
int toolbarmeterslider_level(double db)
{
    const double k = ToolbarMeterSliderComponent::kGainMidiPower;
    const double level = 100 * std::pow(std::pow(10.0, db * 0.05), 1 / k) + (db > 0 ? 4 : 0);
    return std::clamp(static_cast<int>(level), 0, 127);
}

} // namespace vyl::editor

void toolbarmeterslider_initclass(void)
{
    using namespace vyl::editor;
    // A second call returns here, so the class is registered once.
    if (s_meter_class)
        return;
    t_class *c = toolbarcontrol_class("toolbarmeterslider", as_method(meter_new), as_method(meter_free), sizeof(t_toolbarmeterslider), as_method(meter_createcomponent), as_method(meter_notify));
    toolbarcontrol_register(c, &s_meter_class);
}

void toolbaraudiopower_initclass(void)
{
    using namespace vyl::editor;
    if (s_power_class)
        return;
    // Free and notify are both given because the button attaches to a mixer owner that may be
    // freed before it.
    t_class *c = toolbarcontrol_class("toolbaraudiopower", as_method(power_new), as_method(power_free), sizeof(t_toolbaraudiopower), as_method(power_createcomponent), as_method(power_notify));
    toolbarcontrol_register(c, &s_power_class);
}
