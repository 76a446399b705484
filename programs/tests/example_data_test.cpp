// The bundled example data files open as raw-data files, with the text
// columns' value labels.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "shell/data/data_file_header.h"
#include "shell/data/tests/data_test_console.h"
#include "shell/data/value_labels.h"

namespace qta {
namespace {

// Copies a bundled example file into the test's directory, opens its header there and looks up
// value labels by code and variable. A test calls open_example first, because it fills the section
// buffers and the shared settings before label_of does a lookup. The buffers are members, so the
// memory outlives the call that filled it.
class ExampleDataTest : public test::DataFileTest {
 protected:
  // Opens the example file on unit 3: its cases and variables.
  void open_example(const std::string& name, std::int32_t& cases, std::int16_t& variables) {
    std::ifstream in(std::string(QTA_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
    ASSERT_TRUE(in.good());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    dir.write(name, bytes.str());
    for (std::size_t k = 0; k < buffers.size(); ++k) spans[k] = (buffers[k] = std::vector<std::byte>(4000));
    int name_length = 0, sections = 0;
    SectionLengths lengths{};
    // ASSERT_EQ needs a void function, so the counts are returned through references. A failure
    // leaves open_example only; the test body still runs on.
    ASSERT_EQ(open_data_file_header(false, 10, 1, 3, kRawDataKind, cases, variables, UnitName(name), name_length,
                                    sections, lengths, spans),
              kHeaderAccepted);
    shared_settings().variable_count = variables;
    shared_settings().word(kInputFileState) = 3;
  }
  std::string label_of(float code, int variable) {
    FixedText<8> label;
    // A nonzero result becomes an empty string, which the enzyme test expects for code 1 of
    // variable 1.
    return lookup_value_label(code, label, variable, false) == 0 ? label.str() : "";
  }
  std::array<std::vector<std::byte>, kSectionBuffers> buffers;
  SectionBuffers spans;
};

TEST_F(ExampleDataTest, EnzymeFileHasTheStateLabels) {
  std::int32_t cases = 0;
  std::int16_t variables = 0;
  open_example("PUROMYC.QTA", cases, variables);
  EXPECT_EQ(cases, 23);
  EXPECT_EQ(variables, 3);
  EXPECT_EQ(label_of(1.0f, 3), "TREATED");
  EXPECT_EQ(label_of(2.0f, 3), "UNTREAT.");
  EXPECT_EQ(label_of(1.0f, 1), "");
}

TEST_F(ExampleDataTest, InfertilityFileHasTheEducationLabels) {
  std::int32_t cases = 0;
  std::int16_t variables = 0;
  open_example("INFERT.QTA", cases, variables);
  EXPECT_EQ(cases, 248);
  EXPECT_EQ(variables, 8);
  EXPECT_EQ(label_of(3.0f, 1), "12+ YRS");
}

}  // namespace
}  // namespace qta
