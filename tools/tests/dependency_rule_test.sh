#!/usr/bin/env bash
# The dependency-rule check passes a clean project and stops each kind of violation.
set -u
source_dir=$1; fixture=$2
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
configure() {  # configure BAD-value → output in $out, status in $rc
  rm -rf "$work/b"
  out=$(cmake -S "$fixture" -B "$work/b" -DRGW_SOURCE_DIR="$source_dir" -DBAD="$1" 2>&1); rc=$?
}
fail=0
configure ""
if [ $rc -ne 0 ]; then echo "FAIL: a clean project was refused:"; echo "$out"; fail=1; else echo "ok: a clean project passes"; fi
for bad in link indirect tests include; do
  configure "$bad"
  case "$bad" in
    link)     want="shipped links standin" ;;
    indirect) want="shipped links standin, a target of .* (shipped -> shared_code -> standin)" ;;
    tests)    want="shipped links test_support, a target of a 'tests' folder" ;;
    include)  want="shipped includes from .*/platform/include" ;;
  esac
  if [ $rc -eq 0 ]; then
    echo "FAIL: violation '$bad' was accepted"; fail=1
  elif ! grep -q -- "$want" <<<"$out"; then
    echo "FAIL: violation '$bad' not named as expected ($want):"; echo "$out"; fail=1
  else
    echo "ok: violation '$bad' stops the configuration"
  fi
done
exit $fail
