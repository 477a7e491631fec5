/*
 * These tests pin down the panel's look and starting state: position, text, style, font and menu
 * items of its widgets. The main test writes out a table of the expected widgets and checks it in
 * both directions, each row against its widget and then each child of the editor against the
 * table, so a missing, moved or extra widget fails. The other tests go through the widgets by kind
 * and check what the table leaves out. Expected values are mostly literal numbers, so a change to
 * the layout has to be made here as well.
 */
#include <set>

#include "support/EditorRig.h"

namespace ostravel
{

namespace
{
// One row of the expected layout. The widget pointer does not own anything and is good only while
// the editor that was open when the table was built stays open.
struct Placed
{
    juce::String what;
    juce::Component* widget;
    juce::String text; // the button's or label's text; empty for other widgets
    juce::Rectangle<int> bounds;
};

// Text and toggle buttons share the Button base class, so one cast covers both. Sliders, combo
// boxes and the song field fall through to an empty string, which is why their rows carry "" as
// text.
juce::String shownText(juce::Component& widget)
{
    if (auto* button = dynamic_cast<juce::Button*>(&widget))
        return button->getButtonText();
    if (auto* label = dynamic_cast<juce::Label*>(&widget))
        return label->getText();
    return {};
}
} // namespace

// The table is built anew from the current editor on each call, so its pointers belong to that
// editor.
class EditorLayout : public EditorRig
{
protected:
    // Every widget of the panel with its text and bounds, written out from the panel's tables.
    std::vector<Placed> expectedLayout()
    {
        auto& e = *editor;
        namespace A = PanelWidgets;
        // These 30 widgets have places of their own. The rows of like widgets are added below from
        // their spacing. Bounds are x, y, width and height in the editor's coordinates.
        std::vector<Placed> placed{
            {"SAVE KIT", &A::saveKitButton(e), "SAVE KIT", {930, 22, 100, 28}},
            {"OPEN KIT", &A::openKitButton(e), "OPEN KIT", {1040, 22, 110, 28}},
            {"faderModeBox", &A::faderModeBox(e), "", {282, 211, 100, 30}},
            {"padModeBox", &A::padModeBox(e), "", {393, 211, 156, 30}},
            {"outputBox", &A::outputBox(e), "", {560, 211, 116, 30}},
            {"LOAD SAMPLE", &A::loadSampleButton(e), "LOAD SAMPLE", {700, 211, 135, 30}},
            {"DELETE", &A::deleteButton(e), "DELETE", {846, 211, 90, 30}},
            {"COMMIT TRIM", &A::commitTrimButton(e), "COMMIT TRIM", {948, 211, 108, 30}},
            {"REVERSE", &A::reverseButton(e), "REVERSE", {1064, 211, 86, 30}},
            {"masterSlider", &A::masterSlider(e), "", {427, 102, 190, 26}},
            {"tempoSlider", &A::tempoSlider(e), "", {427, 151, 190, 26}},
            {"inputSlider", &A::inputSlider(e), "", {666, 102, 190, 26}},
            {"cutoffSlider", &A::cutoffSlider(e), "", {666, 151, 190, 26}},
            {"resonanceSlider", &A::resonanceSlider(e), "", {907, 102, 110, 26}},
            {"speedSlider", &A::speedSlider(e), "", {1040, 102, 110, 26}},
            {"FILTERS", &A::filtersToggle(e), "FILTERS", {910, 147, 100, 26}},
            {"PAIR ALLOC", &A::pairAllocToggle(e), "PAIR ALLOC", {1016, 147, 130, 26}},
            {"ARM INPUT", &A::armInputButton(e), "ARM INPUT", {830, 353, 146, 30}},
            {"REC INPUT", &A::recInputButton(e), "REC INPUT", {990, 353, 160, 30}},
            {"ALL STOP", &A::allStopButton(e), "ALL STOP", {830, 395, 146, 30}},
            {"HOST", &A::hostToggle(e), "HOST", {998, 397, 90, 24}},
            {"segmentBox", &A::segmentBox(e), "", {30, 711, 100, 28}},
            {"barsBox", &A::barsBox(e), "", {140, 711, 92, 28}},
            {"swingBox", &A::swingBox(e), "", {242, 711, 92, 28}},
            {"barPageBox", &A::barPageBox(e), "", {344, 711, 100, 28}},
            {"CLEAR SEG", &A::clearSegButton(e), "CLEAR SEG", {456, 711, 106, 28}},
            {"SONG", &A::songToggle(e), "SONG", {574, 713, 110, 24}},
            {"REC", &A::recButton(e), "REC", {704, 711, 70, 28}},
            {"RUN / STOP", &A::runStopButton(e), "RUN / STOP", {784, 711, 160, 28}},
            {"songChainEditor", &A::songChainEditor(e), "", {957, 711, 193, 28}},
        };

        // Buttons 50 wide at a pitch of 58, which leaves 8 pixels between them.
        const int bankX[] = {30, 88, 146, 204};
        const char* bankLetters[] = {"A", "B", "C", "D"};
        for (int k = 0; k < 4; ++k)
            placed.push_back({"bank " + juce::String(k),
                              &A::bankButtons(e)[static_cast<size_t>(k)],
                              bankLetters[k],
                              {bankX[k], 211, 50, 30}});

        const char* captions[] = {"START", "END", "LOOP LENGTH", "DECAY s", "TUNE st", "LEVEL"};
        const int labelX[] = {30, 288, 546};
        const int sliderX[] = {108, 366, 624};
        const int rowY[] = {354, 396};
        // The six sliders fill two rows of three: i % 3 is the column and i / 3 the row. TUNE st,
        // i = 4, is in column 1 of row 1, with its label at 288, 396 and its slider at 366, 396,
        // just where the 78 wide label ends.
        for (int i = 0; i < 6; ++i)
        {
            const auto index = static_cast<size_t>(i);
            placed.push_back({"pad slider label " + juce::String(i),
                              &A::padSliderLabels(e)[index],
                              captions[i],
                              {labelX[i % 3], rowY[i / 3], 78, 22}});
            placed.push_back({"pad slider " + juce::String(i),
                              &A::padSliders(e)[index],
                              "",
                              {sliderX[i % 3], rowY[i / 3], 166, 24}});
        }

        // Strips 132 wide at a pitch of 141, so 9 pixels apart; the last one ends at 1149. Fader,
        // name and pad of a strip share its left edge x0, the fader set in by 12.
        const int stripX[] = {30, 171, 312, 453, 594, 735, 876, 1017};
        for (int k = 0; k < 8; ++k)
        {
            const auto index = static_cast<size_t>(k);
            const int x0 = stripX[k];
            placed.push_back(
                {"pad fader " + juce::String(k), &A::padFaders(e)[index], "", {x0 + 12, 458, 112, 145}});
            placed.push_back({"pad name " + juce::String(k),
                              &A::padNameLabels(e)[index],
                              A::padNameLabels(e)[index].getText(), // set by the refresh; checked elsewhere
                              {x0, 608, 132, 22}});
            placed.push_back({"pad " + juce::String(k),
                              &A::padButtons(e)[index],
                              juce::String(k + 1),
                              {x0, 637, 132, 47}});
        }

        // Sixteen buttons 62 wide at a pitch of 70: the first starts at 30 and the last, k = 15,
        // runs from 1080 to 1142.
        for (int k = 0; k < 16; ++k)
            placed.push_back({"step " + juce::String(k),
                              &A::stepButtons(e)[static_cast<size_t>(k)],
                              juce::String(k + 1),
                              {30 + 70 * k, 755, 62, 34}});
        return placed;
    }
};

TEST_F(EditorLayout, EveryWidgetHasItsTextAndBounds)
{
    // Widgets start at x = 30 and end at 1150 at the latest, so a width of 1180 leaves the same
    // margin on both sides.
    EXPECT_EQ(editor->getWidth(), 1180);
    EXPECT_EQ(editor->getHeight(), 842);
    EXPECT_FALSE(editor->isResizable());
    EXPECT_TRUE(editor->getWantsKeyboardFocus());

    const auto placed = expectedLayout();
    // 30 single widgets, 4 bank buttons, 6 slider labels with their 6 sliders, 8 strips of 3 and
    // 16 steps make 86.
    ASSERT_EQ(placed.size(), 86u);

    // Filled while the rows are checked, then used at the end to find children the table does not
    // list.
    std::set<juce::Component*> seen;
    for (const auto& p : placed)
    {
        SCOPED_TRACE(p.what.toStdString());
        // The insert reports false for a pointer already in the set, as when two accessors return
        // the same widget. Without this, a doubled row could hide a missing one in the count.
        EXPECT_TRUE(seen.insert(p.widget).second) << "listed twice";
        // The bounds below are relative to the parent, so they mean panel positions only if the
        // parent is the editor itself.
        EXPECT_EQ(p.widget->getParentComponent(), editor);
        EXPECT_TRUE(p.widget->isVisible());
        EXPECT_EQ(p.widget->getBounds(), p.bounds);
        EXPECT_EQ(shownText(*p.widget), p.text);
    }

    // Beside them only the MIDI handle, in the free space at the right end of the status line,
    // clear of every widget.
    auto& handle = PanelWidgets::midiHandle(*editor);
    EXPECT_EQ(handle.getParentComponent(), editor);
    EXPECT_TRUE(handle.isVisible());
    // The right edge, 1096 + 54 = 1150, lines up with that of the widgets above.
    EXPECT_EQ(handle.getBounds(), juce::Rectangle<int>(1096, 804, 54, 21));
    for (const auto& p : placed)
        EXPECT_FALSE(p.bounds.intersects(handle.getBounds())) << p.what;

    // The bank's step grid lies exactly where the faders are, hidden until the fader mode STEPS
    // shows it in their place.
    auto& grid = PanelWidgets::bankStepGrid(*editor);
    EXPECT_FALSE(grid.isVisible());
    EXPECT_EQ(grid.getBounds(), juce::Rectangle<int>(30, 458, 1120, 144));
    // The faders are 145 high and the grid 144, so each fader is cut to 144 before the test.
    // Across, they run from 42 to 1141, inside the grid's 30 to 1150.
    for (int k = 0; k < 8; ++k)
        EXPECT_TRUE(grid.getBounds().contains(
            PanelWidgets::padFaders(*editor)[static_cast<size_t>(k)].getBounds().withHeight(144)))
            << "fader " << k + 1;

    // The table covers every child: the panel has exactly these 86 widgets, the handle, the
    // hidden grid, and the window that shows their hints, hidden until a hint is due.
    EXPECT_EQ(editor->getNumChildComponents(), 89);
    // The count alone would miss a table widget swapped for another child. Looking up each child
    // in the set finds the stranger.
    for (auto* child : editor->getChildren())
    {
        if (dynamic_cast<juce::TooltipWindow*>(child) != nullptr || child == &grid)
        {
            EXPECT_FALSE(child->isVisible());
        }
        else if (child != &handle)
        {
            EXPECT_EQ(seen.count(child), 1u);
        }
    }
}

TEST_F(EditorLayout, ButtonsShowThePointingHandAndOnlyReverseTogglesItself)
{
    int buttons = 0;
    for (auto* child : editor->getChildren())
    {
        // Widgets that are not buttons, such as sliders, labels and combo boxes, give null here
        // and are skipped.
        auto* button = dynamic_cast<juce::Button*>(child);
        if (button == nullptr)
            continue;
        ++buttons;
        SCOPED_TRACE(button->getButtonText().toStdString());
        EXPECT_EQ(button->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::PointingHandCursor));
        const bool isReverse = button == &PanelWidgets::reverseButton(*editor);
        const bool isToggle = dynamic_cast<juce::ToggleButton*>(button) != nullptr;
        // A button that does not toggle itself keeps its state on a click. Pads and steps are such
        // buttons, and the light of a step follows the segment at the editor's next refresh.
        EXPECT_EQ(button->getClickingTogglesState(), isReverse || isToggle);
    }
    // 8 pads, 4 banks, 16 steps, 12 other push buttons, REVERSE among them, and 4 toggles: 44. The
    // count also proves that the loop above did not pass by finding no buttons.
    EXPECT_EQ(buttons, 8 + 4 + 16 + 12 + 4);
    EXPECT_EQ(PanelWidgets::reverseButton(*editor).getTooltip(),
              "Reverse the selected pad on its next trigger");
}

