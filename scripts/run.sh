#!/usr/bin/env bash
# Builds the program on its embedded data and starts it (the `program`
# preset: the program alone, so only its build's packages are installed).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --build
cmake --preset program >/dev/null
cmake --build --preset program
exec build-program/kvorrimelatuna
