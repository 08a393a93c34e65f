// Writes the lists that the bash completion and the manual pages would otherwise copy by hand:
// each program's devices, options and command words, taken from the tables the programs run on.
//
//   corvane_lists completion [OUT]            the completion script (on stdout without OUT)
//   corvane_lists page PROGRAM PAGE [OUT]     PAGE with its generated blocks written anew
//   corvane_lists check SOURCE_DIR            fails naming every file of the tree that differs
//   corvane_lists update SOURCE_DIR           rewrites those files in the tree (`make lists`)

#include <cctype>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/batch/batch.h"
#include "app/commands/commands.h"
#include "app/session/edition.h"
#include "data/file_formats.h"
#include "devices/catalogue.h"

namespace {

using corvane::app::Edition;
using corvane::app::OptionRow;
using corvane::app::OptionUse;

const std::vector<const Edition*>& Editions() {
  static const std::vector<const Edition*> editions{&corvane::app::ProgrammerEdition(),
                                                    &corvane::app::At29c256Edition(),
                                                    &corvane::app::P89c61x2Edition()};
  return editions;
}

const Edition* EditionNamed(std::string_view program) {
  for (const Edition* edition : Editions()) {
    if (edition->programName == program) return edition;
  }
  return nullptr;
}

const OptionRow* OptionNamed(std::string_view name) {
  for (const OptionRow& option : corvane::app::CommandLineOptions()) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

std::string CommandArgument(std::string_view name) {
  for (const auto* command : corvane::app::BatchWordRows()) {
    if (command->batchWord == name) return std::string(command->batchArgument);
  }
  return {};
}

// What one program takes, in the order of its tables. A name without a help line is another
// spelling (-h) and is not offered.
struct ProgramLists {
  std::vector<std::string> devices;
  std::vector<std::string> windowOptions;
  std::vector<std::string> batchOptions;  // every one but --batch, which is on the line already
  std::vector<std::string> commands;
  std::vector<std::string> lockLevels;
};

ProgramLists ListsOf(const Edition& edition) {
  ProgramLists lists;
  for (const auto& row : edition.buildDeviceTable()) lists.devices.emplace_back(row.DeviceName);
  std::ostringstream names;
  corvane::app::PrintOptionNames(names, edition);
  std::string name;
  for (std::istringstream in(names.str()); std::getline(in, name);) {
    if (name.rfind('-', 0) != 0) {
      lists.commands.push_back(name);
      continue;
    }
    const OptionRow* option = OptionNamed(name);
    if (option == nullptr || option->help == nullptr) continue;
    if (option->use != OptionUse::Batch) lists.windowOptions.push_back(name);
    if (name != "--batch") lists.batchOptions.push_back(name);
  }
  for (int level = edition.lowestLockLevel; level <= 3; ++level) {
    lists.lockLevels.push_back(std::to_string(level));
  }
  return lists;
}

// `words` joined by `separator`, which ends in a blank where a line may break instead, in lines
// of at most `width` characters; the first already holds `first`, later ones start with `indent`.
std::string Wrapped(const std::vector<std::string>& words, std::string_view separator,
                    std::size_t first, std::string_view indent, std::size_t width = 100) {
  const std::string glue(separator.substr(0, separator.size() - 1));
  std::string text;
  std::size_t column = first;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string piece = words[i] + (i + 1 < words.size() ? glue : "");
    if (i > 0 && column + 1 + piece.size() > width) {
      text += "\n" + std::string(indent);
      column = indent.size();
    } else if (i > 0) {
      text += ' ';
      ++column;
    }
    text += piece;
    column += piece.size();
  }
  return text;
}

// One `name="words"` of the completion; a long list goes on two blanks further in.
std::string Assignment(const std::string& indent, std::string_view keyword, std::string_view name,
                       const std::vector<std::string>& words) {
  const std::string head = indent + std::string(keyword) + std::string(name) + "=\"";
  return head + Wrapped(words, " ", head.size(), indent + "  ") + "\"\n";
}

// "hex|HEX|...|bin|BIN": every program file format's extensions, in both cases.
std::string ExtensionPattern() {
  std::string pattern;
  for (const corvane::data::FileFormat& format : corvane::data::FileFormats()) {
    for (const std::string_view extension : format.extensions) {
      std::string upper(extension);
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (!pattern.empty()) pattern += "|";
      pattern += std::string(extension) + "|" + upper;
    }
  }
  return pattern;
}

std::string Completion() {
  const ProgramLists general = ListsOf(*Editions().front());
  std::string script =
      R"(# bash completion for corvane_prog, corvane_prog_at29c256 and corvane_prog_p89c61x2
# Written by corvane_lists from the programs' tables (`make lists`): change the tables or
# tools/corvane_lists.cpp, never this file.

_corvane_prog() {
  local cur prev program
  COMPREPLY=()
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD - 1]}
  program=${COMP_WORDS[0]##*/}

)";
  const std::pair<const char*, std::vector<std::string> ProgramLists::*> variables[] = {
      {"devices", &ProgramLists::devices},
      {"commands", &ProgramLists::commands},
      {"levels", &ProgramLists::lockLevels},
      {"window", &ProgramLists::windowOptions},
      {"options", &ProgramLists::batchOptions}};
  for (const auto& [name, list] : variables) {
    script += Assignment("  ", "local ", name, general.*list);
  }
  script += "  case $program in\n";
  for (const Edition* edition : Editions()) {
    if (edition == Editions().front()) continue;
    const ProgramLists lists = ListsOf(*edition);
    script += "    " + edition->programName + ")\n";
    for (const auto& [name, list] : variables) {
      if (lists.*list != general.*list) script += Assignment("      ", "", name, lists.*list);
    }
    script += "      ;;\n";
  }
  script += R"(  esac

