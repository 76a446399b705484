// Whether a text is well-formed XML, read by the expat parser: the graph
// pictures are checked with it.
#pragma once

#include <string>

namespace qta::test {

// Empty when the text is well-formed XML whose root element is `root`; else
// what is wrong and where.
std::string xml_fault(const std::string& text, const std::string& root = "svg");

}  // namespace qta::test
