// The allocator's process-wide state.
#include "alloc/velmoState.h"

vlaState vla;
