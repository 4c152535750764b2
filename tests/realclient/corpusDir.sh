# Sourced by the real-corpus tests: sets corpus to the real UIL corpus (the
# given folder, FENDRO_REALUIL_DIR, or shared/realuil beside the checkout),
# or ends the test: skipped (77), or failed when FENDRO_REQUIRE_REALUIL is set.
corpus=${1:-}
if [ -z "$corpus" ]; then
  for candidate in "${FENDRO_REALUIL_DIR:-}" "$(dirname "$0")/../../../shared/realuil"; do
    if [ -n "$candidate" ] && [ -d "$candidate" ]; then corpus=$candidate; break; fi
  done
fi
if [ -z "$corpus" ] || [ ! -d "$corpus" ]; then
  if [ -n "${FENDRO_REQUIRE_REALUIL:-}" ]; then
    echo "real UIL corpus not found (set FENDRO_REALUIL_DIR)"
    exit 1
  fi
  echo "real UIL corpus not found (set FENDRO_REALUIL_DIR): test skipped"
  exit 77
fi
