// How many processors this process may use: what its painters, frames in
// flight and the image libraries' own pools are sized by. A farm task, a
// container or taskset gives a process some of a machine's cores; counting
// the machine's would start one thread per core it may not run on.
#pragma once

#include <string>
#include <vector>

namespace vortelle {

// The processors this process may run on (at least 1): its affinity mask,
// capped by a cgroup CPU quota where one is set (Linux), rounded up.
int ProcessorCount();

// The machine's processors, whatever this process may use.
int MachineProcessorCount();

// The pieces, apart for the tests. Processors a quota of quota microseconds
// per period allows, rounded up; 0 when there is no limit (quota < 0, as
// cgroup v1 writes it, or a period of 0).
int QuotaProcessors(long long quota, long long period);

// cgroup v2's cpu.max, "200000 100000" or "max 100000": as QuotaProcessors,
// 0 when unlimited or unreadable.
int CpuMaxProcessors(const std::string& text);

// The folders holding this process's CPU quota files, innermost first, from
// /proc/self/mountinfo and /proc/self/cgroup: its own cgroup's folder and
// each parent up to the mount's root, where a quota may also be set. v1 is
// set when the cgroup v1 cpu controller holds them (cpu.cfs_quota_us), else
// they are cgroup v2 folders (cpu.max). Empty when no cgroup is mounted.
std::vector<std::string> CpuQuotaFolders(const std::string& mountinfo, const std::string& cgroups, bool& v1);

}  // namespace vortelle
