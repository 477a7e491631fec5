#include <cmath>
#include <future>
#include <set>

#include "editor/PanelPainting.h"
#include "memory/SampleMemory.h"
#include "support/EditorRig.h"
#include "support/SyntheticSamples.h"

namespace ostravel
{

namespace
{
constexpr juce::uint32 kBackground = 0xff0e1627;
constexpr juce::uint32 kAccent = 0xff98f2ca;
constexpr juce::uint32 kLcdGlass = 0xffa1d9c3;
constexpr juce::uint32 kLcdBezel = 0xff0d1920;
constexpr juce::uint32 kWavePanel = 0xff0e202b;
constexpr juce::uint32 kWaveCentre = 0xff678c91;
constexpr juce::uint32 kWaveform = 0xffa7c3ac;
constexpr juce::uint32 kLoopMark = 0xff81b4df;
constexpr juce::uint32 kMemoryBar = 0xff0b1c28;
constexpr juce::uint32 kMeter = 0xff81b59a;
constexpr juce::uint32 kOrangeRed = 0xffff4500;

juce::uint32 pixel(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).getARGB();
}

// The columns in [from, to] of row y painted exactly in `argb`.
std::vector<int> columnsIn(const juce::Image& image, int y, int from, int to, juce::uint32 argb)
{
    std::vector<int> columns;
    for (int x = from; x <= to; ++x)
        if (pixel(image, x, y) == argb)
            columns.push_back(x);
    return columns;
}

// The panel's rounding: to the nearest integer, ties to even (the framework's roundToInt).
int nearest(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

// Where the view draws sample index n of a sample of `length` samples.
int columnOf(int n, int length)
{
    return 31 + nearest(static_cast<double>(n) * 1118.0 / length);
}

juce::File snapshotFolder()
{
    return juce::File::getSpecialLocation(juce::File::currentExecutableFile)
        .getParentDirectory()
        .getChildFile("editor-snapshots");
}

// A sine with peaks at full scale, as long as asked.
std::vector<int16_t> fullScaleSine(int length, double cycles)
{
    std::vector<int16_t> samples(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
        samples[static_cast<size_t>(i)] = static_cast<int16_t>(
            std::lround(2047.0 * std::sin(2.0 * juce::MathConstants<double>::pi * cycles * i / length)));
    return samples;
}
} // namespace

class EditorPainting : public EditorRig
{
protected:
    // The panel as the next periodic refresh shows it, also written to a PNG for a person to see.
    juce::Image render(const char* name)
    {
        editor->timerCallback();
        auto image = editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
        const auto folder = snapshotFolder();
        folder.createDirectory();
        auto file = folder.getChildFile(juce::String(name) + ".png");
        file.deleteFile();
        juce::FileOutputStream stream(file);
        EXPECT_TRUE(stream.openedOk());
        juce::PNGImageFormat().writeImageToStream(image, stream);
        return image;
    }

    void select(int slot)
    {
        processor.instrument().panel().selectPad(slot);
        editor->timerCallback();
    }

    using EditorRig::render;

    // Places samples into a slot through the memory's own placement, as an import does.
    void store(int slot, std::vector<int16_t> samples, const juce::String& name)
    {
        restoreKit([&](KitDocument& kit) { kit.store(slot, std::move(samples), name); });
    }

    // The filled width of each zone's bar: the pixels of row 441 that are not the bar's own
    // dark background.
    std::vector<int> zoneBarWidths(const juce::Image& image)
    {
        std::vector<int> widths;
        for (int zone = 0; zone < 4; ++zone)
        {
            const int x = 840 + 78 * zone;
            EXPECT_EQ(pixel(image, x + 65, 441), kBackground) << "the bar ends after 65 pixels";
            int filled = 0;
            for (int i = 0; i < 65; ++i)
                filled += pixel(image, x + i, 441) != kMemoryBar;
            widths.push_back(filled);
        }
        return widths;
    }

    std::vector<int> expectedZoneWidths()
    {
        std::vector<int> widths;
        const juce::ScopedLock lock(processor.getCallbackLock());
        for (int zone = 0; zone < 4; ++zone)
            widths.push_back(
                nearest(static_cast<float>(processor.instrument().kit().zoneUsage(zone)) * 65.0f / 65100.0f));
        return widths;
    }
};

TEST_F(EditorPainting, EmptySlotShowsOnlyTheCentreLine)
{
    processor.instrument().kit().deleteSample(20);
    select(20);
    const auto image = render("empty-slot");

    EXPECT_EQ(pixel(image, 15, 500), kBackground);
    EXPECT_EQ(pixel(image, 370, 104), kLcdGlass);
    EXPECT_EQ(pixel(image, 30, 150), kLcdBezel);

    // The waveform panel: centre line, no waveform, no marks.
    EXPECT_EQ(columnsIn(image, 295, 32, 1147, kWaveCentre).size(), 1116u);
    for (int y : {259, 270, 290, 300, 320, 329})
        EXPECT_EQ(columnsIn(image, y, 34, 1146, kWavePanel).size(), 1113u) << "row " << y;

    EXPECT_EQ(zoneBarWidths(image), expectedZoneWidths());
}

TEST_F(EditorPainting, DemoSlotShowsItsWaveformAndPlayRange)
{
    set("p0_start", 0.25f);
    set("p0_end", 0.75f);
    set("p0_loop", 0.5f);
    select(0);
    const auto image = render("demo-slot");

    int length = 0;
    {
        const juce::ScopedLock lock(processor.getCallbackLock());
        length = static_cast<int>(processor.instrument().kit().copySlot(0).samples.size());
    }
    ASSERT_GT(length, 0);

    // The range as the voices play it: single-precision products, truncated. The demo kick's
    // end mark falls on a tie (838.5 columns), which rounds to the even column.
    const int start = static_cast<int>(static_cast<float>(length) * 0.25f);
    const int end = static_cast<int>(static_cast<float>(length) * 0.75f);
    const int loopPoint = end - static_cast<int>(static_cast<float>(end - start) * 0.5f);

    EXPECT_EQ(columnsIn(image, 259, 31, 1149, kAccent),
              (std::vector<int>{columnOf(start, length), columnOf(end, length)}));
    EXPECT_EQ(columnsIn(image, 259, 31, 1149, kLoopMark), std::vector<int>{columnOf(loopPoint, length)});

    // The loop bar runs from the loop point to the end mark.
    int barStart = -1;
    int barEnd = -1;
    for (int x = 31; x <= 1149; ++x)
        if (pixel(image, x, 330) != kWavePanel && pixel(image, x, 330) != kAccent)
        {
            barStart = barStart < 0 ? x : barStart;
            barEnd = x;
        }
    EXPECT_EQ(barStart, columnOf(loopPoint, length));
    EXPECT_EQ(barEnd, columnOf(end, length) - 1);

    // The kick's waveform reaches far from the centre line near its start.
    EXPECT_FALSE(columnsIn(image, 275, 32, 200, kWaveform).empty());

    const auto widths = zoneBarWidths(image);
    EXPECT_EQ(widths, expectedZoneWidths());
    EXPECT_GT(widths[0], 0);
}

TEST_F(EditorPainting, FullZoneFillsItsBar)
{
    store(12, fullScaleSine(65100, 40.0), "Full zone");
    select(12);
    const auto image = render("full-zone");

    int zone = -1;
    {
        const juce::ScopedLock lock(processor.getCallbackLock());
        zone = processor.instrument().kit().copySlot(12).zone;
    }
    ASSERT_GE(zone, 0);
    const auto widths = zoneBarWidths(image);
    EXPECT_EQ(widths[static_cast<size_t>(zone)], 65);
    EXPECT_EQ(widths, expectedZoneWidths());

    // Whole range: marks on the first and the last column.
    EXPECT_EQ(columnsIn(image, 259, 31, 1149, kAccent), (std::vector<int>{31, 1149}));
    // Full scale reaches about 35 pixels either side of the centre line.
    EXPECT_FALSE(columnsIn(image, 262, 32, 1147, kWaveform).empty());
    EXPECT_FALSE(columnsIn(image, 328, 32, 1147, kWaveform).empty());
    EXPECT_TRUE(columnsIn(image, 257, 32, 1147, kWaveform).empty());
}

TEST_F(EditorPainting, ShortSampleCoversEveryColumn)
{
    // Ten samples alternating in sign: each column shows its one sample and the centre line.
    std::vector<int16_t> samples;
    for (int i = 0; i < 10; ++i)
        samples.push_back(static_cast<int16_t>(i % 2 == 0 ? 2047 : -2048));
    store(21, samples, "Ten");
    select(21);
    const auto image = render("ten-samples");

    EXPECT_EQ(columnsIn(image, 259, 31, 1149, kAccent), (std::vector<int>{31, 1149}));
    for (int x = 32; x <= 1148; ++x)
    {
        const int i = x - 31;
        const bool positive = (i * 10 / 1118) % 2 == 0;
        ASSERT_EQ(pixel(image, x, positive ? 280 : 310), kWaveform) << "column " << x;
        ASSERT_NE(pixel(image, x, positive ? 310 : 280), kWaveform) << "column " << x;
    }
}

TEST_F(EditorPainting, MeterShowsThePeak)
{
    // Constant samples on outputs 7 and 8, which no filter shapes, at full level and the master
    // at 0 dB: a hit's Mix is the sum of its samples' values over 2048, exactly.
    restoreKit(
        [](KitDocument& kit)
        {
            kit.store(31, SyntheticSamples::constant(4000, 1024), "Half");   // output 8
            kit.store(22, SyntheticSamples::constant(4000, 1331), "Over 7"); // output 7
            kit.store(23, SyntheticSamples::constant(4000, 1331), "Over 8"); // output 8
        });
    for (const int slot : {22, 23, 31})
        set(juce::String("p") + juce::String(slot) + "_level", 1.0f);
    set("master", 0.0f);
    processor.prepareToPlay(48000.0, 512);

    struct Case
    {
        std::vector<int> pads; // hit together at the start of a block
        float peak;
        juce::uint32 colour;
        size_t width;
    };
    const Case cases[] = {
        {{}, 0.0f, kMeter, 0},
        {{31}, 0.5f, kMeter, 22},
        {{22, 23}, 2.0f * 1331.0f / 2048.0f, kOrangeRed, 44}, // 1.3; pad 23 takes output 8 from 31
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.peak);
        for (const int slot : c.pads)
            processor.instrument().audio().queuePadHit(slot, 1.0f);
        render(512);
        ASSERT_EQ(processor.instrument().audio().mixPeak(), c.peak) << "the block's peak";
        const auto image = render(c.peak > 1.0f ? "meter-over" : c.peak > 0.0f ? "meter" : "meter-silent");
        const auto lit = columnsIn(image, 407, 1100, 1160, c.colour);
        ASSERT_EQ(lit.size(), c.width);
        if (c.width > 0)
        {
            EXPECT_EQ(lit.front(), 1105);
        }
        EXPECT_EQ(pixel(image, 1105 + static_cast<int>(c.width), 407), kBackground);
    }

    // A reading below zero, which no block gives, draws no bar either.
    PanelView view;
    processor.instrument().panel().fillPanelSnapshot(view.panel);
    view.panel.mixPeak = -0.2f;
    juce::Image image(juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    {
        juce::Graphics g(image);
        paintPanel(g, view, editor->getWidth());
    }
    EXPECT_TRUE(columnsIn(image, 407, 1100, 1160, kMeter).empty());
    EXPECT_EQ(pixel(image, 1105, 407), kBackground);
}

TEST_F(EditorPainting, PlayingStepMarkFollowsTheBarPage)
{
    // An empty segment of two bars, running at 120 BPM: a step is 6000 samples at 48 kHz.
    restoreKit([](KitDocument& kit) { kit.segment(3).bars = 2; });
    set("pattern", 3.0f);
    set("tempo", 120.0f);
    processor.prepareToPlay(48000.0, 512);
    processor.instrument().sequences().setRunRequested(true);
    render(20 * 6000 + 3000);
    ASSERT_EQ(processor.instrument().sequences().currentStep(), 20);

    choose(PanelWidgets::barPageBox(*editor), 2);
    auto image = render("playing-step");
    EXPECT_EQ(columnsIn(image, 749, 0, 1179, kAccent),
              []
              {
                  std::vector<int> v;
                  for (int x = 310; x < 372; ++x)
                      v.push_back(x);
                  return v;
              }());

    choose(PanelWidgets::barPageBox(*editor), 1);
    image = render("playing-step-other-page");
    EXPECT_TRUE(columnsIn(image, 749, 0, 1179, kAccent).empty());

    processor.instrument().sequences().setRunRequested(false);
    render(512);
    ASSERT_EQ(processor.instrument().sequences().currentStep(), -1) << "the clock stopped";
    choose(PanelWidgets::barPageBox(*editor), 2);
    image = render("clock-stopped");
    EXPECT_TRUE(columnsIn(image, 749, 0, 1179, kAccent).empty());
}

TEST_F(EditorPainting, LcdLinesUseAMonospacedFace)
{
    const juce::Font title(kLcdTypeface, 19.0f, juce::Font::bold);
    EXPECT_EQ(title.getTypefacePtr()->getName(), "DejaVu Sans Mono");
    EXPECT_EQ(title.getTypefacePtr()->getStyle(), "Bold");
    EXPECT_EQ(title.getStringWidthFloat("iiiiiiii"), title.getStringWidthFloat("WWWWWWWW"));

    const juce::Font plain(kLcdTypeface, 13.0f, juce::Font::plain);
    EXPECT_EQ(plain.getTypefacePtr()->getName(), "DejaVu Sans Mono");
    EXPECT_EQ(plain.getStringWidthFloat("1111"), plain.getStringWidthFloat("MMMM"));

    // The first line is drawn inside its box on the glass.
    select(0);
    const auto image = render("lcd");
    int textPixels = 0;
    for (int y = 109; y < 134; ++y)
        for (int x = 47; x < 365; ++x)
            textPixels += pixel(image, x, y) != kLcdGlass;
    EXPECT_GT(textPixels, 100);
}

// The opened kit's name stands at the right end of the display's last line, and goes with the
// edit that brought it: the demo kit has none.
TEST_F(EditorPainting, TheOpenedKitsNameStandsOnTheDisplay)
{
    const auto box = PanelGeometry::lcdKitNameBox;
    const auto textColumns = [&](const juce::Image& image)
    {
        juce::Range<int> columns;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX() - 2; x < box.getRight() + 2; ++x)
                if (pixel(image, x, y) != kLcdGlass)
                    columns = columns.isEmpty() ? juce::Range<int>(x, x + 1) : columns.getUnionWith(x);
        return columns;
    };
    select(0);
    EXPECT_TRUE(textColumns(render("no-kit-name")).isEmpty());

    ASSERT_TRUE(processor.instrument()
                    .kit()
                    .openForeignKit(juce::File("/usr/share/hydrogen/data/drumkits/GMRockKit"))
                    .opened());
    select(0);
    const auto columns = textColumns(render("kit-name"));
    // "GMRockKit" in the display's small face, right-aligned in its box.
    const juce::Font plain(kLcdTypeface, 13.0f, juce::Font::plain);
    const auto width = plain.getStringWidthFloat("GMRockKit");
    EXPECT_NEAR(columns.getEnd(), box.getRight(), 2);
    EXPECT_NEAR(columns.getLength(), width, 3.0f);

    processor.instrument().edits().undoEdit();
    select(0);
    EXPECT_TRUE(textColumns(render("kit-name-undone")).isEmpty());
}

// While the panel is drawn, the callback lock is free: another thread takes it at every fill.
namespace
{
class LockProbingRenderer final : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    LockProbingRenderer(const juce::Image& image, const juce::CriticalSection& lockToProbe)
        : juce::LowLevelGraphicsSoftwareRenderer(image)
        , lock(lockToProbe)
    {
    }

