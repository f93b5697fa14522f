/*
 * Checks how reports leave the program: code page 437 text becomes UTF-8, a target name selects a
 * file or a CUPS queue, and each printer tells whether it is ready before anything is printed.
 * IsReady and WhyNotReady are asked first and must change nothing on disk; Print then delivers the
 * report or throws a RunTimeError. The failing cases use missing directories, a socket that never
 * answers, a port without a server and a library that is not installed.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "errors/run_time_error.hpp"
#include "host/host_printers.hpp"
#include "platform/cp437.hpp"
#include "support/isolated_file_system.hpp"
#include "support/scratch_dir.hpp"

namespace ql {
namespace {

using testing_support::ReadFile;
using testing_support::ScratchDir;
using testing_support::WriteFile;

TEST(Cp437, Utf8KeepsThePrinterControlsOnlyWhenAsked) {
  // Byte 0x82 is é in code page 437. The control codes have glyphs there too: 0x0C is the female
  // sign as text, but in a report it stays a form feed, as do CR and LF. 0x01 is no printer
  // control, so it becomes its glyph even in a report.
  EXPECT_EQ(Cp437TextToUtf8("Caf\x82"), "Caf\u00E9");
  EXPECT_EQ(Cp437TextToUtf8("\x0C"), "\u2640");
  EXPECT_EQ(Cp437ReportToUtf8("Caf\x82\r\n\x0C\r\n\x01"), "Caf\u00E9\r\n\x0C\r\n\u263A");
}

TEST(PrinterFor, FileTargetsStartWithASlashOrDotSlash) {
  EXPECT_NE(dynamic_cast<FilePrinter*>(PrinterFor("/tmp/report.txt").get()), nullptr);
  EXPECT_NE(dynamic_cast<FilePrinter*>(PrinterFor("./report.txt").get()), nullptr);
  // A name without a leading slash or dot-slash is a queue; an empty or null one also gives a CUPS
  // printer.
  EXPECT_NE(dynamic_cast<CupsPrinter*>(PrinterFor("office").get()), nullptr);
  EXPECT_NE(dynamic_cast<CupsPrinter*>(PrinterFor("").get()), nullptr);
  EXPECT_NE(dynamic_cast<CupsPrinter*>(PrinterFor(nullptr).get()), nullptr);
}

TEST(FilePrinter, ReportsAreAppendedInUtf8) {
  ScratchDir dir("file_printer");
  FilePrinter printer("./printed.txt");
  EXPECT_TRUE(printer.IsReady());
  printer.Print("Caf\x82\r\n\x0C\r\n");
  // The second report follows the first in the same file, which shows that Print does not truncate
  // it.
  printer.Print("two\r\n\x0C\r\n");
  EXPECT_EQ(ReadFile("printed.txt"), "Caf\u00E9\r\n\x0C\r\ntwo\r\n\x0C\r\n");
}

TEST(FilePrinter, NotReadyWhereTheFileCannotBeOpened) {
  ScratchDir dir("file_printer_missing");
  FilePrinter printer("./no/such/dir/printed.txt");
  EXPECT_FALSE(printer.IsReady());
  EXPECT_EQ(printer.WhyNotReady(),
            "the report file ./no/such/dir/printed.txt cannot be made in ./no/such/dir/: No such "
            "file or directory");
  // Printing without heeding the check throws instead of dropping the report.
  EXPECT_THROW(printer.Print("x\r\n"), RunTimeError);
}

TEST(FilePrinter, TheCheckLeavesNoTrace) {
  ScratchDir dir("file_printer_check");
  FilePrinter printer("./printed.txt");
  EXPECT_TRUE(printer.IsReady());
  EXPECT_EQ(printer.WhyNotReady(), "");
  EXPECT_FALSE(std::filesystem::exists("printed.txt"));  // the taker may still answer "0"
  // A file that was there before must keep its contents, so the check may neither truncate nor
  // write.
  WriteFile("old.txt", "earlier\r\n");
  FilePrinter existing("./old.txt");
  EXPECT_TRUE(existing.IsReady());
  EXPECT_EQ(ReadFile("old.txt"), "earlier\r\n");
  std::filesystem::create_directory("folder");
  FilePrinter folder("./folder");
  EXPECT_FALSE(folder.IsReady());
  EXPECT_EQ(folder.WhyNotReady(), "the report file ./folder cannot be written: Is a directory");
  // A link that points at itself can never be resolved, so opening it fails, and the reason names
  // the link instead of a missing file.
  std::filesystem::create_symlink("LOOP", "LOOP");
  FilePrinter loop("./LOOP");
  EXPECT_FALSE(loop.IsReady());
  EXPECT_EQ(loop.WhyNotReady(), "the report file ./LOOP is a link the player does not follow");
}

// A scheduler that takes the connection and then never answers: the check gives up within a
// few seconds, and so does a report. The child is ended by an alarm if it hangs instead.
TEST(CupsPrinter, ASchedulerThatDoesNotAnswerIsNotReady) {
  ScratchDir dir("silent_cups");
  const std::string socketPath = (dir.path() / "cups.sock").string();
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The size must be strictly smaller, because the copy below takes the terminating zero along.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Nothing ever accepts: the system completes connections into the backlog by itself, so the
  // client connects and then waits for an answer that does not come.
  ASSERT_EQ(::listen(listener, 16), 0);
  for (const char* destination : {"office", ""}) {  // a named one and the default
    SCOPED_TRACE(destination);
    // The alarm and the changed CUPS_SERVER stay in the child. If the check hangs, SIGALRM (14)
    // ends it, seen here as 128 + 14 = 142.
    const int status = testing_support::RunInChild([&] {
      ::alarm(30);
      ::setenv("CUPS_SERVER", socketPath.c_str(), 1);
      CupsPrinter printer(destination);
      if (printer.IsReady())
        return 1;
      // The default destination too: a silent scheduler is not one without a default.
      if (printer.WhyNotReady() != "the CUPS scheduler does not answer")
        return 4;
      try {
        printer.Print("x\r\n");
      } catch (const RunTimeError& e) {
        // The silent scheduler has to surface as run-time error 160; another code gives 2, and a
        // Print that returns gives 3.
        return e.Code() == 160 ? 0 : 2;
      }
      return 3;
    });
    EXPECT_EQ(status, 0) << "1: ready, 2: another error, 3: printed, 4: another reason, 142: hung";
  }
  ::close(listener);
}

TEST(CupsPrinter, UnknownDestinationIsNotReady) {
  // A server that is not there has no destinations: nothing is ready and nothing prints.
  ::setenv("CUPS_SERVER", "127.0.0.1:1", 1);
  CupsPrinter printer("no-such-destination");
  EXPECT_FALSE(printer.IsReady());
  EXPECT_EQ(printer.WhyNotReady(), "the CUPS scheduler does not answer");
  EXPECT_THROW(printer.Print("x\r\n"), RunTimeError);
  ::unsetenv("CUPS_SERVER");
}

TEST(CupsPrinter, WithoutTheLibraryNothingIsReadyAndNothingPrints) {
  // The second argument replaces the name of the library that is looked for at run time, so the
  // missing library can be tested on a machine that has CUPS.
  CupsPrinter printer("", "libql-not-installed.so.2");
  EXPECT_FALSE(printer.IsReady());
  EXPECT_EQ(printer.WhyNotReady(), "the CUPS library (libql-not-installed.so.2) is not installed");
  EXPECT_FALSE(printer.IsReady());  // asked again, still not there
  EXPECT_THROW(printer.Print("x\r\n"), RunTimeError);
}

}  // namespace
}  // namespace ql
