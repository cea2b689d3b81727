/*
 * The Fonts panel on the toolkit: three lists (family, typeface style,
 * size) with a size editor and a vertical size slider.  It shows a font
 * without writing anything back; a pick in it sets the application
 * object's "fontpanelfontname" and "fontpanelfontsize", which the font
 * panel object applies to its targets.
 */
#ifndef VYL_EDITOR_FONT_PANEL_COMPONENT_H
#define VYL_EDITOR_FONT_PANEL_COMPONENT_H

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace vyl::editor {

/* The panel's colours, read from the interface colour table. */
class FontPanelColorProvider : public juce::DeletedAtShutdown {
public:
    static FontPanelColorProvider &getInstance();
    ~FontPanelColorProvider() override;
    void initColors();

    juce::LookAndFeel_V4 lookAndFeel;
    juce::Colour background, labelBackground, text, highlight;

private:
    FontPanelColorProvider();
    static FontPanelColorProvider *instance;
};

/* A list box model over strings, shown through a translator; listeners
   hear the rows the person chooses, never those the program selects. */
class StringArrayListBoxModel : public juce::ListBoxModel {
public:
    using Translator = std::function<juce::String(const juce::String &)>;
    static juce::String NullTranslator(const juce::String &s) { return s; }

    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onIemSelected(StringArrayListBoxModel &model, juce::String row) = 0;
    };

    StringArrayListBoxModel(juce::ListBox &list, juce::StringArray strings, juce::Font rowFont, Translator translator);
    ~StringArrayListBoxModel() override;

    int getNumRows() override { return strings.size(); }
    void paintListBoxItem(int row, juce::Graphics &g, int width, int height, bool selected) override;
    void selectedRowsChanged(int lastRow) override;

    void setStrings(juce::StringArray strings, Translator translator);
    void selectRowWithString(const juce::String &s);
    int findNextRowClosestToString(juce::String prefix) const;
    const juce::StringArray &getStrings() const { return strings; }
    void addListener(Listener *l) { listeners.add(l); }

private:
    juce::ListBox &list;
    juce::StringArray strings;
    Translator translator;
    juce::ListenerList<Listener> listeners;
    juce::Font rowFont;
    bool selecting = false;
};

/* A list that selects by typing the start of a row's text. */
class FontPanelListBox : public juce::ListBox {
public:
    bool keyPressed(const juce::KeyPress &key) override;
    void focusGained(FocusChangeType) override;
    void focusLost(FocusChangeType) override;
    void initColors();

private:
    juce::Time previousKey;
    juce::String prefix;
};

class FontPanelSlider : public juce::Slider {
public:
    FontPanelSlider();
    void paint(juce::Graphics &g) override;
    bool keyPressed(const juce::KeyPress &key) override;
};

class FontPanelComponent : public juce::Component,
                           public StringArrayListBoxModel::Listener,
                           public juce::Slider::Listener,
                           public juce::Label::Listener {
public:
    FontPanelComponent();
    ~FontPanelComponent() override;

    void paint(juce::Graphics &g) override;
    void resized() override;
    void onIemSelected(StringArrayListBoxModel &model, juce::String row) override;
    void sliderValueChanged(juce::Slider *) override;
    void editorShown(juce::Label *, juce::TextEditor &editor) override;
    void labelTextChanged(juce::Label *) override;

    void setSelection(juce::String family, juce::String style, float size, bool fixedWidthOnly);
    void setFixedWidthOnly(bool only);
    void handleFontChange(juce::String family, juce::String style, float size, bool notify);
    void notifyColorThemeChanged();

    // What it shows, for its tests.
    juce::String getCurrentFamily() const { return currentFamily; }
    juce::String getCurrentStyle() const { return currentStyle; }
    float getCurrentSize() const { return currentSize; }
    juce::String getSizeText() const { return sizeEditor.getText(); }
    FontPanelListBox &getFamilyList() { return familyList; }
    FontPanelListBox &getTypefaceList() { return typefaceList; }
    FontPanelListBox &getSizeList() { return sizeList; }
    FontPanelSlider &getSlider() { return slider; }
    juce::Label &getSizeEditor() { return sizeEditor; }
    const juce::StringArray &getFamilies() const;

private:
    void populateTypefaceNamesArrays();
    void initColors();

    std::unique_ptr<StringArrayListBoxModel> familyModel, typefaceModel, sizeModel;
    bool fixedWidthOnly = false;
    juce::StringArray allFamilies, fixedWidthFamilies;
    juce::StretchableLayoutManager layout;
    juce::Font panelFont;
    juce::Label familyTitle{{}, "Family"};
    FontPanelListBox familyList;
    juce::Label typefaceTitle{{}, "Typeface"};
    FontPanelListBox typefaceList;
    juce::Label sizeTitle{{}, "Size"};
    juce::Label sizeEditor;
    FontPanelListBox sizeList;
    FontPanelSlider slider;
    juce::String currentFamily, currentStyle;
    float currentSize = 0;
};

} // namespace vyl::editor

#endif