TEST_F(EditorLayout, SlidersHaveTheirStylesAndTextBoxes)
{
    // One slider with the style and text box it should have; width and height are those of the
    // text box, not of the slider.
    struct Expected
    {
        juce::Slider* slider;
        juce::Slider::SliderStyle style;
        juce::Slider::TextEntryBoxPosition box;
        int width;
        int height;
    };
    auto& e = *editor;
    std::vector<Expected> cases;
    for (auto* s :
         {&PanelWidgets::masterSlider(e), &PanelWidgets::tempoSlider(e), &PanelWidgets::inputSlider(e),
          &PanelWidgets::cutoffSlider(e), &PanelWidgets::resonanceSlider(e), &PanelWidgets::speedSlider(e)})
        cases.push_back({s, juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight, 60, 22});
    // The loop variable has to be a reference, since the address stored in the case is used after
    // the loop ends.
    for (auto& s : PanelWidgets::padSliders(e))
        cases.push_back({&s, juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight, 54, 22});
    for (auto& s : PanelWidgets::padFaders(e))
        cases.push_back({&s, juce::Slider::LinearVertical, juce::Slider::TextBoxBelow, 84, 20});

    // 6 panel sliders, 6 pad sliders and 8 faders.
    ASSERT_EQ(cases.size(), 20u);
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(i);
        const auto& c = cases[i];
        EXPECT_EQ(c.slider->getSliderStyle(), c.style);
        EXPECT_EQ(c.slider->getTextBoxPosition(), c.box);
        EXPECT_EQ(c.slider->getTextBoxWidth(), c.width);
        EXPECT_EQ(c.slider->getTextBoxHeight(), c.height);
        EXPECT_TRUE(c.slider->isTextBoxEditable());
    }

    // Ranges and units come from the parameters.
    EXPECT_EQ(PanelWidgets::masterSlider(e).getMinimum(), -36.0);
    EXPECT_EQ(PanelWidgets::masterSlider(e).getMaximum(), 6.0);
    // Compared with the parameter's current value instead of a number, so another default tempo
    // does not break the test. Widening the float to double is exact.
    EXPECT_EQ(PanelWidgets::tempoSlider(e).getValue(), static_cast<double>(value("tempo")));
}

