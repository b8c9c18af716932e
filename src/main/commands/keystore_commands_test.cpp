/*
 * Drives the four keystore commands against real files in a folder of the test's own, with fake
 * dialogs and a fake clock. A test puts a file at keystore.json, sets the answer the dialogs will
 * give, runs a command and then checks three things: the reply, the questions that were asked, and
 * the files left behind. The last two matter as much as the first, because a command that fails or
 * is refused must leave the stored bytes alone. Dialogs agree unless told otherwise, while the
 * save dialog starts out as cancelled.
 */
#include "main/commands/keystore_commands.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>

#include "base/testing/folder_contents.h"
#include "base/testing/unprivileged.h"
#include "main/testing/command_fakes.h"

namespace vltr::shell {
namespace {

using testing::keystore_text;
using testing::short_of;
using vltr::testing::file_contents;

// The exact reply of ks_save and ks_delete when the lock is poisoned, prefix included.
const std::string kPoisoned = "E_KS_IO: poisoned lock: another task failed inside";

// Returns every name but keystore.json, so an empty result also shows that no temporary file was
// left behind.
std::vector<std::string> backups_in(const std::filesystem::path& folder) {
  std::vector<std::string> names = vltr::testing::names_in(folder);
  std::erase(names, "keystore.json");
  return names;
}

class KeystoreCommands : public ::testing::Test {
 protected:
  // Opening the stream truncates the file, so a later call replaces what an earlier one stored.
  // Binary mode keeps the bytes exactly as given.
  void store(const std::string& text) { std::ofstream(fake.keystore(), std::ios::binary) << text; }
  testing::FakeServices fake;
};

TEST_F(KeystoreCommands, LoadRepliesTheStoredTextOrNullOrTheCheck) {
  EXPECT_EQ(ks_load(fake.services), Reply::value("null"));
  store(keystore_text('a'));
  const Reply loaded = ks_load(fake.services);
  ASSERT_TRUE(loaded.ok);
  // The reply is a JSON string, so it is parsed once to get back the stored text.
  EXPECT_EQ(nlohmann::json::parse(loaded.text).get<std::string>(), keystore_text('a'));

  // One byte more than 64 KiB. Spaces are valid text, so the read accepts them and the size check
  // is what answers, before the shape is looked at.
  store(std::string(65'537, ' '));
  EXPECT_EQ(ks_load(fake.services), Reply::failure("E_KS_TOO_BIG"));
  EXPECT_EQ(file_contents(fake.keystore()).size(), 65'537u) << "left alone";
  store("{}");
  EXPECT_EQ(ks_load(fake.services), Reply::failure("E_KS_INVALID"));
  // The byte 0xff never occurs in UTF-8, so this fails in the read and does not reach the keystore
  // check.
  store("\xff");
  EXPECT_EQ(ks_load(fake.services), Reply::failure("E_KS_IO: stream did not contain valid UTF-8"));
}

TEST_F(KeystoreCommands, SaveWithoutAStoredFileOrOfTheSameBytesAsksNothing) {
  EXPECT_EQ(ks_save(fake.services, keystore_text('a'), std::nullopt), Reply::value("null"));
  // The second save finds its own bytes stored and writes them again without a dialog or a backup.
  EXPECT_EQ(ks_save(fake.services, keystore_text('a'), std::nullopt), Reply::value("null"));
  EXPECT_TRUE(fake.dialogs.confirms.empty());
  EXPECT_TRUE(backups_in(fake.folder.path()).empty());
  EXPECT_EQ(file_contents(fake.keystore()), keystore_text('a'));
}

// The first row shows that the bytes decide and not the address: the wallet is the same, yet the
// user is asked and the old file is kept.
TEST_F(KeystoreCommands, SaveOverAnotherKeystoreAsksAndKeepsTheOldOne) {
  const struct {
    const char* what;
    std::string stored;
    std::optional<std::string> lang;
    std::string old_label;
    std::string title;
  } cases[] = {
      {"same wallet, new password", keystore_text('b', "1111"), std::nullopt, short_of('b'),
       "Replace the wallet on this computer?"},
      {"an unreadable stored file", "{}", "en", "(the existing wallet file cannot be read)",
       "Replace the wallet on this computer?"},
      {"in Vietnamese", "{}", "vi", "(t\u1ec7p v\u00ed hi\u1ec7n c\u00f3 kh\u00f4ng \u0111\u1ecdc \u0111\u01b0\u1ee3c)",
       "Thay v\u00ed tr\u00ean m\u00e1y n\u00e0y?"},
  };
  for (const auto& c : cases) {
    // New services for each row give it an empty folder and an empty list of dialogs, so the
    // counts of one below belong to that row alone.
    testing::FakeServices local;
    std::ofstream(local.keystore(), std::ios::binary) << c.stored;
    EXPECT_EQ(ks_save(local.services, keystore_text('b'), c.lang), Reply::value("null")) << c.what;
    ASSERT_EQ(local.dialogs.confirms.size(), 1u) << c.what;
    EXPECT_EQ(local.dialogs.confirms[0].title, c.title) << c.what;
    EXPECT_NE(local.dialogs.confirms[0].message.find(c.old_label), std::string::npos) << c.what;
    // The full stop belongs to the message, which ends the sentence right after the new label.
    EXPECT_NE(local.dialogs.confirms[0].message.find(short_of('b') + "."), std::string::npos) << c.what;
    EXPECT_EQ(file_contents(local.keystore()), keystore_text('b')) << c.what;
    const auto backups = backups_in(local.folder.path());
    ASSERT_EQ(backups.size(), 1u) << c.what;
    EXPECT_TRUE(backups[0].starts_with("keystore.json.old-")) << backups[0];
    // The backup holds the stored bytes unchanged, even when they were no keystore, as "{}" is.
    EXPECT_EQ(file_contents(local.folder.path() / backups[0]), c.stored) << c.what;
  }
}

// Saves killed before their rename leave their temporary files; the next save removes those that are
// more than a minute old and not its own process's, and never takes one for a backup.
TEST_F(KeystoreCommands, SaveRemovesTheTemporaryFilesOfKilledSaves) {
  // Writes a file and sets its access and modification times to the given moment, as the age of a
  // temporary file decides whether it goes.
  const auto at = [&](const std::string& name, std::chrono::nanoseconds written) {
    const auto path = fake.folder.path() / name;
    std::ofstream(path) << "part of a keystore";
    // The clock counts nanoseconds, while timespec wants whole seconds apart from the rest; the
    // rest is left at zero.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(written).count();
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
  };
  // A temporary file's name carries the number of the process that wrote it, so this one passes
  // for a file of the running test.
  const std::string ours = std::to_string(::getpid());
  const auto now = fake.clock;  // the save reads the clock after this
  at(".keystore.json.1.1-000000000.tmp", now - std::chrono::minutes(5));
  // The temporary file of a backup has the backup's own suffix before the process number, and has
  // to be recognised all the same.
  at(".keystore.json.old-1-000000000.1.1-000000000.tmp", now - std::chrono::minutes(5));
  // Written just now by another process, so it may belong to a save still under way and stays.
  at(".keystore.json.2.1-000000000.tmp", now);
  // As old as the two that go, but it stays because of its process number.
  at(".keystore.json." + ours + ".1-000000000.tmp", now - std::chrono::minutes(5));
  store(keystore_text('a'));
  EXPECT_EQ(ks_save(fake.services, keystore_text('b'), std::nullopt), Reply::value("null"));
  const auto names = vltr::testing::names_in(fake.folder.path());
  // Four temporary files went in; the two old ones of other processes are gone.
  EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const auto& n) { return n.ends_with(".tmp"); }), 2)
      << ::testing::PrintToString(names);
  EXPECT_TRUE(std::count(names.begin(), names.end(), ".keystore.json.2.1-000000000.tmp")) << "under way";
  EXPECT_TRUE(std::count(names.begin(), names.end(), ".keystore.json." + ours + ".1-000000000.tmp")) << "ours";
  // Backups start without a dot and temporary files with one, so this prefix counts the backup
  // alone.
  EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const auto& n) { return n.starts_with("keystore.json."); }), 1)
      << "one backup: no temporary file counts as one";
}

