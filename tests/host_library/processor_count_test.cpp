// The processors a process may use, as a farm task, a container or taskset
// limits them: the CPU quota read from cgroup files, and where those files
// are for a process, from the kernel's own tables as they look on a plain
// machine, under systemd, in a container and under Slurm.
#include "processors/processor_count.h"

#include <gtest/gtest.h>

namespace vortelle {
namespace {

TEST(ProcessorCount, QuotasRoundUpToWholeProcessors) {
  // Each text is a quota and a period, as in cgroup v2's cpu.max: 150000 over 100000 is 1.5
  // processors and counts as 2, 50000 over 100000 counts as 1. The answer 0 means no limit was
  // read, whether from "max", a missing field, a word, a zero period or a negative quota.
  const struct {
    const char* cpuMax;
    int processors;
  } cases[] = {
      {"max 100000\n", 0},   {"200000 100000\n", 2}, {"150000 100000", 2}, {"50000 100000", 1},
      {"400000 50000", 8},   {"", 0},                {"lots 100000", 0},   {"100000 0", 0},
      {"-100000 100000", 0}, {"100000", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CpuMaxProcessors(c.cpuMax), c.processors) << '"' << c.cpuMax << '"';
  EXPECT_EQ(QuotaProcessors(-1, 100000), 0) << "cgroup v1's no limit";
  // 2.5 periods' worth of time rounds up to 3.
  EXPECT_EQ(QuotaProcessors(250000, 100000), 3);
}

TEST(ProcessorCount, QuotaFoldersAreTheProcesssCgroupAndItsParents) {
  // In a mountinfo line the fourth field is the mount's root within the hierarchy, the fifth is
  // where it is mounted, and the file system's type follows the lone dash.
  const std::string unified = "30 23 0:26 / /sys/fs/cgroup rw,nosuid shared:4 - cgroup2 cgroup2 rw,nsdelegate\n";
  const std::string v1 =
      "37 36 0:33 / /sys/fs/cgroup/cpu,cpuacct rw,relatime shared:9 - cgroup cgroup rw,cpu,cpuacct\n"
      "39 36 0:35 / /sys/fs/cgroup/cpuset rw,relatime - cgroup cgroup rw,cpuset\n";
  const std::string hybrid = v1 + "46 36 0:42 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";
  const struct {
    const char* what;
    std::string mountinfo, cgroups;
    bool v1;
    // In order, from the process's own cgroup up to the mount point. The mount's root is taken off
    // the cgroup's path first, so /docker/abc under root /docker/abc leaves just /sys/fs/cgroup.
    std::vector<std::string> folders;
  } cases[] = {
      {"systemd, cgroup v2", unified, "0::/user.slice/app.scope\n", false,
       {"/sys/fs/cgroup/user.slice/app.scope", "/sys/fs/cgroup/user.slice", "/sys/fs/cgroup"}},
      {"a container's own namespace", unified, "0::/\n", false, {"/sys/fs/cgroup"}},
      {"a container without one: the mount's root is its cgroup",
       "900 800 0:26 /docker/abc /sys/fs/cgroup ro - cgroup2 cgroup2 rw\n", "0::/docker/abc\n", false,
       {"/sys/fs/cgroup"}},
      {"Slurm under cgroup v1", v1, "4:cpuset:/\n3:cpu,cpuacct:/slurm/uid_0/job_5/step_0\n0::/\n", true,
       {"/sys/fs/cgroup/cpu,cpuacct/slurm/uid_0/job_5/step_0", "/sys/fs/cgroup/cpu,cpuacct/slurm/uid_0/job_5",
        "/sys/fs/cgroup/cpu,cpuacct/slurm/uid_0", "/sys/fs/cgroup/cpu,cpuacct/slurm", "/sys/fs/cgroup/cpu,cpuacct"}},
      {"hybrid: the quota is v1's", hybrid, "3:cpu,cpuacct:/a\n0::/b\n", true,
       {"/sys/fs/cgroup/cpu,cpuacct/a", "/sys/fs/cgroup/cpu,cpuacct"}},
      {"cpuacct alone is not cpu", "37 36 0:33 / /c rw - cgroup cgroup rw,cpuacct\n", "2:cpuacct:/a\n", false, {}},
      {"no cgroup mounted", "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n", "0::/\n", false, {}},
      {"no tables", "", "", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts as the opposite of the expected answer, so the check below passes only if the call
    // sets it.
    bool isV1 = !c.v1;
    EXPECT_EQ(CpuQuotaFolders(c.mountinfo, c.cgroups, isV1), c.folders);
    // With no folder found, the flag's value is left open.
    if (!c.folders.empty()) {
      EXPECT_EQ(isV1, c.v1);
    }
  }
}

TEST(ProcessorCount, IsAtLeastOneAndAtMostTheMachines) {
  // The count depends on the machine running the test, so only its bounds are checked.
  EXPECT_GE(ProcessorCount(), 1);
  EXPECT_LE(ProcessorCount(), MachineProcessorCount());
}

}  // namespace
}  // namespace vortelle