    void fillRect(const juce::Rectangle<int>& r, bool replace) override
    {
        probe();
        LowLevelGraphicsSoftwareRenderer::fillRect(r, replace);
    }
    void fillRect(const juce::Rectangle<float>& r) override
    {
        probe();
        LowLevelGraphicsSoftwareRenderer::fillRect(r);
    }
    void fillRectList(const juce::RectangleList<float>& list) override
    {
        probe();
        LowLevelGraphicsSoftwareRenderer::fillRectList(list);
    }
    void fillPath(const juce::Path& path, const juce::AffineTransform& t) override
    {
        probe();
        LowLevelGraphicsSoftwareRenderer::fillPath(path, t);
    }
    void drawGlyph(int glyph, const juce::AffineTransform& t) override
    {
        probe();
        LowLevelGraphicsSoftwareRenderer::drawGlyph(glyph, t);
    }

    // From another thread, as the audio callback would.
    bool lockIsFree() const
    {
        return std::async(std::launch::async,
                          [this]
                          {
                              if (!lock.tryEnter())
                                  return false;
                              lock.exit();
                              return true;
                          })
            .get();
    }

    int probes = 0;
    int heldDuringDrawing = 0;

private:
    void probe()
    {
        ++probes;
        heldDuringDrawing += lockIsFree() ? 0 : 1;
    }

    const juce::CriticalSection& lock;
};
} // namespace

TEST_F(EditorPainting, DrawingRunsWithoutTheCallbackLock)
{
    store(12, fullScaleSine(65100, 40.0), "Full zone");
    set("p12_loop", 0.5f);
    select(12);

    juce::Image image(juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    LockProbingRenderer renderer(image, processor.getCallbackLock());

    {
        // The probe itself sees a lock held by this thread.
        const juce::ScopedLock lock(processor.getCallbackLock());
        EXPECT_FALSE(renderer.lockIsFree());
    }

    juce::Graphics g(renderer);
    editor->paint(g);
    EXPECT_GT(renderer.probes, 1118);
    EXPECT_EQ(renderer.heldDuringDrawing, 0);
}
} // namespace ostravel
