#!/usr/bin/env bash
# The programs a user gets carry none of the framework's test hooks: no symbol that the hook
# library defines, and nothing of their namespace, is in any of them.
# Usage: programs_without_test_hooks.sh HOOK_LIBRARY PROGRAM...
set -euo pipefail
library="$1"
shift

# What linking the library would bring in: its own (not weak) definitions. The compiler's own
# helpers (the i686 build's __x86.get_pc_thunk.*) are in every object file and are left out.
hooks=$(nm --defined-only --extern-only "$library" |
  awk 'NF == 3 && $2 ~ /^[TDBR]$/ && $3 !~ /^__x86\.get_pc_thunk\./ { print $3 }' | sort -u)
if [ -z "$hooks" ]; then
  echo "no definitions found in $library" >&2
  exit 1
fi

status=0
for program in "$@"; do
  symbols=$(nm --defined-only "$program" | awk 'NF == 3 { print $3 }' | sort -u)
  if [ -z "$symbols" ]; then
    echo "$program: no symbols to look at (stripped?)" >&2
    status=1
    continue
  fi
  shared=$(comm -12 <(printf '%s\n' "$hooks") <(printf '%s\n' "$symbols"))
  named=$(printf '%s\n' "$symbols" | c++filt | grep -F 'fw::testing::' || true)
  if [ -n "$shared$named" ]; then
    echo "$program carries test hooks:" >&2
    printf '%s\n' "$shared" | c++filt | sed 's/^/  /' >&2
    printf '%s\n' "$named" | sed 's/^/  /' >&2
    status=1
  fi
done
exit "$status"
