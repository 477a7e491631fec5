# SPDX-License-Identifier: GPL-3.0-or-later
# The tally a check script keeps, sourced by each: `pass` and `fail` say one result each, and
# `failures` counts the failed ones for the script's own ending.
# shellcheck shell=bash
failures=0
pass() { echo "ok: $*"; }
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
