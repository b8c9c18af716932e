#pragma once
// The key work's own wiping: the stack its routines used, and the crypto sources' freed states.

#include "base/wipe.h"

namespace vltr {

// Overwrites a region of the stack below the caller, where the frames of a finished key generation or
// signature left their secret temporaries.
void wipe_stack_below();

}  // namespace vltr

extern "C" void vltr_wiping_free(void* pointer);
