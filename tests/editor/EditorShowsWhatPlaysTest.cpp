#include "editor/PanelGeometry.h"
#include "editor/PanelPalette.h"
#include "processor/parameters/ParameterIds.h"
#include "support/DesktopEditorRig.h"

namespace ostravel
{
namespace
{
// How many pixels of `area` the panel paints in `argb`, as the window shows it now.
int pixelsOf(juce::Component& editor, juce::Rectangle<int> area, juce::uint32 argb)
{
    const auto image = editor.createComponentSnapshot(editor.getLocalBounds(), true, 1.0f);
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt(x, y).getARGB() == argb;
    return count;
}

// The panel's pixels over an area, to tell one drawing from another.
juce::Image pixelsOver(juce::Component& editor, juce::Rectangle<int> area)
{
    return editor.createComponentSnapshot(area, true, 1.0f);
}
} // namespace

// The panel on the desktop, the processor running at 48 kHz: what a user sees while it plays.
class EditorShowsWhatPlays : public DesktopEditorRig
{
protected:
    // One block with a MIDI note at its first sample.
    void renderNote(int note)
    {
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::noteOn(10, note, static_cast<juce::uint8>(100)), 0);
        audio.setSize(processor.getTotalNumOutputChannels(), 512, false, false, true);
        audio.clear();
        processor.processBlock(audio, midi);
    }

    // The pads of bank A whose light the panel shows.
    std::vector<int> litPads()
    {
        std::vector<int> lit;
        for (int k = 0; k < 8; ++k)
            if (pixelsOf(*editor, PanelGeometry::padLight(k), PanelPalette::accent) ==
                PanelGeometry::padLight(k).getWidth() * PanelGeometry::padLight(k).getHeight())
                lit.push_back(k);
        return lit;
    }
};

