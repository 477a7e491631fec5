#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "PanelImages.h"
#include "editor/PanelBackground.h"
#include "editor/PanelChanges.h"
#include "editor/PanelPainting.h"
#include "memory/SampleMemory.h"
#include "processor/Quarnel.h"
#include "support/KitDocument.h"

namespace ostravel
{
namespace
{
constexpr juce::uint32 kAccent = 0xff98f2ca;
constexpr juce::uint32 kWaveCentre = 0xff678c91;
constexpr juce::uint32 kWaveform = 0xffa7c3ac;

// The user's zooms, and scales a host or display adds to them.
constexpr std::array<float, 6> kScales{0.75f, 1.0f, 1.25f, 1.5f, 2.0f, 2.5f};

// The device pixel boundary nearest to design coordinate v: where an edge on a whole unit lands.
int device(float v, float scale)
{
    return juce::roundToInt(v * scale);
}

// The panel drawn as the editor draws it: the static layer from its image, the live one over it.
juce::Image layered(const PanelView& view, float scale, PanelBackground& background)
{
    return PanelImages::render(scale,
                               [&](juce::Graphics& g)
                               {
                                   background.draw(g, PanelImages::width, PanelImages::height);
                                   paintPanelContent(g, view);
                               });
}

juce::Image onePass(const PanelView& view, float scale)
{
    return PanelImages::render(scale, [&](juce::Graphics& g) { paintPanel(g, view, PanelImages::width); });
}

// Full-scale samples that reach both ends in every column of the view.
std::vector<int16_t> fullScaleSquare(int length)
{
    std::vector<int16_t> samples(static_cast<size_t>(length));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(i % 2 == 0 ? 2047 : -2048);
    return samples;
}
} // namespace

// Views of the panel as the processor gives them: samples, play ranges and the live readings.
class PanelLayers : public ::testing::Test
{
protected:
    PanelView viewOf(int slot)
    {
        processor.instrument().panel().selectPad(slot);
        PanelView view;
        processor.instrument().panel().fillPanelSnapshot(view.panel);
        return view;
    }

    // The samples in `slot` where the memory's first fit puts them, restored with the rest of
    // the kit and every parameter as they are.
    void store(int slot, std::vector<int16_t> samples, const juce::String& name)
    {
        KitDocument(processor.instrument())
            .store(slot, std::move(samples), name)
            .restoreInto(processor.instrument());
    }

    void set(const juce::String& id, float value)
    {
        processor.instrument().parameters().setWithGesture(id, value);
    }

    // One view after another, each changing what the panel shows in one or more ways.
    std::vector<std::pair<const char*, PanelView>> walk()
    {
        std::vector<std::pair<const char*, PanelView>> views;
        auto view = viewOf(0);
        views.emplace_back("demo kick", view);

        view.panel.mixPeak = 0.5f;
        views.emplace_back("meter rises", view);
        view.panel.mixPeak = 0.3f;
        views.emplace_back("meter falls", view);
        view.panel.mixPeak = 1.3f;
        views.emplace_back("meter over full scale", view);
        view.panel.mixPeak = 1.0f;
        views.emplace_back("meter at full scale", view);

        view.panel.currentStep = 3;
        views.emplace_back("clock starts", view);
        view.panel.currentStep = 4;
        views.emplace_back("next step", view);
        view.panel.currentStep = 20;
        views.emplace_back("step on another page", view);
        view.barPage = 2;
        views.emplace_back("page shows it", view);
        view.panel.currentStep = -1;
        views.emplace_back("clock stops", view);

        set("p0_start", 0.25f);
        set("p0_end", 0.75f);
        auto next = viewOf(0);
        next.barPage = view.barPage;
        views.emplace_back("range narrowed", next);
        set("p0_loop", 0.5f);
        next.panel = viewOf(0).panel;
        views.emplace_back("loop on", next);
        set("p0_reverse", 1.0f);
        next.panel = viewOf(0).panel;
        views.emplace_back("reversed", next);

        next.panel.statusText = "Imported kick.wav into A1: 0.600 s in zone 1.";
        views.emplace_back("status line", next);

        store(12, fullScaleSquare(kZoneCapacity), "A name that is longer than the LCD shows");
        auto full = viewOf(12);
        full.panel.statusText = next.panel.statusText;
        views.emplace_back("another pad with a full zone", full);

        processor.instrument().kit().deleteSample(20);
        auto empty = viewOf(20);
        empty.panel.statusText = "Selected sample deleted.";
        views.emplace_back("empty pad", empty);

        empty.panel.statusText = juce::String::repeatedString("A long message ", 12);
        views.emplace_back("long status line", empty);
        return views;
    }

