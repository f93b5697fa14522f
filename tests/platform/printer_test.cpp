/*
 * Checks how a report in code page 437 becomes UTF-8 and which printer takes it. PrinterFor
 * chooses the class from the form of the target; a file printer appends the converted text, and a
 * CUPS printer needs both the library and a known destination. Where a target cannot be used,
 * IsReady gives false and Print throws RunTimeError.
 */
#include "platform/printer.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "errors/run_time_error.hpp"
#include "platform/cp437.hpp"
#include "support/scratch_dir.hpp"

namespace ql {
namespace {

using testing_support::ReadFile;
using testing_support::ScratchDir;

TEST(Cp437, Utf8KeepsThePrinterControlsOnlyWhenAsked) {
  EXPECT_EQ(Cp437TextToUtf8("Caf\x82"), "Caf\u00E9");
  // As text, byte 0x0C is a glyph; in a report it stays a form feed, while 0x01 still becomes its
  // glyph.
  EXPECT_EQ(Cp437TextToUtf8("\x0C"), "\u2640");
  EXPECT_EQ(Cp437ReportToUtf8("Caf\x82\r\n\x0C\r\n\x01"), "Caf\u00E9\r\n\x0C\r\n\u263A");
}

TEST(PrinterFor, FileTargetsStartWithASlashOrDotSlash) {
  // The cast gives null for another class, so a pointer that is not null proves the choice.
  EXPECT_NE(dynamic_cast<FilePrinter*>(PrinterFor("/tmp/report.txt").get()), nullptr);
  EXPECT_NE(dynamic_cast<FilePrinter*>(PrinterFor("./report.txt").get()), nullptr);
  EXPECT_NE(dynamic_cast<CupsPrinter*>(PrinterFor("office").get()), nullptr);
  EXPECT_NE(dynamic_cast<CupsPrinter*>(PrinterFor("").get()), nullptr);
  EXPECT_NE(dynamic_cast<CupsPrinter*>(PrinterFor(nullptr).get()), nullptr);
}

TEST(FilePrinter, ReportsAreAppendedInUtf8) {
  ScratchDir dir("file_printer");
  FilePrinter printer("./printed.txt");
  EXPECT_TRUE(printer.IsReady());
  printer.Print("Caf\x82\r\n\x0C\r\n");
  // The second report must follow the first, not replace it.
  printer.Print("two\r\n\x0C\r\n");
  EXPECT_EQ(ReadFile("printed.txt"), "Caf\u00E9\r\n\x0C\r\ntwo\r\n\x0C\r\n");
}

TEST(FilePrinter, NotReadyWhereTheFileCannotBeOpened) {
  ScratchDir dir("file_printer_missing");
  FilePrinter printer("./no/such/dir/printed.txt");
  EXPECT_FALSE(printer.IsReady());
  EXPECT_THROW(printer.Print("x\r\n"), RunTimeError);
}

TEST(CupsPrinter, UnknownDestinationIsNotReady) {
  // A server that is not there has no destinations: nothing is ready and nothing prints.
  ::setenv("CUPS_SERVER", "127.0.0.1:1", 1);
  CupsPrinter printer("no-such-destination");
  EXPECT_FALSE(printer.IsReady());
  EXPECT_THROW(printer.Print("x\r\n"), RunTimeError);
  ::unsetenv("CUPS_SERVER");
}

TEST(CupsPrinter, WithoutTheLibraryNothingIsReadyAndNothingPrints) {
  // The second argument names a library that is not installed, so loading it fails.
  CupsPrinter printer("", "libql-not-installed.so.2");
  EXPECT_FALSE(printer.IsReady());
  EXPECT_FALSE(printer.IsReady());  // asked again, still not there
  EXPECT_THROW(printer.Print("x\r\n"), RunTimeError);
}

}  // namespace
}  // namespace ql
