#include "svg_check.h"

#include <algorithm>
#include <array>
#include <vector>

namespace kelvo::testing {
namespace {

constexpr std::array<std::string_view, 9> drawn_elements = {
    "svg", "rect", "clipPath", "g", "polygon", "line", "circle", "text", "polyline"};

constexpr std::array<std::string_view, 5> xml_entities = {"&amp;", "&lt;", "&gt;", "&quot;",
                                                          "&apos;"};

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

std::string at(std::size_t offset, std::string_view what) {
  return "byte " + std::to_string(offset) + ": " + std::string(what);
}

// The fault in one attribute value, or "".
std::string value_fault(std::string_view name, std::string_view value) {
  if (name.find("href") != std::string_view::npos) return "an href attribute";
  for (std::size_t u = value.find("url("); u != std::string_view::npos;
       u = value.find("url(", u + 1)) {
    if (value.compare(u, 5, "url(#") != 0) return "url() to outside the picture";
  }
  for (const std::string_view word : {"nan", "inf", "NaN", "Inf"}) {
    if (value.find(word) != std::string_view::npos) return "a number spelled " + std::string(word);
  }
  if (value.find('&') != std::string_view::npos) return "an entity in an attribute";
  return {};
}

// The fault in the text between two tags, or "".
std::string text_fault(std::string_view text) {
  for (std::size_t amp = text.find('&'); amp != std::string_view::npos;
       amp = text.find('&', amp + 1)) {
    const std::string_view rest = text.substr(amp);
    const bool known =
        std::any_of(xml_entities.begin(), xml_entities.end(),
                    [&](std::string_view e) { return rest.substr(0, e.size()) == e; });
    if (!known) return "an entity other than the five of XML";
  }
  if (text.find('>') != std::string_view::npos) return "a bare '>' in text";
  return {};
}

}  // namespace

std::string svg_fault(std::string_view svg, std::size_t bound) {
  if (svg.size() > bound) {
    return std::to_string(svg.size()) + " bytes, over the bound " + std::to_string(bound);
  }
  for (std::size_t i = 0; i < svg.size(); ++i) {
    const char c = svg[i];
    if (c != '\n' && (c < ' ' || c > '~')) return at(i, "not printable ASCII");
  }
  if (svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0) != 0) return "no <svg> root first";
  if (svg.size() < 7 || svg.substr(svg.size() - 7) != "</svg>\n") return "no </svg> last";

  std::vector<std::string_view> open;
  bool root_seen = false;
  std::size_t i = 0;
  while (i < svg.size()) {
    const std::size_t lt = svg.find('<', i);
    const std::string fault = text_fault(svg.substr(i, lt - i));
    if (!fault.empty()) return at(i, fault);
    if (lt == std::string_view::npos) break;
    if (root_seen && open.empty()) return at(lt, "markup after the root closed");
    i = lt + 1;
    const bool closing = i < svg.size() && svg[i] == '/';
    if (closing) ++i;
    const std::size_t name_start = i;
    while (i < svg.size() && is_name_char(svg[i])) ++i;
    const std::string_view name = svg.substr(name_start, i - name_start);
    if (std::find(drawn_elements.begin(), drawn_elements.end(), name) == drawn_elements.end()) {
      return at(lt, "element <" + std::string(name) + "> is not one the pictures draw");
    }
    if (closing) {
      if (open.empty() || open.back() != name)
        return at(lt, "</" + std::string(name) + "> out of order");
      open.pop_back();
      if (i >= svg.size() || svg[i] != '>') return at(i, "closing tag not ended by '>'");
      ++i;
      continue;
    }
    if ((name == "svg") == root_seen)
      return at(lt, root_seen ? "a second <svg>" : "not <svg> first");
    root_seen = true;
    // Attributes: ( ' ' name '="' value '"' )* then '>' or '/>'.
    for (;;) {
      if (i >= svg.size()) return at(i, "tag not ended");
      if (svg[i] == '>') {
        open.push_back(name);
        ++i;
        break;
      }
      if (svg.compare(i, 2, "/>") == 0) {
        i += 2;
        break;
      }
      if (svg[i] != ' ') return at(i, "attribute not after a space");
      const std::size_t attr = ++i;
      while (i < svg.size() && is_name_char(svg[i])) ++i;
      const std::string_view attr_name = svg.substr(attr, i - attr);
      if (attr_name.empty() || svg.compare(i, 2, "=\"") != 0) return at(i, "attribute not name=\"");
      i += 2;
      const std::size_t end = svg.find('"', i);
      if (end == std::string_view::npos) return at(i, "attribute value not closed");
      const std::string_view value = svg.substr(i, end - i);
      if (value.find('<') != std::string_view::npos) return at(i, "'<' in an attribute value");
      const std::string vf = value_fault(attr_name, value);
      if (!vf.empty()) return at(i, vf);
      i = end + 1;
    }
  }
  if (!open.empty()) return "<" + std::string(open.back()) + "> never closed";
  return {};
}

}  // namespace kelvo::testing
