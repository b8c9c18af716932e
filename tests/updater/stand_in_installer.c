/* The installer a test serves in place of a real one: a small program that records, in the file the
   environment variable VLTR_TEST_INSTALLER_RECORD names, that it ran, with its arguments and whether it
   leads a session of its own. It writes a file beside it first and renames it, so the record appears
   whole or not at all. */

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
  const char* record = getenv("VLTR_TEST_INSTALLER_RECORD");
  if (record == NULL) return 2;
  char part[4096];
  snprintf(part, sizeof part, "%s.part", record);
  FILE* out = fopen(part, "w");
  if (out == NULL) return 3;
  fprintf(out, "ran\nsession leader: %s\n", getsid(0) == getpid() ? "yes" : "no");
  for (int i = 1; i < argc; ++i) fprintf(out, "argument: %s\n", argv[i]);
  if (fclose(out) != 0 || rename(part, record) != 0) return 4;
  return 0;
}
