#!/bin/bash
# Runs a test program on a private X server (Xvfb + openbox, Mesa's software GL).
set -u
# shellcheck source=../e2e/x_session.sh
source "$(dirname "$0")/../e2e/x_session.sh"
trap x_session_stop EXIT
x_session_start
"$@"
