/*
 * Turns HTTP requests into calls on the effect, the preview lanes and the export jobs, and their
 * results into JSON, gray samples or page files. A request passes ScreenHeader while its headers
 * arrive, then Screen, then its route; API handlers run inside Guarded, which maps thrown errors
 * to statuses. Handlers on several threads share one State by reference. Listen has to come before
 * Serve, since it binds the socket and sets the port that the Host checks compare with.
 */
#include "studio/studio_server.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "host_library/host_error.h"
#include "jobs/command_line.h"
#include "jobs/frame_pattern.h"
#include "jobs/job_settings.h"
#include "jobs/json_text.h"
#include "jobs/loop_render.h"
#include "jobs/preset.h"
#include "jobs/preset_library.h"
#include "studio/effect_summary.h"
#include "studio/export_format.h"
#include "studio/export_jobs.h"
#include "studio/export_path.h"
#include "studio/look.h"
#include "studio/platform.h"
#include "studio/render_lanes.h"
#include "studio/request_guard.h"
#include "studio/server_socket.h"
#include "studio/shell_words.h"
#include "studio/studio_error.h"
#include "studio/web_assets.h"
#include "writers/cli_error.h"
#include "writers/shown_text.h"
#include "writers/utf8_files.h"

namespace vortelle {

using Json = nlohmann::json;

// What the handlers share for one run. effect is borrowed, so the caller's object must outlive
// this one, and port stays 0 until Listen has bound. Members are destroyed in reverse order, so
// the server goes before the exports and lanes that its handlers use.
struct StudioServer::State {
  State(const LoadedEffect& loaded, StudioSettings given)
      : effect(loaded), settings(std::move(given)), token(NewToken()), lanes(kConcurrentRenders), exports(loaded) {}
  const LoadedEffect& effect;
  StudioSettings settings;
  std::string token;
  RenderLanes lanes;
  ExportJobs exports;
  StudioHttpServer server;
  int port = 0;
};

namespace {

void Answer(httplib::Response& response, int status, const Json& body) {
  response.status = status;
  response.set_content(body.dump(), "application/json");
}

void Refuse(httplib::Response& response, int status, const std::string& message) {
  Answer(response, status, Json{{"error", message}});
}

constexpr const char* kTooLarge = "the request is too large";

// Gives the body as a JSON object or throws: status 413 past kBodyLimit, 400 for text that does
// not parse and for an array, a number or a string. The StudioError thrown inside the try passes
// both catch clauses unchanged.
Json BodyOf(const httplib::Request& request) {
  // A body in chunks has no length to refuse it by before it is read.
  if (request.body.size() > kBodyLimit) throw StudioError(kTooLarge, 413);
  try {
    Json body = ParseBoundedJson(request.body, "the request body");
    if (!body.is_object()) throw StudioError("the request body is not a JSON object");
    return body;
  } catch (const Json::exception&) {
    throw StudioError("the request body is not JSON");
  } catch (const CliError& error) {
    throw StudioError(error.what());
  }
}

// body[key] as text, fallback when it is missing.
std::string TextOf(const Json& body, const char* key, const std::string& fallback) {
  if (!body.contains(key)) return fallback;
  if (!body[key].is_string()) throw StudioError(std::string(key) + " must be text, not " + ShownJson(body[key]));
  return body[key].get<std::string>();
}

// A missing key, a fraction (5.0 included) and a number out of range are refused with one message.
// The kind is tested before the value is read, and the final cast is exact as long as the caller's
// bounds fit an int.
int WholeNumber(const Json& body, const char* key, long long low, long long high) {
  if (!body.contains(key) || !body[key].is_number_integer() || body[key].get<long long>() < low ||
      body[key].get<long long>() > high)
    throw StudioError(std::string(key) + " must be a whole number from " + std::to_string(low) + " to " +
                      std::to_string(high));
  return static_cast<int>(body[key].get<long long>());
}

// Runs a handler, answering its StudioError (or the command line's error) as
// a one-line JSON error.
template <typename Handler>
httplib::Server::Handler Guarded(Handler handler) {
  // The handler is copied into the returned function, which the server keeps. Exceptions of other
  // types than these four pass on to cpp-httplib.
  return [handler](const httplib::Request& request, httplib::Response& response) {
    try {
      handler(request, response);
    } catch (const StudioError& error) {
      Refuse(response, error.status(), error.what());
    } catch (const CliError& error) {
      Refuse(response, 400, error.what());
    } catch (const HostError& error) {
      Refuse(response, 500, error.what());
    } catch (const Json::exception&) {  // a value of the wrong kind where the handler reads it
      Refuse(response, 400, "the request holds a value of the wrong kind");
    }
  };
}

// The 8-bit gray samples the command line's PNG holds: the red channel of
// each (gray) pixel.
std::string GraySamples(const PixelFrame& frame) {
  // One byte for each pixel, row after row from y = 0 with no padding, so 320 by 200 pixels give
  // 64000 bytes. Both sides are widened first so that the product is not computed in 32 bits.
  std::string samples(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height), '\0');
  size_t at = 0;
  for (int32_t y = 0; y < frame.height; ++y)
    for (int32_t x = 0; x < frame.width; ++x) samples[at++] = static_cast<char>(PixelAt(frame, x, y)[1]);
  return samples;
}

// Checks the whole request before entering a lane, so that a malformed one is refused without
// superseding the render in progress there. After that it either answers with samples, answers 409
// because a newer request came, or lets the render's error through to Guarded.
void RenderPreview(StudioServer::State& state, const httplib::Request& request, httplib::Response& response) {
  const Json body = BodyOf(request);
  const Look look = LookFromJson(state.effect, body.value("look", Json::object()));
  const int width = WholeNumber(body, "width", 1, kPreviewSide);
  const int height = WholeNumber(body, "height", 1, kPreviewSide);
  // Limits on the sides alone do not keep the area within kPreviewPixels. The product is taken in
  // long long so that it cannot overflow an int.
  if (static_cast<long long>(width) * height > kPreviewPixels)
    throw StudioError("a preview holds at most " + std::to_string(kPreviewPixels) + " pixels");
  const std::string laneName = TextOf(body, "lane", "preview");
  const int lane = RenderLanes::LaneOf(laneName);
  if (lane < 0) throw StudioError("lane must be preview, play or explore-0 to explore-15, not " + ShownJson(laneName));

  const FrameShape shape{width, height, look.frame.fit};
  ParamValues values = ScaledToShape(state.effect, LookValues(state.effect, look), look.frame, shape);
  if (body.contains("loopFrame")) {
    const Json& loop = body["loopFrame"];
    if (!loop.is_object()) throw StudioError("loopFrame must be {\"index\": k, \"frames\": N}");
    const int frames = WholeNumber(loop, "frames", 1, kLoopFramesLimit);
    // frames is read first because it bounds the index: 24 frames admit 0 to 23.
    const int index = WholeNumber(loop, "index", 0, frames - 1);
    // A reference into values, so the assignment below changes what is rendered: the look's own
    // phase goes into LoopPhase and this frame's phase takes its place.
    double& phase = values[static_cast<size_t>(AnimationPhaseIndex(state.effect))].x;
    phase = LoopPhase(phase, index, frames);
  }

  // Entering makes older tickets in the lane stale at once, so an older render there sees its
  // cancel callback turn true even while this request still waits for a turn.
  const RenderLanes::Ticket ticket = state.lanes.Enter(lane);
  // No turn is held after a false answer, so this return goes without Release. Once rendering
  // starts, each way out gives the turn back exactly once; a second Release would let too many
  // renders run.
  if (!state.lanes.Acquire(ticket)) return Refuse(response, 409, "superseded");
  RenderControl control;
  control.cancel = [&] { return !state.lanes.IsCurrent(ticket); };
  std::optional<PixelFrame> frame;
  // A canceled render leaves frame empty and goes on to the Release below. Another exception gives
  // the turn back here first, as it skips that line.
  try {
    frame = RenderShapedFrame(state.effect, values, shape, 8, &control);
  } catch (const RenderCanceled&) {
  } catch (...) {
    state.lanes.Release();
    throw;
  }
  // The turn goes back before the samples are copied out, so a waiting render need not wait for
  // this answer to be built.
  state.lanes.Release();
  if (!frame) return Refuse(response, 409, "superseded");
  // The body is bare samples with no header of its own, so its dimensions travel beside it.
  response.set_header("X-Width", std::to_string(width));
  response.set_header("X-Height", std::to_string(height));
  response.set_content(GraySamples(*frame), "application/octet-stream");
}

// Each frame file of a loop's pattern passes the rule its path did: a folder
// named with a frame number ("loop#/x.png") may be a link out of the
// studio's folder.
void CheckFramePaths(const std::filesystem::path& root, const std::string& path, int frames) {
  FramePattern pattern;
  // The try holds the parse alone, so that a path refused in the loop below is not mistaken for a
  // name without a pattern.
  try {
    pattern = ParseFramePattern(path);
  } catch (const CliError&) {
    return;  // a video's name, or a pattern the command line refuses
  }
  // ConfinedPath is called for its refusal, and the path it returns is dropped. With 3 frames, k
  // takes 0, 1 and 2.
  for (int k = 0; k < frames; ++k) ConfinedPath(root, FramePath(pattern, k));
}

// The same rule for each frame file as the export is about to write it (the
// folder may change while it runs). run is the studio's folder joined with
// path, as the export's command line names it.
std::function<void(const std::string&)> FrameChecker(const std::filesystem::path& root, const std::string& run,
                                                     const std::string& path) {
  // run has to end with path, so the difference is the length of the folder and its separator:
  // "/srv/out/a/x.png" and "a/x.png" give 16 - 7 = 9, the length of "/srv/out/".
  const size_t rootPart = run.size() - path.size();
  // The captures are copies because the export can go on after the request that made this checker
  // has been answered.
  return [root, run, rootPart](const std::string& written) {
    // ConfinedPath sees just the part behind the folder, so the folder itself has to match first.
    // A text shorter than the folder part fails this comparison too, which keeps substr within
    // range.
    if (written.compare(0, rootPart, run, 0, rootPart) != 0)
      throw StudioError("the export path " + Quoted(written) + " is not inside the studio's folder");
    ConfinedPath(root, written.substr(rootPart));
  };
}

// An export as a user would type it (words, args[0] the program) and as
// the jobs run it (line), given in step.
struct ExportCommand {
  std::vector<std::string> words;
  CommandLine line;
};

// Sets one option in both forms, so that the command shown and the line run stay the same. option
// points to a member of CommandLine: &CommandLine::depth with "--depth" and "16" adds the word
// "--depth=16" and sets line.depth to "16".
void Give(ExportCommand& command, std::optional<std::string> CommandLine::*option, const char* name,
          const std::string& text) {
  command.words.push_back(std::string(name) + "=" + text);
  command.line.*option = text;
}

// The export the body asks for. Also gives the checked path.
ExportCommand ExportOf(const StudioServer::State& state, const Json& body, std::string& path) {
  // /api/command and /api/export both come through here, so the command offered and the export run
  // are built by the same steps.
  const Look look = LookFromJson(state.effect, body.value("look", Json::object()));
  const std::string kind = TextOf(body, "kind", "image");
  if (kind != "image" && kind != "loop") throw StudioError("kind must be \"image\" or \"loop\"");
  if (!body.contains("path") || !body["path"].is_string()) throw StudioError("the export needs a path");
  // From here on path is the form ConfinedPath returned, and the body's own text is not used
  // again.
  path = ConfinedPath(state.settings.folder, body["path"].get<std::string>());
  // The format adds no option to the command: it is checked against the path and then dropped.
  if (body.contains("format")) {
    if (!body["format"].is_string()) throw StudioError("format must be a format's name, such as \"png\"");
    CheckExportFormat(path, body["format"].get<std::string>());
  }
  LookValues(state.effect, look);  // a bad value is refused now, not when the export runs
  const std::string command = kind == "loop" ? "loop" : "render";
  // words and line start from the same look and command name; options added after the look go
  // through Give, which keeps the two in step.
  ExportCommand exported{{"vortelle", command}, LookLine(state.effect, look, command)};
  for (std::string& arg : LookArguments(state.effect, look)) exported.words.push_back(std::move(arg));
  Give(exported, &CommandLine::output, "--output", path);
  if (body.contains("depth"))
    Give(exported, &CommandLine::depth, "--depth", std::to_string(WholeNumber(body, "depth", 8, 32)));
  // A compression that is not text, such as null, counts as not given, whereas a depth of null is
  // refused above.
  if (body.contains("compression") && body["compression"].is_string())
    Give(exported, &CommandLine::compression, "--compression", body["compression"].get<std::string>());
  if (kind == "image" && (body.contains("frames") || body.contains("fps")))
    throw StudioError("frames and fps are for loops; an image export takes neither");
  if (kind == "loop") {
    const int frames = WholeNumber(body, "frames", 1, kLoopFramesLimit);
    // Which files the pattern names depends on the frame count, so this check has to wait until
    // frames is known.
    CheckFramePaths(state.settings.folder, path, frames);
    Give(exported, &CommandLine::frames, "--frames", std::to_string(frames));
    if (body.contains("fps")) {
      if (!body["fps"].is_number() || body["fps"].get<double>() <= 0) throw StudioError("fps must be a number");
      // dump keeps the number as short as JSON writes it: 29.97 becomes "29.97", where
      // std::to_string would give "29.970000".
      Give(exported, &CommandLine::fps, "--fps", body["fps"].dump());
    }
  }
  return exported;
}

Json ExportStatusJson(const ExportStatus& status) {
  Json json = {{"job", status.id}, {"state", status.state}, {"done", status.done},
               {"total", status.total}, {"path", status.path}};
  // The key is left out when there is no error, so its presence alone tells a failed export.
  if (!status.error.empty()) json["error"] = status.error;
  return json;
}

int JobId(const httplib::Request& request) {
  const std::string text = request.matches[1];
  // The routes let digits alone through, and nine of them are at most 999999999, which fits an
  // int; a longer number could make stoi throw. Such an id is answered like an unknown one.
  if (text.empty() || text.size() > 9) throw StudioError("no such export", 404);
  return std::stoi(text);
}

// Builds the preset by the steps of a command line: the look becomes options, these give the
// frame's shape, and the shape gives the values. Each step needs the result of the one before. A
// CliError on the way becomes a StudioError with status 400.
std::string PresetText(const StudioServer::State& state, const Json& body) {
  const Look look = LookFromJson(state.effect, body.value("look", Json::object()));
  CommandLine line = LookLine(state.effect, look, "render");
  // The depth the page exports at, when one was chosen or loaded: a preset
  // holds it, as --depth with --save-preset does.
  if (body.contains("depth")) line.depth = std::to_string(WholeNumber(body, "depth", 8, 32));
  line.savePreset = "look.json";
  try {
    const FrameShape shape = ResolveFrame(line, {});
    const ParamValues values = ResolveEffectValues(state.effect, line, {}, shape);
    return PresetJson(state.effect.decls, values, FrameToSave(shape, line, {}, ResolveOutput(line, {}, false)));
  } catch (const CliError& error) {
    throw StudioError(error.what());
  }
}

// {"look": LOOK, "depth": N}, the depth when the preset holds one.
Json LookOfPreset(const StudioServer::State& state, const Json& body) {
  // A look that ships is read from its file, as `--preset NAME` reads it.
  const bool named = body.contains("name") && body["name"].is_string();
  // A name wins when both are sent. One that is not text counts as absent, so {"name": 5, "text":
  // "..."} reads the text.
  if (!named && (!body.contains("text") || !body["text"].is_string()))
    throw StudioError("the preset's text (or a look's name) is missing");
  const Preset preset =
      named ? ReadPreset(LookPath(body["name"].get<std::string>(), state.settings.looks), state.effect.decls)
            : ReadPresetText(body["text"].get<std::string>(), "the preset", state.effect.decls);
  // What the preset leaves out keeps FrameShape's own default, so a preset with just a width
  // changes the width alone.
  FrameShape frame;
  if (preset.frame.width) frame.width = *preset.frame.width;
  if (preset.frame.height) frame.height = *preset.frame.height;
  if (preset.frame.fit) frame.fit = ParseFit(*preset.frame.fit);
  // The defaults are computed for the render's width and height, so the frame has to be settled
  // first. ApplyPreset then works on them in place, and LookOfValues reads the outcome together
  // with the same frame.
  ParamValues values = DefaultValues(state.effect.decls, RenderWidth(frame), RenderHeight(frame));
  ApplyPreset(preset, values);
  Json answer = {{"look", LookToJson(LookOfValues(state.effect, values, frame))}};
  if (preset.frame.depth) answer["depth"] = *preset.frame.depth;
  return answer;
}

constexpr const char* kForeignHost = "the studio answers only requests addressed to 127.0.0.1 or localhost";
constexpr const char* kNoToken = "the request lacks this run's token: reload the page";

// Header names match in any case, "HOST" as well as "host". The length test has to come first,
// since std::equal would otherwise read past the end of a shorter b. The casts are needed because
// tolower is undefined for a negative char.
bool SameName(const std::string& a, const char* b) {
  return a.size() == std::strlen(b) && std::equal(a.begin(), a.end(), b, [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The Host and the token as soon as each has arrived, so that a request
// refused by them is not read any further.
HeaderRefusal ScreenHeader(const StudioServer::State& state, const std::string& target, const std::string& name,
                           const std::string& value) {
  // It is shown one header at a time, so it can refuse a wrong value but cannot notice that a
  // header is missing. Screen repeats both checks once the whole request is parsed.
  if (SameName(name, "Host") && !IsAllowedHost(value, state.port, state.settings.wide))
    return {403, Json{{"error", kForeignHost}}.dump()};
  if (target.rfind("/api/", 0) == 0 && SameName(name, "X-Vortelle-Token") && !TokenMatches(value, state.token))
    return {403, Json{{"error", kNoToken}}.dump()};
  return {};
}

// The checks every request passes before it is routed: the Host (against
// DNS rebinding) for all, and for the API the page's own Origin and token.
httplib::Server::HandlerResponse Screen(const StudioServer::State& state, const httplib::Request& request,
                                        httplib::Response& response) {
  // Handled means that the response is already filled in and routing is skipped; Unhandled sends
  // the request on to its route. The order matters: the Origin check below relies on a host that
  // has passed.
  const std::string host = request.get_header_value("Host");
  if (!IsAllowedHost(host, state.port, state.settings.wide)) {
    Refuse(response, 403, kForeignHost);
    return httplib::Server::HandlerResponse::Handled;
  }
  // Page files need the Host check alone. The first load cannot carry the token, because
  // index.html is what delivers it.
  if (request.path.rfind("/api/", 0) != 0) return httplib::Server::HandlerResponse::Unhandled;
  // Without a length the library would wait for a body until the read
  // timeout, then answer with nothing said.
  if (request.method == "POST" && !request.has_header("Content-Length") &&
      request.get_header_value("Transfer-Encoding").find("chunked") == std::string::npos) {
    Refuse(response, 400, "the request has no body: POST its JSON with a Content-Length");
    return httplib::Server::HandlerResponse::Handled;
  }
  // host has been accepted above, so an Origin equal to it is the studio's own. A request without
  // an Origin gets past this test and still has to show the token.
  if (!IsAllowedOrigin(request.get_header_value("Origin"), host)) {
    Refuse(response, 403, "the studio answers only its own page");
    return httplib::Server::HandlerResponse::Handled;
  }
  // A missing header reads as empty text and is compared like any other value, which catches the
  // requests that sent no token for ScreenHeader to see.
  if (!TokenMatches(request.get_header_value("X-Vortelle-Token"), state.token)) {
    Refuse(response, 403, kNoToken);
    return httplib::Server::HandlerResponse::Handled;
  }
  return httplib::Server::HandlerResponse::Unhandled;
}

void ServeFile(const StudioServer::State& state, const httplib::Request& request, httplib::Response& response) {
  std::string name = request.matches[1];
  // The route's group is optional, so "/" arrives here with an empty name.
  if (name.empty()) name = "index.html";
  const WebFile* file = FindWebFile(name);
  if (!file) return Refuse(response, 404, "no such page");
  // A copy, since the token is written into it for this answer alone.
  std::string bytes(file->bytes);
  if (name == "index.html") {
    const std::string mark = "{{TOKEN}}";
    // Each search resumes where the last token was put in. It comes to an end because a token of
    // hexadecimal digits cannot contain the mark.
    for (size_t at = bytes.find(mark); at != std::string::npos; at = bytes.find(mark, at))
      bytes.replace(at, mark.size(), state.token);
  }
  response.set_content(bytes, ContentTypeOf(name));
}

// Each route captures state by reference, which holds because State owns the server that keeps the
// routes. The API routes are wrapped in Guarded, so their handlers can throw instead of filling in
// a refusal.
void AddRoutes(StudioServer::State& state) {
  httplib::Server& server = state.server;
  server.Get("/api/effect", Guarded([&state](const httplib::Request&, httplib::Response& response) {
    Json summary = EffectSummary(state.effect, state.settings.frame);
    summary["looks"] = ShippedPresetNames(state.settings.looks);
    Answer(response, 200, summary);
  }));
  server.Post("/api/render", Guarded([&state](const httplib::Request& request, httplib::Response& response) {
    RenderPreview(state, request, response);
  }));
  server.Post("/api/command", Guarded([&state](const httplib::Request& request, httplib::Response& response) {
    // Filled by ExportOf but not needed here: the words already hold the path.
    std::string path;
    const ExportCommand exported = ExportOf(state, BodyOf(request), path);
    CheckExportLine(exported.line);  // a command the command line would refuse is not offered
    Answer(response, 200, Json{{"command", CommandText(exported.words)}});
  }));
  server.Post("/api/export", Guarded([&state](const httplib::Request& request, httplib::Response& response) {
    std::string path;
    const ExportCommand exported = ExportOf(state, BodyOf(request), path);
    // The command shown names the file relative to the studio's folder; the
    // one run names it whole, whatever the process's working folder.
    CommandLine run = exported.line;
    // FrameChecker counts on this text ending with path, so the two have to be passed on together
    // as they are here.
    const std::string whole = Utf8Path(state.settings.folder / FsPath(path));
    run.output = whole;
    const int id = state.exports.Start(run, path, FrameChecker(state.settings.folder, whole, path));
    // 202 because the job is accepted, not finished: the page follows it by its id through the
    // next route.
    Answer(response, 202, Json{{"job", id}, {"command", CommandText(exported.words)}});
  }));
  server.Get(R"(/api/export/(\d+))", Guarded([&state](const httplib::Request& request, httplib::Response& response) {
    ExportStatus status;
    if (!state.exports.Status(JobId(request), status)) throw StudioError("no such export", 404);
    Answer(response, 200, ExportStatusJson(status));
  }));
  server.Post(R"(/api/export/(\d+)/cancel)",
              Guarded([&state](const httplib::Request& request, httplib::Response& response) {
                if (!state.exports.Cancel(JobId(request))) throw StudioError("no such export", 404);
                Answer(response, 200, Json::object());
              }));
  server.Post("/api/preset/save", Guarded([&state](const httplib::Request& request, httplib::Response& response) {
    Answer(response, 200, Json{{"text", PresetText(state, BodyOf(request))}});
  }));
  server.Post("/api/preset/load", Guarded([&state](const httplib::Request& request, httplib::Response& response) {
    Answer(response, 200, LookOfPreset(state, BodyOf(request)));
  }));
  // A name cannot start with a dot or contain a slash, so "/../x" and "/a/b" do not match, and
  // neither does a path under /api/ that no route above took.
  server.Get(R"(/([A-Za-z0-9_-][A-Za-z0-9_.-]*)?)", [&state](const httplib::Request& request, httplib::Response& response) {
    ServeFile(state, request, response);
  });
}

// Why binding failed, in the system's words.
std::string BindFailure(const std::string& address, int port) {
  // Tries the bind again on a socket of its own, because the library tells only that it failed. A
  // colon marks an IPv6 address, as IPv4 has none.
  const bool v6 = address.find(':') != std::string::npos;
  const SocketHandle probe = socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
  if (probe == kNoSocket) return LastSocketError();
  int result = -1;
  if (v6) {
    sockaddr_in6 where{};
    where.sin6_family = AF_INET6;
    where.sin6_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET6, address.c_str(), &where.sin6_addr) == 1)
      result = bind(probe, reinterpret_cast<sockaddr*>(&where), sizeof where);
  } else {
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, address.c_str(), &where.sin_addr) == 1)
      result = bind(probe, reinterpret_cast<sockaddr*>(&where), sizeof where);
  }
  // A probe that binds leaves no system error to report. Otherwise the reason has to be read
  // before CloseSocket, which may replace the last error.
  const std::string reason = result == 0 ? "refused by the HTTP library" : LastSocketError();
  CloseSocket(probe);
  return reason;
}

}  // namespace

