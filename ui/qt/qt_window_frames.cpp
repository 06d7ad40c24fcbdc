/*
 * Finds the frame a window manager will draw around a window. On X11 it looks up the atoms by
 * name, checks that the window manager lists the frame request among its supported features, and
 * returns the extents if they are already set; otherwise it sends the request to the root window
 * and polls the window's extents property at most 100 times, 5 ms apart. In every other case it
 * falls back to the difference between Qt's frame geometry and its client geometry.
 */
#include "ui/qt/qt_window_frames.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

namespace tavrinok::ui {
namespace {

// How long a window manager that claims to answer may take.
constexpr int kAttempts = 100;
constexpr unsigned long kPauseMs = 5;

// Lets a unique_ptr release xcb replies, which are allocated with malloc and must be released with
// free().
struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

class X11Frames {
 public:
  explicit X11Frames(xcb_connection_t* connection) : connection_(connection) {
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  }

  std::optional<QMargins> Request(xcb_window_t window) {
    const xcb_atom_t request = Atom("_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = Atom("_NET_FRAME_EXTENTS");
    // Without the request atom, the extents atom, or a window manager that lists the request,
    // asking could only time out, so nothing is asked.
    if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE || !Supported(request))
      return std::nullopt;
    if (auto known = Extents(window, extents)) return known;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = request;
    // The client message goes to the root window with both substructure masks, where a window
    // manager listening for such requests receives it.
    xcb_send_event(connection_, false, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      if (auto answer = Extents(window, extents)) return answer;
      QThread::msleep(kPauseMs);
    }
    return std::nullopt;
  }

 private:
  xcb_atom_t Atom(std::string_view name) {
    // Passing true for only_if_exists makes an atom that no client has created come back as
    // XCB_ATOM_NONE rather than being created.
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, true, name.size(), name.data()), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }

  Reply<xcb_get_property_reply_t> Property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                                           uint32_t length) {
    return Reply<xcb_get_property_reply_t>(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, false, window, name, type, 0, length), nullptr));
  }

  // Whether the window manager that runs lists `atom` among its features.
  bool Supported(xcb_atom_t atom) {
    const xcb_atom_t supported = Atom("_NET_SUPPORTED");
    if (supported == XCB_ATOM_NONE) return false;
    const auto reply = Property(root_, supported, XCB_ATOM_ATOM, 4096);
    if (!reply || reply->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The value length is in bytes, so with format 32 every 4 bytes hold one atom.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, atom) != atoms + count;
  }

  std::optional<QMargins> Extents(xcb_window_t window, xcb_atom_t extents) {
    const auto reply = Property(window, extents, XCB_ATOM_CARDINAL, 4);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
      return std::nullopt;
    // left, right, top, bottom
    const auto* sides = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // QMargins takes left, top, right, bottom, so the property's second and third values swap
    // places.
    return QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
  }

  xcb_connection_t* connection_;
  xcb_window_t root_;
};

}  // namespace

QMargins QtWindowFrames::FrameOf(QWidget& window) {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 != nullptr && x11->connection() != nullptr) {
    if (auto frame = X11Frames(x11->connection()).Request(xcb_window_t(window.winId())))
      return *frame;
  }
  // Each side is the gap between Qt's frame geometry and its client geometry.
  const QRect outer = window.frameGeometry();
  const QRect inner = window.geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

}  // namespace tavrinok::ui
