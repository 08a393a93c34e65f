// The one place a failure becomes words: where it is told, its exact text, title and icon.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "app/failure/failure_report.h"
#include "platform/fakes/recording_view.h"

namespace corvane::app {
namespace {

using link::FailureKind;
using link::Notice;
using platform::MessageIcon;
using Where = FailureTelling::Where;

// The program title passed to TellFailure; cases whose box takes the program's own title expect it
// back, while the others carry a title of their own or none.
constexpr const char* kTitle = "Corvane编程器";

// One row of the table: the failure, where TellFailure must put it, and the exact text, title and
// icon; name is both the test's name and what PrintTo prints.
struct TellingCase {
  const char* name;
  link::Failure failure;
  Where where;
  std::string text;
  std::string title;
  MessageIcon icon;
  friend void PrintTo(const TellingCase& c, std::ostream* out) { *out << c.name; }
};

// Builds a failure of `kind` and `notice` and sets its optional address, number and last value;
// whatever is not given stays empty, so a text can only name what a case supplies.
link::Failure Make(FailureKind kind, Notice notice, std::optional<std::uint32_t> address = {},
                   std::optional<std::uint32_t> number = {},
                   std::optional<std::uint32_t> last = {}) {
  link::Failure failure = link::MakeFailure(kind, notice);
  failure.address = address;
  failure.number = number;
  failure.last = last;
  return failure;
}

class Telling : public ::testing::TestWithParam<TellingCase> {};

// Every case goes through TellFailure with kTitle, and all four parts of the result must match.
TEST_P(Telling, GivesTheFailureItsWordsTitleAndIcon) {
  const FailureTelling telling = TellFailure(GetParam().failure, kTitle);
  EXPECT_EQ(telling.where, GetParam().where);
  EXPECT_EQ(telling.message.text, GetParam().text);
  EXPECT_EQ(telling.message.title, GetParam().title);
  EXPECT_EQ(telling.message.icon, GetParam().icon);
}

// A missing port numbered 5 with its device path: the text names Com5, the path, and the three
// ways to map another device to it.
link::Failure MissingPort() {
  link::Failure failure = Make(FailureKind::PortMissing, Notice::PortMissing, {}, 5);
  failure.path = "/dev/ttyUSB7";
  return failure;
}

// A stop is told nowhere and has no text; port-not-ready and reopen failures go to the operation
// line with no title; the rest are boxes. Title and icon follow the notice, not just the kind:
// HeaderTimeout and NoReply share a kind yet differ in text, title and icon. The skipped-run cases
// print 256 to 1023 as 0x0100-0x03FF and 0 to 895 as 0x0000-0x037F.
INSTANTIATE_TEST_SUITE_P(
    Notices, Telling,
    ::testing::Values(
        TellingCase{"Stopped", link::MakeFailure(FailureKind::Stopped), Where::Nowhere, "", "",
                    MessageIcon::None},
        TellingCase{"PortNotReadyOnTheOperationLine",
                    Make(FailureKind::PortNotReady, Notice::PortNotReady), Where::OperationLine,
                    "串口未初始化,通讯失败!", "", MessageIcon::None},
        TellingCase{"PortMissingNamesThePortAndItsDevice", MissingPort(), Where::Box,
                    "无效的串口号，本机硬件不存在此串口\r\n"
                    "Com5对应的设备 /dev/ttyUSB7 不存在。\r\n"
                    "如需改用其它设备，请用 选项 菜单中的 端口映射... 为 Com5 选择设备；"
                    "也可在设置的 [Ports] 段写入 Com5=设备路径，"
                    "或设置环境变量 CORVANE_COM5=设备路径。",
                    kTitle, MessageIcon::None},
        TellingCase{"HeaderTimeout", Make(FailureKind::HeaderTimeout, Notice::HeaderTimeout),
                    Where::Box, "发送命令到设备后，返回帧头信息出现超时错误", "请检查",
                    MessageIcon::Error},
        TellingCase{"OnLineErrorUnderAttention",
                    Make(FailureKind::DeviceError, Notice::OnLineError, {}, 3), Where::Box,
                    "执行当前命令时出现错误，错误号为：3", "请注意", MessageIcon::Error},
        TellingCase{"WriteErrorNamesNumberAndAddress",
                    Make(FailureKind::DeviceError, Notice::WriteError, 256, 5), Where::Box,
                    "写编程数据操作发生错误，错误号为：5\r\n出错地址为:256", "请检查",
                    MessageIcon::Error},
        TellingCase{"VerifyMismatchInTheProgramsBox",
                    Make(FailureKind::VerifyMismatch, Notice::VerifyMismatch, 300), Where::Box,
                    "校验出错,Addr is 300\r\n请检查器件是否已加密。", kTitle, MessageIcon::None},
        TellingCase{"SkippedRunNotBlankNamesItsFirstAndLastAddress",
                    Make(FailureKind::NotBlank, Notice::SkippedRunNotBlank, 256, {}, 1023),
                    Where::Box,
                    "校验出错,映像未写入的区域 0x0100-0x03FF 非空\r\n请先擦除芯片并查空，再编程。",
                    kTitle, MessageIcon::None},
        TellingCase{"SkippedRunNotErased",
                    Make(FailureKind::NotBlank, Notice::SkippedRunNotErased, 0, {}, 895),
                    Where::Box, "跳过的空白区 0x0000-0x037F 非空，未编程\r\n请先擦除芯片并查空。",
                    kTitle, MessageIcon::Error},
        TellingCase{"NoReplyInTheProgramsBox", Make(FailureKind::HeaderTimeout, Notice::NoReply),
                    Where::Box, "发送指令到设备后，无应答或应答数据长度不够", kTitle,
                    MessageIcon::None},
        TellingCase{"ReopenFailedOnTheOperationLine",
                    Make(FailureKind::PortNotReady, Notice::ReopenFailed), Where::OperationLine,
                    "打开当前串口操作失败!", "", MessageIcon::None}),
    [](const ::testing::TestParamInfo<TellingCase>& info) { return info.param.name; });

// Three failures of one kind reach the reporter: each is shown as its own box at once, in order,
// while the record keeps only the first.
TEST(ViewReporter, ShowsEachFailureAndKeepsTheFirstAsTheCause) {
  platform::fakes::RecordingView view;
  FailureRecord record;
  ViewReporter reporter(view, kTitle, &record);
  reporter.Found(Make(FailureKind::HeaderTimeout, Notice::HeaderTimeout));
  reporter.Found(Make(FailureKind::HeaderTimeout, Notice::NoReply));
  reporter.Found(Make(FailureKind::HeaderTimeout, Notice::EraseFailed));
  EXPECT_EQ(view.calls,
            (std::vector<std::string>{
                "box[请检查|error|ok]: 发送命令到设备后，返回帧头信息出现超时错误",
                "box[Corvane编程器|none|ok]: 发送指令到设备后，无应答或应答数据长度不够",
                "box[请检查|error|ok]: 擦除操作发生错误!"}));
  // The record holds the first failure's notice, not the later NoReply or EraseFailed.
  EXPECT_EQ(record->kind, FailureKind::HeaderTimeout);
  EXPECT_EQ(record->notice, Notice::HeaderTimeout);
}

// Passed with no failure is true and keeps nothing; with a failure kind it is false and keeps that
// failure when nothing is kept yet. Later Passed or Keep calls leave the first in place until
// Clear.
TEST(FailureRecord, KeepsOnlyAFailureNotAlreadyKeptUntilCleared) {
  FailureRecord record;
  EXPECT_TRUE(record.Passed({}));
  EXPECT_FALSE(record);
  EXPECT_FALSE(record.Passed(FailureKind::Stopped));
  EXPECT_FALSE(record.Passed(FailureKind::DeviceError));
  record.Keep(link::MakeFailure(FailureKind::NotBlank));
  // Still the Stopped from the first failing Passed; neither DeviceError nor NotBlank replaced it.
  EXPECT_EQ(record->kind, FailureKind::Stopped);
  record.Clear();
  EXPECT_FALSE(record);
  record.Keep(link::MakeFailure(FailureKind::NotBlank));
  EXPECT_EQ(record->kind, FailureKind::NotBlank);
}

// A stop ends the command whatever its steps met before: it replaces what was kept.
TEST(FailureRecord, AStopSupersedesTheFailureKept) {
  FailureRecord record;
  record.Keep(link::MakeFailure(FailureKind::VerifyMismatch));
  // Unlike Keep, Supersede replaces the VerifyMismatch already kept.
  record.Supersede(link::MakeFailure(FailureKind::Stopped));
  EXPECT_EQ(record->kind, FailureKind::Stopped);
}

}  // namespace
}  // namespace corvane::app
