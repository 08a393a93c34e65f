// The command line of the three programs: one table of options and one of command words, read
// by the parser, the help text and the completion list alike.

#include <algorithm>
#include <array>
#include <charconv>
#include <set>
#include <utility>

#include "app/at29c256_commands.h"
#include "app/batch.h"
#include "app/compare_command.h"
#include "app/device_commands.h"
#include "data/file_formats.h"
#include "data/fill_value.h"
#include "data/save_file.h"

namespace corvane::app {

namespace {

// The bit mask of the programs that let the user shape the automatic sequence. Parse ANDs a row's
// mask with edition.commandLineProgram, so any other program refuses these rows.
constexpr unsigned kConfigurablePrograms = kGeneralProgram | kP89c61x2Program;
// This is the reason Parse puts in parentheses when a program outside kConfigurablePrograms is
// given one of the sequence options.
constexpr std::string_view kFixedSequence =
    "the automatic sequence of corvane_prog_at29c256 is fixed";

// The whole text must be a decimal int. For example, "12" gives 12, while "12a" stops at 'a' and
// gives nullopt. An empty text, a leading '+' or space, and a value beyond int all fail in
// from_chars.
std::optional<int> WholeNumber(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Stores a non-empty argument: an empty file name or device would only fail later, less clearly.
std::string Text(std::optional<std::string>& into, const std::string& option,
                 const std::string& argument, const char* what) {
  // As with every apply function in this file, an empty return means success. Parse stops at the
  // first non-empty string and reports it as the error.
  if (argument.empty()) return option + " needs " + what;
  into = argument;
  return {};
}

// One apply function is made for each bool member, so the table names it as
// &Flag<&BatchOptions::simulate>. The argument is ignored, and a repeated flag just sets true
// again.
template <bool BatchOptions::*flag>
std::string Flag(BatchOptions& options, const std::string&, const Edition&) {
  options.*flag = true;
  return {};
}

// A port by number: digits only, 1 to 255. A word that reads as a number in any other way (a
// sign, 0, 256) is refused rather than taken for a device path of that name.
std::string Port(BatchOptions& options, const std::string& text, const Edition&) {
  if (text.empty()) return "--port needs a port number or a device path";
  // A word such as "/dev/ttyUSB0" has other characters, so it is stored as a path unchecked. "5-8"
  // passes this filter, but WholeNumber stops at '-' and the word is refused.
  const bool numeric = text.find_first_not_of("+-0123456789") == std::string::npos;
  if (numeric) {
    const auto number = WholeNumber(text);
    // This refuses "0", "256" and "-3" by range, and "+5" by its sign.
    if (!number || text.front() == '+' || *number < 1 || *number > 255) {
      return "--port " + text + ": a port number is 1 to 255";
    }
  }
  options.port = text;
  return {};
}

// The value as the fill box takes it; 0x55, the form most users type, is read as &H55.
std::string Fill(BatchOptions& options, const std::string& text, const Edition&) {
  if (text.empty()) return "--fill needs a value";
  std::string value = text;
  // For example, "0x55" and "0X55" both become "&H55". Texts such as "&HFF" and "90" are left as
  // typed.
  if (value.starts_with("0x") || value.starts_with("0X")) value = "&H" + value.substr(2);
  // "0x" on its own becomes a bare "&H" and is refused here, before the byte parser sees it.
  if (value == "&H" || !data::ParseByteValue(value)) {
    return "--fill " + text + ": not a value from 0 to 255";
  }
  // The stored value is the converted &H form, not the text the user typed.
  options.fill = value;
  return {};
}

std::string LockLevel(BatchOptions& options, const std::string& text, const Edition& edition) {
  if (text.empty()) return "--lock-level needs a level";
  // The lowest level comes from the edition, and the top is always 3. With a lowest of 1, "0" and
  // "4" are both refused.
  const int lowest = edition.lowestLockLevel;
  const auto level = WholeNumber(text);
  if (!level || *level < lowest || *level > 3) {
    return "--lock-level " + text + ": the level is " + std::to_string(lowest) + " to 3";
  }
  options.lockLevel = level;
  return {};
}

// "FILE@SUFFIX" split at its last "@" when what follows names no file (no dot, no slash): a
// name may hold an "@" of its own.
std::pair<std::string, std::optional<std::string>> SplitAt(const std::string& argument) {
  const std::size_t at = argument.rfind('@');
  if (at == std::string::npos || argument.find_first_of("./", at) != std::string::npos) {
    return {argument, std::nullopt};
  }
  // For example, "image.bin@0x100" gives the file "image.bin" and the suffix "0x100".
  return {argument.substr(0, at), argument.substr(at + 1)};
}

constexpr std::string_view kAddressForms = "decimal, or hexadecimal after 0x or &H";

std::string LoadFile(BatchOptions& options, const std::string& argument, const Edition&) {
  auto [file, address] = SplitAt(argument);
  // The non-empty check runs on the file part alone, so "@0x100" is refused as "--load needs a
  // file".
  if (std::string error = Text(options.load, "--load", file, "a file"); !error.empty()) {
    return error;
  }
  // Without '@', loadOffset keeps its default.
  if (!address) return {};
  const auto offset = data::ParseAddress(*address);
  if (!offset) return "--load " + argument + ": the address is " + std::string(kAddressForms);
  options.loadOffset = *offset;
  return {};
}

std::string SaveFile(BatchOptions& options, const std::string& argument, const Edition&) {
  auto [file, range] = SplitAt(argument);
  if (std::string error = Text(options.save, "--save", file, "a file"); !error.empty()) {
    return error;
  }
  if (!range) return {};
  // For example, "dump.bin@0x100:256" gives a start of 0x100 and a length of 256. With no colon,
  // substr(0, npos) takes the whole suffix as the start.
  const std::size_t colon = range->find(':');
  const auto start = data::ParseAddress(range->substr(0, colon));
  const auto length =
      colon == std::string::npos ? std::nullopt : data::ParseAddress(range->substr(colon + 1));
  // A suffix with no colon leaves the length empty, and a length of 0 is refused too. So "@0x100"
  // and "@0:0" fail with the same message.
  if (!start || !length || *length == 0) {
    return "--save " + argument + ": give @START:LENGTH, each " + std::string(kAddressForms);
  }
  options.saveStart = *start;
  // The start is stored as a plain value, and the length stays optional. Only a given length marks
  // a range save.
  options.saveLength = length;
  return {};
}

// Parse, CommandLineHelp and PrintOptionNames all read this table, and the row order is the order
// in the help. The fields are: name, value placeholder (empty for flags, which take no value),
// help text, program mask, use, refusal text, and apply function. A help text starting with '\n'
// is printed on its own line.
const OptionRow kOptions[] = {
    {"--simulate", "", "the built-in emulator instead of a serial port", kEveryProgram,
     OptionUse::Both, "", &Flag<&BatchOptions::simulate>},
    {"--help", "", "show this text", kEveryProgram, OptionUse::Both, "",
     &Flag<&BatchOptions::help>},
    {"-h", "", "", kEveryProgram, OptionUse::Both, "", &Flag<&BatchOptions::help>},
    {"--version", "", "show the program's version", kEveryProgram, OptionUse::Both, "",
     &Flag<&BatchOptions::version>},
    {"--list-ports", "",
     "print Com1 to Com8 with device, state and description, and the serial\n"
     "devices no number leads to, then exit",
     kEveryProgram, OptionUse::Window, "", &Flag<&BatchOptions::listPorts>},
    {"--batch", "", "run the commands given, without a window", kEveryProgram, OptionUse::Both, "",
     &Flag<&BatchOptions::batch>},
    {"--gang", "LIST",
     "run on several ports at once, e.g. 5-8 or 5,6,/dev/ttyACM0: each port\n"
     "runs the whole line in a process of its own, its lines led by [Com5]",
     kEveryProgram, OptionUse::Batch, "",
     [](BatchOptions& o, const std::string& a, const Edition&) {
       // The stations are stored even when the list has an error. Parse stops on the returned
       // error anyway.
       GangListParse parse = ParseGangList(a);
       o.gang = std::move(parse.stations);
       return parse.error;
     }},
    {"--port", "N|PATH", "a port number (1 to 255) or a device path (default: the saved port)",
     kEveryProgram, OptionUse::Batch, "", &Port},
    {"--device", "NAME",
     "the device, by exact name (default: the saved device, or the program's\n"
     "only one)",
     kEveryProgram, OptionUse::Batch, "",
     [](BatchOptions& o, const std::string& a, const Edition&) {
       // Only emptiness is checked here; CheckTogether looks the name up in the device table once
       // the whole line is read.
       return Text(o.device, "--device", a, "a device name");
     }},
    {"--load", "FILE[@ADDR]",
     "load a program file, HEX or S-records by its first record, else by its\n"
     "name; with @ADDR its address 0 (a binary's first byte) lands at ADDR",
     kEveryProgram, OptionUse::Batch, "", &LoadFile},
    {"--fill", "VALUE",
     "fill the buffer with one value (e.g. 0xFF, &HFF, 90); --load lays its\n"
     "file over it",
     kEveryProgram, OptionUse::Batch, "", &Fill},
    {"--continue", "", "go on after a signature mismatch (default: stop)", kEveryProgram,
     OptionUse::Batch, "", &Flag<&BatchOptions::goOn>},
    {"--lock-level", "N", "lock level of the automatic sequence (not with lock)",
     kConfigurablePrograms, OptionUse::Batch, kFixedSequence, &LockLevel},
    {"--no-signature", "", "leave the signature check out of the automatic sequence",
     kConfigurablePrograms, OptionUse::Batch, kFixedSequence, &Flag<&BatchOptions::noSignature>},
    {"--no-erase", "", "leave the erase out of the automatic sequence", kConfigurablePrograms,
     OptionUse::Batch, kFixedSequence, &Flag<&BatchOptions::noErase>},
    {"--no-blank", "", "leave the blank check out of the automatic sequence", kConfigurablePrograms,
     OptionUse::Batch, kFixedSequence, &Flag<&BatchOptions::noBlank>},
    {"--no-program", "", "leave programming out of the automatic sequence", kConfigurablePrograms,
     OptionUse::Batch, kFixedSequence, &Flag<&BatchOptions::noProgram>},
    {"--no-verify", "", "leave the verify out of the automatic sequence", kConfigurablePrograms,
     OptionUse::Batch, kFixedSequence, &Flag<&BatchOptions::noVerify>},
    {"--no-lock", "", "leave locking out of the automatic sequence", kConfigurablePrograms,
     OptionUse::Batch, kFixedSequence, &Flag<&BatchOptions::noLock>},
    {"--save", "FILE[@START:LEN]",
     "\nafter the commands, write the device's part of the buffer, or LEN bytes\n"
     "from START, in the format the extension names; an old file is replaced\n"
     "only by a complete one",
     kEveryProgram, OptionUse::Batch, "", &SaveFile},
    {"--diff", "FILE", "compare writes every differing byte to FILE as CSV", kEveryProgram,
     OptionUse::Batch, "",
     [](BatchOptions& o, const std::string& a, const Edition&) {
       return Text(o.diff, "--diff", a, "a file");
     }},
    {"--sparse", "",
     "program and verify only the blocks that are not all 0xFF; verify still\n"
     "proves the skipped blocks blank (default: the whole device)",
     kEveryProgram, OptionUse::Batch, "", &Flag<&BatchOptions::sparse>},
    {"--verbose", "", "trace what is sent and received, in hexadecimal, on stderr", kEveryProgram,
     OptionUse::Batch, "", &Flag<&BatchOptions::verbose>},
    {"--json", "",
     "write every event (start, steps, progress, texts, summary) as one JSON\n"
     "object a line on stdout, and nothing else there",
     kEveryProgram, OptionUse::Batch, "", &Flag<&BatchOptions::json>},
    {"--job", "FILE",
     "run a production job: its device, image, steps and serial numbers\n"
     "(options may not contradict it)",
     kEveryProgram, OptionUse::Batch, "",
     [](BatchOptions& o, const std::string& a, const Edition&) {
       return Text(o.job, "--job", a, "a job file");
     }},
    {"--chips", "N", "with --job: the number of chips to run, one after another (default 1)",
     kEveryProgram, OptionUse::Batch, "",
     [](BatchOptions& o, const std::string& a, const Edition&) -> std::string {
       const auto count = WholeNumber(a);
       // Zero, negative numbers and words that are not numbers are refused. There is no upper
       // bound beyond int.
       if (!count || *count < 1) return "--chips " + a + ": a number of chips from 1";
       o.chips = count;
       return {};
     }},
    {"--results", "URI",
     "the results store: sqlite:PATH or postgresql://... (default: the job's,\n"
     "else ~/.local/share/Corvane/results.sqlite)",
     kEveryProgram, OptionUse::Batch, "",
     [](BatchOptions& o, const std::string& a, const Edition&) {
       return Text(o.results, "--results", a, "a store");
     }},
    {"--export-results", "FILE.csv", "write every chip of the results store to a CSV file",
     kEveryProgram, OptionUse::Batch, "",
     [](BatchOptions& o, const std::string& a, const Edition&) {
       return Text(o.exportResults, "--export-results", a, "a file");
     }},
};

// Adapts a command routine to the bool that the table's lambdas return.
bool Run(bool (*command)(Session&), Session& session) {
  return command(session);
}

// Each row holds a command word, an optional count placeholder, help text, the Edition member that
// must be true for the command to be offered (nullptr means every edition), and the call to make.
// A row with a placeholder takes the next word as its count.
const CommandWord kCommands[] = {
    {"online", "", "the on-line test", nullptr,
     [](Session& s, const BatchCommand&) { return Run(&OnLineTestCommand, s); }},
    {"signature", "", "read and compare the signature", nullptr,
     [](Session& s, const BatchCommand&) { return Run(&ReadSignatureCommand, s); }},
    {"erase", "", "erase the chip", nullptr,
     [](Session& s, const BatchCommand&) { return Run(&EraseCommand, s); }},
    {"blank", "", "check that the chip is blank", nullptr,
     [](Session& s, const BatchCommand&) { return Run(&CheckBlankCommand, s); }},
    {"program", "", "program the buffer into the chip", nullptr,
     [](Session& s, const BatchCommand&) { return Run(&ProgramCommand, s); }},
    {"verify", "", "compare the chip with the buffer", nullptr,
     [](Session& s, const BatchCommand&) { return Run(&VerifyCommand, s); }},
    {"compare", "", "read the chip, list each byte that differs (fails if any does)", nullptr,
     [](Session& s, const BatchCommand&) { return Run(&CompareCommand, s); }},
    {"read", "", "read the chip into the buffer", nullptr,
     [](Session& s, const BatchCommand&) { return Run(&ReadCommand, s); }},
    {"lock", "", "write all three lock levels", nullptr,
     [](Session& s, const BatchCommand&) { return Run(&LockCommand, s); }},
    {"auto", "", "the automatic sequence", nullptr,
     [](Session& s, const BatchCommand&) { return Run(&AutoExecCommand, s); }},
    {"run", "", "the window's 运行操作 (it only says so)", nullptr,
     [](Session& s, const BatchCommand&) { return Run(&RunCommand, s); }},
    {"reset", "", "reset the chip through the port's lines", &Edition::resetCommand,
     [](Session& s, const BatchCommand&) { return Run(&ResetMachineCommand, s); }},
    {"verify-times", "N", "verify N + 1 times (N 0 to 255)", &Edition::repeatedVerify,
     [](Session& s, const BatchCommand& c) {
       // Parse has already bounded the count to 0–255, so the narrowing keeps its value.
       return VerifyMuchTimes(s, static_cast<std::uint8_t>(c.count));
     }},
};

bool Offered(const CommandWord& command, const Edition& edition) {
  // A command is offered either when its row names no Edition member or when the edition's member
  // is true.
  return command.offeredBy == nullptr || edition.*command.offeredBy;
}

// The search is a linear, exact match, so "-h" is found through its own row. FindOption returns
// nullptr for command words and unknown words.
const OptionRow* FindOption(std::string_view name) {
  for (const OptionRow& option : kOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

const CommandWord* FindCommand(std::string_view name) {
  for (const CommandWord& command : kCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

BatchParse Fail(std::string reason) {
  return BatchParse{std::nullopt, std::move(reason)};
}

// What only the whole line tells: options that exclude each other, a device or a save target
// that cannot be, before anything is sent.
std::string CheckTogether(const BatchOptions& options, const Edition& edition) {
  // The checks run in this order, and only the first clash is reported.
  if (options.port && options.simulate) return "--port and --simulate exclude each other";
  if (!options.gang.empty()) {
    if (options.port) return "--gang names the ports: leave --port out";
    // Every station would write the one file.
    for (const auto& [given, name] :
         {std::pair{options.save.has_value(), "--save"},
          std::pair{options.diff.has_value(), "--diff"},
          std::pair{options.exportResults.has_value(), "--export-results"}}) {
      if (given) return std::string(name) + " does not go with --gang: each port would write it";
    }
  }
  // A lock command anywhere on the line conflicts with a lock level set for auto.
  const bool lockCommand = std::any_of(options.commands.begin(), options.commands.end(),
                                       [](const BatchCommand& c) { return c.name == "lock"; });
  if (options.lockLevel && lockCommand) {
    return "--lock-level is the level of auto; lock writes all three levels";
  }
  if (options.device) {
    // The table is built for this check alone. The hint names its first entry as an example of an
    // exact name.
    const devices::DeviceTable table = edition.buildDeviceTable();
    if (!devices::FindDeviceByName(table, *options.device)) {
      return "unknown device " + *options.device + " (names are exact, e.g. " +
             table.front().DeviceName + ")";
    }
  }
  const bool compareCommand =
      std::any_of(options.commands.begin(), options.commands.end(),
                  [](const BatchCommand& c) { return c.name == "compare"; });
  // A job's chips report through their own lines, which have no events yet.
  if (options.json && (options.job || options.exportResults)) {
    return "--json does not go with --job or --export-results";
  }
  // A job's chips each run their own compare: one file could hold only the last chip's list.
  if (options.diff && options.job) return "--diff does not go with --job: each chip would write it";
  // Without a compare command the diff file would never be written, so the line is refused.
  if (options.diff && !compareCommand) return "--diff writes what compare finds: add compare";
  if (options.save) {
    // Each problem of the save target gets its own message. None falls through to the empty
    // result.
    switch (data::SaveTargetProblemOf(*options.save)) {
      case data::SaveTargetProblem::None:
        break;
      case data::SaveTargetProblem::BadExtension:
        return "--save " + *options.save + ": the name must end in one of " + data::ExtensionList();
      case data::SaveTargetProblem::EmptyName:
        return "--save " + *options.save + ": the name before the extension is empty";
      case data::SaveTargetProblem::NoFolder:
        return "--save " + *options.save + ": no such folder";
      case data::SaveTargetProblem::NotAFile:
        return "--save " + *options.save + ": not a file";
      case data::SaveTargetProblem::ReadOnly:
        return "--save " + *options.save + ": the file is read-only";
    }
  }
  return {};
}

// Options and commands are handled in one left-to-right pass. Commands are collected in the order
// given, the first error ends the parse, and the whole-line checks run last.
BatchParse Parse(const std::vector<std::string>& args, const Edition& edition, bool batch) {
  BatchOptions options;
  options.batch = batch;
  const unsigned program = edition.commandLineProgram;
  if (!batch) {
    // The whole line is searched first, so "--port 3 --batch erase" accepts --port even though
    // --batch comes after it.
    options.batch = std::find(args.begin(), args.end(), "--batch") != args.end();
  }
  // The list is all such a run does: anything else on the line would be ignored.
  if (args.size() > 1 && std::find(args.begin(), args.end(), "--list-ports") != args.end()) {
    return Fail("--list-ports takes no other option or command");
  }
  // An option that takes a value, given twice, says two things: which one was meant is a guess.
  std::set<std::string_view> valuesGiven;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (const OptionRow* option = FindOption(word)) {
      // A row outside the edition's program mask is refused, with the row's refusal text as the
      // reason.
      if ((option->programs & program) == 0) {
        return Fail(word + " is not an option of " + edition.programName + " (" +
                    std::string(option->refusal) + ")");
      }
      if (option->use == OptionUse::Batch && !options.batch) {
        return Fail(word + " works only with --batch");
      }
      if (!option->argument.empty() && !valuesGiven.insert(option->name).second) {
        return Fail(word + " is given twice; it takes one value");
      }
      // A missing argument reads as an empty one, which every option refuses in its words; so
      // does another option in its place (--port --simulate), never taken for a name.
      std::string argument;
      if (!option->argument.empty() && i + 1 < args.size() && FindOption(args[i + 1]) == nullptr) {
        argument = args[++i];
      }
      if (std::string error = option->apply(options, argument, edition); !error.empty()) {
        return Fail(error);
      }
      continue;
    }
    const CommandWord* command = FindCommand(word);
    // In batch mode, a word that names a command this edition does not offer falls through to
    // "unknown command".
    if (command != nullptr && Offered(*command, edition) && options.batch) {
      BatchCommand entry{word, 0};
      if (!command->argument.empty()) {
        // The count is the next word, whatever it is. An option name there fails in WholeNumber
        // and is reported as a bad count.
        if (i + 1 >= args.size()) return Fail(word + " needs a count");
        const std::string& text = args[++i];
        const auto count = WholeNumber(text);
        if (!count || *count < 0 || *count > 255) {
          return Fail(word + " " + text + ": the count is a whole number from 0 to 255");
        }
        entry.count = *count;
      }
      options.commands.push_back(entry);
    } else if (word.rfind('-', 0) == 0) {
      return Fail("unknown option " + word);
    } else if (!options.batch) {
      return Fail("commands are for --batch: " + word);
    } else {
      return Fail("unknown command " + word);
    }
  }
  // Help and version skip the whole-line checks. So "--help --port 3 --simulate" still shows the
  // help.
  if (options.help || options.version) return {options, {}};
  if (std::string error = CheckTogether(options, edition); !error.empty()) return Fail(error);
  return {options, {}};
}

// Builds one help line: the name and placeholder, padded to column 22, then the help text.
void AppendOption(std::string& text, const OptionRow& option) {
  std::string head = "  " + std::string(option.name);
  if (!option.argument.empty()) head += " " + std::string(option.argument);
  // The "-h" row has no help of its own and is shown here as an alias.
  if (option.name == "--help") head += ", -h";
  // A name too long for the column has its help start on the next line.
  if (head.size() >= 22 && !option.help.starts_with('\n')) {
    head += "\n" + std::string(22, ' ');
  } else if (!option.help.starts_with('\n')) {
    head.resize(22, ' ');
  }
  text += head;
  // A help text of several lines keeps its column.
  for (const char c : option.help) {
    text += c;
    if (c == '\n') text += std::string(22, ' ');
  }
  text += "\n";
}

}  // namespace

// The span covers the static table, so it stays valid for the whole run.
std::span<const OptionRow> CommandLineOptions() {
  return kOptions;
}

std::span<const CommandWord> BatchCommandWords() {
  return kCommands;
}

// Window start: batch mode is on only if --batch appears on the line.
BatchParse ParseCommandLine(const std::vector<std::string>& args, const Edition& edition) {
  return Parse(args, edition, false);
}

// Batch mode is on from the start, whether or not --batch is given.
BatchParse ParseBatchArguments(const std::vector<std::string>& args, const Edition& edition) {
  return Parse(args, edition, true);
}

std::string CommandLineHelp(const Edition& edition) {
  const unsigned program = edition.commandLineProgram;
  const std::string& name = edition.programName;
  std::string text = "usage: " + name + " [--simulate]\n" + "       " + name +
                     " --batch [options] [command ...]\n" + "       " + name + " --list-ports\n\n" +
                     "options of the window and of batch mode:\n";
  for (const OptionRow& option : kOptions) {
    // Rows with empty help are left out, so "-h" appears only as ", -h" after --help.
    if (option.use != OptionUse::Batch && !option.help.empty() && (option.programs & program)) {
      AppendOption(text, option);
    }
  }
  text += "\nbatch mode options:\n";
  for (const OptionRow& option : kOptions) {
    if (option.use == OptionUse::Batch && (option.programs & program)) AppendOption(text, option);
  }
  text += "\ncommands, run in the order given:\n";
  for (const CommandWord& command : kCommands) {
    if (!Offered(command, edition)) continue;
    std::string head = "  " + std::string(command.name);
    if (!command.argument.empty()) head += " " + std::string(command.argument);
    // There is at least one space between name and help. "  verify-times N" (16 characters) is
    // padded to 22.
    head.resize(std::max<std::size_t>(head.size() + 1, 22), ' ');
    text += head + std::string(command.help) + "\n";
  }
  text += "\nfile formats (--load by the first record, else the name; --save by the name):\n";
  for (const data::FileFormat& format : data::FileFormats()) {
    std::string head = "  " + std::string(format.name);
    head.resize(std::max<std::size_t>(head.size() + 1, 22), ' ');
    std::string extensions;
    for (std::string_view extension : format.extensions) {
      // Extensions are joined with spaces, each with its dot, as in ".hex .ihx".
      extensions += (extensions.empty() ? "." : " .") + std::string(extension);
    }
    text += head + extensions + "\n";
  }
  text +=
      "\nexit status: 0 every step did what it said and the chip holds what was asked,\n"
      "  1 a step failed (the later ones do not run), 2 usage error (nothing was sent),\n"
      "  129, 130, 143 stopped by SIGHUP, SIGINT, SIGTERM\n";
  return text;
}

std::string VersionText(const Edition& edition) {
  return edition.programName + " " + CORVANE_VERSION + "\n";
}

// Prints one name per line for shell completion: every option of this program, batch-only ones and
// "-h" included, then each command this edition offers.
void PrintOptionNames(std::ostream& out, const Edition& edition) {
  const unsigned program = edition.commandLineProgram;
  for (const OptionRow& option : kOptions) {
    if (option.programs & program) out << option.name << '\n';
  }
  for (const CommandWord& command : kCommands) {
    if (Offered(command, edition)) out << command.name << '\n';
  }
}

}  // namespace corvane::app
