#include <cstdlib>

#include "PanelImages.h"
#include "support/EditorRig.h"

namespace ostravel
{
namespace
{
// The README's picture of the panel, kept in the repository.
juce::File committedPicture()
{
    return juce::File(OSTRAVEL_PANEL_PICTURE);
}

// Set to 1 to write today's paint over the committed picture instead of comparing with it.
constexpr const char* writePictureVariable = "OSTRAVEL_WRITE_PANEL_PICTURE";

bool writeRequested()
{
    const char* value = std::getenv(writePictureVariable);
    return value != nullptr && juce::String(value) == "1";
}

bool writePng(const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream(file);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream(image, stream);
}
} // namespace

class PanelPicture : public EditorRig
{
protected:
    // The whole window at 100 %, widgets included, as a new instance shows it: the demo kit with
    // its first pad selected, after the first periodic refresh.
    juce::Image paint()
    {
        editor->timerCallback();
        return editor->createComponentSnapshot(editor->getLocalBounds(), true, 1.0f);
    }
};

// The picture in the README is the panel as the code paints it today: a change of the panel's
// painting or layout fails here until the picture is written again and committed with it.
TEST_F(PanelPicture, CommittedPictureIsTodaysPaint)
{
    const auto today = paint();
    ASSERT_EQ(today.getWidth(), PanelImages::width);
    ASSERT_EQ(today.getHeight(), PanelImages::height);

    const auto picture = committedPicture();
    if (writeRequested())
    {
        ASSERT_TRUE(writePng(today, picture)) << "cannot write " << picture.getFullPathName();
    }

    const juce::String refresh =
        juce::String("If the panel is meant to look different now, write the picture again with ") +
        writePictureVariable +
        "=1 xvfb-run -a build/tests/tests/OstravelEditorTests "
        "--gtest_filter='PanelPicture.*' and commit docs/panel.png with the change.";

    const auto committed = juce::ImageFileFormat::loadFrom(picture);
    ASSERT_TRUE(committed.isValid()) << picture.getFullPathName() << " is missing or unreadable. " << refresh;
    ASSERT_EQ(committed.getWidth(), today.getWidth()) << refresh;
    ASSERT_EQ(committed.getHeight(), today.getHeight()) << refresh;

    const auto difference = PanelImages::compare(committed, today, 1.0f);
    if (difference.pixels != 0)
    {
        // Today's paint beside the test binary, to look at next to the committed one.
        const auto paintedNow = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                                    .getParentDirectory()
                                    .getChildFile("editor-snapshots")
                                    .getChildFile("panel-today.png");
        paintedNow.getParentDirectory().createDirectory();
        writePng(today, paintedNow);
        FAIL() << "docs/panel.png is not today's paint of the panel: " << PanelImages::describe(difference)
               << " (today's paint: " << paintedNow.getFullPathName() << "). " << refresh;
    }
}
} // namespace ostravel
