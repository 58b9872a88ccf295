// Where the 640 x 480 picture goes in windows of every shape.
#include <gtest/gtest.h>

#include "platform/sdl/sdl_present.h"

namespace {

TEST(PictureLayout, TheCentredPictureFillsTheWindowAtTheLargestWholeFactor) {
  struct Case {
    int w, h;
    int factor;
    SDL_Rect rect;
  };
  const Case cases[] = {
      {640, 480, 1, {0, 0, 640, 480}},       // the picture itself
      {1280, 960, 2, {0, 0, 1280, 960}},     // a whole multiple
      {3840, 2160, 4, {480, 0, 2880, 2160}}, // a wide screen: bars left and right
      {1024, 768, 1, {0, 0, 1024, 768}},     // 4:3 between factors 1 and 2
      {800, 1000, 1, {0, 200, 800, 600}},    // a tall window: bars above and below
      {1921, 1081, 2, {240, 0, 1441, 1081}}, // odd sizes, rounded to 4:3
      {1300, 970, 2, {3, 0, 1293, 970}},     // just over factor 2
  };
  for (const Case &c : cases) {
    PictureLayout l = LayOutPicture(c.w, c.h);
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    EXPECT_EQ(l.factor, c.factor);
    EXPECT_EQ(l.rect.x, c.rect.x);
    EXPECT_EQ(l.rect.y, c.rect.y);
    EXPECT_EQ(l.rect.w, c.rect.w);
    EXPECT_EQ(l.rect.h, c.rect.h);
  }
}

} // namespace
