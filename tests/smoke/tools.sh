#!/usr/bin/env bash
# What the test run needs of the machine: every tool a test drives is brought by a package that
# scripts/test installs, and a run that skips a test is named as such (and fails under CI).
# 1. Every tool named to skip_without (or require_x_tools) in tests/ and scripts/ is listed in
#    TOOL_PACKAGE, and every package there is one of PACKAGES.
# 2. Every tool of TOOL_PACKAGE is installed, from its package.
# 3. check_tests_not_run on a small ctest project: a skipped test fails the run under CI=true,
#    named with the reason its output gives; without CI it is a warning; a run where every
#    test ran passes.
# Usage: tools.sh <source folder>
set -euo pipefail
SOURCE="$1"
source "$SOURCE/scripts/common.sh"

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# --- 1. The tools the tests name, against the lists of scripts/common.sh ---
named=()
while IFS= read -r line; do
  read -r -a words <<<"$line"
  for word in "${words[@]:1}"; do
    case "$word" in '"$@"' | '$@' | '{' | '}') continue ;; esac
    named+=("$word")
  done
done < <(grep -hoE '^[[:space:]]*(skip_without|require_x_tools)[[:space:]][^#;|&)]*' \
  "$SOURCE"/tests/*/*.sh "$SOURCE"/scripts/* | sed 's/^[[:space:]]*//')
# The tools require_x_tools names itself.
while IFS= read -r line; do
  read -r -a words <<<"$line"
  named+=("${words[@]}")
done < <(sed -n 's/^require_x_tools() { skip_without \(.*\) "\$@"; }$/\1/p' \
  "$SOURCE/tests/update/xvfb_steps.sh")
[ ${#named[@]} -gt 0 ] || fail "found no tools named to skip_without"
for tool in "${named[@]}"; do
  [ -n "${TOOL_PACKAGE[$tool]:-}" ] || fail "a test needs $tool, which TOOL_PACKAGE does not list"
done
for tool in "${!TOOL_PACKAGE[@]}"; do
  package="${TOOL_PACKAGE[$tool]}"
  printf '%s\n' "${PACKAGES[@]}" | grep -qx "$package" ||
    fail "$tool comes with $package, which is not among the PACKAGES scripts/test installs"
done
echo "the ${#named[@]} tools the tests name are listed, each with a package scripts/test installs"

# --- 2. Every listed tool is installed, from its package ---
for tool in "${!TOOL_PACKAGE[@]}"; do
  package="${TOOL_PACKAGE[$tool]}"
  command -v "$tool" >/dev/null || fail "$tool is not installed (package $package)"
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    fail "$package (for $tool) is not installed"
done
echo "every listed tool is installed"

# --- 3. Tests that did not run are named, and fail the run under CI ---
# A ctest project of tests that pass and, when $2 is "skip", one that skips with a reason.
make_project() {
  local dir="$1"
  mkdir -p "$dir"
  {
    echo 'cmake_minimum_required(VERSION 3.21)'
    echo 'project(probe NONE)'
    echo 'enable_testing()'
    echo 'add_test(NAME passes COMMAND sh -c "echo fine")'
    if [ "$2" = skip ]; then
      echo 'add_test(NAME needs-a-tool COMMAND sh -c "echo starting; echo \"SKIP: xprop is not installed\"; exit 77")'
      echo 'set_tests_properties(needs-a-tool PROPERTIES SKIP_RETURN_CODE 77)'
    fi
    echo 'add_test(NAME also-passes COMMAND sh -c "echo SKIP is only a word here")'
  } >"$dir/CMakeLists.txt"
  cmake -S "$dir" -B "$dir/build" >/dev/null
  (cd "$dir/build" && ctest -j2 >"$dir/ctest-output.log" 2>&1) ||
    fail "ctest failed on the probe project: $(cat "$dir/ctest-output.log")"
}
# Runs check_tests_not_run on project $1 with CI=$2; sets RC and OUT.
check_project() {
  RC=0
  OUT="$(CI="$2" check_tests_not_run "$1/ctest-output.log" \
    "$1/build/Testing/Temporary/LastTest.log" 2>&1)" || RC=$?
}

make_project "$WORK/skips" skip
check_project "$WORK/skips" true
[ "$RC" -ne 0 ] || fail "under CI a skipped test passed for green: $OUT"
grep -q 'needs-a-tool (Skipped)' <<<"$OUT" || fail "the skipped test is not named: $OUT"
grep -q 'SKIP: xprop is not installed' <<<"$OUT" || fail "the reason is not given: $OUT"
! grep -q 'passes\|SKIP is only a word' <<<"$OUT" || fail "tests that ran are named: $OUT"
echo "under CI a skipped test fails the run, with its reason"

check_project "$WORK/skips" ""
[ "$RC" -eq 0 ] || fail "without CI a skipped test failed the run: $OUT"
grep -q 'WARNING' <<<"$OUT" && grep -q 'needs-a-tool (Skipped)' <<<"$OUT" ||
  fail "without CI a skipped test is not named: $OUT"
echo "without CI a skipped test is named as a warning"

make_project "$WORK/runs" all
check_project "$WORK/runs" true
[ "$RC" -eq 0 ] && [ -z "$OUT" ] || fail "a run where every test ran was reported: $OUT"
echo "a run where every test ran passes under CI"
echo "PASS"
