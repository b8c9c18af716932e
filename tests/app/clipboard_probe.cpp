// The copied-secret clipboard of the GTK shell on a real display, driven by clipboard_test.sh. Commands:
//   copy TEXT  runs copy_secret on the main thread, as the page's command does
//   clear      runs clear_copied_secret on a worker, as the clear_secret task does
// Each is answered "ok" or "error " and the error text. The main loop runs throughout, so that other
// programs can read the clipboard from this program while it holds it.

#include <gtk/gtk.h>

#include "main/clipboard/copied_secret.h"
#include "main/gtk/gtk_command_services.h"
#include "probe_commands.h"

int main(int argc, char** argv) {
  using namespace vltr::shell;
  gtk_init(&argc, &argv);
  GtkCommandServices shell("Veltranoma Wallet", [] { return static_cast<GtkWindow*>(nullptr); });
  CommandServices& services = shell.services();

  probe::read_commands([&services](std::string_view command) {
    if (command.starts_with("copy ")) {
      probe::answer(copy_secret(services.clipboard, services.statics, command.substr(5)));
    } else if (command == "clear") {
      services.tasks.spawn([&services] {
        const vltr::Status cleared = clear_copied_secret(services.clipboard, services.main_thread, services.statics);
        services.main_thread.post([cleared] { probe::answer(cleared); });
      });
    } else {
      probe::answer("error unknown command");
    }
  });
  gtk_main();
  shell.stop();
  return 0;
}
