// Test support for the sound, aircraft-watch and display-object tests: NSCX_AP.dll started in
// the stand-in FSX on this process's private desktop with the simulator's main window in
// front, the deferred set-up done, and the services of the service table by their names.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "aircraft_watch.h"
#include "display_objects.h"
#include "nscx_fixture.h"
#include "private_desktop.h"
#include "sounds.h"

namespace nscxtest {

// The services this part offers, as a module calls them.
struct SoundServices {
  decltype(&nscx::CreateSound) CreateSound;
  decltype(&nscx::CreateSoundAt) CreateSoundAt;
  decltype(&nscx::DeleteSound) DeleteSound;
  decltype(&nscx::PlaySound) PlaySound;
  decltype(&nscx::StopSound) StopSound;
  decltype(&nscx::MoveSoundToEye) MoveSoundToEye;
  decltype(&nscx::SetSoundRange) SetSoundRange;
  decltype(&nscx::AddDisplayObject) AddDisplayObject;
  decltype(&nscx::RemoveDisplayObject) RemoveDisplayObject;
  decltype(&nscx::ShowDisplayObject) ShowDisplayObject;
  decltype(&nscx::AddAircraftListener) AddAircraftListener;
  decltype(&nscx::RemoveAircraftListener) RemoveAircraftListener;
  decltype(&nscx::AddAircraftHook) AddAircraftHook;
  decltype(&nscx::RemoveAircraftHook) RemoveAircraftHook;
  decltype(&nscx::CallNextAircraftHook) CallNextAircraftHook;
};

inline SoundServices ServicesOf(const nscx::CoreServiceTable* t) {
  using nscx::ServiceAt;
  SoundServices s;
  s.CreateSound = ServiceAt<decltype(s.CreateSound)>(t, nscx::kCreateSound);
  s.CreateSoundAt = ServiceAt<decltype(s.CreateSoundAt)>(t, nscx::kCreateSoundAt);
  s.DeleteSound = ServiceAt<decltype(s.DeleteSound)>(t, nscx::kDeleteSound);
  s.PlaySound = ServiceAt<decltype(s.PlaySound)>(t, nscx::kPlaySound);
  s.StopSound = ServiceAt<decltype(s.StopSound)>(t, nscx::kStopSound);
  s.MoveSoundToEye = ServiceAt<decltype(s.MoveSoundToEye)>(t, nscx::kMoveSoundToEye);
  s.SetSoundRange = ServiceAt<decltype(s.SetSoundRange)>(t, nscx::kSetSoundRange);
  s.AddDisplayObject = ServiceAt<decltype(s.AddDisplayObject)>(t, nscx::kAddDisplayObject);
  s.RemoveDisplayObject = ServiceAt<decltype(s.RemoveDisplayObject)>(t, nscx::kRemoveDisplayObject);
  s.ShowDisplayObject = ServiceAt<decltype(s.ShowDisplayObject)>(t, nscx::kShowDisplayObject);
  s.AddAircraftListener = ServiceAt<decltype(s.AddAircraftListener)>(t, nscx::kAddAircraftListener);
  s.RemoveAircraftListener =
      ServiceAt<decltype(s.RemoveAircraftListener)>(t, nscx::kRemoveAircraftListener);
  s.AddAircraftHook = ServiceAt<decltype(s.AddAircraftHook)>(t, nscx::kAddAircraftHook);
  s.RemoveAircraftHook = ServiceAt<decltype(s.RemoveAircraftHook)>(t, nscx::kRemoveAircraftHook);
  s.CallNextAircraftHook =
      ServiceAt<decltype(s.CallNextAircraftHook)>(t, nscx::kCallNextAircraftHook);
  return s;
}

inline int64_t Units(int64_t whole) { return whole * (int64_t{1} << 32); }

// An address as the log lines and the trace write it.
inline std::string Hex(const void* address) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X",
                static_cast<unsigned>(reinterpret_cast<uintptr_t>(address)));
  return text;
}

class SoundCoreTest : public ::testing::Test {
 protected:
  // The main window (or `front`) is put in front before the deferred set-up; `front` is
  // destroyed before it when `destroyFront` is set.
  void StartCore(HWND front = nullptr, bool destroyFront = false) {
    ASSERT_TRUE(rgw::test::UsePrivateDesktop());
    sim_ = std::make_unique<NscxSim>();
    ASSERT_TRUE(sim_->prepared());
    ASSERT_TRUE(sim_->Start());
    ASSERT_EQ(host().init_result(), 0);
    SetForegroundWindow(front ? front : host().main_window());
    if (front && destroyFront) DestroyWindow(front);
    host().RunTicks(1);  // the deferred set-up
    ASSERT_NE(sim_->Services(), nullptr);
    s = ServicesOf(sim_->Services());
  }
  void TearDown() override {
    if (sim_) sim_->Stop();
  }
  NscxSim& sim() { return *sim_; }
  rgw::fsx::FsxHost& host() { return sim_->host(); }
  rgw::fsx::SimState& state() { return host().state(); }

  SoundServices s = {};
  std::unique_ptr<NscxSim> sim_;
};

}  // namespace nscxtest
