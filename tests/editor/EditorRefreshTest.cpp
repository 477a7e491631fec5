#include <optional>

#include "PanelImages.h"
#include "editor/PanelGeometry.h"
#include "support/AudioFileFixtures.h"
#include "support/EditorRig.h"
#include "support/QuietXErrors.h"
#include "support/ScopedEnvironment.h"

namespace ostravel
{
namespace
{
// A window's backing store for one component, as the display's window keeps it: every area of
// the component marked for repainting (its children's included) is noted in device pixels,
// rounded out, and the next present() paints the component again into its image within the
// union of those areas only, through the component's transform (the zoom).
class BackingStore final : public juce::CachedComponentImage
{
public:
    explicit BackingStore(juce::Component& component)
        : owner(component)
    {
    }

    void paint(juce::Graphics& g) override { owner.paintEntireComponent(g, false); }
    bool invalidateAll() override { return invalidate(owner.getLocalBounds()); }
    bool invalidate(const juce::Rectangle<int>& area) override
    {
        dirty.add(area.transformedBy(owner.getTransform()));
        return true;
    }
    void releaseResources() override {}

    const juce::Image& present()
    {
        const auto size = owner.getLocalBounds().transformedBy(owner.getTransform());
        if (image.getBounds() != size)
        {
            image = juce::Image(juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
            dirty = size;
        }
        if (!dirty.isEmpty())
        {
            juce::Graphics g(image);
            g.reduceClipRegion(dirty);
            g.addTransform(owner.getTransform());
            owner.paintEntireComponent(g, true);
            dirty.clear();
        }
        return image;
    }

    // The areas marked since the last present(), in device pixels.
    juce::RectangleList<int> dirty;

private:
    juce::Component& owner;
    juce::Image image;
};
} // namespace

// The panel on the desktop inside a host-like window that takes the editor's scaled size, with
// its settings (the zoom) in a folder of the test's own.
class EditorRefresh : public EditorRig
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(handleXErrorsAsAHostDoes());
        settingsHome.emplace("XDG_CONFIG_HOME", config.folder.getFullPathName().toStdString());
        EditorRig::SetUp();
        processor.prepareToPlay(48000.0, 512);
        window = std::make_unique<juce::Component>();
        window->addAndMakeVisible(editor);
        fitWindow();
        window->addToDesktop(0);
        window->setVisible(true);
        editor->timerCallback();
        MessagePump::dispatchPending();
    }

    void TearDown() override
    {
        window->removeChildComponent(editor);
        window.reset();
        EditorRig::TearDown();
        settingsHome.reset();
    }

    void fitWindow()
    {
        const auto scaled =
            editor->getLocalBounds().toFloat().transformedBy(editor->getTransform()).toNearestInt();
        window->setSize(scaled.getWidth(), scaled.getHeight());
    }

    void zoomTo(float zoom)
    {
        editor->setZoom(zoom);
        fitWindow();
        MessagePump::dispatchPending();
    }

    // A real press and release of the left button at the centre of a widget, through the peer.
    void clickOn(const juce::Component& widget)
    {
        auto* peer = window->getPeer();
        ASSERT_NE(peer, nullptr);
        const auto position = widget.getBounds().getCentre().toFloat().transformedBy(editor->getTransform());
        const auto time = juce::Time::currentTimeMillis();
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, position,
                               juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, time);
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, position, {}, 0.0f, 0.0f,
                               time + 20);
        MessagePump::dispatchPending();
    }

    // From now on the editor's repaints go through a backing store of the test's own.
    BackingStore& keepBackingStore()
    {
        auto* store = new BackingStore(*editor);
        editor->setCachedComponentImage(store);
        store->present();
        return *store;
    }

    // After one more refresh, the editor as its backing store holds it, repainted bit by bit
    // since it opened, against the same state painted whole and from nothing, the panel's
    // cached layer made afresh.
    void expectIncrementalEqualsFull(BackingStore& store, const char* step)
    {
        SCOPED_TRACE(juce::String(step) + " at " + juce::String(editor->getZoom()));
        editor->timerCallback();
        MessagePump::dispatchPending();
        const auto& incremental = store.present();

        // A paint at another scale first: the cached layer is made again when the scale
        // changes, so the full paint at this one makes it afresh.
        const auto paintWhole = [this](juce::Graphics& g) { editor->paintEntireComponent(g, true); };
        PanelImages::render(editor->getZoom() * 2.0f, paintWhole);
        const auto full = PanelImages::render(editor->getZoom(), paintWhole);

        const auto difference = PanelImages::compare(incremental, full, editor->getZoom());
        EXPECT_EQ(difference.pixels, 0) << PanelImages::describe(difference);
    }

    AudioFileFixtures::ScratchFolder config;
    std::optional<ScopedEnvironment> settingsHome;
    std::unique_ptr<juce::Component> window;
};

// The areas a refresh repaints for the painted elements never reach a widget, so that a widget
// is only ever repainted whole, by itself.
TEST_F(EditorRefresh, TheLiveElementsLieClearOfEveryWidget)
{
    namespace Geometry = PanelGeometry;
    std::vector<std::pair<juce::String, juce::Rectangle<int>>> areas{
        {"LCD title", Geometry::textArea(Geometry::lcdTitleBox)},
        {"LCD format", Geometry::textArea(Geometry::lcdFormatBox)},
        {"LCD zone", Geometry::textArea(Geometry::lcdZoneBox)},
        {"LCD kit name", Geometry::textArea(Geometry::lcdKitNameBox)},
        {"waveform", Geometry::waveView},
        {"meter", Geometry::meterBar},
        {"status line", Geometry::textArea(Geometry::statusBox)},
    };
    for (int zone = 0; zone < 4; ++zone)
        areas.emplace_back("zone " + juce::String(zone + 1), Geometry::zoneBar(zone));
    for (int step = 0; step < 16; ++step)
        areas.emplace_back("step mark " + juce::String(step + 1), Geometry::playingStepMark(step, 1));
    for (int k = 0; k < 8; ++k)
        areas.emplace_back("pad light " + juce::String(k + 1), Geometry::padLight(k));

    ASSERT_GT(editor->getNumChildComponents(), 80);
    for (auto* widget : editor->getChildren())
        for (const auto& [name, area] : areas)
            EXPECT_FALSE(widget->getBounds().intersects(area))
                << name << " reaches " << widget->getBounds().toString();
}

