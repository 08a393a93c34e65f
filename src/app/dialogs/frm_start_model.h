#pragma once

namespace corvane::app {

class Session;
class Dialogs;

// FrmStart of corvane_prog and corvane_prog_p89c61x2's shared front end.
inline constexpr const char* kOnLineCaption = "联机";
inline constexpr const char* kOnLineFailedText =
    "     联机测试未通过       请检查硬件连接与软件配置！";
inline constexpr const char* kOnLineOkCaption = "确 定";
inline constexpr const char* kOnLineSetupCaption = "配置系统";
inline constexpr const char* kOnLineRetryCaption = "重 试";

// corvane_prog_at29c256's FrmStart: a notice with one button.
inline constexpr const char* kOnLineTestingText = "正在进行联机测试...";
inline constexpr const char* kOnLineNoticeText = "联机测试未通过，请检查硬件连接与软件配置！";
inline constexpr const char* kOnLineNoticeOkCaption = "确定";

// "重 试": runs the on-line test again. Returns whether the dialog closes (the test passed);
// a failure has been reported by the test itself.
bool RetryOnLineTest(Session& session);

// "配置系统": the port options with the port-setting messages around them. The check dialog
// stays open afterwards.
void ConfigureSystem(Session& session, Dialogs& dialogs);

}  // namespace corvane::app
