/*
 * Parses a command line against options and operands declared beforehand, and writes the help and
 * error texts from the same declarations. The declaring calls store pointers to the caller's
 * variables, which must therefore outlive the parse that fills them. parse() walks the arguments
 * once, sending each to take_operand, print_and_stop or take_option; these helpers hand back a
 * problem as text, with an empty string for success. It returns nothing when the program should go
 * on and an exit status when it should stop: 0 or 1 after help or version, 2 after an error.
 * Variables filled before an error keep their values.
 */
#include "cli/arguments.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "bank/escape.hpp"

namespace cli {

namespace {

// A lone "-" is an operand, but "-5" counts as an option.
bool is_option_like(const std::string& a) {
  return a.size() > 1 && a[0] == '-';
}

// What the user typed, as it goes into an error line: no byte of it may act on the terminal.
std::string quoted(const std::string& a) {
  return "\"" + bank::escaped(a) + "\"";
}

// Three choices read "a, b or c", two read "a or b".
std::string list_of(const std::vector<std::string>& choices) {
  std::string s;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (i != 0) s += i + 1 == choices.size() ? " or " : ", ";
    s += choices[i];
  }
  return s;
}

// Help lines kept inside 79 columns, continued under the first line's text.
std::string wrapped(const std::string& help, std::size_t indent) {
  constexpr std::size_t columns = 79;
  // An indent of 24 leaves 55 columns. The comparison comes before the subtraction because the
  // sizes are unsigned and would wrap round; a very wide left column still leaves 20.
  const std::size_t room = columns > indent + 20 ? columns - indent : 20;
  std::string out;
  std::size_t line = 0;
  std::size_t i = 0;
  while (i < help.size()) {
    const std::size_t end = help.find(' ', i);
    const std::string word = help.substr(i, end == std::string::npos ? end : end - i);
    i = end == std::string::npos ? help.size() : end + 1;
    // The 1 is the space before the word. A word longer than the room is not broken but gets a
    // line to itself.
    if (line != 0 && line + 1 + word.size() > room) {
      out += "\n" + std::string(indent, ' ');
      line = 0;
    } else if (line != 0) {
      out += ' ';
      ++line;
    }
    out += word;
    line += word.size();
  }
  return out;
}

}  // namespace

arguments::arguments(std::string program, std::string usage, std::string about)
    : program_(std::move(program)), usage_(std::move(usage)), about_(std::move(about)) {}

// Which of the two target pointers is set tells a flag from an option with a value; the rest of
// the class relies on exactly one being non-null.
arguments& arguments::flag(std::string name, char short_name, std::string help, bool& target) {
  options_.push_back({std::move(name), short_name, "", std::move(help), &target, nullptr, {}});
  return *this;
}

// The target is an optional so that take_value can see whether a value has come already. An empty
// list of choices allows any value.
arguments& arguments::option(std::string name, char short_name, std::string value_name,
                             std::string help, std::optional<std::string>& target,
                             std::vector<std::string> choices) {
  options_.push_back({std::move(name), short_name, std::move(value_name), std::move(help), nullptr,
                      &target, std::move(choices)});
  return *this;
}

// Operands are filled in the order of these calls. A missing one is no error here: its target
// stays as it was, and the caller has to look.
arguments& arguments::operand(std::string name, std::optional<std::string>& target) {
  operands_.push_back({std::move(name), &target});
  return *this;
}

// Takes whatever is left once the single operands are filled. Without this call a surplus argument
// is an error.
arguments& arguments::operands(std::vector<std::string>& target) {
  more_operands_ = &target;
  return *this;
}

arguments& arguments::epilogue(std::string text) {
  epilogue_ = std::move(text);
  return *this;
}

// The pointer leads into options_, so it holds only until another option is declared.
const arguments::declared_option* arguments::find_long(std::string_view name) const {
  for (const auto& o : options_)
    if (o.name == name) return &o;
  return nullptr;
}

const arguments::declared_option* arguments::find_short(char c) const {
  // A short name of 0 means the option has none, and must never match.
  for (const auto& o : options_)
    if (o.short_name != 0 && o.short_name == c) return &o;
  return nullptr;
}

// Errors name the long form even if the short one was typed. An empty value, as in "--name=", is
// refused like a missing one, and the target is written only after all the checks.
std::string arguments::take_value(const declared_option& o, const std::string& value) {
  if (value.empty()) return "--" + o.name + " needs a " + o.value_name;
  if (o.value_target->has_value()) return "--" + o.name + " given twice";
  if (!o.choices.empty() && std::find(o.choices.begin(), o.choices.end(), value) == o.choices.end())
    return "--" + o.name + " takes " + list_of(o.choices) + ", not " + quoted(value);
  *o.value_target = value;
  return "";
}

std::optional<int> arguments::parse(int argc, const char* const* argv, std::ostream& out,
                                    std::ostream& err) {
  std::vector<std::string> args;
  // Starts at 1 to leave out the program's name, which the constructor was given.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return parse(args, out, err);
}

// next_operand belongs to parse(), so each parse starts again at the first declared operand.
std::string arguments::take_operand(const std::string& a, std::size_t& next_operand) {
  if (next_operand < operands_.size()) {
    *operands_[next_operand++].target = a;
    return "";
  }
  if (more_operands_ == nullptr) return "unexpected argument " + quoted(a);
  more_operands_->push_back(a);
  return "";
}

