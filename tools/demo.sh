#!/usr/bin/env bash
# Build Quenlor.Pellavo into .venv and run the demonstration.
source "$(dirname "${BASH_SOURCE[0]}")/venv.sh"
cd "$ROOT"
"$VENV/bin/python" examples/demo.py
