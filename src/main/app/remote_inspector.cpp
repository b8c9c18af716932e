/*
 * Unsets each listed variable; one that is absent is no error.
 */
#include "main/app/remote_inspector.h"

#include <cstdlib>

namespace vltr::shell {

void close_remote_inspector() {
  for (const char* name : REMOTE_INSPECTOR_VARIABLES) ::unsetenv(name);
}

}  // namespace vltr::shell
