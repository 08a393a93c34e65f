/*
 * Holds the command line's help as translatable constants: a text for each option, plus the usage
 * lines, headings and exit-status note that make up the rest of --help. Each text is built from
 * three strings: the group "app", the wording and an identifier such as option_help_load. Embedded
 * "\n" breaks split long descriptions into several lines.
 */
#pragma once

#include "text/text.h"

// The command line's help: English words, translated like every other text.
namespace corvane::app {

// Shown in the usage text's first line, [--simulate], the only option listed without --batch or
// --list-ports.
inline constexpr text::Text kOptionSimulateHelp =
    CORVANE_TEXT("app", "the built-in emulator instead of a serial port", "option_help_simulate");
inline constexpr text::Text kOptionHelpHelp =
    CORVANE_TEXT("app", "show this text", "option_help_help");
inline constexpr text::Text kOptionVersionHelp =
    CORVANE_TEXT("app", "show the program's version", "option_help_version");
inline constexpr text::Text kOptionListPortsHelp =
    CORVANE_TEXT("app",
                 "print Com1 to Com8 with device, state and description, and the serial\n"
                 "devices no number leads to, then exit",
                 "option_help_list_ports");
inline constexpr text::Text kOptionBatchHelp =
    CORVANE_TEXT("app", "run the commands given, without a window", "option_help_batch");
// The default order follows ChooseLanguage: the saved choice, then the locale, where C and POSIX
// count as Chinese as in LanguageOfLocale.
inline constexpr text::Text kOptionLanguageHelp =
    CORVANE_TEXT("app",
                 "the interface's language for this run (default: the one chosen in the\n"
                 "window, else the locale's: English unless Chinese, C or POSIX)",
                 "option_help_language");
inline constexpr text::Text kOptionJsonHelp =
    CORVANE_TEXT("app",
                 "write every event (start, steps, progress, texts, summary) as one JSON\n"
                 "object a line on stdout, and nothing else there",
                 "option_help_json");
// 5-8 names Com5 to Com8, and 5,6,/dev/ttyACM0 mixes port numbers with a device path; each port's
// lines carry a prefix such as [Com5].
inline constexpr text::Text kOptionGangHelp =
    CORVANE_TEXT("app",
                 "run on several ports at once, e.g. 5-8 or 5,6,/dev/ttyACM0: each port\n"
                 "runs the whole line in a process of its own, its lines led by [Com5]",
                 "option_help_gang");
// Numbers 1 to 255 fit the uint8 chosenCommPort, where 0 is what StartUpBeforeShow uses for a
// saved port out of range.
inline constexpr text::Text kOptionPortHelp =
    CORVANE_TEXT("app", "a port number (1 to 255) or a device path (default: the saved port)",
                 "option_help_port");
inline constexpr text::Text kOptionDeviceHelp =
    CORVANE_TEXT("app",
                 "the device, by exact name (default: the saved device, or the program's\n"
                 "only one)",
                 "option_help_device");
// The format is taken from the first record, with the name only as fallback; with @0x100, a
// binary's first byte lands at 0x100.
inline constexpr text::Text kOptionLoadHelp =
    CORVANE_TEXT("app",
                 "load a program file, HEX or S-records by its first record, else by its\n"
                 "name; with @ADDR its address 0 (a binary's first byte) lands at ADDR",
                 "option_help_load");
// Fill comes first and load lays over it, so bytes the file does not cover keep the fill value.
inline constexpr text::Text kOptionFillHelp =
    CORVANE_TEXT("app",
                 "fill the buffer with one value (e.g. 0xFF, &HFF, 90); --load lays its\n"
                 "file over it",
                 "option_help_fill");
// Answers RunRules::quitAtSignatureMismatch with no; without it, batch mode stops at a mismatch.
inline constexpr text::Text kOptionContinueHelp =
    CORVANE_TEXT("app", "go on after a signature mismatch (default: stop)", "option_help_continue");
// Replaces AutoLockLevel, which starts at 3 each run.
inline constexpr text::Text kOptionLockLevelHelp = CORVANE_TEXT(
    "app", "lock level of the automatic sequence (not with lock)", "option_help_lock_level");
// The six --no-... options each turn off one of the automatic steps, whose AutoExecOptions flags
// all start true.
inline constexpr text::Text kOptionNoSignatureHelp = CORVANE_TEXT(
    "app", "leave the signature check out of the automatic sequence", "option_help_no_signature");
inline constexpr text::Text kOptionNoEraseHelp =
    CORVANE_TEXT("app", "leave the erase out of the automatic sequence", "option_help_no_erase");
inline constexpr text::Text kOptionNoBlankHelp = CORVANE_TEXT(
    "app", "leave the blank check out of the automatic sequence", "option_help_no_blank");
inline constexpr text::Text kOptionNoProgramHelp = CORVANE_TEXT(
    "app", "leave programming out of the automatic sequence", "option_help_no_program");
inline constexpr text::Text kOptionNoVerifyHelp =
    CORVANE_TEXT("app", "leave the verify out of the automatic sequence", "option_help_no_verify");
inline constexpr text::Text kOptionNoLockHelp =
    CORVANE_TEXT("app", "leave locking out of the automatic sequence", "option_help_no_lock");
// Begins with a line break, so its three lines start below the option's synopsis; the text
// promises that an old file is replaced only by a complete one.
inline constexpr text::Text kOptionSaveHelp =
    CORVANE_TEXT("app",
                 "\nafter the commands, write the device's part of the buffer, or LEN bytes\n"
                 "from START, in the format the extension names; an old file is replaced\n"
                 "only by a complete one",
                 "option_help_save");
inline constexpr text::Text kOptionDiffHelp =
    CORVANE_TEXT("app", "compare writes every differing byte to FILE as CSV", "option_help_diff");
// Skipped blocks are the all-0xFF ones; a later verify still checks them, which is why a program
// with no verify after it gets kSkippedNotCheckedText.
inline constexpr text::Text kOptionSparseHelp =
    CORVANE_TEXT("app",
                 "program and verify only the blocks that are not all 0xFF; verify still\n"
                 "proves the skipped blocks blank (default: the whole device)",
                 "option_help_sparse");
inline constexpr text::Text kOptionVerboseHelp = CORVANE_TEXT(
    "app", "trace what is sent and received, in hexadecimal, on stderr", "option_help_verbose");
inline constexpr text::Text kOptionJobHelp =
    CORVANE_TEXT("app",
                 "run a production job: its device, image, steps and serial numbers\n"
                 "(options may not contradict it)",
                 "option_help_job");
inline constexpr text::Text kOptionChipsHelp =
    CORVANE_TEXT("app", "with --job: the number of chips to run, one after another (default 1)",
                 "option_help_chips");
// Four start modes: enter, stdin, detect and none; the default depends on whether input is a
// terminal.
inline constexpr text::Text kOptionInsertHelp = CORVANE_TEXT(
    "app",
    "with --job: what starts each chip: enter (a prompt; q ends), stdin (a line each; "
    "with --gang, a station's name or all), detect (the socket empties, then a signature "
    "reads twice alike) or none (back to back); enter on a terminal, else stdin",
    "option_help_insert");
inline constexpr text::Text kOptionOperatorHelp =
    CORVANE_TEXT("app", "with --job: who runs the line, for the record (default: the login name)",
                 "option_help_operator");
// Two store forms, a SQLite path or a PostgreSQL URL, with a results.sqlite file under the user's
// local share folder as the last fallback.
inline constexpr text::Text kOptionResultsHelp =
    CORVANE_TEXT("app",
                 "the results store: sqlite:PATH or postgresql://... (default: the job's,\n"
                 "else ~/.local/share/Corvane/results.sqlite)",
                 "option_help_results");
inline constexpr text::Text kOptionExportResultsHelp = CORVANE_TEXT(
    "app", "write every chip of the results store to a CSV file", "option_help_export_results");
inline constexpr text::Text kOptionInitResultsHelp =
    CORVANE_TEXT("app", "创建结果库的表，或把旧版本的表升级到本版本（工程师的步骤：工位从不建表）",
                 "option_help_init_results");
inline constexpr text::Text kOptionFlushResultsHelp =
    CORVANE_TEXT("app", "把本地队列中尚未送到结果库的结果送出；队列空时才以 0 退出",
                 "option_help_flush_results");
inline constexpr text::Text kOptionVerifyResultsHelp = CORVANE_TEXT(
    "app",
    "逐个作业核对结果链（--job 名称：只核对该作业），指出第一条被改、被删或被插入的行，"
    "并打印每个作业的最后哈希",
    "option_help_verify_results");
// The rest of --help.
inline constexpr text::Text kUsageText = CORVANE_TEXT("app",
                                                      "usage: %1 [--simulate]\n"
                                                      "       %1 --batch [options] [command ...]\n"
                                                      "       %1 --list-ports\n",
                                                      "help_usage");
inline constexpr text::Text kWindowOptionsHeading =
    CORVANE_TEXT("app", "options of the window and of batch mode:", "help_window_options");
inline constexpr text::Text kBatchOptionsHeading =
    CORVANE_TEXT("app", "batch mode options:", "help_batch_options");
inline constexpr text::Text kCommandsHeading =
    CORVANE_TEXT("app", "commands, run in the order given:", "help_commands");
inline constexpr text::Text kFormatsHeading = CORVANE_TEXT(
    "app", "file formats (--load by the first record, else the name; --save by the name):",
    "help_formats");
// 129, 130 and 143 are 128 plus the signal numbers of SIGHUP (1), SIGINT (2) and SIGTERM (15); 3
// marks a fault of the station rather than of the chip.
inline constexpr text::Text kExitStatusText = CORVANE_TEXT(
    "app",
    "exit status: 0 every step did what it said and the chip holds what was asked,\n"
    "  1 a step failed (the later ones do not run), 2 usage error (nothing was sent),\n"
    "  3 the station failed, not the chip: the port, the programmer's replies or the\n"
    "  results store,\n"
    "  129, 130, 143 stopped by SIGHUP, SIGINT, SIGTERM\n",
    "help_exit_status");

}  // namespace corvane::app
