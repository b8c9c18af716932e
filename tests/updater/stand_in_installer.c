/* The installer a test serves in place of a real one: a small program that records, in the file the
   environment variable VLTR_TEST_INSTALLER_RECORD names, that it ran, whether it leads a session of its
   own, the descriptors it was started with and its arguments. It writes a file beside it first and renames
   it, so the record appears whole or not at all. */

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* The descriptors open at start, in the order the system lists them (rising), before this program opens
   any of its own: the listing's own descriptor is left out. */
static void list_descriptors(char* out, size_t size) {
  out[0] = '\0';
  DIR* folder = opendir("/proc/self/fd");
  if (folder == NULL) {
    snprintf(out, size, "(cannot list)");
    return;
  }
  for (struct dirent* entry; (entry = readdir(folder)) != NULL;) {
    if (entry->d_name[0] == '.' || atoi(entry->d_name) == dirfd(folder)) continue;
    const size_t used = strlen(out);
    snprintf(out + used, size - used, "%s%s", used ? " " : "", entry->d_name);
  }
  closedir(folder);
}

int main(int argc, char** argv) {
  char descriptors[4096];
  list_descriptors(descriptors, sizeof descriptors);
  const char* record = getenv("VLTR_TEST_INSTALLER_RECORD");
  if (record == NULL) return 2;
  char part[4096];
  snprintf(part, sizeof part, "%s.part", record);
  FILE* out = fopen(part, "w");
  if (out == NULL) return 3;
  fprintf(out, "ran\nsession leader: %s\ndescriptors: %s\n", getsid(0) == getpid() ? "yes" : "no", descriptors);
  for (int i = 1; i < argc; ++i) fprintf(out, "argument: %s\n", argv[i]);
  if (fclose(out) != 0 || rename(part, record) != 0) return 4;
  return 0;
}
