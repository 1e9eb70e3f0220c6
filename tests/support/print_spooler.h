#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/host_tools.h"
#include "support/program_binary.h"

namespace morvantic {

// A print spooler of the test's own: a CUPS scheduler started in the foreground with its
// configuration, its socket, its spool and its logs in one scratch folder, and queues that write
// each job, byte for byte, to a file of that folder through a small backend. While it lives,
// CUPS_SERVER names its socket, so that `lp` (and so the printer) reaches it and no other.
//
// The folder lies below the temp folder, open to every user (0755): a scheduler started as
// root runs its backends as `lp`, which must reach the folder and write the jobs' files. Where
// the scheduler is missing or cannot start, available() is false and whyNot() says why.
class PrintSpooler {
 public:
  PrintSpooler() {
    if (const char* former = std::getenv("CUPS_SERVER")) formerServer_ = former;
    std::string pattern = (std::filesystem::temp_directory_path() / "mvt-cups-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr || ::chmod(pattern.c_str(), 0755) != 0) std::abort();
    folder_ = pattern;
    whyNot_ = start();
  }
  ~PrintSpooler() {
    if (scheduler_ > 0) {
      ::kill(scheduler_, SIGTERM);
      ::waitpid(scheduler_, nullptr, 0);
    }
    if (formerServer_)
      ::setenv("CUPS_SERVER", formerServer_->c_str(), 1);
    else
      ::unsetenv("CUPS_SERVER");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  PrintSpooler(const PrintSpooler&) = delete;
  PrintSpooler& operator=(const PrintSpooler&) = delete;

  bool available() const { return whyNot_.empty(); }
  const std::string& whyNot() const { return whyNot_; }

  // Adds a queue that accepts jobs and prints them to its own file; false when it cannot.
  bool addQueue(const std::string& name) {
    return administer("lpadmin", {"-p", name, "-v", "mvtfile:" + printedPath(name), "-E"});
  }
  // The queue refuses every new job (cupsreject), or holds the jobs it takes (cupsdisable)
  // until it is started again (cupsenable).
  bool rejectJobs(const std::string& name) { return administer("cupsreject", {name}); }
  bool stop(const std::string& name) { return administer("cupsdisable", {name}); }
  bool restart(const std::string& name) { return administer("cupsenable", {name}); }

  // The jobs of the queue not yet printed.
  int jobsWaiting(const std::string& name) const {
    const BinaryRun run = command("lpstat", {"-o", name});
    int jobs = 0;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) jobs += line.empty() ? 0 : 1;
    return jobs;
  }
  // What the queue has printed, once no job of it waits (after twenty seconds at most).
  std::string printedOnceDone(const std::string& name) const {
    for (int tries = 0; tries < 400 && jobsWaiting(name) > 0; ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return fileBytes(printedPath(name));
  }
  bool hasPrinted(const std::string& name) const {
    return std::filesystem::exists(printedPath(name));
  }
  // What the administration commands that failed said, and the scheduler's log, to show why
  // a queue or a job went wrong.
  std::string log() const { return refusals_ + fileBytes(folder_ + "/error_log"); }

 private:
  // Writes the configuration, starts the scheduler and waits until it answers; the reason it
  // cannot, or nothing.
  std::string start() {
    const std::string scheduler = hostProgram("cupsd");
    if (scheduler.empty() || hostProgram("lp").empty() || hostProgram("lpadmin").empty())
      return "no CUPS scheduler and client here (Debian's cups-daemon and cups-client)";
    if (::geteuid() == 0 && !everyUserReaches(folder_))
      return "the scratch folder " + folder_ +
             " lies below a folder that the spooler's user, lp, cannot enter";
    writeConfiguration();
    ::setenv("CUPS_SERVER", (folder_ + "/cups.sock").c_str(), 1);
    scheduler_ = ::fork();
    if (scheduler_ == 0) {
      const int out = ::open((folder_ + "/cupsd.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int in = ::open("/dev/null", O_RDONLY);
      if (out < 0 || in < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0)
        ::_exit(127);
      ::execl(scheduler.c_str(), scheduler.c_str(), "-f", "-c", (folder_ + "/cupsd.conf").c_str(),
              "-s", (folder_ + "/cups-files.conf").c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (int tries = 0; tries < 300; ++tries) {
      if (::waitpid(scheduler_, nullptr, WNOHANG) == scheduler_) {
        scheduler_ = -1;
        return "the CUPS scheduler ended at its start: " + fileBytes(folder_ + "/cupsd.out") +
               fileBytes(folder_ + "/error_log");
      }
      // lpstat -r ends with 0 either way; only its words tell.
      if (command("lpstat", {"-r"}).out == "scheduler is running\n") return {};
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "the CUPS scheduler did not answer within 15 seconds";
  }

  void writeConfiguration() const {
    for (const char* sub : {"bin/backend", "out", "spool", "tmp", "cache", "state"})
      std::filesystem::create_directories(folder_ + "/" + sub);
    // The backends' user (lp, when the scheduler runs as root) writes the printed files.
    ::chmod((folder_ + "/out").c_str(), 0777);
    std::filesystem::create_directory_symlink("/usr/lib/cups/daemon", folder_ + "/bin/daemon");
    // Called with no arguments it lists no devices; for a job it copies the job's file (or its
    // standard input) to the file that the device URI, mvtfile:PATH, names.
    const std::string backend = folder_ + "/bin/backend/mvtfile";
    std::ofstream(backend) << "#!/bin/sh\n"
                              "[ $# -eq 0 ] && exit 0\n"
                              "exec cat ${6:+\"$6\"} > \"${DEVICE_URI#mvtfile:}\"\n";
    ::chmod(backend.c_str(), 0755);
    // Every file the scheduler writes stays in the folder: none of the host's spooler.
    std::ofstream files(folder_ + "/cups-files.conf");
    for (const auto& [directive, path] : {std::pair{"ServerRoot", ""},
                                          {"ServerBin", "/bin"},
                                          {"RequestRoot", "/spool"},
                                          {"TempDir", "/tmp"},
                                          {"CacheDir", "/cache"},
                                          {"StateDir", "/state"},
                                          {"ServerKeychain", "/ssl"},
                                          {"Printcap", "/printcap"},
                                          {"ErrorLog", "/error_log"},
                                          {"AccessLog", "/access_log"},
                                          {"PageLog", "/page_log"}})
      files << directive << ' ' << folder_ << path << '\n';
    files << "CreateSelfSignedCerts no\n";
    // Only its own socket, in the folder; no authentication for the test's requests.
    std::ofstream(folder_ + "/cupsd.conf")
        << "Listen " << folder_ << "/cups.sock\n"
        << "LogLevel info\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
           "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n"
           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n";
  }

  bool administer(const char* program, const std::vector<std::string>& arguments) {
    if (!available()) return false;
    const BinaryRun run = command(program, arguments);
    if (run.status != 0) refusals_ += std::string(program) + ": " + run.err + run.out;
    return run.status == 0;
  }
  BinaryRun command(const char* program, const std::vector<std::string>& arguments) const {
    return runProgramBinary(hostProgram(program), arguments, folder_);
  }
  std::string printedPath(const std::string& name) const { return folder_ + "/out/" + name; }

  // The program on PATH, or in the system folders that an ordinary user's PATH may lack.
  static std::string hostProgram(const std::string& name) {
    return findOnPath(name, "/usr/sbin:/sbin");
  }
  static bool everyUserReaches(const std::filesystem::path& folder) {
    for (std::filesystem::path at = folder; at != at.root_path(); at = at.parent_path()) {
      struct stat info = {};
      if (::stat(at.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) return false;
    }
    return true;
  }

  std::string folder_;
  std::string whyNot_;
  std::string refusals_;
  std::optional<std::string> formerServer_;
  pid_t scheduler_ = -1;
};

}  // namespace morvantic
