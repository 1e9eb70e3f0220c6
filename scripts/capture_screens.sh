#!/usr/bin/env bash
# Runs the program in tmux on examples/SAMPLE.LST, as a person would (the README's quick start:
# SAMPLE.LST, Tab, REPORT.TXT, F10), and prints what the screen shows: the filled form just
# before F10, then the screen of the finished run, then the report it wrote. The program is
# the first argument (default: build/release/morvantic, which `make run` builds).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:-$root/build/release/morvantic}
if [[ ! -x $binary ]]; then
  echo "no program at $binary: build it first, or name it as the first argument" >&2
  exit 1
fi
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")
work=$(mktemp -d)
socket=morvantic-capture-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$root/examples/SAMPLE.LST" "$work/"

tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$work" \
  "env LANG=C.UTF-8 TERM=tmux-256color '$binary'; printf '\$ '; sleep 600"

screen() { tmux -L "$socket" capture-pane -p; }
waitFor() {
  for _ in $(seq 100); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  echo "the screen never showed: $1" >&2
  screen >&2
  exit 1
}
type() { tmux -L "$socket" send-keys -l -- "$1"; }
press() { tmux -L "$socket" send-keys "$@"; }

waitFor '<F10>'
type SAMPLE.LST
press Tab
type REPORT.TXT
waitFor 'Create: REPORT.TXT'
echo "== the form, filled in, just before F10"
screen
press F10
waitFor 'Finished....'
echo "== the screen after the run"
screen
echo "== REPORT.TXT"
tr -d '\r' < "$work/REPORT.TXT"
