#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The state-restore fuzzer's exploratory run under its old name: explore-state-fuzzer.sh
# [MINUTES]. scripts/explore-fuzzer.sh runs any of the fuzzers.
set -euo pipefail
exec "$(dirname "${BASH_SOURCE[0]}")/explore-fuzzer.sh" state "${1:-30}"
