#include "main/gtk/gtk_shell.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <utility>

#include "main/gtk/automation.h"
#include "main/gtk/gtk_app.h"
#include "main/gtk/lean_web_view.h"
#include "main/instance/handover_receiver.h"
#include "main/instance/single_instance.h"
#include "main/instance/socket_folder.h"

namespace vltr::shell {
namespace {

class GtkShell final : public Shell {
 public:
  GtkShell(ShellParts parts, const AppManifest& manifest, std::unique_ptr<InstanceListener> listener,
           AutomationSetup automation)
      : parts_(std::move(parts)),
        manifest_(manifest),
        listener_(std::move(listener)),
        automation_(std::move(automation)) {}

  Status run(const std::function<void(const AppHandle&, RunEvent)>& on_event) override {
    // Closing the window ends the loop; the program never holds back an exit. From that moment later
    // launches start a window of their own rather than hand over to this one.
    app_ = std::make_shared<GtkApp>(
        manifest_, parts_.command_handler,
        [this] {
          receiver_.reset();
          gtk_main_quit();
        },
        automation_);
    on_event_ = &on_event;
    // Later launches are read off the main thread; what they sent comes to it as a job.
    receiver_ = std::make_unique<HandoverReceiver>(
        std::move(listener_), app_->command_services().main_thread,
        [this](const Handover& handover) { parts_.on_second_instance(app_, handover.args, handover.cwd); });
    g_idle_add(on_ready, this);
    gtk_main();
    receiver_.reset();  // the loop may also have ended without the window (a failed setup)
    on_event(app_, RunEvent::exit);
    app_->shut_down();
    return setup_result_;
  }

 private:
  static gboolean on_ready(gpointer data) {
    auto& self = *static_cast<GtkShell*>(data);
    (*self.on_event_)(self.app_, RunEvent::ready);
    self.setup_result_ = self.parts_.setup(self.app_);
    if (!self.setup_result_) gtk_main_quit();
    return G_SOURCE_REMOVE;
  }

  ShellParts parts_;
  const AppManifest& manifest_;
  std::unique_ptr<InstanceListener> listener_;
  std::unique_ptr<HandoverReceiver> receiver_;
  AutomationSetup automation_;
  std::shared_ptr<GtkApp> app_;
  const std::function<void(const AppHandle&, RunEvent)>* on_event_ = nullptr;
  Status setup_result_;
};

}  // namespace

GtkShellBuilder::GtkShellBuilder(std::vector<std::string> args, std::string cwd)
    : args_(std::move(args)), cwd_(std::move(cwd)) {}

Result<BuildOutcome> GtkShellBuilder::build(ShellParts parts, const AppManifest& manifest) {
  const std::string& identifier = manifest.identity.identifier;
  const auto folder = instance_socket_folder(
      {std::getenv("XDG_RUNTIME_DIR"), std::getenv("XDG_CACHE_HOME"), std::getenv("HOME")}, identifier);
  if (!folder) return error("single-instance guard: " + folder.error());
  auto claim = claim_single_instance(*folder, identifier, Handover{args_, cwd_});
  if (!claim) return error("single-instance guard: " + claim.error());
  if (!claim->listener) return BuildOutcome{HandedOver{}};

  g_set_prgname(manifest.identity.package_name.c_str());
  set_lean_environment();  // the manifest thread has ended: this is the only thread
  if (!gtk_init_check(nullptr, nullptr)) return error("cannot open the display");
  return BuildOutcome{
      std::make_unique<GtkShell>(std::move(parts), manifest, std::move(claim->listener), automation_for_launch(args_))};
}

}  // namespace vltr::shell
