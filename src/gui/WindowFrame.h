// What a top-level window asks of the window manager's frame, and what the
// frame measures once it is there. On X11 a window tells the window manager
// which title-bar buttons and borders it wants through the Motif hints
// (functions and decorations, which IceWM, xfwm4, metacity and most others
// read) and its kind through its window type (Qt::Window normal, Qt::Dialog
// dialog, Qt::Tool utility); the window manager tells the size of its frame
// in _NET_FRAME_EXTENTS once it has framed the window. Elsewhere (the
// offscreen platform of the tests, Wayland) the requests change only the
// window's Qt flags and the extents are unknown.
#pragma once

#include <QMarginsF>
#include <optional>

class QWidget;

namespace tracelon {

struct FrameRequest {
  bool systemMenu = false;  // the window menu at the left of the title bar
  bool closeBox = false;    // the close button
  bool resizable = false;   // borders to resize the window by
};

// From now on, every time `window` (a top-level widget) is shown it asks for
// a title bar and a border with the buttons of `request` and nothing else: no
// minimise, no maximise, no window menu or close button where the request has
// none. Its Qt flags say the same; its window type stays.
void AskForFrame(QWidget& window, FrameRequest request);

// The frame the window manager put around the shown window, in the window's
// device-independent pixels: whole ones at a whole scale factor, halves where
// a frame of an odd number of device pixels is seen at twice the scale.
// Empty off X11, without a window manager, and before the window manager has
// framed the window.
std::optional<QMarginsF> FrameExtents(const QWidget& window);

// Whether a window manager runs on the X11 display, one that says so on the
// root window (_NET_SUPPORTING_WM_CHECK); false off X11.
bool WindowManagerRuns();

}  // namespace tracelon
