#!/usr/bin/env bash
# One entry point for the README's two commands: "run" builds and starts the application,
# "test" builds everything and runs every test and fuzz target. Missing Debian packages are
# installed first.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ clang libclang-rt-14-dev pkg-config ccache
          qt6-base-dev qt6-pdf-dev qt6-svg-dev libsqlite3-dev libicu-dev libplist-dev
          libgtest-dev libgmock-dev libbenchmark-dev
          xvfb xdotool trayer libxss-dev libfontconfig-dev fonts-urw-base35 fonts-dejavu-core qpdf poppler-utils)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

jobs=$(nproc)

# Line tables (-g1) are enough for stack traces and profiles and compile a fifth faster than -g.
build_main() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
  cmake --build build -j "$jobs"
}

# One fuzz target's runs; a failure leaves its log in $fuzz_failures for run_fuzzers to show.
fuzz_target() {
  local target=$1 runs=$2 name=${1##*/fuzz_} work
  work=$(mktemp -d)
  if LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp" "$target" -runs="$runs" -max_len=65536 -rss_limit_mb=4096 -artifact_prefix="$work.artifact-" "$work" "fuzz/corpus/$name" 2>"$work.log"; then
    echo "fuzzed $name ($runs runs)"
    rm -rf "$work" "$work.log"
  else
    mv "$work.log" "$fuzz_failures/$name.log"
    echo "fuzzing $name failed; its inputs are in $work"
  fi
}

build_fuzzers() {
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARY_FUZZ=ON >/dev/null
  cmake --build build-fuzz -j "$jobs"
}

# The targets run side by side, one a processor: each libFuzzer run is single-threaded.
run_fuzzers() {
  local runs=${TESSARY_FUZZ_RUNS:-20000}
  fuzz_failures=$(mktemp -d)
  for target in build-fuzz/fuzz/fuzz_*; do
    # Skip the build's own folders (moc output) beside the programs.
    [ -f "$target" ] && [ -x "$target" ] || continue
    # Each run of the store target copies and opens an SQLite file: a quarter of the runs keeps
    # it to about a minute.
    local target_runs=$runs
    [ "${target##*/fuzz_}" = previous_store ] && target_runs=$((runs / 4))
    while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
    fuzz_target "$target" "$target_runs" &
  done
  wait
  local failed=0
  for log in "$fuzz_failures"/*.log; do
    [ -e "$log" ] || continue
    echo "== ${log##*/}"
    tail -n 60 "$log"
    failed=1
  done
  rm -rf "$fuzz_failures"
  return "$failed"
}

build_sanitized() {
  cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARY_SANITIZE=ON -DTESSARY_E2E=OFF >/dev/null
  cmake --build build-sanitize -j "$jobs"
}

# The unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer; the end-to-end tests,
# minutes long under them, run in the plain build only (build them with -DTESSARY_E2E=ON and leave
# out -LE to run them too).
run_sanitized_tests() {
  (cd build-sanitize && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" --timeout 300 -LE 'e2e|durability')
}

case "${1:-}" in
  run)
    install_missing
    build_main
    if [ -x build/src/main/tessary ]; then
      exec build/src/main/tessary
    fi
    echo "Tessary has no window yet: the libraries and their tests are built."
    ;;
  test)
    install_missing
    TIMEFORMAT="%R s wall, %U s user, %S s system"
    echo "== build"; time build_main
    echo "== tests"; time (cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" --timeout 300)
    echo "== fuzz build"; time build_fuzzers
    # The fuzz targets run while the sanitizer build compiles: the longest of them runs for minutes
    # on one processor and would leave the others idle. The sanitized tests start after both.
    run_fuzzers &
    fuzzing=$!
    echo "== sanitizer build"; time build_sanitized
    echo "== fuzz runs (what is left)"; time wait "$fuzzing"
    echo "== sanitized tests"; time run_sanitized_tests
    ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