TEST_F(EditorLayout, LabelsHaveTheirFontsAndJustification)
{
    for (auto& label : PanelWidgets::padNameLabels(*editor))
    {
        EXPECT_EQ(label.getFont().getHeight(), 12.0f);
        EXPECT_FALSE(label.getFont().isBold());
        EXPECT_EQ(label.getJustificationType(), juce::Justification(juce::Justification::centred));
    }
    // For these labels only the font height is checked.
    for (auto& label : PanelWidgets::padSliderLabels(*editor))
        EXPECT_EQ(label.getFont().getHeight(), 11.0f);
}

TEST_F(EditorLayout, ComboBoxesHoldTheirItemsInOrder)
{
    // Returns id and text of each item in menu order, so one comparison covers the ids, the
    // wording and the order.
    auto itemsOf = [](juce::ComboBox& box)
    {
        std::vector<std::pair<int, juce::String>> items;
        for (int i = 0; i < box.getNumItems(); ++i)
            items.emplace_back(box.getItemId(i), box.getItemText(i));
        return items;
    };
    // Ids count up from 1, because a combo box keeps 0 for "nothing selected". MIX gets 1 and
    // STEPS gets 4.
    auto numbered = [](std::initializer_list<const char*> texts)
    {
        std::vector<std::pair<int, juce::String>> items;
        int id = 1;
        for (auto* t : texts)
            items.emplace_back(id++, t);
        return items;
    };

    auto& e = *editor;
    EXPECT_EQ(itemsOf(PanelWidgets::faderModeBox(e)), numbered({"MIX", "TUNE", "DECAY", "STEPS"}));
    EXPECT_EQ(itemsOf(PanelWidgets::padModeBox(e)), numbered({"NORMAL", "MULTI PITCH", "MULTI LEVEL"}));
    EXPECT_EQ(itemsOf(PanelWidgets::outputBox(e)),
              numbered({"Output 1", "Output 2", "Output 3", "Output 4", "Output 5", "Output 6", "Output 7",
                        "Output 8"}));
    EXPECT_EQ(itemsOf(PanelWidgets::barsBox(e)), numbered({"1 BAR", "2 BARS", "3 BARS", "4 BARS"}));
    EXPECT_EQ(itemsOf(PanelWidgets::swingBox(e)), numbered({"50%", "54%", "58%", "63%", "67%", "71%"}));
    EXPECT_EQ(itemsOf(PanelWidgets::barPageBox(e)), numbered({"BAR 1", "BAR 2", "BAR 3", "BAR 4"}));

    const auto segments = itemsOf(PanelWidgets::segmentBox(e));
    // Stops the test here if items are missing, since the lines below index up to 99.
    ASSERT_EQ(segments.size(), 100u);
    // The id is the segment number plus one: SEG 00 has id 1, SEG 07 id 8 and SEG 99 id 100. Code
    // that turns an id into a segment has to take the one off again.
    EXPECT_EQ(segments[0], std::make_pair(1, juce::String("SEG 00")));
    EXPECT_EQ(segments[7], std::make_pair(8, juce::String("SEG 07")));
    EXPECT_EQ(segments[99], std::make_pair(100, juce::String("SEG 99")));

    // A new editor starts on "MIX", "NORMAL", "BAR 1" and shows the selected pad's output.
    EXPECT_EQ(PanelWidgets::faderModeBox(e).getText(), "MIX");
    EXPECT_EQ(PanelWidgets::padModeBox(e).getText(), "NORMAL");
    EXPECT_EQ(PanelWidgets::barPageBox(e).getText(), "BAR 1");
    EXPECT_EQ(PanelWidgets::outputBox(e).getText(), "Output 1");
    EXPECT_EQ(PanelWidgets::swingBox(e).getText(), "58%"); // the "swing" parameter's default
}

TEST_F(EditorLayout, SongFieldShowsTheChain)
{
    // The entry that is not a number is dropped, which leaves the chain 3, 3, 7.
    processor.instrument().sequences().parseSongChain("3 3 x 7");
    // The chain is set first and the editor reopened afterwards, so the text must come from what a
    // new editor reads from the processor, which outlives it. References to widgets taken before
    // the closing would dangle.
    closeEditor();
    openEditor();
    EXPECT_EQ(PanelWidgets::songChainEditor(*editor).getText(), "3, 3, 7");
    EXPECT_FALSE(PanelWidgets::songChainEditor(*editor).isMultiLine());
}
} // namespace ostravel
