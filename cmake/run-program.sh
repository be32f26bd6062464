#!/bin/sh
# Starts the desktop program when it has been built, else explains what exists.
set -e
build="$1"
if [ -x "$build/src/ui/app/despeck-demo" ]; then
  exec "$build/src/ui/app/despeck-demo"
fi
echo "The desktop program is not part of this build yet."
echo "Library and tests are built under $build; run 'make test' to check them."
