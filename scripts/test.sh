#!/usr/bin/env bash
# Configures, builds and runs the whole test suite. The real-client tests
# need the Motif UIL compiler (Debian package uil): installed here when
# missing and run as root, otherwise named in one line.
set -eu
cd "$(dirname "$0")/.."
if ! command -v uil >/dev/null; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq uil >/dev/null
  else
    echo "the UIL compiler tests need the Debian package uil: sudo apt-get install uil" >&2
  fi
fi
cmake --workflow --preset default
