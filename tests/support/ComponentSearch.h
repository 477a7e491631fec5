#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace ostravel
{
// The first component of `Type` below `parent`, depth first, that `wanted` accepts; null when
// there is none.
template <typename Type>
Type* findChild(
    juce::Component& parent, const std::function<bool(Type&)>& wanted = [](Type&) { return true; })
{
    for (auto* child : parent.getChildren())
    {
        if (auto* typed = dynamic_cast<Type*>(child); typed != nullptr && wanted(*typed))
            return typed;
        if (auto* inner = findChild<Type>(*child, wanted))
            return inner;
    }
    return nullptr;
}
} // namespace ostravel
