#!/usr/bin/env bash
# Fails when a file below src/ includes a folder that its own folder may not include, naming
# the file, the line and the arrow. The table below is the one CONTRIBUTING.md shows; the rows
# of CONTRIBUTING's table for the folders that exist are held to it as well, so that the map
# and the check cannot drift apart.
#   scripts/check_arrows.sh [ROOT]   ROOT holds src/ and CONTRIBUTING.md (default: this tree)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}

# Each folder and the folders it may include ("*": any). A folder includes its own files freely.
# Only src/main.cpp may include platform/terminal and platform/host (but the host's own
# arrows from platform/terminal).
arrows='
main.cpp          *
list              analysis platform/files platform/core
chart             report platform/core
flow              form report analysis platform/console platform/files platform/core
form              platform/console
report            analysis platform/files platform/core
analysis          platform/console platform/files platform/core
platform/console  platform/core
platform/files    platform/core
platform/terminal platform/console platform/host platform/core
platform/host     platform/console platform/core
platform/core
'

cd "$root"
[[ -d src ]] || { echo "check_arrows: no src/ in $root" >&2; exit 2; }

# The includes of every source file, then CONTRIBUTING's table, go through one awk program.
{
  find src -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
    xargs -0 -r grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' || true
  [[ ! -f CONTRIBUTING.md ]] || sed 's/^/CONTRIBUTING.md:/' CONTRIBUTING.md
} | awk -v arrows="$arrows" -v folders="$(cd src && find . -mindepth 1 -type d | sed 's|^\./||')" '
function folderOf(path, parts, n) {
  n = split(path, parts, "/")
  if (n == 1) return path
  if (parts[1] == "platform" && n >= 3) return "platform/" parts[2]
  return parts[1]
}
function fail(message) { print message > "/dev/stderr"; failures++ }
BEGIN {
  n = split(arrows, lines, "\n")
  for (i = 1; i <= n; i++) {
    if (split(lines[i], words, " ") == 0) continue
    known[words[1]] = 1
    allowedText[words[1]] = ""
    for (w = 2; w in words; w++) {
      allowed[words[1], words[w]] = 1
      allowedText[words[1]] = allowedText[words[1]] (w > 2 ? ", " : "") words[w]
    }
    delete words
  }
  split(folders, present, "\n")
  for (i in present) exists[folderOf(present[i])] = 1
}
/^CONTRIBUTING\.md:/ { hasContributing = 1 }
# A source line: src/FOLDER/FILE:LINE:#include ...
$0 !~ /^CONTRIBUTING\.md:/ {
  file = $0; sub(/:.*/, "", file)
  rest = substr($0, length(file) + 2)
  line = rest; sub(/:.*/, "", line)
  text = substr(rest, length(line) + 2)
  target = text
  sub(/^[^"<]*["<]/, "", target); sub(/[">].*$/, "", target)
  from = folderOf(substr(file, 5))
  if (!(from in known)) {
    if (!(from in reported)) fail(file ": src/" from " has no row in the table of arrows")
    reported[from] = 1
    next
  }
  if (target ~ /(^|\/)\.\.(\/|$)/) {
    fail(file ":" line ": " text ": reaches out of its folder by a relative path")
    next
  }
  if (target !~ /\//) next  # a file beside it, or a library header
  to = folderOf(target)
  if (!(to in known) && !(to in exists)) next  # a library header such as <sys/stat.h>
  if (to == from || allowed[from, "*"] || allowed[from, to]) next
  fail(file ":" line ": " text ": the arrow " from " -> " to " is not allowed (" from \
       " may include " (allowedText[from] == "" ? "nothing of ours" : allowedText[from]) ")")
  next
}
# A row of CONTRIBUTING.md: | `src/FOLDER/` | what lives there | the folders it includes |
/^CONTRIBUTING\.md:[|] `src\/[a-z_\/.]+` [|]/ {
  split(substr($0, 17), cells, "|")
  folder = cells[2]; gsub(/[ `]/, "", folder); sub(/^src\//, "", folder); sub(/\/$/, "", folder)
  included = cells[4]; gsub(/^ +| +$/, "", included)
  if (folder == "main.cpp") {
    if (included != "everything")
      fail("CONTRIBUTING.md: src/main.cpp includes \"" included "\", the table of arrows says everything")
    next
  }
  described[folder] = 1
  if (included == "nothing of ours") included = ""
  if (!(folder in known)) {
    if (folder in exists) fail("CONTRIBUTING.md: src/" folder "/ has no row in the table of arrows")
    next
  }
  if (included != allowedText[folder])
    fail("CONTRIBUTING.md: src/" folder "/ includes \"" included "\", the table of arrows says \"" \
         allowedText[folder] "\"")
}
END {
  for (folder in exists)
    if ((folder in known) && folder != "platform" && !(folder in described) && hasContributing)
      fail("CONTRIBUTING.md: src/" folder "/ is missing from the table of folders")
  if (failures) {
    print failures " finding(s) against the table of arrows in scripts/check_arrows.sh" > "/dev/stderr"
    exit 1
  }
}
'
