// The report on a real CUPS scheduler: a private cupsd on a domain socket whose queue prints
// to a socket printer served here. Skipped where cupsd is not installed, unless the run asks for
// the CUPS server (QL_WITH_CUPS_SERVER=1, as CI does), where its absence is a failure.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/report.hpp"
#include "host/host_printers.hpp"
#include "platform/cp437.hpp"
#include "platform/headless.hpp"
#include "platform/toolkit.hpp"
#include "support/results_fixtures.hpp"
#include "support/scratch_dir.hpp"

namespace ql {
namespace {

namespace fs = std::filesystem;

// A socket printer: takes connections on a loopback port and keeps what each one sent.
class SocketPrinter {
 public:
  // The address is zeroed, so it asks for port 0: the kernel picks a free port and getsockname
  // reads it back into port_. The thread starts last because Serve uses listener_ at once.
  SocketPrinter() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 4);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  // Joins before closing, so Serve never polls a closed descriptor. An idle Serve notices stop_
  // within its 100 ms poll; one in the middle of a job first reads it to the end.
  ~SocketPrinter() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }
  int port() const { return port_; }

  // The jobs received so far; waits up to timeout for the count to reach wanted.
  std::vector<std::string> WaitForJobs(std::size_t wanted, std::chrono::seconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
      {
        // The lock ends with this block, before the sleep, so that Serve can add a job between two
        // looks.
        std::lock_guard lock(mutex_);
        if (jobs_.size() >= wanted)
          return jobs_;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Time ran out: the caller gets whatever has come, perhaps fewer than wanted, and must check
    // the size itself.
    std::lock_guard lock(mutex_);
    return jobs_;
  }

 private:
  // Takes one connection at a time and counts everything sent until the peer closes it as one job.
  void Serve() {
    while (!stop_) {
      pollfd waiting{listener_, POLLIN, 0};
      if (::poll(&waiting, 1, 100) <= 0)
        continue;
      const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0)
        continue;
      std::string job;
      char buffer[8192];
      for (ssize_t n; (n = ::read(connection, buffer, sizeof buffer)) > 0;)
        job.append(buffer, static_cast<std::size_t>(n));
      ::close(connection);
      // Locked only once the job is complete, so WaitForJobs never returns half of one and is not
      // held up by a slow sender.
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::string> jobs_;
  std::thread thread_;
};

// The second check finds cupsd where /usr/sbin is not in the user's PATH.
bool CupsdInstalled() {
  return std::system("command -v cupsd >/dev/null 2>&1 || test -x /usr/sbin/cupsd") == 0;
}

// One private scheduler for the whole suite.
class CupsScheduler : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!CupsdInstalled())
      return;
    // The printer listens before the scheduler starts, since the script is given its port.
    device_ = new SocketPrinter;
    // The process id keeps runs at the same time apart; a directory left by an earlier process
    // with the same id is cleared first.
    dir_ = new fs::path(fs::temp_directory_path() / ("ql_cupsd_" + std::to_string(::getpid())));
    fs::remove_all(*dir_);
    fs::create_directories(*dir_);
    const std::string command = std::string(QL_CUPS_E2E_DIR) + "/start-cupsd.sh " + dir_->string() +
                                " " + std::to_string(device_->port());
    started_ = std::system(command.c_str()) == 0;
    // The CUPS library reads the server once, at its first call.
    ::setenv("CUPS_SERVER", (*dir_ / "cupsd.sock").c_str(), 1);
  }
  static void TearDownTestSuite() {
    if (dir_ != nullptr) {
      const std::string pid = testing_support::ReadFile(*dir_ / "cupsd.pid");
      if (!pid.empty()) {
        // The scheduler writes its files once more as it stops: remove them after it is gone.
        const pid_t cupsd = std::stoi(pid);
        ::kill(cupsd, SIGTERM);
        // Signal 0 delivers nothing and only tells whether the process still exists. The wait
        // gives up after 10000 ms, in steps of 50.
        for (int waited = 0; waited < 10000 && ::kill(cupsd, 0) == 0; waited += 50)
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      std::error_code ec;
      fs::remove_all(*dir_, ec);
      delete dir_;
      dir_ = nullptr;
    }
    // Deleted only after the wait for the scheduler, which may still be sending to it. Without
    // cupsd both pointers are null and this does nothing.
    delete device_;
    device_ = nullptr;
  }
  // Runs before each test, so a missing or failed scheduler is reported for every one of them.
  void SetUp() override {
    if (!CupsdInstalled()) {
      const char* wanted = std::getenv("QL_WITH_CUPS_SERVER");
      if (wanted != nullptr && std::string(wanted) == "1")
        FAIL() << "cupsd is not installed although the CUPS server was asked for";
      GTEST_SKIP() << "cupsd is not installed: a real CUPS scheduler is tested only where "
                      "QL_WITH_CUPS_SERVER=1 scripts/install-deps has installed one, as CI does";
    }
    ASSERT_TRUE(started_) << "the private scheduler did not start";
  }

  static RunRecord Record() {
    RunRecord r;
    r.title = "Fractions \x82t\x82";
    r.totalQuestions = 250;
    r.testName = "math";
    // A DOS date: years since 1980 from bit 9, the month from bit 5, the day below. 44, 3 and 7
    // give 7 March 2024.
    r.createdDate = (44 << 9) | (3 << 5) | 7;
    r.details = {"Mary Ann Williamson"};
    for (int n = 1; n <= 250; ++n)
      r.right.push_back(n);
    r.trailer = std::vector<std::string>(25, "Sign here: ________");  // on a page of its own
    return r;
  }

  // Order matters: the display and the speaker are built on the clock, and the toolkit on all
  // three.
  VirtualClock clock;
  HeadlessDisplay display{clock};
  RecordingSpeaker speaker{clock};
  Toolkit tk{display, clock, speaker};

  // Static because each test gets a new fixture object while the scheduler and its printer serve
  // the whole suite.
  static inline SocketPrinter* device_ = nullptr;
  static inline fs::path* dir_ = nullptr;
  static inline bool started_ = false;
};