StudioServer::StudioServer(const LoadedEffect& effect, StudioSettings settings)
    : state_(std::make_unique<State>(effect, std::move(settings))) {
  httplib::Server& server = state_->server;
  server.set_payload_max_length(kBodyLimit);
  // Set through state_->server, as the plain httplib::Server reference above does not know this
  // method. This function and the next one hold this, so the object must stay in place while the
  // server can call them.
  state_->server.SetHeaderScreen([this](const std::string& target, const std::string& name, const std::string& value) {
    return ScreenHeader(*state_, target, name, value);
  });
  server.set_pre_routing_handler(
      [this](const httplib::Request& request, httplib::Response& response) { return Screen(*state_, request, response); });
  // A request refused while its headers arrive is answered by the stream directly and does not
  // pass through here.
  server.set_post_routing_handler([](const httplib::Request&, httplib::Response& response) {
    // Scripts and styles have to come from files the studio serves: without 'unsafe-inline' the
    // browser ignores inline ones. frame-ancestors is named because default-src does not cover it.
    response.set_header("Content-Security-Policy",
                        "default-src 'self'; img-src 'self' blob: data:; connect-src 'self'; script-src 'self'; "
                        "style-src 'self'; frame-ancestors 'none'");
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_header("Referrer-Policy", "no-referrer");
    // index.html holds this run's token, so a copy cached from an earlier run would send one that
    // is refused.
    response.set_header("Cache-Control", "no-store");
  });
  server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
    // A body cut off past its limit reaches the library as a failed read, hence status 400. The
    // flag belongs to the thread that read the request, so it has to be asked here, on that
    // thread, and before the test for a body.
    if (response.status == 400 && StudioHttpServer::BodyOverflowed()) return Refuse(response, 413, kTooLarge);
    // A refusal made by a handler or by Screen already says why, and is left as it is.
    if (!response.body.empty()) return;
    switch (response.status) {
      case 404: return Refuse(response, 404, "not found");
      case 413: return Refuse(response, 413, kTooLarge);
      case 400: return Refuse(response, 400, "the request could not be read (cut short, or not HTTP)");
      default: return Refuse(response, response.status, "the request failed (HTTP " + std::to_string(response.status) + ")");
    }
  });
  AddRoutes(*state_);
}

