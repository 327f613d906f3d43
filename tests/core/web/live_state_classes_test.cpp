/*
 * Checks that class results attached to a snapshot show up in the state JSON, on the phone page
 * and in the responder's answer. SetUp fills a snapshot with a head row and four racers' rows and
 * defines three classes by year range and a column's value. Rank collects race results from those
 * rows, ranks them by class and stores both the ranking and the race in the snapshot. Without Rank
 * the snapshot has no class results, and the outputs must look as they do for a plain protocol.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "results/class_ranking.h"
#include "results/race_results.h"
#include "web/live_responder.h"
#include "web/live_state.h"

namespace bz {
namespace {

// A snapshot as the program takes it after a run, with the results by class beside the protocol.
class LiveStateClassesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    snapshot_.title = "Vereinsrennen";
    // Maier's cells carry tag and quote characters to test escaping. Moser has the time "-" and no
    // place.
    snapshot_.rows = {
        {"Nr.", "Name", "Vorname", "Jahrgang", "Verein", "Geschlecht", "km/h", "Zeit", "Platz"},
        {"5", "Huber", "Anna", "2016", "SC Berg", "w", "", "45,67", "2"},
        {"7", "Maier <b>", "Eva \"E\"", "2017", "SC Tal", "w", "", "44,44", "1"},
        {"9", "Moser", "Lena", "2016", "SC Berg", "w", "", "-", ""},
        {"3", "Gruber", "Max", "1980", "SC Tal", "m", "", "50,00", "3"},
    };
    // Each class has a name, a first and last year, a column and the value it must hold; nullopt
    // leaves the first year open. No row's year lies in 1900–1901.
    classes_ = {{"U10 weiblich", 2015, 2018, "Geschlecht", "w"},
                {"Herren & Co", std::nullopt, 2014, "Geschlecht", "m"},
                {"Leer", 1900, 1901, "", ""}};
  }

  void Rank() {
    auto race = std::make_shared<RaceResults>(CollectRaceResults(snapshot_.rows, {}));
    // The ranking and the race it was ranked from are both kept in the snapshot.
    snapshot_.class_results = std::make_shared<ClassResults>(RankByClass(*race, classes_));
    snapshot_.class_race = race;
  }

  RaceSnapshot snapshot_;
  ClassTable classes_;
};

TEST_F(LiveStateClassesTest, TheStateCarriesEachClassWithRacersUnderTheResultHeads) {
  // Without class results the JSON has no "classes" key at all.
  const std::string without = ProtocolRowsJson(snapshot_);
  EXPECT_EQ(without.find("\"classes\""), std::string::npos) << without;

  Rank();
  const std::string json = ProtocolRowsJson(snapshot_);
  // The protocol stays as it was, the classes follow it.
  EXPECT_EQ(json.substr(0, without.size()), without);
  // U10 weiblich takes the three "w" rows born 2016–2017. Maier ranks first with 44,44 and Huber
  // second with 45,67, behind by 45,67 − 44,44 = "+1,23". Moser's "-" leaves her without a place
  // and gives the total "Unfall", yet she counts in "3 Teilnehmer".
  EXPECT_NE(json.find(",\"classes\":[{\"name\":\"U10 weiblich\",\"heading\":\"U10 weiblich (3 "
                      "Teilnehmer)\",\"head\":[\"Platz\",\"Nr.\",\"Name\",\"Vorname\","
                      "\"Jahrgang\",\"Verein\",\"Geschlecht\",\"1. Lauf\",\"Gesamt\","
                      "\"Rückstand\"],\"rows\":[[\"1\",\"7\",\"Maier \\u003cb\\u003e\","
                      "\"Eva \\\"E\\\"\",\"2017\",\"SC Tal\",\"w\",\"44,44\",\"44,44\",\"\"],"
                      "[\"2\",\"5\",\"Huber\",\"Anna\",\"2016\",\"SC Berg\",\"w\",\"45,67\","
                      "\"45,67\",\"+1,23\"],[\"\",\"9\",\"Moser\",\"Lena\",\"2016\",\"SC Berg\","
                      "\"w\",\"-\",\"Unfall\",\"\"]]}"),
            std::string::npos)
      << json;
  // Herren & Co has an open first year and ends at 2014, so it takes the "m" row of 1980. The
  // ampersand in its name is escaped.
  EXPECT_NE(json.find("{\"name\":\"Herren \\u0026 Co\""), std::string::npos) << json;
  // A class without racers is left out, as in the results window.
  EXPECT_EQ(json.find("Leer"), std::string::npos) << json;
  // The classes array closes the rows JSON.
  EXPECT_EQ(json.back(), ']');

  // RaceStateJson embeds the rows JSON unchanged inside its object.
  const std::string state = RaceStateJson(snapshot_, 0, json);
  EXPECT_NE(state.find(json), std::string::npos);
  EXPECT_EQ(state.back(), '}');
}

TEST_F(LiveStateClassesTest, ThePhonePageListsTheClassesWithAChoiceOfClass) {
  // Before Rank the class choice is hidden, and protocol rows are listed as place, number, names
  // and time.
  std::string page = LivePageHtml(snapshot_, 0);
  // Without classes the choice is hidden and the protocol is listed.
  EXPECT_NE(page.find("<div id=\"choice\" style=\"display:none\">"), std::string::npos);
  EXPECT_NE(page.find("<tr><td>2</td><td>5</td><td>Huber Anna</td><td>45,67</td></tr>"),
            std::string::npos)
      << page;

  Rank();
  page = LivePageHtml(snapshot_, 0);
  // The select offers "Alle Klassen" with an empty value first, then each class with racers in
  // table order, with names escaped in both value and text.
  EXPECT_NE(page.find("<div id=\"choice\"><label>Klasse: <select id=\"klasse\"><option "
                      "value=\"\">Alle Klassen</option><option value=\"U10 weiblich\">U10 "
                      "weiblich</option><option value=\"Herren &amp; Co\">Herren &amp; "
                      "Co</option></select></label></div>"),
            std::string::npos)
      << page;
  // With classes the table has five heads: place, number, name, total and gap.
  EXPECT_NE(page.find("<thead id=\"head\"><tr><th>Platz</th><th>Nr.</th><th>Name</th>"
                      "<th>Gesamt</th><th>Rückstand</th></tr></thead>"),
            std::string::npos);
  // Each class opens with a row spanning all five columns that holds its heading. Its racers
  // follow, one row per line, with escaped names and an empty gap cell for the leader.
  EXPECT_NE(page.find("<tr class=\"klasse\"><td colspan=\"5\">U10 weiblich (3 Teilnehmer)</td>"
                      "</tr>\n<tr><td>1</td><td>7</td><td>Maier &lt;b&gt; Eva &quot;E&quot;</td>"
                      "<td>44,44</td><td></td></tr>\n<tr><td>2</td><td>5</td><td>Huber Anna</td>"
                      "<td>45,67</td><td>+1,23</td></tr>\n<tr><td></td><td>9</td><td>Moser "
                      "Lena</td><td>Unfall</td><td></td></tr>\n"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<tr class=\"klasse\"><td colspan=\"5\">Herren &amp; Co (1 Teilnehmer)"),
            std::string::npos);
  // The protocol's own lines are not listed beside the classes; the runs are still counted.
  EXPECT_EQ(page.find("<td>Huber Anna</td><td>45,67</td></tr>"), std::string::npos);
  EXPECT_NE(page.find("<span id=\"count\">4</span> Läufe"), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
}

TEST_F(LiveStateClassesTest, TheResponderServesTheClassesOfItsSnapshot) {
  Rank();
  LiveResponder responder;
  // The responder gets its own copy of the ranked snapshot and answers at now 0.
  responder.SetSnapshot(std::make_shared<RaceSnapshot>(snapshot_));
  HttpRequest request;
  request.method = "GET";
  request.target = "/api/state";
  const HttpResponse response = responder.Respond(request, 0);
  EXPECT_NE(response.bytes.find("\"classes\":[{\"name\":\"U10 weiblich\""), std::string::npos);
}

}  // namespace
}  // namespace bz