TEST_F(CupsScheduler, ReportArrivesOnTheDefaultDestinationWithItsFormFeeds) {
  const std::unique_ptr<Printer> printer = PrinterFor(nullptr);
  ASSERT_TRUE(printer->IsReady());
  const RunRecord record = Record();
  PrintReport(tk, *printer, record, DefaultTexts());

  // The count covers all jobs since the suite began, so a test that prints ahead of this one would
  // break the size check.
  const std::vector<std::string> jobs = device_->WaitForJobs(1, std::chrono::seconds(30));
  ASSERT_EQ(jobs.size(), 1u);
  // The expected text comes from the same formatter, so this proves the transport; the checks
  // after it pin form feeds, accents and the ending independently.
  const std::string expected = Cp437ReportToUtf8(FormatReport(record, DefaultTexts()));
  EXPECT_EQ(jobs[0], expected);
  EXPECT_EQ(std::count(jobs[0].begin(), jobs[0].end(), '\x0C'), 2);
  EXPECT_NE(jobs[0].find("Fractions \u00E9t\u00E9"), std::string::npos);
  EXPECT_TRUE(jobs[0].ends_with("________\r\n\x0C\r\n"));
}

TEST_F(CupsScheduler, ARejectingOrMissingDestinationIsNotReady) {
  EXPECT_TRUE(PrinterFor("qltest")->IsReady());
  const std::unique_ptr<Printer> off = PrinterFor("qloff");
  EXPECT_FALSE(off->IsReady());
  EXPECT_EQ(off->WhyNotReady(), "the CUPS destination 'qloff' is not accepting jobs");
  // A name that looks like a file but lacks a leading / or ./ is taken as a destination.
  const std::unique_ptr<Printer> missing = PrinterFor("reports.txt");
  EXPECT_FALSE(missing->IsReady());
  EXPECT_EQ(missing->WhyNotReady(),
            "no CUPS destination 'reports.txt'; a file target starts with / or ./");
}

TEST_F(CupsScheduler, PrinterOffAndOnePressedPrintsNothing) {
  const std::unique_ptr<Printer> printer = PrinterFor("qloff");
  // Queued beforehand, as PrintReport returns only when done. The empty script then shows that the
  // key was read, and the window count that nothing stayed open.
  display.Keys("1");
  PrintReport(tk, *printer, Record(), DefaultTexts());
  EXPECT_TRUE(display.ScriptEmpty());
  EXPECT_EQ(tk.OpenWindows(), 0);
}

}  // namespace
}  // namespace ql
