#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace morvantic::chart {

// A coordinate with at most three decimals and no trailing zeros.
inline std::string svgNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  std::string out = text;
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  return out == "-0" ? "0" : out;
}

// The text with the characters that XML gives a meaning escaped.
inline std::string xmlText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

// <text> at (x, y) with the anchor, a class for its colour and more attributes.
inline std::string svgText(double x, double y, std::string_view anchor, std::string_view style,
                           std::string_view content) {
  return "<text x=\"" + svgNumber(x) + "\" y=\"" + svgNumber(y) + "\" text-anchor=\"" +
         std::string(anchor) + "\" " + std::string(style) + ">" + xmlText(content) + "</text>\n";
}

// A <rect> filled with the colour and carrying the class (which the dark style recolours).
inline std::string svgRect(double x, double y, double width, double height, std::string_view fill,
                           std::string_view className) {
  return "<rect class=\"" + std::string(className) + "\" x=\"" + svgNumber(x) + "\" y=\"" +
         svgNumber(y) + "\" width=\"" + svgNumber(width) + "\" height=\"" + svgNumber(height) +
         "\" fill=\"" + std::string(fill) + "\"/>\n";
}

}  // namespace morvantic::chart
