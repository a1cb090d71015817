/*
 * Shows native file choosers and sends desktop notifications. The dialog functions return at once;
 * the callback travels in a heap-allocated Pending to on_response(), which GTK calls from its main
 * loop when the user has decided. The dialogs belong on the main thread, as GTK is not
 * thread-safe.
 */
#include "framework/desktop.h"

#include <gtk/gtk.h>

#include <atomic>

#include "../app_core.h"

namespace framework {
namespace {

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const auto& f : filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name.c_str());
    // Extensions are given without the dot: "png" becomes the pattern "*.png".
    for (const auto& ext : f.extensions) gtk_file_filter_add_pattern(filter, ("*." + ext).c_str());
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

struct Pending {
  std::function<void(Json)> done;
  // Decides the shape of the answer: an array, even for a single file, or a plain string.
  bool multiple = false;
};

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  // Takes the callback back from the signal, so it is freed however the dialog ends.
  std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
  // Stays null when the user cancels, in either mode.
  Json answer = nullptr;
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    Json list = Json::array();
    for (GSList* f = files; f; f = f->next) list.push_back(static_cast<const char*>(f->data));
    g_slist_free_full(files, g_free);
    if (pending->multiple) answer = list;
    else if (!list.empty()) answer = list[0];
  }
  // Releases the reference from the dialog's creation, which kept it alive while it was shown. The
  // paths have been copied by now.
  g_object_unref(dialog);
  pending->done(std::move(answer));
}

}  // namespace

void show_open_dialog(const OpenDialog& d, std::function<void(Json)> done) {
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      nullptr, nullptr, d.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr,
      nullptr);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), d.multiple);
  add_filters(GTK_FILE_CHOOSER(dialog), d.filters);
  // Owned by the signal connection until the response arrives.
  auto* pending = new Pending{std::move(done), d.multiple};
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void show_save_dialog(const SaveDialog& d, std::function<void(Json)> done) {
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(nullptr, nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
  if (!d.default_path.empty()) {
    gchar* base = g_path_get_basename(d.default_path.c_str());
    // "/tmp/a.txt" sets the folder "/tmp" and the name "a.txt"; a relative "docs/a.txt" sets only
    // the name, and its folder is ignored.
    if (g_path_is_absolute(d.default_path.c_str())) {
      gchar* dir = g_path_get_dirname(d.default_path.c_str());
      gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), dir);
      g_free(dir);
    }
    // Sets a suggested name, which need not exist yet.
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), base);
    g_free(base);
  }
  add_filters(GTK_FILE_CHOOSER(dialog), d.filters);
  auto* pending = new Pending{std::move(done), false};
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

void send_notification(const App& app, const std::string& title, const std::string& body) {
  static std::atomic<unsigned> next{0};
  GNotification* n = g_notification_new(title.c_str());
  if (!body.empty()) g_notification_set_body(n, body.c_str());
  GApplication* application = g_application_get_default();
  // Each notification gets its own id, "n1", "n2" and so on, since reusing one would replace the
  // earlier notification. The atomic counter keeps ids distinct across threads. Without a default
  // application nothing is sent.
  if (application) g_application_send_notification(application, ("n" + std::to_string(++next)).c_str(), n);
  g_object_unref(n);
  (void)app;
}

}  // namespace framework
