# The folder that a bench script works in, sourced by each (POSIX sh):
#   . "$(dirname "$0")/work_folder.sh"
#   use_work_folder NAME KEEP; trap leave_work_folder EXIT
# WORK=FOLDER names a folder that a kept run left, which is used as it is and never deleted.
# Otherwise a new one is made by mktemp -d below $TMPDIR (else /tmp), named NAME.XXXXXX, so that
# two runs at once cannot clash; it is deleted at the end unless KEEP is 1, when its path is
# printed for WORK.

# Sets $work.
use_work_folder() {
  if [ -n "${WORK:-}" ]; then
    work=$WORK
    mkdir -p "$work"
  else
    work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
  fi
  keep_work=$2
  # A run cut short by a signal leaves through the EXIT trap too, deleting what it made.
  trap 'exit 129' HUP
  trap 'exit 130' INT
  trap 'exit 141' PIPE
  trap 'exit 143' TERM
}

# Deletes the work folder that use_work_folder made, or says where it is kept.
leave_work_folder() {
  [ -z "${WORK:-}" ] || return 0
  if [ "$keep_work" = 1 ]; then
    echo "kept: WORK=$work $0 runs on it again"
  else
    rm -rf "$work"
  fi
}
