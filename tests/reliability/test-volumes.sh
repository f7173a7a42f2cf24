#!/bin/sh
# test-volumes.sh mount DIR OLD_PAYLOAD | unmount DIR
# Two small file systems for the fault tests, sized by OLD_PAYLOAD: DIR/small,
# a tmpfs with 2 MB beyond the payload (the earlier version fits, a new one
# does not: a full disk), and DIR/readonly, a tmpfs holding OLD_PAYLOAD
# mounted read-only (a read-only target). Mounting needs root or CAP_SYS_ADMIN;
# without it the folders stay ordinary ones, which the tests see and name
# when they skip.
set -u
dir="$2"

unmount() {
  for volume in "$dir/small" "$dir/readonly"; do
    if mountpoint -q "$volume" 2>/dev/null; then
      umount "$volume" || umount -l "$volume"
    fi
  done
}

case "$1" in
mount)
  unmount
  rm -rf "$dir"
  mkdir -p "$dir/small" "$dir/readonly"
  payload_kb=$(du -sk "$3" | cut -f1)
  small_kb=$((payload_kb + 2048))
  readonly_kb=$((payload_kb + 4096))
  if mount -t tmpfs -o size=${small_kb}k,mode=0777 vidora-small "$dir/small" 2>/dev/null &&
     mount -t tmpfs -o size=${readonly_kb}k,mode=0777 vidora-readonly "$dir/readonly" 2>/dev/null &&
     cp -r "$3/." "$dir/readonly/" &&
     mount -o remount,ro "$dir/readonly"; then
    echo "test volumes: ${small_kb} KB tmpfs at $dir/small, read-only tmpfs at $dir/readonly"
  else
    unmount
    echo "test volumes: cannot mount a tmpfs here (needs root or CAP_SYS_ADMIN); those tests skip"
  fi
  ;;
unmount)
  unmount
  ;;
esac
exit 0
