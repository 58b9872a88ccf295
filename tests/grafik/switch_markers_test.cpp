// The on/off marker at the end of a switch's text, which menus show as a check box.
#include "grafik/field_labels.h"

#include <gtest/gtest.h>

namespace {

TEST(TakeMarker, CutsTheMarkerWithItsCell) {
  struct Case {
    std::string text, rest, marker;
  } cases[] = {
      {"Grid" + OnMarker, "Grid", OnMarker},
      {"Grid" + OffMarker, "Grid", OffMarker},
      {"Grid" + OffMarker + "123456|tail", "Grid|tail", OffMarker}, // the cell is 10 long
      {"Grid", "Grid", ""},
      // An operator's text with the letters of a marker keeps them; the last one is the mark.
      {"valve on? ok" + OffMarker, "valve on? ok", OffMarker},
      {"valve of? ok" + OnMarker, "valve of? ok", OnMarker},
      {"", "", ""},
  };
  for (const Case &c : cases) {
    std::string text = c.text;
    EXPECT_EQ(TakeMarker(text), c.marker) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

TEST(TakeMarker, UndoesStroka) {
  for (bool flag : {true, false}) {
    std::string text = Stroka("Line", flag);
    EXPECT_EQ(TakeMarker(text), flag ? OnMarker : OffMarker) << flag;
    EXPECT_EQ(text, "Line") << flag;
  }
}

} // namespace
