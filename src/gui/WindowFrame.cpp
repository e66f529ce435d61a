/*
 * Controls and inspects the window manager's frame around a window through X11 properties.
 * AskForFrame sets Qt's window flags and leaves a FrameHints object on the window, which rewrites
 * the Motif hints whenever Qt may have replaced them. FrameExtents and WindowManagerRuns read back
 * what the window manager has published. All of it goes through Qt's own X connection; without
 * one, nothing is written and the queries answer "unknown" or false.
 */
#include "gui/WindowFrame.h"

#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QWidget>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace tracelon {

namespace {

// The Motif window manager hints, as window managers read them.
constexpr uint32_t HintsFunctions = 1u << 0;
constexpr uint32_t HintsDecorations = 1u << 1;
// The Function bits and the Decor bits go into separate words of the property, so equal values
// such as FunctionResize and DecorBorder do not clash.
constexpr uint32_t FunctionResize = 1u << 1;
constexpr uint32_t FunctionMove = 1u << 2;
constexpr uint32_t FunctionClose = 1u << 5;
constexpr uint32_t DecorBorder = 1u << 1;
constexpr uint32_t DecorResizeHandle = 1u << 2;
constexpr uint32_t DecorTitle = 1u << 3;
constexpr uint32_t DecorMenu = 1u << 4;

xcb_connection_t* Connection() {
  // Null before the application object exists and on platforms other than X11; callers must check
  // for it.
  auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  // The 0 asks the server to create the name if it is new, so XCB_ATOM_NONE means the request
  // failed. The call waits for the server's answer, which is why callers keep the atom in a
  // static.
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
  // xcb hands over replies allocated with malloc, so they are released with free.
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The 32-bit values of a property, empty when it is not there.
std::vector<uint32_t> Cardinals(xcb_connection_t* connection, xcb_window_t window,
                                xcb_atom_t property, xcb_atom_t type) {
  // Reads without deleting the property, from its start and at most 16 values of 32 bits.
  const xcb_get_property_cookie_t cookie =
      xcb_get_property(connection, 0, window, property, type, 0, 16);
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(connection, cookie, nullptr), &std::free);
  if (!reply || reply->format != 32 || reply->type != type) return {};
  const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  // The length is in bytes: 16 bytes make 4 values. They are copied into the vector before the
  // reply is freed.
  return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

xcb_window_t Root(xcb_connection_t* connection) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  return screen != nullptr ? screen->root : xcb_window_t{XCB_WINDOW_NONE};
}

// Writes the window's Motif hints over Qt's own, which Qt writes when it makes
// the native window (and which name a window menu wherever a close button is
// asked for): right after that, and again before every show.
class FrameHints : public QObject {
 public:
  // The window is the parent, so this filter is deleted with it and the reference stays valid.
  FrameHints(QWidget& window, FrameRequest request)
      : QObject(&window), window_(window), request_(request) {
    window_.installEventFilter(this);
    // Covers a window that is already native; for one that is not, this does nothing and the
    // WinIdChange event brings the first write.
    Write();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ &&
        (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show)) {
      Write();
    }
    // The event is passed on, so the window still handles it as usual.
    return QObject::eventFilter(watched, event);
  }

 private:
  void Write() const {
    xcb_connection_t* connection = Connection();
    // internalWinId does not create a native window, so there must be one already.
    if (connection == nullptr || !window_.testAttribute(Qt::WA_WState_Created)) return;
    uint32_t functions = FunctionMove;
    uint32_t decorations = DecorBorder | DecorTitle;
    if (request_.closeBox) functions |= FunctionClose;
    if (request_.systemMenu) decorations |= DecorMenu;
    if (request_.resizable) {
      functions |= FunctionResize;
      decorations |= DecorResizeHandle;
    }
    // The first word says which of the others count; the last two are not announced and stay 0. A
    // close button alone gives functions 4 + 32 = 36 and decorations 2 + 8 = 10, hence {3, 36, 10,
    // 0, 0}.
    const std::array<uint32_t, 5> hints = {HintsFunctions | HintsDecorations, functions,
                                           decorations, 0, 0};
    static const xcb_atom_t atom = Atom(connection, "_MOTIF_WM_HINTS");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(window_.internalWinId()), atom, atom, 32,
                        static_cast<uint32_t>(hints.size()), hints.data());
    // xcb buffers requests; without the flush the hints might reach the server late.
    xcb_flush(connection);
  }

  QWidget& window_;
  FrameRequest request_;
};

}  // namespace

void AskForFrame(QWidget& window, FrameRequest request) {
  Qt::WindowFlags flags = window.windowFlags();
  flags &= ~(Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint |
             Qt::WindowContextHelpButtonHint | Qt::FramelessWindowHint);
  // CustomizeWindowHint switches off Qt's default set of title bar buttons, so the hints added
  // below decide. Resizing has no flag here and is passed on in the Motif hints alone.
  flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (request.systemMenu) flags |= Qt::WindowSystemMenuHint;
  if (request.closeBox) flags |= Qt::WindowCloseButtonHint;
  // Qt hides a visible window when its flags change, so the caller has to show it again.
  window.setWindowFlags(flags);
  new FrameHints(window, request);
}

std::optional<QMarginsF> FrameExtents(const QWidget& window) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr || !window.testAttribute(Qt::WA_WState_Created)) return std::nullopt;
  static const xcb_atom_t atom = Atom(connection, "_NET_FRAME_EXTENTS");
  const std::vector<uint32_t> extents = Cardinals(
      connection, static_cast<xcb_window_t>(window.internalWinId()), atom, XCB_ATOM_CARDINAL);
  // Empty until a window manager has set the property.
  if (extents.size() != 4) return std::nullopt;
  // Left, right, top, bottom, in the screen's device pixels.
  const double ratio = window.devicePixelRatioF();
  // QMarginsF takes left, top, right, bottom, so the middle two values swap places: 4, 4, 60, 4 at
  // a ratio of 2 gives left 2, top 30, right 2, bottom 2.
  return QMarginsF(extents[0] / ratio, extents[2] / ratio, extents[1] / ratio, extents[3] / ratio);
}

bool WindowManagerRuns() {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr) return false;
  static const xcb_atom_t atom = Atom(connection, "_NET_SUPPORTING_WM_CHECK");
  // A window manager following the EWMH standard sets this property on the root window; its
  // presence is tested, not the window it names.
  return !Cardinals(connection, Root(connection), atom, XCB_ATOM_WINDOW).empty();
}

}  // namespace tracelon
