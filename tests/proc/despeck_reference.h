// The despeck worker written the straightforward way, as the behaviour is
// defined: for every noise pixel of the work rectangle, in scan order, walk
// its group depth first (neighbours in a fixed order, stopping after
// PixelsCount + 1 pixels), recolour the group when the walk holds at most
// PixelsCount pixels, and clear the visited marks. The recursion is replaced
// by an explicit stack that visits the pixels in the same order, so that any
// PixelsCount can be tested. It is slow on purpose: the fast worker is
// checked against it.
//
// One mend over the plain definition: pixels outside the bitmap (a negative
// x1 or y1) are not seeds; the rows above the bitmap are still reported.
//
// Image: Width(), Height(), Get(x, y) -> bool (true = white), Set(x, y, bool).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace oxtest {

template <class Image>
void ReferenceDespeck(Image& image, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t NoiseColor,
                      int32_t PixelsCount, bool CheckDiagonals, const std::function<void(int)>& progress) {
  if (PixelsCount == 0) return;
  const int64_t w = image.Width();
  const int64_t h = image.Height();
  const bool noise = NoiseColor != 0;
  const int64_t lastCol = std::min<int64_t>(x2, w) - 1;
  const int64_t lastRow = std::min<int64_t>(y2, h) - 1;
  const double step = 100.0 / (double(lastRow - y1) + 0.5);

  struct Point {
    int64_t x, y;
  };
  struct Frame {
    int64_t x, y;
    int next;  // next neighbour to look at
  };
  // Neighbours in the order the walk looks at them.
  static constexpr int kDx[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
  static constexpr int kDy[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
  static constexpr bool kDiagonal[8] = {true, false, true, false, true, false, true, false};

  std::vector<uint8_t> visited(size_t(w * h), 0);  // [x][y]
  std::vector<Point> group;
  std::vector<Frame> stack;
  int64_t n = 0;

  // Entry of one recursive call of the walk; true when it went on to look at
  // the neighbours of (x, y).
  auto enter = [&](int64_t x, int64_t y) {
    if (n > PixelsCount) return false;
    group.push_back(Point{x, y});
    ++n;
    visited[size_t(x * h + y)] = 1;
    stack.push_back(Frame{x, y, 0});
    return true;
  };

  for (int64_t y = y1; y <= lastRow; ++y) {
    for (int64_t x = std::max<int64_t>(x1, 0); y >= 0 && x <= lastCol; ++x) {
      if (image.Get(int32_t(x), int32_t(y)) != noise) continue;
      n = 0;
      group.clear();
      enter(x, y);
      while (!stack.empty()) {
        bool descended = false;
        while (!descended && stack.back().next < 8) {
          const Frame f = stack.back();
          const int dir = stack.back().next++;
          if (kDiagonal[dir] && !CheckDiagonals) continue;
          const int64_t nx = f.x + kDx[dir];
          const int64_t ny = f.y + kDy[dir];
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          if (visited[size_t(nx * h + ny)] != 0) continue;
          if (image.Get(int32_t(nx), int32_t(ny)) != noise) continue;
          descended = enter(nx, ny);
        }
        if (!descended) stack.pop_back();
      }
      if (n <= PixelsCount) {
        for (const Point& p : group) image.Set(int32_t(p.x), int32_t(p.y), !noise);
      }
      for (const Point& p : group) visited[size_t(p.x * h + p.y)] = 0;
    }
    if (progress) progress(int(double(y - y1 + 1) * step));
  }
}

}  // namespace oxtest
