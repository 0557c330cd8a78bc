#include "programs/visualizer/picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "base/excerpt.h"
#include "base/three_decimal.h"
#include "base/xml_text.h"
#include "core/judge.h"
#include "stages/directions.h"

namespace kelvo::visualizer {
namespace {

// The colours the renderer tests look for.
constexpr std::string_view observer_colour = "#d62728";
constexpr std::string_view chord_colour = "#1f3fbf";
constexpr std::string_view sun_colour = "#ff8c00";
constexpr std::string_view maximum_colour = "#2ca02c";
constexpr std::string_view circle_colour = "#7f7f7f";
constexpr std::string_view shade_colour = "#fff2c0";
constexpr std::string_view answer_colour = "#9467bd";

// A pixel coordinate, with one decimal: every coordinate written is within
// a few thousand pixels of the picture, so the text stays short.
std::string px(double v) {
  if (!std::isfinite(v)) v = 0;
  v = std::clamp(v, -1e5, 1e5);
  char buf[32];
  const int n = std::snprintf(buf, sizeof buf, "%.1f", v);
  std::string s(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
  if (s == "-0.0") s = "0.0";
  return s;
}

// Text made safe for the picture: printable ASCII with the XML specials
// replaced.
std::string text(std::string_view raw, std::size_t most = 64) {
  return xml_escape(excerpt(raw, most));
}

std::string decimal3(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  return std::string(three_decimal(v).view());
}

// A difference, readable at any size.
std::string difference(double d) {
  char buf[64];
  if (std::fabs(d) < 1e6) {
    std::snprintf(buf, sizeof buf, "%+.4f", d);
  } else {
    std::snprintf(buf, sizeof buf, "%+.4g", d);
  }
  return buf;
}

struct Rect {
  double x, y, w, h;
  double cx() const { return x + w / 2; }
  double cy() const { return y + h / 2; }
};

struct Point {
  double x, y;
};

void rect_clip(std::string& out, std::string_view id, const Rect& r) {
  out += "<clipPath id=\"" + std::string(id) + "\"><rect x=\"" + px(r.x) + "\" y=\"" + px(r.y) +
         "\" width=\"" + px(r.w) + "\" height=\"" + px(r.h) + "\"/></clipPath>\n";
}

void line(std::string& out, Point a, Point b) {
  out += "<line x1=\"" + px(a.x) + "\" y1=\"" + px(a.y) + "\" x2=\"" + px(b.x) + "\" y2=\"" +
         px(b.y) + "\"/>";
}

// The map of a case in a square panel: world coordinates (y up) to pixels.
struct View {
  Rect panel;
  double cx, cy;  // the world point at the panel's centre
  double scale;   // pixels per unit
  Point at(double x, double y) const {
    return {panel.cx() + (x - cx) * scale, panel.cy() - (y - cy) * scale};
  }
};

// The view that holds the observer and every whole circle.
View fitting_view(std::span<const Circle> circles, const Rect& panel) {
  double lo_x = 0, hi_x = 0, lo_y = 0, hi_y = 0;
  for (const Circle& c : circles) {
    const double r = std::fabs(static_cast<double>(c.r));
    lo_x = std::min(lo_x, c.x - r);
    hi_x = std::max(hi_x, c.x + r);
    lo_y = std::min(lo_y, c.y - r);
    hi_y = std::max(hi_y, c.y + r);
  }
  double half = std::max(hi_x - lo_x, hi_y - lo_y) / 2 * 1.06;
  if (!(half > 0)) half = 1;
  return {panel, (lo_x + hi_x) / 2, (lo_y + hi_y) / 2, panel.w / 2 / half};
}

// The unit vector of direction t (toward the sun), from the sweep's table.
Point sun_unit(int t) {
  const Directions& d = directions();
  const auto i = static_cast<std::size_t>(t);
  return {d.sun_x[i] / d.length[i], d.sun_y[i] / d.length[i]};
}

// A square panel's shaded half-plane, sun line and sun, observer at `o`.
void draw_sun(std::string& out, const Rect& panel, Point o, Point u, bool with_sun) {
  const Point dir{u.x, -u.y};       // toward the sun, in pixels
  const Point perp{-dir.y, dir.x};  // along the observer's horizon
  const double far = 4 * (panel.w + panel.h);
  const Point a{o.x + perp.x * far, o.y + perp.y * far};
  const Point b{o.x - perp.x * far, o.y - perp.y * far};
  out += "<polygon fill=\"" + std::string(shade_colour) + "\" points=\"" + px(a.x) + "," + px(a.y) +
         " " + px(a.x + dir.x * far) + "," + px(a.y + dir.y * far) + " " + px(b.x + dir.x * far) +
         "," + px(b.y + dir.y * far) + " " + px(b.x) + "," + px(b.y) + "\"/>\n";
  out += "<g stroke=\"" + std::string(sun_colour) + "\" stroke-width=\"1.5\">";
  line(out, {o.x - dir.x * far, o.y - dir.y * far}, {o.x + dir.x * far, o.y + dir.y * far});
  out += "</g>\n";
  if (!with_sun) return;
  // The sun, just inside the panel's edge on the sun's side.
  double reach = far;
  if (dir.x > 1e-9) reach = std::min(reach, (panel.x + panel.w - o.x) / dir.x);
  if (dir.x < -1e-9) reach = std::min(reach, (panel.x - o.x) / dir.x);
  if (dir.y > 1e-9) reach = std::min(reach, (panel.y + panel.h - o.y) / dir.y);
  if (dir.y < -1e-9) reach = std::min(reach, (panel.y - o.y) / dir.y);
  reach = std::max(reach - 12, 0.0);
  out += "<circle cx=\"" + px(o.x + dir.x * reach) + "\" cy=\"" + px(o.y + dir.y * reach) +
         "\" r=\"7\" fill=\"#ffd700\" stroke=\"" + std::string(sun_colour) + "\"/>\n";
}

// The parameter range along the sun line that a panel can show, around
// the observer: chords are cut to it so that no coordinate grows without
// bound.
constexpr double reach_factor = 3;

// Circles, chords of direction t, the sun line and the observer in `v`.
// `near` limits the circles to those whose outline passes within the
// panel (the inset); `tag` names the clip path and, in the main view, the
// elements the tests look for.
void draw_map(std::string& out, const CaseView& c, const View& v, int t, std::string_view tag,
              bool main_view, bool near) {
  const Rect& p = v.panel;
  const std::string clip = std::string(tag) + "-clip";
  rect_clip(out, clip, p);
  out += "<rect x=\"" + px(p.x) + "\" y=\"" + px(p.y) + "\" width=\"" + px(p.w) + "\" height=\"" +
         px(p.h) + "\" fill=\"#ffffff\" stroke=\"#444444\"/>\n";
  out += "<g clip-path=\"url(#" + clip + ")\">\n";
  const Point o = v.at(0, 0);
  const Point u = sun_unit(t);
  draw_sun(out, p, o, u, main_view);

  // The world half-size of the panel, and the widest reach of a chord.
  const double half = p.w / 2 / v.scale;
  const double reach = reach_factor * (half + std::hypot(v.cx, v.cy));
  // Circles: outlines, or a mark where too small to see.
  std::string marks;
  out += "<g fill=\"none\" stroke=\"" + std::string(circle_colour) + "\">";
  for (const Circle& k : c.circles) {
    const double r = std::fabs(static_cast<double>(k.r));
    const double rp = r * v.scale;
    const Point centre = v.at(k.x, k.y);
    if (near) {
      const double d = std::hypot(k.x - v.cx, k.y - v.cy);
      if (std::fabs(d - r) > half * 1.5) continue;  // its outline misses the inset
      if (rp > 2e4 && d > 0) {
        // Too large for the renderer: the tangent at the outline's point
        // nearest the inset's centre, straight at this scale.
        const double nx = (v.cx - k.x) / d, ny = (v.cy - k.y) / d;
        const double tx = k.x + nx * r, ty = k.y + ny * r;
        const double len = 3 * half;
        line(out, v.at(tx - ny * len, ty + nx * len), v.at(tx + ny * len, ty - nx * len));
        continue;
      }
    }
    if (rp < 1.5) {
      marks += "<circle cx=\"" + px(centre.x) + "\" cy=\"" + px(centre.y) + "\" r=\"1.5\"/>";
      continue;
    }
    out += "<circle cx=\"" + px(centre.x) + "\" cy=\"" + px(centre.y) + "\" r=\"" + px(rp) + "\"/>";
  }
  out += "</g>\n";
  if (!marks.empty()) out += "<g fill=\"" + std::string(circle_colour) + "\">" + marks + "</g>\n";

  // The chords that direction t counts, bold.
  out += "<g stroke=\"" + std::string(chord_colour) +
         "\" stroke-width=\"4\" stroke-linecap=\"round\">";
  int n = 0;
  for (const Circle& k : c.circles) {
    const std::optional<Chord> ch = chord_at(k, t);
    if (!ch) continue;
    const double from = std::clamp(ch->from, -reach, reach);
    const double to = std::clamp(ch->to, -reach, reach);
    const Point a = v.at(u.x * from, u.y * from);
    const Point b = v.at(u.x * to, u.y * to);
    if (main_view) {
      out += "<line id=\"" + std::string(tag) + "-chord-" + std::to_string(++n) + "\" x1=\"" +
             px(a.x) + "\" y1=\"" + px(a.y) + "\" x2=\"" + px(b.x) + "\" y2=\"" + px(b.y) + "\"/>";
    } else {
      line(out, a, b);
    }
  }
  out += "</g>\n";
  out += "<circle" + (main_view ? " id=\"" + std::string(tag) + "-observer\"" : std::string()) +
         " cx=\"" + px(o.x) + "\" cy=\"" + px(o.y) + "\" r=\"5\" fill=\"" +
         std::string(observer_colour) + "\" stroke=\"#ffffff\"/>\n";
  out += "</g>\n";
}

// The radius around the observer within which lies the first whole circle.
double nearest_whole(std::span<const Circle> circles) {
  double nearest = HUGE_VAL;
  for (const Circle& k : circles) {
    nearest = std::min(nearest, std::hypot(static_cast<double>(k.x), static_cast<double>(k.y)) +
                                    std::fabs(static_cast<double>(k.r)));
  }
  return nearest;
}

void label(std::string& out, double x, double y, const std::string& s,
           std::string_view extra = {}) {
  out +=
      "<text x=\"" + px(x) + "\" y=\"" + px(y) + "\"" + std::string(extra) + ">" + s + "</text>\n";
}

void open_svg(std::string& out, int width, int height) {
  const std::string w = std::to_string(width), h = std::to_string(height);
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
         "\" viewBox=\"0 0 " + w + " " + h +
         "\" font-family=\"sans-serif\" font-size=\"13\" fill=\"#000000\">\n";
  out += "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"#ffffff\"/>\n";
}

std::string circles_text(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " circle" : " circles");
}

// The circles of a case, or its count where it is negative (no circles).
std::string circles_text(const CaseView& v) {
  if (v.count < 0) return "count " + std::to_string(v.count) + ", no circles";
  return circles_text(v.circles.size());
}

// The chart of the covers over the directions.
void draw_chart(std::string& out, const CaseView& c, int t_best, const Rect& r) {
  const Covers& covers = *c.covers;
  double top = c.expected > 0 ? c.expected * 1.15 : 1;
  const bool answer_drawn = c.answer_kind == AnswerKind::read && std::isfinite(c.answer);
  if (answer_drawn && c.answer > top && c.answer <= 2 * top) top = c.answer * 1.05;
  const auto y_of = [&](double cover) { return r.y + r.h - cover / top * r.h; };
  const auto x_of = [&](int t) { return r.x + t * r.w / (DIRECTIONS - 1); };

  rect_clip(out, "chart-clip", r);
  out += "<rect x=\"" + px(r.x) + "\" y=\"" + px(r.y) + "\" width=\"" + px(r.w) + "\" height=\"" +
         px(r.h) + "\" fill=\"#ffffff\" stroke=\"#444444\"/>\n";
  out += "<g clip-path=\"url(#chart-clip)\">\n";
  // The tolerance band around the expected answer, at least 3 pixels high.
  {
    const double hi = y_of(c.expected + TOLERANCE), lo = y_of(c.expected - TOLERANCE);
    const double mid = (hi + lo) / 2, h = std::max(lo - hi, 3.0);
    out += "<rect x=\"" + px(r.x) + "\" y=\"" + px(mid - h / 2) + "\" width=\"" + px(r.w) +
           "\" height=\"" + px(h) + "\" fill=\"" + std::string(maximum_colour) +
           "\" fill-opacity=\"0.3\"/>\n";
  }
  out += "<polyline fill=\"none\" stroke=\"#333333\" stroke-width=\"1\" points=\"";
  for (int t = 0; t < DIRECTIONS; ++t) {
    if (t > 0) out += ' ';
    out += px(x_of(t)) + "," + px(y_of(covers[static_cast<std::size_t>(t)]));
  }
  out += "\"/>\n";
  if (answer_drawn) {
    const double y = std::clamp(y_of(c.answer), r.y + 1, r.y + r.h - 1);
    out += "<g stroke=\"" + std::string(answer_colour) +
           "\" stroke-width=\"1.5\" stroke-dasharray=\"6 3\">";
    line(out, {r.x, y}, {r.x + r.w, y});
    out += "</g>\n";
  }
  out += "</g>\n";
  const Point m{x_of(t_best), y_of(c.expected)};
  out += "<circle id=\"maximum\" cx=\"" + px(m.x) + "\" cy=\"" + px(m.y) + "\" r=\"5\" fill=\"" +
         std::string(maximum_colour) + "\" stroke=\"#ffffff\"/>\n";
  label(out, r.x + 4, r.y + 13, decimal3(top), " font-size=\"11\"");
  label(out, r.x - 6, r.y + r.h + 4, "0", " text-anchor=\"end\" font-size=\"11\"");
  label(out, r.x, r.y + r.h + 16, "t = 0", " font-size=\"11\"");
  label(out, r.x + r.w, r.y + r.h + 16, std::to_string(DIRECTIONS - 1),
        " text-anchor=\"end\" font-size=\"11\"");
  label(out, r.x, r.y - 8, "total chord of each sun direction t", " font-size=\"12\"");
}

}  // namespace

std::string draw_case(const CaseView& c) {
  std::string out;
  out.reserve(96 * 1024);
  const Covers empty{};
  CaseView v = c;
  if (v.covers == nullptr) v.covers = &empty;
  const int t = best_direction(*v.covers, v.expected);

  open_svg(out, 980, 560);
  const Rect map{20, 20, 520, 520};
  const View main_view = fitting_view(v.circles, map);
  draw_map(out, v, main_view, t, "map", true, false);

  // The labels.
  const double lx = 570;
  label(out, lx, 38, "case " + std::to_string(v.id) + ": " + circles_text(v),
        " font-size=\"16\" font-weight=\"bold\"");
  label(out, lx, 60,
        "expected " + decimal3(v.expected) + " (best sun direction t = " + std::to_string(t) + ")");
  std::string answer_line;
  std::string verdict_line;
  switch (v.answer_kind) {
    case AnswerKind::none:
      break;
    case AnswerKind::read: {
      const bool right = within_tolerance(v.answer, v.expected);
      answer_line = text(v.answer_name) + " " + decimal3(v.answer) + " (difference " +
                    difference(v.answer - v.expected) + ")";
      verdict_line = right ? "within 0.0015 of the expected answer: right"
                           : "more than 0.0015 from the expected answer: wrong";
      break;
    }
    case AnswerKind::missing:
      answer_line = text(v.answer_name) + " missing";
      verdict_line = v.written.empty() ? std::string("the output ends before it")
                                       : "\"" + text(v.written, 24) + "\" is not a number";
      break;
  }
  const bool right = v.answer_kind == AnswerKind::read && within_tolerance(v.answer, v.expected);
  const std::string style = right ? std::string() : " fill=\"#b00000\"";
  if (!answer_line.empty()) label(out, lx, 82, answer_line, style);
  if (!verdict_line.empty()) label(out, lx, 102, verdict_line, style);
  draw_chart(out, v, t, {610, 150, 350, 200});
  out += "<g font-size=\"11\">";
  label(out, 610, 384, "line: the total of each t");
  label(out, 790, 384, "dot: the expected maximum",
        " fill=\"" + std::string(maximum_colour) + "\"");
  if (v.answer_kind == AnswerKind::read) {
    label(out, 610, 398, "dashed: the " + text(v.answer_name),
          " fill=\"" + std::string(answer_colour) + "\"");
  }
  label(out, 790, 398, "band: within 0.0015", " fill=\"" + std::string(maximum_colour) + "\"");
  out += "</g>\n";

  // The inset, when the nearest whole circle would be within a few pixels
  // of the observer in the map.
  const double nearest = nearest_whole(v.circles);
  if (std::isfinite(nearest) && nearest * main_view.scale < 24) {
    const Rect inset{610, 410, 140, 140};
    const double half = std::max(nearest * 1.2, 1.0);
    const View near_view{inset, 0, 0, inset.w / 2 / half};
    draw_map(out, v, near_view, t, "inset", false, true);
    char zoom[64];
    std::snprintf(zoom, sizeof zoom, "%.3g", near_view.scale / main_view.scale);
    label(out, 760, 420, "near the observer,", " font-size=\"11\"");
    label(out, 760, 434, std::string("magnified ") + zoom + " times", " font-size=\"11\"");
  }
  out += "</svg>\n";
  return out;
}

std::string draw_sheet(std::string_view title, std::span<const CaseView> cases, std::int64_t total,
                       bool complete, std::string_view note) {
  std::string out;
  const std::size_t shown = std::min(cases.size(), static_cast<std::size_t>(sheet_cases));
  const int rows = static_cast<int>((std::max<std::size_t>(shown, 1) + 2) / 3);
  open_svg(out, 3 * 300 + 20, rows * 320 + 70);
  std::string head = text(title, 64) + ": " + std::to_string(total) +
                     (total == 1 ? " case" : " cases") + (complete ? " in all" : " read");
  if (shown < static_cast<std::size_t>(total))
    head += ", the first " + std::to_string(shown) + " shown";
  label(out, 20, 30, head, " font-size=\"16\" font-weight=\"bold\"");
  if (!note.empty()) label(out, 20, 50, text(note, 120), " fill=\"#b00000\"");
  const Covers empty{};
  for (std::size_t i = 0; i < shown; ++i) {
    CaseView v = cases[i];
    if (v.covers == nullptr) v.covers = &empty;
    const int t = best_direction(*v.covers, v.expected);
    const Rect panel{20 + static_cast<double>(i % 3) * 300, 70 + static_cast<double>(i / 3) * 320,
                     280, 280};
    draw_map(out, v, fitting_view(v.circles, panel), t, "case" + std::to_string(i + 1), false,
             false);
    label(out, panel.x, panel.y + panel.h + 18,
          "case " + std::to_string(v.id) + ": " + circles_text(v) + ", expected " +
              decimal3(v.expected),
          " font-size=\"12\"");
  }
  out += "</svg>\n";
  return out;
}

std::string draw_notice(std::string_view title, std::span<const std::string> lines) {
  std::string out;
  const std::size_t shown = std::min<std::size_t>(lines.size(), 8);
  open_svg(out, 980, static_cast<int>(70 + 20 * shown));
  label(out, 20, 30, text(title, 80), " font-size=\"16\" font-weight=\"bold\"");
  for (std::size_t i = 0; i < shown; ++i) {
    label(out, 20, 56 + 20 * static_cast<double>(i), text(lines[i], 120));
  }
  out += "</svg>\n";
  return out;
}

}  // namespace kelvo::visualizer
