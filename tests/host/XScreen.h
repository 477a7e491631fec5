#pragma once

#include <cstdint>
#include <initializer_list>

namespace ostravel
{
// The X server as a user meets it: windows found on the screen, real pointer clicks sent
// through the server's test extension, and pixels read back from a window. Kept apart from the
// framework's headers, which do not mix with Xlib's macros.
namespace XScreen
{
using WindowId = unsigned long;

// Opens this test's own connection to the display; false when there is none or the server
// lacks the test extension.
bool connect();

// The deepest mapped window under `ancestor` (itself included) of exactly this size; 0 when
// there is none.
WindowId findMappedWindow(WindowId ancestor, int width, int height);

// Moves the pointer to (x, y) of `window` and presses and releases the left button there, as a
// user's hand does.
void movePointer(WindowId window, int x, int y);
void clickLeftButton();
// The left button held down and let go again, with moves in between: a drag.
void pressLeftButton();
void releaseLeftButton();

// Presses the named keys (X keysym names: "Control_L", "z") in order and releases them in
// reverse, as a chord is typed: to whichever window has the keyboard focus.
void typeChord(std::initializer_list<const char*> keys);

// Takes the drag-and-drop awareness off every window that holds `window`, as a host whose
// plug-in frame takes no dropped files itself: a drop then reaches the window under the pointer.
void passDropsThrough(WindowId window);

// The colour of pixel (x, y) of `window` as 0xRRGGBB.
uint32_t pixel(WindowId window, int x, int y);
} // namespace XScreen
} // namespace ostravel
