#include "processors/processor_count.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

namespace vortelle {
namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

bool Contains(const std::vector<std::string>& words, const std::string& word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

#ifndef _WIN32
std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The CPUs in this process's affinity mask; 0 when it cannot be read. The
// mask is grown until it holds every CPU the kernel knows of.
int AffinityProcessors() {
  for (int cpus = 1024; cpus <= (1 << 20); cpus *= 2) {
    cpu_set_t* set = CPU_ALLOC(cpus);
    if (!set) return 0;
    const size_t size = CPU_ALLOC_SIZE(cpus);
    CPU_ZERO_S(size, set);
    const bool read = sched_getaffinity(0, size, set) == 0;
    const int count = read ? CPU_COUNT_S(size, set) : 0;
    CPU_FREE(set);
    if (read) return count;
    if (errno != EINVAL) return 0;
  }
  return 0;
}

// The tightest quota of this process's cgroup and its parents; 0 when none.
int CgroupProcessors() {
  bool v1 = false;
  const std::vector<std::string> folders =
      CpuQuotaFolders(ReadText("/proc/self/mountinfo"), ReadText("/proc/self/cgroup"), v1);
  int tightest = 0;
  for (const std::string& folder : folders) {
    int limit = 0;
    if (v1) {
      long long quota = -1, period = 0;
      std::istringstream(ReadText(folder + "/cpu.cfs_quota_us")) >> quota;
      std::istringstream(ReadText(folder + "/cpu.cfs_period_us")) >> period;
      limit = QuotaProcessors(quota, period);
    } else {
      limit = CpuMaxProcessors(ReadText(folder + "/cpu.max"));
    }
    if (limit > 0 && (tightest == 0 || limit < tightest)) tightest = limit;
  }
  return tightest;
}
#endif

}  // namespace

int QuotaProcessors(long long quota, long long period) {
  if (quota <= 0 || period <= 0) return 0;
  return static_cast<int>(std::min<long long>((quota + period - 1) / period, 1 << 20));
}

int CpuMaxProcessors(const std::string& text) {
  std::istringstream in(text);
  std::string quota;
  long long period = 0;
  if (!(in >> quota >> period) || quota == "max") return 0;
  const std::string digits = "0123456789";
  if (quota.empty() || quota.size() > 18 || quota.find_first_not_of(digits) != std::string::npos) return 0;
  return QuotaProcessors(std::stoll(quota), period);
}

std::vector<std::string> CpuQuotaFolders(const std::string& mountinfo, const std::string& cgroups, bool& v1) {
  // This process's cgroup: "0::/path" in the unified hierarchy, and
  // "N:cpu,cpuacct:/path" for the v1 controller that holds the quota.
  std::string v2Path, v1Path;
  bool hasV2 = false, hasV1 = false;
  for (const std::string& line : Split(cgroups, '\n')) {
    const size_t first = line.find(':'), second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string path = line.substr(second + 1);
    if (line.compare(0, first, "0") == 0 && controllers.empty()) {
      v2Path = path;
      hasV2 = true;
    } else if (Contains(Split(controllers, ','), "cpu")) {
      v1Path = path;
      hasV1 = true;
    }
  }
  // Where those hierarchies are mounted: "ID PARENT DEV ROOT POINT OPTIONS
  // [TAGS] - TYPE SOURCE SUPER-OPTIONS".
  std::string v1Root, v1Point, v2Root, v2Point;
  for (const std::string& line : Split(mountinfo, '\n')) {
    const std::vector<std::string> fields = Split(line, ' ');
    const auto dash = std::find(fields.begin(), fields.end(), "-");
    if (fields.size() < 5 || std::distance(dash, fields.end()) < 4) continue;
    const std::string& type = dash[1];
    if (type == "cgroup2" && v2Point.empty()) {
      v2Root = fields[3];
      v2Point = fields[4];
    } else if (type == "cgroup" && v1Point.empty() && Contains(Split(dash[3], ','), "cpu")) {
      v1Root = fields[3];
      v1Point = fields[4];
    }
  }
  v1 = hasV1 && !v1Point.empty();
  const bool unified = !v1 && hasV2 && !v2Point.empty();
  if (!v1 && !unified) return {};
  const std::string& root = v1 ? v1Root : v2Root;
  const std::string& point = v1 ? v1Point : v2Point;
  std::string path = v1 ? v1Path : v2Path;
  // Under a cgroup namespace the mount's root is the process's own cgroup;
  // a path outside the mount is not reachable through it.
  if (root != "/") path = path.compare(0, root.size(), root) == 0 ? path.substr(root.size()) : "";
  while (!path.empty() && path.back() == '/') path.pop_back();
  std::vector<std::string> folders;
  for (;;) {
    folders.push_back(point + path);
    if (path.empty()) break;
    path.erase(path.rfind('/'));
  }
  return folders;
}

int MachineProcessorCount() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

int ProcessorCount() {
#ifdef _WIN32
  DWORD_PTR process = 0, system = 0;
  int count = 0;
  // A process that spans several processor groups is not limited to one
  // group's mask: it may use them all.
  USHORT groups = 0;
  if (!GetProcessGroupAffinity(GetCurrentProcess(), &groups, nullptr) && GetLastError() == ERROR_INSUFFICIENT_BUFFER &&
      groups > 1)
    count = static_cast<int>(GetActiveProcessorCount(ALL_PROCESSOR_GROUPS));
  else if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
    for (DWORD_PTR mask = process; mask != 0; mask &= mask - 1) ++count;
  return count > 0 ? count : MachineProcessorCount();
#else
  int count = AffinityProcessors();
  if (count <= 0) count = MachineProcessorCount();
  const int quota = CgroupProcessors();
  if (quota > 0) count = std::min(count, quota);
  return std::max(1, count);
#endif
}

}  // namespace vortelle