// A refusal has to come before both the backup and the write, so neither leaves a trace.
TEST_F(KeystoreCommands, RefusedSaveChangesNothing) {
  store(keystore_text('a'));
  fake.dialogs.answer = false;
  EXPECT_EQ(ks_save(fake.services, keystore_text('b'), std::nullopt), Reply::failure("E_CANCELLED"));
  EXPECT_EQ(file_contents(fake.keystore()), keystore_text('a'));
  EXPECT_TRUE(backups_in(fake.folder.path()).empty());
}

// Covers both refusals that precede the dialog: a new text that fails its check, and a stored file
// that is not text. The second would otherwise be overwritten without anyone having been able to
// see what it held.
TEST_F(KeystoreCommands, SaveRefusesBadTextsAndUnreadableStoredFilesBeforeAsking) {
  EXPECT_EQ(ks_save(fake.services, "{}", std::nullopt), Reply::failure("E_KS_INVALID"));
  EXPECT_EQ(ks_save(fake.services, std::string(65'537, ' '), std::nullopt), Reply::failure("E_KS_TOO_BIG"));
  store("\xff\xfe");
  EXPECT_EQ(ks_save(fake.services, keystore_text('a'), std::nullopt),
            Reply::failure("E_KS_IO: stream did not contain valid UTF-8"));
  EXPECT_EQ(file_contents(fake.keystore()), "\xff\xfe") << "never replaced";
  EXPECT_TRUE(fake.dialogs.confirms.empty());
}

// A stored file over the size limit that is not text either is an unreadable file: it is neither
// offered for replacement nor removed. One that is text is offered, as the "cannot be read" wallet.
TEST_F(KeystoreCommands, AnOversizedStoredFileIsReadableOnlyWhenItIsText) {
  const std::string utf8_error = "E_KS_IO: stream did not contain valid UTF-8";
  // The bad byte comes after 70,000 spaces, well past the size limit, so it is found only if the
  // bytes beyond the limit are looked at too.
  const std::string not_text = std::string(70'000, ' ') + "\xff";
  store(not_text);
  EXPECT_EQ(ks_load(fake.services), Reply::failure(utf8_error));
  EXPECT_EQ(ks_save(fake.services, keystore_text('a'), std::nullopt), Reply::failure(utf8_error));
  EXPECT_EQ(ks_delete(fake.services, std::nullopt), Reply::failure(utf8_error));
  EXPECT_TRUE(fake.dialogs.confirms.empty());
  EXPECT_EQ(file_contents(fake.keystore()), not_text) << "neither replaced nor removed";
  EXPECT_TRUE(backups_in(fake.folder.path()).empty());

  const std::string text = std::string(70'000, ' ');
  store(text);
  EXPECT_EQ(ks_load(fake.services), Reply::failure("E_KS_TOO_BIG"));
  // Refusing first leaves the oversized file in place for the save that follows.
  fake.dialogs.answer = false;
  EXPECT_EQ(ks_delete(fake.services, std::nullopt), Reply::value("false"));
  // The size check failed, so the label is empty and two spaces remain.
  EXPECT_TRUE(fake.dialogs.confirms.back().message.starts_with("Wallet  will be removed from the app."));
  fake.dialogs.answer = true;
  EXPECT_EQ(ks_save(fake.services, keystore_text('a'), std::nullopt), Reply::value("null"));
  EXPECT_NE(fake.dialogs.confirms.back().message.find("(the existing wallet file cannot be read)"), std::string::npos);
  EXPECT_EQ(file_contents(fake.keystore()), keystore_text('a'));
}

// Goes through nothing stored, a refusal, a removal, and the removal of a text that is no
// keystore, in that order on one folder.
TEST_F(KeystoreCommands, DeleteAsksAndMovesTheKeystoreAway) {
  EXPECT_EQ(ks_delete(fake.services, std::nullopt), Reply::value("true")) << "nothing stored";
  EXPECT_TRUE(fake.dialogs.confirms.empty());

  store(keystore_text('c'));
  fake.dialogs.answer = false;
  EXPECT_EQ(ks_delete(fake.services, "vi"), Reply::value("false"));
  EXPECT_EQ(fake.dialogs.confirms.back().title, "X\u00f3a v\u00ed kh\u1ecfi m\u00e1y n\u00e0y?");
  EXPECT_TRUE(std::filesystem::exists(fake.keystore()));

  fake.dialogs.answer = true;
  EXPECT_EQ(ks_delete(fake.services, std::nullopt), Reply::value("true"));
  // 7 is the length of "Wallet ", so the comparison covers the start of the message up to the end
  // of the label.
  EXPECT_EQ(fake.dialogs.confirms.back().message.substr(0, 7 + short_of('c').size()), "Wallet " + short_of('c'));
  EXPECT_FALSE(std::filesystem::exists(fake.keystore()));
  const auto backups = backups_in(fake.folder.path());
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_TRUE(backups[0].starts_with("keystore.json.removed-"));

  // The earlier keystore was moved away, so this is a new stored file. Failing the check does not
  // keep it from being removed.
  store("not a keystore");
  EXPECT_EQ(ks_delete(fake.services, std::nullopt), Reply::value("true"));
  EXPECT_TRUE(fake.dialogs.confirms.back().message.starts_with("Wallet  will be removed from the app."));
}

// Whatever sits at keystore.json instead of a file, the commands answer at once and leave it alone. A
// pipe would hold a reader until someone opens it for writing: a watchdog does so after two seconds, so
// that a command that waits shows up as slow instead of hanging the test.
TEST_F(KeystoreCommands, AnythingButARegularFileIsRefusedWithoutWaiting) {
  const struct {
    const char* what;
    std::function<void(const std::filesystem::path&)> arrange;
  } cases[] = {
      {"a pipe", [](const auto& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
      {"a link to a keystore",
       [](const auto& path) {
         // The target is a valid keystore, so the refusal can only come from the link. The link is
         // relative and resolves in its own folder.
         std::ofstream(path.string() + ".real") << keystore_text('a');
         std::filesystem::create_symlink(path.filename().string() + ".real", path);
       }},
      {"a link to a device", [](const auto& path) { std::filesystem::create_symlink("/dev/zero", path); }},
      {"a link to nothing", [](const auto& path) { std::filesystem::create_symlink("missing", path); }},
      {"a folder", [](const auto& path) { std::filesystem::create_directory(path); }},
  };
  using Command = std::function<Reply(CommandServices&)>;
  // Wrapped to one signature so that every arrangement meets every command: five times three
  // rounds.
  const std::pair<const char*, Command> commands[] = {
      {"ks_load", [](CommandServices& s) { return ks_load(s); }},
      {"ks_save", [](CommandServices& s) { return ks_save(s, keystore_text('b'), std::nullopt); }},
      {"ks_delete", [](CommandServices& s) { return ks_delete(s, std::nullopt); }},
  };
  for (const auto& c : cases) {
    for (const auto& [name, command] : commands) {
      testing::FakeServices local;
      c.arrange(local.keystore());
      std::promise<void> answered;
      // The future returned by std::async waits for its task when it is destroyed, so the watchdog
      // has ended before the next round begins. It holds its own copy of the path.
      auto watchdog = std::async(std::launch::async, [path = local.keystore(), done = answered.get_future()] {
        if (done.wait_for(std::chrono::seconds(2)) == std::future_status::ready) return;
        // Opening a pipe for reading and writing counts as a writer and lets a blocked reader go
        // on. O_NOFOLLOW keeps the watchdog from opening what a link points to.
        const int writer = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW);
        if (writer >= 0) ::close(writer);
      });
      const auto started = std::chrono::steady_clock::now();
      const Reply reply = command(local.services);
      const auto took = std::chrono::steady_clock::now() - started;
      // Set before the checks, so the watchdog returns at once and the round does not last its two
      // seconds.
      answered.set_value();
      EXPECT_EQ(reply, Reply::failure("E_KS_IO: not a regular file")) << c.what << ", " << name;
      // A command held by the pipe would be let go after two seconds at the earliest, so a limit
      // of one second tells the two apart.
      EXPECT_LT(took, std::chrono::seconds(1)) << c.what << ", " << name << ": waited";
      EXPECT_TRUE(local.dialogs.confirms.empty()) << c.what << ", " << name;
      struct stat info {};
      // lstat looks at the link itself, so a link to nothing still counts as present. Were it
      // replaced by a saved keystore, the next check would find a regular file.
      EXPECT_EQ(::lstat(local.keystore().c_str(), &info), 0) << c.what << ", " << name << ": left in place";
      EXPECT_FALSE(S_ISREG(info.st_mode)) << c.what << ", " << name;
    }
  }
}

// With the lock poisoned, both commands stop before they read the file or ask anything, so the
// stored keystore stays.
TEST_F(KeystoreCommands, APoisonedKeystoreLockStopsSaveAndDelete) {
  testing::poison(fake.statics.KEYSTORE_LOCK);
  store(keystore_text('a'));
  EXPECT_EQ(ks_save(fake.services, keystore_text('b'), std::nullopt), Reply::failure(kPoisoned));
  EXPECT_EQ(ks_delete(fake.services, std::nullopt), Reply::failure(kPoisoned));
  EXPECT_EQ(ks_load(fake.services).ok, true) << "load takes no lock";
  EXPECT_EQ(file_contents(fake.keystore()), keystore_text('a'));
}

// The folder's error has to reach the page word for word, with no second prefix.
TEST_F(KeystoreCommands, AMissingFolderIsTheReply) {
  fake.services.keystore_dir = []() -> Result<std::filesystem::path> { return error("E_KS_IO: no folder here"); };
  EXPECT_EQ(ks_load(fake.services), Reply::failure("E_KS_IO: no folder here"));
  EXPECT_EQ(ks_save(fake.services, keystore_text('a'), std::nullopt), Reply::failure("E_KS_IO: no folder here"));
  EXPECT_EQ(ks_delete(fake.services, std::nullopt), Reply::failure("E_KS_IO: no folder here"));
}

TEST_F(KeystoreCommands, SaveBackupSuggestsAFilteredNameAndWritesTheChosenFile) {
  const auto chosen = fake.folder.path() / "export.json";
  // The dialog opens with the filtered name even though it is then cancelled, and a cancelled
  // export is the value false, not a failure.
  EXPECT_EQ(save_backup(fake.services, keystore_text('d'), "../../x.json"), Reply::value("false")) << "cancelled";
  ASSERT_EQ(fake.dialogs.saves.size(), 1u);
  EXPECT_EQ(fake.dialogs.saves[0].suggested_name, "x.json");
  EXPECT_EQ(fake.dialogs.saves[0].filter_name, "Keystore (JSON)");
  EXPECT_EQ(fake.dialogs.saves[0].filter_extensions, std::vector<std::string>{"json"});

  // The answer has two levels: an error, or an optional that is empty when cancelled. The path is
  // therefore wrapped in an optional first.
  fake.dialogs.save_answer = std::optional<std::filesystem::path>(chosen);
  EXPECT_EQ(save_backup(fake.services, keystore_text('d'), "n.json"), Reply::value("true"));
  EXPECT_EQ(file_contents(chosen), keystore_text('d'));
  EXPECT_FALSE(std::filesystem::exists(fake.keystore())) << "the stored keystore is not touched";

  // The dialog's error has no code of its own, so the command puts E_KS_IO in front.
  fake.dialogs.save_answer = error("not a local file");
  EXPECT_EQ(save_backup(fake.services, keystore_text('d'), "n.json"), Reply::failure("E_KS_IO: not a local file"));
  EXPECT_EQ(save_backup(fake.services, "[]", "n.json"), Reply::failure("E_KS_INVALID"));
  // The three are the cancelled, the written and the failed export; "[]" is refused before a
  // dialog opens.
  EXPECT_EQ(fake.dialogs.saves.size(), 3u) << "no dialog for a refused text";
}

// A folder that refuses new files but holds a file anyone may rewrite: the export fails and the file
// keeps every byte it had, rather than being cut short and rewritten where a full disk could stop it.
TEST_F(KeystoreCommands, SaveBackupNeverRewritesAFileInPlace) {
  // The file may be written by anyone but its folder takes no new entries, and the outer folder
  // lets other users pass through. Write permission is given back at the end, since deleting a
  // folder's files needs it.
  const auto folder = fake.folder.path() / "locked";
  std::filesystem::create_directory(folder);
  std::ofstream(folder / "export.json") << "a good earlier backup";
  ::chmod((folder / "export.json").c_str(), 0666);
  ::chmod(folder.c_str(), 0555);
  ::chmod(fake.folder.path().c_str(), 0711);
  fake.dialogs.save_answer = std::optional<std::filesystem::path>(folder / "export.json");
  // Permission bits do not hold back root, so the export runs as an ordinary user. The reply comes
  // back as one string, with the outcome in front.
  const std::string reply = vltr::testing::as_unprivileged_user([&] {
    const Reply r = save_backup(fake.services, keystore_text('d'), "n.json");
    return (r.ok ? "value " : "failure ") + r.text;
  });
  // Error 13 is EACCES on Linux, raised when the new file cannot be created in the folder.
  EXPECT_EQ(reply, "failure E_KS_IO: Permission denied (os error 13)");
  EXPECT_EQ(file_contents(folder / "export.json"), "a good earlier backup");
  EXPECT_EQ(vltr::testing::names_in(folder), std::vector<std::string>{"export.json"}) << "no temporary file left";
  ::chmod(folder.c_str(), 0700);
}

}  // namespace
}  // namespace vltr::shell
