// The banner table: matrix and headings.
#include "modules/tables/banner_table.h"

#include <cmath>
#include <cstdio>

namespace qta {
namespace {

// Builds the matrix and the headings of a banner, in which several two-way tables stand side by
// side and below one another. banner_shape finds the row and column variables and the total size;
// build_banner_matrix copies each table's cells into its block, as counts or percentages;
// banner_column_formats picks a display format per column; and the two heading builders share
// build_texts, with texts 8 or 4 characters wide. All of them walk the variables in the order
// stored in the shape, which keeps labels and numbers in line.
std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Cuts as well as pads, so the result is n characters long whatever comes in.
std::string fit(std::string text, std::size_t n) {
  text.resize(n, ' ');
  return text;
}

// A number too wide for its field becomes stars, not a cut number that would read as another
// value: in four places 42 gives "  42" and 12345 gives "****".
std::string right_aligned(std::int64_t value, std::size_t n) {
  std::string number = std::to_string(value);
  if (number.size() > n) return std::string(n, '*');
  return std::string(n - number.size(), ' ') + number;
}

std::string spread_category(const TableWorkSpace& ws, int k, int c, const ValueLabelLookup& label_of) {
  const std::int32_t code = first_code(ws, k) + c;
  if (label_of)
    if (auto label = label_of(k, code)) return fit(label->substr(0, 8), 8);
  return right_aligned(code, 8);
}

std::string compressed_category(const TableWorkSpace& ws, int k, int c, const ValueLabelLookup& label_of) {
  const std::int32_t code = first_code(ws, k) + c;
  if (label_of)
    if (auto label = label_of(k, code)) {
      // Stored labels may carry trailing blanks, so they are trimmed before the length test. A
      // label still longer than four is not cut; the code is shown instead.
      std::string text = *label;
      while (!text.empty() && text.back() == ' ') text.pop_back();
      if (text.size() <= 4) return fit(text, 4);
    }
  return right_aligned(code % 100000, 4);
}

// Uses the last four characters of a name whose first four are blanks or underscores. Other names
// give V and the variable number modulo 1000, so variable 1012 becomes V012.
std::string compressed_tag(const TableWorkSpace& ws, int k) {
  const FixedText<8>& name = ws.used_names[at(k)];
  bool empty_front = true;
  for (std::size_t i = 0; i < 4; ++i) empty_front = empty_front && (name[i] == ' ' || name[i] == '_');
  if (empty_front) return std::string(name.view().substr(4, 4));
  char tag[8];
  std::snprintf(tag, sizeof tag, "V%03d", ws.used_variables[at(k)] % 1000);
  return tag;
}

// The texts are run together without separators, so category must return exactly n characters. In
// headings all upper parts come first, then all lower ones: column i, from 0, has its parts at i *
// n and (columns + i) * n. Each row label takes 2n + 1 characters, 17 or 9.
template <typename Category, typename Tag>
BannerTexts build_texts(const TableWorkSpace& ws, const BannerShape& shape, const ValueLabelLookup& label_of,
                        std::size_t n, Category category, Tag tag) {
  BannerTexts texts;
  texts.heading_length = static_cast<int>(n);
  texts.label_length = static_cast<int>(2 * n + 1);
  std::string upper, lower;
  for (int k : shape.column_k)
    for (int c = 0; c < ws.range[at(k)]; ++c) {
      upper += fit(tag(k), n);
      lower += category(ws, k, c, label_of);
    }
  texts.headings = upper + lower;
  for (int k : shape.row_k)
    for (int c = 0; c < ws.range[at(k)]; ++c) texts.row_labels += fit(tag(k), n) + ":" + category(ws, k, c, label_of);
  return texts;
}

}  // namespace

BannerShape banner_shape(const TableWorkSpace& ws) {
  BannerShape shape;
  const int n_rows = ws.banner_rows, n_columns = ws.banner_columns;
  // An empty shape, with 0 rows and columns, is the answer when the tables do not fill the grid
  // exactly.
  if (n_rows < 1 || n_columns < 1 || n_rows * n_columns != ws.table_count) return shape;
  for (int r = 1; r <= n_rows; ++r) {
    const int k = ws.slot_variable[at(ws.slot_start[at(r)] + 2)];
    shape.row_k.push_back(k);
    shape.rows += ws.range[at(k)];
  }
  for (int c = 1; c <= n_columns; ++c) {
    // Tables are numbered down the rows first. With three banner rows the columns start at tables
    // 1, 4 and 7, and the first of each supplies the column variable.
    const int t = (c - 1) * n_rows + 1;
    const int k = ws.slot_variable[at(ws.slot_start[at(t)] + 1)];
    shape.column_k.push_back(k);
    shape.columns += ws.range[at(k)];
  }
  return shape;
}

std::vector<float> build_banner_matrix(const TableWorkSpace& ws, const CountCells& cells, const BannerShape& shape,
                                       BannerContent content) {
  std::vector<float> matrix(at(shape.rows * shape.columns), 0.0f);
  const int n_rows = static_cast<int>(shape.row_k.size());
  int column_offset = 0;
  for (std::size_t c = 0; c < shape.column_k.size(); ++c) {
    const int nc = ws.range[at(shape.column_k[c])];
    int row_offset = 0;
    for (std::size_t r = 0; r < shape.row_k.size(); ++r) {
      const int nr = ws.range[at(shape.row_k[r])];
      const int t = static_cast<int>(c) * n_rows + static_cast<int>(r) + 1;
      std::vector<float> block(at(nr * nc));
      // Dimension 1 (COLUMN) varies fastest in the table's cells.
      for (int j = 0; j < nc; ++j)
        for (int i = 0; i < nr; ++i)
          block[at(j * nr + i)] = static_cast<float>(cells[at(ws.cell_base[at(t)] + j + nc * i)]);
      // Percentages are worked out within one table's block, before it joins the matrix, so they
      // do not mix tables. The enum value is passed on as the kind of percentage and must keep its
      // number.
      if (content != BannerContent::kCount) {
        std::vector<float> out(block.size());
        compute_block_percentages(static_cast<int>(content), block, out, nr, nc);
        block = out;
      }
      // The matrix is stored column by column. With 5 rows in all, column_offset 2 and row_offset
      // 3, the cell j = 1, i = 0 goes to (2 + 1) * 5 + 3 = 18.
      for (int j = 0; j < nc; ++j)
        for (int i = 0; i < nr; ++i)
          matrix[at((column_offset + j) * shape.rows + row_offset + i)] = block[at(j * nr + i)];
      row_offset += nr;
    }
    column_offset += nc;
  }
  return matrix;
}

std::vector<std::int8_t> banner_column_formats(std::span<const float> matrix, const BannerShape& shape,
                                               BannerContent content, int cell_length) {
  std::vector<std::int8_t> formats(at(shape.columns), 1);
  if (content != BannerContent::kCount) return formats;
  for (int c = 0; c < shape.columns; ++c) {
    bool whole = true;
    for (int r = 0; r < shape.rows && whole; ++r) {
      const float x = matrix[at(c * shape.rows + r)];
      // NaN and infinity count as not whole, so one such cell gives its column format 0; a column
      // of whole counts gets the negative cell length.
      whole = std::isfinite(x) && x == std::trunc(x);
    }
    formats[at(c)] = whole ? static_cast<std::int8_t>(-cell_length) : std::int8_t{0};
  }
  return formats;
}

BannerTexts build_banner_headings_spread(const TableWorkSpace& ws, const BannerShape& shape,
                                         const ValueLabelLookup& label_of) {
  return build_texts(ws, shape, label_of, 8, spread_category,
                     [&](int k) { return std::string(ws.used_names[at(k)].view()); });
}

BannerTexts build_banner_headings_compressed(const TableWorkSpace& ws, const BannerShape& shape,
                                             const ValueLabelLookup& label_of) {
  return build_texts(ws, shape, label_of, 4, compressed_category, [&](int k) { return compressed_tag(ws, k); });
}

}  // namespace qta
