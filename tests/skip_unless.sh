#!/bin/sh
# Runs a test's command when the files it needs are there. Otherwise it says
# which is missing and what makes it, and exits 77, which the test's
# SKIP_RETURN_CODE reports as skipped (ctest -V, or Testing/Temporary/
# LastTest.log, shows the reason).
# Usage: skip_unless.sh FILE WHAT-MAKES-IT [FILE WHAT-MAKES-IT ...] -- COMMAND...
while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do
  if [ ! -e "$1" ]; then
    echo "skipped: $1 is missing ($2)"
    exit 77
  fi
  shift 2
done
shift
exec "$@"
