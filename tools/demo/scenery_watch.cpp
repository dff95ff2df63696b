// The session's link client on the simulator's desktop.
#include "scenery_watch.h"

#include <windows.h>

#include <cstring>

#include "net_functions.h"
#include "sim_process.h"
#include "ui_thread.h"

namespace rgw::demo {

using toolproto::NetFunctions;

namespace {
constexpr uint16_t kFsVersionOffset = 74;
}  // namespace

// The link client lives on one thread: it is made, used and destroyed inside Invoke, and the outer
// methods only forward to it. Their results come back through captured references, so Invoke must
// not return before the function has run.
struct SceneryWatch::Impl {
  explicit Impl(const SessionDesktop& desktop)
      : thread([&desktop] {
          // SetThreadDesktop fails on a thread that already owns windows, so this must come before
          // the link client is created.
          if (HDESK own = OpenDesktopA(desktop.name().c_str(), 0, FALSE, GENERIC_ALL))
            SetThreadDesktop(own);
        }) {
    thread.Invoke([this] { net = std::make_unique<NetFunctions>(toolproto::ConfigToolProfile); });
  }
  ~Impl() {
    // The client is destroyed on the thread that made it, while that thread still runs.
    thread.Invoke([this] {
      if (net) net->CloseLink();
      net.reset();
    });
  }
  bool Read(int32_t space, int32_t offset, int32_t length, int32_t key0, int32_t key1, void* into) {
    bool ok = false;
    thread.Invoke([&] {
      // The reply must have exactly the requested length; a shorter or longer one fails and leaves
      // `into` untouched.
      ok = net->LinkState() != toolproto::NoLink && net->ReadBlock(space, offset, length, key0, key1, 0) &&
           net->ReplyData().size() == static_cast<size_t>(length);
      if (ok) std::memcpy(into, net->ReplyData().data(), static_cast<size_t>(length));
    });
    return ok;
  }
  forms::driver::UiThread thread;
  std::unique_ptr<NetFunctions> net;
};

SceneryWatch::SceneryWatch(const SessionDesktop& desktop) : impl_(std::make_unique<Impl>(desktop)) {}
SceneryWatch::~SceneryWatch() = default;

bool SceneryWatch::Open(unsigned ms) {
  bool linked = false;
  impl_->thread.Invoke([&] {
    // The retries run on the link's own thread, and the caller stays blocked for up to `ms`.
    linked = WaitFor([&] { return impl_->net->OpenLink("", ""); }, ms);
  });
  return linked;
}

bool SceneryWatch::Linked() const {
  bool linked = false;
  impl_->thread.Invoke([&] { linked = impl_->net->LinkState() != toolproto::NoLink; });
  return linked;
}

bool SceneryWatch::ReadSeen(DemoSeen& seen) {
  return impl_->Read(1, 0, sizeof seen, kDemoSeenKey0, kDemoSeenKey1, &seen);
}

bool SceneryWatch::ReadDoors(DoorGeometry& doors) {
  return impl_->Read(1, 0, kDoorGeometrySize, -1, 0, &doors);
}

bool SceneryWatch::ReadVersion(uint16_t& version) {
  return impl_->Read(0, kFsVersionOffset, 2, 0, 0, &version);
}

void SceneryWatch::Close() {
  impl_->thread.Invoke([this] { impl_->net->CloseLink(); });
}

}  // namespace rgw::demo