// Defined here because deleting State through its unique_ptr needs the complete type.
StudioServer::~StudioServer() = default;

// Binds, records the port, then lengthens the queue, which needs a bound socket. It returns the
// port in use, which for a setting of 0 is the one the system picked.
int StudioServer::Listen() {
  const StudioSettings& settings = state_->settings;
  if (settings.port == 0) {
    state_->port = state_->server.bind_to_any_port(settings.address);
    if (state_->port < 0)
      throw StudioError("cannot listen on " + settings.address + ": " + BindFailure(settings.address, 0));
  } else {
    if (!state_->server.bind_to_port(settings.address, settings.port))
      throw StudioError("cannot listen on " + settings.address + " port " + std::to_string(settings.port) + ": " +
                        BindFailure(settings.address, settings.port) +
                        " (is a studio already running? --port N picks another port, --port 0 any free one)");
    state_->port = settings.port;
  }
  if (!state_->server.LengthenListenQueue())
    throw StudioError("cannot listen on " + settings.address + " port " + std::to_string(state_->port) + ": " +
                      std::strerror(errno));
  return state_->port;
}

// Blocks until the server stops, so Stop has to come from another thread.
void StudioServer::Serve() { state_->server.listen_after_bind(); }

bool StudioServer::IsServing() const { return state_->server.is_running(); }

// Takes effect on a server that is already running, so a caller waits for IsServing first.
void StudioServer::Stop() { state_->server.stop(); }

const std::string& StudioServer::token() const { return state_->token; }

}  // namespace vortelle
