#!/usr/bin/env bash
# Build Quenlor.Pellavo into .venv (when its sources changed) and run the
# whole test suite; arguments go on to pytest.
source "$(dirname "${BASH_SOURCE[0]}")/venv.sh"
cd "$ROOT"
say "running the tests"
"$VENV/bin/python" -m pytest "$@"
