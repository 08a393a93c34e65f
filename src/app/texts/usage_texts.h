#pragma once

#include "text/text.h"

// Why a command line is refused before anything is sent: English words, translated like every
// other text (the option names in them are the command line's own).
namespace corvane::app {

// An option given without its value. %1: the option.
inline constexpr text::Text kNeedsFileText = CORVANE_TEXT("usage", "%1 needs a file", "needs_file");
inline constexpr text::Text kNeedsDeviceNameText =
    CORVANE_TEXT("usage", "%1 needs a device name", "needs_device_name");
inline constexpr text::Text kNeedsJobFileText =
    CORVANE_TEXT("usage", "%1 needs a job file", "needs_job_file");
inline constexpr text::Text kNeedsNameText = CORVANE_TEXT("usage", "%1 needs a name", "needs_name");
inline constexpr text::Text kNeedsStoreText =
    CORVANE_TEXT("usage", "%1 needs a store", "needs_store");
inline constexpr text::Text kPortNeededText =
    CORVANE_TEXT("usage", "--port needs a port number or a device path", "port_needed");
inline constexpr text::Text kFillNeededText =
    CORVANE_TEXT("usage", "--fill needs a value", "fill_needed");
inline constexpr text::Text kLockLevelNeededText =
    CORVANE_TEXT("usage", "--lock-level needs a level", "lock_level_needed");
// A command word whose count is missing. %1: the word.
inline constexpr text::Text kCountNeededText =
    CORVANE_TEXT("usage", "%1 needs a count", "count_needed");

// A value out of its range. %1: the value as given.
inline constexpr text::Text kPortRangeText =
    CORVANE_TEXT("usage", "--port %1: a port number is 1 to 255", "port_range");
inline constexpr text::Text kFillRangeText =
    CORVANE_TEXT("usage", "--fill %1: not a value from 0 to 255", "fill_range");
// %2: the edition's lowest level.
inline constexpr text::Text kLockLevelRangeText =
    CORVANE_TEXT("usage", "--lock-level %1: the level is %2 to 3", "lock_level_range");
inline constexpr text::Text kLoadAddressText = CORVANE_TEXT(
    "usage", "--load %1: the address is decimal, or hexadecimal after 0x or &H", "load_address");
inline constexpr text::Text kSaveRangeText = CORVANE_TEXT(
    "usage", "--save %1: give @START:LENGTH, each decimal, or hexadecimal after 0x or &H",
    "save_range");
inline constexpr text::Text kLanguageNamedText =
    CORVANE_TEXT("usage", "--language %1: the language is zh_CN or en", "language_named");
inline constexpr text::Text kChipsRangeText =
    CORVANE_TEXT("usage", "--chips %1: a number of chips from 1", "chips_range");
inline constexpr text::Text kInsertModeText =
    CORVANE_TEXT("usage", "--insert %1: enter, stdin, detect or none", "insert_mode");
// %1 the command word, %2 its count as given.
inline constexpr text::Text kCountRangeText =
    CORVANE_TEXT("usage", "%1 %2: the count is a whole number from 0 to 255", "count_range");

// Words of the line that cannot be. %1: the word.
inline constexpr text::Text kUnknownOptionText =
    CORVANE_TEXT("usage", "unknown option %1", "unknown_option");
inline constexpr text::Text kUnknownCommandText =
    CORVANE_TEXT("usage", "unknown command %1", "unknown_command");
inline constexpr text::Text kCommandsNeedBatchText =
    CORVANE_TEXT("usage", "commands are for --batch: %1", "commands_need_batch");
inline constexpr text::Text kOptionNeedsBatchText =
    CORVANE_TEXT("usage", "%1 works only with --batch", "option_needs_batch");
inline constexpr text::Text kGivenTwiceText =
    CORVANE_TEXT("usage", "%1 is given twice; it takes one value", "given_twice");
inline constexpr text::Text kInsertTwiceText =
    CORVANE_TEXT("usage", "--insert given twice", "insert_twice");
// %1 the option, %2 the program, %3 why its edition has none.
inline constexpr text::Text kNotAnOptionOfText =
    CORVANE_TEXT("usage", "%1 is not an option of %2 (%3)", "not_an_option_of");
inline constexpr text::Text kFixedSequenceText = CORVANE_TEXT(
    "usage", "the automatic sequence of corvane_prog_at29c256 is fixed", "fixed_sequence");
inline constexpr text::Text kListPortsAloneText =
    CORVANE_TEXT("usage", "--list-ports takes no other option or command", "list_ports_alone");

// Options that exclude each other.
inline constexpr text::Text kPortOrSimulateText =
    CORVANE_TEXT("usage", "--port and --simulate exclude each other", "port_or_simulate");
inline constexpr text::Text kGangNamesPortsText =
    CORVANE_TEXT("usage", "--gang names the ports: leave --port out", "gang_names_ports");
// %1: the option whose file every station would write.
inline constexpr text::Text kNotWithGangText =
    CORVANE_TEXT("usage", "%1 does not go with --gang: each port would write it", "not_with_gang");
inline constexpr text::Text kLockLevelOrLockText =
    CORVANE_TEXT("usage", "--lock-level is the level of auto; lock writes all three levels",
                 "lock_level_or_lock");
inline constexpr text::Text kJsonExportText =
    CORVANE_TEXT("usage", "--json does not go with --export-results alone: an export has no events",
                 "json_export");
// %1: --insert or --operator.
inline constexpr text::Text kGoesWithJobText =
    CORVANE_TEXT("usage", "%1 goes with --job", "goes_with_job");
inline constexpr text::Text kInsertNoneText = CORVANE_TEXT(
    "usage", "--insert none needs --chips: back to back would never end", "insert_none");
inline constexpr text::Text kDiffWithJobText = CORVANE_TEXT(
    "usage", "--diff does not go with --job: each chip would write it", "diff_with_job");
inline constexpr text::Text kDiffNeedsCompareText =
    CORVANE_TEXT("usage", "--diff writes what compare finds: add compare", "diff_needs_compare");

// The device. %1: the name given; %2 the first device's name, as an example.
inline constexpr text::Text kUnknownDeviceExampleText =
    CORVANE_TEXT("usage", "unknown device %1 (names are exact, e.g. %2)", "unknown_device_example");
inline constexpr text::Text kUnknownDeviceNameText =
    CORVANE_TEXT("usage", "unknown device %1", "unknown_device");
// %1: the saved setting as stored, or none.
inline constexpr text::Text kSavedDeviceText =
    CORVANE_TEXT("usage", "the saved device (%1) is not one of this program's; give --device NAME",
                 "saved_device");
inline constexpr text::Text kSavedDeviceNone = CORVANE_TEXT("usage", "none", "saved_device_none");
inline constexpr text::Text kNoSavedPortText =
    CORVANE_TEXT("usage", "no port saved yet; give --port N or --port PATH", "no_saved_port");

// --save's file. %1: the file as given; %2 the extensions it may end in.
inline constexpr text::Text kSaveExtensionText =
    CORVANE_TEXT("usage", "--save %1: the name must end in one of %2", "save_extension");
inline constexpr text::Text kSaveEmptyNameText =
    CORVANE_TEXT("usage", "--save %1: the name before the extension is empty", "save_empty_name");
inline constexpr text::Text kSaveNoFolderText =
    CORVANE_TEXT("usage", "--save %1: no such folder", "save_no_folder");
inline constexpr text::Text kSaveNotAFileText =
    CORVANE_TEXT("usage", "--save %1: not a file", "save_not_a_file");
inline constexpr text::Text kSaveReadOnlyText =
    CORVANE_TEXT("usage", "--save %1: the file is read-only", "save_read_only");
inline constexpr text::Text kNotARegularFileText =
    CORVANE_TEXT("usage", "%1 %2: not a regular file", "not_a_regular_file");
// A file an option writes. %1 the option, %2 the file, %3 its folder, %4 the system's reason.
inline constexpr text::Text kCannotCreateInText =
    CORVANE_TEXT("usage", "%1 %2: cannot create a file in %3 (%4)", "cannot_create_in");

// --gang's list. %1: the list, or the item of it, as given.
inline constexpr text::Text kGangNeedsListText = CORVANE_TEXT(
    "usage", "--gang needs a list of ports, e.g. 5-8 or 5,6,/dev/ttyACM0", "gang_needs_list");
inline constexpr text::Text kGangEmptyItemText =
    CORVANE_TEXT("usage", "--gang %1: an empty item between commas", "gang_empty_item");
// %2: the highest port number.
inline constexpr text::Text kGangPortRangeText =
    CORVANE_TEXT("usage", "--gang %1: a port number is 1 to %2", "gang_port_range");
inline constexpr text::Text kGangRangeOrderText =
    CORVANE_TEXT("usage", "--gang %1: a range runs from the lower number up", "gang_range_order");
inline constexpr text::Text kGangItemText = CORVANE_TEXT(
    "usage", "--gang %1: not a port number, a range such as 5-8, or a device path", "gang_item");
// %2: the station listed twice.
inline constexpr text::Text kGangListedTwiceText =
    CORVANE_TEXT("usage", "--gang %1: %2 is listed twice", "gang_listed_twice");
// %1 and %2 the two stations, %3 the device both lead to.
inline constexpr text::Text kGangSameDeviceText =
    CORVANE_TEXT("usage", "--gang: %1 and %2 are one device, %3", "gang_same_device");
// A line on stdin naming no station. %1: the line.
inline constexpr text::Text kNoStationText =
    CORVANE_TEXT("usage", "no station %1 (a station's name, or all)", "no_station");

}  // namespace corvane::app
