/*
 * The Fonts panel's component, its lists, slider and colours.
 */
#include "font_panel_component.h"

#include <map>

#include "vyl/internal/jcolor.h"
#include "vyl/internal/jfont_juce.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/attr_args.h"
#include "vyl/jpatcher.h"
#include "vyl/symbol.h"

namespace vyl::editor {

namespace {

// Rows are matched as text against what size_text returns, so a whole size must be written without
// a decimal part: "12", not "12.0".
const char *const kSizes[] = {"9", "10", "11", "12", "13", "14", "18", "24", "36", "48", "64", "72", "96", "144", "288"};

juce::Colour interface_colour(const char *name)
{
    // Both start as opaque black so that they hold a defined colour whatever the lookup does. Only
    // the first is used.
    t_jrgba on{0, 0, 0, 1}, off{0, 0, 0, 1};
    jcolor_getcolor(gensym(name), &on, &off);
    return juce_color_from_jrgba(&on);
}

// The height of 12 is only there to build the Font; callers want the typeface. The result can be
// null, and callers test for that.
juce::Typeface::Ptr typeface_of(const juce::String &family, const juce::String &style)
{
    return juce::Typeface::createSystemTypefaceFor(juce::Font(family, style, 12.0f));
}

/* Each string shown by the name its typeface gives it, worked out once. */
StringArrayListBoxModel::Translator localized(const juce::StringArray &strings,
                                              const std::function<juce::String(const juce::String &)> &name)
{
    // Held by a shared pointer so that copies of the returned function use one table. Building it
    // here means that typefaces are created when the rows are set, not each time a row is painted.
    auto names = std::make_shared<std::map<juce::String, juce::String>>();
    for (const auto &s : strings)
        (*names)[s] = name(s);
    return [names](const juce::String &s) {
        const auto found = names->find(s);
        // A string that is not in the table is shown as it is.
        return found == names->end() ? s : found->second;
    };
}

juce::String size_text(float size)
{
    // Written this way round so that NaN also gives an empty text, along with zero and negative
    // sizes.
    if (!(size > 0))
        return {};
    // 12 becomes "12.0" and then "12"; 12.5 stays "12.5".
    juce::String text = juce::String::formatted("%.1f", size);
    return text.endsWith(".0") ? text.dropLastCharacters(2) : text;
}

// Sets one attribute of the application object: a symbol if name is given, otherwise the number in
// size. Without an application object nothing happens.
void set_application(const char *attribute, t_symbol *name, double size)
{
    t_object *app = gensym("vyl")->s_thing;
    if (!app)
        return;
    if (name)
        object_attr_setsym(app, gensym(attribute), name);
    else
        object_attr_setfloat(app, gensym(attribute), size);
}

} // namespace

/* ---- Colours ---- */

FontPanelColorProvider *FontPanelColorProvider::instance = nullptr;

// Created at first use. As a DeletedAtShutdown object it is deleted by the toolkit at exit, not by
// its users.
FontPanelColorProvider &FontPanelColorProvider::getInstance()
{
    if (!instance)
        instance = new FontPanelColorProvider();
    return *instance;
}

FontPanelColorProvider::FontPanelColorProvider()
{
    initColors();
}

FontPanelColorProvider::~FontPanelColorProvider()
{
    // Leaves no pointer to the deleted object behind.
    if (instance == this)
        instance = nullptr;
}

// Only the provider's own copies are renewed here. Components that have already taken colours from
// it must be given them again, as notifyColorThemeChanged does.
void FontPanelColorProvider::initColors()
{
    background = interface_colour("toolbar_background_active");
    labelBackground = interface_colour("refbar_stripe2");
    text = interface_colour("vylwindow_posttext");
    highlight = interface_colour("inspector_selectedrow");
}

/* ---- The lists' model ---- */

StringArrayListBoxModel::StringArrayListBoxModel(juce::ListBox &l, juce::StringArray s, juce::Font font,
                                                 Translator t)
    : list(l), strings(std::move(s)), translator(std::move(t)), rowFont(std::move(font))
{
    // Done last, when the members are ready, because the list asks its new model for the number of
    // rows.
    list.setModel(this);
}

StringArrayListBoxModel::~StringArrayListBoxModel()
{
    // The list keeps a plain pointer to its model, so it is detached here, unless another model
    // has taken over.
    if (list.getModel() == this)
        list.setModel(nullptr);
}

void StringArrayListBoxModel::paintListBoxItem(int row, juce::Graphics &g, int width, int height, bool selected)
{
    auto &colours = FontPanelColorProvider::getInstance();
    if (selected)
        g.fillAll(colours.highlight);
    g.setFont(rowFont);
    g.setColour(colours.text);
    // The translator affects only the drawn text; selection and listeners work with the
    // untranslated string.
    g.drawText(translator(strings[row]), 4, 0, width, height, juce::Justification::centredLeft, true);
}

void StringArrayListBoxModel::selectedRowsChanged(int lastRow)
{
    // Set while the program itself changes rows or selection, so that listeners hear only the
    // person's choices.
    if (selecting)
        return;
    const juce::String row = lastRow >= 0 && lastRow < strings.size() ? strings[lastRow] : juce::String();
    listeners.call([&](Listener &l) { l.onIemSelected(*this, row); });
}

void StringArrayListBoxModel::setStrings(juce::StringArray s, Translator t)
{
    // The old value is put back at the end rather than false, so that a nested call does not
    // switch reporting on too early.
    const bool was = selecting;
    selecting = true;
    strings = std::move(s);
    translator = std::move(t);
    // The new strings must be in place by now, as the list asks for the row count. A shorter list
    // can drop the selected row, which reports a selection change that must stay silent.
    list.updateContent();
    selecting = was;
}

// Selects the row that equals s exactly, case included. If there is none, the list is left with no
// selection.
void StringArrayListBoxModel::selectRowWithString(const juce::String &s)
{
    const bool was = selecting;
    selecting = true;
    list.deselectAllRows();
    const int row = strings.indexOf(s);
    if (row >= 0)
        list.selectRow(row);
    selecting = was;
}

// Finds the row for typed text, searching from the selected row and wrapping round at the end.
// Returns -1 only for an empty list; if no other row matches, the start row is returned.
int StringArrayListBoxModel::findNextRowClosestToString(juce::String prefix) const
{
    if (strings.isEmpty())
        return -1;
    const int selected = list.getLastRowSelected();
    const int start = selected >= 0 ? selected : 0;
    // One letter, or the same letter typed again, steps through the rows that begin with it. With
    // Arial, Avenir and Bodoni and Arial selected, "a" goes to Avenir, and "aa" from there wraps
    // back to Arial. A longer text such as "av" stays on the current row while that still matches.
    const bool repeated = prefix.isNotEmpty() && prefix.containsOnly(prefix.substring(0, 1));
    if (repeated)
        prefix = prefix.substring(0, 1);
    else if (strings[start].startsWithIgnoreCase(prefix))
        return start;
    for (int i = (start + 1) % strings.size(); i != start; i = (i + 1) % strings.size())
        if (strings[i].startsWithIgnoreCase(prefix))
            return i;
    return start;
}

/* ---- The lists ---- */

bool FontPanelListBox::keyPressed(const juce::KeyPress &key)
{
    const juce::Time now = juce::Time::getCurrentTime();
    // A pause of more than a second starts a new search text; quicker keys add to the old one.
    if ((now - previousKey).inMilliseconds() > 1000)
        prefix.clear();
    previousKey = now;
    const juce::juce_wchar c = key.getTextCharacter();
    auto *model = dynamic_cast<StringArrayListBoxModel *>(getModel());
    // Only printable characters without Command or Ctrl count as typing. Arrows and shortcuts go
    // on to the normal list handling.
    if (c >= ' ' && !key.getModifiers().isCommandDown() && !key.getModifiers().isCtrlDown() && model) {
        prefix += juce::String::charToString(c);
        const int row = model->findNextRowClosestToString(prefix);
        // Selected without the model's selecting flag, so listeners treat it as a choice by the
        // person.
        if (row >= 0)
            selectRow(row);
        return true;
    }
    return juce::ListBox::keyPressed(key);
}

void FontPanelListBox::focusGained(FocusChangeType)
{
    // The outline serves as the focus ring; focusLost paints it in the background colour again to
    // hide it.
    setColour(juce::ListBox::outlineColourId, FontPanelColorProvider::getInstance().highlight);
    repaint();
}

void FontPanelListBox::focusLost(FocusChangeType)
{
    setColour(juce::ListBox::outlineColourId, FontPanelColorProvider::getInstance().background);
    repaint();
}

void FontPanelListBox::initColors()
{
    auto &colours = FontPanelColorProvider::getInstance();
    setColour(juce::ListBox::backgroundColourId, colours.background);
    setColour(juce::ListBox::outlineColourId, colours.background);
    setOutlineThickness(2);
}

/* ---- The slider ---- */

FontPanelSlider::FontPanelSlider()
{
    setSliderStyle(juce::Slider::LinearVertical);
    setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    // The size list goes up to 288, beyond this range. For such a size the slider rests at 100
    // while the panel's currentSize keeps the real value.
    setRange(1, 100, 1);
    // The arrow keys and the focus ring in paint both depend on the slider getting keyboard focus.
    setWantsKeyboardFocus(true);
    setMouseClickGrabsKeyboardFocus(true);
}

void FontPanelSlider::paint(juce::Graphics &g)
{
    juce::Slider::paint(g);
    auto &colours = FontPanelColorProvider::getInstance();
    g.setColour(hasKeyboardFocus(false) ? colours.highlight : colours.background);
    g.drawRect(getLocalBounds(), 2);
}

bool FontPanelSlider::keyPressed(const juce::KeyPress &key)
{
    const int v = static_cast<int>(getValue());
    if (key.getKeyCode() == juce::KeyPress::downKey) {
        // Stops at 1, the lowest size. The notification is asynchronous, so sliderValueChanged
        // runs after this key has been handled.
        if (v >= 2)
            setValue(v - 1, juce::sendNotificationAsync);
        return false;
    }
    if (key.getKeyCode() == juce::KeyPress::upKey) {
        if (v <= 243)
            setValue(v + 1, juce::sendNotificationAsync);
        return true;
    }
    return false;
}

/* ---- The panel ---- */

FontPanelComponent::FontPanelComponent()
    : panelFont(juce::String::fromUTF8(systemfontname()->s_name), 14.0f, juce::Font::plain)
{
    // Must run first: the family model below is built from allFamilies.
    populateTypefaceNamesArrays();
    familyModel = std::make_unique<StringArrayListBoxModel>(
        familyList, allFamilies, panelFont, localized(allFamilies, [](const juce::String &family) {
            const auto t = typeface_of(family, "Regular");
            return t ? vyl::graphics::localized_font_family(*t) : family;
        }));
    // Starts empty; handleFontChange fills it once a family is known.
    typefaceModel = std::make_unique<StringArrayListBoxModel>(typefaceList, juce::StringArray(), panelFont,
                                                              StringArrayListBoxModel::NullTranslator);
    sizeModel = std::make_unique<StringArrayListBoxModel>(
        sizeList, juce::StringArray(kSizes, juce::numElementsInArray(kSizes)), panelFont,
        StringArrayListBoxModel::NullTranslator);
    for (auto *model : {familyModel.get(), typefaceModel.get(), sizeModel.get()})
        model->addListener(this);
    for (auto *title : {&familyTitle, &typefaceTitle, &sizeTitle})
        title->setFont(panelFont.boldened());
    initColors();
    sizeEditor.setFont(panelFont);
    // A single click starts editing, and losing focus keeps the typed text instead of discarding
    // it.
    sizeEditor.setEditable(true, false, false);
    sizeEditor.setJustificationType(juce::Justification::centred);
    sizeEditor.setLookAndFeel(&FontPanelColorProvider::getInstance().lookAndFeel);
    sizeEditor.addListener(this);
    slider.setLookAndFeel(&FontPanelColorProvider::getInstance().lookAndFeel);
    slider.addListener(this);
    for (juce::Component *c : std::initializer_list<juce::Component *>{&familyTitle, &familyList, &typefaceTitle,
                                                                      &typefaceList, &sizeTitle, &sizeEditor,
                                                                      &sizeList, &slider})
        addAndMakeVisible(c);
    // The negative value is a share: the family column prefers half the width, within 100 to 2000
    // pixels. The other two columns have preferred widths in pixels.
    layout.setItemLayout(0, 100, 2000, -0.5);
    layout.setItemLayout(1, 50, 150, 150);
    layout.setItemLayout(2, 40, 100, 100);
    // Setting the bounds calls resized, so the layout and the child components must be ready by
    // now.
    setBounds(0, 0, 400, 300);
}

FontPanelComponent::~FontPanelComponent()
{
    // The models go before the lists they drive, declared after them.
    familyModel.reset();
    typefaceModel.reset();
    sizeModel.reset();
    // The look and feel belongs to the colour provider, so these components let go of it before
    // they are destroyed.
    sizeEditor.setLookAndFeel(nullptr);
    slider.setLookAndFeel(nullptr);
}

// Loads one typeface per family to test its width, which is why it is done once, in the
// constructor. Families without a Regular typeface object are left out of the fixed width list.
void FontPanelComponent::populateTypefaceNamesArrays()
{
    allFamilies = juce::Font::findAllTypefaceNames();
    for (const auto &family : allFamilies)
        if (const auto t = typeface_of(family, "Regular"); t && vyl::graphics::is_fixed_width(*t))
            fixedWidthFamilies.add(family);
}

// Gives the families now listed, which are only the fixed width ones while that filter is on.
const juce::StringArray &FontPanelComponent::getFamilies() const
{
    return familyModel->getStrings();
}

void FontPanelComponent::initColors()
{
    auto &colours = FontPanelColorProvider::getInstance();
    for (auto *title : {&familyTitle, &typefaceTitle, &sizeTitle}) {
        title->setColour(juce::Label::textColourId, colours.text);
        title->setColour(juce::Label::backgroundColourId, colours.labelBackground);
    }
    sizeEditor.setColour(juce::Label::textColourId, colours.text);
    sizeEditor.setColour(juce::Label::textWhenEditingColourId, colours.text);
    sizeEditor.setColour(juce::Label::backgroundColourId, colours.labelBackground);
    for (auto *list : {&familyList, &typefaceList, &sizeList})
        list->initColors();
}

void FontPanelComponent::notifyColorThemeChanged()
{
    // The provider must read the new table before the labels and lists copy from it.
    FontPanelColorProvider::getInstance().initColors();
    initColors();
    repaint();
}

void FontPanelComponent::paint(juce::Graphics &g)
{
    g.fillAll(FontPanelColorProvider::getInstance().background);
}

void FontPanelComponent::resized()
{
    juce::Component *columns[] = {&familyList, &typefaceList, &sizeList};
    // Places the three lists side by side below a strip of 26 pixels for the titles, each at full
    // height.
    layout.layOutComponents(columns, 3, 0, 26, getWidth(), juce::jmax(0, getHeight() - 26), false, true);
    const std::pair<juce::Label *, juce::Component *> titles[] = {
        {&familyTitle, &familyList}, {&typefaceTitle, &typefaceList}, {&sizeTitle, &sizeList}};
    for (const auto &[title, list] : titles)
        title->setBounds(list->getX() + 4, 0, list->getWidth(), 26);
    // The layout gave the whole size column to sizeList; it is now divided between editor, slider
    // and list. The titles are placed before this, so the size title spans the full column. At a
    // panel height of 300 the column has 274 pixels: 26 for the editor, then 248, of which the
    // slider uses 228 after its margins. The limits keep sizes from going negative in a tiny
    // panel.
    juce::Rectangle<int> column = sizeList.getBounds();
    sizeEditor.setBounds(column.removeFromTop(juce::jmin(26, column.getHeight())));
    const juce::Rectangle<int> sliderArea = column.removeFromRight(juce::jmin(40, column.getWidth()));
    slider.setBounds(sliderArea.getX() + 10, sliderArea.getY() + 10, juce::jmax(0, sliderArea.getWidth() - 20),
                     juce::jmax(0, sliderArea.getHeight() - 20));
    sizeList.setBounds(column);
}

void FontPanelComponent::setSelection(juce::String family, juce::String style, float size, bool fixedWidth)
{
    // The filter comes first so that the family is looked up in the right rows. The false below
    // keeps this from writing to the application object.
    setFixedWidthOnly(fixedWidth);
    handleFontChange(std::move(family), std::move(style), size, false);
}

void FontPanelComponent::setFixedWidthOnly(bool only)
{
    if (only == fixedWidthOnly)
        return;
    fixedWidthOnly = only;
    familyModel->setStrings(only ? fixedWidthFamilies : allFamilies, StringArrayListBoxModel::NullTranslator);
    // Row numbers mean something else after the switch, so the family is found again by name. If
    // the filter hides it, no row is selected but currentFamily stays.
    familyModel->selectRowWithString(currentFamily);
}

// Every change of font comes through here, from setSelection, the lists, the slider and the size
// editor. Each part of the display is renewed only if its value differs; then, if notify is set,
// the result goes to the application object.
void FontPanelComponent::handleFontChange(juce::String family, juce::String style, float size, bool notify)
{
    if (family != currentFamily) {
        const juce::StringArray styles = juce::Font::findAllTypefaceStyles(family);
        typefaceModel->setStrings(styles, localized(styles, [family](const juce::String &s) {
                                      const auto t = typeface_of(family, s);
                                      return t ? vyl::graphics::localized_font_style(*t) : s;
                                  }));
        familyModel->selectRowWithString(family);
        // Needed even if the style is unchanged, because the rows are new: going from one family's
        // Bold to another's would skip the block below.
        typefaceModel->selectRowWithString(style);
        currentFamily = family;
    }
    if (style != currentStyle) {
        currentStyle = style;
        typefaceModel->selectRowWithString(style);
    }
    if (size != currentSize) {
        // Silent, or the slider would report its own rounded and limited value back as a new size:
        // 12.5 would return as 13.
        slider.setValue(size, juce::dontSendNotification);
        const juce::String text = size_text(size);
        sizeEditor.setText(text, juce::dontSendNotification);
        // A size without a row, such as 15, clears the list's selection.
        sizeModel->selectRowWithString(text);
        currentSize = size;
    }
    if (!notify)
        return;
    if (currentFamily.isNotEmpty()) {
        juce::String name = currentFamily;
        // "Arial" with "Bold" is written as "Arial Bold", while Regular or an empty style leaves
        // just "Arial".
        if (!currentStyle.equalsIgnoreCase("Regular") && currentStyle.isNotEmpty())
            name << " " << currentStyle;
        set_application("fontpanelfontname", gensym(name.toRawUTF8()), 0);
    }
    // A size of 0 means none is known, so none is written.
    if (currentSize > 0)
        set_application("fontpanelfontsize", nullptr, currentSize);
}

void FontPanelComponent::onIemSelected(StringArrayListBoxModel &model, juce::String row)
{
    // The model's address tells which list was used; the other two values are passed on as they
    // are.
    if (&model == familyModel.get())
        handleFontChange(row, currentStyle, currentSize, true);
    else if (&model == typefaceModel.get())
        handleFontChange(currentFamily, row, currentSize, true);
    else
        handleFontChange(currentFamily, currentStyle, row.getFloatValue(), true);
}

void FontPanelComponent::sliderValueChanged(juce::Slider *)
{
    const float value = static_cast<float>(slider.getValue());
    // Drops a notification for a size that is already current.
    if (value != currentSize)
        handleFontChange(currentFamily, currentStyle, value, true);
}

// The label creates a new text editor for each edit, so the colours have to be set every time one
// appears.
void FontPanelComponent::editorShown(juce::Label *, juce::TextEditor &editor)
{
    auto &colours = FontPanelColorProvider::getInstance();
    editor.setColour(juce::TextEditor::highlightColourId, colours.highlight);
    editor.setColour(juce::TextEditor::highlightedTextColourId, colours.text);
    editor.setColour(juce::CaretComponent::caretColourId, colours.text);
    editor.setColour(juce::TextEditor::focusedOutlineColourId, colours.highlight);
    editor.setJustification(juce::Justification::centred);
}

void FontPanelComponent::labelTextChanged(juce::Label *)
{
    // Text that does not start with a number reads as 0, and handleFontChange then writes no size.
    handleFontChange(currentFamily, currentStyle, sizeEditor.getText().getFloatValue(), true);
}

} // namespace vyl::editor
