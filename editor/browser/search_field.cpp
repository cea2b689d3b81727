/*
 * The search field's editor in a patcher view: one line the person types
 * into; each edit goes to the box, whose clients hear "searchtext".
 */
#include <juce_gui_basics/juce_gui_basics.h>

#include "browser_boxes.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

class SearchFieldEditor : public juce::TextEditor {
public:
    explicit SearchFieldEditor(t_object *box) : box(box)
    {
        setMultiLine(false);
        setFont(juce::Font(12.0f));
        setText(browsersearch_text(box)->s_name, juce::dontSendNotification);
        onTextChange = [this] { browsersearch_edited(this->box, gensym(getText().toRawUTF8())); };
    }

private:
    t_object *box;
};

void search_newpatcherview(t_object *box, t_object *view)
{
    auto *editor = new SearchFieldEditor(box);
    editor->setVisible(true);
    object_method(view, gensym("setcontainedcomponent"), box, editor);
}

void search_nothing(t_object *, t_object *) {}

} // namespace

void browsersearch_addviewmethods(t_class *c)
{
    class_addmethod(c, as_method(search_newpatcherview), "newpatcherview", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(search_nothing), "freepatcherview", ATOMTYPE_CANT, 0);
}