    Quarnel processor;
};

// The static layer's image and the live layer over it draw exactly what one pass draws, at
// every scale: at 100 % exactly the panel as it has always been drawn.
TEST_F(PanelLayers, TheLayersTogetherDrawTheWholePanel)
{
    const auto views = walk();
    for (const float scale : kScales)
    {
        PanelBackground background;
        for (const auto& [name, view] : views)
        {
            SCOPED_TRACE(juce::String(name) + " at " + juce::String(scale));
            const auto difference =
                PanelImages::compare(layered(view, scale, background), onePass(view, scale), scale);
            ASSERT_EQ(difference.pixels, 0) << PanelImages::describe(difference);
        }
    }
}

// Repainting only the areas that changed, clipped as a window clips a repaint, turns the image
// of each view into exactly the image of the next.
TEST_F(PanelLayers, RepaintingTheChangedAreasTurnsOneViewIntoTheNext)
{
    const auto views = walk();
    for (const float scale : kScales)
    {
        PanelBackground background;
        auto image = layered(views.front().second, scale, background);
        for (size_t i = 1; i < views.size(); ++i)
        {
            const auto& [name, view] = views[i];
            SCOPED_TRACE(juce::String(name) + " at " + juce::String(scale));
            const auto areas = changedPanelAreas(views[i - 1].second, view);
            ASSERT_FALSE(areas.isEmpty());
            {
                juce::Graphics g(image);
                g.addTransform(juce::AffineTransform::scale(scale));
                g.reduceClipRegion(areas);
                background.draw(g, PanelImages::width, PanelImages::height);
                paintPanelContent(g, view);
            }
            const auto difference = PanelImages::compare(image, onePass(view, scale), scale);
            ASSERT_EQ(difference.pixels, 0) << PanelImages::describe(difference);
        }
    }
}

// Each change repaints only the element that changed, and only as much of it as changed.
TEST_F(PanelLayers, EachChangeNamesOnlyTheAreaItChanged)
{
    auto shown = viewOf(0);
    shown.panel.mixPeak = 0.0f;
    shown.panel.currentStep = -1;
    shown.panel.zoneUsage = {};

    using Areas = std::vector<juce::Rectangle<int>>;
    const struct
    {
        const char* what;
        std::function<void(PanelView&)> change;
        Areas areas;
    } cases[] = {
        {"nothing", [](PanelView&) {}, {}},
        {"meter from 0 to 0.5", [](PanelView& v) { v.panel.mixPeak = 0.5f; }, {{1105, 397, 22, 20}}},
        {"meter over full scale", [](PanelView& v) { v.panel.mixPeak = 1.5f; }, {{1105, 397, 44, 20}}},
        {"meter moves less than a pixel", [](PanelView& v) { v.panel.mixPeak = 0.001f; }, {}},
        {"clock at step 5", [](PanelView& v) { v.panel.currentStep = 5; }, {{380, 748, 62, 3}}},
        {"clock on another page", [](PanelView& v) { v.panel.currentStep = 21; }, {}},
        {"status text", [](PanelView& v) { v.panel.statusText = "Opened kit."; }, {{28, 802, 1064, 25}}},
        {"zone 3 full", [](PanelView& v) { v.panel.zoneUsage[2] = kZoneCapacity; }, {{996, 440, 65, 4}}},
        {"pad name", [](PanelView& v) { v.panel.name = "Other"; }, {{45, 107, 322, 29}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto next = shown;
        c.change(next);
        const auto areas = changedPanelAreas(shown, next);
        EXPECT_EQ(Areas(areas.begin(), areas.end()), c.areas);
    }
}

// At every scale the waveform's columns, the centre line and the marks lie on whole device
// pixels: solid colour across the view, without a stripe or a half-covered pixel between them.
TEST_F(PanelLayers, EveryScaleDrawsTheWaveformSolid)
{
    store(12, fullScaleSquare(kZoneCapacity), "Square");
    const auto square = viewOf(12);
    processor.instrument().kit().deleteSample(20);
    const auto empty = viewOf(20);

    for (const float scale : kScales)
    {
        SCOPED_TRACE(scale);
        PanelBackground background;
        const auto full = layered(square, scale, background);
        const auto bare = layered(empty, scale, background);

        // Row 280 lies inside every column; the view's columns run from x 31 to 1148 and the
        // marks of the whole range stand on 31 and 1149.
        const int row = device(280.0f, scale);
        const int startMarkEnd = std::max(device(32.0f, scale), device(31.0f, scale) + 1);
        for (int x = startMarkEnd; x < device(1149.0f, scale); ++x)
            ASSERT_EQ(full.getPixelAt(x, row).getARGB(), kWaveform) << "device column " << x;
        for (int x = device(31.0f, scale); x < startMarkEnd; ++x)
            for (int y = device(259.0f, scale); y < device(331.0f, scale); ++y)
                ASSERT_EQ(full.getPixelAt(x, y).getARGB(), kAccent) << "start mark at " << x << ", " << y;

        // The centre line of an empty view: whole device rows of its colour.
        for (int y = device(295.0f, scale); y < std::max(device(296.0f, scale), device(295.0f, scale) + 1);
             ++y)
            for (int x = device(40.0f, scale); x < device(1140.0f, scale); ++x)
                ASSERT_EQ(bare.getPixelAt(x, y).getARGB(), kWaveCentre)
                    << "centre line at " << x << ", " << y;
    }
}
} // namespace ostravel
