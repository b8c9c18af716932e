// The keystore commands' dialogs of the GTK shell on a real display, driven by dialog_test.sh. Commands:
//   confirm replace|remove en|vi  shows that confirmation from a worker, as ks_save and ks_delete do
//   save NAME                     shows the save dialog of save_backup suggesting NAME
//   describe                      waits until the dialog is on the display and describes it (below)
// The answer of the dialog comes as "answer true|false" for a confirmation and "answer path PATH",
// "answer none" or "answer error TEXT" for the save dialog. The fields of a description are separated
// by tabs:
//   confirm XID OK_LABEL OK_X,OK_Y CANCEL_LABEL CANCEL_X,CANCEL_Y   (button centres in the window)
//   save XID SUGGESTED_NAME FILTER_NAMES json-only|not-json-only
// or "mismatch " and what the confirmation shows other than it was asked to.

#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "main/commands/dialog_texts.h"
#include "main/gtk/gtk_command_services.h"
#include "probe_commands.h"
// Last: Xlib defines Status as a macro.
#include <gdk/gdkx.h>

namespace vltr::shell::probe {
namespace {

constexpr std::string_view kOldLabel = "Q0123456789…89abcdef";
constexpr std::string_view kNewLabel = "Qfedcba9876…76543210";
constexpr guint kPollMilliseconds = 20;
constexpr int kPollsBeforeGivingUp = 500;

std::optional<ConfirmDialog> confirmation(std::string_view kind, std::string_view lang) {
  const DialogLanguage language = dialog_language(std::string(lang));
  if (kind == "replace") return replace_dialog(language, kOldLabel, kNewLabel);
  if (kind == "remove") return remove_dialog(language, kOldLabel);
  return std::nullopt;
}

std::string text_property(GObject* object, const char* name) {
  gchar* value = nullptr;
  g_object_get(object, name, &value, nullptr);
  std::string text = value == nullptr ? "" : value;
  g_free(value);
  return text;
}

// The dialog on the display, once the X server has mapped it.
GtkWindow* shown_dialog() {
  GtkWindow* shown = nullptr;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item != nullptr; item = item->next) {
    GtkWidget* widget = GTK_WIDGET(item->data);
    GdkWindow* window = gtk_widget_get_window(widget);
    if (!GTK_IS_DIALOG(widget) || window == nullptr) continue;
    if ((gdk_window_get_state(window) & GDK_WINDOW_STATE_WITHDRAWN) == 0) shown = GTK_WINDOW(widget);
  }
  g_list_free(toplevels);
  return shown;
}

std::string xid(GtkWindow* dialog) {
  return std::to_string(gdk_x11_window_get_xid(gtk_widget_get_window(GTK_WIDGET(dialog))));
}

void count_buttons(GtkWidget* widget, gpointer count) {
  if (GTK_IS_BUTTON(widget)) ++*static_cast<int*>(count);
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), &count_buttons, count);
}

// The button's label and its centre in the dialog's window. Positions inside the window are settled
// before it is mapped; its place on the screen is the window manager's and may still change.
std::string button_fields(GtkWindow* dialog, int response) {
  GtkWidget* button = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), response);
  if (button == nullptr) return "none\t0,0";
  int x = 0;
  int y = 0;
  if (!gtk_widget_translate_coordinates(button, GTK_WIDGET(dialog), gtk_widget_get_allocated_width(button) / 2,
                                        gtk_widget_get_allocated_height(button) / 2, &x, &y)) {
    return "unplaced\t0,0";
  }
  return std::string(gtk_button_get_label(GTK_BUTTON(button))) + "\t" + std::to_string(x) + "," + std::to_string(y);
}

std::string describe_confirmation(GtkWindow* dialog, const ConfirmDialog& asked) {
  GObject* object = G_OBJECT(dialog);
  GtkMessageType type = GTK_MESSAGE_OTHER;
  g_object_get(object, "message-type", &type, nullptr);
  int buttons = 0;
  gtk_container_forall(GTK_CONTAINER(dialog), &count_buttons, &buttons);
  if (type != GTK_MESSAGE_WARNING) return "mismatch the dialog is not a warning";
  if (gtk_window_get_title(dialog) != asked.title) return "mismatch title";
  if (text_property(object, "text") != asked.title) return "mismatch heading";
  if (text_property(object, "secondary-text") != asked.message) return "mismatch message";
  if (buttons != 2) return "mismatch " + std::to_string(buttons) + " buttons";
  return "confirm\t" + xid(dialog) + "\t" + button_fields(dialog, GTK_RESPONSE_ACCEPT) + "\t" +
         button_fields(dialog, GTK_RESPONSE_CANCEL);
}

