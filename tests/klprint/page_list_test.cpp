// The --pages list: which pages of a 12-page document each list selects,
// the errors for lists that are wrong, and the note for pages past the end.
#include <gtest/gtest.h>

#include <string>

#include "page_list.h"

namespace {

// Pages 1..12 as a string of '1' (in the list) and '.' (not).
std::string selection(const PageList& list) {
  std::string s;
  // Character p-1 stands for page p, so "1-3,7" gives "111...1....." and a list naming no page
  // below 13 gives twelve dots.
  for (int p = 1; p <= 12; ++p) s += list.contains(p) ? '1' : '.';
  return s;
}

TEST(PageList, SelectsThePagesNamed) {
  struct Case {
    const char* text;
    const char* pages;  // 1..12
    // count_in(12) counts each selected page up to 12 once: "4-6,5-8" gives 5, "11-40" is cut to 2
    // and "13-" to 0.
    int count;          // in a 12-page document
  } cases[] = {
      {"1-3,7", "111...1.....", 4},
      {"5-", "....11111111", 8},
      {"2", ".1..........", 1},
      {"3-3", "..1.........", 1},
      {" 1 - 2 , 12 ", "11.........1", 3},
      {"4-6,5-8", "...11111....", 5},   // overlaps count once
      {"10-,1", "1........111", 4},
      {"11-40", "..........11", 2},
      {"13-", "............", 0},
  };
  for (const Case& c : cases) {
    PageList list;
    std::string error;
    ASSERT_TRUE(PageList::parse(c.text, &list, &error)) << c.text << ": " << error;
    // all() is false after every parse here, even for "13-", which selects none of the twelve
    // pages.
    EXPECT_FALSE(list.all()) << c.text;
    EXPECT_EQ(selection(list), c.pages) << c.text;
    EXPECT_EQ(list.count_in(12), c.count) << c.text;
  }
  // A list that was never parsed stands for every page.
  const PageList every;
  EXPECT_TRUE(every.all());
  EXPECT_EQ(selection(every), "111111111111");
}

TEST(PageList, WrongListsSayWhatIsWrong) {
  struct Case {
    // The message is a fragment the error must contain; "1-2-3" is split at its first dash, so
    // "2-3" is the part named as not a page number.
    const char* text;
    const char* message;
  } cases[] = {
      {"", "the page list is empty"},
      {"  ", "the page list is empty"},
      {"1,,3", "empty item"},
      {"1,", "empty item"},
      {"0", "pages count from 1"},
      {"0-3", "pages count from 1"},
      {"5-3", "page range \"5-3\" runs backwards"},
      {"-3", "needs a page number on each side"},
      {"a", "\"a\" in \"a\" is not a page number"},
      {"1-b", "\"b\" in \"1-b\" is not a page number"},
      {"1-2-3", "\"2-3\" in \"1-2-3\" is not a page number"},
      {"+4", "is not a page number"},
      {"99999999999", "page number 99999999999 is too large"},
  };
  for (const Case& c : cases) {
    PageList list;
    std::string error;
    EXPECT_FALSE(PageList::parse(c.text, &list, &error)) << '"' << c.text << '"';
    EXPECT_NE(error.find(c.message), std::string::npos) << '"' << c.text << "\": " << error;
    // The list starts as the all-pages default, so all() still being true shows that a failed
    // parse wrote nothing into it.
    EXPECT_TRUE(list.all()) << "a failed parse leaves the list as it was";
  }
}

TEST(PageList, NotesThePagesPastTheEnd) {
  struct Case {
    const char* text;
    int pages;
    // Pages past the end are named item by item in list order. An open range keeps its dash
    // ("20-"). A range cut by the end starts at the first missing page: "8-12" with 10 pages gives
    // "11-12". The note is empty when every named page exists, and "page" or "pages" follows each
    // count.
    const char* note;
  } cases[] = {
      {"1-3,7", 10, ""},
      {"2-", 3, ""},  // an open range ends with the document
      {"5-", 3, "pages 5- are beyond the document's 3 pages and are left out"},
      {"12", 10, "page 12 is beyond the document's 10 pages and is left out"},
      {"8-12,15,20-", 10, "pages 11-12, 15, 20- are beyond the document's 10 pages and are left out"},
      {"2", 1, "page 2 is beyond the document's 1 page and is left out"},
      {"11-11", 10, "page 11 is beyond the document's 10 pages and is left out"},
  };
  for (const Case& c : cases) {
    PageList list;
    std::string error;
    ASSERT_TRUE(PageList::parse(c.text, &list, &error)) << error;
    EXPECT_EQ(list.beyond_note(c.pages), c.note) << c.text;
  }
}

}  // namespace
