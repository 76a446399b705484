// What the stand-in graph programs draw: a graph record set turned into a
// plain model (titles, both axes with their scale, labelled series), drawn
// as a character picture of 80 columns (code page 437) or as an SVG file.
//
// The value axis is the first axis range record, the other axis the
// second; a range whose kind is 0 (or that is unusable) is scaled from the
// data. Unset points and special codes are not drawn.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/graphs/graph_records.h"

namespace qta {

struct PictureAxis {
  float min = 0, max = 1, step = 0.1f;
};

struct PictureSeries {
  std::string name;  // code page 437
  std::uint8_t kind = 0;
  std::vector<GraphPoint> points;
  float bar_width = 0;
  char mark = '*';
};

struct GraphPicture {
  std::array<std::string, 3> titles;
  std::string y_text, x_text;
  PictureAxis y, x;
  std::vector<std::pair<float, std::string>> x_labels;  // category table 1
  std::vector<PictureSeries> series;
  bool landscape = true;
};

GraphPicture graph_picture_of(const GraphRecordSet& set);
// The picture as `rows` lines of 80 code-page-437 characters; the last row
// is left blank for the caller's note.
std::vector<std::string> draw_character_picture(const GraphPicture& picture, int rows);
// A standalone SVG document (UTF-8); each drawn point carries a <title>
// "x, y" with the point's values.
std::string graph_svg(const GraphPicture& picture);

}  // namespace qta
