/*
 * Builds one self-contained HTML page, with its style sheet and SVG charts inline, from the runs
 * recorded in results files. ReportOfResultsFiles drives it: it lists the files, passes their rows
 * to HtmlReport::Add, warns about tests that were not found and then asks Page for the text. Add
 * feeds the statistics and a store of takers keyed by test file name and title; Page takes the
 * summaries from the first and looks up their takers in the second, so both must see the same
 * rows. For each test, Page joins the strings returned by Histogram, QuestionTable and TakerTable.
 * Text from results, tests and paths passes through Escape on its way into the markup.
 */
#include "gradebook/html_report.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "gradebook/results_files.hpp"
#include "platform/cp437.hpp"

namespace ql {

namespace {

// The page's own look: nothing is fetched, so it reads the same from a USB stick offline. The
// charts scale to the width, and on paper each chart and table row stays on one page.
constexpr std::string_view kStyle = R"(
:root { color-scheme: light; --ink: #1f2933; --muted: #52606d; --rule: #d9dee3;
  --bar: #2f6f9f; --track: #e4e9ee; --weak: #b7791f; --bad: #c0392b; }
* { box-sizing: border-box; }
body { margin: 0 auto; max-width: 60rem; padding: 1.5rem 1.25rem 3rem; color: var(--ink);
  font: 15px/1.45 system-ui, "Segoe UI", "DejaVu Sans", Arial, sans-serif; }
h1 { font-size: 1.6rem; margin: 0 0 .25rem; }
h2 { font-size: 1.3rem; margin: 2.5rem 0 .75rem; padding-bottom: .3rem;
  border-bottom: 2px solid var(--bar); }
h2 .file { font-weight: normal; color: var(--muted); font-size: 1rem; margin-left: .5rem; }
h3 { font-size: 1.05rem; margin: 1.75rem 0 .5rem; }
p.source, p.note, .hint, td.file { color: var(--muted); }
p.source { margin: 0; }
nav ul { padding-left: 1.2rem; }
.figures { display: flex; flex-wrap: wrap; gap: .75rem; margin: 0; }
.figures div { border: 1px solid var(--rule); border-radius: 6px; padding: .5rem .9rem;
  min-width: 8rem; }
.figures dt { color: var(--muted); font-size: .85rem; }
.figures dd { margin: 0; font-size: 1.4rem; font-weight: 600; }
figure { margin: 1rem 0; break-inside: avoid; page-break-inside: avoid; }
figcaption { font-weight: 600; margin-bottom: .25rem; }
svg { display: block; max-width: 100%; height: auto; }
svg text { font: 12px system-ui, "Segoe UI", "DejaVu Sans", Arial, sans-serif; fill: var(--ink); }
svg .axis { stroke: var(--muted); stroke-width: 1; }
svg .grid { stroke: var(--rule); stroke-width: 1; }
svg .bar { fill: var(--bar); }
svg .tick, svg .band-number { fill: var(--muted); }
table { border-collapse: collapse; width: 100%; margin: .5rem 0; }
th, td { text-align: left; padding: .35rem .5rem; border-bottom: 1px solid var(--rule);
  vertical-align: top; }
thead th { font-size: .85rem; color: var(--muted); border-bottom: 2px solid var(--rule);
  white-space: nowrap; }
td.number, th.number { text-align: right; font-variant-numeric: tabular-nums; }
tr { break-inside: avoid; page-break-inside: avoid; }
tr.question th { padding-left: 2.7rem; text-indent: -2.2rem; }
.question-number { display: inline-block; min-width: 2.2rem; text-indent: 0; font-weight: 600; }
.question-text { font-weight: normal; }
.facility { white-space: nowrap; }
.facility svg { display: inline-block; vertical-align: middle; width: 9rem; margin-right: .5rem; }
.facility .track { fill: var(--track); }
@media (max-width: 760px) {
  .facility { white-space: normal; }
  .facility .share { white-space: nowrap; }
  .facility svg { display: block; width: 7rem; margin: .15rem 0 .2rem; }
}
.facility .fill { fill: var(--bar); }
.weak { color: var(--weak); }
.bad { color: var(--bad); font-weight: 600; }
@page { margin: 14mm; }
@media print {
  body { max-width: none; padding: 0; font-size: 10pt; }
  nav { display: none; }
  section.test + section.test { break-before: page; page-break-before: always; }
  h2, h3, figcaption { break-after: avoid; page-break-after: avoid; }
  thead { display: table-header-group; }
  * { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
}
)";

// The characters that mean markup, as text.
std::string_view EntityOf(char c) {
  // An empty result means that the character stands for itself, which Escape relies on. The quotes
  // are included because escaped text also goes into attribute values such as aria-label, where a
  // bare double quote would end the value.
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    case '\'':
      return "&#39;";
    default:
      return {};
  }
}

// Text as the page holds it. A page must be UTF-8 without control characters, but a host's path
// (a results file as given) need be neither: a byte that is no UTF-8 and a control character
// other than the blanks are shown as U+FFFD.
std::string Escape(std::string_view raw) {
  // Invalid bytes are dealt with before the loop, so that the decoding below walks whole
  // characters. The reserved size is only a starting point: an entity is longer than the character
  // it replaces.
  const std::string text = ValidUtf8(raw);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char c = DecodeUtf8(text, i);
    // The second range covers DEL and the C1 controls, U+007F to U+009F. They are tested on the
    // decoded character, since in UTF-8 a C1 control takes two bytes.
    const bool control =
        (c.ch < 0x20 && c.ch != '\t' && c.ch != '\n' && c.ch != '\r' && c.ch != '\f') ||
        (c.ch >= 0x7F && c.ch <= 0x9F);
    // Looking at the first byte alone is enough: in valid UTF-8 every byte of a multi-byte
    // character is 0x80 or above, so none can be mistaken for one of the ASCII markup characters.
    const std::string_view entity = EntityOf(text[i]);
    if (control)
      AppendUtf8(out, 0xFFFD);
    else if (!entity.empty())
      out += entity;
    else
      out += text.substr(i, c.size);
    // Steps over the whole character, not one byte, so that a multi-byte character is copied once
    // and never split.
    i += c.size;
  }
  return out;
}

// Fixed notation with the given number of decimals, for SVG coordinates and table figures.
// std::to_chars ignores the locale, so the decimal separator is a point everywhere, as SVG
// requires; a stream under some locales would write a comma. A value too long for the buffer gives
// "0".
std::string Number(double value, int decimals) {
  char text[32];
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return error == std::errc() ? std::string(text, end) : std::string("0");
}

// Only a count of exactly 1 takes the singular: 1 gives "1 run", 0 gives "0 runs".
std::string Plural(int count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// A band's range as a reader says it: "0-9%", with an en dash.
std::string Range(const BandSummary& band) {
  return std::to_string(band.from) + "\u2013" + std::to_string(band.to) + "%";
}

// A band with a number reads "Band 3 (30–39%)"; one without reads just "30–39%". The result is not
// escaped here; callers do that.
std::string BandName(const BandSummary& band) {
  return band.band ? "Band " + std::to_string(*band.band) + " (" + Range(band) + ")" : Range(band);
}

// Ticks for a count axis: a step of 1, 2 or 5 times a power of ten, about four of them.
int TickStep(int most) {
  // The candidates run 1, 2, 5, 10, 20, 50 and so on, and the first whose fourfold reaches the
  // largest count wins: 4 gives 1, 5 gives 2, 9 gives 5 and 21 gives 10.
  int step = 1;
  for (int scale = 1;; scale *= 10)
    for (const int m : {1, 2, 5}) {
      step = m * scale;
      if (most <= step * 4)
        return step;
    }
}

// The runs in each band as vertical bars, their counts above them, the ranges below.
std::string Histogram(const TestSummary& test, const std::string& id) {
  // Coordinates in viewBox units. SVG's y axis points down, so kBottom is the zero line and a
  // larger count has a smaller y.
  constexpr double kLeft = 44, kRight = 628, kTop = 20, kBottom = 210, kWidth = 640;
  // The first band speaks for all: either the test has numbered bands of its own or the bands are
  // plain score ranges. Numbered bands need a further text line below the ranges, hence the 18
  // units of extra height.
  const bool numbered = !test.bands.empty() && test.bands.front().band.has_value();
  const double height = numbered ? 262 : 244;
  // Starting at 1 rather than 0 keeps top above zero even when no band has a run, so the division
  // for scale is always defined.
  int most = 1;
  for (const BandSummary& band : test.bands)
    most = std::max(most, band.runs);
  const int step = TickStep(most);
  // Rounded up to a multiple of step, so the highest grid line falls exactly on top and no bar
  // rises above it. With 23 runs in the fullest band, step is 10, top is 30 and each run is 190 /
  // 30, about 6.33 units high.
  const int top = (most + step - 1) / step * step;
  const double scale = (kBottom - kTop) / top;

  std::string desc;
  for (const BandSummary& band : test.bands)
    desc += BandName(band) + ": " + Plural(band.runs, "run", "runs") + ". ";
  // Drops the blank after the last sentence. This needs a non-empty string, so the chart relies on
  // the test having at least one band, as does the division that gives the slot width.
  desc.pop_back();

  std::string svg = "<figure class=\"chart histogram\">\n<figcaption id=\"" + id +
                    "-caption\">Scores by grade band</figcaption>\n";
  svg += "<svg viewBox=\"0 0 " + Number(kWidth, 0) + " " + Number(height, 0) +
         "\" width=\"640\" height=\"" + Number(height, 0) + "\" role=\"img\" aria-labelledby=\"" +
         id + "-title " + id + "-desc\">\n";
  // The title and desc ids must match the aria-labelledby list above, and the id prefix must
  // differ for each chart on the page; Page ensures that by building it from the test's position.
  svg += "<title id=\"" + id + "-title\">Runs in each " +
         (numbered ? std::string("grade band of the test") : std::string("tenth of the scores")) +
         "</title>\n<desc id=\"" + id + "-desc\">" + Escape(desc) + "</desc>\n";
  for (int tick = 0; tick <= top; tick += step) {
    const double y = kBottom - tick * scale;
    svg += "<line class=\"grid\" x1=\"" + Number(kLeft, 0) + "\" x2=\"" + Number(kRight, 0) +
           "\" y1=\"" + Number(y, 1) + "\" y2=\"" + Number(y, 1) + "\"/>";
    svg += "<text class=\"tick\" x=\"" + Number(kLeft - 6, 0) + "\" y=\"" + Number(y + 4, 1) +
           "\" text-anchor=\"end\">" + std::to_string(tick) + "</text>\n";
  }
  // The plot width is shared equally and each bar takes 72% of its slot, centred. Ten bands give
  // slots of 58.4 and bars of about 42.05, so the first bar starts at x 52.18 and its middle is at
  // 73.2.
  const double slot = (kRight - kLeft) / static_cast<double>(test.bands.size());
  const double barWidth = slot * 0.72;
  for (std::size_t k = 0; k < test.bands.size(); ++k) {
    const BandSummary& band = test.bands[k];
    const double x = kLeft + slot * static_cast<double>(k) + (slot - barWidth) / 2;
    // A band without runs gets a bar of height 0, yet its count "0" still appears just above the
    // axis, so an empty band stays visible as such.
    const double barHeight = band.runs * scale;
    const double middle = x + barWidth / 2;
    svg += "<rect class=\"bar\" data-runs=\"" + std::to_string(band.runs) + "\" x=\"" +
           Number(x, 2) + "\" y=\"" + Number(kBottom - barHeight, 2) + "\" width=\"" +
           Number(barWidth, 2) + "\" height=\"" + Number(barHeight, 2) + "\"><title>" +
           Escape(BandName(band)) + ": " + Plural(band.runs, "run", "runs") + "</title></rect>";
    svg += "<text class=\"count\" x=\"" + Number(middle, 2) + "\" y=\"" +
           Number(kBottom - barHeight - 5, 2) + "\" text-anchor=\"middle\">" +
           std::to_string(band.runs) + "</text>";
    svg += "<text class=\"range\" x=\"" + Number(middle, 2) + "\" y=\"" + Number(kBottom + 18, 0) +
           "\" text-anchor=\"middle\">" + Escape(Range(band)) + "</text>";
    if (band.band)
      svg += "<text class=\"band-number\" x=\"" + Number(middle, 2) + "\" y=\"" +
             Number(kBottom + 34, 0) + "\" text-anchor=\"middle\">band " +
             std::to_string(*band.band) + "</text>";
    svg += "\n";
  }
  // Drawn after the bars because SVG paints in document order, which keeps the axis line on top of
  // their feet.
  svg += "<line class=\"axis\" x1=\"" + Number(kLeft, 0) + "\" x2=\"" + Number(kRight, 0) +
         "\" y1=\"" + Number(kBottom, 0) + "\" y2=\"" + Number(kBottom, 0) + "\"/>\n";
  svg += "<text class=\"tick\" x=\"" + Number((kLeft + kRight) / 2, 0) + "\" y=\"" +
         Number(height - 4, 0) + "\" text-anchor=\"middle\">score</text>\n";
  return svg + "</svg>\n</figure>\n";
}

// The questions, hardest first: each a row with its share right as a bar, its discrimination
// and what went wrong. A table keeps rows whole on paper and reads as one to a screen reader.
std::string QuestionTable(const TestSummary& test) {
  // The rows keep the order of test.questions. Nothing is sorted here, so the heading depends on
  // the summary delivering the hardest question first.
  std::string html =
      "<h3>Questions, hardest first</h3>\n"
      "<p class=\"hint\">Right answers: the share of the takers who answered the question who "
      "chose its right answer. Discrimination: how closely being right on it goes with the "
      "score on the rest of the test, from \u22121 to 1; below 0.20 it tells the stronger "
      "takers from the weaker ones little, and below 0 the weaker ones did better on it: check "
      "its right answer.</p>\n";
  if (test.questions.empty())
    return html + "<p class=\"note\">No question was answered.</p>\n";
  html +=
      "<table class=\"questions\">\n<thead><tr><th scope=\"col\">Question</th>"
      "<th scope=\"col\">Right answers</th><th scope=\"col\" class=\"number\">Discrimination</th>"
      "<th scope=\"col\">Wrong answers</th></tr></thead>\n<tbody>\n";
  for (const QuestionSummary& q : test.questions) {
    const int answered = q.Answered();
    // The guard avoids dividing by zero for a question nobody answered; its bar is then empty and
    // its label says so. Three right of four answered gives 0.75, drawn as 75.00 of the 100 units
    // of the track.
    const double share = answered > 0 ? static_cast<double>(q.right) / answered : 0;
    const std::string label = answered > 0
                                  ? std::to_string(q.PercentRight()) + "% right, " +
                                        std::to_string(q.right) + " of " + std::to_string(answered)
                                  : "not answered";
    html += "<tr class=\"question\"><th scope=\"row\"><span class=\"question-number\">" +
            std::to_string(q.number) + "</span><span class=\"question-text\">" +
            Escape(q.firstLine.empty() ? "Question " + std::to_string(q.number) : q.firstLine) +
            "</span></th>";
    html +=
        "<td class=\"facility\"><svg viewBox=\"0 0 100 12\" width=\"144\" height=\"17\" "
        "role=\"img\" aria-label=\"" +
        Escape(label) +
        "\"><rect class=\"track\" width=\"100\" height=\"12\" rx=\"2\"/><rect class=\"fill\" "
        "width=\"" +
        Number(share * 100, 2) + "\" height=\"12\" rx=\"2\"/></svg><span class=\"share\">" +
        Escape(label) + "</span></td>";
    if (q.discrimination) {
      const double d = *q.discrimination;
      // The mark goes by the unrounded value: 0.196 prints as 0.20 but is still marked weak. The
      // limits 0 and 0.2 must agree with the hint above the table, which explains them to the
      // reader.
      const char* mark = d < 0     ? " class=\"number bad\""
                         : d < 0.2 ? " class=\"number weak\""
                                   : " class=\"number\"";
      // The sign is written separately as a true minus sign, U+2212, so the number itself is
      // printed from its absolute value: -0.3 becomes "−0.30".
      html += std::string("<td") + mark + ">" + (d < 0 ? "\u2212" : "") + Number(std::abs(d), 2) +
              "</td>";
    } else {
      html += "<td class=\"number\" title=\"too few takers to tell\">\u2013</td>";
    }
    // Either part may be absent. With both, the cell reads like "most chose B; 2 not reached"; the
    // semicolon appears only when something precedes it, and with neither the cell stays empty.
    std::string wrong;
    if (q.mostChosen != 0)
      wrong = std::string("most chose ") + q.mostChosen;
    if (q.notReached > 0)
      wrong += (wrong.empty() ? "" : "; ") + std::to_string(q.notReached) + " not reached";
    html += "<td>" + Escape(wrong) + "</td></tr>\n";
  }
  return html + "</tbody>\n</table>\n";
}

// The list is taken by value because it is sorted here, while the report's own store keeps the
// order in which the rows were added.
std::string TakerTable(const TestSummary& test, std::vector<HtmlReport::Taker> takers) {
  // A taker's runs together, in the order of the details; runs of one taker in file order.
  std::stable_sort(
      takers.begin(), takers.end(),
      [](const HtmlReport::Taker& a, const HtmlReport::Taker& b) { return a.details < b.details; });
  // The widest of the labels and of all takers' details sets the column count, so no detail is
  // dropped and all rows have equal length. With two labels and a taker holding three details
  // there are three columns, the last headed "Detail 3", and shorter takers get empty cells.
  std::size_t columns = test.detailLabels.size();
  for (const HtmlReport::Taker& taker : takers)
    columns = std::max(columns, taker.details.size());
  std::string html = "<h3>Takers</h3>\n<table class=\"takers\">\n<thead><tr>";
  for (std::size_t d = 0; d < columns; ++d) {
    std::string label = d < test.detailLabels.size() ? test.detailLabels[d] : "";
    // A missing or empty label and the bare label "name" give way to a generic heading: "Name" for
    // the first column, "Detail 2" for the second and so on.
    if (label.empty() || label == "name")
      label = d == 0 ? "Name" : "Detail " + std::to_string(d + 1);
    html += "<th scope=\"col\">" + Escape(label) + "</th>";
  }
  // Decides on both the Band heading and the Band cells, which must appear together or the columns
  // after them would shift.
  const bool ownBands = !test.bands.empty() && test.bands.front().band.has_value();
  html += "<th scope=\"col\" class=\"number\">Score</th>";
  if (ownBands)
    html += "<th scope=\"col\" class=\"number\">Band</th>";
  html +=
      "<th scope=\"col\" class=\"number\">Right</th><th scope=\"col\">Results file</th></tr>"
      "</thead>\n<tbody>\n";
  for (const HtmlReport::Taker& taker : takers) {
    html += "<tr>";
    for (std::size_t d = 0; d < columns; ++d)
      html += (d == 0 ? "<th scope=\"row\">" : "<td>") +
              Escape(d < taker.details.size() ? taker.details[d] : "") +
              (d == 0 ? "</th>" : "</td>");
    html += "<td class=\"number\">" + std::to_string(taker.percentage) + "%</td>";
    // Each band whose range holds the score adds a cell, so the row lines up with the heading only
    // when the ranges cover 0 to 100 without gaps or overlaps. Add has already clamped the
    // percentage to that span. Reading the number relies on all bands being numbered when the
    // first one is.
    if (ownBands)
      for (const BandSummary& band : test.bands)
        if (taker.percentage >= band.from && taker.percentage <= band.to)
          html += "<td class=\"number\">" + std::to_string(*band.band) + "</td>";
    html += "<td class=\"number\">" + std::to_string(taker.right) + " of " +
            std::to_string(taker.attempted) + "</td><td class=\"file\">" +
            Escape(taker.resultsFile) + "</td></tr>\n";
  }
  return html + "</tbody>\n</table>\n";
}

}  // namespace

// The statistics get the row as it is, while the taker's copy is bounded for display: a percentage
// of 120 is kept as 100, and 5 attempted with 7 incorrect gives 0 right, not -2. The key of file
// name and title must match the one the summaries carry, since the lookups elsewhere use at(),
// which throws for an unknown key.
void HtmlReport::Add(const ResultsRow& row) {
  stats_.Add(row);
  takers_[{row.fileName, row.title}].push_back({row.details, std::clamp(row.percentage, 0, 100),
                                                std::max(row.attempted - row.incorrect, 0),
                                                row.attempted, row.resultsFile, row.line});
}

// Pairs the file name of each test not found with its first added run, which gives a warning a
// results file and line to point at. front() is valid because Add creates a key only together with
// its first taker.
std::vector<std::pair<std::string, HtmlReport::Taker>> HtmlReport::TestsNotFound() const {
  std::vector<std::pair<std::string, Taker>> missing;
  for (const TestSummary& test : stats_.Summaries())
    if (!test.testFound)
      missing.emplace_back(test.fileName, takers_.at({test.fileName, test.title}).front());
  return missing;
}

// Changes nothing in the report, so it can be called again after more rows are added. The files
// are used only for the source line; the content comes from the rows added before.
std::string HtmlReport::Page(const std::vector<std::string>& files) const {
  const std::vector<TestSummary> tests = stats_.Summaries();
  const std::string title =
      tests.size() == 1 ? tests.front().title + " \u2013 class results" : "Class results";
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>" +
      Escape(title) + "</title>\n<style>" + std::string(kStyle) +
      "</style>\n</head>\n<body>\n<header>\n<h1>Class results</h1>\n";
  html += "<p class=\"source\">From " +
          Plural(static_cast<int>(files.size()), "results file", "results files");
  // The names are spelled out for up to 12 files; beyond that only the count is shown, so that the
  // header stays short.
  if (!files.empty() && files.size() <= 12) {
    html += ": ";
    for (std::size_t f = 0; f < files.size(); ++f)
      html += (f == 0 ? "" : ", ") + Escape(files[f]);
  }
  html += ".</p>\n</header>\n<main>\n";
  if (tests.empty())
    html += "<p class=\"note\">The files hold no record of a run.</p>\n";
  if (tests.size() > 1) {
    html += "<nav aria-label=\"Tests\">\n<ul>\n";
    // The anchors count from 1 and must be built just like the section ids below, or the links
    // lead nowhere. A single test gets no list.
    for (std::size_t t = 0; t < tests.size(); ++t)
      html += "<li><a href=\"#test-" + std::to_string(t + 1) + "\">" + Escape(tests[t].title) +
              "</a> (" + Escape(tests[t].fileName) + ")</li>\n";
    html += "</ul>\n</nav>\n";
  }
  for (std::size_t t = 0; t < tests.size(); ++t) {
    const TestSummary& test = tests[t];
    const std::string id = "test-" + std::to_string(t + 1);
    html += "<section class=\"test\" id=\"" + id + "\" aria-labelledby=\"" + id + "-name\">\n";
    html += "<h2 id=\"" + id + "-name\">" + Escape(test.title) + "<span class=\"file\">" +
            Escape(test.fileName) + "</span></h2>\n";
    if (!test.testFound)
      html += "<p class=\"note\">The test file " + Escape(test.fileName) +
              " was not beside the results, so its questions show by number and its scores "
              "in tenths.</p>\n";
    html += "<dl class=\"figures\"><div><dt>Runs</dt><dd>" + std::to_string(test.runs) +
            "</dd></div><div><dt>Takers</dt><dd>" + std::to_string(test.takers) +
            "</dd></div><div><dt>Average score</dt><dd>" + std::to_string(test.average) +
            "%</dd></div></dl>\n";
    html += Histogram(test, id + "-bands");
    html += QuestionTable(test);
    // Found by the same pair of file name and title that Add used, so two tests that share a file
    // name but not a title keep their takers apart.
    html += TakerTable(test, takers_.at({test.fileName, test.title}));
    html += "</section>\n";
  }
  return html + "</main>\n</body>\n</html>\n";
}

// Fills page even when the result is 1, so a failure on some files still leaves a report of the
// rows that were read. The result is 0 only when both listing and reading succeeded.
int ReportOfResultsFiles(const std::vector<std::filesystem::path>& given, std::ostream& err,
                         std::string& page) {
  const ResultsFileList list = ListResultsFiles(given, err);
  HtmlReport report;
  const int status = ReadResultsFiles(list.files, err, [&](const ResultsRow& row) {
    report.Add(row);
    return true;
  });
  // One warning for each test, not for each run, placed at the results file and line of its first
  // run. These warnings do not affect the result.
  for (const auto& [test, first] : report.TestsNotFound())
    err << PrintableText(first.resultsFile) << ":" << first.line
        << ": warning: " << PrintableText(test)
        << " is not beside the results file, so the report shows its questions by number\n";
  // The page names the files found by the listing, which need not be the paths as given. The names
  // are in the host's own bytes, and Page escapes them.
  std::vector<std::string> names;
  for (const std::filesystem::path& file : list.files)
    names.push_back(file.string());
  page = report.Page(names);
  return status == 0 && !list.failed ? 0 : 1;
}

}  // namespace ql
