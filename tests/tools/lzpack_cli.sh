#!/usr/bin/env bash
# The archive tool's command line: round trip, listing, and clear failures.
#   lzpack_cli.sh LZPACK GENDATA WORKDIR
set -uo pipefail
LZPACK="$1" GENDATA="$2" WORK="$3"
failures=0
check() { # description, expected status, command...
  local what="$1" want="$2"; shift 2
  "$@" >"$WORK/out.txt" 2>"$WORK/err.txt"
  local got=$?
  if [ "$got" != "$want" ]; then
    echo "FAIL: $what: exit $got, expected $want"; cat "$WORK/err.txt"; failures=$((failures + 1))
  fi
}
expect_text() { # description, file, text
  grep -qF -- "$3" "$2" || { echo "FAIL: $1: '$3' not in output"; cat "$2"; failures=$((failures + 1)); }
}

rm -rf "$WORK" && mkdir -p "$WORK"
"$GENDATA" "$WORK/src" a.txt:text:20K "dir with space/b.bin:random:3K" empty:zeros:0

check "help" 0 "$LZPACK" --help
expect_text "help" "$WORK/out.txt" "lzpack pack OUT.lz DIR"
check "pack" 0 "$LZPACK" pack "$WORK/a.lz" "$WORK/src" --store "dir with space/*" --preset 9e --dict 1M
check "list" 0 "$LZPACK" list "$WORK/a.lz"
expect_text "list shows stored entry" "$WORK/out.txt" "$(printf 'dir with space/b.bin\t3072\t0')"
expect_text "list shows compressed entry" "$WORK/out.txt" "$(printf '\t20480')"
check "extract" 0 "$LZPACK" extract "$WORK/a.lz" "$WORK/back"
check "round trip" 0 diff -r "$WORK/src" "$WORK/back"
check "pack without options" 0 "$LZPACK" pack "$WORK/plain.lz" "$WORK/src"
check "list without options" 0 "$LZPACK" list "$WORK/plain.lz"
expect_text "random data is stored" "$WORK/out.txt" "$(printf 'dir with space/b.bin\t3072\t0')"
expect_text "text is compressed" "$WORK/out.txt" "$(printf '\t20480')"

check "no command" 2 "$LZPACK"
check "unknown command" 2 "$LZPACK" frobnicate
check "bad preset" 2 "$LZPACK" pack "$WORK/x.lz" "$WORK/src" --preset 12
expect_text "bad preset message" "$WORK/err.txt" "bad --preset"
check "bad dictionary" 2 "$LZPACK" pack "$WORK/x.lz" "$WORK/src" --dict 3
check "missing folder" 1 "$LZPACK" pack "$WORK/x.lz" "$WORK/nowhere"
expect_text "missing folder message" "$WORK/err.txt" "is not a folder"
head -c 100 "$WORK/a.lz" >"$WORK/cut.lz"
check "truncated archive" 1 "$LZPACK" list "$WORK/cut.lz"
expect_text "damaged message" "$WORK/err.txt" "damaged"
check "missing archive" 1 "$LZPACK" list "$WORK/none.lz"

[ "$failures" -eq 0 ] && echo "lzpack command line: all checks passed"
exit $((failures > 0))
