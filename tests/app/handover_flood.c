/* Later launches of the same user handing over to the running program as fast as they can: each of
   CLIENTS threads connects to the instance socket, sends a whole hand-over (working directory, then one
   argument), closes its side and reads the answer, again and again for SECONDS seconds.

     handover_flood SOCKET CLIENTS SECONDS

   Prints "taken N not_taken N failed N per_second N": hand-overs answered "taken", connections that
   ended without that answer, connections that could not be made or sent on. */

#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

/* The running program's answer to a hand-over it has taken. */
#define HANDOVER_TAKEN 'T'
#define MAX_CLIENTS 64

static const char message[] = "/flood\0veltranoma-wallet"; /* the final NUL ends the argument */
static struct sockaddr_un address;
static struct timespec end_at;
static atomic_long taken, not_taken, failed;

static int before_end(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec < end_at.tv_sec || (now.tv_sec == end_at.tv_sec && now.tv_nsec < end_at.tv_nsec);
}

/* One hand-over: 1 taken, 0 not taken, -1 failed. */
static int hand_over(void) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  /* The program answers within its hand-over limit (2 s) or drops the launch; never wait much longer. */
  const struct timeval limit = {5, 0};
  int outcome = -1;
  if (setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) == 0 &&
      setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) == 0 &&
      connect(fd, (const struct sockaddr*)&address, sizeof address) == 0 &&
      send(fd, message, sizeof message, MSG_NOSIGNAL) == (ssize_t)sizeof message && shutdown(fd, SHUT_WR) == 0) {
    char answer = 0;
    outcome = recv(fd, &answer, 1, 0) == 1 && answer == HANDOVER_TAKEN;
  }
  close(fd);
  return outcome;
}

static void* flood(void* unused) {
  (void)unused;
  while (before_end()) {
    const int outcome = hand_over();
    atomic_fetch_add(outcome > 0 ? &taken : outcome == 0 ? &not_taken : &failed, 1);
  }
  return NULL;
}

int main(int argc, char** argv) {
  if (argc != 4 || strlen(argv[1]) >= sizeof address.sun_path) {
    fprintf(stderr, "usage: handover_flood SOCKET CLIENTS SECONDS\n");
    return 2;
  }
  const int clients = atoi(argv[2]);
  const int seconds = atoi(argv[3]);
  if (clients < 1 || clients > MAX_CLIENTS || seconds < 1) {
    fprintf(stderr, "handover_flood: 1 to %d clients, at least 1 second\n", MAX_CLIENTS);
    return 2;
  }
  address.sun_family = AF_UNIX;
  strcpy(address.sun_path, argv[1]);
  clock_gettime(CLOCK_MONOTONIC, &end_at);
  end_at.tv_sec += seconds;

  pthread_t threads[MAX_CLIENTS];
  int started = 0;
  while (started < clients && pthread_create(&threads[started], NULL, flood, NULL) == 0) ++started;
  for (int i = 0; i < started; ++i) pthread_join(threads[i], NULL);
  if (started < clients) {
    fprintf(stderr, "handover_flood: only %d of %d threads started\n", started, clients);
    return 1;
  }
  printf("taken %ld not_taken %ld failed %ld per_second %ld\n", atomic_load(&taken), atomic_load(&not_taken),
         atomic_load(&failed), atomic_load(&taken) / seconds);
  return 0;
}
