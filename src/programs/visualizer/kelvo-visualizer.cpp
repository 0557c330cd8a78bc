// kelvo-visualizer: pictures of the cases, as SVG.
//
//   kelvo-visualizer INPUT JUDGE_ANSWER FEEDBACK_DIR [ARGS...] < TEAM_OUTPUT
//     the output visualizer of the ICPC problem package format: writes
//     FEEDBACK_DIR/judgeimage.svg, the case that decided the judgement of
//     the team output, and nothing else (never through a link).
//   kelvo-visualizer [--case K] CASE_FILE [ANSWER_FILE] -o FILE.svg
//     case K, or without --case a sheet of the first cases; FILE.svg "-" is
//     standard output.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/exit_statuses.h"
#include "front/stdio_files.h"
#include "io/files.h"
#include "programs/visualizer/collect.h"
#include "programs/visualizer/covers.h"
#include "programs/visualizer/picture.h"

namespace {

namespace vis = kelvo::visualizer;

constexpr std::string_view usage_text =
    "usage: kelvo-visualizer INPUT JUDGE_ANSWER FEEDBACK_DIR < TEAM_OUTPUT\n"
    "       kelvo-visualizer [--case K] CASE_FILE [ANSWER_FILE] -o FILE.svg\n"
    "\n"
    "Draws the cases of the problem kelvo as SVG pictures: the observer, the\n"
    "circles, the sun line of the expected answer with the chords it counts, and\n"
    "the total chord of every sun direction with the expected maximum and the\n"
    "answer.\n"
    "\n"
    "The first form is the output visualizer of the ICPC problem package format:\n"
    "it writes FEEDBACK_DIR/judgeimage.svg for the case that decided the team\n"
    "output's judgement (its first wrong or missing answer, or else case 1) and\n"
    "nothing else; JUDGE_ANSWER is not read. The second draws case K of CASE_FILE,\n"
    "with its answer from ANSWER_FILE when given, or without --case a sheet of\n"
    "the first cases; FILE.svg - writes to standard output.\n"
    "\n"
    "Exit status: 0 a picture was written; 1 none could be written; 64 wrong\n"
    "arguments.\n";

constexpr int exit_written = 0;
constexpr int exit_unwritten = 1;
constexpr int exit_usage = kelvo::exit_statuses::usage;

// Writes `svg` to `path` (never through a link, nor into a file with
// another name); "-" is standard output.
bool write_picture(const std::string& path, const std::string& svg) {
  std::string_view body = svg;
  if (!body.empty() && body.back() == '\n') body.remove_suffix(1);
  if (path == "-") {
    kelvo::OutputFile out(kelvo::OutputFile::StandardOutput{});
    out.line(body);
    return out.flush();
  }
  kelvo::OutputFile out(path.c_str(), kelvo::OutputFile::Flushing::buffered, {});
  out.line(body);
  return out.flush();
}

std::string case_picture(const vis::KeptCase& k, std::string_view answer_name) {
  const vis::Covers covers = vis::direction_covers(k.circles);
  return vis::draw_case(k.view(covers, answer_name));
}

// The picture of what a judgement or a choice found, or of why there is
// none.
std::string found_picture(const vis::Found& found, std::string_view answer_name,
                          std::string_view none) {
  if (!found.cases.empty()) return case_picture(found.cases.front(), answer_name);
  std::vector<std::string> lines;
  if (found.unsound) lines.push_back(kelvo::unsound_arithmetic_line(*found.unsound));
  if (found.bad) lines.push_back(vis::describe(*found.bad));
  lines.push_back("cases read whole: " + std::to_string(found.read));
  return vis::draw_notice(none, lines);
}

int output_visualizer(const std::string& input, const std::string& feedback_dir) {
  std::string dir = feedback_dir;
  if (dir.empty() || dir.back() != '/') dir += '/';
  const std::string path = dir + "judgeimage.svg";
  std::string svg;
  kelvo::front::StdioInput cases(input.c_str());
  if (!cases.is_open()) {
    const std::vector<std::string> lines{"cannot open the case file: " + cases.open_error()};
    svg = vis::draw_notice("no case to draw", lines);
  } else {
    kelvo::front::StdioInput team(kelvo::front::StdioInput::StandardInput{});
    const vis::Found found = vis::deciding_case(cases.reader(), team.reader());
    svg = found_picture(found, "team's answer", "no case to draw");
  }
  return write_picture(path, svg) ? exit_written : exit_unwritten;
}

struct TerminalCall {
  std::optional<std::int64_t> case_number;
  std::string case_file;
  std::optional<std::string> answer_file;
  std::string output;
};

std::optional<TerminalCall> parse_terminal(const std::vector<std::string_view>& args) {
  TerminalCall call;
  std::vector<std::string_view> files;
  bool have_output = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    if (a == "--case" && i + 1 < args.size() && !call.case_number) {
      const std::string_view k = args[++i];
      std::int64_t value = 0;
      const auto [end, error] = std::from_chars(k.data(), k.data() + k.size(), value);
      if (error != std::errc() || end != k.data() + k.size() || value < 1) return std::nullopt;
      call.case_number = value;
    } else if (a == "-o" && i + 1 < args.size() && !have_output) {
      call.output = std::string(args[++i]);
      have_output = true;
    } else if (a.size() > 1 && a.front() == '-') {
      return std::nullopt;
    } else {
      files.push_back(a);
    }
  }
  if (!have_output || files.empty() || files.size() > 2) return std::nullopt;
  call.case_file = std::string(files[0]);
  if (files.size() == 2) call.answer_file = std::string(files[1]);
  return call;
}

