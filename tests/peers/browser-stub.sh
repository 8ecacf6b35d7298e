#!/bin/sh
# Stands in for the user's web browser in tests: records each URL it is asked to open, one a
# line, in $SOLVANE_BROWSER_LOG, and opens nothing.
for url in "$@"; do
  printf '%s\n' "$url" >>"${SOLVANE_BROWSER_LOG:?}"
done
