#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "input/browser.hpp"
#include "input/browser_settings.hpp"
#include "platform/file_system.hpp"
#include "platform/toolkit.hpp"

namespace ql {

// The small shared screen operations: message box, title bars, colours, buzz and waits, the
// file-name prompt with its checks, the program's directory and two text conversions.

// One-line message box across rows 18 to 20, yellow on red; waits for a key or a click.
// Leaves the cursor hidden.
void ShowMessage(Toolkit& tk, std::string_view text);
// Waits for a key or a mouse button; mouse movement does not count.
void WaitAnyKey(Toolkit& tk);
// The answer to a "0 or 1" question: waits until one of those two keys is typed and gives it.
char ReadZeroOrOne(Toolkit& tk);
// Waits for a key, a mouse button or, when ms > 0, a little over ms milliseconds measured in
// timer ticks. A button that ends it is waited out; the key and anything typed ahead are
// dropped, and so are wheel turns made meanwhile.
void WaitKeyOrTime(Toolkit& tk, std::int32_t ms);

// The file-name prompt. An empty entry with offerDirectory hands over to BrowseForFile. Sets
// the browser's allowNavigation to navigation. Returns the name as typed without trailing
// spaces, the path chosen in the browser, or empty when cancelled or nothing was chosen.
// hostName, when given, receives the same name in host bytes: for a path chosen in the
// browser its entry's own, which open it even where the shown name needed a stand-in.
std::string AskFileName(Toolkit& tk, BrowserSettings& browser, std::string_view kind,
                        std::string_view mask, bool offerDirectory, bool navigation,
                        std::string* hostName = nullptr);
// The directory browser sorted by name: its status and, with status 0, the chosen path.
BrowseResult BrowseForFile(Toolkit& tk, BrowserSettings& browser, std::string_view mask);

// True (after the message "Wild cards are not supported.") when the name holds "*" or "?".
bool HasWildcards(Toolkit& tk, std::string_view name);
// True when the name exists or can be created; the test leaves nothing on disk.
bool IsUsableFileName(Toolkit& tk, std::string_view name);
// The same for a name that came as host bytes (a command-line argument); shown is the name in
// code page 437, as the message gives it.
bool IsUsableFileName(Toolkit& tk, std::string_view shown, HostName name);

// The dark-shade screen with a title bar across rows 1 to 3.
void ShowTitle(Toolkit& tk, int fore, int back, std::string_view title);
// The title bar on a screen cleared in the current text colours.
void ShowTitleClear(Toolkit& tk, int fore, int back, std::string_view title);
// The text colours of ConsoleWrite and ClearScreen.
void SetColours(Toolkit& tk, int fore, int back);
void Buzz(Toolkit& tk);

// The directory of the running program with a trailing "/", or empty when it is unknown. The
// kernel names the executable itself, so a player started through a link in bin/ gets the
// directory it is installed in, where its companion programs are.
std::string ProgramDirectory();
// The same for a given executable path.
std::string ProgramDirectoryOf(std::string_view executablePath);
// The directory command lines take their programs from: the one QLPLAY_PROGRAMS
// (programsVariable, null when unset) names, made absolute, else playerDirectory, the player's
// own. Either ends in "/".
std::string ProgramDirectoryFor(const char* programsVariable, std::string playerDirectory);

// Decimal text to a 16-bit integer: leading blanks skipped, optional sign; 0 when not a number.
std::int16_t TextToInteger(std::string_view text);
bool IsDigit(char c);

}  // namespace ql