int terminal(const TerminalCall& call) {
  kelvo::front::StdioInput cases(call.case_file.c_str());
  if (!cases.is_open()) {
    (void)kelvo::front::write_text(stderr, "kelvo-visualizer: cannot open " + call.case_file +
                                               ": " + cases.open_error() + '\n');
    return exit_unwritten;
  }
  std::optional<kelvo::front::StdioInput> answers;
  if (call.answer_file) {
    answers.emplace(call.answer_file->c_str());
    if (!answers->is_open()) {
      (void)kelvo::front::write_text(stderr, "kelvo-visualizer: cannot open " + *call.answer_file +
                                                 ": " + answers->open_error() + '\n');
      return exit_unwritten;
    }
  }
  kelvo::ByteReader* answer_reader = answers ? &answers->reader() : nullptr;
  std::string svg;
  if (call.case_number) {
    const vis::Found found = vis::case_number(cases.reader(), answer_reader, *call.case_number);
    svg = found_picture(found, "answer",
                        "no case " + std::to_string(*call.case_number) + " in " + call.case_file);
  } else {
    const vis::Found found = vis::first_cases(cases.reader(), answer_reader, vis::sheet_cases);
    std::vector<vis::Covers> covers(found.cases.size());
    std::vector<vis::CaseView> views;
    for (std::size_t i = 0; i < found.cases.size(); ++i) {
      covers[i] = vis::direction_covers(found.cases[i].circles);
      views.push_back(found.cases[i].view(covers[i], "answer"));
    }
    svg = vis::draw_sheet(call.case_file, views, found.read, !found.bad,
                          found.bad ? vis::describe(*found.bad) : std::string());
  }
  if (!write_picture(call.output, svg)) {
    (void)kelvo::front::write_text(stderr, "kelvo-visualizer: cannot write " + call.output + '\n');
    return exit_unwritten;
  }
  return exit_written;
}

bool has_output_option(const std::vector<std::string_view>& args) {
  for (const std::string_view a : args) {
    if (a == "-o") return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  kelvo::front::binary_standard_streams();
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    return kelvo::front::write_text(stdout, usage_text) ? 0 : exit_usage;
  }
  if (!has_output_option(args)) {
    // The output visualizer's call; arguments after FEEDBACK_DIR are ignored.
    if (args.size() < 3) {
      (void)kelvo::front::write_text(stderr, usage_text);
      return exit_usage;
    }
    return output_visualizer(std::string(args[0]), std::string(args[2]));
  }
  const std::optional<TerminalCall> call = parse_terminal(args);
  if (!call) {
    (void)kelvo::front::write_text(stderr, usage_text);
    return exit_usage;
  }
  return terminal(*call);
}
