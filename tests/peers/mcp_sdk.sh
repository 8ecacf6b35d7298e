#!/usr/bin/env bash
# Installs the SDK client of tests/mcp into a build folder with `npm ci` from the committed
# lock file; does nothing when that lock file is installed there already.
set -euo pipefail
src=$1
dest=$2
mkdir -p "$dest"
stamp="$dest/node_modules/.solvane-installed-lock"
if [ -f "$stamp" ] && cmp -s "$src/package-lock.json" "$stamp"; then
  exit 0
fi
cp "$src/package.json" "$src/package-lock.json" "$src/.npmrc" "$dest/"
cd "$dest"
npm ci --cache "$dest/.npm-cache" --no-audit --no-fund --loglevel=error
cp "$src/package-lock.json" "$stamp"
