/*
 * Drives the X server over one file-wide connection: a walk down the window tree finds windows,
 * XTest calls fake the pointer and the keys, and XGetImage reads a pixel back. connect() has to
 * succeed first, since the other functions use the shared display pointer without testing it. The
 * input functions end in XSync, so the server has processed their requests before the caller goes
 * on.
 */
#include "host/XScreen.h"

#include <iterator>
#include <optional>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace ostravel
{

namespace XScreen
{
namespace
{
Display* display = nullptr;

// Where a window sits in the tree: the root, its parent and its children.
struct Place
{
    Window root = 0;
    Window parent = 0;
    std::vector<Window> children;
};

std::optional<Place> placeOf(WindowId window)
{
    Place place;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &place.root, &place.parent, &children, &count) == 0)
        return std::nullopt;
    // The list belongs to Xlib, so it is copied before XFree. A window without children gives a
    // null pointer and a count of 0, an empty range.
    place.children.assign(children, children + count);
    if (children != nullptr)
        XFree(children);
    return place;
}

struct Found
{
    WindowId window = 0;
    // One less than the depth search() starts at, so the ancestor itself can match.
    int depth = -1;
};

void search(WindowId window, int width, int height, int depth, Found& found)
{
    XWindowAttributes attributes;
    // Nothing below an unmapped window is viewable either, so the whole branch is skipped.
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return;
    // Strictly deeper wins: of two matches at depth 2, the first one visited stays.
    if (attributes.width == width && attributes.height == height && depth > found.depth)
        found = {window, depth};

    if (const auto place = placeOf(window))
        for (const auto child : place->children)
            search(child, width, height, depth + 1, found);
}
} // namespace

bool connect()
{
    // A repeated call keeps the open connection and only asks for the extension again.
    if (display == nullptr)
        display = XOpenDisplay(nullptr);
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    return display != nullptr && XTestQueryExtension(display, &event, &error, &major, &minor) != 0;
}

WindowId findMappedWindow(WindowId ancestor, int width, int height)
{
    Found found;
    search(ancestor, width, height, 0, found);
    return found.window;
}

void movePointer(WindowId window, int x, int y)
{
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    // The faked motion takes screen positions: x = 10 in a window whose left edge is at 100
    // becomes rootX = 110.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
    XSync(display, False);
}

void pressLeftButton()
{
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
}

void releaseLeftButton()
{
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
}

void clickLeftButton()
{
    pressLeftButton();
    releaseLeftButton();
}

void typeChord(std::initializer_list<const char*> keys)
{
    for (const auto* key : keys)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, XStringToKeysym(key)), True, CurrentTime);
    // Reverse order keeps the modifiers down around the last key: Control_L down, z down, z up,
    // Control_L up.
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, XStringToKeysym(*key)), False, CurrentTime);
    XSync(display, False);
}

void passDropsThrough(WindowId window)
{
    const Atom aware = XInternAtom(display, "XdndAware", False);
    // Climbs from parent to parent and stops below the root. With root > frame > holder > window,
    // the holder and then the frame lose the property, while the window and the root keep theirs.
    for (auto place = placeOf(window); place && place->parent != 0 && place->parent != place->root;
         place = placeOf(place->parent))
        XDeleteProperty(display, place->parent, aware);
    XSync(display, False);
}

uint32_t pixel(WindowId window, int x, int y)
{
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0;
    // Only the low 24 bits are colour here; the mask drops whatever the server put above them.
    const auto value = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xffffffu;
    XDestroyImage(image);
    return value;
}
} // namespace XScreen
} // namespace ostravel
