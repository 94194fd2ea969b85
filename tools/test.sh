#!/usr/bin/env bash
# Build Quenlor.Pellavo into .venv and run the whole test suite.
PELLAVO_PIP_ARGS="${PELLAVO_PIP_ARGS:-} --config-settings=cmake.define.PELLAVO_TEST_MODULE=ON"
source "$(dirname "${BASH_SOURCE[0]}")/venv.sh"
cd "$ROOT"
"$VENV/bin/python" -m pytest "$@"
