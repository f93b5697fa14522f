/*
 * Shows a boxed list of files on the text screen, lets the user move through it, and returns the
 * chosen path both in code page 437 and as the host file system spells it. BrowseDirectory makes a
 * Browser for one call; its Run saves the screen and calls Browse, which lays out the box, reads
 * the listing and passes keys to OnKey until a handler returns a result. A handler that returns
 * nothing keeps the loop going. The handlers share the listing, the box coordinates and the page
 * state, so LayOut must come before any drawing, and a reading before any entry is written.
 */
#include "input/browser.hpp"

#include <algorithm>
#include <new>
#include <optional>
#include <vector>

#include "input/directory_listing.hpp"
#include "platform/directory_reader.hpp"
#include "platform/host_names.hpp"
#include "platform/key_codes.hpp"
#include "platform/strings.hpp"

namespace ql {
namespace {

constexpr int kScreenRows = kRows;
constexpr int kCellWidth = 14;  // one entry of the short listing
constexpr int kLongWidth = 54;
constexpr int kDialogWidth = 54;
// A dialog box runs from x to x + kDialogWidth, 55 columns with its borders, so 53 are left for
// the field.
constexpr int kFieldWidth = 53;
constexpr int kBlink = 8;  // added to a background: the blink bit of the attribute
constexpr std::size_t kMaxMask = 80;
constexpr std::uint8_t kEnterArrow[] = {17, 217};

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool HasWildcard(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

bool EndsInSeparator(std::string_view text) {
  return !text.empty() && IsSeparator(text.back());
}

// A colon counts too, so a name with a drive, such as "C:X", is not put behind the listed
// directory.
bool HasDirectoryPart(std::string_view text) {
  return text.find_first_of("\\/:") != std::string_view::npos;
}

const char* SortName(std::uint8_t sort) {
  switch (sort) {
    case kSortName:
      return " NAME";
    case kSortExt:
      return " EXT";
    case kSortSize:
      return " SIZE";
    case kSortTime:
      return " TIME";
    default:
      return " DOS";
  }
}

// Entries are numbered from 1 and fill the page row by row. Most handlers change first_ and
// selected_ and leave last_ to WritePage, which works it out again.
class Browser {
 public:
  Browser(Toolkit& tk, const BrowserSettings& settings) : tk_(tk), settings_(settings) {}

  // Settings out of range are replaced, not refused: an unknown sort becomes DOS order, the column
  // count is clamped to what the screen holds, and any `ascending` other than 1 means descending.
  BrowseResult Run(std::string_view mask) {
    listing_.mask = Cp437NameToHost(mask.substr(0, kMaxMask));
    long_ = settings_.longListing;
    listing_.ascending = settings_.ascending == 1;
    listing_.sort = settings_.initialSort >= kSortDos && settings_.initialSort <= kSortTime
                        ? settings_.initialSort
                        : std::uint8_t{kSortDos};
    shortColumns_ = std::clamp<int>(settings_.shortColumns, 1, (kColumns - 1) / kCellWidth);
    columns_ = long_ ? 1 : shortColumns_;
    try {
      // This copy comes before anything is changed on the screen, so running out of memory here
      // can return without Finish. Toggle and Zoom also use it to wipe the old box.
      saved_ = tk_.CopyCellsFromScreen(1, 1, kColumns, kScreenRows);
    } catch (const std::bad_alloc&) {
      return {kBrowseNoMemory, {}, {}};  // nothing drawn yet
    }
    savedCursor_ = tk_.GetCursor();
    savedFocus_ = tk_.CurrentFocus();
    tk_.CursorOff();
    BrowseResult result;
    // Caught here so that running out of memory while browsing still passes through Finish and
    // gives the screen, cursor and focus back.
    try {
      result = Browse();
    } catch (const std::bad_alloc&) {
      result = {kBrowseNoMemory, {}, {}};
    }
    Finish();
    return result;
  }

 private:
  BrowseResult Browse() {
    const std::optional<std::string> start = CurrentDirectory();
    if (!start)
      return {kBrowseNoDirectory, {}, {}};
    listing_.startDirectory = *start;
    SplitMask(listing_);
    LayOut();
    // Kept once for the whole run: the bottom row does not depend on the long or short form, so
    // Zoom can return to it even after a Toggle.
    unzoomedBottom_ = bottom_;
    ReadOnScreen();
    if (listing_.outOfMemory)
      return {kBrowseNoMemory, {}, {}};
    for (;;) {
      // Checked before every key, since a key can leave the list empty. OnKey and the handlers
      // under it, Choose above all, can therefore count on at least one entry.
      while (listing_.Count() == 0) {
        if (std::optional<BrowseResult> end = NoFilesPrompt())
          return *end;
      }
      std::uint8_t key = tk_.ReadKeyCode();
      key = static_cast<std::uint8_t>(UpCase(static_cast<char>(key)));
      if (std::optional<BrowseResult> end = OnKey(key))
        return *end;
    }
  }

  void Finish() {
    if (settings_.restoreScreen)
      tk_.CopyCellsToScreen(1, 1, kColumns, kScreenRows, saved_);
    tk_.MoveCursor(savedCursor_.col, savedCursor_.row);
    if (savedCursor_.hidden)
      tk_.CursorOff();
    else
      tk_.SetCursorShape(savedCursor_.startLine, savedCursor_.endLine);
    tk_.SetFocus(savedFocus_);
  }

  // --- Layout and drawing.

  void LayOut() {
    // The difference between the border columns, not the number of columns. Five short columns
    // give 71: on an 80-column screen the box runs from 4 to 75, with 70 columns inside for five
    // cells of 14.
    const int width = long_ ? kLongWidth : columns_ * kCellWidth + 1;
    if (settings_.boxLeft >= 1 && settings_.boxLeft <= kColumns)
      left_ = std::min<int>(settings_.boxLeft, kColumns - width);
    else
      left_ = (kColumns - width) / 2;
    right_ = left_ + width;
    rows_ = settings_.listRows >= 1 && settings_.listRows <= 23 ? settings_.listRows : 8;
    top_ = settings_.boxTop >= 1 && settings_.boxTop <= kScreenRows - 2 ? settings_.boxTop : 5;
    separator_ = settings_.infoArea && top_ + 4 < kScreenRows - 2 ? top_ + 4 : top_;
    bool info = separator_ != top_;
    bottom_ = separator_ + rows_ + 1;
    // The box is pushed up until it ends on the last row. On a 25-row screen, 23 rows under an
    // information area at top 5 would end at 33; the separator moves to 1, which leaves no room
    // for the area, and the list fills rows 2 to 24.
    if (bottom_ > kScreenRows) {
      bottom_ = kScreenRows;
      separator_ = bottom_ - rows_ - 1;
      // A list too tall for its information area above it drops the area, and one too tall
      // for the screen loses rows: the box stays on the screen.
      if (info && separator_ - 4 < 1)
        info = false;
      if (separator_ < 1) {
        separator_ = 1;
        rows_ = bottom_ - separator_ - 1;
      }
      top_ = info ? separator_ - 4 : separator_;
    }
    hasInfo_ = info;
  }

  // The areas are cleared first because the frame, shadow and separator are drawn over them. The
  // shadow needs a free column at the right and a free row below, so a box touching either edge
  // goes without.
  void DrawBox() {
    if (hasInfo_) {
      tk_.ClearArea(left_, top_, right_, separator_ - 1, settings_.frameFg, settings_.frameBg);
      tk_.ClearArea(left_, separator_, right_, bottom_, settings_.fileFg, settings_.listBg);
    } else {
      tk_.ClearArea(left_, top_, right_, bottom_, settings_.fileFg, settings_.listBg);
    }
    const int style = FrameStyleOf(settings_.boxStyle);
    tk_.DrawFrame(left_, top_, right_, bottom_, settings_.frameFg, settings_.frameBg, style);
    if (IsShadowStyle(settings_.boxStyle) && right_ < kColumns && bottom_ < kScreenRows)
      tk_.DrawShadow(left_, top_, right_, bottom_, Toolkit::ShadowSide::Right);
    if (hasInfo_)
      tk_.DrawSeparator(left_, right_, separator_, settings_.frameFg, settings_.frameBg, style);
  }

  // A path too long for the box loses its beginning, not its end, so the pattern and the innermost
  // directory stay readable; a marker character stands in front of what is left. The text is in
  // code page 437 by then, one byte a column, so its size is its width.
  void DrawPathLine() {
    std::string text = HostNameToCp437(listing_.directory + listing_.pattern);
    const std::size_t room = static_cast<std::size_t>(right_ - left_ - 2);
    if (text.size() > room) {
      const std::size_t keep = static_cast<std::size_t>(right_ - left_ - (hasInfo_ ? 4 : 3));
      text = std::string(1, char(17)) + text.substr(text.size() - keep);
    }
    tk_.PutText(left_ + 2, hasInfo_ ? top_ + 2 : top_, settings_.frameFg, settings_.frameBg, text);
  }

  void Key(int col, int row, std::string_view name) {
    tk_.PutText(col, row, settings_.highlightFg, settings_.frameBg, name);
  }
  void Word(int col, int row, std::string_view text) {
    tk_.PutText(col, row, settings_.frameFg, settings_.frameBg, text);
  }

  // Without an information area the path is written into the top border. With one, fewer than
  // three short columns are too narrow for the full set of hints and totals, so only the select
  // key and the file count are shown.
  void DrawInfo() {
    if (!hasInfo_) {
      DrawPathLine();
      return;
    }
    const std::string arrow(reinterpret_cast<const char*>(kEnterArrow), 2);
    if (long_ || columns_ >= 3) {
      tk_.ClearArea(left_ + 1, top_ + 1, right_ - 1, top_ + 3, settings_.frameFg,
                    settings_.frameBg);
      Word(left_ + 2, top_ + 3, "Matching files: ");
      Word(left_ + 18, top_ + 3, IntToText(listing_.FileCount()));
      const std::string total = "Total bytes: " + IntToText(listing_.totalBytes);
      Word(right_ - 1 - static_cast<int>(total.size()), top_ + 3, total);
      if (settings_.allowHelp) {
        Key(left_ + 2, top_ + 1, "F1");
        Word(left_ + 5, top_ + 1, "Help");
      }
      const int enterCol = left_ - 1 + (right_ - left_) / 2 - 6;
      Key(enterCol, top_ + 1, arrow);
      Word(enterCol + 3, top_ + 1, "Select");
      if (settings_.allowToggle) {
        Key(right_ - 13, top_ + 1, "Space");
        Word(right_ - 7, top_ + 1, "Toggle");
      }
      DrawPathLine();
    } else {
      DrawPathLine();
      Key(left_ + 2, top_ + 1, arrow);
      Word(left_ + 5, top_ + 1, "Select");
      Word(left_ + 2, top_ + 3, "Files: ");
      Word(left_ + 9, top_ + 3, IntToText(listing_.FileCount()));
    }
  }

  // For a changed box over an unchanged listing, as after Toggle and Zoom. The box comes first
  // because drawing it clears the places where the texts go.
  void DrawAll() {
    DrawBox();
    DrawInfo();
    WritePage();
  }

  // --- The page of entries.

  int Page() const { return rows_ * columns_; }
  int Count() const { return listing_.Count(); }

  void RecomputeLast() { last_ = std::min(first_ + Page() - 1, Count()); }

  // The first entry of a page whose bottom row holds the last entry.
  int FirstEndingAtCount() const {
    const int first =
        columns_ == 1 ? last_ - rows_ + 1 : last_ - columns_ * (rows_ - 1) - last_ % columns_ + 1;
    return std::max(first, 1);
  }

  void WriteEntry(int i, bool bar) {
    // Entries off the page are ignored, which lets MoveBar redraw the old entry without checking
    // it.
    if (i < first_ || i > last_ || i < 1 || i > Count())
      return;
    const DirEntry& entry = EntryAt(listing_, i);
    // With 5 columns and first_ at 6, entry 13 is 7 places on: 7 % 5 puts it in the third cell, 7
    // / 5 in the second row.
    const int col = left_ + 1 + ((i - first_) % columns_) * kCellWidth;
    const int row = separator_ + 1 + (i - first_) / columns_;
    const std::string text = " " + FormatEntry(entry, long_) + " ";
    if (bar) {
      tk_.PutText(col, row, settings_.barFg, settings_.barBg, text);
      // The focus follows the bar, with the entry's text stripped of its blanks, so each move of
      // the bar reports the entry it is on.
      tk_.SetFocus(col, row, StripLeading(StripTrailing(text)));
    } else {
      tk_.PutText(col, row,
                  (entry.attributes & attr::kDirectory) ? settings_.directoryFg : settings_.fileFg,
                  settings_.listBg, text);
    }
  }

  void WritePage() {
    RecomputeLast();
    if (Count() == 0)
      return;
    // The last row of a list in several columns may be only partly filled; clearing it removes the
    // entries that stood there before a scroll.
    if (columns_ > 1 && last_ == Count())
      tk_.ClearArea(left_ + 1, bottom_ - 1, right_ - 1, bottom_ - 1, settings_.fileFg,
                    settings_.listBg);
    for (int i = first_; i <= last_; ++i) {
      if (i != selected_)
        WriteEntry(i, false);
    }
    // Written after the others, so the focus set by WriteEntry is that of the selected entry.
    WriteEntry(selected_, true);
  }

  // Only for a target on the page shown; nothing scrolls here. Step or WritePage serve when the
  // page must change.
  void MoveBar(int to) {
    WriteEntry(selected_, false);
    selected_ = to;
    WriteEntry(selected_, true);
  }

  // The bar goes to `to`; the page scrolls by one row when it leaves it.
  void Step(int to) {
    if (to > last_ || to < first_) {
      // One row is enough because callers move by at most one row. With 5 columns, 8 rows and
      // entries 1 to 40 shown, going down from 38 to 43 makes first_ 6. The clamp matters when a
      // page starts in its first few entries: from 4, a row back would give -1.
      first_ += to > last_ ? columns_ : -columns_;
      first_ = std::max(first_, 1);
      selected_ = to;
      WritePage();
    } else {
      MoveBar(to);
    }
  }

  // --- Reading.

  void ReadOnScreen() {
    DrawBox();
    ReadListing(listing_, settings_, [this] {
      tk_.PutText(left_ + 2, separator_ + 1, settings_.fileFg, settings_.listBg + kBlink,
                  "Reading files");
      // Shows the notice at once, as no key is waited for until the reading is over.
      tk_.Present();
    });
    DrawInfo();
    if (Count() > 0) {
      first_ = selected_ = 1;
      WritePage();
    } else {
      // Its trailing blank makes it as long as "Reading files", so it covers that notice
      // completely.
      tk_.PutText(left_ + 2, separator_ + 1, settings_.fileFg, settings_.listBg, "No files ... ");
    }
  }

  // --- Results.

  std::string ShownDirectory() const { return HostNameToCp437(listing_.directory); }

  BrowseResult Chosen(std::string path, std::string hostPath) const {
    return {kBrowseChosen, std::move(path), std::move(hostPath)};
  }

  // A typed name as a path: the listed directory in front of a bare name.
  BrowseResult TypedName(const std::string& text) const {
    std::string host = Cp437NameToHost(text);
    // Only the host path gets forward slashes; the path for display keeps the text as typed.
    std::replace(host.begin(), host.end(), '\\', '/');
    if (HasDirectoryPart(text))
      return Chosen(text, std::move(host));
    return Chosen(ShownDirectory() + text, listing_.directory + host);
  }

  void NewMask(const std::string& text) {
    listing_.mask = Cp437NameToHost(text);
    SplitMask(listing_);
    ReadOnScreen();
  }

  // --- Dialogs. Each takes a copy of the screen and gives it back at once.

  std::vector<Cell> CopyScreen() const {
    return tk_.CopyCellsFromScreen(1, 1, kColumns, kScreenRows);
  }
  void PutScreen(const std::vector<Cell>& cells) {
    tk_.CopyCellsToScreen(1, 1, kColumns, kScreenRows, cells);
  }

  // A box starting at column 25 still ends at 79 on an 80-column screen; further right, the dialog
  // moves to a fixed column where it fits.
  int DialogX() const { return left_ > 25 ? 11 : left_; }

  // The double-line box with a title and a 53-character field; nothing when it ended with Esc.
  std::optional<std::string> Field(std::string_view title, std::string text) {
    const std::vector<Cell> under = CopyScreen();
    const int x = DialogX();
    tk_.DrawPanel(x, top_, x + kDialogWidth, top_ + 2, settings_.frameFg, settings_.frameBg,
                  kDoubleLine);
    tk_.PutTextBetween(x, x + kDialogWidth + 1, top_, settings_.highlightFg, settings_.frameBg,
                       title);
    const std::uint8_t key = tk_.ReadField(x + 1, top_ + 1, "", kFieldWidth, text);
    PutScreen(under);
    if (key == key::kEsc)
      return std::nullopt;
    return text;
  }

  // Esc and an empty field both end the browse here, even when allowEscape is off, since there is
  // no entry to go back to. After a new mask nothing is returned, and Browse asks again if the
  // list is still empty.
  std::optional<BrowseResult> NoFilesPrompt() {
    const std::string text = Field("  No files  - enter filename  ", "").value_or("");
    if (text.empty())
      return BrowseResult{kBrowseNoFiles, {}, {}};
    // A path to a file is taken as it is, as after a typed character in the listing.
    return MaskOrName(text);
  }

  std::optional<BrowseResult> TypedCharacter(std::uint8_t key) {
    std::string text =
        Field("  Enter filename (or Esc)  ", std::string(1, static_cast<char>(key))).value_or("");
    if (text.empty())
      return std::nullopt;
    // A drive alone becomes a mask: "C:" turns into "C:*.*", which MaskOrName then lists instead
    // of choosing as a name.
    if (text.back() == ':')
      text += "*.*";
    return MaskOrName(text);
  }

  // A typed mask (wildcards, or a directory ending in a separator) lists anew; anything else
  // is the name chosen.
  std::optional<BrowseResult> MaskOrName(const std::string& text) {
    if (HasWildcard(text) || EndsInSeparator(text)) {
      NewMask(text);
      return std::nullopt;
    }
    return TypedName(text);
  }

  void ChangeDirectory() {
    // Copied before NewMask, which overwrites both; they are needed to go back when the new place
    // has no entries.
    const std::string oldDirectory = listing_.directory;
    const std::string oldPattern = listing_.pattern;
    const std::optional<std::string> text =
        Field("  Directory of Files  ", HostNameToCp437(oldDirectory + oldPattern));
    if (!text)
      return;
    // Whatever was typed is taken as a mask, even without wildcards, so unlike MaskOrName this
    // never ends the browse with a chosen name.
    NewMask(*text);
    if (Count() == 0) {
      tk_.SpeakerTone(800);
      tk_.PauseMs(200);
      tk_.SpeakerOff();
      listing_.directory = oldDirectory;
      listing_.pattern = oldPattern;
      ReadOnScreen();
    }
  }

  // Lists only the keys the settings allow. The current sort stands in the bottom border and the
  // prompt in the top one; the key that closes the panel is dropped, not acted on.
  void HelpPanel() {
    const int x = left_ + 55 > kColumns ? 11 : left_;
    // The panel is 14 rows high. Where it would run off the bottom it is placed near the middle:
    // on a 25-row screen, (25 - 14) / 2 - 1 puts it at rows 4 to 17.
    const int y = top_ + 14 > kScreenRows ? (kScreenRows - 14) / 2 - 1 : top_;
    const std::vector<Cell> under = CopyScreen();
    tk_.DrawPanel(x, y, x + 54, y + 13, settings_.frameFg, settings_.frameBg, kSingleLine);
    const std::string current =
        std::string(" Current: ") + SortName(listing_.sort) +
        (listing_.ascending ? " in ASCENDING order" : " in DESCENDING order") +
        (zoomed_ ? " (Zoomed) " : " (not zoomed) ");
    tk_.PutTextBetween(x, x + 55, y + 13, settings_.highlightFg, settings_.frameBg, current);
    const auto line = [&](int row, std::string_view name, std::string_view text) {
      Key(x + 4, row, name);
      Word(x + 7 + static_cast<int>(name.size()), row, text);
    };
    if (settings_.allowSorting) {
      line(y + 2, "Alt-D", "sort in native DOS order");
      line(y + 3, "Alt-N", "sort alphabetically by file Name");
      line(y + 4, "Alt-E", "sort alphabetically by file Extension");
      line(y + 5, "Alt-S", "sort by file Size");
      line(y + 6, "Alt-T", "sort by date/Time of file");
      line(y + 7, "Alt-O", "sort in ascending or descending Order");
    } else {
      tk_.PutTextBetween(x, x + 55, y + 3, settings_.frameFg, settings_.frameBg,
                         "SORTING DISABLED");
    }
    if (settings_.allowZoom)
      line(y + 9, "Alt-Z", "toggle long/short box size");
    if (settings_.allowNavigation) {
      line(y + 11, "Alt-C", "change to new drive/directory");
      line(y + 12, "Alt-B", "backup to parent directory");
    }
    tk_.PutTextBetween(x, x + 55, y, settings_.frameFg, settings_.frameBg + kBlink,
                       " press any key ... ");
    tk_.ReadKeyCode();
    PutScreen(under);
  }

  // --- Space and Alt-Z.

  void Toggle() {
    long_ = !long_;
    columns_ = long_ ? 1 : shortColumns_;
    // The other form has another width, so the old box is wiped before the new one is drawn, or
    // its edges would remain.
    PutScreen(saved_);
    LayOut();
    // LayOut has just worked out the unzoomed height, so a zoomed box needs its bottom and row
    // count set again.
    if (zoomed_) {
      bottom_ = settings_.zoomBottom;
      rows_ = bottom_ - separator_ - 1;
    }
    const int page = Page();
    // Goes on page by page until the selected entry is on the page, so the bar stays on its file.
    // The last page is filled from the end: with 8 rows in one column, 20 entries and 18 selected,
    // it tries 1 to 8 and 9 to 16, then settles on 13 to 20. It ends because the selection never
    // lies beyond Count().
    first_ = 1;
    for (;;) {
      last_ = first_ + page - 1;
      if (last_ > Count()) {
        last_ = Count();
        if (last_ - page + 1 > 0)
          first_ = last_ - page + 1;
      }
      if (first_ <= selected_ && last_ >= selected_)
        break;
      first_ += page;
    }
    DrawAll();
  }

  // Moves only the bottom edge; first_ stays. Growing is refused unless zoomBottom lies below the
  // present bottom and on the screen.
  void Zoom() {
    if (zoomed_) {
      PutScreen(saved_);
      zoomed_ = false;
      bottom_ = unzoomedBottom_;
    } else {
      if (settings_.zoomBottom <= bottom_ || settings_.zoomBottom > kScreenRows)
        return;
      PutScreen(saved_);
      zoomed_ = true;
      bottom_ = settings_.zoomBottom;
    }
    rows_ = bottom_ - separator_ - 1;
    // A smaller page may end above the bar, so last_ is worked out first and the selection pulled
    // back to it.
    RecomputeLast();
    selected_ = std::min(selected_, last_);
    DrawAll();
  }

  // --- Keys.

  void Sort(std::uint8_t sort) {
    if (!settings_.allowSorting || listing_.sort == sort)
      return;
    listing_.sort = sort;
    tk_.ClearArea(left_ + 1, separator_ + 1, right_ - 1, bottom_ - 1, settings_.fileFg,
                  settings_.listBg);
    tk_.PutText(left_ + 2, separator_ + 1, settings_.fileFg, settings_.listBg + kBlink,
                "Sorting files");
    SortListing(listing_);
    // The selected number would mean another file after sorting, so the bar starts again at the
    // top.
    first_ = selected_ = 1;
    WritePage();
  }

  // A file ends the browse. A directory is entered and listed, unless returnDirectories makes it a
  // result of its own. `entry` refers into the listing, so it must not be used after ReadOnScreen.
  std::optional<BrowseResult> Choose() {
    const DirEntry& entry = EntryAt(listing_, selected_);
    if (!(entry.attributes & attr::kDirectory))
      return Chosen(ShownDirectory() + EntryFileName(entry), listing_.directory + entry.hostName);
    listing_.directory = entry.hostName == ".." ? ParentDirectory(listing_.directory)
                                                : EnterDirectory(listing_.directory, entry);
    if (settings_.returnDirectories) {
      std::string host = listing_.directory;
      // A directory is returned without its closing separator, "/tests/" as "/tests"; the root
      // alone keeps it, as nothing would be left.
      if (host.size() > 1)
        host.pop_back();
      return Chosen(HostNameToCp437(host), host);
    }
    ReadOnScreen();
    return std::nullopt;
  }

  // In one column, or with `oneColumn` set for Ctrl-Home, the bar goes to the first entry of the
  // list. Otherwise it goes to the start of its row: with 5 columns, from 13 to 11.
  void Home(bool oneColumn) {
    if (oneColumn || columns_ == 1) {
      if (first_ == 1) {
        MoveBar(1);
      } else {
        first_ = selected_ = 1;
        WritePage();
      }
    } else if ((selected_ - 1) % columns_ != 0) {
      MoveBar(selected_ - (selected_ - 1) % columns_);
    }
  }

  // In several columns this goes to the end of the row, from 13 to 15 with 5 columns, or to the
  // last entry when the row is shorter. In one column it goes to the end of the list.
  void End() {
    if (columns_ == 1) {
      if (last_ == Count()) {
        MoveBar(Count());
      } else {
        first_ = std::max(Count() - rows_ + 1, 1);
        selected_ = Count();
        WritePage();
      }
    } else if (selected_ % columns_ != 0) {
      MoveBar(std::min(selected_ + columns_ - selected_ % columns_, last_));
    }
  }

  void CtrlEnd() {
    if (last_ == Count()) {
      MoveBar(Count());
      return;
    }
    // Set before the call, because FirstEndingAtCount reads last_.
    last_ = Count();
    first_ = FirstEndingAtCount();
    selected_ = Count();
    WritePage();
  }

  // The bar moves back by as much as the page and keeps its place in it, except near the start,
  // where both stop at 1.
  void PageUp() {
    if (first_ > 1)
      first_ = std::max(first_ - Page(), 1);
    selected_ = std::max(selected_ - Page(), 1);
    WritePage();
  }

  void PageDown() {
    const int page = Page();
    if (last_ < Count()) {
      first_ += page;
      last_ += page;
      selected_ += page;
      // Past the end, the page is set back to end at the last entry. With 43 entries, 5 columns
      // and 8 rows, the bar at 8 on the first page would go to 48 and is put on 43.
      if (last_ > Count()) {
        last_ = Count();
        first_ = FirstEndingAtCount();
        if (selected_ < first_) {
          while (selected_ < first_)
            selected_ += columns_;
        } else if (selected_ > last_) {
          selected_ = last_;
        }
      }
      WritePage();
    } else if (selected_ + columns_ > Count()) {
      MoveBar(last_);
    } else {
      MoveBar(std::min(selected_ + page, last_));
    }
  }

  std::optional<BrowseResult> OnKey(std::uint8_t key) {
    switch (key) {
      case key::kDown:
      case key::kMouseDown:
        // Without an entry straight below, the bar stays where it is instead of jumping to the
        // last one.
        if (selected_ + columns_ <= Count())
          Step(selected_ + columns_);
        return std::nullopt;
      case key::kUp:
      case key::kMouseUp:
        if (selected_ > columns_)
          Step(selected_ - columns_);
        return std::nullopt;
      case key::kRight:
        if (selected_ < Count())
          Step(selected_ + 1);
        return std::nullopt;
      case key::kLeft:
        if (selected_ > 1)
          Step(selected_ - 1);
        return std::nullopt;
      case key::kMouseRight:
        // Mouse movement sideways stays within the row, whereas the arrow keys run on into the
        // next or previous one. In one column the remainder is 0, so nothing moves.
        if (selected_ % columns_ != 0 && selected_ < last_)
          MoveBar(selected_ + 1);
        return std::nullopt;
      case key::kMouseLeft:
        // The column check is needed because in one column the remainder is 0, never 1, and the
        // bar would move up.
        if (columns_ > 1 && selected_ % columns_ != 1)
          MoveBar(selected_ - 1);
        return std::nullopt;
      case key::kHome:
        Home(false);
        return std::nullopt;
      case key::kEnd:
        End();
        return std::nullopt;
      case key::kCtrlHome:
        if (selected_ > 1)
          Home(true);
        return std::nullopt;
      case key::kCtrlEnd:
        if (selected_ < Count())
          CtrlEnd();
        return std::nullopt;
      case key::kPgUp:
        if (selected_ > 1)
          PageUp();
        return std::nullopt;
      case key::kPgDn:
        if (selected_ < Count())
          PageDown();
        return std::nullopt;
      case key::kEnter:
      case key::kLeftButton:
        return Choose();
      case key::kEsc:
      case key::kRightButton:
        if (settings_.allowEscape)
          return BrowseResult{kBrowseCancelled, {}, {}};
        return std::nullopt;
      case key::kSpace:
        if (settings_.allowToggle)
          Toggle();
        return std::nullopt;
      case key::kAltD:
        Sort(kSortDos);
        return std::nullopt;
      case key::kAltN:
        Sort(kSortName);
        return std::nullopt;
      case key::kAltE:
        Sort(kSortExt);
        return std::nullopt;
      case key::kAltS:
        Sort(kSortSize);
        return std::nullopt;
      case key::kAltT:
        Sort(kSortTime);
        return std::nullopt;
      case key::kAltO:
        if (settings_.allowSorting) {
          // The entries are not sorted again here: only the direction changes, and the page is
          // fetched anew through EntryAt, which gets the whole listing.
          listing_.ascending = !listing_.ascending;
          first_ = selected_ = 1;
          WritePage();
        }
        return std::nullopt;
      case key::kAltZ:
        if (settings_.allowZoom)
          Zoom();
        return std::nullopt;
      case key::kAltC:
        if (settings_.allowNavigation)
          ChangeDirectory();
        return std::nullopt;
      case key::kAltB:
        // The root of the one file system has no parent.
        if (settings_.allowNavigation && listing_.directory.size() > 1) {
          listing_.directory = ParentDirectory(listing_.directory);
          ReadOnScreen();
        }
        return std::nullopt;
      case key::kF1:
        if (settings_.allowHelp)
          HelpPanel();
        return std::nullopt;
      default:
        // Printable characters without the blank, which has its own case above; the typed one
        // becomes the first character of the filename field.
        if (key >= 33 && key <= 126 && settings_.allowTyping)
          return TypedCharacter(key);
        return std::nullopt;
    }
  }

  Toolkit& tk_;
  // Held by reference, so the caller's settings must outlive the Browser; BrowseDirectory's
  // temporary ends within the call.
  const BrowserSettings& settings_;
  DirListing listing_;
  bool long_ = true;
  bool zoomed_ = false;
  bool hasInfo_ = true;
  int shortColumns_ = 5;
  int columns_ = 1;
  int rows_ = 8;
  int left_ = 0, right_ = 0;
  int top_ = 0, separator_ = 0, bottom_ = 0;
  int unzoomedBottom_ = 0;
  // Both ends of the page are inclusive, so last_ at 0 stands for a page without entries.
  int first_ = 1, last_ = 0, selected_ = 1;
  std::vector<Cell> saved_;
  Cursor savedCursor_;
  Focus savedFocus_;
};

}  // namespace

BrowseResult BrowseDirectory(Toolkit& tk, const BrowserSettings& settings, std::string_view mask) {
  return Browser(tk, settings).Run(mask);
}

}  // namespace ql
