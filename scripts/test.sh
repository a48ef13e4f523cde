#!/usr/bin/env bash
# Sets up, builds and runs every test: the plain suite, the Debian package (built, installed,
# started once and removed), the suite under ASan+UBSan, the threaded tests under TSan, and the
# fuzzers for a bounded time.
# Then the Windows job: cross-build, installer and smoke test under Wine
# (KOVAREL_SKIP_WINDOWS=1 leaves it out on a developer's machine).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)
start=$SECONDS

bash scripts/setup.sh

section() { printf '\n=== %s (%s)\n' "$1" "$(date +%T)"; }

section "build: release"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
section "tests: release"
(cd build && ctest --output-on-failure -j"$jobs")

section "package: build, install, start and remove the Debian package"
bash tests/package/install_test.sh build

section "build: address + undefined sanitizers"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKOVAREL_SANITIZE=address -DKOVAREL_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
section "tests: address + undefined sanitizers"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 \
    LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp" \
    ctest --output-on-failure -j"$jobs" -LE gui)

section "build: thread sanitizer"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DKOVAREL_SANITIZE=thread -DKOVAREL_BENCH=OFF \
    -DKOVAREL_GUI=OFF >/dev/null
cmake --build build-tsan -j"$jobs"
section "tests: thread sanitizer (threaded tests)"
(cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j"$jobs" -L threaded)

section "build: fuzzers"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKOVAREL_FUZZ=ON -DKOVAREL_TESTS=OFF -DKOVAREL_BENCH=OFF -DKOVAREL_GUI=OFF >/dev/null
cmake --build build-fuzz -j"$jobs"
section "fuzz: bounded runs"
bash scripts/fuzz.sh build-fuzz "${KOVAREL_FUZZ_SECONDS:-60}"

printf '=== linux: done in %ds\n' $((SECONDS - start))

if [ "${KOVAREL_SKIP_WINDOWS:-0}" != "1" ]; then
    section "windows: cross-build, installer, smoke test under Wine"
    bash scripts/windows/ci.sh
fi

section "done in $((SECONDS - start))s"
