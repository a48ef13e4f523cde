#!/usr/bin/env bash
# The Windows job: cross-builds the libraries and kovarel.exe, builds the installer, and runs
# the smoke test under Wine + Xvfb. Screenshots, logs and the installer land in out/windows.
set -euo pipefail
cd "$(dirname "$0")/../.."
start=$SECONDS
out=out/windows
mkdir -p "$out"
bash scripts/setup.sh
bash scripts/windows/build_deps.sh
bash scripts/windows/build_app.sh
version=$(sed -n 's/^project(kovarel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
bash scripts/windows/build_installer.sh "$out"
sim=
if [ -x build/tools/kovarel-sim ]; then sim=build/tools/kovarel-sim; fi # the Linux job's build
bash scripts/windows/smoke_test.sh build-win/kovarel.exe "$out" "$sim" "$out/setup_kovarel_v$version.exe"
printf '=== windows: done in %ds\n' $((SECONDS - start))
