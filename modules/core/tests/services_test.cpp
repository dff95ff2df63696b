// The utility services on their own numbers: latitude scaling, simulator variables, position
// altitudes, registry values, the formatted-text service and its sink, and shell errors.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "core_fixture.h"

using coretest::CoreSim;
using coretest::DialogWatcher;
using coretest::SeenDialog;
using neskcore::WorldPosition;

// The latitude picks a table entry for every 1 << 19 of its size, whatever its sign.
// ScaleByLatitude multiplies by that entry and UnscaleByLatitude divides by it, dropping the
// fraction toward zero. At index 14 the entry is 291, so -5000 scales to -1455000 and unscales to
// -17 (from -17.18).
TEST(Services, LatitudeScaling) {
  CoreSim core;
  ASSERT_TRUE(core.Start());
  const auto& s = core.services();
  struct Case {
    int32_t x, latitude, scaled, unscaled;
  } cases[] = {
      {1000, 0, 107000, 9},
      {1000, (1 << 19) - 1, 107000, 9},
      {1000, 2 << 19, 109000, 9},
      {1000, -(2 << 19), 109000, 9},
      {1000, 17 << 19, 827000, 1},
      {1000, 18 << 19, 2257000, 0},
      {1000, 0x7FFFFFFF, 2257000, 0},  // index above 18 uses the last entry
      {1000, INT_MIN, 2257000, 0},
      {-5000, 14 << 19, -1455000, -17},
  };
  // INT_MIN has no positive counterpart in 32 bits, so it checks that taking the size of the
  // latitude still ends at the last entry.
  for (const auto& c : cases) {
    EXPECT_EQ(s.ScaleByLatitude(c.x, c.latitude), c.scaled) << c.latitude;
    EXPECT_EQ(s.UnscaleByLatitude(c.x, c.latitude), c.unscaled) << c.latitude;
  }
}

// Addresses below 0x1000000 reach 16-bit variables; those from there up to 0x1FFFFFF reach 32-bit
// ones in the same block, at the address less 0x1000000. So 0x10 and 0x1000010 overlap, and one
// can be used to check what the other wrote.
TEST(Services, SimulatorVariablesByAddress) {
  CoreSim core;
  ASSERT_TRUE(core.Start());
  const auto& s = core.services();
  uint8_t* block = core.state();
  const uint32_t word = 0x12345678;
  std::memcpy(block + 0x10, &word, 4);
  EXPECT_EQ(s.ReadSimVar(0x1000010), 0x12345678u);
  EXPECT_EQ(s.ReadSimVar(0x10), 0x5678u);
  // The block is little-endian: the low half 0x5678 lies at 0x10 and the high half 0x1234 two
  // bytes on.
  EXPECT_EQ(s.ReadSimVar(0x12), 0x1234u);
  // Addresses from 0x2000000 up belong to neither space and read as 0.
  EXPECT_EQ(s.ReadSimVar(0x2000000), 0u);
  EXPECT_EQ(s.ReadSimVar(0xFFFFFFFF), 0u);

  EXPECT_EQ(s.WriteSimVar(0x10, 0x7FFFABCD), 0);  // low 16 bits only
  // The upper half keeps its 0x1234, which shows that the 16-bit write left the neighbouring word
  // alone.
  EXPECT_EQ(s.ReadSimVar(0x1000010), 0x1234ABCDu);
  EXPECT_EQ(s.WriteSimVar(0x1000010, -2), 0);
  EXPECT_EQ(s.ReadSimVar(0x1000010), 0xFFFFFFFEu);
  // A write outside both spaces also returns 0, so the result cannot tell it from a real one. The
  // block's first bytes are compared instead; they cover offsets 0 and 0x10, where these addresses
  // would land if their upper bits were just masked off.
  uint8_t before[0x40];
  std::memcpy(before, block, sizeof before);
  EXPECT_EQ(s.WriteSimVar(0x2000000, 99), 0);
  EXPECT_EQ(s.WriteSimVar(0x2000010, 99), 0);
  EXPECT_EQ(std::memcmp(before, block, sizeof before), 0);
  // The last reachable places of both spaces.
  s.WriteSimVar(0xFFFFFF, 0x1234);
  EXPECT_EQ(s.ReadSimVar(0xFFFFFF), 0x1234u);
  s.WriteSimVar(0x1FFFFFF, 0x7654321);
  // 0x1FFFFFF is offset 0xFFFFFF of the 32-bit space, the same offset that the 16-bit write above
  // used.
  EXPECT_EQ(s.ReadSimVar(0x1FFFFFF), 0x7654321u);
}