  case $prev in
    --port)
      local ports
      ports=$(compgen -G '/dev/tty[SUA]*' ; compgen -G '/dev/serial/by-id/*')
      COMPREPLY=($(compgen -W "1 2 3 4 5 6 7 8 $ports" -- "$cur"))
      return
      ;;
    --device)
      COMPREPLY=($(compgen -W "$devices" -- "$cur"))
      return
      ;;
    --load | --save)
      compopt -o filenames 2>/dev/null
      COMPREPLY=($(compgen -f -X '!*.@()" +
            ExtensionPattern() + R"()' -- "$cur") $(compgen -d -- "$cur"))
      return
      ;;
    --diff | --export-results)
      compopt -o filenames 2>/dev/null
      COMPREPLY=($(compgen -f -X '!*.csv' -- "$cur") $(compgen -d -- "$cur"))
      return
      ;;
    --job)
      compopt -o filenames 2>/dev/null
      COMPREPLY=($(compgen -f -X '!*.json' -- "$cur") $(compgen -d -- "$cur"))
      return
      ;;
    --results)
      COMPREPLY=($(compgen -W "sqlite: postgresql://" -- "$cur"))
      return
      ;;
    --chips)
      COMPREPLY=($(compgen -W "1 10 50 100" -- "$cur"))
      return
      ;;
    --lock-level)
      COMPREPLY=($(compgen -W "$levels" -- "$cur"))
      return
      ;;
    --fill)
      COMPREPLY=($(compgen -W "&HFF &H00" -- "$cur"))
      return
      ;;
    verify-times)
      COMPREPLY=($(compgen -W "1 2 3 5 10" -- "$cur"))
      return
      ;;
  esac

  local word batch=""
  for word in "${COMP_WORDS[@]}"; do
    [[ $word == --batch ]] && batch=1
  done
  if [[ -z $batch ]]; then
    COMPREPLY=($(compgen -W "$window" -- "$cur"))
  elif [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
  else
    COMPREPLY=($(compgen -W "$commands" -- "$cur"))
  fi
}

complete -F _corvane_prog corvane_prog corvane_prog_at29c256 corvane_prog_p89c61x2
)";
  return script;
}

// A name or word in roff, where a hyphen is \-.
std::string Roff(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '-') out += '\\';
    out += c;
  }
  return out;
}

// An argument placeholder in italics, its alternatives (N|PATH) apart.
std::string RoffArgument(std::string_view argument) {
  std::string out = "\\fI";
  for (const char c : argument) out += c == '|' ? std::string("\\fR|\\fI") : std::string(1, c);
  return out + "\\fR";
}

