// fs2004sim's scenario files: the text form assembles to the bytes the stream assembler
// gives for the same records, every fault names its line, and the runner puts the user
// aircraft in place and runs the stream from the second tick on, at its rhythm.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fs2004/scenario.h"
#include "fs2004/sim_folder.h"
#include "fs2004/sim_host.h"
#include "fs2004/stream_assembler.h"
#include "fs2004/user_aircraft_module.h"

namespace rgw::fs9 {
namespace {

TEST(ScenarioFile, AssemblesTheSameBytesAsTheAssembler) {
  const std::string text =
      "# a comment line\n"
      "aircraft \"Aircraft\\My Plane\" \"My Plane, blue\"   # folder and title\n"
      "every 3\r\n"
      "custom 22\n"
      "custom 9 fill\n"
      "end\n"
      "label fill\n"
      "u8 1\nu8 0\ni16 -2\ni16 0x7FFF\nu16 65535\nrel16 key fill\n"
      "u32 0xFFFFFFFF\ni32 -1\nf32 2.5\nzeros 3\ntext \"Push back\"\ntext \"\"\n"
      "label key\n"
      "key -1 0 728\n"
      "key 0x4FFF2 1 256 4 -6\n";
  Scenario s;
  std::string error;
  ASSERT_TRUE(Scenario::Parse(text, s, error)) << error;
  EXPECT_EQ(s.aircraft_folder, "Aircraft\\My Plane");
  EXPECT_EQ(s.aircraft_title, "My Plane, blue");
  EXPECT_EQ(s.every, 3u);

  StreamAssembler a;
  a.CustomAt(0x1954, 22, 0).Custom(0x1954, 9, "fill").End();
  a.Label("fill").U8(1).U8(0).I16(-2).I16(0x7FFF).U16(65535).Rel16("key", "fill");
  a.U32(0xFFFFFFFF).I32(-1).F32(2.5f).Zeros(3).Text("Push back").Text("");
  a.Label("key").I32(-1).I32(0).U16(728).U16(0).I16(0);
  a.I32(0x4FFF2).I32(1).U16(256).U16(4).I16(-6);
  EXPECT_EQ(s.stream, a.Build());
}

TEST(ScenarioFile, FaultsNameTheirLine) {
  const struct { const char* text; const char* error; } cases[] = {
      {"end\njump 4\n", "line 2: unknown word jump"},
      {"u8 256\n", "line 1: u8 wants one value in range"},
      {"i16 -32769\n", "line 1: i16 wants one value in range"},
      {"u16 12x\n", "line 1: u16 wants one value in range"},
      {"every 0\n", "line 1: every wants a tick count of 1 or more"},
      {"custom\n", "line 1: custom wants a sub-command"},
      {"aircraft \"A\\B\n", "line 1: unclosed quote"},
      {"aircraft \"A\"\n", "line 1: aircraft wants a folder and a title"},
      {"label a\nend\nlabel a\n", "line 3: label a is defined twice"},
      {"key 1 2\n", "line 1: key wants key0 key1 size [count index-offset]"},
      {"f32 one\n", "line 1: f32 wants one real"},
      {"text\n", "line 1: text wants one quoted text"},
      {"# nothing but a comment\n", "stream: no records"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Scenario s;
    std::string error;
    EXPECT_FALSE(Scenario::Parse(c.text, s, error));
    EXPECT_EQ(error, c.error);
  }
  // A label that is never defined is found when the stream is put together.
  Scenario s;
  std::string error;
  EXPECT_FALSE(Scenario::Parse("custom 9 nowhere\nend\n", s, error));
  EXPECT_EQ(error.rfind("stream: ", 0), 0u) << error;
  EXPECT_FALSE(Scenario::Load("Z:\\no\\such\\scenario.scn", s, error));
  EXPECT_EQ(error, "cannot read Z:\\no\\such\\scenario.scn");
}

TEST(ScenarioRunner, PutsTheAircraftInPlaceAndRunsFromTheSecondTickAtItsRhythm) {
  SimFolder folder = SimFolder::CreateTemp();
  ASSERT_TRUE(folder.ok());
  SimHost host(SimHostOptions{folder.path(), 55});
  ASSERT_TRUE(host.Start());
  Scenario s;
  std::string error;
  // No module hooks the custom-command slot: the driver's own handler passes over commands.
  ASSERT_TRUE(Scenario::Parse("aircraft \"Aircraft\\Sample\" \"Sample\"\nevery 2\nend\n", s, error))
      << error;
  ScenarioRunner runner(host, s);
  runner.Begin();
  auto* aircraft = host.Module<UserAircraftModule>(kUserAircraftModule);
  ASSERT_NE(aircraft, nullptr);
  EXPECT_TRUE(host.trace().Has("scenario", "user aircraft Aircraft\\Sample (Sample)"));  // named as given
  std::vector<uint32_t> runsAfterTick;
  for (int i = 0; i < 6; ++i) {
    host.Tick();
    runner.AfterTick();
    runsAfterTick.push_back(runner.runs());
  }
  EXPECT_EQ(runsAfterTick, (std::vector<uint32_t>{0, 1, 1, 2, 2, 3}));
  EXPECT_TRUE(runner.last_run().ok) << runner.last_run().error;
  EXPECT_EQ(host.trace().Count("scenario", "stream ran"), 1u);
}

}  // namespace
}  // namespace rgw::fs9
