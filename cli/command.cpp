#include "cli/command.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/bash_completion.h"
#include "cli/command_catalog.h"
#include "cli/command_parser.h"
#include "cli/command_reference.h"
#include "cli/frei0r_words.h"
#include "cli/info_json.h"
#include "cli/info_report.h"
#include "cli/manual_page.h"
#include "cli/plugin_search.h"
#include "effect/effect_description.h"
#include "host_library/effect_host.h"
#include "host_library/host_error.h"
#include "jobs/frame_pattern.h"
#include "jobs/job_settings.h"
#include "jobs/jobs.h"
#include "jobs/suggest.h"
#include "processors/processor_count.h"
#include "writers/cli_error.h"
#include "writers/image_output.h"
#include "writers/interrupt_cleanup.h"
#include "writers/shown_text.h"
#include "writers/utf8_files.h"

namespace vortelle {
namespace {

// --plugin must be known before the options are: they come from the plug-in.
std::string PluginPath(const std::vector<std::string>& args) {
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--plugin" && i + 1 < args.size()) return args[i + 1];
    if (args[i].rfind("--plugin=", 0) == 0) return args[i].substr(9);
  }
  if (const std::string fromEnvironment = EnvironmentVariable("VORTELLE_PLUGIN"); !fromEnvironment.empty())
    return fromEnvironment;
  return FindDefaultPlugin();
}

// Help needs no plug-in: it says why the effect options are missing.
bool AsksForHelpOrVersion(const std::vector<std::string>& args) {
  bool command = false;  // the command's place is passed
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "-h" || args[i] == "--help" || args[i] == "--version") return true;
    if (args[i] == "--plugin") {
      ++i;
    } else if (args[i].rfind("--plugin=", 0) != 0 && !command) {
      if (args[i] == "help") return true;
      command = true;
    }
  }
  return false;
}

// The loader's message, and where vortelle looks for the plug-in.
std::string ExplainLoadFailure(const std::string& message) {
  if (message.rfind("plug-in not found", 0) != 0) return message;
  return message + " (vortelle looks for " + DefaultPluginFileName() + " " + DescribePluginSearch() +
         "; name another with --plugin FILE or " + PluginVariable() + ")";
}

void Help(CLI::App& app, const CommandLine& line, const LoadedEffect* effect, const std::string& loadError) {
  if (line.manPage || line.bashCompletion || line.reference) {
    // Without the plug-in they would lack the effect options: refuse, not mislead.
    if (!effect) throw CliError(loadError);
    const std::vector<CommandEntry> commands = CatalogCommands(app, line, effect->decls);
    const std::string document = line.manPage     ? ManualPage(commands)
                                 : line.reference ? CommandReference(commands)
                                                  : BashCompletion(commands);
    std::fputs(document.c_str(), stdout);
    return;
  }
  for (const char* command : kCommands) {
    if (line.helpTopic.empty() || line.helpTopic == command) {
      std::fputs(HelpText(app, line.helpTopic).c_str(), stdout);
      return;
    }
  }
  throw UsageError("there is no command " + Quoted(line.helpTopic) +
                   DidYouMean(ClosestNames(line.helpTopic, CommandNames())) +
                   "; the commands are render, loop, frei0r, studio, info and help");
}

// The program's version and the plug-in's, or why the plug-in did not load.
std::string Version(const LoadedEffect* effect, const std::string& loadError) {
  const std::string version = "vortelle " VORTELLE_VERSION "\n";
  if (effect)
    return version + "plug-in " + effect->identity.name + " " + DescribeVersion(effect->identity.version) + ", " +
           effect->path + "\n";
  const std::string notFound = "plug-in not found";
  if (loadError.rfind(notFound, 0) == 0)
    return version + "plug-in: not found" + loadError.substr(notFound.size()) + "\n";
  return version + "plug-in: did not load (" + loadError + ")\n";
}

// The first word of args beside --version and --plugin FILE, or "" when none.
std::optional<std::string> BesideVersion(const std::vector<std::string>& args) {
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--plugin") ++i;
    else if (args[i] != "--version" && args[i].rfind("--plugin=", 0) != 0) return args[i];
  }
  return std::nullopt;
}

