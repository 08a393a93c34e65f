// The command line of the three programs: the table of options here and the command table's
// batch words, read by the parser, the help text and the completion list alike.

#include <algorithm>
#include <array>
#include <charconv>
#include <set>
#include <utility>

#include "app/batch/batch.h"
#include "app/batch/gang.h"
#include "app/commands/at29c256_commands.h"
#include "app/commands/auto_sequence.h"
#include "app/commands/commands.h"
#include "app/commands/compare_command.h"
#include "app/commands/device_commands.h"
#include "app/session/language.h"
#include "app/texts/batch_texts.h"
#include "app/texts/usage_texts.h"
#include "data/file_formats.h"
#include "data/fill_value.h"
#include "data/save_file.h"

namespace corvane::app {

namespace {

// A null member pointer marks a row that every edition offers: Offered accepts a null `offeredBy`
// without reading the edition.
constexpr bool Edition::*kEvery = nullptr;
// Rows carrying this pointer are offered only by editions whose `autoStepOptions` is true.
// Elsewhere Parse refuses them with the kFixedSequence text as the reason.
constexpr bool Edition::*kAutoStepOptions = &Edition::autoStepOptions;
constexpr const text::Text* kFixedSequence = &kFixedSequenceText;

// The whole word must be consumed. "12x" and "" give nullopt, and so does a value too large for
// int (from_chars reports an error). A leading '-' is read ("-3" gives -3), while a leading '+' is
// refused by from_chars.
std::optional<int> WholeNumber(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Stores a non-empty argument: an empty file name or device would only fail later, less clearly.
std::string Text(std::optional<std::string>& into, const std::string& option,
                 const std::string& argument, const text::Text& missing) {
  // Every apply function follows the same convention: an empty return means success, and any other
  // string is the message Parse fails with.
  if (argument.empty()) return text::Format(missing, {option});
  into = argument;
  return {};
}

// One instance exists per BatchOptions member, so flag rows need no code of their own. The
// argument is ignored because flag rows have an empty argument column, and Parse hands them an
// empty string.
template <bool BatchOptions::*flag>
std::string Flag(BatchOptions& options, const std::string&, const Edition&) {
  options.*flag = true;
  return {};
}

// A port by number: digits only, 1 to 255. A word that reads as a number in any other way (a
// sign, 0, 256) is refused rather than taken for a device path of that name.
std::string Port(BatchOptions& options, const std::string& text, const Edition&) {
  if (text.empty()) return text::Tr(kPortNeededText);
  // Only a word built from digits and signs is range-checked; anything else, such as a path, is
  // stored as typed. "3-4" is numeric here, but WholeNumber stops at the '-' and so refuses it.
  // "007" passes as 7 and is stored as "007".
  const bool numeric = text.find_first_not_of("+-0123456789") == std::string::npos;
  if (numeric) {
    const auto number = WholeNumber(text);
    if (!number || text.front() == '+' || *number < 1 || *number > 255) {
      return text::Format(kPortRangeText, {text});
    }
  }
  options.port = text;
  return {};
}

// The value as the fill box takes it; 0x55, the form most users type, is read as &H55.
std::string Fill(BatchOptions& options, const std::string& text, const Edition&) {
  if (text.empty()) return text::Tr(kFillNeededText);
  std::string value = text;
  // "0x55" becomes "&H55" before it is checked. A bare "0x" becomes "&H", which is refused
  // explicitly before ParseByteValue sees it.
  if (value.starts_with("0x") || value.starts_with("0X")) value = "&H" + value.substr(2);
  if (value == "&H" || !data::ParseByteValue(value)) {
    return text::Format(kFillRangeText, {text});
  }
  // The converted form is stored, so later code only ever sees the &H spelling.
  options.fill = value;
  return {};
}

std::string LockLevel(BatchOptions& options, const std::string& text, const Edition& edition) {
  if (text.empty()) return text::Tr(kLockLevelNeededText);
  // The upper bound 3 is fixed and only the lower bound comes from the edition. With a lowest
  // level of 1, "0" is refused and the message names 1.
  const int lowest = edition.lowestLockLevel;
  const auto level = WholeNumber(text);
  if (!level || *level < lowest || *level > 3) {
    return text::Format(kLockLevelRangeText, {text, std::to_string(lowest)});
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
  return {argument.substr(0, at), argument.substr(at + 1)};
}

std::string LoadFile(BatchOptions& options, const std::string& argument, const Edition&) {
  auto [file, address] = SplitAt(argument);
  // An argument such as "@100" leaves an empty file part, which is refused in the --load wording.
  if (std::string error = Text(options.load, "--load", file, kNeedsFileText); !error.empty()) {
    return error;
  }
  // Without an address, loadOffset keeps its default.
  if (!address) return {};
  const auto offset = data::ParseAddress(*address);
  if (!offset) return text::Format(kLoadAddressText, {argument});
  options.loadOffset = *offset;
  return {};
}

std::string SaveFile(BatchOptions& options, const std::string& argument, const Edition&) {
  auto [file, range] = SplitAt(argument);
  if (std::string error = Text(options.save, "--save", file, kNeedsFileText); !error.empty()) {
    return error;
  }
  if (!range) return {};
  // The range must contain both START and LEN. "out.bin@100" has no colon, so length is nullopt
  // and the argument is refused. A zero length is refused too. Without a colon, substr(0, npos)
  // takes the whole range as START.
  const std::size_t colon = range->find(':');
  const auto start = data::ParseAddress(range->substr(0, colon));
  const auto length =
      colon == std::string::npos ? std::nullopt : data::ParseAddress(range->substr(colon + 1));
  if (!start || !length || *length == 0) {
    return text::Format(kSaveRangeText, {argument});
  }
  options.saveStart = *start;
  options.saveLength = length;
  return {};
}

// Each row holds: name, argument label (empty for a flag), help text, offering edition field,
// window or batch use, refusal text, and apply function. Row order is the order of the help text
// and of the completion list. "-h" has no help, so it is listed only as ", -h" beside --help.
const OptionRow kOptions[] = {
    {"--simulate", "", &kOptionSimulateHelp, kEvery, OptionUse::Both, nullptr,
     &Flag<&BatchOptions::simulate>},
    {"--help", "", &kOptionHelpHelp, kEvery, OptionUse::Both, nullptr, &Flag<&BatchOptions::help>},
    {"-h", "", nullptr, kEvery, OptionUse::Both, nullptr, &Flag<&BatchOptions::help>},
    {"--version", "", &kOptionVersionHelp, kEvery, OptionUse::Both, nullptr,
     &Flag<&BatchOptions::version>},
    {"--list-ports", "", &kOptionListPortsHelp, kEvery, OptionUse::Window, nullptr,
     &Flag<&BatchOptions::listPorts>},
    {"--language", "zh_CN|en", &kOptionLanguageHelp, kEvery, OptionUse::Both, nullptr,
     [](BatchOptions& o, const std::string& a, const Edition&) -> std::string {
       // Only names LanguageNamed knows are stored; the check happens at parse time.
       if (!LanguageNamed(a)) return text::Format(kLanguageNamedText, {a});
       o.language = a;
       return {};
     }},
    {"--batch", "", &kOptionBatchHelp, kEvery, OptionUse::Both, nullptr,
     &Flag<&BatchOptions::batch>},
    {"--gang", "LIST", &kOptionGangHelp, kEvery, OptionUse::Batch, nullptr,
     [](BatchOptions& o, const std::string& a, const Edition&) {
       // The station list is moved in even when parsing fails. Parse stops on the non-empty error
       // anyway.
       GangListParse parse = ParseGangList(a);
       o.gang = std::move(parse.stations);
       return parse.error;
     }},
    {"--port", "N|PATH", &kOptionPortHelp, kEvery, OptionUse::Batch, nullptr, &Port},
    {"--device", "NAME", &kOptionDeviceHelp, kEvery, OptionUse::Batch, nullptr,
     [](BatchOptions& o, const std::string& a, const Edition&) {
       return Text(o.device, "--device", a, kNeedsDeviceNameText);
     }},
    {"--load", "FILE[@ADDR]", &kOptionLoadHelp, kEvery, OptionUse::Batch, nullptr, &LoadFile},
    {"--fill", "VALUE", &kOptionFillHelp, kEvery, OptionUse::Batch, nullptr, &Fill},
    {"--continue", "", &kOptionContinueHelp, kEvery, OptionUse::Batch, nullptr,
     &Flag<&BatchOptions::continueAfterMismatch>},
    {"--lock-level", "N", &kOptionLockLevelHelp, kAutoStepOptions, OptionUse::Batch, kFixedSequence,
     &LockLevel},
    {"--no-signature", "", &kOptionNoSignatureHelp, kAutoStepOptions, OptionUse::Batch,
     kFixedSequence, &Flag<&BatchOptions::noSignature>},
    {"--no-erase", "", &kOptionNoEraseHelp, kAutoStepOptions, OptionUse::Batch, kFixedSequence,
     &Flag<&BatchOptions::noErase>},
    {"--no-blank", "", &kOptionNoBlankHelp, kAutoStepOptions, OptionUse::Batch, kFixedSequence,
     &Flag<&BatchOptions::noBlank>},
    {"--no-program", "", &kOptionNoProgramHelp, kAutoStepOptions, OptionUse::Batch, kFixedSequence,
     &Flag<&BatchOptions::noProgram>},
    {"--no-verify", "", &kOptionNoVerifyHelp, kAutoStepOptions, OptionUse::Batch, kFixedSequence,
     &Flag<&BatchOptions::noVerify>},
    {"--no-lock", "", &kOptionNoLockHelp, kAutoStepOptions, OptionUse::Batch, kFixedSequence,
     &Flag<&BatchOptions::noLock>},
    {"--save", "FILE[@START:LEN]", &kOptionSaveHelp, kEvery, OptionUse::Batch, nullptr, &SaveFile},
    {"--diff", "FILE", &kOptionDiffHelp, kEvery, OptionUse::Batch, nullptr,
     [](BatchOptions& o, const std::string& a, const Edition&) {
       return Text(o.diff, "--diff", a, kNeedsFileText);
     }},
    {"--sparse", "", &kOptionSparseHelp, kEvery, OptionUse::Batch, nullptr,
     &Flag<&BatchOptions::sparse>},
    {"--verbose", "", &kOptionVerboseHelp, kEvery, OptionUse::Batch, nullptr,
     &Flag<&BatchOptions::verbose>},
    {"--json", "", &kOptionJsonHelp, kEvery, OptionUse::Batch, nullptr, &Flag<&BatchOptions::json>},
    {"--job", "FILE", &kOptionJobHelp, kEvery, OptionUse::Batch, nullptr,
     [](BatchOptions& o, const std::string& a, const Edition&) {
       return Text(o.job, "--job", a, kNeedsJobFileText);
     }},
    {"--chips", "N", &kOptionChipsHelp, kEvery, OptionUse::Batch, nullptr,
     [](BatchOptions& o, const std::string& a, const Edition&) -> std::string {
       // Zero and negative counts are refused; no upper limit is set here.
       const auto count = WholeNumber(a);
       if (!count || *count < 1) return text::Format(kChipsRangeText, {a});
       o.chips = count;
       return {};
     }},
    {"--insert", "MODE", &kOptionInsertHelp, kEvery, OptionUse::Batch, nullptr,
     [](BatchOptions& o, const std::string& a, const Edition&) -> std::string {
       if (o.insert) return text::Tr(kInsertTwiceText);
       // Matching is exact and case-sensitive against these four words.
       for (const auto& [name, mode] :
            {std::pair{"enter", InsertMode::Enter}, std::pair{"stdin", InsertMode::Stdin},
             std::pair{"detect", InsertMode::Detect}, std::pair{"none", InsertMode::None}}) {
         if (a == name) {
           o.insert = mode;
           return {};
         }
       }
       return text::Format(kInsertModeText, {a});
     }},
    {"--operator", "NAME", &kOptionOperatorHelp, kEvery, OptionUse::Batch, nullptr,
     [](BatchOptions& o, const std::string& a, const Edition&) {
       return Text(o.operatorName, "--operator", a, kNeedsNameText);
     }},
    {"--results", "URI", &kOptionResultsHelp, kEvery, OptionUse::Batch, nullptr,
     [](BatchOptions& o, const std::string& a, const Edition&) {
       return Text(o.results, "--results", a, kNeedsStoreText);
     }},
    {"--export-results", "FILE.csv", &kOptionExportResultsHelp, kEvery, OptionUse::Batch, nullptr,
     [](BatchOptions& o, const std::string& a, const Edition&) {
       return Text(o.exportResults, "--export-results", a, kNeedsFileText);
     }},
    {"--init-results", "", &kOptionInitResultsHelp, kEvery, OptionUse::Batch, nullptr,
     &Flag<&BatchOptions::initResults>},
    {"--verify-results", "", &kOptionVerifyResultsHelp, kEvery, OptionUse::Batch, nullptr,
     &Flag<&BatchOptions::verifyResults>},
    {"--flush-results", "", &kOptionFlushResultsHelp, kEvery, OptionUse::Batch, nullptr,
     &Flag<&BatchOptions::flushResults>},
};

// An exact-match linear scan. Parse also uses it to decide that a following word is an option
// rather than a value.
const OptionRow* FindOption(std::string_view name) {
  for (const OptionRow& option : kOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

BatchParse Fail(std::string reason) {
  return BatchParse{std::nullopt, std::move(reason)};
}

// What only the whole line tells: options that exclude each other, a device or a save target
// that cannot be, before anything is sent.
std::string CheckTogether(const BatchOptions& options, const Edition& edition) {
  // Checks run in order and the first message found is returned. A line with both --port and
  // --simulate reports that conflict even if its device is also unknown.
  if (options.port && options.simulate) return text::Tr(kPortOrSimulateText);
  if (!options.gang.empty()) {
    if (options.port) return text::Tr(kGangNamesPortsText);
    // Every station would write the one file.
    for (const auto& [given, name] :
         {std::pair{options.save.has_value(), "--save"},
          std::pair{options.diff.has_value(), "--diff"},
          std::pair{options.exportResults.has_value(), "--export-results"}}) {
      if (given) return text::Format(kNotWithGangText, {name});
    }
  }
  const bool lockCommand = std::any_of(options.commands.begin(), options.commands.end(),
                                       [](const BatchCommand& c) { return c.name == "lock"; });
  if (options.lockLevel && lockCommand) {
    return text::Tr(kLockLevelOrLockText);
  }
  // The device name is checked against the edition's own table. The refusal offers that table's
  // first device as an example.
  if (options.device) {
    const devices::DeviceTable table = edition.buildDeviceTable();
    if (!devices::FindDeviceByName(table, *options.device)) {
      return text::Format(kUnknownDeviceExampleText, {*options.device, table.front().DeviceName});
    }
  }
  const bool compareCommand =
      std::any_of(options.commands.begin(), options.commands.end(),
                  [](const BatchCommand& c) { return c.name == "compare"; });
  // An export alone runs nothing to tell of; a job's chips have events of their own.
  if (options.json && options.exportResults && !options.job) {
    return text::Tr(kJsonExportText);
  }
  // When both options appear without --job, the message names --insert.
  if ((options.insert || options.operatorName) && !options.job) {
    return text::Format(kGoesWithJobText, {options.insert ? "--insert" : "--operator"});
  }
  // --insert none means no chip count can be learnt from insertions, so --chips must give it.
  if (options.insert == InsertMode::None && !options.chips) {
    return text::Tr(kInsertNoneText);
  }
  // A job's chips each run their own compare: one file could hold only the last chip's list.
  if (options.diff && options.job) return text::Tr(kDiffWithJobText);
  if (options.diff && !compareCommand) return text::Tr(kDiffNeedsCompareText);
  if (options.save) {
    // An unusable save target is refused here, before any command talks to a device.
    switch (data::SaveTargetProblemOf(*options.save)) {
      case data::SaveTargetProblem::None:
        break;
      case data::SaveTargetProblem::BadExtension:
        return text::Format(kSaveExtensionText, {*options.save, data::ExtensionList()});
      case data::SaveTargetProblem::EmptyName:
        return text::Format(kSaveEmptyNameText, {*options.save});
      case data::SaveTargetProblem::NoFolder:
        return text::Format(kSaveNoFolderText, {*options.save});
      case data::SaveTargetProblem::NotAFile:
        return text::Format(kSaveNotAFileText, {*options.save});
      case data::SaveTargetProblem::ReadOnly:
        return text::Format(kSaveReadOnlyText, {*options.save});
    }
  }
  return {};
}

// For the full command line, --batch is looked for across every word before the loop runs. That
// way "--port 3 --batch" is accepted even though --port comes first.
BatchParse Parse(const std::vector<std::string>& args, const Edition& edition, bool batch) {
  BatchOptions options;
  options.batch = batch;
  if (!batch) {
    options.batch = std::find(args.begin(), args.end(), "--batch") != args.end();
  }
  // The list is all such a run does: anything else on the line would be ignored, save the
  // language its header and states are written in.
  if (std::find(args.begin(), args.end(), "--list-ports") != args.end()) {
    // A --language value is skipped only when it is not itself an option. "--list-ports --language
    // en" passes; "--list-ports --batch" is refused.
    std::size_t others = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (args[i] == "--language" && i + 1 < args.size() && FindOption(args[i + 1]) == nullptr) {
        ++i;
      } else if (args[i] != "--list-ports") {
        ++others;
      }
    }
    if (others > 0) return Fail(text::Tr(kListPortsAloneText));
  }
  // An option that takes a value, given twice, says two things: which one was meant is a guess.
  std::set<std::string_view> valuesGiven;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (const OptionRow* option = FindOption(word)) {
      // Checks run in this order: edition first, then batch mode, then repetition. An option the
      // edition lacks is therefore reported as not an option at all.
      if (!Offered(*option, edition)) {
        return Fail(text::Format(kNotAnOptionOfText,
                                 {word, edition.programName, text::Tr(*option->refusal)}));
      }
      if (option->use == OptionUse::Batch && !options.batch) {
        return Fail(text::Format(kOptionNeedsBatchText, {word}));
      }
      if (!option->argument.empty() && !valuesGiven.insert(option->name).second) {
        return Fail(text::Format(kGivenTwiceText, {word}));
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
    // A command word is accepted only in batch mode. Without batch mode it falls through to the
    // commands-need-batch message, because it does not start with '-'. Its count is taken from the
    // next word whatever that word is, so an option in that place fails the range check.
    const CommandRow* command = BatchWordRow(word, edition);
    if (command != nullptr && options.batch) {
      BatchCommand entry{word, 0};
      if (!command->batchArgument.empty()) {
        if (i + 1 >= args.size()) return Fail(text::Format(kCountNeededText, {word}));
        const std::string& text = args[++i];
        const auto count = WholeNumber(text);
        if (!count || *count < 0 || *count > 255) {
          return Fail(text::Format(kCountRangeText, {word, text}));
        }
        entry.count = *count;
      }
      options.commands.push_back(entry);
    } else if (word.rfind('-', 0) == 0) {
      return Fail(text::Format(kUnknownOptionText, {word}));
    } else if (!options.batch) {
      return Fail(text::Format(kCommandsNeedBatchText, {word}));
    } else {
      return Fail(text::Format(kUnknownCommandText, {word}));
    }
  }
  // Help and version skip CheckTogether, so "--help --port 3 --simulate" still prints help.
  if (options.help || options.version) return {options, {}};
  if (std::string error = CheckTogether(options, edition); !error.empty()) return Fail(error);
  return {options, {}};
}

// The help column starts at 22. "  --lock-level N" is 16 characters, padded to 22. "
// --export-results FILE.csv" is 27 characters, so its help goes on the next line, indented 22.
// Help that starts with '\n' gets no padding; the loop below indents it.
void AppendOption(std::string& text, const OptionRow& option) {
  const std::string help = text::Tr(*option.help);
  std::string head = "  " + std::string(option.name);
  if (!option.argument.empty()) head += " " + std::string(option.argument);
  if (option.name == "--help") head += ", -h";
  // A name too long for the column has its help start on the next line.
  if (head.size() >= 22 && !help.starts_with('\n')) {
    head += "\n" + std::string(22, ' ');
  } else if (!help.starts_with('\n')) {
    head.resize(22, ' ');
  }
  text += head;
  // A help text of several lines keeps its column.
  for (const char c : help) {
    text += c;
    if (c == '\n') text += std::string(22, ' ');
  }
  text += "\n";
}

}  // namespace

// Rows an edition does not offer are included; callers filter with Offered.
std::span<const OptionRow> CommandLineOptions() {
  return kOptions;
}

bool Offered(const OptionRow& option, const Edition& edition) {
  return option.offeredBy == nullptr || edition.*option.offeredBy;
}

// Batch mode here depends on --batch appearing on the line.
BatchParse ParseCommandLine(const std::vector<std::string>& args, const Edition& edition) {
  return Parse(args, edition, false);
}

// Every word is read as batch mode, so commands and batch options need no --batch.
BatchParse ParseBatchArguments(const std::vector<std::string>& args, const Edition& edition) {
  return Parse(args, edition, true);
}

// The window section takes rows that are not batch-only and have help, which leaves out "-h".
// Command and format names get at least one space before their text, with a column of 22.
// Extensions are printed as ".a .b".
std::string CommandLineHelp(const Edition& edition) {
  const std::string& name = edition.programName;
  std::string text =
      text::Format(kUsageText, {name}) + "\n" + text::Tr(kWindowOptionsHeading) + "\n";
  for (const OptionRow& option : kOptions) {
    if (option.use != OptionUse::Batch && option.help != nullptr && Offered(option, edition)) {
      AppendOption(text, option);
    }
  }
  text += "\n" + text::Tr(kBatchOptionsHeading) + "\n";
  for (const OptionRow& option : kOptions) {
    if (option.use == OptionUse::Batch && Offered(option, edition)) AppendOption(text, option);
  }
  text += "\n" + text::Tr(kCommandsHeading) + "\n";
  for (const CommandRow* command : BatchWordRows(&edition)) {
    std::string head = "  " + std::string(command->batchWord);
    if (!command->batchArgument.empty()) head += " " + std::string(command->batchArgument);
    head.resize(std::max<std::size_t>(head.size() + 1, 22), ' ');
    text += head + text::Tr(*command->batchHelp) + "\n";
  }
  text += "\n" + text::Tr(kFormatsHeading) + "\n";
  for (const data::FileFormat& format : data::FileFormats()) {
    std::string head = "  " + std::string(format.name);
    head.resize(std::max<std::size_t>(head.size() + 1, 22), ' ');
    std::string extensions;
    for (std::string_view extension : format.extensions) {
      extensions += (extensions.empty() ? "." : " .") + std::string(extension);
    }
    text += head + extensions + "\n";
  }
  text += "\n" + text::Tr(kExitStatusText);
  return text;
}

std::string VersionText(const Edition& edition) {
  return edition.programName + " " + CORVANE_VERSION + "\n";
}

// Completion gets every offered option, including "-h" and window-only ones, followed by the
// edition's batch words.
void PrintOptionNames(std::ostream& out, const Edition& edition) {
  for (const OptionRow& option : kOptions) {
    if (Offered(option, edition)) out << option.name << '\n';
  }
  for (const CommandRow* command : BatchWordRows(&edition)) out << command->batchWord << '\n';
}

}  // namespace corvane::app
