// A recording stand-in for NeskCore's service table in NeskChor's unit tests: the sound and
// interface-window services log each call with its arguments ("CreateSound name 40 -7 1") and
// answer what the test sets. Only one FakeCore is live at a time. Unit tests use it in
// process; the core probe module offers its sound services in NeskCore's place.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core_services.h"

namespace chor::test {

// Stands in for the service table by pointing its entries at static functions, which have no
// object of their own and so reach their state through the pointer in Live(). An instance must
// therefore be alive whenever a service is called. Each service logs one space-separated line and
// then returns a fixed value or one the test has set. A test passes the table to the code under
// check and compares what Take() returns, which also empties the log for the next step.
struct FakeCore {
  neskcore::CoreServiceTable table{};
  std::vector<std::string> calls;
  // Answers.
  uintptr_t nextSound = 0x5000;   // CreateSound gives this (then + 0x10), 0 = fails
  int32_t moveAnswer = 0;         // MoveSoundToEye
  uintptr_t nextWindow = 0x7000;  // CreateInterfaceWindow gives this (then + 0x10), 0 = fails
  // What CreateInterfaceWindow got.
  uint32_t parameters[18] = {};
  std::vector<std::string> blockTexts;
  neskcore::InterfaceCallback callback = nullptr;

  static FakeCore*& Live() {
    // A static local of an inline function is one object for the whole program, so this header
    // needs no separate definition in a source file.
    static FakeCore* live = nullptr;
    return live;
  }
  static void Log(const std::string& s) { Live()->calls.push_back(s); }
  // Gives upper-case digits without a prefix and keeps the low 32 bits, so the handle 0x5000 is
  // logged as "5000".
  static std::string Hex(const void* p) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", unsigned(reinterpret_cast<uintptr_t>(p)));
    return text;
  }

  static void* __stdcall CreateSound(const char* name, int32_t range, int32_t volume,
                                     uint32_t flags) {
    Log("CreateSound " + std::string(name) + " " + std::to_string(range) + " " +
        std::to_string(volume) + " " + std::to_string(flags));
    FakeCore& c = *Live();
    // The call is already logged here, so a failed creation shows up too. Handles are plain
    // numbers that are never dereferenced: 0x5000 first, then 0x5010, so two sounds can be told
    // apart in the log.
    if (!c.nextSound) return nullptr;
    void* sound = reinterpret_cast<void*>(c.nextSound);
    c.nextSound += 0x10;
    return sound;
  }
  static int32_t __stdcall DeleteSound(void* sound) {
    Log("DeleteSound " + Hex(sound));
    return 1;
  }
  static int32_t __stdcall PlaySound(void* sound, int32_t repeat) {
    Log("PlaySound " + Hex(sound) + " " + std::to_string(repeat));
    return 0;
  }
  static int32_t __stdcall MoveSoundToEye(void* sound) {
    Log("MoveSoundToEye " + Hex(sound));
    return Live()->moveAnswer;
  }
  static void* __stdcall CreateInterfaceWindow(const void* parameters, const char* name,
                                               const char* title, const char* block,
                                               int32_t seconds,
                                               neskcore::InterfaceCallback callback,
                                               uint32_t flags) {
    FakeCore& c = *Live();
    // Copies all 72 bytes whatever the caller filled in, so the source must be at least that
    // large. The copy stays readable after the caller's array is gone.
    std::memcpy(c.parameters, parameters, sizeof c.parameters);
    c.blockTexts.clear();
    // The block is a run of zero-terminated texts closed by an empty one: "A\0B\0\0" gives A and
    // B. A null block gives none.
    for (const char* t = block; t && *t; t += std::strlen(t) + 1) c.blockTexts.push_back(t);
    // Kept even when the creation is set to fail, so a test can invoke it itself.
    c.callback = callback;
    Log("CreateInterfaceWindow " + std::string(name) + " " + (title ? title : "-") + " " +
        std::to_string(seconds) + " " + std::to_string(flags));
    if (!c.nextWindow) return nullptr;
    void* window = reinterpret_cast<void*>(c.nextWindow);
    c.nextWindow += 0x10;
    return window;
  }
  static int32_t __stdcall DestroyInterfaceWindow(void* window) {
    Log("DestroyInterfaceWindow " + Hex(window));
    return 0;
  }
  static int32_t __stdcall ShowInterfaceWindow(void* window, int32_t hide) {
    Log("ShowInterfaceWindow " + Hex(window) + " " + std::to_string(hide));
    return 1;
  }
  static int32_t __stdcall SetInterfaceTextsEx(void* window, const char* title,
                                               const char* block, int32_t seconds,
                                               int32_t mode) {
    std::string texts;
    // Joins the texts into the log line, each followed by a bar ("A|B|"). blockTexts keeps what
    // the last window creation got.
    for (const char* t = block; t && *t; t += std::strlen(t) + 1) texts += std::string(t) + "|";
    Log("SetInterfaceTextsEx " + Hex(window) + " " + (title ? title : "-") + " " + texts + " " +
        std::to_string(seconds) + " " + std::to_string(mode));
    return 0;
  }

  FakeCore() {
    Live() = this;
    table.CreateSound = &CreateSound;
    table.DeleteSound = &DeleteSound;
    table.PlaySound = &PlaySound;
    table.MoveSoundToEye = &MoveSoundToEye;
    table.CreateInterfaceWindow = &CreateInterfaceWindow;
    table.DestroyInterfaceWindow = &DestroyInterfaceWindow;
    table.ShowInterfaceWindow = &ShowInterfaceWindow;
    table.SetInterfaceTextsEx = &SetInterfaceTextsEx;
  }
  // Clears the pointer without checking whose it is, which is why two instances must not overlap.
  ~FakeCore() { Live() = nullptr; }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    // The swap leaves the member empty, so the next call returns only what was logged in between.
    out.swap(calls);
    return out;
  }
};

}  // namespace chor::test
