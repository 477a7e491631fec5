#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "processor/Quarnel.h"
#include "support/MessagePump.h"
#include "support/QuarnelEditorTestAccess.h"

// A processor with its editor open, made the way a host makes it (createEditorIfNeeded), and
// with the editor's construction-time notifications delivered.
class EditorRig : public ::testing::Test
{
protected:
    using Access = QuarnelEditorTestAccess;

    void SetUp() override { openEditor(); }

    void TearDown() override
    {
        owned.reset();
        MessagePump::dispatchPending();
    }

    void openEditor()
    {
        owned.reset(processor.createEditorIfNeeded());
        editor = dynamic_cast<QuarnelEditor*>(owned.get());
        ASSERT_NE(editor, nullptr);
        MessagePump::dispatchPending();
    }

    void closeEditor()
    {
        owned.reset();
        editor = nullptr;
        MessagePump::dispatchPending();
    }

    // A click as the framework delivers it: through the button's own click message.
    void click(juce::Button& button)
    {
        button.triggerClick();
        MessagePump::dispatchPending();
    }

    // A choice in a combo box, delivered to its listeners and change handler at once.
    static void choose(juce::ComboBox& box, int id) { box.setSelectedId(id, juce::sendNotificationSync); }

    float value(const juce::String& id) const { return processor.getParameterValue(id); }
    void set(const juce::String& id, float plainValue) { processor.setParameterWithGesture(id, plainValue); }

    Quarnel processor;
    std::unique_ptr<juce::AudioProcessorEditor> owned;
    QuarnelEditor* editor = nullptr;
};
