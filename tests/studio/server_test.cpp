// The studio's API over HTTP against the real plug-in: pictures equal the
// command line's, exports run its jobs, and every request a page on another
// site (or a rebound name) could make is refused without effect.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "effect/effect_description.h"
#include "jobs/frame_fit.h"
#include "studio/look.h"
#include "studio/server_socket.h"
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

// A TCP connection to the studio that sends nothing until told to.
class RawConnection {
 public:
  explicit RawConnection(int port) {
    socket_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    connected_ = connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    const timeval wait{10, 0};
    setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  }
  ~RawConnection() { close(socket_); }
  bool connected() const { return connected_; }
  bool Send(const std::string& text) {
    return send(socket_, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
  }
  // What the server sent until it ended the connection (or 10 s passed).
  std::string Receive() {
    std::string answer;
    char buffer[4096];
    for (ssize_t got; (got = recv(socket_, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<size_t>(got));
    return answer;
  }
  // Sends text and reads the answer until the server ends the connection or
  // 10 s pass.
  std::string Exchange(const std::string& text) {
    if (send(socket_, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size())) return "";
    std::string answer;
    char buffer[4096];
    for (ssize_t got; (got = recv(socket_, buffer, sizeof buffer, 0)) > 0;) {
      answer.append(buffer, static_cast<size_t>(got));
      if (answer.find("\r\n\r\n") != std::string::npos && answer.find("}") != std::string::npos) break;
    }
    return answer;
  }

 private:
  int socket_ = -1;
  bool connected_ = false;
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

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
  const Json exportBody = {{"look", look}, {"kind", "image"}, {"path", "a.png"}};
  struct Case {
    const char* what;
    httplib::Headers headers;
    Json body;
    int status;
  };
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
    ASSERT_TRUE(result) << c.what;
    EXPECT_EQ(result->status, c.status) << c.what << ": " << result->body;
    EXPECT_TRUE(Json::parse(result->body).contains("error")) << c.what;
  }
  EXPECT_EQ(client_->Get("/", {{"Host", "evil.example:" + std::to_string(port_)}})->status, 403)
      << "a rebound name does not even get the page, which holds the token";
  EXPECT_EQ(Post("/api/render", {{"look", look}, {"width", 4097}, {"height", 10}})->status, 400);
  EXPECT_EQ(Post("/api/render", {{"look", look}, {"width", 4096}, {"height", 4096}})->status, 400);
  EXPECT_EQ(Post("/api/render", {{"look", look}, {"width", 8}, {"height", 8}, {"lane", "x"}})->status, 400);
  // A loop of N frames has frames 0 to N - 1.
  for (const auto& [index, status] : {std::pair{7, 200}, std::pair{8, 400}, std::pair{-1, 400}}) {
    const Json loopFrame = {{"index", index}, {"frames", 8}};
    EXPECT_EQ(Post("/api/render", {{"look", look}, {"width", 8}, {"height", 8}, {"loopFrame", loopFrame}})->status, status)
        << "frame " << index << " of 8";
  }
  EXPECT_EQ(Post("/api/render", {{"look", look}, {"blob", std::string(kBodyLimit, 'x')}})->status, 413);
  EXPECT_TRUE(test::FilesUnder(folder_.path()).empty());
}

// Bad requests are answered at once (400) with what is wrong; JSON nested
// too deep or values too long to quote get a short line.
TEST_F(Studio, BadRequestsAreAnsweredAtOnceWithWhatIsWrong) {
  const Json look = {{"frame", {{"width", 8}, {"height", 8}}}};
  const std::string deep = std::string(20000, '[') + std::string(20000, ']');
  struct Case {
    const char* what;
    const char* path;
    std::string body;
    const char* message;
  };
  const Case cases[] = {
      {"a lane that is a number", "/api/render", Json{{"look", look}, {"width", 8}, {"height", 8}, {"lane", 7}}.dump(),
       "lane must be text, not 7"},
      {"a kind that is a number", "/api/export", Json{{"look", look}, {"kind", 7}, {"path", "a.png"}}.dump(),
       "kind must be text, not 7"},
      {"a body that is not an object", "/api/render", "[1, 2]", "the request body is not a JSON object"},
      {"a body with a NUL and more", "/api/preset/save", std::string("{\"look\": {}}\0junk", 17),
       "the request body is not valid JSON: it holds a NUL byte"},
      {"a body nested deeply", "/api/render", deep, "the request body is nested deeper than 64 levels"},
      {"a preset nested deeply", "/api/preset/load", Json{{"text", "{\"Scale\": " + deep + "}"}}.dump(),
       "the preset is nested deeper than 64 levels"},
      {"a preset value long", "/api/preset/load", Json{{"text", "{\"Flow Type\": \"" + std::string(30000, 'x') + "\"}"}}.dump(),
       "\"Flow Type\": \"xxxx"},
      {"an option long", "/api/command", Json{{"look", {{"values", {{std::string(30000, 'x'), "1"}}}}}, {"path", "a.png"}}.dump(),
       "the effect has no option --xxxx"},
      {"a path long", "/api/export", Json{{"look", look}, {"path", "../" + std::string(1000, 'x')}}.dump(),
       "the export path \"../xxxx"},
      {"a name longer than the system takes", "/api/export", Json{{"look", look}, {"path", std::string(300, 'x') + ".png"}}.dump(),
       "has a name longer than 255 bytes"},
      {"a frame rate for frame files", "/api/command",
       Json{{"look", look}, {"kind", "loop"}, {"path", "f_#.png"}, {"frames", 3}, {"fps", 30}}.dump(), "--fps is for videos"},
      {"frames for an image", "/api/command", Json{{"look", look}, {"path", "a.png"}, {"frames", 3}}.dump(),
       "frames and fps are for loops"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto result = client_->Post(c.path, Headers(), c.body, "application/json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400) << result->body.substr(0, 300);
    const std::string error = Json::parse(result->body)["error"];
    EXPECT_NE(error.find(c.message), std::string::npos) << error.substr(0, 300);
    EXPECT_LT(error.size(), 200u) << error.substr(0, 300);
  }

  // A POST with no body at all: answered at once, not after the library's wait for one.
  RawConnection raw(port_);
  ASSERT_TRUE(raw.connected());
  const auto start = std::chrono::steady_clock::now();
  const std::string answer = raw.Exchange("POST /api/render HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
                                          "\r\nX-Vortelle-Token: " + server_->token() + "\r\n\r\n");
  EXPECT_LT(SecondsSince(start), 1.0);
  EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << answer;
  EXPECT_NE(answer.find("the request has no body"), std::string::npos) << answer;
}

// Connections that send nothing do not hold the server, and a burst of
// requests larger than any page sends is answered whole.
TEST_F(Studio, StaysResponsiveUnderManyConnections) {
  std::vector<std::unique_ptr<RawConnection>> idle;
  for (int i = 0; i < 100; ++i) idle.push_back(std::make_unique<RawConnection>(port_));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // all accepted, each waiting for its request
  auto start = std::chrono::steady_clock::now();
  const auto answered = client_->Get("/api/effect", Headers());
  ASSERT_TRUE(answered);
  EXPECT_EQ(answered->status, 200);
  EXPECT_LT(SecondsSince(start), 1.0) << "a request waited behind 100 idle connections";
  idle.clear();

  constexpr int kRequests = 300;
  std::atomic<int> ok{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> clients;
  for (int i = 0; i < kRequests; ++i) {
    clients.emplace_back([&] {
      httplib::Client client("127.0.0.1", port_);
      client.set_connection_timeout(30);
      client.set_read_timeout(30);
      while (!go) std::this_thread::yield();
      const auto result = client.Get("/api/effect", Headers());
      if (result && result->status == 200) ++ok;
    });
  }
  start = std::chrono::steady_clock::now();
  go = true;
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(ok.load(), kRequests);
  EXPECT_LT(SecondsSince(start), 10.0);
}

// When the system gives no more threads (a task limit), a connection waits
// for the threads there are, or with none is served where it was queued:
// the server never dies of it.
TEST(ConnectionThreads, ServeEveryConnectionWhenNoThreadCanStart) {
  for (const int given : {0, 2}) {
    SCOPED_TRACE(std::to_string(given) + " threads given");
    std::atomic<int> started{0}, served{0};
    {
      ConnectionThreads threads(kConnectionThreads, [&](std::function<void()> work) {
        if (started == given) throw std::system_error(EAGAIN, std::generic_category(), "no thread");
        ++started;
        std::thread(std::move(work)).detach();
      });
      for (int i = 0; i < 50; ++i)
        threads.enqueue([&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          ++served;
        });
      threads.shutdown();
    }
    EXPECT_EQ(served.load(), 50);
    EXPECT_EQ(started.load(), given);
  }
}

// Clients that send a byte now and then hold a connection thread each, but
// only until their request's deadline: a normal request waits at most that
// long, however many of them keep dripping.
TEST_F(Studio, SlowClientsAreCutOffAtTheirDeadline) {
  constexpr int kSlow = kConnectionThreads + 8;
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < kSlow; ++i) {
    slow.push_back(std::make_unique<RawConnection>(port_));
    ASSERT_TRUE(slow.back()->connected());
  }
  std::atomic<bool> dripping{true};
  std::thread drip([&] {
    const std::string request = "GET /api/effect HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) + "\r\nX-Pad: ";
    for (size_t at = 0; dripping; ++at) {
      // The first stops after a few bytes, so it reads its answer in peace.
      for (size_t i = at < 5 ? 0 : 1; i < slow.size(); ++i) slow[i]->Send(at < request.size() ? request.substr(at, 1) : "x");
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // every thread taken by a slow client
  const auto start = std::chrono::steady_clock::now();
  httplib::Client client("127.0.0.1", port_);
  client.set_read_timeout(kRequestSeconds + 5);
  const auto answered = client.Get("/api/effect", Headers());
  const double waited = SecondsSince(start);
  dripping = false;
  drip.join();
  ASSERT_TRUE(answered) << "no answer while slow clients drip";
  EXPECT_EQ(answered->status, 200);
  EXPECT_LT(waited, kRequestSeconds + 2.0);
  // A client that stops halfway is told why it was cut off.
  EXPECT_EQ(slow.front()->Receive().rfind("HTTP/1.1 408", 0), 0u);
}

// A header block is read only up to its limit, and a foreign Host or a wrong
// token is refused as soon as it arrives, without waiting for the rest.
TEST_F(Studio, HeadersAreBoundedAndScreenedAsTheyArrive) {
  const std::string host = "Host: 127.0.0.1:" + std::to_string(port_) + "\r\n";
  struct Case {
    const char* what;
    std::string sent;  // a request cut short: no blank line
    const char* status;
    const char* message;
  };
  std::string huge = "GET /api/effect HTTP/1.1\r\n" + host;
  while (huge.size() <= kHeaderBlockLimit) huge += "X-Pad: " + std::string(4000, 'x') + "\r\n";
  const Case cases[] = {
      {"a rebound name", "GET / HTTP/1.1\r\nHost: evil.example:" + std::to_string(port_) + "\r\n", "403",
       "addressed to 127.0.0.1"},
      {"a wrong token", "POST /api/export HTTP/1.1\r\n" + host + "X-Vortelle-Token: " + std::string(32, '0') + "\r\n",
       "403", "token"},
      {"headers past the limit", huge, "431", "too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawConnection raw(port_);
    const auto start = std::chrono::steady_clock::now();
    const std::string answer = raw.Exchange(c.sent);
    EXPECT_LT(SecondsSince(start), 1.0) << "answered only at the deadline";
    EXPECT_EQ(answer.rfind(std::string("HTTP/1.1 ") + c.status, 0), 0u) << answer.substr(0, 200);
    EXPECT_NE(answer.find(c.message), std::string::npos) << answer.substr(0, 200);
  }
  EXPECT_EQ(client_->Get("/api/effect", Headers())->status, 200);
}

// A body in chunks is held to the same limit as one with a length: refused
// (413), and not read far past the limit.
TEST_F(Studio, ChunkedBodiesAreHeldToTheBodyLimit) {
  const std::string head = "POST /api/render HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
                           "\r\nX-Vortelle-Token: " + server_->token() + "\r\nTransfer-Encoding: chunked\r\n\r\n";
  auto Chunk = [](size_t size) {
    char length[32];
    std::snprintf(length, sizeof length, "%zx\r\n", size);
    return length + std::string(size, ' ') + "\r\n";
  };
  {
    RawConnection raw(port_);
    const std::string answer = raw.Exchange(head + Chunk(kBodyLimit / 2 + 1) + Chunk(kBodyLimit / 2) + "0\r\n\r\n");
    EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer.substr(0, 200);
  }
  {
    // 64 MB in chunks: the studio stops reading and ends the connection long before.
    RawConnection raw(port_);
    ASSERT_TRUE(raw.Send(head));
    size_t sent = 0;
    const std::string chunk = Chunk(64 * 1024);
    while (sent < (64u << 20) && raw.Send(chunk)) sent += chunk.size();
    EXPECT_LT(sent, 16u << 20) << "the whole body was taken";
  }
  EXPECT_EQ(client_->Get("/api/effect", Headers())->status, 200);
}

TEST_F(Studio, ExportsWriteWhatTheCommandLineWritesAndCancelLeavesNoPartialFile) {
  const Json look = {{"frame", {{"width", 96}, {"height", 54}}}, {"values", {{"scale", "3"}, {"random-seed", "7"}}}};
  const auto started = Post("/api/export", {{"look", look}, {"kind", "image"}, {"path", "exports/look.png"}, {"depth", 16}});
  ASSERT_EQ(started->status, 202) << started->body;
  const Json body = Json::parse(started->body);
  EXPECT_EQ(body["command"], "vortelle render --width 96 --height 54 --scale 3 --random-seed 7 -o exports/look.png --depth 16");
  const Json image = Finished(body["job"]);
  EXPECT_EQ(image["state"], "done");
  EXPECT_EQ(image["done"], image["total"]);
  const test::RunResult cli = test::RunVortelle({"render", "--width", "96", "--height", "54", "--scale", "3",
                                                  "--random-seed", "7", "-o", "cli.png", "--depth", "16"}, folder_.path());
  ASSERT_EQ(cli.status, 0) << cli.err;
  EXPECT_TRUE(test::ReadFile(folder_.Path("exports/look.png")) == test::ReadFile(folder_.Path("cli.png")));

  // A frame number in a folder's name: a folder for each frame.
  const auto shots = Post("/api/export", {{"look", look}, {"kind", "loop"}, {"path", "exports/shot_####/f.png"}, {"frames", 3}});
  ASSERT_EQ(shots->status, 202) << shots->body;
  EXPECT_EQ(Finished(Json::parse(shots->body)["job"])["state"], "done");
  for (const char* frame : {"0000", "0001", "0002"})
    EXPECT_TRUE(std::filesystem::exists(folder_.Path(std::string("exports/shot_") + frame + "/f.png"))) << frame;

  // A long loop, cancelled: the frames written are whole, and no temporary file stays.
  const auto loop = Post("/api/export", {{"look", {{"frame", {{"width", 1920}, {"height", 1080}}}}},
                                         {"kind", "loop"}, {"path", "loop/f_####.png"}, {"frames", 400}});
  ASSERT_EQ(loop->status, 202) << loop->body;
  EXPECT_EQ(Post("/api/export", {{"look", look}, {"kind", "image"}, {"path", "b.png"}})->status, 409)
      << "one export at a time";
  const int job = Json::parse(loop->body)["job"];
  EXPECT_EQ(Post("/api/export/" + std::to_string(job) + "/cancel", Json::object())->status, 200);
  const Json status = Finished(job);
  EXPECT_EQ(status["state"], "canceled");
  EXPECT_LT(status["done"].get<int>(), 400);
  for (const std::string& file : test::FilesUnder(folder_.path()))
    EXPECT_TRUE(file.find("/.") == std::string::npos && file[0] != '.') << "left behind: " << file;
}

// The folders an export made for its file go with it when it is canceled,
// the outer one too.
TEST_F(Studio, ACanceledExportLeavesNoFolderItMade) {
  const auto image = Post("/api/export", {{"look", {{"frame", {{"width", 8000}, {"height", 8000}}}}},
                                          {"kind", "image"}, {"path", "made/deeper/look.png"}});
  ASSERT_EQ(image->status, 202) << image->body;
  const int job = Json::parse(image->body)["job"];
  EXPECT_EQ(Post("/api/export/" + std::to_string(job) + "/cancel", Json::object())->status, 200);
  ASSERT_EQ(Finished(job)["state"], "canceled");
  EXPECT_FALSE(std::filesystem::exists(folder_.Path("made"))) << "left behind: made/";
}

// A frame number can name a folder that is a link out of the studio's
// folder: each frame's path is checked with its number in it, before the
// export starts and again as each frame is written.
TEST_F(Studio, ExportsDoNotFollowAFrameFolderOutOfTheStudiosFolder) {
  const test::TempFolder outside;
  const Json look = {{"frame", {{"width", 640}, {"height", 360}}}};
  std::filesystem::create_directory_symlink(outside.path(), folder_.Path("loop0"));
  for (const char* route : {"/api/command", "/api/export"}) {
    const auto refused = Post(route, {{"look", look}, {"kind", "loop"}, {"path", "loop#/x.png"}, {"frames", 3}});
    EXPECT_EQ(refused->status, 400) << route;
    EXPECT_NE(refused->body.find("loop0/x.png\\\" leads outside the studio's folder"), std::string::npos) << refused->body;
  }
  // The link made while the export runs, before its last frame.
  const auto started = Post("/api/export", {{"look", look}, {"kind", "loop"}, {"path", "shot_##/x.png"}, {"frames", 60}});
  ASSERT_EQ(started->status, 202) << started->body;
  std::filesystem::create_directory_symlink(outside.path(), folder_.Path("shot_59"));
  const Json status = Finished(Json::parse(started->body)["job"]);
  EXPECT_EQ(status["state"], "failed");
  EXPECT_NE(status["error"].get<std::string>().find("leads outside the studio's folder"), std::string::npos) << status;
  EXPECT_TRUE(test::FilesUnder(outside.path()).empty());
  EXPECT_EQ(client_->Get("/api/effect", Headers())->status, 200);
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
  EXPECT_EQ(text, cli.out);

  const auto loaded = Post("/api/preset/load", {{"text", text}});
  ASSERT_EQ(loaded->status, 200) << loaded->body;
  const Json back = Json::parse(loaded->body)["look"];
  EXPECT_EQ(back["frame"], look["frame"]);
  EXPECT_EQ(back["values"]["flow-type"], "Swirl");
  EXPECT_EQ(back["values"]["maximum-sharpness"], "0.3");
  EXPECT_EQ(back["values"]["offset"], "5,6");
  EXPECT_EQ(ValuesOf(back), ValuesOf(look));

  // A depth given (loaded from a preset, or chosen for export) is saved, and
  // loaded back with the look.
  const auto deeper = Post("/api/preset/save", {{"look", look}, {"depth", 16}});
  ASSERT_EQ(deeper->status, 200) << deeper->body;
  const std::string deepText = Json::parse(deeper->body)["text"];
  const test::RunResult cli16 = test::RunVortelle({"render", "--width", "300", "--height", "200", "--fit", "cover",
                                                   "--flow-type", "Swirl", "--maximum-sharpness", "0.3", "--offset",
                                                   "5,6", "--depth", "16", "--save-preset", "-"});
  EXPECT_EQ(deepText, cli16.out);
  const auto withDepth = Post("/api/preset/load", {{"text", deepText}});
  ASSERT_EQ(withDepth->status, 200) << withDepth->body;
  EXPECT_EQ(Json::parse(withDepth->body)["depth"], 16);
  EXPECT_FALSE(Json::parse(loaded->body).contains("depth")) << "a preset without one gives none";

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
