#!/usr/bin/env bash
# Build Quenlor.Pellavo into .venv (when its sources changed) and run the
# demonstration.
source "$(dirname "${BASH_SOURCE[0]}")/venv.sh"
cd "$ROOT"
say "running examples/demo.py"
"$VENV/bin/python" examples/demo.py
