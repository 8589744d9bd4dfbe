#!/usr/bin/env bash
# Runs the tests of the Windows programs under wine: the dialogue tables, hostile and broken
# input and output, the console clearing, and the archive's contents. FOLDER is the unpacked
# archive's folder; build/test must hold the test programs (cmake --workflow --preset test).
#
#   tests/wine_tests.sh FOLDER
#
# A wine prefix of its own is made for the run and removed after it, and the wine server that
# serves every program of the run is stopped at the end, whatever happens.
set -euo pipefail
folder=$(cd "$1" && pwd)
cd "$(dirname "$0")/.."

export WINEDEBUG=-all
WINEPREFIX=$(mktemp -d)
export WINEPREFIX
stop() {
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap stop EXIT
# One server for the whole run, kept 60 seconds after its last program (Debian's wrapper takes the
# time joined to -p), so that each program starts in well under a second.
wineserver -p60
wine wineboot --init >/dev/null 2>&1 || true # makes the prefix, saying a lot on stderr
TEST_WINE_PROGRAMS="$folder" build/test/bin/program_tests \
  --gtest_filter='*.Dialogues:HostileInput.*:BrokenOutput.*:WineTerminal.*:WindowsArchive.*'
