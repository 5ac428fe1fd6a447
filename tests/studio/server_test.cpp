// The studio's API over HTTP against the real plug-in: pictures equal the
// command line's, exports run its jobs, and every request a page on another
// site (or a rebound name) could make is refused without effect.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "cli/frame_fit.h"
#include "effect/effect_description.h"
#include "studio/look.h"
#include "studio/studio_server.h"
#include "tests/cli/run_vortelle.h"

namespace vortelle {
namespace {

using Json = nlohmann::json;

// Runs each test against its own StudioServer, reached through an httplib client on 127.0.0.1.
// SetUp listens, then serves on a second thread, and TearDown stops the server before joining that
// thread. The loaded effect is a static built on first use and shared by the server and by the
// helpers that compute expected values. Exports land in a temporary folder, where the command line
// also runs, so both results can be compared byte for byte. Refusals are checked twice: by the
// status of the reply and by the folder staying empty.
const LoadedEffect& Effect() {
  static const LoadedEffect effect = LoadEffect(VORTELLE_PLUGIN_SO, {kEffectName, kMatchName}, 2);
  return effect;
}

class Studio : public ::testing::Test {
 protected:
  void SetUp() override {
    StudioSettings settings;
    settings.folder = folder_.path();
    // The looks test reads this same folder directly, so a look's name and its file can be
    // matched.
    settings.looks = {VORTELLE_BUILD_PRESETS};
    server_ = std::make_unique<StudioServer>(Effect(), settings);
    // Listen comes before the thread starts because it returns the port the client needs.
    port_ = server_->Listen();
    serving_ = std::thread([this] { server_->Serve(); });
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client_->set_read_timeout(60);
  }
  void TearDown() override {
    // Stop must come before join: the thread runs Serve, and join waits until Serve returns.
    server_->Stop();
    serving_.join();
  }

  httplib::Headers Headers() const { return {{"X-Vortelle-Token", server_->token()}}; }
  // The headers given here are the request's whole set; the token is not added, so a test can
  // leave it out or send a wrong one.
  httplib::Result Post(const std::string& path, const Json& body, httplib::Headers headers) {
    return client_->Post(path, headers, body.dump(), "application/json");
  }
  httplib::Result Post(const std::string& path, const Json& body) { return Post(path, body, Headers()); }

