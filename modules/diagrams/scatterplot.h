// The scatterplot: a grid of character cells over the two variables, each
// occupied cell showing its frequency class, with the regression line of Y
// on X and two central grid lines to switch on and off, on the screen and
// on paper.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace qta {

// Up to 4 classes: class j holds the cells of rounded weight t(j-1)+1 .. t(j).
struct FrequencyClasses {
  std::array<std::int32_t, 5> t{};
  int n = 0;
};

// The classes from the positive cell values (sorted here).
FrequencyClasses frequency_classes(std::vector<float> cells);

void shell_sort_reals(std::span<float> values);

// The scatterplot screen with its keys: 2 on Escape, else the break result.
int show_scatterplot();

}  // namespace qta
