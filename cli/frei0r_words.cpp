/*
 * Turns vortelle's own options into the text one of three frei0r hosts expects. MakeFrei0rWords
 * resolves the preset, frame and effect values, HostNumbers converts them to one number per row of
 * kFrei0rParams, and the branch for the chosen host spells those numbers its own way. The order of
 * the table must be kept throughout, because numbers[i] is read beside kFrei0rParams[i]. A value
 * that does not survive the conversion stops the job before RunFrei0rJob prints anything.
 */
#include "cli/frei0r_words.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "frei0r/frei0r_params.h"
#include "jobs/job_settings.h"
#include "jobs/jobs.h"
#include "jobs/param_text.h"
#include "jobs/preset.h"
#include "jobs/shell_quote.h"
#include "writers/cli_error.h"
#include "writers/number_text.h"
#include "writers/shown_text.h"

namespace vortelle {
namespace {

constexpr long long kMaxLoopFrames = static_cast<long long>(frei0r_units::kMaxLoopFrames);

// "Offset X" → "offset-x", as GStreamer names the property.
std::string PropertyName(const char* name) {
  std::string property;
  // tolower is undefined for negative values other than EOF, hence the step through unsigned char.
  for (const char* c = name; *c != '\0'; ++c)
    property += *c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  return property;
}

// 29.97 → "2997/100": GStreamer's caps take a fraction.
std::string Fraction(double rate) {
  // The denominator gets one zero per digit after the point, so 23.976 gives "23976/1000" and 25
  // gives "25/1". The text must be plain decimal: an exponent would end up in the numerator.
  std::string text = Frei0rNumberText(rate);
  const size_t point = text.find('.');
  if (point == std::string::npos) return text + "/1";
  std::string denominator = "1";
  denominator.append(text.size() - point - 1, '0');
  return text.erase(point, 1) + "/" + denominator;
}

// The host's number for each row, in the table's order.
std::vector<double> HostNumbers(const LoadedEffect& effect, const ParamValues& values, const FrameShape& shape,
                                int frames, double rate, bool milliseconds) {
  std::vector<double> numbers;
  for (const Frei0rParam& p : kFrei0rParams) {
    double v = 0;
    switch (p.unit) {
      case Frei0rUnit::kLoopFrames: v = frames; break;
      case Frei0rUnit::kLoopRate: v = rate; break;
      case Frei0rUnit::kMilliseconds: v = milliseconds ? 1 : 0; break;
      default: {
        // p.effect indexes both the declarations and the values, so the name is compared first; a
        // plug-in with its parameters in another order would otherwise supply the wrong value
        // unnoticed.
        const auto index = static_cast<size_t>(p.effect);
        if (index >= effect.decls.size() || effect.decls[index].name != RowOf(p.effect).name)
          throw CliError("the plug-in does not declare \"" + std::string(RowOf(p.effect).name) + "\" as parameter " +
                         std::to_string(p.effect) + ", as the frei0r source does");
        v = p.unit == Frei0rUnit::kFrameHeight ? values[index].y : values[index].x;
      }
    }
    // Converted to the host's number and back again: a value that returns different is refused,
    // since the host would paint something other than what was asked for.
    const double x = Frei0rValueFor(p, v, shape.width, shape.height);
    if (!Frei0rSameEffectValue(p, Frei0rToEffectValue(p, x, shape.width, shape.height), v))
      throw UsageError(std::string(p.name) + " " + FormatNumber(v) + " is beyond what the frei0r source takes");
    numbers.push_back(x);
  }
  return numbers;
}

}  // namespace

Frei0rWords MakeFrei0rWords(const LoadedEffect& effect, const CommandLine& line) {
  const std::string host = line.host.value_or("");
  if (host != "ffmpeg" && host != "melt" && host != "gstreamer")
    throw UsageError(line.host ? "--host " + Quoted(host) + " is not a host: ffmpeg, melt or gstreamer"
                               : "frei0r needs --host ffmpeg, melt or gstreamer");
  const Preset preset = ReadPresetIfAsked(effect, line);
  const FrameShape shape = ResolveFrame(line, preset.frame);
  if (shape.fit != Fit::kStretch)
    throw UsageError("the frei0r source paints the picture stretched over the frame; the preset's fit is " +
                     std::string(FitName(shape.fit)));
  const ParamValues values = ResolveEffectValues(effect, line, preset, shape);
  // Stays 0 without --frames, and that 0 is what the loop length row receives.
  int frames = 0;
  if (line.frames) frames = static_cast<int>(ParseWholeOption("--frames", *line.frames, 1, kMaxLoopFrames, "frames"));
  if (line.fps && !line.frames) throw UsageError("--fps is the rate of a loop: give --frames N too");
  const double rate = line.fps ? ParseDecimalOption("--fps", *line.fps, 1, 240, "frames per second")
                               : frei0r_units::kDefaultLoopRate;
  const bool ffmpeg = host == "ffmpeg";
  const std::vector<double> numbers = HostNumbers(effect, values, shape, frames, rate, ffmpeg);

  Frei0rWords out;
  const std::string size = std::to_string(shape.width) + "x" + std::to_string(shape.height);
  if (ffmpeg) {
    std::string params;
    for (int i = 0; i < kFrei0rParamCount; ++i) {
      const bool isSwitch = kFrei0rParams[i].unit == Frei0rUnit::kMilliseconds;
      // ffmpeg gets the values by position alone, joined by "|", with y or n for the switch: 0.5
      // followed by a switch that is on reads "0.5|y".
      params += (i > 0 ? "|" : "") + (isSwitch ? std::string(numbers[i] != 0 ? "y" : "n") : Frei0rNumberText(numbers[i]));
    }
    out.words = {"frei0r_src=size=" + size + ":framerate=" + Frei0rNumberText(rate) +
                 ":filter_name=vortelle:filter_params=" + params};
    // A width of 1920 is 120 times 16 and passes; 1080 leaves 8 over and warns. The words are
    // still made.
    if (shape.width % 16 != 0)
      out.warning = "ffmpeg shears frames whose width is not a multiple of 16 (it pads rows the frei0r source "
                    "cannot see): " + std::to_string(shape.width) + " will not come out right";
  } else if (host == "melt") {
    out.words = {"frei0r.vortelle"};
    for (int i = 0; i < kFrei0rParamCount; ++i)
      out.words.push_back(std::string(kFrei0rParams[i].name) + "=" + Frei0rNumberText(numbers[i]));
  } else {
    out.words = {"frei0r-src-vortelle"};
    for (int i = 0; i < kFrei0rParamCount; ++i) {
      const Frei0rParam& p = kFrei0rParams[i];
      // Written as a negation so that NaN, which fails both comparisons, is refused too.
      if (!(numbers[i] >= 0 && numbers[i] <= 1))
        throw UsageError("GStreamer takes frei0r values 0 to 1 only, and " + std::string(p.name) + " would be " +
                         Frei0rNumberText(numbers[i]));
      const std::string value = p.unit == Frei0rUnit::kMilliseconds ? (numbers[i] != 0 ? "true" : "false")
                                                                    : Frei0rNumberText(numbers[i]);
      out.words.push_back(PropertyName(p.name) + "=" + value);
    }
    // Separates the source element from the caps that fix its size and rate; RunFrei0rJob looks
    // for this exact word.
    out.words.push_back("!");
    out.words.push_back("video/x-raw,width=" + std::to_string(shape.width) + ",height=" +
                        std::to_string(shape.height) + ",framerate=" + Fraction(rate));
  }
  return out;
}

void RunFrei0rJob(const LoadedEffect& effect, const CommandLine& line) {
  const Frei0rWords made = MakeFrei0rWords(effect, line);
  if (!made.warning.empty()) std::fprintf(stderr, "vortelle: warning: %s\n", made.warning.c_str());
  std::string text;
  // Quoting keeps the shell from taking the "|" in ffmpeg's parameters as a pipe. The "!" can stay
  // bare as a word of its own.
  for (const std::string& word : made.words) text += (text.empty() ? "" : " ") + (word == "!" ? word : ShellQuoted(word));
  std::printf("%s\n", text.c_str());
}

}  // namespace vortelle
