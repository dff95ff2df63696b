// SimConnect and the smaller FSX libraries of the stand-in: the connection, its dispatch of
// queued events and the dialog mode; g3d's drawing and ground elevation, sim1's user aircraft,
// simscheduler's elapsed time, util's heading and distance conversions, window's interface
// window objects (see fsx_interface.h for the argument words).
#include <cmath>
#include <cstring>

#include "fsx/fsx_host.h"

namespace rgw::fsx {
namespace {

constexpr uint32_t kConnectionHandle = 0x5C0001;
constexpr double kPi = 3.14159265358979323846;

template <typename T>
T* Ptr(uint32_t word) {
  return reinterpret_cast<T*>(word);
}

const char* Text(uint32_t word) { return word ? Ptr<const char>(word) : "(null)"; }

// 64-bit fixed point with the whole part in the upper half.
double FromFixed(int64_t v) { return static_cast<double>(v) / 4294967296.0; }
int64_t ToFixed(double v) { return static_cast<int64_t>(std::llround(v * 4294967296.0)); }

}  // namespace

uint32_t FsxHost::CallSimConnect(int ordinal, const uint32_t* a) {
  switch (ordinal) {
    case 1: {  // Open
      trace_.Add("simconnect", "open '%s' window %08X message %u event %08X index %u", Text(a[1]),
                 a[2], a[3], a[4], a[5]);
      if (!a[0]) return static_cast<uint32_t>(kSimConnectFail);
      if (fail_next_open_ || simconnect_handle_) {
        fail_next_open_ = false;
        *Ptr<uint32_t>(a[0]) = 0;
        return static_cast<uint32_t>(kSimConnectFail);
      }
      simconnect_handle_ = kConnectionHandle;
      *Ptr<uint32_t>(a[0]) = simconnect_handle_;
      return 0;
    }
    case 2: {  // CallDispatch
      if (!simconnect_handle_ || a[0] != simconnect_handle_) {
        trace_.Add("error", "dispatch on handle %08X that is not open", a[0]);
        return static_cast<uint32_t>(kSimConnectFail);
      }
      auto routine = reinterpret_cast<DispatchFn>(a[1]);
      std::deque<SimConnectRecv> pending;
      pending.swap(events_);  // events queued by a routine wait for the next dispatch
      trace_.Add("dispatch", "%u event(s)", static_cast<unsigned>(pending.size()));
      for (const SimConnectRecv& recv : pending) {
        trace_.Add("dispatch", "event %u data %u", recv.event_id, recv.data);
        if (routine) routine(&recv, recv.size, Ptr<void>(a[2]));
      }
      return 0;
    }
    case 3: {  // SetSystemState
      if (!simconnect_handle_ || a[0] != simconnect_handle_)
        return static_cast<uint32_t>(kSimConnectFail);
      const char* name = Text(a[1]);
      trace_.Add("simconnect", "state '%s' %u", name, a[2]);
      if (strcmp(name, "DialogMode") == 0) {
        dialog_mode_ = a[2] ? 1 : 0;
        trace_.Add("dialogmode", "%d", dialog_mode_);
      }
      return 0;
    }
    case 4:  // Close
      if (!simconnect_handle_ || a[0] != simconnect_handle_) {
        trace_.Add("error", "close of handle %08X that is not open", a[0]);
        return static_cast<uint32_t>(kSimConnectFail);
      }
      simconnect_handle_ = 0;
      events_.clear();
      trace_.Add("simconnect", "close");
      return 0;
  }
  trace_.Add("error", "SimConnect call %d unknown", ordinal);
  return static_cast<uint32_t>(kSimConnectFail);
}

uint32_t FsxHost::CallOther(int library, int ordinal, const uint32_t* a) {
  switch (library * 1000 + ordinal) {
    case kG3d * 1000 + 3: {
      if (!a[1]) return 0;
      const auto* at = Ptr<WorldPosition>(a[1]);
      if (a[2] != draw_target()) {
        trace_.Add("error", "draw of model %08X into %08X, not the frame's target", a[0], a[2]);
        return 0;
      }
      trace_.Add("g3d", "draw model %08X at %ld %ld %ld", a[0],
                 static_cast<long>(at->latitude >> 32), static_cast<long>(at->longitude >> 32),
                 static_cast<long>(at->altitude >> 32));
      return 1;
    }
    case kG3d * 1000 + 14:  // flat ground at the aircraft's ground level
      if (!a[0] || !a[1]) return 0;
      *Ptr<double>(a[1]) = ground_elevation_ft_;
      return 1;
    case kSim1 * 1000 + 9:
      return aircraft_loaded_ ? reinterpret_cast<uint32_t>(&aircraft_) : 0;
    case kSimScheduler * 1000 + 7:
      return kTickMs;
    case kUtil * 1000 + 72: {
      if (!a[1] || !a[2]) return 0;
      double angle = static_cast<double>(a[0] & 0xFFFF) * 2.0 * kPi / 65536.0;
      *Ptr<int32_t>(a[1]) = static_cast<int32_t>(std::lround(std::sin(angle) * 32767.0));
      *Ptr<int32_t>(a[2]) = static_cast<int32_t>(std::lround(std::cos(angle) * 32767.0));
      return 1;
    }
    case kUtil * 1000 + 77:
    case kUtil * 1000 + 78: {
      if (!a[0] || !a[1] || !a[2]) return 0;
      // Metres east for one longitude unit (upper half) at this latitude.
      const double latitude_deg = FromFixed(*Ptr<int64_t>(a[1])) * 90.0 / kMetresPer90Degrees;
      const double scale = std::cos(latitude_deg * kPi / 180.0) * kMetresPer90Degrees / 90.0 *
                           360.0 / 4294967296.0;
      if (std::fabs(scale) < 1e-15) return 0;  // at a pole longitude has no east distance
      const double in = FromFixed(*Ptr<int64_t>(a[0]));
      *Ptr<int64_t>(a[2]) = ToFixed(ordinal == 77 ? in / scale : in * scale);
      return 1;
    }
    case kWindow * 1000 + 28: {
      uint32_t id = next_window_++;
      windows_[id] = Text(a[0]);
      trace_.Add("window", "create %08X '%s' %ux%u", id, Text(a[0]), a[1], a[2]);
      return id;
    }
    case kWindow * 1000 + 29:
      if (windows_.erase(a[0]) == 0) {
        trace_.Add("error", "window destroy of unknown object %08X", a[0]);
        return 0;
      }
      trace_.Add("window", "destroy %08X", a[0]);
      return 1;
  }
  trace_.Add("error", "library %d call %d unknown", library, ordinal);
  return 0;
}

}  // namespace rgw::fsx
