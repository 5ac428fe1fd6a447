#!/usr/bin/python3
"""docs/building.md's table of what scripts/setup installs names the packages
scripts/setup's list holds, no more and no fewer.

    docs_packages.py SOURCE_DIR
"""

import re
import sys


def main():
    root = sys.argv[1]
    setup = open(root + "/scripts/setup", encoding="utf-8").read()
    listed = re.search(r"\npackages=\((.*?)\n\)\n", setup, re.S).group(1)
    installed = {word for line in listed.split("\n") for word in line.split("#")[0].split()}
    doc = open(root + "/docs/building.md", encoding="utf-8").read()
    table = doc[doc.index("## What scripts/setup installs"):doc.index("### Why these libraries")]
    documented = {word for row in re.findall(r"^\| (.*?) \|", table, re.M) for word in re.findall(r"`([^`]+)`", row)}
    problems = [f"scripts/setup installs {p}, which docs/building.md's table leaves out" for p in sorted(installed - documented)]
    problems += [f"docs/building.md's table names {p}, which scripts/setup does not install" for p in sorted(documented - installed)]
    for problem in problems:
        print("docs_packages: " + problem, file=sys.stderr)
    if problems:
        sys.exit(1)
    print(f"docs_packages: {len(installed)} packages, each in the table")


if __name__ == "__main__":
    main()
