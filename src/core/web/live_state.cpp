/*
 * Formats the live results in two forms: the JSON state sent by /api/state and the event stream,
 * and the self-contained phone page served at "/". ProtocolRowsJson writes the snapshot's protocol
 * and class tables as a JSON fragment. RaceStateJson wraps that fragment with the title and the
 * lanes' current times. LivePageHtml renders the same data as HTML and embeds that state plus a
 * script that keeps the page live. The HTML and the script must agree on element ids and on the
 * columns they pick, because the script replaces those elements in place on every state it
 * receives.
 */
#include "web/live_state.h"

#include "protocol/escaped_text.h"
#include "protocol/run_time_text.h"
#include "results/class_ranking.h"

namespace bz {
namespace {

// Each cell goes through JsonString, so the result is a JSON array of strings; an empty vector
// gives [].
void AppendJsonArray(std::string& out, const std::vector<std::string>& cells) {
  out += '[';
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) out += ',';
    out += JsonString(cells[i]);
  }
  out += ']';
}

// The columns the phone page shows, narrow enough for 360 pixels: place, number, names, time.
constexpr size_t kRankColumn = 8;
// The script's render picks the same positions by literal index: 8, 0 and 7 from head and rows,
// with 1 and 2 joined for the name. Changing a column here needs the same change in the script.
constexpr size_t kNumberColumn = 0;
constexpr size_t kFamilyColumn = 1;
constexpr size_t kFirstColumn = 2;
constexpr size_t kTimeColumn = 7;

// Out-of-range columns read as empty, so short or empty rows show blank cells instead of failing.
std::string Cell(const std::vector<std::string>& row, size_t column) {
  return column < row.size() ? row[column] : std::string();
}

// The page's script: it follows /api/events (or, where that fails, polls /api/state) and runs
// the clocks ten times a second from the elapsed time of the last state, never from the phone's
// own date, so a phone with a wrong clock still shows the right time.
constexpr std::string_view kPageScript = R"JS(
(function () {
  var base = [null, null];
  function timeText(ms) {
    if (ms < 0) ms = 0;
    var c = Math.floor(ms / 10);
    function two(n) { return (n < 10 ? '0' : '') + n; }
    var t = two(Math.floor(c / 360000) % 100) + ':' + two(Math.floor(c / 6000) % 60) + '.' +
            two(Math.floor(c / 100) % 60) + ',' + two(c % 100);
    var cut = 0;
    while (cut < 7 && !(t[cut] >= '1' && t[cut] <= '9')) cut++;
    return t.substring(cut);
  }
  function setText(id, text) { document.getElementById(id).textContent = text; }
  function cell(row, i) { return i < row.length ? row[i] : ''; }
  var last = null;
  var chosen = '';
  var select = document.getElementById('klasse');
  select.addEventListener('change', function () {
    chosen = select.value;
    if (last) render(last);
  });
  function addRow(body, texts) {
    var tr = document.createElement('tr');
    texts.forEach(function (text) {
      var td = document.createElement('td');
      td.textContent = text;
      tr.appendChild(td);
    });
    body.appendChild(tr);
  }
  function setHead(texts) {
    var head = document.createElement('thead');
    head.id = 'head';
    var tr = document.createElement('tr');
    texts.forEach(function (text) {
      var th = document.createElement('th');
      th.textContent = text;
      tr.appendChild(th);
    });
    head.appendChild(tr);
    var old = document.getElementById('head');
    old.parentNode.replaceChild(head, old);
  }
  // The results by class: the choice offers every class; the chosen one (or all) is shown.
  function renderClasses(s, body) {
    var names = s.classes.map(function (c) { return c.name; });
    var offered = [];
    for (var i = 1; i < select.options.length; i++) offered.push(select.options[i].value);
    if (offered.join('\n') !== names.join('\n')) {
      while (select.options.length > 1) select.remove(1);
      names.forEach(function (name) {
        var option = document.createElement('option');
        option.value = name;
        option.textContent = name;
        select.appendChild(option);
      });
    }
    if (names.indexOf(chosen) < 0) chosen = '';
    select.value = chosen;
    setHead(['Platz', 'Nr.', 'Name', 'Gesamt', 'Rückstand']);
    s.classes.forEach(function (c) {
      if (chosen !== '' && c.name !== chosen) return;
      var tr = document.createElement('tr');
      tr.className = 'klasse';
      var td = document.createElement('td');
      td.colSpan = 5;
      td.textContent = c.heading;
      tr.appendChild(td);
      body.appendChild(tr);
      var n = c.head.length;
      c.rows.forEach(function (row) {
        addRow(body, [cell(row, 0), cell(row, 1), (cell(row, 2) + ' ' + cell(row, 3)).trim(),
                      cell(row, n - 2), cell(row, n - 1)]);
      });
    });
  }
  function render(s) {
    last = s;
    setText('title', s.title);
    document.title = s.title;
    s.lanes.forEach(function (lane, i) {
      var n = i + 1;
      setText('nr' + n, lane.startNumber);
      setText('state' + n, lane.running ? 'läuft' : (lane.finished ? 'im Ziel' : 'bereit'));
      document.getElementById('lane' + n).className =
          'lane ' + (lane.running ? 'running' : (lane.finished ? 'finished' : 'ready'));
      base[i] = lane.running ? { at: performance.now(), ms: lane.elapsedMs } : null;
      setText('time' + n, lane.timeText);
    });
    var body = document.createElement('tbody');
    body.id = 'rows';
    var runs = 0;
    var byClass = !!(s.classes && s.classes.length);
    document.getElementById('choice').style.display = byClass ? '' : 'none';
    document.getElementById('head').parentNode.className = byClass ? 'classes' : '';
    if (byClass) renderClasses(s, body);
    else setHead([cell(s.head, 8), cell(s.head, 0), cell(s.head, 1), cell(s.head, 7)]);
    s.rows.forEach(function (row) {
      if (cell(row, 0) === '') return;
      runs++;
      if (!byClass) addRow(body, [cell(row, 8), cell(row, 0),
                                  (cell(row, 1) + ' ' + cell(row, 2)).trim(), cell(row, 7)]);
    });
    var old = document.getElementById('rows');
    old.parentNode.replaceChild(body, old);
    setText('count', runs);
  }
  setInterval(function () {
    base.forEach(function (b, i) {
      if (b) setText('time' + (i + 1), timeText(b.ms + performance.now() - b.at));
    });
  }, 100);
  function poll() {
    fetch('/api/state', { cache: 'no-store' })
        .then(function (r) { return r.json(); })
        .then(render)
        .catch(function () {})
        .then(function () { setTimeout(poll, 2000); });
  }
  if (window.EventSource) {
    var events = new EventSource('/api/events');
    events.addEventListener('state', function (e) { render(JSON.parse(e.data)); });
    events.onopen = function () { setText('link', 'live'); };
    events.onerror = function () { setText('link', 'Verbindung unterbrochen …'); };
  } else {
    poll();
  }
  var first = document.getElementById('state-json');
  render(JSON.parse(first.textContent));
})();
)JS";