// A null option means unknown; an absent value means none was attached, which differs from an
// attached empty one. The argument must have at least two characters, as is_option_like ensures.
arguments::named_option arguments::find_option(const std::string& a) const {
  if (a.starts_with("--")) {
    const auto eq = a.find('=');
    const declared_option* o =
        find_long(std::string_view(a).substr(2, eq == std::string::npos ? eq : eq - 2));
    if (eq == std::string::npos) return {o, std::nullopt};
    return {o, a.substr(eq + 1)};
  }
  const declared_option* o = find_short(a[1]);
  if (o == nullptr || a.size() == 2) return {o, std::nullopt};
  if (o->flag_target != nullptr) return {nullptr, std::nullopt};  // flags are never bundled
  // The value may follow the letter directly: for an option x that takes a value, "-x7" gives "7".
  return {o, a.substr(2)};
}

// Moves i on when the value is the next argument, so that parse() does not read it again as an
// operand.
std::string arguments::take_option(const std::vector<std::string>& args, std::size_t& i) {
  const std::string& a = args[i];
  const auto [o, attached] = find_option(a);
  // Only the part before the sign is quoted, since the value has nothing to do with the name being
  // unknown.
  if (o == nullptr) return "unknown option " + quoted(a.substr(0, a.find('=')));
  if (o->flag_target != nullptr) {
    if (attached) return "--" + o->name + " takes no value";
    *o->flag_target = true;
    return "";
  }
  if (attached) return take_value(*o, *attached);
  // A next argument that looks like an option is not swallowed as the value, so a forgotten value
  // is reported. A value that does start with a dash has to be attached: "--name=-5".
  if (i + 1 < args.size() && !is_option_like(args[i + 1])) return take_value(*o, args[++i]);
  return "--" + o->name + " needs a " + o->value_name;
}

std::optional<int> arguments::print_and_stop(const std::string& a, std::ostream& out) const {
  if (a == "--help" || a == "-h")
    out << help_text() << std::flush;
  else if (a == "--version")
    out << version_line(program_) << "\n" << std::flush;
  else
    return std::nullopt;
  // The text was flushed first, so a failed write, to a full disk for instance, shows in the
  // stream's state and gives status 1.
  return out ? 0 : 1;
}

std::optional<int> arguments::parse(const std::vector<std::string>& args, std::ostream& out,
                                    std::ostream& err) {
  std::size_t next_operand = 0;
  bool options_ended = false;
  std::string problem;
  // Stops at the first problem, so one error line is printed and a later "--help" is not reached;
  // a "--help" before the mistake wins with its own status.
  for (std::size_t i = 0; i < args.size() && problem.empty(); ++i) {
    const std::string& a = args[i];
    // Tested first, so that after "--" even "--help" or a second "--" is an operand.
    if (options_ended || !is_option_like(a))
      problem = take_operand(a, next_operand);
    else if (a == "--")
      options_ended = true;
    else if (a.starts_with("--help=") || a.starts_with("--version="))
      problem = a.substr(0, a.find('=')) + " takes no value";
    else if (const auto status = print_and_stop(a, out))
      return status;
    else
      problem = take_option(args, i);
  }
  if (problem.empty()) return std::nullopt;
  err << program_ << ": " << problem << "; usage: " << usage_line() << "\n" << std::flush;
  return 2;
}

std::string arguments::usage_line() const {
  return program_ + " " + usage_;
}

std::string arguments::help_text() const {
  std::vector<std::pair<std::string, std::string>> rows = {
      {"-h, --help", "show this help and exit"},
      {"    --version", "show the name and version and exit"},
  };
  for (const auto& o : options_) {
    // Four blanks stand in for "-x, " so that the long names line up.
    std::string left = o.short_name != 0 ? std::string("-") + o.short_name + ", " : "    ";
    left += "--" + o.name;
    if (!o.value_name.empty()) left += "=" + o.value_name;
    std::string help = o.help;
    if (!o.choices.empty()) help += " (" + list_of(o.choices) + ")";
    rows.emplace_back(left, help);
  }
  std::size_t width = 0;
  for (const auto& r : rows) width = std::max(width, r.first.size());
  std::string text = "Usage: " + usage_line() + "\n" + about_ + "\n\nOptions:\n";
  // Two blanks before the left column and two after it. "    --version" alone makes the width 13,
  // so the indent is at least 17 and the help text has at most 62 columns.
  const std::size_t indent = width + 4;
  for (const auto& r : rows) {
    text += "  " + r.first + std::string(width - r.first.size() + 2, ' ');
    text += wrapped(r.second, indent) + "\n";
  }
  if (!epilogue_.empty()) text += "\n" + epilogue_ + "\n";
  return text;
}

// No folder given means the current one, which is not checked. An empty result means the error has
// been printed and the caller only has to stop.
std::optional<std::string> bank_folder(const std::string& program,
                                       const std::optional<std::string>& given, std::ostream& err) {
  if (!given) return std::string(".");
  std::error_code ec;
  // The form with an error code does not throw; a path that cannot be examined counts as not a
  // folder.
  if (std::filesystem::is_directory(*given, ec)) return *given;
  err << program << ": " << quoted(*given) << " is not a folder\n" << std::flush;
  return std::nullopt;
}

std::string version_line(const std::string& program) {
  // QUIZ_VERSION must expand to a string literal, as it is joined to the text before it at compile
  // time.
  return program + " (biochem-quiz) " QUIZ_VERSION;
}

}  // namespace cli