// The batch synopsis: every batch option but --help and --version, which have a line of their
// own, then the commands.
std::string SynopsisBlock(const Edition& edition) {
  const ProgramLists lists = ListsOf(edition);
  std::string block = ".B " + edition.programName + " \\-\\-batch\n";
  for (const std::string& name : lists.batchOptions) {
    const OptionRow& option = *OptionNamed(name);
    if (option.use == OptionUse::Window || name == "--help" || name == "--version") continue;
    block += "[\\fB" + Roff(name) + "\\fR";
    if (!option.argument.empty()) block += " " + RoffArgument(option.argument);
    block += "]\n";
  }
  std::vector<std::string> commands;
  for (const std::string& name : lists.commands) {
    std::string command = "\\fB" + Roff(name) + "\\fR";
    if (const std::string argument = CommandArgument(name); !argument.empty()) {
      command += " " + RoffArgument(argument);
    }
    commands.push_back(command);
  }
  block += "[" + Wrapped(commands, " | ", 1, "") + "] ...\n";
  return block;
}

std::string DevicesBlock(const Edition& edition) {
  return Wrapped(ListsOf(edition).devices, ", ", 0, "") + ".\n";
}

constexpr std::string_view kBlockStart = ".\\\" corvane_lists ";
constexpr std::string_view kBlockEnd = ".\\\" corvane_lists end";

// The page with the lines of each generated block written anew; empty with `error` set when a
// block is not known or not closed.
std::string Page(const Edition& edition, const std::string& page, std::string& error) {
  std::istringstream in(page);
  std::string out;
  std::string line;
  while (std::getline(in, line)) {
    out += line + "\n";
    if (line.rfind(kBlockStart, 0) != 0 || line == kBlockEnd) continue;
    const std::string kind = line.substr(kBlockStart.size());
    if (kind == "synopsis") {
      out += SynopsisBlock(edition);
    } else if (kind == "devices") {
      out += DevicesBlock(edition);
    } else {
      error = "unknown block \"" + kind + "\"";
      return {};
    }
    while (std::getline(in, line) && line != kBlockEnd) {
    }
    if (!in) {
      error = "block \"" + kind + "\" has no end line";
      return {};
    }
    out += line + "\n";
  }
  return out;
}

std::string ReadFile(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  ok = static_cast<bool>(in);
  return text.str();
}

// The page at `path` with its blocks written anew; false, having said why, when it cannot be.
bool PageAt(const Edition& edition, const std::string& path, std::string& text) {
  bool ok = false;
  const std::string page = ReadFile(path, ok);
  std::string error = ok ? std::string() : "cannot be read";
  if (ok) text = Page(edition, page, error);
  if (error.empty()) return true;
  std::cerr << path << ": " << error << "\n";
  return false;
}

// Every file of the tree that holds generated lines, with what the tables make of it.
bool Generated(const std::string& sourceDir, std::map<std::string, std::string>& files) {
  files["dist/completion/corvane_prog"] = Completion();
  for (const Edition* edition : Editions()) {
    const std::string path = "man/" + edition->programName + ".1";
    if (!PageAt(*edition, sourceDir + "/" + path, files[path])) return false;
  }
  return true;
}

// `text` to the file `path`, or to stdout when there is none.
int Emit(const std::string& text, const std::vector<std::string>& args, std::size_t at) {
  if (args.size() <= at) {
    std::cout << text;
    return 0;
  }
  if (std::ofstream(args[at], std::ios::binary) << text) return 0;
  std::cerr << args[at] << ": cannot be written\n";
  return 1;
}

int Usage() {
  std::cerr << "usage: corvane_lists completion [OUT] | page PROGRAM PAGE [OUT] |\n"
               "                     check SOURCE_DIR | update SOURCE_DIR\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  if (args[0] == "completion" && args.size() <= 2) return Emit(Completion(), args, 1);
  if (args[0] == "page" && (args.size() == 3 || args.size() == 4)) {
    const Edition* edition = EditionNamed(args[1]);
    if (edition == nullptr) return Usage();
    std::string text;
    return PageAt(*edition, args[2], text) ? Emit(text, args, 3) : 1;
  }
  if (args.size() != 2 || (args[0] != "check" && args[0] != "update")) return Usage();
  std::map<std::string, std::string> files;
  if (!Generated(args[1], files)) return 1;
  int status = 0;
  for (const auto& [path, text] : files) {
    bool ok = false;
    if (ReadFile(args[1] + "/" + path, ok) == text && ok) continue;
    if (args[0] == "check") {
      std::cerr << path << " differs from what the tables give: run `make lists`\n";
      status = 1;
    } else if (!(std::ofstream(args[1] + "/" + path, std::ios::binary) << text)) {
      std::cerr << path << ": cannot be written\n";
      status = 1;
    } else {
      std::cout << "wrote " << path << "\n";
    }
  }
  return status;
}