// Lane borders follow the running, finished and ready classes that both LivePageHtml and the
// script set. table.classes right-aligns the fourth column, the total, which only the class view
// has.
constexpr std::string_view kPageStyle = R"CSS(
body { font-family: sans-serif; margin: 0; padding: 8px; background: #fff; color: #000; }
h1 { font-size: 1.3em; margin: 4px 0 8px; text-align: center; }
.lanes { display: flex; gap: 6px; }
.lane { flex: 1; border: 2px solid #808080; border-radius: 6px; padding: 6px; text-align: center; }
.lane.running { border-color: #009900; }
.lane.finished { border-color: #91B5FF; }
.label { font-size: 0.8em; color: #444; }
.time { font-family: monospace; font-size: 1.9em; font-weight: bold; margin: 4px 0; }
.nr { font-size: 1.1em; font-weight: bold; }
table { border-collapse: collapse; width: 100%; margin-top: 10px; font-size: 0.95em; }
th { background: #91B5FF; text-align: left; }
th, td { border: 1px solid #808080; padding: 3px 4px; }
td:first-child, td:nth-child(2), td:last-child { text-align: right; white-space: nowrap; }
table.classes td:nth-child(4) { text-align: right; white-space: nowrap; }
tr.klasse td { background: #DDE8FF; font-weight: bold; text-align: left; }
#choice { margin-top: 10px; }
#choice select { font-size: 1em; max-width: 100%; }
.foot { font-size: 0.75em; color: #666; margin-top: 6px; }
)CSS";

// Both pointers must be set; the functions below dereference class_race and class_results only
// after this check.
bool HasClasses(const RaceSnapshot& snapshot) {
  return snapshot.class_race && snapshot.class_results;
}

// The classes with racers, in the table's order.
std::vector<const ClassStanding*> ShownClasses(const RaceSnapshot& snapshot) {
  // The pointers point into snapshot.class_results, so they stay valid only while that snapshot is
  // held. Classes without entries are left out of the JSON, the choice and the table alike.
  std::vector<const ClassStanding*> shown;
  if (!HasClasses(snapshot)) return shown;
  for (const ClassStanding& standing : snapshot.class_results->classes) {
    if (!standing.entries.empty()) shown.push_back(&standing);
  }
  return shown;
}

// The cells the phone page shows of a class's line: place, number, name, total (or the reason for
// not being placed) and the time behind.
std::vector<std::string> PhoneCells(const std::vector<std::string>& cells) {
  // Family and first name are joined with one space only when both exist. Example: cells
  // {"1","7","Muster","Anna","x","1:02,30","0,50"} give {"1","7","Muster Anna","1:02,30","0,50"}.
  // The script's renderClasses takes the last two cells by the head's length instead of the row's,
  // which gives the same cells while rows are as long as the head.
  std::string name = Cell(cells, 2);
  const std::string first = Cell(cells, 3);
  if (!first.empty()) name += (name.empty() ? "" : " ") + first;
  // The guards keep short rows in range: a one-cell row gives an empty total and that cell as the
  // time behind.
  const size_t n = cells.size();
  return {Cell(cells, 0), Cell(cells, 1), name, n >= 2 ? cells[n - 2] : std::string(),
          n >= 1 ? cells[n - 1] : std::string()};
}

// Every cell text goes through HtmlText before it enters the markup.
void AppendRowCells(std::string& out, const std::vector<std::string>& cells) {
  out += "<tr>";
  for (const std::string& text : cells) out += "<td>" + HtmlText(text) + "</td>";
  out += "</tr>\n";
}

}  // namespace

// Writes no enclosing braces and no leading comma, because RaceStateJson splices the fragment
// directly after the lanes array. Row 0 becomes head and the remaining rows become rows; an empty
// protocol gives "head":[],"rows":[]. Rows without a start number are kept here, and the script
// skips them.
std::string ProtocolRowsJson(const RaceSnapshot& snapshot) {
  std::string out = "\"head\":";
  static const std::vector<std::string> kNoHead;
  AppendJsonArray(out, snapshot.rows.empty() ? kNoHead : snapshot.rows.front());
  out += ",\"rows\":[";
  for (size_t r = 1; r < snapshot.rows.size(); ++r) {
    if (r > 1) out += ',';
    AppendJsonArray(out, snapshot.rows[r]);
  }
  out += ']';
  if (HasClasses(snapshot)) {
    const RaceResults& race = *snapshot.class_race;
    // One head list serves every class, so all class rows are read under the same columns.
    const std::vector<std::string> head = ClassTableHeads(race);
    out += ",\"classes\":[";
    bool first_class = true;
    for (const ClassStanding* standing : ShownClasses(snapshot)) {
      if (!first_class) out += ',';
      first_class = false;
      out += "{\"name\":" + JsonString(standing->name) +
             ",\"heading\":" + JsonString(ClassHeadingText(*standing)) + ",\"head\":";
      AppendJsonArray(out, head);
      out += ",\"rows\":[";
      for (size_t e = 0; e < standing->entries.size(); ++e) {
        if (e > 0) out += ',';
        AppendJsonArray(out, ClassEntryTexts(race, standing->entries[e]));
      }
      out += "]}";
    }
    out += ']';
  }
  return out;
}

std::string RaceStateJson(const RaceSnapshot& snapshot, uint32_t now_tick,
                          const std::string& rows_json) {
  // Lanes are numbered from 1 in the JSON while the array is indexed from 0.
  std::string out = "{\"version\":" + std::to_string(snapshot.version) +
                    ",\"title\":" + JsonString(snapshot.title) + ",\"lanes\":[";
  for (size_t i = 0; i < snapshot.lanes.size(); ++i) {
    const LaneSnapshot& lane = snapshot.lanes[i];
    // elapsedMs and timeText come from the same value, so a client that runs its clock on from
    // elapsedMs starts at the shown text.
    const int32_t elapsed = LaneElapsedMs(lane, now_tick);
    if (i > 0) out += ',';
    out += "{\"lane\":" + std::to_string(i + 1) +
           ",\"startNumber\":" + JsonString(lane.start_number) +
           ",\"running\":" + (lane.running ? "true" : "false") +
           ",\"finished\":" + (lane.finished ? "true" : "false") +
           ",\"elapsedMs\":" + std::to_string(elapsed) +
           ",\"timeText\":" + JsonString(RunTimeText(elapsed)) + '}';
  }
  // The "]," closes the lanes array and supplies the comma that rows_json lacks, since rows_json
  // starts directly with "head".
  out += "],";
  out += rows_json;
  out += '}';
  return out;
}

// The page is complete without the script, with lanes, heads and rows all in the HTML. The script
// later replaces #head and #rows wholesale and rewrites the lane texts, so the ids written here
// must keep their names.
std::string LivePageHtml(const RaceSnapshot& snapshot, uint32_t now_tick) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  out += HtmlText(snapshot.title);
  out += "</title>\n<style>";
  out += kPageStyle;
  out += "</style>\n</head>\n<body>\n<h1 id=\"title\">";
  out += HtmlText(snapshot.title);
  out += "</h1>\n<div class=\"lanes\">\n";
  for (size_t i = 0; i < snapshot.lanes.size(); ++i) {
    const LaneSnapshot& lane = snapshot.lanes[i];
    const std::string n = std::to_string(i + 1);
    // Uses the same German state texts and lane classes as the script's render, so the page keeps
    // its look when the first state is applied.
    const char* state = lane.running ? "läuft" : (lane.finished ? "im Ziel" : "bereit");
    const char* look = lane.running ? "running" : (lane.finished ? "finished" : "ready");
    out += "<div class=\"lane " + std::string(look) + "\" id=\"lane" + n +
           "\"><div class=\"label\">Bahn " + n + " – <span id=\"state" + n + "\">" + state +
           "</span></div><div class=\"time\" id=\"time" + n + "\">" +
           HtmlText(RunTimeText(LaneElapsedMs(lane, now_tick))) +
           "</div><div class=\"label\">Start-Nr. <span class=\"nr\" id=\"nr" + n + "\">" +
           HtmlText(lane.start_number) + "</span></div></div>\n";
  }
  out += "</div>\n";
  // With classes: the choice of class (filled by the script), and all classes until one is chosen.
  const std::vector<const ClassStanding*> classes = ShownClasses(snapshot);
  // by_class follows HasClasses, not whether any class has entries. A race whose classes are all
  // empty still shows the choice with only "Alle Klassen" and a table body without rows.
  const bool by_class = HasClasses(snapshot);
  out += std::string("<div id=\"choice\"") + (by_class ? "" : " style=\"display:none\"") +
         "><label>Klasse: <select id=\"klasse\"><option value=\"\">Alle Klassen</option>";
  for (const ClassStanding* standing : classes) {
    out += "<option value=\"" + HtmlText(standing->name) + "\">" + HtmlText(standing->name) +
           "</option>";
  }
  out += std::string("</select></label></div>\n<table") + (by_class ? " class=\"classes\"" : "") +
         ">\n<thead id=\"head\"><tr>";
  const std::vector<std::string> head =
      snapshot.rows.empty() ? std::vector<std::string>() : snapshot.rows.front();
  // In class mode the heads are fixed texts; otherwise they are the protocol's own heads at the
  // picked columns.
  const std::vector<std::string> shown_head =
      by_class ? std::vector<std::string>{"Platz", "Nr.", "Name", "Gesamt", "Rückstand"}
               : std::vector<std::string>{Cell(head, kRankColumn), Cell(head, kNumberColumn),
                                          Cell(head, kFamilyColumn), Cell(head, kTimeColumn)};
  for (const std::string& text : shown_head) out += "<th>" + HtmlText(text) + "</th>";
  out += "</tr></thead>\n<tbody id=\"rows\">\n";
  for (const ClassStanding* standing : classes) {
    out += "<tr class=\"klasse\"><td colspan=\"5\">" + HtmlText(ClassHeadingText(*standing)) +
           "</td></tr>\n";
    for (const ClassEntry& entry : standing->entries) {
      AppendRowCells(out, PhoneCells(ClassEntryTexts(*snapshot.class_race, entry)));
    }
  }
  // runs counts numbered rows in both modes, so the footer shows the number of runs even when the
  // class view leaves the protocol rows out.
  size_t runs = 0;
  for (size_t r = 1; r < snapshot.rows.size(); ++r) {
    const std::vector<std::string>& row = snapshot.rows[r];
    // The grid keeps a row without a start number for the next entry; phones are not shown it.
    if (Cell(row, kNumberColumn).empty()) continue;
    ++runs;
    if (by_class) continue;
    std::string name = Cell(row, kFamilyColumn);
    const std::string first = Cell(row, kFirstColumn);
    if (!first.empty()) name += (name.empty() ? "" : " ") + first;
    out += "<tr><td>" + HtmlText(Cell(row, kRankColumn)) + "</td><td>" +
           HtmlText(Cell(row, kNumberColumn)) + "</td><td>" + HtmlText(name) + "</td><td>" +
           HtmlText(Cell(row, kTimeColumn)) + "</td></tr>\n";
  }
  out += "</tbody>\n</table>\n<div class=\"foot\"><span id=\"count\">" + std::to_string(runs) +
         "</span> Läufe · <span id=\"link\">…</span></div>\n";
  // The state the page starts from; JsonString escapes '<', so it cannot end the element.
  out += "<script type=\"application/json\" id=\"state-json\">";
  // The rows JSON is formed afresh here because this function takes only the snapshot. The page
  // thus starts from the same state shape that the events deliver.
  out += RaceStateJson(snapshot, now_tick, ProtocolRowsJson(snapshot));
  out += "</script>\n<script>";
  // The script comes last, after every element it looks up by id, and its first render reads the
  // state-json element above.
  out += kPageScript;
  out += "</script>\n</body>\n</html>\n";
  return out;
}

}  // namespace bz
