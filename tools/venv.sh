# Sourced by the set-up commands: finds CPython $PYVER (default 3.12), makes
# the virtual environment $VENV (default .venv at the repo root), installs the
# runtime, test and build dependencies into it at the versions in
# $PELLAVO_CONSTRAINTS (default constraints.txt at the repo root; set it to the
# empty string for the newest versions that pyproject.toml allows), and builds
# and installs the package. Each step is skipped when what it depends on has
# not changed since it last ran in this environment, so a second run with the
# same sources starts at once; a changed source file rebuilds only what it
# touches (the build folder build/<wheel tag> is kept between runs).
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
PYVER=${PYVER:-3.12}
VENV=${VENV:-$ROOT/.venv}
PELLAVO_CONSTRAINTS=${PELLAVO_CONSTRAINTS-$ROOT/constraints.txt}

say() { echo "== $*" >&2; }

find_python() {
  local ver=$1 cand root
  if command -v pyenv >/dev/null 2>&1; then
    root=$(pyenv root)
    for cand in $(ls -d "$root"/versions/"$ver".* 2>/dev/null | sort -V -r); do
      if [ -x "$cand/bin/python$ver" ]; then echo "$cand/bin/python$ver"; return 0; fi
    done
  fi
  if command -v "python$ver" >/dev/null 2>&1; then command -v "python$ver"; return 0; fi
  echo "CPython $ver not found (looked in pyenv and for python$ver on the PATH)" >&2
  return 1
}

# Make the environment, or remake it when it holds another interpreter.
if [ ! -x "$VENV/bin/python" ] ||
   [ "$("$VENV/bin/python" -c 'import sys; print("%d.%d" % sys.version_info[:2])' 2>/dev/null)" != "$PYVER" ]; then
  PY=$(find_python "$PYVER")
  say "making $VENV with $PY"
  rm -rf "$VENV"
  "$PY" -m venv "$VENV"
  "$VENV/bin/python" -m pip install --quiet --upgrade pip
fi

export MPLBACKEND=${MPLBACKEND:-Agg}
export PYTHONIOENCODING=${PYTHONIOENCODING:-utf-8}

if [ -n "$PELLAVO_CONSTRAINTS" ]; then
  PINS=(-c "$PELLAVO_CONSTRAINTS")
  PINS_KEY=$(sha256sum "$PELLAVO_CONSTRAINTS")
else
  PINS=(--upgrade --upgrade-strategy eager)
  PINS_KEY="newest $(date +%F)"
fi

# The dependencies: runtime, test extras and what the build needs (the build
# runs in this environment, not in an isolated one, so that the compiler sees
# the same paths every time and recompiles only what changed).
DEPS_STAMP="$VENV/.pellavo-deps"
DEPS_KEY=$(printf '%s\n%s\n' "$(sha256sum "$ROOT/pyproject.toml")" "$PINS_KEY")
if [ ! -f "$DEPS_STAMP" ] || [ "$(cat "$DEPS_STAMP")" != "$DEPS_KEY" ]; then
  say "installing the dependencies (numpy, pandas, scipy, sympy, matplotlib, seaborn, pytest, statsmodels, the build tools)"
  mapfile -t REQS < <("$VENV/bin/python" - "$ROOT/pyproject.toml" <<'PY'
import sys, tomllib
with open(sys.argv[1], "rb") as f:
    project = tomllib.load(f)
reqs = project["build-system"]["requires"] + project["project"]["dependencies"]
reqs += project["project"]["optional-dependencies"]["test"]
print("\n".join(reqs + ["cmake>=3.18", "ninja"]))
PY
)
  "$VENV/bin/python" -m pip install --quiet "${PINS[@]}" "${REQS[@]}"
  echo "$DEPS_KEY" > "$DEPS_STAMP"
fi

# The build: one configuration for every command (the private test module
# included), so that the demonstration and the tests share it.
BUILD_ARGS=(--config-settings=cmake.define.PELLAVO_TEST_MODULE=ON ${PELLAVO_PIP_ARGS:-})
BUILD_STAMP="$VENV/.pellavo-build"
BUILD_KEY=$(cd "$ROOT" && {
  echo "${BUILD_ARGS[*]}"
  find src CMakeLists.txt pyproject.toml -type f ! -name '*.pyc' ! -path '*/__pycache__/*' -print0 |
    sort -z | xargs -0 sha256sum
} | sha256sum)
if [ ! -f "$BUILD_STAMP" ] || [ "$(cat "$BUILD_STAMP")" != "$BUILD_KEY" ] ||
   ! "$VENV/bin/python" -c 'import importlib.util as u, sys; sys.exit(u.find_spec("Quenlor") is None)' 2>/dev/null; then
  say "building the extension module into $VENV (about two minutes the first time, seconds after a small change)"
  rm -f "$BUILD_STAMP"
  LOG="$VENV/.pellavo-build.log"
  set +e
  "$VENV/bin/python" -m pip install --no-build-isolation --no-deps --progress-bar off -v \
    "${BUILD_ARGS[@]}" "$ROOT" 2>&1 | tee "$LOG" |
    grep --line-buffered -E '^ *\[[0-9]+/[0-9]+\]|warning:|Successfully installed' >&2
  status=${PIPESTATUS[0]}
  set -e
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$LOG" >&2
    say "the build failed; its whole output is in $LOG"
    exit 1
  fi
  echo "$BUILD_KEY" > "$BUILD_STAMP"
else
  say "the build in $VENV is up to date"
fi
