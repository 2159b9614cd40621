#!/usr/bin/env bash
# Builds the program on its embedded data and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target kvorrimelatuna
exec build/kvorrimelatuna