// Three fixed-point scales meet here: the ground height counts 1/256 units, the offset is 16.16,
// and positions keep the whole units in the upper 32 bits. An offset of 5 << 16 must therefore
// come out as 5 << 32.
TEST(Services, OffsetAltitudes) {
  CoreSim core;
  ASSERT_TRUE(core.Start());
  const auto& s = core.services();
  uint8_t* block = core.state();
  const int32_t ground = 100 * 256;  // 100 units
  std::memcpy(block + 0x20, &ground, 4);
  const int64_t userAltitude = int64_t{250} << 32;
  std::memcpy(block + 0x570, &userAltitude, 8);
  const int32_t five = 5 << 16;  // 16.16
  WorldPosition base = {int64_t{3} << 32, int64_t{4} << 32, 0}, out{};

  s.OffsetPosition(0, 0, five, &base, &out, 0);
  EXPECT_EQ(out.altitude, int64_t{5} << 32);
  // Flag 4 measures from the ground: 100 + 5 = 105.
  s.OffsetPosition(0, 0, five, &base, &out, 4);
  EXPECT_EQ(out.altitude, int64_t{105} << 32);
  EXPECT_EQ(out.latitude, base.latitude);
  EXPECT_EQ(out.longitude, base.longitude);

  // `out` is reused from call to call, so these checks also show that each call sets the altitude
  // anew instead of adding to the last one: 250 + 5 = 255 here, then 105 without the aircraft's
  // 250.
  s.OffsetFromUser(0, 0, five, &out, 0);  // above the aircraft
  EXPECT_EQ(out.altitude, int64_t{255} << 32);
  s.OffsetFromUser(0, 0, five, &out, 4);  // above ground
  EXPECT_EQ(out.altitude, int64_t{105} << 32);
  s.OffsetFromUser(0, 0, five, &out, 0x48);  // absolute
  EXPECT_EQ(out.altitude, int64_t{5} << 32);
  s.OffsetFromUser(0, 0, five, &out, 0x0C);  // flag 8 wins over flag 4
  EXPECT_EQ(out.altitude, int64_t{5} << 32);
}

TEST(Services, RegistryValues) {
  CoreSim core;
  ASSERT_TRUE(core.Start());
  // The process id keeps test programs running at the same time out of each other's key.
  const std::string subkey = "Software\\RGWTest\\core" + std::to_string(GetCurrentProcessId());
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, subkey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // The 6 bytes include the terminating null of "hello".
  RegSetValueExA(key, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>("hello"), 6);
  const DWORD five = 5;
  RegSetValueExA(key, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&five), 4);
  RegCloseKey(key);

  char text[16] = {};
  DWORD number = 0;
  neskcore::RegistryValueRequest requests[] = {
      {"Text", text, sizeof text, 0}, {"Number", &number, sizeof number, 0},
      {"Missing", text, sizeof text, 0}};
  const auto& s = core.services();
  // The count of 2 leaves the third request, for a value that does not exist, untouched, so the
  // call succeeds.
  EXPECT_EQ(s.ReadRegistryValues(HKEY_CURRENT_USER, subkey.c_str(), 2, requests), 1);
  EXPECT_STREQ(text, "hello");
  EXPECT_EQ(number, 5u);

  number = 0;
  // Requests are served in order up to the first failure, and what was read before it stays in its
  // buffer. The copies point to the same `number` and `text`, which are cleared so that old
  // results cannot pass for new ones.
  neskcore::RegistryValueRequest failing[] = {requests[1], requests[2], requests[0]};
  std::memset(text, 0, sizeof text);
  EXPECT_EQ(s.ReadRegistryValues(HKEY_CURRENT_USER, subkey.c_str(), 3, failing), 0);
  EXPECT_EQ(number, 5u);        // read before the failing one
  EXPECT_STREQ(text, "");       // never reached
  char small[3] = {};
  neskcore::RegistryValueRequest tooSmall[] = {{"Text", small, sizeof small, 0}};
  // "hello" needs 6 bytes and the buffer has 3, which fails the whole call.
  EXPECT_EQ(s.ReadRegistryValues(HKEY_CURRENT_USER, subkey.c_str(), 1, tooSmall), 0);
  EXPECT_EQ(s.ReadRegistryValues(HKEY_CURRENT_USER, "Software\\RGWTest\\nothing", 1, requests),
            0);
  RegDeleteKeyA(HKEY_CURRENT_USER, subkey.c_str());
}