// With nothing happening, a refresh repaints nothing at all.
TEST_F(EditorRefresh, ARefreshWithNothingChangedRepaintsNothing)
{
    auto& store = keepBackingStore();
    for (int tick = 0; tick < 5; ++tick)
        editor->timerCallback();
    EXPECT_TRUE(store.dirty.isEmpty()) << store.dirty.getBounds().toString();
}

// With the sequencer running the demo segment, the refreshes repaint the meter, the
// playing-step mark and the lights of the pads it plays, and nothing else.
TEST_F(EditorRefresh, WhileTheSequencerPlaysOnlyTheMeterTheStepMarkAndPadLightsAreRepainted)
{
    processor.instrument().sequences().toggleRun();
    render(512);
    editor->timerCallback();
    MessagePump::dispatchPending();

    auto& store = keepBackingStore();
    for (int tick = 0; tick < 40; ++tick)
    {
        render(2400); // 50 ms at 48 kHz
        editor->timerCallback();
    }

    const auto meter = PanelGeometry::meterBar;
    const juce::Rectangle<int> stepMarks{StepGrid::left, 748, StepGrid::pitch * 16, 3};
    juce::RectangleList<int> padLights;
    for (int k = 0; k < 8; ++k)
        padLights.add(PanelGeometry::padLight(k));
    for (const auto& area : store.dirty)
        EXPECT_TRUE(meter.contains(area) || stepMarks.contains(area) || padLights.containsRectangle(area))
            << area.toString();
    EXPECT_TRUE(store.dirty.intersects(meter));
    EXPECT_TRUE(store.dirty.intersects(stepMarks));
    // The demo beat's kick, snare and closed hat light their pads; pads 5 to 8 play nothing.
    for (int k = 0; k < 8; ++k)
        EXPECT_TRUE(k == 3 || store.dirty.intersects(PanelGeometry::padLight(k)) == (k < 3))
            << "pad " << k + 1;
}

// Clicks, pad plays, an import, a play range, the sequencer, a deletion and every zoom: after
// each, the window repainted only where something changed looks exactly as a full repaint of
// the same state, pixel for pixel.
TEST_F(EditorRefresh, IncrementalRepaintsMatchAFullRepaintThroughAScriptedRun)
{
    auto& store = keepBackingStore();
    expectIncrementalEqualsFull(store, "opened");

    clickOn(PanelWidgets::padButtons(*editor)[2]);
    render(4096);
    expectIncrementalEqualsFull(store, "pad 3 clicked");

    ASSERT_TRUE(editor->keyPressed(juce::KeyPress('f', {}, 'f')));
    render(2048);
    expectIncrementalEqualsFull(store, "pad 4 played by its key");

    ASSERT_TRUE(editor->keyPressed(juce::KeyPress('=', juce::ModifierKeys::ctrlModifier, 0)));
    fitWindow();
    expectIncrementalEqualsFull(store, "zoomed in by a key");

    AudioFileFixtures::ScratchFolder scratch;
    const auto hit = writeHit(scratch, "hit");
    const auto pad2 = PanelWidgets::padButtons(*editor)[1].getBounds().getCentre();
    editor->filesDropped({hit.getFullPathName()}, pad2.x, pad2.y);
    expectIncrementalEqualsFull(store, "file dropped on pad 2");

    set("p1_start", 0.2f);
    set("p1_loop", 0.4f);
    expectIncrementalEqualsFull(store, "play range moved");
    set("p1_reverse", 1.0f);
    expectIncrementalEqualsFull(store, "reversed");

    zoomTo(1.5f);
    expectIncrementalEqualsFull(store, "zoomed to 150 %");
    clickOn(PanelWidgets::runStopButton(*editor));
    for (int tick = 0; tick < 6; ++tick)
    {
        render(2400);
        expectIncrementalEqualsFull(store, "sequencer running");
    }

    clickOn(PanelWidgets::bankButtons(*editor)[2]);
    expectIncrementalEqualsFull(store, "bank C");
    zoomTo(2.0f);
    render(2400);
    expectIncrementalEqualsFull(store, "zoomed to 200 %");
    clickOn(PanelWidgets::deleteButton(*editor));
    expectIncrementalEqualsFull(store, "pad 2 deleted");

    zoomTo(0.75f);
    expectIncrementalEqualsFull(store, "zoomed to 75 %");
    ASSERT_TRUE(processor.instrument()
                    .kit()
                    .openForeignKit(juce::File("/usr/share/hydrogen/data/drumkits/GMRockKit"))
                    .opened());
    render(2400);
    expectIncrementalEqualsFull(store, "a kit opened, its name on the display");
    clickOn(PanelWidgets::padButtons(*editor)[0]);
    render(2400);
    expectIncrementalEqualsFull(store, "pad C1 clicked");
    zoomTo(1.0f);
    render(2400);
    expectIncrementalEqualsFull(store, "back at 100 %");
}
} // namespace ostravel
