# Sourced by the set-up commands: finds CPython $PYVER (default 3.12), makes
# the virtual environment $VENV (default .venv at the repo root) and installs
# the package with its test extras into it, at the versions in
# $PELLAVO_CONSTRAINTS (default constraints.txt at the repo root). Set
# PELLAVO_CONSTRAINTS to the empty string for the newest versions that
# pyproject.toml allows.
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
PYVER=${PYVER:-3.12}
VENV=${VENV:-$ROOT/.venv}
PELLAVO_CONSTRAINTS=${PELLAVO_CONSTRAINTS-$ROOT/constraints.txt}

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
  rm -rf "$VENV"
  "$PY" -m venv "$VENV"
  "$VENV/bin/python" -m pip install --quiet --upgrade pip
fi

export MPLBACKEND=${MPLBACKEND:-Agg}
export PYTHONIOENCODING=${PYTHONIOENCODING:-utf-8}

# Build and install the package (the extension module and its tables).
if [ -n "$PELLAVO_CONSTRAINTS" ]; then
  PINS=(-c "$PELLAVO_CONSTRAINTS")
else
  PINS=(--upgrade --upgrade-strategy eager)
fi
"$VENV/bin/python" -m pip install --quiet "${PINS[@]}" ${PELLAVO_PIP_ARGS:-} "$ROOT[test]"
