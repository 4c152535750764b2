// Which form the tools' messages take.
#include "files/diagnosticStyle.h"

#include <cstdlib>
#include <cstring>

bool gnuDiagnostics() {
  const char* value = std::getenv("FENDRO_DIAGNOSTICS");
  return value != nullptr && std::strcmp(value, "gnu") == 0;
}