bool filter_accepts(GtkFileFilter* filter, const char* name) {
  GtkFileFilterInfo info{};
  info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
  info.display_name = name;
  return gtk_file_filter_filter(filter, &info) == TRUE;
}

std::string describe_save(GtkWindow* dialog) {
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gchar* name = gtk_file_chooser_get_current_name(chooser);
  std::string filter_names;
  bool json_only = true;
  GSList* filters = gtk_file_chooser_list_filters(chooser);
  for (GSList* item = filters; item != nullptr; item = item->next) {
    GtkFileFilter* filter = GTK_FILE_FILTER(item->data);
    filter_names += (filter_names.empty() ? "" : "|") + std::string(gtk_file_filter_get_name(filter));
    json_only = json_only && filter_accepts(filter, "backup.json");
    for (const char* other : {"backup.txt", "backupjson", "backup.json.txt"}) {
      json_only = json_only && !filter_accepts(filter, other);
    }
  }
  g_slist_free(filters);
  std::string fields = "save\t" + xid(dialog) + "\t" + (name ? name : "") + "\t" + filter_names + "\t" +
                       (json_only ? "json-only" : "not-json-only");
  g_free(name);
  return fields;
}

std::string save_answer(const Result<std::optional<std::filesystem::path>>& chosen) {
  if (!chosen) return "answer error " + chosen.error();
  if (!*chosen) return "answer none";
  return "answer path " + chosen->value().string();
}

class DialogProbe {
 public:
  explicit DialogProbe(CommandServices& services) : services_(services) {}

  void run(std::string_view command) {
    const std::vector<std::string_view> words = split(command);
    if (words.size() == 3 && words[0] == "confirm") {
      confirm(words[1], words[2]);
    } else if (words.size() == 2 && words[0] == "save") {
      save(std::string(words[1]));
    } else if (command == "describe") {
      polls_ = 0;
      g_timeout_add(kPollMilliseconds, &DialogProbe::describe_when_shown, this);
    } else {
      answer("error unknown command");
    }
  }

 private:
  static std::vector<std::string_view> split(std::string_view command) {
    std::vector<std::string_view> words;
    for (std::size_t start = 0; start <= command.size();) {
      const std::size_t end = std::min(command.find(' ', start), command.size());
      words.push_back(command.substr(start, end - start));
      start = end + 1;
    }
    return words;
  }

  void confirm(std::string_view kind, std::string_view lang) {
    asked_ = confirmation(kind, lang);
    if (!asked_) return answer("error unknown confirmation");
    services_.tasks.spawn([this, asked = *asked_] {
      const bool accepted = services_.dialogs.confirm_dialog(asked);
      services_.main_thread.post([accepted] { answer(accepted ? "answer true" : "answer false"); });
    });
  }

  void save(std::string name) {
    asked_.reset();
    services_.tasks.spawn([this, name = std::move(name)] {
      const Result<std::optional<std::filesystem::path>> chosen =
          services_.dialogs.choose_save_path({name, "Keystore (JSON)", {"json"}});
      services_.main_thread.post([line = save_answer(chosen)] { answer(line); });
    });
  }

  static gboolean describe_when_shown(gpointer self) {
    auto* probe = static_cast<DialogProbe*>(self);
    GtkWindow* dialog = shown_dialog();
    if (dialog == nullptr) {
      if (++probe->polls_ < kPollsBeforeGivingUp) return G_SOURCE_CONTINUE;
      answer("error no dialog is shown");
      return G_SOURCE_REMOVE;
    }
    answer(probe->asked_ ? describe_confirmation(dialog, *probe->asked_) : describe_save(dialog));
    return G_SOURCE_REMOVE;
  }

  CommandServices& services_;
  std::optional<ConfirmDialog> asked_;
  int polls_ = 0;
};

}  // namespace
}  // namespace vltr::shell::probe

int main(int argc, char** argv) {
  using namespace vltr::shell;
  gtk_init(&argc, &argv);
  // The program's window, which the dialogs stay above as they do in the wallet.
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Dialog probe");
  gtk_window_set_default_size(GTK_WINDOW(window), 400, 300);
  gtk_widget_show(window);
  GtkCommandServices shell("Veltranoma Wallet", [window] { return GTK_WINDOW(window); });
  probe::DialogProbe dialog_probe(shell.services());
  probe::read_commands([&dialog_probe](std::string_view command) { dialog_probe.run(command); });
  gtk_main();
  shell.stop();
  gtk_widget_destroy(window);
  return 0;
}