TEST(Services, UiMessagesGoToTheSink) {
  CoreSim core;
  ASSERT_TRUE(core.Start());
  core.sim().RunTicks(1);  // the deferred set-up finds the sink
  const auto& s = core.services();
  HINSTANCE instance = core.core()->handle;
  // The list is shared and held by reference, so it is emptied first and then grows with each
  // message that reaches the sink.
  auto& calls = coretest::SinkCalls();
  calls.clear();
  coretest::SetSinkResult(55);

  // The result is whatever the sink answers. The body's leading line breaks are dropped: title and
  // body end up two breaks apart, just as with the "%1" body below, which has none.
  EXPECT_EQ(s.ShowUiMessage(instance, "Title", "\n\n\nBody %1 and %2!d!", 7, 9, "x", 42), 55);
  ASSERT_EQ(calls.size(), 1u);
  // The system's message formatter writes its line breaks as CR LF.
  EXPECT_EQ(calls[0].text, "Title\r\n\r\nBody x and 42");
  EXPECT_EQ(calls[0].a, 7u);
  EXPECT_EQ(calls[0].b, 9u);

  coretest::SetSinkResult(3);
  // Title and body can also be string resource ids, looked up in the given module.
  EXPECT_EQ(s.ShowUiMessage(instance, MAKEINTRESOURCEA(22), MAKEINTRESOURCEA(26), 1, 2), 3);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].text, "Neskora Core FS Interface - Warning\r\n\r\nOut of memory.");

  // Texts longer than the 512-byte buffers are cut, never overrun.
  const std::string longText(2000, 'q');
  EXPECT_EQ(s.ShowUiMessage(instance, longText.c_str(), longText.c_str(), 0, 0), 3);
  ASSERT_EQ(calls.size(), 3u);
  // The title alone fills the buffer with 511 characters and the terminator, leaving no room for
  // the body.
  EXPECT_EQ(calls[2].text, std::string(511, 'q'));
  const std::string longInsert(3000, 'z');
  EXPECT_EQ(s.ShowUiMessage(instance, "T", "%1", 0, 0, longInsert.c_str()), 3);
  ASSERT_EQ(calls.size(), 4u);
  // "T" and two CR LF pairs take 5 characters, so 506 of the insert fit into the 511.
  EXPECT_EQ(calls[3].text, "T\r\n\r\n" + std::string(506, 'z'));

  // A text the formatter refuses gives 2 and reaches no sink.
  EXPECT_EQ(s.ShowUiMessage(instance, "T", "bad %", 0, 0), 2);
  EXPECT_EQ(calls.size(), 4u);
}

TEST(Services, ShellErrorsShowTheirBoxes) {
  CoreSim core;
  ASSERT_TRUE(core.Start());
  // A message box holds up its caller until it is answered, so the watcher must exist before the
  // first failing call.
  DialogWatcher boxes([](const SeenDialog&) { return IDOK; });
  const std::string missing = core.folder().path() + "\\no such file.txt";
  EXPECT_EQ(core.services().ShellOpen(missing.c_str()), 0);
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0].caption, "Neskora Core FS Interface - Error");
  EXPECT_EQ(boxes.seen[0].text, "\n\n\nCould not open:\n" + missing);
  // A path that does not fit 260 bytes is refused, not cut.
  const std::string longName(300, 'n');
  EXPECT_EQ(core.services().ShellOpenInSim(longName.c_str(), nullptr, nullptr, 1), 0);
  ASSERT_EQ(boxes.seen.size(), 2u);
  // The box shows the name as it was passed in, whole and without the simulator folder that flag 1
  // puts before it.
  EXPECT_EQ(boxes.seen[1].text, "\n\n\nCould not open:\n" + longName);
}

TEST(Services, HtmlHelpOnAMissingFileGivesNoWindow) {
  CoreSim core;
  ASSERT_TRUE(core.Start());
  const std::string missing = core.folder().path() + "\\missing.chm";
  EXPECT_EQ(core.services().ShowHtmlHelp(missing.c_str(), 0), 0);
}

