/*
 * Hands each line of standard input to a handler from inside the GTK main loop, so no command runs
 * before gtk_main does. Answers leave as single lines on standard output. End of input or a read
 * error quits the loop.
 */
#include "probe_commands.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <utility>

namespace vltr::shell::probe {

namespace {

using CommandHandler = std::function<void(std::string_view)>;

gboolean on_input(GIOChannel* input, GIOCondition, gpointer handler) {
  gchar* line = nullptr;
  gsize terminator = 0;
  const GIOStatus status = g_io_channel_read_line(input, &line, nullptr, &terminator, nullptr);
  if (status == G_IO_STATUS_AGAIN) return G_SOURCE_CONTINUE;
  if (status != G_IO_STATUS_NORMAL) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }
  // The terminator is the offset of the line end: "clear\n" gives 5, so the newline is dropped.
  const std::string command(line, terminator);
  g_free(line);
  (*static_cast<CommandHandler*>(handler))(command);
  return G_SOURCE_CONTINUE;
}

}  // namespace

void read_commands(std::function<void(std::string_view command)> on_command) {
  GIOChannel* input = g_io_channel_unix_new(0);
  // Texts pass through as bytes; a UTF-8 check here would refuse what the commands should see.
  g_io_channel_set_encoding(input, nullptr, nullptr);
  g_io_add_watch_full(input, G_PRIORITY_DEFAULT, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), &on_input,
                      new CommandHandler(std::move(on_command)),
                      [](gpointer handler) { delete static_cast<CommandHandler*>(handler); });
  // The watch keeps its own reference, so the channel lives until on_input removes the source.
  g_io_channel_unref(input);
}

void answer(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  // Into a pipe stdout is block-buffered; unflushed, the answer would not reach a waiting reader.
  std::fflush(stdout);
}

void answer(const Status& status) {
  answer(status ? std::string("ok") : "error " + status.error());
}

}  // namespace vltr::shell::probe