int Fail(const std::string& message, int status) {
  std::fprintf(stderr, "vortelle: %s\n", message.c_str());
  return status;
}

int RunStudioCommand(const StudioEntry& studio, LoadedEffect& effect, const CommandLine& line) {
  if (!studio) throw CliError("this build of vortelle has no studio; the Linux build has it");
  return studio(effect, line);
}

// Takes the effect's render threads, when it is gone, into a list never
// destroyed: they wait for work until the process ends.
struct PoolLeftToExit {
  std::optional<LoadedEffect>& effect;
  bool leave;
  ~PoolLeftToExit() {
    static auto* left = new std::vector<std::unique_ptr<ThreadPool>>;
    if (leave && effect && effect->pool) left->push_back(std::move(effect->pool));
  }
};

int Run(const std::vector<std::string>& given, const StudioEntry& studio, ThreadsAtEnd atExit) {
  const std::vector<std::string> args = WithDefaultCommand(given);
  CommandLine line;
  std::optional<LoadedEffect> effect;
  const PoolLeftToExit atEnd{effect, atExit == ThreadsAtEnd::kLeaveToExit};
  std::string loadError;
  try {
    effect = LoadEffect(PluginPath(args), {kEffectName, kMatchName}, kNoRenderThreads);
  } catch (const HostError& error) {
    loadError = ExplainLoadFailure(error.what());
    if (!AsksForHelpOrVersion(args)) return Fail(loadError, kExitFailed);
  }

  CLI::App app("", "vortelle");
  DefineCommandLine(app, line, effect ? &effect->decls : nullptr, loadError);
  try {
    std::vector<std::string> reversed(args.rbegin(), args.rend() - 1);  // CLI11 takes them last first
    app.parse(reversed);
    FinishCommandLine(app, line);
  } catch (const CLI::CallForHelp&) {
    std::string command;
    for (const char* name : kCommands)
      if (app.got_subcommand(name)) command = name;
    std::fputs(HelpText(app, command).c_str(), stdout);
    return 0;
  } catch (const CLI::CallForVersion&) {
    if (const std::optional<std::string> extra = BesideVersion(given))
      return Fail("--version takes no other arguments, not " + Quoted(*extra), kExitUsage);
    std::fputs(Version(effect ? &*effect : nullptr, loadError).c_str(), stdout);
    return effect ? 0 : kExitFailed;
  } catch (const CLI::ParseError& error) {
    return Fail(ExplainParseError(error), kExitUsage);
  } catch (const CliError& error) {
    return Fail(error.what(), error.status());
  }

  try {
    if (line.command == "help") {
      Help(app, line, effect ? &*effect : nullptr, loadError);
      return 0;
    }
    if (!effect) return Fail(loadError, kExitFailed);
    // Render threads start only for commands that render, as many as --threads says (0: one per core).
    const int threads = ResolveThreads(line);
    if (line.command != "info" && line.command != "frei0r") effect->pool = std::make_unique<ThreadPool>(threads > 0 ? threads : ProcessorCount());
    if (line.command == "info") std::fputs((line.json ? InfoJson(*effect) : InfoReport(*effect)).c_str(), stdout);
    else if (line.command == "loop") RunLoopJob(*effect, line);
    else if (line.command == "frei0r") RunFrei0rJob(*effect, line);
    else if (line.command == "studio") return RunStudioCommand(studio, *effect, line);
    else RunRenderJob(*effect, line);
  } catch (const CliError& error) {
    RemoveMadeFolders();
    return Fail(error.what(), error.status());
  } catch (const HostError& error) {
    RemoveMadeFolders();
    return Fail(error.what(), kExitFailed);
  } catch (const std::exception& error) {
    RemoveMadeFolders();
    return Fail(std::string("unexpected failure: ") + error.what(), kExitFailed);
  }
  KeepMadeFolders();
  return 0;
}

}  // namespace

int RunCommand(const std::vector<std::string>& args, const StudioEntry& studio, ThreadsAtEnd threads) {
  InstallInterruptCleanup();
  return Run(args, studio, threads);
}

int RunCommand(int argc, char** argv, const StudioEntry& studio, ThreadsAtEnd threads) {
  return RunCommand(std::vector<std::string>(argv, argv + argc), studio, threads);
}

}  // namespace vortelle
