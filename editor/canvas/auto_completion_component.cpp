/*
 * The auto-completion window: what it asks the box's completion object,
 * the inline completion of a class name, the list of names, arguments and
 * attributes shown and placed under the editor, and its look (the keys it
 * hears: auto_completion_keys.cpp; the list's sections and rows:
 * auto_completion_sections.cpp; the ranking of the names:
 * auto_completion_ranking.cpp).  It goes on the desktop only under a
 * canvas that shows; off screen it keeps the same state, so it can be
 * driven without a display.
 */
#include "auto_completion_component.h"

#include "textfield_component.h"
#include "vyl/atom_format.h"
#include "vyl/hashtab.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/hypertext_component.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/markup.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/types.h"
#include "vyl/internal/vyl_look_and_feel.h"
#include "vyl/jpatcher.h"
#include "vyl/jgraphics.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/preferences.h"
#include "vyl/symbol.h"

namespace vyl::editor {

// Turns the editor's text into a list of suggestions. tryToComplete asks the provider which part
// of the text the caret is in and passes the token to the name, argument or attribute completion;
// these gather their data through query or fetchInfo and end in updateList, which builds, fills
// and sizes the list or closes it. closeList drops the list, its content and the fetched info
// together, so a later completion starts afresh. The size kept here is shared by all windows of
// the class and stays empty until a window on the desktop is resized from outside updateList.
juce::Rectangle<int> AutoCompletionComponent::rememberedSize;

namespace {

constexpr int k_rowHeight = 20, k_bottomBorder = 20, k_descriptionHeight = 60;

// Both colours start as opaque black, so a name the lookup doesn't fill in still gives something
// visible.
t_jrgba rgba(const char *name)
{
    t_jrgba on = {0, 0, 0, 1}, off = {0, 0, 0, 1};
    jcolor_getcolor(gensym(name), &on, &off);
    return on;
}

juce::Colour named(const char *name)
{
    const t_jrgba on = rgba(name);
    return juce::Colour::fromFloatRGBA(float(on.red), float(on.green), float(on.blue), float(on.alpha));
}

// Text without a space comes back whole, and text that begins with a space gives an empty word:
// "cycle~ 440" gives "cycle~", " cycle~" gives "".
juce::String first_word(const juce::String &text)
{
    return text.upToFirstOccurrenceOf(" ", false, false);
}

/* The one object the descriptions' links tell: "object NAME" opens the
   reference page of that class. */
void actant_action(t_object *, const char *action)
{
    long count = 0;
    t_atom *atoms = nullptr;
    if (!action || atom_setparse(&count, &atoms, action) != KERNEL_ERR_NONE)
        return;
    // Both atoms are needed and the second must be a symbol: "object cycle~" opens a page, while
    // "object" alone or "object 12" does nothing. The atoms are freed below in either case.
    if (count >= 2 && atom_getsym(atoms) == gensym("object") && atom_gettype(atoms + 1) == ATOMTYPE_SYM)
        classname_openrefpage(atom_getsym(atoms + 1)->s_name);
    sysmem_freeptr(atoms);
}

t_object *description_actant()
{
    // The static's initializer runs once, at the first call, so the class is registered a single
    // time and the one object serves the descriptions of all windows.
    static t_object *const actant = [] {
        t_class *c = class_new("autocompletion_actant", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_addmethod(c, as_method(actant_action), "action", ATOMTYPE_CANT, 0);
        class_register(_sym_(nobox), c);
        return static_cast<t_object *>(object_alloc(c));
    }();
    return actant;
}

/* A moved editor (the canvas scrolled, the window moved) leaves the list
   pointing at nothing: it closes. */
class EditorWatcher : public juce::ComponentMovementWatcher {
public:
    EditorWatcher(juce::Component *editor, AutoCompletionComponent &window)
        : juce::ComponentMovementWatcher(editor), window(window)
    {}
    void componentMovedOrResized(bool moved, bool) override
    {
        // A change of size alone is ignored, so the list stays open while the editor grows with
        // its text.
        if (moved)
            window.closeList();
    }
    void componentPeerChanged() override {}
    void componentVisibilityChanged() override {}

private:
    AutoCompletionComponent &window;
};

} // namespace

/* The list with the description of the chosen argument or attribute
   below it, in the arguments and attributes modes: markup text whose "o"
   elements link to the reference page of the object they name. */
class AutoCompletionContentComp : public juce::Component {
public:
    // The list is only borrowed: the window owns it and must destroy this component first. The
    // element table is a member because setDescriptionText passes its address to each new layout.
    explicit AutoCompletionContentComp(juce::ListBox *list) : list(list), description(description_actant(), false)
    {
        addAndMakeVisible(list);
        addChildComponent(description);
        description.setBorderSize(3);
        elements["o"] = vyl::learning::element_new(gensym("o"), gensym("object %s"), 1, 0, 0, 0, nullptr);
    }
    void showDescriptionArea(bool show)
    {
        description.setVisible(show);
        // Called by hand: showing the description changes how the space is shared but not this
        // component's own size, so no resize would follow by itself.
        resized();
        repaint();
    }
    bool showsDescriptionArea() const
    {
        return description.isVisible();
    }
    void setDescriptionText(const char *text)
    {
        // Text set while the area is hidden is dropped, not kept for later, so a caller has to
        // show the area first.
        if (!description.isVisible())
            return;
        HypertextComponent *view = description.getLayout();
        view->clear();
        vyl::learning::Layout layout;
        layout.setcomponent(view);
        layout.setjustification(0);
        const t_jrgba textColour = rgba("toolbar_enabled_off"), linkColour = rgba("iceice");
        layout.setinitialfont(gensym(preferences_getsystemfontname()), 11, &textColour);
        layout.setlinkstyle(0, 0, &linkColour);
        layout.initparsing(text ? text : "", &elements);
        layout.parse();
        // The new text needs laying out although the component's size is the same, hence the
        // direct call.
        description.resized();
        description.repaint();
    }
    juce::String getDescriptionText()
    {
        return description.getLayout()->getText().getText();
    }
    HypertextComponent *getDescriptionView()
    {
        return description.getLayout();
    }
    void resized() override
    {
        const int w = getWidth(), h = getHeight();
        if (!description.isVisible()) {
            list->setBounds(0, 0, w, h);
            description.setBounds(0, h, w, k_descriptionHeight - 1);
            return;
        }
        list->setBounds(0, 0, w, juce::jmax(0, h - k_descriptionHeight));
        // One pixel less than the space reserved, which leaves a line between the two. At a height
        // of 260 the list covers 0 to 199, the description 201 to 259, and row 200 shows only the
        // fill from paint.
        description.setBounds(0, h - (k_descriptionHeight - 1), w, k_descriptionHeight - 1);
    }
    void paint(juce::Graphics &g) override
    {
        if (!description.isVisible())
            return;
        g.setColour(named("toolbar_background_active"));
        g.fillRect(0, juce::jmax(0, getHeight() - k_descriptionHeight), getWidth(), k_descriptionHeight);
    }

private:
    juce::ListBox *list;
    MarkupComponent description;
    vyl::learning::ElementTable elements;
};

// The editor must outlive this window, since the destructor takes its listener off it. The false
// given to ResizableWindow keeps the new window off the desktop; showList decides later whether it
// goes there.
AutoCompletionComponent::AutoCompletionComponent(TextfieldHost *host, TextfieldTextEditor *editor, t_object *provider,
                                                 int bottomMargin)
    : juce::ResizableWindow(juce::String(), juce::Colours::white, false), host(host), editor(editor),
      provider(provider),
      closeButton(juce::translate("Done"), juce::Colours::grey, juce::Colours::darkgrey, juce::Colours::black),
      bottomMargin(bottomMargin)
{
    setOpaque(true);
    setResizable(true, true);
    setResizeLimits(250, 150, 5000, 5000);
    // The typing has to stay in the editor, so neither the window nor its button, nor a click on
    // them, may take the keyboard focus.
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    setBroughtToFrontOnMouseClick(false);
    juce::Path cross;
    cross.addLineSegment({0.0f, 0.0f, 10.0f, 10.0f}, 2.0f);
    cross.addLineSegment({0.0f, 10.0f, 10.0f, 0.0f}, 2.0f);
    closeButton.setShape(cross, true, true, false);
    closeButton.setTooltip(juce::translate("Done"));
    closeButton.setWantsKeyboardFocus(false);
    closeButton.addListener(this);
    // Called on Component by name because ResizableWindow expects children inside its content
    // component; the button sits outside that, in the bottom border.
    Component::addAndMakeVisible(closeButton);
    editor->addListener(this);
    watcher = std::make_unique<EditorWatcher>(editor, *this);
    spaceAccepts = preferences_getchar("autocompletionspace") != 0;
    winnersInitialize();
}

AutoCompletionComponent::~AutoCompletionComponent()
{
    // Also releases the argument and attribute arrays, which are plain pointers that no member
    // destructor would free.
    closeList();
    editor->removeListener(this);
}

void AutoCompletionComponent::tryToComplete(bool force)
{
    const juce::String text = editor->getText();
    if (text.isEmpty()) {
        closeList();
        return;
    }
    const juce::String utf8 = text; // keeps the bytes the answer points into
    const char *start = nullptr;
    // The provider works on UTF-8 bytes while the editor counts characters: with the caret after
    // "é" the editor says 1 and the provider needs 2.
    const t_ptr_int caret = t_ptr_int(text.substring(0, editor->getCaretPosition()).getNumBytesAsUTF8());
    static t_symbol *const tokenmode = gensym("tokenmode");
    const int old = tokenMode;
    tokenMode = int(t_ptr_int(object_method(provider, tokenmode, const_cast<char *>(utf8.toRawUTF8()),
                                            reinterpret_cast<void *>(caret), &start)));
    // start points into the bytes of utf8, so the token is copied out while that string is alive.
    // If the provider leaves start null, the whole text is the token.
    juce::String token = start ? juce::String::fromUTF8(start) : text;
    const bool changed = tokenMode != old;
    if (changed) {
        // On leaving the name for arguments or attributes after a name that differed from the
        // typed text was filled in, the caret goes to the end and the whole text becomes the
        // token.
        if (old == 0 && nameDiffers) {
            editor->moveCaretToEnd();
            token = editor->getText();
        }
        // The old description is blanked before the area is shown or hidden, because
        // setDescriptionText ignores a hidden area.
        deselectAll();
        setDescription("");
        if (content)
            content->showDescriptionArea(tokenMode != 0);
    }
    if (token.isEmpty()) {
        closeList();
        return;
    }
    if (tokenMode == 0) {
        nameCompletion(token);
        // Only a forced completion writes into the editor; otherwise the list is refreshed and the
        // text is left alone.
        if (force) {
            if (!autofill(token))
                nameDiffers = false;
            else if (list)
                list->selectRow(0);
        }
    } else if (tokenMode == 1) {
        argumentCompletion(token, changed);
    } else {
        attributeCompletion(token, changed);
    }
}

AutoCompletionComponent::Query AutoCompletionComponent::query(const juce::String &word, long mode)
{
    static t_symbol *const autocompletion_query = gensym("autocompletion_query");
    long count = 0;
    t_symbol **names = nullptr, **kinds = nullptr;
    struct hashtab *history = nullptr;
    object_method(provider, autocompletion_query, const_cast<char *>(word.toRawUTF8()),
                  reinterpret_cast<void *>(t_ptr_int(mode)), &count, &names, &kinds, &history);
    Query q;
    if (names && kinds && count > 0) {
        // Sorted before the copy, so index 0 of the result is the best name, which autofill relies
        // on.
        applyNameSort(word, names, kinds, count, history);
        q.names.assign(names, names + count);
        q.kinds.assign(kinds, kinds + count);
    }
    // The arrays and the history table belong to the caller once the provider has answered, so
    // they are released even when nothing was found. The symbols they point to aren't freed, and
    // the returned query keeps using them.
    if (names)
        sysmem_freeptr(names);
    if (kinds)
        sysmem_freeptr(kinds);
    if (history)
        object_free(history);
    return q;
}

void AutoCompletionComponent::nameCompletion(const juce::String &token)
{
    const juce::String word = first_word(token);
    textCompletion = query(word, 0);
    // The second query's mode depends on the word's length: "cy" asks with 1, "cyc" with 2. The
    // list stays open if either query found something.
    descriptionsTags = query(word, word.length() <= 2 ? 1 : 2);
    updateList(token, !textCompletion.names.empty() || !descriptionsTags.names.empty());
}

/* Fills the best name in, its added characters selected; true when there
   was a best name (row 0). */
bool AutoCompletionComponent::autofill(const juce::String &token)
{
    if (textCompletion.names.empty())
        return false;
    const juce::String best = juce::String::fromUTF8(textCompletion.names[0]->s_name);
    // With "cyc" typed, the caret at 3 and "cycle~" as best name, added is 6 - 3 = 3 and
    // characters 3 to 6 get selected, so the next key typed replaces them. With nothing to add the
    // text stays as it is and the result is still true.
    const int added = best.length() - first_word(token).length();
    if (added > 0) {
        const int caret = replaceName(best);
        if (caret >= 0) {
            editor->setHighlightedRegion({caret, caret + added});
            autofilled = true;
        }
    }
    return true;
}

/* Puts a name in place of the first word; the old caret, or -1 when the
   text stayed as it was. */
int AutoCompletionComponent::replaceName(const juce::String &name)
{
    static t_symbol *const replacenametext = gensym("replacenametext");
    const juce::Range<int> selection = editor->getHighlightedRegion();
    const juce::String text = editor->getText();
    // Compares the text, ignoring case, with as many characters of the name as the first word has:
    // "cyc" against "cycle~" gives false, "osc" gives true. tryToComplete reads the answer when
    // the mode leaves the name.
    nameDiffers = !text.equalsIgnoreCase(name.substring(0, first_word(text.trimStart()).length()));
    char *made = nullptr;
    long start = 0, end = 0;
    const juce::String utf8Name = name, utf8Text = text;
    object_method(provider, replacenametext, const_cast<char *>(utf8Name.toRawUTF8()),
                  const_cast<char *>(utf8Text.toRawUTF8()),
                  reinterpret_cast<void *>(t_ptr_int(editor->getCaretPosition())), &made, &start, &end);
    int result = -1;
    if (made) {
        const juce::String now = juce::String::fromUTF8(made);
        // end counts bytes, so the part before it is decoded and measured in characters: "é~" with
        // an end of 3 gives 2. The clamp matters because fromUTF8 takes a negative size to mean
        // the whole string.
        const int endIndex = juce::String::fromUTF8(made, int(juce::jmax(0L, end))).length();
        if (now != text) {
            replacing = true;
            // Read before the text is replaced, since autofill needs the caret as it was while
            // typing.
            result = editor->getCaretPosition();
            setEditorText(now);
        }
        // Selects from the old selection start to the end of the name; jmax keeps the range from
        // running backwards. autofill narrows this to the added characters.
        editor->setHighlightedRegion({selection.getStart(), juce::jmax(selection.getStart(), endIndex)});
        sysmem_freeptr(made);
    }
    return result;
}

void AutoCompletionComponent::setEditorText(const juce::String &text)
{
    ++editor->nesting; // typed straight in, not fed through the key rules
#if VYL_JUCE_PATCHED
    editor->setTextSynchronous(text);
#else
    editor->setText(text, true);
#endif
    --editor->nesting;
}

void AutoCompletionComponent::fetchInfo(t_symbol *name)
{
    // Symbols are unique, so comparing pointers is enough, and typing on behind the same name
    // doesn't ask the provider again. closeList resets infoName, so the next call after it does
    // ask.
    if (name == infoName)
        return;
    freeInfo();
    static t_symbol *const getargumentinfo = gensym("getargumentinfo");
    static t_symbol *const getattributeinfo = gensym("getattributeinfo");
    object_method(provider, getargumentinfo, name, &argumentCount, &arguments);
    object_method(provider, getattributeinfo, name, &attributeCount, &attributes);
    // A count without its array is set to 0, because the loops over the attributes trust the count
    // alone.
    if (!arguments)
        argumentCount = 0;
    if (!attributes)
        attributeCount = 0;
    // marked has one entry per attribute and markedCount is the number of true ones; whatever
    // changes one must change the other.
    marked.assign(size_t(attributeCount), true);
    markedCount = attributeCount;
    infoName = name;
    hasInfo = argumentCount != 0 || attributeCount != 0;
}

void AutoCompletionComponent::freeInfo()
{
    if (arguments)
        sysmem_freeptr(arguments);
    if (attributes)
        sysmem_freeptr(attributes);
    // Everything is reset so that a second call, as from closeList in the destructor, finds
    // nothing left to free.
    arguments = nullptr;
    attributes = nullptr;
    argumentCount = attributeCount = markedCount = 0;
    marked.clear();
    infoName = nullptr;
    hasInfo = false;
}

void AutoCompletionComponent::argumentCompletion(const juce::String &token, bool modeChanged)
{
    fetchInfo(gensym(first_word(token).toRawUTF8()));
    attributePrefix.clear();
    // The marks are set again even if the info was already there, since attributeCompletion may
    // have narrowed them for the same name.
    marked.assign(size_t(attributeCount), true);
    markedCount = attributeCount;
    // Sections are opened and closed only when the mode changes, so one toggled since then keeps
    // its state while typing goes on.
    if (modeChanged) {
        sectionOpen[ARGUMENTS] = true;
        sectionOpen[ATTRIBUTES] = false;
    }
    updateList(token, hasInfo);
}

void AutoCompletionComponent::attributeCompletion(const juce::String &token, bool modeChanged)
{
    fetchInfo(gensym(first_word(token).toRawUTF8()));
    // "cycle~ 440 @fre 3" gives "fre": the text after the last "@", up to the next space. A bare
    // "@" gives an empty prefix, which every attribute name starts with, so all are marked.
    attributePrefix = first_word(token.fromLastOccurrenceOf("@", false, false));
    markedCount = 0;
    for (long k = 0; k < attributeCount; ++k) {
        marked[size_t(k)] = juce::String::fromUTF8(attributes[k].name->s_name).startsWithIgnoreCase(attributePrefix);
        markedCount += marked[size_t(k)];
    }
    // With a single attribute left its description is shown without waiting for a selection; the
    // count of 1 also guarantees that markedAttribute(0) isn't null.
    if (markedCount == 1)
        setDescription(markedAttribute(0)->description);
    if (modeChanged) {
        sectionOpen[ARGUMENTS] = false;
        sectionOpen[ATTRIBUTES] = true;
    }
    updateList(token, hasInfo);
}

const t_jnewobj_attribute *AutoCompletionComponent::markedAttribute(int index) const
{
    for (long k = 0; k < attributeCount; ++k)
        if (marked[size_t(k)] && index-- == 0)
            return &attributes[k];
    return nullptr;
}

void AutoCompletionComponent::updateList(const juce::String &token, bool shown)
{
    if (!shown) {
        closeList();
        return;
    }
    // Must come first: after closeList there is no list, and the lines below use it unchecked.
    showList();
    currentText = token;
    list->updateContent();
    list->repaint();
    if (tokenMode != 0)
        list->scrollToSectionHeader(getSectionAtIndex(0));
    // At least 7 and at most 10 rows: 3 rows give 140 pixels, 8 give 160, 25 give 200. Used with a
    // width of 350 only while no size is remembered.
    const int height = juce::jlimit(7, 10, list->getNumRows()) * k_rowHeight;
    const juce::Rectangle<int> size = rememberedSize.isEmpty() ? juce::Rectangle<int>(350, height) : rememberedSize;
    // Tells resized that this change of size comes from here, so it isn't stored as one the user
    // chose; the old value returns at the end of the function.
    const juce::ScopedValueSetter<bool> own(sizingItself, true);
    setContentComponentSize(size.getWidth(), size.getHeight());
}

void AutoCompletionComponent::showList()
{
    if (!list) {
        list = std::make_unique<HierarchicalListBox>(juce::String(), this);
        list->setOpaque(false);
        list->setColour(juce::ListBox::backgroundColourId, named("inspector_background"));
        list->setWantsKeyboardFocus(false);
        list->getViewport()->setScrollBarsShown(true, false);
        content = std::make_unique<AutoCompletionContentComp>(list.get());
        content->showDescriptionArea(false);
        // Non-owned because the unique_ptr keeps the ownership; the window must let go of the
        // content before closeList resets it.
        setContentNonOwned(content.get(), false);
    }
    if (isOnDesktop())
        return;
    if (host->getHostComponent().isShowing() && editor->isShowing()) {
        // The position is set before the window goes on the desktop, so it doesn't appear
        // elsewhere first.
        place();
        addToDesktop(getDesktopWindowStyleFlags());
        setAlwaysOnTop(true);
    }
    setVisible(true);
}

void AutoCompletionComponent::place()
{
    editorHeight = editor->getHeight();
    // Just below the editor: with its top at 300 on screen, a height of 22 and a margin of 4, the
    // window starts at 326.
    setTopLeftPosition(editor->getScreenPosition().translated(0, editorHeight + bottomMargin));
}

void AutoCompletionComponent::closeList()
{
    freeInfo();
    // The content goes before the list, as it holds a plain pointer to the list and has it as a
    // child; the window is made to drop the content first.
    if (content) {
        clearContentComponent();
        content.reset();
    }
    list.reset();
    if (isOnDesktop())
        removeFromDesktop();
    setVisible(false);
}

void AutoCompletionComponent::setDescription(const char *text)
{
    if (content)
        content->setDescriptionText(text);
}

juce::String AutoCompletionComponent::getDescription() const
{
    return content ? content->getDescriptionText() : juce::String();
}

HypertextComponent *AutoCompletionComponent::getDescriptionView() const
{
    return content ? content->getDescriptionView() : nullptr;
}

juce::Rectangle<int> AutoCompletionComponent::getContentSize() const
{
    return content ? juce::Rectangle<int>(content->getWidth(), content->getHeight()) : juce::Rectangle<int>();
}

void AutoCompletionComponent::buttonClicked(juce::Button *)
{
    closeList();
}

juce::Colour AutoCompletionComponent::getSectionItemTextColour(void *, int, bool)
{
    return named("toolbar_enabled_off");
}

/* Stripes by the row's place in the whole list. */
juce::Colour AutoCompletionComponent::getSectionItemBackgroundColour(void *section, int row, bool selected)
{
    if (selected)
        return named("inspector_selectedrow");
    int flat = 0;
    list->sectionAndRowToRow(section, row, flat);
    return named(flat % 2 ? "inspector_background" : "refbar_stripe2");
}

bool AutoCompletionComponent::paintSectionHeader(void *section, juce::Graphics &g, int width, int height, bool)
{
    g.fillAll(named("inspector_header_background"));
    g.setColour(named("inspector_headerline"));
    g.fillRect(0, 0, width, 1);
    // Under another look and feel the header is drawn without its triangle.
    if (auto *look = dynamic_cast<VylLookAndFeel *>(&getLookAndFeel()))
        look->drawDisclosureTriangle(g, named("vylwindow_posttext"), width, height, isSectionOpen(section), false);
    g.setColour(named("vylwindow_posttext"));
    // The text starts at 23, to the right of the triangle, and ends 5 pixels before the edge.
    g.drawText(headerName(sectionOf(section)), 23, 0, width - 28, height, juce::Justification::centredLeft, true);
    return true;
}

juce::BorderSize<int> AutoCompletionComponent::getBorderThickness()
{
    return juce::BorderSize<int>(0, 0, k_bottomBorder, 0);
}

/* A temporary window that ignores keys, in every peer the toolkit makes for
   it (it makes a new one when its look changes or it is kept on top): a
   peer without these flags takes the keyboard from the editor. */
int AutoCompletionComponent::getDesktopWindowStyleFlags() const
{
    return (juce::ResizableWindow::getDesktopWindowStyleFlags() & ~juce::ComponentPeer::windowHasTitleBar) |
           juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresKeyPresses;
}

void AutoCompletionComponent::resized()
{
    // The base class lays out the content first, so the sizes read below are the new ones.
    juce::ResizableWindow::resized();
    // Only a size the user gave is kept for later windows.
    if (!sizingItself && isShowing() && content && content->getWidth() > 0 && content->getHeight() > 0 &&
        isOnDesktop())
        rememberedSize = {content->getWidth(), content->getHeight()};
    // Inside the bottom border: at a height of 200 the content ends at 180 and the button covers
    // 185 to 197.
    closeButton.setBounds(7, getHeight() - 15, 12, 12);
}

void AutoCompletionComponent::paint(juce::Graphics &g)
{
    // The window is set opaque, so it has to fill its whole area itself, including the border
    // strip the content doesn't cover.
    g.fillAll(named("toolbar_background_active"));
}

} // namespace vyl::editor
