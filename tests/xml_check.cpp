// The XML check of the tests.
#include "tests/xml_check.h"

#include <expat.h>

#include <memory>

namespace qta::test {
namespace {

// Checks a text with expat and reports the first fault as a message. xml_fault hands a Reading to
// the parser as user data, on_start records the root's name there, and the name is compared after
// parsing.
struct Reading {
  std::string first_element;
};

void on_start(void* data, const XML_Char* name, const XML_Char**) {
  auto* r = static_cast<Reading*>(data);
  // The root's start tag comes first, so later elements leave the name alone.
  if (r->first_element.empty()) r->first_element = name;
}

void on_end(void*, const XML_Char*) {}

}  // namespace

std::string xml_fault(const std::string& text, const std::string& root) {
  const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"), &XML_ParserFree);
  if (!parser) return "no parser";
  Reading reading;
  XML_SetUserData(parser.get(), &reading);
  XML_SetElementHandler(parser.get(), on_start, on_end);
  // The final 1 marks the end of input, which makes an unclosed element an error.
  if (XML_Parse(parser.get(), text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_ERROR) {
    return std::string(XML_ErrorString(XML_GetErrorCode(parser.get()))) + " at line " +
           std::to_string(XML_GetCurrentLineNumber(parser.get())) + ", column " +
           std::to_string(XML_GetCurrentColumnNumber(parser.get()));
  }
  if (reading.first_element != root) return "root element is <" + reading.first_element + ">";
  return {};
}

}  // namespace qta::test