  // The export's final status, polled.
  Json Finished(int job) {
    // 1200 polls 50 ms apart give the job about 60 seconds; after that a null value without a
    // state is returned.
    for (int i = 0; i < 1200; ++i) {
      const auto result = client_->Get("/api/export/" + std::to_string(job), Headers());
      const Json status = Json::parse(result->body);
      if (status["state"] != "running") return status;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return {};
  }

  // Members are destroyed in reverse order, so the folder outlives the server that writes into it.
  test::TempFolder folder_;
  std::unique_ptr<StudioServer> server_;
  int port_ = 0;
  std::thread serving_;
  std::unique_ptr<httplib::Client> client_;
};

// The 8-bit red channel of a frame, as the preview sends it.
std::string Gray(const PixelFrame& frame) {
  std::string gray;
  // Gives width * height bytes, row 0 first. In an 8-bit ARGB pixel byte 0 is alpha, so index 1 is
  // red.
  for (int32_t y = 0; y < frame.height; ++y)
    for (int32_t x = 0; x < frame.width; ++x) gray += static_cast<char>(PixelAt(frame, x, y)[1]);
  return gray;
}

// Turns a look into parameter values, so looks are compared by what they set and not by their
// JSON. An empty object stands for the defaults.
ParamValues ValuesOf(const Json& look) { return LookValues(Effect(), LookFromJson(Effect(), look)); }

TEST_F(Studio, PreviewsScaleTheLookToTheirSizeAndRenderLoopFrames) {
  // The offset is in the look's own 200x100 pixels: at 100x50, 40 * 100 / 200 = 20 and -20 * 50 /
  // 100 = -10.
  const Json look = {{"frame", {{"width", 200}, {"height", 100}}},
                     {"values", {{"offset", "40,-20"}, {"flow-type", "Turbulence"}, {"animation-phase", "10"}}}};
  const auto result = Post("/api/render", {{"look", look}, {"width", 100}, {"height", 50}, {"loopFrame", {{"index", 3}, {"frames", 8}}}});
  ASSERT_EQ(result->status, 200) << result->body;
  // The body is bare pixel bytes, so the size has to travel in the headers.
  EXPECT_EQ(result->get_header_value("X-Width"), "100");

  // The same picture as the look at 100x50 with the offset halved, at phase 10 + 360*3/8.
  const Json expected = {{"frame", {{"width", 100}, {"height", 50}}},
                         {"values", {{"offset", "20,-10"}, {"flow-type", "Turbulence"}, {"animation-phase", "145"}}}};
  const PixelFrame frame = RenderShapedFrame(Effect(), ValuesOf(expected), {100, 50, Fit::kStretch}, 8);
  // Compared inside EXPECT_TRUE so that a mismatch prints the message and not two strings of 5000
  // raw bytes.
  EXPECT_TRUE(result->body == Gray(frame)) << "the preview differs from the frame";
}

TEST_F(Studio, RefusesWhatAnotherSiteCouldAskAndChangesNothing) {
  const Json look = {{"frame", {{"width", 64}, {"height", 64}}}};
  // A complete, valid export. The 403 cases send exactly this body, so only their headers can
  // cause the refusal.
  const Json exportBody = {{"look", look}, {"kind", "image"}, {"path", "a.png"}};
  struct Case {
    const char* what;
    httplib::Headers headers;
    Json body;
    int status;
  };
  // The first four cases vary the headers and expect 403; the last three carry the right token and
  // vary the body, expecting 400.
  const Case cases[] = {
      {"a rebound name", {{"Host", "evil.example:" + std::to_string(port_)}, {"X-Vortelle-Token", server_->token()}}, exportBody, 403},
      {"no token", {}, exportBody, 403},
      {"a wrong token", {{"X-Vortelle-Token", std::string(32, '0')}}, exportBody, 403},
      {"another origin", {{"Origin", "http://evil.example"}, {"X-Vortelle-Token", server_->token()}}, exportBody, 403},
      {"a path outside", Headers(), {{"look", look}, {"kind", "image"}, {"path", "../a.png"}}, 400},
      {"an absolute path", Headers(), {{"look", look}, {"kind", "image"}, {"path", folder_.Path("a.png")}}, 400},
      {"a bad value", Headers(), {{"look", {{"values", {{"scale", "1000"}}}}}, {"kind", "image"}, {"path", "a.png"}}, 400},
  };
  for (const Case& c : cases) {
    const auto result = Post("/api/export", c.body, c.headers);
    // A result is empty when no reply arrived at all, and the lines below dereference it.
    ASSERT_TRUE(result) << c.what;
    EXPECT_EQ(result->status, c.status) << c.what << ": " << result->body;
    EXPECT_TRUE(Json::parse(result->body).contains("error")) << c.what;
  }
  EXPECT_EQ(client_->Get("/", {{"Host", "evil.example:" + std::to_string(port_)}})->status, 403)
      << "a rebound name does not even get the page, which holds the token";
  // 4097 by 10 is only 40,970 pixels, so it is the width that is refused and not the area.
  EXPECT_EQ(Post("/api/render", {{"look", look}, {"width", 4097}, {"height", 10}})->status, 400);
  // Both sides are below the 4097 tried above; their product, 16,777,216 pixels, is what goes too
  // far.
  EXPECT_EQ(Post("/api/render", {{"look", look}, {"width", 4096}, {"height", 4096}})->status, 400);
  EXPECT_EQ(Post("/api/render", {{"look", look}, {"width", 8}, {"height", 8}, {"lane", "x"}})->status, 400);
  // The blob alone is kBodyLimit bytes long, so the JSON around it pushes the body over the limit.
  EXPECT_EQ(Post("/api/render", {{"look", look}, {"blob", std::string(kBodyLimit, 'x')}})->status, 413);
  // Checked last, so it covers every request above, the exports and the renders.
  EXPECT_TRUE(test::FilesUnder(folder_.path()).empty());
}

TEST_F(Studio, ExportsWriteWhatTheCommandLineWritesAndCancelLeavesNoPartialFile) {
  const Json look = {{"frame", {{"width", 96}, {"height", 54}}}, {"values", {{"scale", "3"}, {"random-seed", "7"}}}};
  // 202 means the job was accepted, not that the file exists; the comparison below has to wait for
  // Finished.
  const auto started = Post("/api/export", {{"look", look}, {"kind", "image"}, {"path", "exports/look.png"}, {"depth", 16}});
  ASSERT_EQ(started->status, 202) << started->body;
  const Json body = Json::parse(started->body);
  // The look is spelled out as options in a fixed order: frame size, values, output file, depth.
  // The run below uses the same arguments with another file name.
  EXPECT_EQ(body["command"], "vortelle render --width 96 --height 54 --scale 3 --random-seed 7 -o exports/look.png --depth 16");
  EXPECT_EQ(Finished(body["job"])["state"], "done");
  const test::RunResult cli = test::RunVortelle({"render", "--width", "96", "--height", "54", "--scale", "3",
                                                  "--random-seed", "7", "-o", "cli.png", "--depth", "16"}, folder_.path());
  ASSERT_EQ(cli.status, 0) << cli.err;
  // Whole files are compared, so the encoding must agree as well as the pixels.
  EXPECT_TRUE(test::ReadFile(folder_.Path("exports/look.png")) == test::ReadFile(folder_.Path("cli.png")));

  // A long loop, cancelled: the frames written are whole, and no temporary file stays.
  const auto loop = Post("/api/export", {{"look", {{"frame", {{"width", 1920}, {"height", 1080}}}}},
                                         {"kind", "loop"}, {"path", "loop/f_####.png"}, {"frames", 400}});
  ASSERT_EQ(loop->status, 202) << loop->body;
  // This relies on the loop still running; 400 frames of 1920x1080 keep it busy long enough for
  // the request to meet it.
  EXPECT_EQ(Post("/api/export", {{"look", look}, {"kind", "image"}, {"path", "b.png"}})->status, 409)
      << "one export at a time";
  const int job = Json::parse(loop->body)["job"];
  EXPECT_EQ(Post("/api/export/" + std::to_string(job) + "/cancel", Json::object())->status, 200);
  // The cancel reply only acknowledges the request, so the final state is polled for.
  const Json status = Finished(job);
  EXPECT_EQ(status["state"], "canceled");
  // Fewer than 400 frames done shows that the cancel cut the job short and did not arrive after
  // its end.
  EXPECT_LT(status["done"].get<int>(), 400);
  // Temporary files are recognised by a leading dot: the search finds one in a subfolder, such as
  // loop/.x, and the first character finds one at the top, such as .x.
  for (const std::string& file : test::FilesUnder(folder_.path()))
    EXPECT_TRUE(file.find("/.") == std::string::npos && file[0] != '.') << "left behind: " << file;
}

TEST_F(Studio, PresetsRoundTripAsTheCommandLineWritesThem) {
  const Json look = {{"frame", {{"width", 300}, {"height", 200}, {"fit", "cover"}}},
                     {"values", {{"flow-type", "Swirl"}, {"maximum-sharpness", "0.3"}, {"offset", "5,6"}}}};
  const auto saved = Post("/api/preset/save", {{"look", look}});
  ASSERT_EQ(saved->status, 200) << saved->body;
  const std::string text = Json::parse(saved->body)["text"];
  const test::RunResult cli = test::RunVortelle({"render", "--width", "300", "--height", "200", "--fit", "cover",
                                                  "--flow-type", "Swirl", "--maximum-sharpness", "0.3", "--offset",
                                                  "5,6", "--save-preset", "-"});
  // The text must match exactly, key order and white space included, since both sides are compared
  // as strings.
  EXPECT_EQ(text, cli.out);

  const auto loaded = Post("/api/preset/load", {{"text", text}});
  ASSERT_EQ(loaded->status, 200) << loaded->body;
  const Json back = Json::parse(loaded->body)["look"];
  EXPECT_EQ(back["frame"], look["frame"]);
  // Values come back as the strings that were sent: 0.3 stays 0.3 after passing through the
  // preset.
  EXPECT_EQ(back["values"]["flow-type"], "Swirl");
  EXPECT_EQ(back["values"]["maximum-sharpness"], "0.3");
  EXPECT_EQ(back["values"]["offset"], "5,6");
  // Also covers the parameters the look does not mention, which the string checks above leave out.
  EXPECT_EQ(ValuesOf(back), ValuesOf(look));

  // The preset format names the parameter Scale where a look says scale; the error has to use the
  // name found in the text.
  const auto bad = Post("/api/preset/load", {{"text", "{\"Scale\": 1000}"}});
  EXPECT_EQ(bad->status, 400);
  EXPECT_NE(Json::parse(bad->body)["error"].get<std::string>().find("Scale"), std::string::npos);
}

TEST_F(Studio, OffersTheLooksThatShipAndLoadsThemByNameAsFromTheirText) {
  const auto effect = client_->Get("/api/effect", Headers());
  ASSERT_EQ(effect->status, 200) << effect->body;
  const Json looks = Json::parse(effect->body)["looks"];
  // Without a minimum the loop below would pass on an empty list.
  ASSERT_GE(looks.size(), 5u);
  for (const Json& name : looks) {
    SCOPED_TRACE(name.get<std::string>());
    const auto byName = Post("/api/preset/load", {{"name", name}});
    ASSERT_EQ(byName->status, 200) << byName->body;
    const std::string file = std::string(VORTELLE_BUILD_PRESETS) + "/" + name.get<std::string>() + ".json";
    const auto byText = Post("/api/preset/load", {{"text", test::ReadFile(file)}});
    ASSERT_EQ(byText->status, 200) << byText->body;
    // The whole replies are compared, so loading by name may not add or drop anything.
    EXPECT_EQ(Json::parse(byName->body), Json::parse(byText->body));
    EXPECT_NE(ValuesOf(Json::parse(byName->body)["look"]), ValuesOf(Json::object())) << "not the defaults";
  }

  // Only names: nothing outside the looks' folder is read.
  const auto unknown = Post("/api/preset/load", {{"name", "marbel"}});
  EXPECT_EQ(unknown->status, 400);
  EXPECT_NE(unknown->body.find("did you mean marble?"), std::string::npos) << unknown->body;
  // A real file with a valid preset, so the refusal is of the name and not of a missing or broken
  // file.
  const std::string outside = folder_.Path("outside.json");
  test::WriteFile(outside, "{\"Scale\": 3}");
  // An absolute path, a path that climbs out of the folder, and a shipped look's file name with
  // its extension: a name is accepted only as the list gives it.
  for (const std::string& name : {outside, std::string("../presets/marble"), std::string("marble.json")}) {
    const auto refused = Post("/api/preset/load", {{"name", name}});
    EXPECT_EQ(refused->status, 400) << name << ": " << refused->body;
  }
}

}  // namespace
}  // namespace vortelle
