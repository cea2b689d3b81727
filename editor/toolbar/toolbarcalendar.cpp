/*
 * The toolbar control "toolbarcalendar": a miniature of the current month,
 * today marked, that opens the calendar window for the window's active
 * view.  The calendar itself answers through the hooks it fills.
 */
#include "patcher_toolbar_item_component.h"
#include "toolbar_control_component.h"
#include "vyl/class.h"
#include "vyl/registration.h"
#include "vyl/internal/types.h"
#include "vyl/attr_args.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/sysdateformat.h"
#include "vyl/internal/toolbar_controls.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/symbol.h"

// Paints the current month as a grid of small cells and passes clicks on to a calendar reached
// through this table of hooks. The table starts out empty, and each hook is tested before it is
// called, so without a calendar the month is still drawn and a click opens nothing. A press sends
// "clicked" to the control object, which calls the show hook with the item's active view. Painting
// reads the date, the first weekday and the hooks afresh, so no month is stored.
t_toolbarcalendar_hooks g_toolbarcalendar_hooks = {};

namespace vyl::editor {

namespace {

t_class *s_calendar_class = nullptr;

// The month runs from 1 to 12. February has 29 days in 2024 and 2000 but 28 in 1900, which divides
// by 100 and not by 400.
int month_length(int year, int month)
{
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : lengths[month - 1];
}

class ToolbarCalendarComponent : public ToolbarControlComponent {
public:
    using ToolbarControlComponent::ToolbarControlComponent;

    void mouseDown(const juce::MouseEvent &e) override
    {
        // Edit clicks and presses with Alt held leave the calendar alone.
        if (checkEditClick(e) || e.mods.isAltDown())
            return;
        object_method(owner, gensym("clicked"));
        repaint();
    }

    void paint(juce::Graphics &g) override
    {
        const juce::Time now = juce::Time::getCurrentTime();
        // juce::Time counts months from 0 while month_length counts from 1, hence the + 1 here and
        // the - 1 when the first day is built.
        const int year = now.getYear(), month = now.getMonth() + 1, today = now.getDayOfMonth();
        const int first = toolbarcalendar_firstcolumn(juce::Time(year, month - 1, 1, 0, 0).getDayOfWeek(),
                                                      sysdateformat_getfirstweekday());
        t_object *view = item ? item->getActivePatcherview() : nullptr;
        juce::Colour on, off;
        getEnabledColors(on, off);
        const bool showing = g_toolbarcalendar_hooks.isshowing && g_toolbarcalendar_hooks.isshowing(view);
        const juce::Colour grid = showing ? on : off;
        // Today is the grid colour at 80 per cent opacity unless the hook, asked just in an active
        // window, answers 1 or 2.
        juce::Colour todayColour = grid.withMultipliedAlpha(0.8f);
        const long special =
            isToolbarActive() && g_toolbarcalendar_hooks.todayisspecial ? g_toolbarcalendar_hooks.todayisspecial() : 0;
        if (special == 1)
            todayColour = jcolor_named("lesson_step_circle");
        else if (special == 2)
            todayColour = jcolor_named("calendar_success");
        // Seven columns at a pitch of 3, less the last gap, are 20 pixels wide, so starting 10
        // left of the middle centres them.
        const int x0 = getWidth() / 2 - 10, y0 = getHeight() / 2 - 9;
        const int length = month_length(year, month);
        for (int day = 1; day <= length; ++day) {
            // With the first day in column 3, day 10 is cell 12: column 5 of row 1, drawn at x0 +
            // 15, y0 + 4.
            const int cell = first + day - 1;
            g.setColour(day == today ? todayColour : grid);
            g.fillRect(x0 + 3 * (cell % 7), y0 + 4 * (cell / 7), 2, 3);
        }
    }
};

void *calendar_new(PatcherToolbarItemComponent *item, t_jcontrol *control)
{
    return toolbarcontrol_alloc(s_calendar_class, item, control);
}

void calendar_createcomponent(t_toolbarcontrol *x, juce::Component **out)
{
    auto *c = new ToolbarCalendarComponent(x->item, &x->ob, x->control);
    x->component = c;
    if (out)
        *out = c;
}

void calendar_clicked(t_toolbarcontrol *x)
{
    if (g_toolbarcalendar_hooks.show)
        g_toolbarcalendar_hooks.show(x->item ? x->item->getActivePatcherview() : nullptr);
}

} // namespace

int toolbarcalendar_firstcolumn(int weekday, long firstweekday)
{
    // With Monday first, Sunday 0 moves to column 6 and Monday 1 to column 0. Values other than 2
    // count as Sunday first.
    return firstweekday == 2 ? (weekday + 6) % 7 : weekday;
}

} // namespace vyl::editor

void toolbarcalendar_initclass(void)
{
    using namespace vyl::editor;
    if (s_calendar_class)
        return;
    // The shared record is enough here: nothing is attached or owned, so there is neither a free
    // nor a notify method.
    t_class *c = toolbarcontrol_class("toolbarcalendar", as_method(calendar_new), nullptr, sizeof(t_toolbarcontrol), as_method(calendar_createcomponent), nullptr);
    class_addmethod(c, as_method(calendar_clicked), "clicked", ATOMTYPE_CANT, 0);
    toolbarcontrol_register(c, &s_calendar_class);
}