// A pad's light comes on when it sounds, whichever way it was played, and goes out a moment
// later; the other pads stay dark.
TEST_F(EditorShowsWhatPlays, APadLightsBrieflyWhenItSounds)
{
    struct Case
    {
        const char* how;
        int pad; // of bank A
        std::function<void()> play;
    };
    const std::vector<Case> cases{
        {"a click on its button", 2, [this] { desktop->clickOn(PanelWidgets::padButtons(*editor)[2]); }},
        {"its key", 3, [this] { desktop->press(juce::KeyPress('f', {}, 'f')); }},
        {"a MIDI note", 1, [this] { renderNote(37); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.how);
        EXPECT_TRUE(litPads().empty());
        c.play();
        render(512);
        editor->timerCallback();
        EXPECT_EQ(litPads(), std::vector<int>{c.pad});

        // A quarter of a second later, two refreshes on, the light is out.
        render(12000);
        editor->timerCallback();
        editor->timerCallback();
        EXPECT_TRUE(litPads().empty());
    }

    // The sequencer's hits light their pads as they fall: the demo beat's kick and hat on step 1.
    processor.instrument().sequences().toggleRun();
    render(512);
    editor->timerCallback();
    EXPECT_EQ(litPads(), (std::vector<int>{0, 2}));
}

// With SONG on and the clock running, the LCD names the chain entry and the segment it plays;
// stopped, or with SONG off, it names none.
TEST_F(EditorShowsWhatPlays, TheLcdNamesTheSongEntryAndSegmentPlaying)
{
    restoreKit(
        [](KitDocument& kit)
        {
            kit.segment(3).cell(0, 0) = 100;
            kit.segment(1).cell(1, 0) = 100;
        });
    prepareWithSampleInput();
    set(ParameterIds::song, 1.0f);
    processor.instrument().sequences().parseSongChain("3 1 3");
    const auto box = PanelGeometry::textArea(PanelGeometry::lcdKitNameBox);
    const auto blank = pixelsOver(*editor, box);

    processor.instrument().sequences().toggleRun();
    render(512);
    editor->timerCallback();
    const auto first = pixelsOver(*editor, box);
    EXPECT_FALSE(samePixels(first, blank)) << "entry 1 of 3 is named";

    // One bar of four beats at the tempo: the second entry, then the third.
    const int bar = static_cast<int>(4.0 * 60.0 / value(ParameterIds::tempo) * 48000.0);
    render(bar);
    editor->timerCallback();
    const auto second = pixelsOver(*editor, box);
    render(bar);
    editor->timerCallback();
    const auto third = pixelsOver(*editor, box);
    EXPECT_FALSE(samePixels(second, first)) << "SONG 2/3  SEG 01 after SONG 1/3  SEG 03";
    EXPECT_FALSE(samePixels(third, first)) << "SONG 3/3  SEG 03 after SONG 1/3  SEG 03";
    EXPECT_FALSE(samePixels(third, second));

    // Back to the first entry: the same words, the same pixels.
    render(bar);
    editor->timerCallback();
    EXPECT_TRUE(samePixels(pixelsOver(*editor, box), first));

    processor.instrument().sequences().toggleRun();
    render(512);
    editor->timerCallback();
    EXPECT_TRUE(samePixels(pixelsOver(*editor, box), blank)) << "stopped, no song place";
}

// The BAR box offers only the bars the segment has; made shorter (by its box or by an undo), the
// grid shows its last bar, and a click there adds a hit that plays.
TEST_F(EditorShowsWhatPlays, TheBarBoxFollowsTheSegmentsLength)
{
    auto& bars = PanelWidgets::barsBox(*editor);
    auto& page = PanelWidgets::barPageBox(*editor);
    const auto segment = [this] { return processor.instrument().sequences().copySegment(0); };

    editor->timerCallback();
    for (int id = 1; id <= 4; ++id)
        EXPECT_EQ(page.isItemEnabled(id), id == 1) << "BAR " << id << " of a one-bar segment";

    choose(bars, 2);
    editor->timerCallback();
    EXPECT_TRUE(page.isItemEnabled(2));
    choose(page, 2);
    EXPECT_EQ(page.getText(), "BAR 2");

    choose(bars, 1);
    EXPECT_EQ(page.getText(), "BAR 1") << "at once, before any refresh";
    EXPECT_FALSE(page.isItemEnabled(2));
    desktop->clickOn(PanelWidgets::stepButtons(*editor)[4]);
    EXPECT_NE(segment().cell(processor.instrument().panel().selectedPad(), 4), 0) << "the hit lands in bar 1";
    EXPECT_EQ(segment().cell(processor.instrument().panel().selectedPad(), 20), 0);

    // Two bars again, page 2, then the change of length undone: the next refresh moves the page.
    desktop->press(juce::KeyPress('z', juce::ModifierKeys::ctrlModifier, 'z')); // the hit
    choose(bars, 2);
    editor->timerCallback();
    choose(page, 2);
    desktop->press(juce::KeyPress('z', juce::ModifierKeys::ctrlModifier, 'z'));
    ASSERT_EQ(segment().bars, 1);
    editor->timerCallback();
    EXPECT_EQ(page.getText(), "BAR 1");
    EXPECT_FALSE(page.isItemEnabled(2));
}

// The segment box's list marks each segment that holds hits; the closed box shows only the name.
TEST_F(EditorShowsWhatPlays, TheSegmentListMarksTheSegmentsWithHits)
{
    restoreKit(
        [](KitDocument& kit)
        {
            kit.segment(7).cell(5, 3) = 90;
            kit.segment(9).cell(5, 40) = 90; // past its one bar: it does not play
        });
    auto& box = PanelWidgets::segmentBox(*editor);
    desktop->clickOn(box);
    ASSERT_TRUE(MessagePump::runUntil([] { return juce::PopupMenu::dismissAllActiveMenus(); }, 2000))
        << "the list opened";

    std::vector<int> marked;
    for (juce::PopupMenu::MenuItemIterator items(*box.getRootMenu()); items.next();)
        if (items.getItem().shortcutKeyDescription.isNotEmpty())
            marked.push_back(items.getItem().itemID - 1);
    EXPECT_EQ(marked, (std::vector<int>{0, 7})) << "the demo beat and segment 7";
    EXPECT_EQ(box.getText(), "SEG 00");
}

// The keypad's minus and plus zoom the panel, with Ctrl or without it, through the window's own
// key dispatch; the framework hands them over as the keypad's codes or as the main keys'.
TEST_F(EditorShowsWhatPlays, TheKeypadsMinusAndPlusZoom)
{
    editor->grabKeyboardFocus();
    const struct
    {
        juce::KeyPress key;
        float zoom;
    } presses[] = {
        {juce::KeyPress(juce::KeyPress::numberPadSubtract, {}, '-'), 0.75f},
        {juce::KeyPress(juce::KeyPress::numberPadAdd, {}, '+'), 1.0f},
        {juce::KeyPress('-', {}, '-'), 0.75f},
        {juce::KeyPress('+', juce::ModifierKeys::shiftModifier, '+'), 1.0f},
        {juce::KeyPress(juce::KeyPress::numberPadAdd, juce::ModifierKeys::ctrlModifier, 0), 1.25f},
        {juce::KeyPress(juce::KeyPress::numberPadSubtract, juce::ModifierKeys::ctrlModifier, 0), 1.0f},
    };
    for (const auto& p : presses)
    {
        EXPECT_TRUE(desktop->press(p.key)) << p.key.getTextDescription();
        EXPECT_EQ(editor->getZoom(), p.zoom) << p.key.getTextDescription();
    }
    EXPECT_FALSE(desktop->press(juce::KeyPress('=', {}, '='))) << "= zooms only with Ctrl";
    editor->setZoom(1.0f);
}
} // namespace ostravel
