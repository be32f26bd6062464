/*
 * Tests where a component target gets its bitmap: its own, one the caller attaches and does not
 * own, an attached view's, or a wrapper round a platform bitmap. Attaching a view registers the
 * target with that view. The target then follows the view's bitmap replacements. Destroying the
 * view detaches the target and returns it to an own bitmap. The constructor flag decides whether
 * the target makes an own bitmap when no other source supplies one.
 */
#include "image/component_target.h"

#include <gtest/gtest.h>

#include "support/fake_view.h"

namespace ox {
namespace {

TEST(ComponentTarget, StartsWithAnOwnBitmapAndTakesTheCallers) {
  TOXComponentTarget t(true);
  ASSERT_NE(t.Bitmap(), nullptr);
  EXPECT_TRUE(t.OwnsBitmap());
  TOXBitmap mine(2, 2, ox8g);
  t.AttachBitmap(&mine);
  EXPECT_EQ(t.Bitmap(), &mine);
  EXPECT_FALSE(t.OwnsBitmap());
  t.AttachBitmap(nullptr);
  EXPECT_TRUE(t.OwnsBitmap()) << "without a view, null gives a fresh own bitmap";
}

TEST(ComponentTarget, FollowsTheViewUntilItGoesAway) {
  auto view = std::make_unique<oxtest::FakeView>();
  TOXComponentTarget t(true);
  t.AttachView(view.get());
  EXPECT_EQ(t.Bitmap(), view->bitmap.get());
  EXPECT_EQ(view->clients.size(), 1u);
  TOXBitmap other(1, 1, ox8g);
  t.AttachBitmap(nullptr);  // ignored while a view is attached
  EXPECT_EQ(t.View(), view.get());
  // The view swaps its bitmap here, and the target must report the new pointer, not the one it saw
  // when attaching.
  view->ReplaceBitmap();
  EXPECT_EQ(t.Bitmap(), view->bitmap.get());
  view.reset();
  EXPECT_EQ(t.View(), nullptr);
  EXPECT_TRUE(t.OwnsBitmap());
}

TEST(ComponentTarget, ViewWithoutAnyBitmapGivesOwnOrNone) {
  oxtest::FakeView view;
  view.bitmap.reset();
  TOXComponentTarget own(true), none(false);
  own.AttachView(&view);
  none.AttachView(&view);
  EXPECT_NE(own.Bitmap(), nullptr);
  EXPECT_EQ(none.Bitmap(), nullptr);
  own.AttachView(nullptr);
  EXPECT_TRUE(view.listeners.size() == 1u) << "only the second target still listens";
}

TEST(ComponentTarget, WrapsAPlatformBitmapAndSeesItsChanges) {
  TOXDib dib;
  ASSERT_TRUE(dib.Create(4, 3, 24));
  TOXComponentTarget t(true);
  t.AttachPlatformBitmap(&dib);
  EXPECT_EQ(t.PlatformBitmap(), &dib);
  EXPECT_EQ(t.Bitmap()->Width(), 4);
  ASSERT_TRUE(dib.Resize(6, 3));
  // The test calls Rewrap after the platform bitmap is resized and only then expects the new width
  // 6.
  t.Rewrap();
  EXPECT_EQ(t.Bitmap()->Width(), 6);
}

}  // namespace
}  // namespace ox