namespace {

// Runs `open`, which starts the echo program through the shell, and gives back what the
// program saw: "current folder|command line".
class EchoRun {
 public:
  // The started program inherits this process's environment and learns from it which event to
  // signal and where to write, so both variables must be set before any run. The event resets
  // itself after each successful wait, which lets one object serve several runs in turn.
  explicit EchoRun(const std::string& out) : out_(out) {
    const std::string name = "RGWShellEcho" + std::to_string(GetCurrentProcessId());
    done_ = CreateEventA(nullptr, FALSE, FALSE, name.c_str());
    SetEnvironmentVariableA("RGW_SHELL_ECHO_EVENT", name.c_str());
    SetEnvironmentVariableA("RGW_SHELL_ECHO_OUT", out.c_str());
  }
  ~EchoRun() { CloseHandle(done_); }
  std::string Run(const std::function<int32_t()>& open, int32_t* result) {
    // Output left from an earlier run must not be taken for this one's.
    DeleteFileA(out_.c_str());
    *result = open();
    // Without a result of 1 no program was started and waiting would be pointless. That case and a
    // wait of over 60 seconds both give an empty string.
    if (*result != 1 || WaitForSingleObject(done_, 60000) != WAIT_OBJECT_0) return "";
    std::string seen;
    if (FILE* f = std::fopen(out_.c_str(), "rb")) {
      char text[2048] = {};
      seen.assign(text, std::fread(text, 1, sizeof text - 1, f));
      std::fclose(f);
    }
    return seen;
  }

 private:
  std::string out_;
  HANDLE done_;
};

// Windows paths ignore case, and the folder a program reports may be spelled differently from the
// one passed in. The parameter is a copy, so the caller's string stays as it was.
std::string Lower(std::string text) {
  CharLowerA(text.data());
  return text;
}

}  // namespace

TEST(Services, ShellOpenInSimBuildsTheFileAndTheWorkingFolder) {
  CoreSim core;
  ASSERT_TRUE(core.folder().CopyFileTo(SHELL_ECHO_EXE, "Tools\\echo.exe"));
  // The working folders have to exist, since Windows does not start a program in a missing one.
  ASSERT_TRUE(core.folder().MakeFolders("Work"));
  ASSERT_TRUE(core.folder().MakeFolders("Tools\\Sub"));
  ASSERT_TRUE(core.Start());
  const std::string sim = core.folder().path();
  const std::string echo = sim + "\\Tools\\echo.exe";
  const std::string sub = sim + "\\Tools\\Sub";
  struct Case {
    const char* file;
    const char* parameters;
    const char* folder;
    // Bit 1 places the file below the simulator folder and bit 2 does the same for the working
    // folder; without bit 2 a given folder is used as it is.
    uint32_t flags;
    std::string expectedFolder;
  } cases[] = {
      {"Tools\\echo.exe", "a1 b1", nullptr, 1, sim},    // file below the simulator folder
      {"Tools\\echo.exe", "c2", "Work", 3, sim + "\\Work"},  // folder appended
      {"Tools\\echo.exe", "d3", "", 3, sim},            // an empty folder changes nothing
      {echo.c_str(), "e4", sub.c_str(), 0, sub},        // file as given, folder replaced
      {echo.c_str(), "f5", "Work", 2, sim + "\\Work"},
  };
  EchoRun run(sim + "\\echo.txt");
  for (const auto& c : cases) {
    int32_t result = 0;
    const std::string seen = run.Run(
        [&] { return core.services().ShellOpenInSim(c.file, c.parameters, c.folder, c.flags); },
        &result);
    EXPECT_EQ(result, 1) << c.parameters;
    const size_t bar = seen.find('|');
    ASSERT_NE(bar, std::string::npos) << c.parameters;
    EXPECT_EQ(Lower(seen.substr(0, bar)), Lower(c.expectedFolder)) << c.parameters;
    // The search starts at the bar, so only the command line counts. Each case has its own
    // parameters, which ties the output to its run.
    EXPECT_NE(seen.find(c.parameters, bar), std::string::npos) << seen;
  }
  // ShellOpen works in the current folder (the simulator's).
  int32_t result = 0;
  const std::string seen =
      run.Run([&] { return core.services().ShellOpen(echo.c_str()); }, &result);
  EXPECT_EQ(result, 1);
  // If there is no bar, find gives npos and substr the whole text, so an empty result simply fails
  // the comparison.
  EXPECT_EQ(Lower(seen.substr(0, seen.find('|'))), Lower(sim));
}
